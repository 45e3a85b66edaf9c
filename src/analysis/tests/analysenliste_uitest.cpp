// The way to the analysis models as a user takes it: the dialog that starts a model (year,
// mode, area, without actual figures), the list with its criteria, and the model's own
// header fields, typed in, saved and read back by a fresh editor.
#include "analysis/forms/analysemodell.h"
#include "analysis/forms/analysisinstall.h"
#include "analysisfixture.h"
#include "data/cursors.h"
#include "data/services_tables.h"
#include "data/textbs.h"
#include "support/formsettings.h"
#include "support/widgets.h"
#include "ui/forms/analysejahrselector.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/hooks.h"
#include "users/xuser.h"
#include "util/options.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Fixture for the tests of the model list, its create dialog and its editor. It replaces the
// factory of the global forms registry with its own, so that every doform() in a test, also one
// issued by a form, finds the analysis forms installed here. Each test begins with an empty
// sys.sysman and therefore without areas; a test that wants some calls addAreas() before it opens
// the form.
class ModelList : public AnalysisFacility
{
protected:
    void SetUp() override
    {
        AnalysisFacility::SetUp();
        // Messages are not waved through; TearDown fails the test when the prompter has noted one
        // that no test announced.
        prompter.allowMessages(false);
        installAnalysis(factory);
        // The registry outlives this fixture while the new factory is one of its members. The old
        // pointer is kept so that TearDown can put it back before the member is destroyed.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER, parentnr INTEGER, "
                                             "einrichtng TEXT, kname TEXT, name TEXT, name2 TEXT, ort TEXT, "
                                             "email TEXT, tremail TEXT)")))
            << db().lastError().toStdString();
    }
    void TearDown() override
    {
        // The forms close first, while the factory and the database they were built on still
        // exist. Only then is the old factory put back.
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        // The option is global and one test switches it on. It is reset here so that it goes off
        // even when that test ends early at an ASSERT.
        opt::llumo.set(Value(false));
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // The client itself is number 1; 7 and 8 belong to it through parentnr 1. The tests meet the 7
    // of "Krippe Regenbogen" again in the start text "2024##7#B" and in the column mbnr. The table
    // has no key, so a second call in the same test would double the rows.
    void addAreas()
    {
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, parentnr, einrichtng) VALUES "
                                             "(1, 0, 'Kita Sonnenschein'), (7, 1, 'Krippe Regenbogen'), "
                                             "(8, 1, 'Hort Sternschnuppe')")));
    }
    // Opens the list through the registry and then looks for it by object name and type among all
    // widgets. When none is found the failure is recorded and nullptr returned, so the caller has
    // to ASSERT before using the result.
    xselectform *openList()
    {
        formsRegistry().doform(QStringLiteral("dsfanalysen"));
        QApplication::processEvents();
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == u"dsfanalysen")
                if (auto *f = qobject_cast<xselectform *>(w))
                    return f;
        ADD_FAILURE() << "the model list did not open";
        return nullptr;
    }
    // The names in column 0 without their padding, sorted so that the order shown in the list does
    // not matter. Expected lists must be written in sorted order too.
    static QStringList listed(xselectform *list)
    {
        QStringList names;
        const QAbstractItemModel *m = list->slm->lstList->model();
        for (int r = 0; r < m->rowCount(); ++r)
            names << m->index(r, 0).data().toString().trimmed();
        names.sort();
        return names;
    }
    FormFactory factory;
    FormFactory *saved = nullptr;
};

