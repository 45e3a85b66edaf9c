// Analysis models worked as a user does: created from the list "Analysemodelle" over the
// actual figures, planned children and a staff member typed into the grids, saved, and
// opened again from the stored rows; a reader can neither create nor change a model.
#include "analysis/forms/analysemodell.h"
#include "analysis/forms/analysisinstall.h"
#include "analysisfixture.h"
#include "modelgridsteps.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "ui/forms/analysejahrselector.h"
#include "ui/forms/grids.h"
#include "ui/forms/selectform.h"
#include "users/xuser.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace kita::test {
namespace {

// Works the model editor through its grids, buttons and prompts and then checks the stored rows or
// the exported workbook. Handlers for modal windows are registered before the call that opens
// them, and that call returns once the window is closed, so checks on the database come after it.
// The fixture swaps the factory of the shared form registry for its own and puts the old one back
// at the end. Several tests open the same model twice, so that the second editor has to read from
// the database what the first one saved.
class ModelEditor : public AnalysisFacility
{
protected:
    void SetUp() override
    {
        AnalysisFacility::SetUp();
        prompter.allowMessages(false);
        installAnalysis(factory);
        // The registry is shared by the program, so its former factory is remembered for the
        // tear-down.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        // The forms are closed before the factory is changed back, while the one that served them
        // is still set.
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    xselectform *openList()
    {
        registry.doform(QStringLiteral("dsfanalysen"));
        QApplication::processEvents();
        // Other lists can be of the same class, so the object name decides and the cast only
        // supplies the type.
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == u"dsfanalysen")
                if (auto *f = qobject_cast<xselectform *>(w))
                    return f;
        ADD_FAILURE() << "the model list did not open";
        return nullptr;
    }
    // Counts models only, which are the rows of kind 'A'. Without a result row it gives -1, which
    // no real count can equal.
    qint64 modelCount()
    {
        QueryResult r;
        EXPECT_TRUE(db().query(QStringLiteral("SELECT COUNT(*) FROM main.analyse WHERE anart = 'A'"), {}, r));
        return r.rows.isEmpty() ? -1 : r.rows.at(0).at(0).toInt();
    }
    // Counts analyses of every kind, so it also notices a leftover row that is not marked as a
    // model.
    qint64 analysisCount()
    {
        QueryResult r;
        EXPECT_TRUE(db().query(QStringLiteral("SELECT COUNT(*) FROM main.analyse"), {}, r));
        return r.rows.isEmpty() ? -1 : r.rows.at(0).at(0).toInt();
    }
    FormFactory factory;
    FormFactory *saved = nullptr;
    // A reference to the shared registry, not one of its own as in a fixture that builds a private
    // registry.
    FormsRegistry &registry = formsRegistry();
};

TEST_F(ModelEditor, APlannedYearTypedIntoTheGridsIsStoredAndOpensAsTyped)
{
    xselectform *list = openList();
    ASSERT_NE(list, nullptr);
    // Set inside the innermost window and used after it; being above zero later proves that the
    // editor really opened.
    int children = 0;
    QString regularBefore, underThreeBefore, totalBefore;
    // Handlers are nested in the order the windows appear: the dialog asks for the year, and its
    // button opens the editor. The handler for the editor must be registered before that button is
    // clicked.
    whenModalTitled(QStringLiteral("Analysemodell anlegen"), [&](QWidget *dlg) {
        dlg->findChild<xanalysejahrselector *>()->set(2024, QStringLiteral("B"));
        whenModal([&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Analyse bearbeiten (2024/2025)"));
            auto *ki = control<xctgrid>(w, QStringLiteral("ctgKi"));
            auto *ks = control<xctgrid>(w, QStringLiteral("ctgKS"));
            // An assertion in a handler leaves only the handler, not the test, which is why the
            // results are checked again outside.
            ASSERT_TRUE(ki && ks);
            children = ki->model()->rowCount();
            // Column 0 is the name and columns 1 to 12 run from September to August.
            EXPECT_EQ(ki->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Sept."));
            EXPECT_EQ(ki->model()->headerData(12, Qt::Horizontal).toString(), QStringLiteral("Aug."));
            const int regular = rowOf(ks, QStringLiteral("- Regelkinder"));
            const int underThree = rowOf(ks, QStringLiteral("- Krippenk. od. unter drei"));
            const int total = rowOf(ks, QStringLiteral("Kinder gesamt"));
            ASSERT_GE(regular, 0);
            // Values from before the change are kept, because the model starts from the actual
            // figures and absolute numbers would depend on the data.
            regularBefore = ks->cell(regular, 1);
            underThreeBefore = ks->cell(underThree, 2);
            totalBefore = ks->cell(total, 1);

            // Five planned children through the dialog, then the dialog closed.
            whenModalTitled(QStringLiteral("Kinder hinzufügen"), [&](QWidget *d) {
                typeInto(d, QStringLiteral("txtAnzahl"), QStringLiteral("5"));
                // The dialog comes back under the same title after adding, so a second handler is
                // needed to close it.
                whenModalTitled(QStringLiteral("Kinder hinzufügen"),
                                [](QWidget *again) { clickButton(again, QStringLiteral("Schließen")); });
                clickButton(d, QStringLiteral("cmdOK"));
            });
            clickButton(w, QStringLiteral("Kind(er) hinzufügen"));
            ASSERT_EQ(ki->model()->rowCount(), children + 5);
            // New children are numbered on from the rows already there: with 60 children the first
            // new row reads "61 Neues Kind".
            EXPECT_EQ(ki->cell(children, 0), QStringLiteral("%1 Neues Kind").arg(children + 1));
            EXPECT_EQ(ki->cell(children, 5), QStringLiteral("6 R"));
            // The last row's name is open for typing.
            typeEditor(ki->ctGrid, QStringLiteral("Plankind 5"));
            // The fifth name is left out of the loop because the editor already open on the last
            // row has just taken it.
            for (int k = 1; k <= 5; ++k) {
                const int row = children + k - 1;
                if (k < 5)
                    typeCell(ki, row, 0, QStringLiteral("Plankind %1").arg(k));
                // Typed in small letters on purpose: the grid is to turn "6 r z" into "6 R z" and
                // "10 mu" into "10 MU".
                typeCell(ki, row, 1, QStringLiteral("6 r z"));
                typeCell(ki, row, 2, QStringLiteral("10 mu"));
            }
            const int first = children;
            EXPECT_EQ(ki->cell(first, 0), QStringLiteral("Plankind 1"));
            EXPECT_EQ(ki->cell(first, 1), QStringLiteral("6 R z"));
            // The cell's style follows the booking typed: 2 for this one and 5 for the "10 MU"
            // beside it.
            EXPECT_EQ(styleOf(ki, first, 1), 2);
            EXPECT_EQ(ki->cell(first, 2), QStringLiteral("10 MU"));
            EXPECT_EQ(styleOf(ki, first, 2), 5);
            // Shift with Right arrow carries September's booking into October.
            const QModelIndex sept = ki->model()->index(first, 1);
            // The click makes the September cell current, since the key works from the current
            // cell.
            QTest::mouseClick(ki->ctGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                              ki->ctGrid->visualRect(sept).center());
            // Replaces the "10 MU" typed before, so October now differs between the first planned
            // child and the other four.
            QTest::keyClick(ki->ctGrid, Qt::Key_Right, Qt::ShiftModifier);
            QApplication::processEvents();
            EXPECT_EQ(ki->cell(first, 2), QStringLiteral("6 R z"));

            // The summary counts the planned children: 5 more regular children in
            // September, in October 4 more under three (the first child is regular now).
            EXPECT_EQ(ks->cell(rowOf(ks, QStringLiteral("- Regelkinder")), 1),
                      QString::number(regularBefore.toInt() + 5));
            EXPECT_EQ(ks->cell(rowOf(ks, QStringLiteral("Kinder gesamt")), 1),
                      QString::number(totalBefore.toInt() + 5));
            EXPECT_EQ(ks->cell(rowOf(ks, QStringLiteral("- Krippenk. od. unter drei")), 2),
                      QString::number(underThreeBefore.toInt() + 4));

            auto *pages = control<QTabWidget>(w, QStringLiteral("pgfAnalyse"));
            pages->setCurrentIndex(2);
            QApplication::processEvents();
            auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
            // A right click adds one empty line to type into.
            rightClick(button(w, QStringLiteral("Neues Personal anfügen")));
            typeEditor(pe->ctGrid, QStringLiteral("Neue Fachkraft"));
            // The new line is the last row, so its index is the row count less one.
            const int staff = pe->model()->rowCount() - 1;
            // September gets 39 hours and August 19,5; the months between stay untouched, which
            // the reopened model is checked for.
            typeCell(pe, staff, 1, QStringLiteral("39"));
            typeCell(pe, staff, 12, QStringLiteral("19,5"));
            EXPECT_EQ(pe->cell(staff, 12), QStringLiteral("19,50"));
            // Saves and closes the editor while the year dialog underneath is still waiting for
            // its button to return.
            clickButton(w, QStringLiteral("cmdOK"));
        });
        clickButton(dlg, QStringLiteral("Analysemodell anlegen"));
    });
    clickButton(list, QStringLiteral("cmdNew"));
    // Fails if the nested handlers were not reached, in which case none of their checks would have
    // run.
    ASSERT_GT(children, 0);
    ASSERT_EQ(modelCount(), 1);

    QueryResult r;
    ASSERT_TRUE(db().query(
        QStringLiteral("SELECT annr, name, kitajahr, mode FROM main.analyse WHERE anart = 'A'"), {}, r));
    const qint64 annr = r.rows.at(0).at(0).toInt();
    EXPECT_TRUE(r.rows.at(0).at(1).toString().startsWith(QStringLiteral("Analysemodell ")));
    EXPECT_EQ(r.rows.at(0).at(2).toInt(), 2024);
    EXPECT_EQ(r.rows.at(0).at(3).toString(), QStringLiteral("B"));

    // A new editor reads the model from its rows.
    bool seen = false;
    whenModal([&](QWidget *w) {
        auto *ki = control<xctgrid>(w, QStringLiteral("ctgKi"));
        auto *pe = control<xctgrid>(w, QStringLiteral("ctgPE"));
        ASSERT_TRUE(ki && pe);
        ASSERT_EQ(ki->model()->rowCount(), children + 5);
        for (int k = 1; k <= 5; ++k) {
            const int row = children + k - 1;
            EXPECT_EQ(ki->cell(row, 0), QStringLiteral("Plankind %1").arg(k));
            EXPECT_EQ(ki->cell(row, 1), QStringLiteral("6 R z"));
            // Only the first child had September carried over, so it reads "6 R z" in October and
            // the others still "10 MU".
            EXPECT_EQ(ki->cell(row, 2), k == 1 ? QStringLiteral("6 R z") : QStringLiteral("10 MU"));
            EXPECT_EQ(styleOf(ki, row, 2), k == 1 ? 2 : 5);
        }
        // The line is found by name, as its position after reading is not what is being tested.
        const int staff = rowOf(pe, QStringLiteral("Neue Fachkraft"));
        ASSERT_GE(staff, 0);
        EXPECT_EQ(pe->cell(staff, 1), QStringLiteral("39,00"));
        // October stays empty: the hours typed for September are not spread over the following
        // months.
        EXPECT_EQ(pe->cell(staff, 2), QString());
        EXPECT_EQ(pe->cell(staff, 12), QStringLiteral("19,50"));
        seen = true;
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    // With a number as its only argument the form opens that stored model.
    registry.doform(QStringLiteral("demanalyse"), {Value(annr)});
    EXPECT_TRUE(seen);
}

TEST_F(ModelEditor, ACancelledNewModelLeavesNoAnalysisBehind)
{
    const qint64 before = analysisCount();
    whenModal([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Analyse bearbeiten (2024/2025)"));
        // Sending is not offered while the program's mail is not switched on.
        EXPECT_TRUE(button(w, QStringLiteral("cmdSend"))->isHidden());
        // The title follows the check box at once, before anything is saved.
        QTest::mouseClick(control<QCheckBox>(w, QStringLiteral("chkBezirk")), Qt::LeftButton);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Analyse bearbeiten (2024/2025 Bezirksförderung)"));
        // Cancelling a new model asks whether to keep it; the answer "N" is what must leave the
        // tables as they were.
        prompter.expectChoice(QStringLiteral("Möchten Sie den neuen Eintrag speichern?"),
                              QStringLiteral("N"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    // The first argument asks for a new model and the second carries its year and mode. With "B"
    // the window is titled 2024/2025.
    registry.doform(QStringLiteral("demanalyse"),
                    {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("2024###B"))});
    EXPECT_EQ(analysisCount(), before);
}

TEST_F(ModelEditor, AReaderCanNeitherCreateNorChangeAModelAndAmountsNeedTheirRight)
{
    // A model made by a user with rights, then read by a reader.
    whenModal([&](QWidget *w) { clickButton(w, QStringLiteral("cmdOK")); });
    registry.doform(QStringLiteral("demanalyse"),
                    {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("2024#T##K"))});
    ASSERT_EQ(modelCount(), 1);
    const qint64 analyses = analysisCount();

    // This local hides the fixture's member of the same name: it holds the user's rights, not the
    // factory.
    const QString saved = currentUser().cperms;
    currentUser().cperms = QStringLiteral("READER");
    xselectform *list = openList();
    ASSERT_NE(list, nullptr);
    // The wording of the refusal is not tested, so messages are allowed and the check below only
    // asks that there was one.
    prompter.allowMessages(true);
    clickButton(list, QStringLiteral("cmdNew"));
    // Creating is refused if no analysis of whatever kind was added.
    EXPECT_EQ(analysisCount(), analyses);
    EXPECT_FALSE(prompter.messages().isEmpty());

    QueryResult r;
    ASSERT_TRUE(db().query(QStringLiteral("SELECT annr FROM main.analyse WHERE anart = 'A'"), {}, r));
    bool seen = false;
    whenModal([&](QWidget *w) {
        auto *ki = control<xctgrid>(w, QStringLiteral("ctgKi"));
        // The grid itself must refuse typing; disabled buttons alone would still let cells be
        // edited.
        EXPECT_EQ(ki->ctGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(button(w, QStringLiteral("Kind(er) hinzufügen"))->isEnabled());
        // Calendar-year models show their calendar year.
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Analyse bearbeiten (2024)"));
        EXPECT_TRUE(button(w, QStringLiteral("August -> Dezember"))->isVisible());
        EXPECT_FALSE(button(w, QStringLiteral("cmdInc1"))->isEnabled());
        seen = true;
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    // Opens the model by the number just read, still with the reader's rights.
    registry.doform(QStringLiteral("demanalyse"), {r.rows.at(0).at(0)});
    EXPECT_TRUE(seen);

    // A user barred from the analyses' amounts sees neither funding nor fees.
    for (const QString &perms : {QString(), QStringLiteral("analyse:1")}) {
        currentUser().cperms = perms;
        // Reset for each run, or the first window would vouch for the second.
        seen = false;
        whenModal([&](QWidget *w) {
            auto *ks = control<xctgrid>(w, QStringLiteral("ctgKS"));
            EXPECT_EQ(rowOf(ks, QStringLiteral("Förderung (BayKiBiG)")) >= 0, perms.isEmpty());
            EXPECT_EQ(!control<QWidget>(w, QStringLiteral("txtBeitrag1_1"))->isHidden(), perms.isEmpty());
            seen = true;
            clickButton(w, QStringLiteral("cmdCancel"));
        });
        registry.doform(QStringLiteral("demanalyse"), {r.rows.at(0).at(0)});
        EXPECT_TRUE(seen);
    }
    // The current user is shared state, so the rights are put back for the tests that follow.
    currentUser().cperms = saved;
}

TEST_F(ModelEditor, AProtectedModelTakesNoInputItsCopyIsFreeAndOnlyItsProtectorLiftsIt)
{
    // The real user number is restored at the end; in between the test acts as users 5 and 6.
    const qint64 me = currentUser().nusernr;
    currentUser().nusernr = 5;
    whenModal([&](QWidget *w) {
        auto *ki = control<xctgrid>(w, QStringLiteral("ctgKi"));
        rightClick(button(w, QStringLiteral("Kind(er) hinzufügen")));
        typeEditor(ki->ctGrid, QStringLiteral("Kopierkind"));
        typeCell(ki, ki->model()->rowCount() - 1, 1, QStringLiteral("7"));
        // Ticked only after the child is typed, because protection locks the grid at once, as the
        // next check shows.
        QTest::mouseClick(control<QCheckBox>(w, QStringLiteral("chkGeschuetzt")), Qt::LeftButton);
        EXPECT_EQ(ki->ctGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Saving still works for the user who set the protection, though the grid no longer takes
        // input.
        clickButton(w, QStringLiteral("cmdOK"));
    });
    registry.doform(QStringLiteral("demanalyse"),
                    {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("2024#T##B"))});
    QueryResult r;
    ASSERT_TRUE(db().query(
        QStringLiteral("SELECT annr, protecuser, name FROM main.analyse WHERE anart = 'A'"), {}, r));
    ASSERT_EQ(r.rows.size(), 1);
    // Keeps the number of the protected model, to reopen it and to tell it from its copy.
    const Value original = r.rows.at(0).at(0);
    EXPECT_EQ(r.rows.at(0).at(1).toInt(), currentUser().getusernr());
    const QString name = r.rows.at(0).at(2).toString().trimmed();

    // Read again, the model is still protected; its copy is not, and holds the child.
    whenModal([&](QWidget *w) {
        auto *chk = control<QCheckBox>(w, QStringLiteral("chkGeschuetzt"));
        EXPECT_TRUE(chk->isChecked());
        EXPECT_TRUE(chk->text().startsWith(QStringLiteral("Geschützt durch ")));
        auto *ki = control<xctgrid>(w, QStringLiteral("ctgKi"));
        EXPECT_EQ(ki->ctGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(button(w, QStringLiteral("Neues Personal anfügen"))->isEnabled());
        // The question is answered with yes and has to be announced before the click.
        prompter.expectQuestion(QStringLiteral("Kopie der angezeigten Analyse"), true);
        // The same window goes on to show the copy, so the pointers taken above stay in use for
        // the checks that follow.
        clickButton(w, QStringLiteral("Analyse kopieren"));
        EXPECT_FALSE(chk->isChecked());
        ASSERT_EQ(ki->model()->rowCount(), 1);
        EXPECT_EQ(ki->cell(0, 0), QStringLiteral("Kopierkind"));
        // The "7" typed earlier was completed to "7 R", and the copy takes it over in that form.
        EXPECT_EQ(ki->cell(0, 1), QStringLiteral("7 R"));
        EXPECT_NE(ki->ctGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The copy has been stored by the time of copying: cancelling here does not remove it, as
        // the query below finds it.
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    registry.doform(QStringLiteral("demanalyse"), {original});
    // Leaving out the original's number should leave exactly one model, the copy.
    ASSERT_TRUE(db().query(
        QStringLiteral("SELECT protecuser, name FROM main.analyse WHERE anart = 'A' AND annr <> ?"),
        {original}, r));
    ASSERT_EQ(r.rows.size(), 1);
    // Zero stands for no protecting user, so the copy is free even though its source is not.
    EXPECT_EQ(r.rows.at(0).at(0).toInt(), 0);
    EXPECT_EQ(r.rows.at(0).at(1).toString().trimmed(), QStringLiteral("Kopie - ") + name);

    // Another user can neither lift the protection nor save the model.
    currentUser().nusernr = 6;
    whenModal([&](QWidget *w) {
        auto *chk = control<QCheckBox>(w, QStringLiteral("chkGeschuetzt"));
        prompter.expectMessage(QStringLiteral("nur von dem Benutzer aufgehoben werden"));
        QTest::mouseClick(chk, Qt::LeftButton);
        // The box has to be ticked again after the refused click, or the window would show a
        // protection that is not there.
        EXPECT_TRUE(chk->isChecked());
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    registry.doform(QStringLiteral("demanalyse"), {original});
    currentUser().nusernr = me;
}

TEST_F(ModelEditor, AFeeColumnFilledUpInStepsIsStoredWithTheModel)
{
    whenModal([&](QWidget *w) {
        // The fees are on the fourth page, and the index counts from zero.
        control<QTabWidget>(w, QStringLiteral("pgfAnalyse"))->setCurrentIndex(3);
        QApplication::processEvents();
        typeInto(w, QStringLiteral("txtBeitrag3_1"), QStringLiteral("100"));
        // The answer to the prompt is the step added from one month's field to the next.
        prompter.expectInput(QStringLiteral("Um welchen Wert"), QStringLiteral("5"));
        clickButton(w, QStringLiteral("cmdInc1"));
        // Filling starts after the field with an amount: 100 in field 3 gives 105 in field 4 and,
        // after nine steps of 5, 145 in field 12.
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtBeitrag4_1"))->text(), QStringLiteral("105,00"));
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtBeitrag12_1"))->text(), QStringLiteral("145,00"));
        // A column without any amount asks for a start amount.
        prompter.expectInput(QStringLiteral("Um welchen Wert"), QStringLiteral("5"));
        prompter.expectMessage(QStringLiteral("Startbetrag"));
        clickButton(w, QStringLiteral("cmdInc2"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    registry.doform(QStringLiteral("demanalyse"),
                    {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("2024#T##B"))});
    QueryResult r;
    // Fees are kept in a table of their own, tied to the model by its number.
    ASSERT_TRUE(
        db().query(QStringLiteral("SELECT g.br3, g.br12, g.bk12 FROM main.angb g JOIN main.analyse a ON "
                                  "a.annr = g.annr WHERE a.anart = 'A'"),
                   {}, r));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows.at(0).at(0).toMoney(), Money::fromWhole(100));
    EXPECT_EQ(r.rows.at(0).at(1).toMoney(), Money::fromWhole(145));
    // The second column had nothing to start from, so its last field is stored as zero.
    EXPECT_EQ(r.rows.at(0).at(2).toMoney(), Money());
}

TEST_F(ModelEditor, TheWorkbookHoldsEachPageAsItsGridShowsIt)
{
    // The folder and the workbook in it are deleted when this object goes out of scope, so the
    // file is read within the test.
    QTemporaryDir out;
    QString file;
    whenModal([&](QWidget *w) {
        auto *ki = control<xctgrid>(w, QStringLiteral("ctgKi"));
        rightClick(button(w, QStringLiteral("Kind(er) hinzufügen")));
        typeEditor(ki->ctGrid, QStringLiteral("Planung"));
        typeCell(ki, 0, 1, QStringLiteral("6 r"));
        // The facility's name comes from the system tables, which this client has not.
        prompter.allowMessages(true);
        // Supplies the folder the user would choose; the report of the written file is expected
        // after it.
        prompter.expectFolder(QStringLiteral("Verzeichnis"), out.path());
        prompter.expectMessage(QStringLiteral("Die Analysedaten wurden in die Datei"));
        clickButton(w, QStringLiteral("cmdExport"));
        // The workbook was written from the open editor before this, so it does not depend on the
        // model being saved.
        clickButton(w, QStringLiteral("cmdOK"));
    });
    registry.doform(QStringLiteral("demanalyse"),
                    {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("2024#T##B"))});
    const QStringList files = QDir(out.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
    // One workbook holds the three pages, so a second file would be wrong.
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.at(0).startsWith(QStringLiteral("analysemodell_")));
    file = QDir(out.path()).filePath(files.at(0));

    const XlsxSheet overview = readXlsxSheet(file, QStringLiteral("Analyse"));
    EXPECT_EQ(overview.cell(3, 1), QStringLiteral("Analysemodell - Übersicht"));
    EXPECT_TRUE(overview.cell(1, 14).endsWith(QStringLiteral("2024/2025")))
        << overview.cell(1, 14).toStdString();
    // The grid's label column is the sheet's column 1, so September, grid column 1, lands in
    // column 2.
    EXPECT_EQ(overview.cell(6, 2), QStringLiteral("Sept."));
    EXPECT_EQ(overview.cell(7, 1), QStringLiteral("Kinder"));
    EXPECT_EQ(overview.cell(8, 1), QStringLiteral("- Regelkinder"));
    // The single child typed as "6 r" is the one regular child counted in September.
    EXPECT_EQ(overview.cell(8, 2), QStringLiteral("1"));

    const XlsxSheet children = readXlsxSheet(file, QStringLiteral("Kinder"));
    EXPECT_EQ(children.cell(3, 1), QStringLiteral("Analysemodell - Kinder"));
    EXPECT_EQ(children.cell(6, 2), QStringLiteral("Sept."));
    EXPECT_EQ(children.cell(7, 1), QStringLiteral("Planung"));
    // The sheet shows the text as the grid completed it, not as it was typed.
    EXPECT_EQ(children.cell(7, 2), QStringLiteral("6 R"));
    // The summary stands two rows below the last child.
    EXPECT_EQ(children.cell(10, 1), QStringLiteral("Kind"));
    EXPECT_EQ(children.cell(11, 1), QStringLiteral("- Regelkinder"));
    const XlsxSheet staff = readXlsxSheet(file, QStringLiteral("Personal"));
    // No staff were entered, so this sheet also shows where the results go below a grid without
    // lines.
    EXPECT_EQ(staff.cell(6, 1), QStringLiteral("Personal"));
    // The staff results follow three rows below the staff grid, with their titles.
    EXPECT_EQ(staff.cell(9, 1), QStringLiteral("Person"));
    EXPECT_EQ(staff.cell(9, 2), QStringLiteral("Sept."));
    EXPECT_EQ(staff.cell(11, 1), QStringLiteral("Wochenstunden gesamt"));
}

} // namespace
} // namespace kita::test