// doform() does not return while the modal dialog is open, so the handler that fills it in is
// registered beforehand and runs inside that call. The dialog's answer is one text of four parts
// separated by "#": year, "T" for without actual figures, area number, mode. A part that does not
// apply stays empty, as in "2024#T##B".
TEST_F(ModelList, TheCreateDialogHandsOnYearModeAreaAndSource)
{
    struct Case
    {
        const char *what;
        bool areas;
        // The year as given to the selector, which differs from the one in the text for a calendar
        // year: 2020 with "K" comes back as 2021, 2024 with "B" stays 2024.
        int year;
        const char *mode;
        const char *area; // the entry chosen, "" none
        bool withoutActual;
        const char *text;
    };
    // The selector counts a calendar year by the Didi year ending in it; "Gesamte
    // Einrichtung" carries the client's own number and yet gives no area.
    const Case cases[] = {
        {"calendar year", false, 2020, "K", "", false, "2021###K"},
        {"Didi year without actual figures", false, 2024, "B", "", true, "2024#T##B"},
        {"one area", true, 2024, "B", "Krippe Regenbogen", false, "2024##7#B"},
        {"the whole facility", true, 2020, "K", "Gesamte Einrichtung", true, "2021#T##K"},
    };
    // The areas are inserted once, before the first case that wants them, and stay from then on.
    // Cases without areas therefore have to come first in the table.
    bool added = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.areas && !added) {
            addAreas();
            added = true;
        }
        // Set near the end of the handler. It stays false when the dialog never appears, and also
        // when an ASSERT fails inside, since that leaves only the handler and not the test.
        bool seen = false;
        whenModalTitled(QStringLiteral("Analysemodell anlegen"), [&](QWidget *dlg) {
            auto *combo = dlg->findChild<cboselectmanbereich *>(QStringLiteral("cboBereich"));
            auto *hint = dlg->findChild<QLabel *>(QStringLiteral("lblBereich"));
            ASSERT_TRUE(combo && hint);
            // The choice of area and its label appear only when the client has areas.
            EXPECT_EQ(combo->isVisible(), c.areas);
            EXPECT_EQ(hint->isVisible(), c.areas);
            dlg->findChild<xanalysejahrselector *>()->set(c.year, QString::fromLatin1(c.mode));
            if (*c.area) {
                const int i = combo->findText(QString::fromUtf8(c.area));
                ASSERT_GE(i, 0);
                combo->setCurrentIndex(i);
            }
            if (c.withoutActual)
                QTest::mouseClick(dlg->findChild<QCheckBox *>(QStringLiteral("chkOhneIstdaten")),
                                  Qt::LeftButton);
            seen = true;
            // The button bears the same caption as the dialog's title. Pressing it ends the dialog
            // and lets the waiting doform() return the text.
            clickButton(dlg, QStringLiteral("Analysemodell anlegen"));
        });
        EXPECT_EQ(formsRegistry().doform(QStringLiteral("frmcreateanalysemodell")).toString(),
                  QString::fromLatin1(c.text));
        EXPECT_TRUE(seen);
    }
    // The dialog starts in the user's preferred mode: a Didi year only for "B", the
    // extended years and none give the calendar year; the year is last year.
    MemorySettings remembered;
    // The hook gets the address of a local object, so it must be cleared again before the test
    // ends.
    uiHooks().formSettings = &remembered;
    const std::pair<const char *, const char *> prefs[] = {{"B", "B"}, {"E", "K"}, {"V", "K"}, {"", "K"}};
    for (const auto &[pref, mode] : prefs) {
        SCOPED_TRACE(pref);
        remembered.values.insert(QStringLiteral("ANALYSE/PrefMode"), QString::fromLatin1(pref));
        // Filled by the handler while the dialog is open and compared after it has closed. The
        // starting values match no expectation, so a dialog that did not open fails as well.
        QString shown;
        int year = 0;
        whenModalTitled(QStringLiteral("Analysemodell anlegen"), [&](QWidget *dlg) {
            auto *sel = dlg->findChild<xanalysejahrselector *>();
            shown = sel->cmode();
            year = sel->njahr();
            clickButton(dlg, QStringLiteral("Abbruch"));
        });
        formsRegistry().doform(QStringLiteral("frmcreateanalysemodell"));
        EXPECT_EQ(shown, QString::fromLatin1(mode));
        EXPECT_EQ(year, 2024);
    }
    uiHooks().formSettings = nullptr;
    // Abbruch hands back nothing.
    whenModalTitled(QStringLiteral("Analysemodell anlegen"),
                    [](QWidget *dlg) { clickButton(dlg, QStringLiteral("Abbruch")); });
    // An empty text compares equal to QString(), so both an empty answer and no answer pass.
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("frmcreateanalysemodell")).toString(), QString());
}

TEST_F(ModelList, TheListFindsModelsByYearCreationDateAndStoredPattern)
{
    ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
    // The models 11 to 13 refer to analysis 14 through istnr. That one shares year, mode and date
    // with model 11, so only its anart 'I' can keep it out of the list.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.analyse (annr, anart, kitajahr, mode, datum, name, istnr, mnr) VALUES "
        "(11, 'A', 2021, 'B', '2025-01-10', 'Didijahr 2021', 14, 1), "
        "(12, 'A', 2021, 'K', '2025-02-10', 'Kalenderjahr 2021', 14, 1), "
        "(13, 'A', 2022, 'B', '2025-03-01', 'Didijahr 2022', 14, 1), "
        "(14, 'I', 2021, 'B', '2025-01-10', 'Istdaten', 0, 1)")))
        << db().lastError().toStdString();
    // A stored pattern is a named SQL condition on the alias a. This one fits model 12 alone.
    botextbs pattern;
    ASSERT_TRUE(pattern.new_(QStringLiteral("AWM_EI")));
    pattern.ds.set(QStringLiteral("name"), Value(QStringLiteral("Kalenderjahre")));
    pattern.ds.set(QStringLiteral("text"), Value::memo(QStringLiteral("a.mode = 'K'")));
    ASSERT_TRUE(pattern.write());
    const QString patternKey = pattern.getkey().toString();
    // Takes the place of the pattern selection and answers with the key of the pattern just
    // written. It refers to a local variable and is removed after the searches.
    uiHooks().searchPatternPicker = [&](const QString &, const QString &) { return patternKey; };

    xselectform *list = openList();
    ASSERT_NE(list, nullptr);
    // The models only, without their actual-figures analyses.
    EXPECT_EQ(listed(list), QStringList({QStringLiteral("Didijahr 2021"), QStringLiteral("Didijahr 2022"),
                                         QStringLiteral("Kalenderjahr 2021")}));
    struct Case
    {
        const char *what;
        const char *year, *from, *to;
        bool pattern;
        QStringList found;
    };
    // The period ends on the very day model 13 was created, 01.03.2025, and still finds it, so the
    // upper limit is included; model 11 of 10 January falls outside. The last case shows that
    // criteria are joined by AND: the pattern wants mode 'K', but the only model of 2022 has 'B',
    // so nothing is found.
    const Case cases[] = {
        // A Didi-year and a calendar-year model of 2021 both store 2021.
        {"year",
         "2021",
         "",
         "",
         false,
         {QStringLiteral("Didijahr 2021"), QStringLiteral("Kalenderjahr 2021")}},
        {"creation date",
         "",
         "01.02.2025",
         "01.03.2025",
         false,
         {QStringLiteral("Didijahr 2022"), QStringLiteral("Kalenderjahr 2021")}},
        {"stored pattern", "", "", "", true, {QStringLiteral("Kalenderjahr 2021")}},
        {"pattern and year", "2022", "", "", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // One list serves all the cases, so every round begins with a new search to keep the
        // criteria of the round before out of it.
        clickButton(list, QStringLiteral("cmdNewSearch"));
        typeInto(control<QLineEdit>(list, QStringLiteral("txtDivaJahr")), QString::fromLatin1(c.year));
        // The two date fields are looked up inside the period control, not directly on the list.
        auto *period = control<QWidget>(list, QStringLiteral("perErstellung"));
        ASSERT_NE(period, nullptr);
        typeInto(control<QLineEdit>(period, QStringLiteral("txtDatumVon")), QString::fromLatin1(c.from));
        typeInto(control<QLineEdit>(period, QStringLiteral("txtDatumbis")), QString::fromLatin1(c.to));
        if (c.pattern)
            clickButton(control<QWidget>(list, QStringLiteral("cboSuchmuster")), QStringLiteral("cmdPick"));
        clickButton(list, QStringLiteral("cmdSearch"));
        EXPECT_EQ(listed(list), c.found);
    }
    uiHooks().searchPatternPicker = {};

    // "Drucken" hands the models found to the report engine.
    QString request;
    // Starts at -1, so that a runner that was never called cannot be taken for a printed list
    // without records.
    qsizetype printed = -1;
    // Stands in for the report engine. It receives the request and the name of the print cursor,
    // counts the cursor's records during the call and reports success.
    uiHooks().listResultReportRunner = [&](const QString &req, const QString &cur, const QList<Value> &) {
        request = req;
        QueryResult rows;
        EXPECT_TRUE(cursor::read(db(), cur, rows));
        printed = rows.rows.size();
        return true;
    };
    // "cmdAll" searches without any criteria and asks first. The answer has to be arranged before
    // the click, which runs into the question.
    prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
    clickButton(list, QStringLiteral("cmdAll"));
    clickButton(list, QStringLiteral("cmdDsPrint"));
    uiHooks().listResultReportRunner = {};
    EXPECT_EQ(request, QStringLiteral("na"));
    EXPECT_EQ(printed, 3);
}

// Three editors in a row: the first creates the model and saves it, the second reads it back and
// tries the protection, the third opens it with fewer rights. Each handler is registered before
// the doform() that opens its editor.
TEST_F(ModelList, HeaderFieldsAreStoredAsTypedAndTheAreaNamesTheModel)
{
    addAreas();
    // Switched on before the editor opens, because chkVip and txtDefizit are expected to be
    // visible in it.
    opt::llumo.set(Value(true));
    // Protection names its user.
    const qint64 me = currentUser().nusernr;
    currentUser().nusernr = 5;
    whenModal([&](QWidget *w) {
        // The name carries the area's name before the year caption.
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtName"))->text(),
                  QStringLiteral("Analysemodell Krippe Regenbogen Kitajahr 2024/2025"));
        EXPECT_TRUE(control<QWidget>(w, QStringLiteral("chkVip"))->isVisible());
        EXPECT_TRUE(control<QWidget>(w, QStringLiteral("txtDefizit"))->isVisible());
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("txtIstdaten"))->isEnabled());
        typeInto(w, QStringLiteral("txtDatum"), QStringLiteral("02.01.2025"));
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("Planung mit Krippe"));
        // edtInfo is a compound control. The keys have to go to the text edit inside it, which
        // needs the focus first.
        auto *info = control<QWidget>(w, QStringLiteral("edtInfo"))->findChild<QPlainTextEdit *>();
        ASSERT_NE(info, nullptr);
        info->setFocus();
        typeKeys(info, QStringLiteral("Zwei Gruppen ab September"));
        QTest::mouseClick(control<QCheckBox>(w, QStringLiteral("chkVip")), Qt::LeftButton);
        // German notation: the point separates thousands and the comma decimals, so the database
        // must hold 1234.50.
        typeInto(w, QStringLiteral("txtDefizit"), QStringLiteral("1.234,50"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // "~NEW~" in place of a key creates a model. The second parameter has the form the create
    // dialog returns: year 2024, without actual figures, area 7, mode "B".
    formsRegistry().doform(QStringLiteral("demanalyse"),
                           {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("2024#T#7#B"))});
    QueryResult r;
    // The table holds just this one model, so it is found by anart alone.
    ASSERT_TRUE(
        db().query(QStringLiteral("SELECT annr, mbnr, istnr FROM main.analyse WHERE anart = 'A'"), {}, r));
    ASSERT_EQ(r.rows.size(), 1);
    // Copied out, because r is filled again by a later query while the key is still needed.
    const Value annr = r.rows.at(0).at(0);
    EXPECT_EQ(r.rows.at(0).at(1).toInt(), 7);
    // The actual figures are of another day than today: the editor shows theirs.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.analyse SET datum = '2024-11-05' WHERE annr = ?"),
                          {r.rows.at(0).at(2)}));

    bool seen = false;
    // The second editor gets the model by its key, so what it shows has come back from the
    // database.
    whenModal([&](QWidget *w) {
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtDatum"))->text(), QStringLiteral("02.01.2025"));
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtName"))->text(),
                  QStringLiteral("Planung mit Krippe"));
        EXPECT_EQ(
            control<QWidget>(w, QStringLiteral("edtInfo"))->findChild<QPlainTextEdit *>()->toPlainText(),
            QStringLiteral("Zwei Gruppen ab September"));
        EXPECT_TRUE(control<QCheckBox>(w, QStringLiteral("chkVip"))->isChecked());
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtDefizit"))->text(), QStringLiteral("1.234,50"));
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtIstdaten"))->text(), QStringLiteral("05.11.2024"));
        // Protected, the header takes no input.
        QTest::mouseClick(control<QCheckBox>(w, QStringLiteral("chkGeschuetzt")), Qt::LeftButton);
        for (const char *name : {"txtDatum", "txtName", "edtInfo", "chkVip", "txtDefizit"})
            EXPECT_FALSE(control<QWidget>(w, QString::fromLatin1(name))->isEnabled()) << name;
        seen = true;
        // The click on the protection counts as a change, so Cancel asks whether to save. "N"
        // drops it, and the record stays as the first editor stored it.
        prompter.expectChoice(QStringLiteral("Änderungen speichern"), QStringLiteral("N"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    formsRegistry().doform(QStringLiteral("demanalyse"), {annr});
    EXPECT_TRUE(seen);
    ASSERT_TRUE(
        db().query(QStringLiteral("SELECT name, info, vip, defizit, datum FROM main.analyse WHERE annr = ?"),
                   {annr}, r));
    EXPECT_EQ(r.rows.at(0).at(0).toString().trimmed(), QStringLiteral("Planung mit Krippe"));
    EXPECT_EQ(r.rows.at(0).at(1).toString(), QStringLiteral("Zwei Gruppen ab September"));
    EXPECT_TRUE(r.rows.at(0).at(2).toBool());
    EXPECT_EQ(r.rows.at(0).at(3).toMoney(), Money::fromDouble(1234.5));
    EXPECT_EQ(r.rows.at(0).at(4).toDate(), QDate(2025, 1, 2));

    // Without the right to the analyses' amounts the deficit is not shown.
    const QString perms = currentUser().cperms;
    // The permission text is narrowed to "analyse:1" before the third editor opens. The user
    // object is shared, so the old text is put back at the end.
    currentUser().cperms = QStringLiteral("analyse:1");
    seen = false;
    whenModal([&](QWidget *w) {
        // isHidden() is true only for a widget hidden itself, not for one that is merely on a page
        // not shown, so it proves that the field was taken away.
        EXPECT_TRUE(control<QWidget>(w, QStringLiteral("txtDefizit"))->isHidden());
        EXPECT_TRUE(control<QWidget>(w, QStringLiteral("chkVip"))->isVisible());
        seen = true;
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    formsRegistry().doform(QStringLiteral("demanalyse"), {annr});
    EXPECT_TRUE(seen);
    currentUser().cperms = perms;
    currentUser().nusernr = me;
}

} // namespace
} // namespace kita::test
