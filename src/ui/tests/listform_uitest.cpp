/*
 * Drives the list form, the list module inside it, the view and column dialogs, the mover lists
 * and the column definition editor through real widgets over a test database. The fixture inserts
 * four schools before each test, and the forms read them back through the same db(). Where the
 * code would ask the user or open another program, the tests script the answer in advance through
 * the prompter or put a lambda into uiHooks() or xoffice, so an expectation has to be queued
 * before the call that triggers it. Several tests are one long sequence in which each step relies
 * on the selection, cursor or view left by the step before.
 */
#include "data/bo.h"
#include "data/cursors.h"
#include "data/pdc.h"
#include "io/listexport.h"
#include "selectfixture.h"
#include "support/formsettings.h"
#include "support/tempdir.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/editlistformat.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/listexporters.h"
#include "ui/forms/listform.h"
#include "ui/forms/moverlists.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/viewdialogs.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/listviews.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// The entries of the last menu shown, without access keys and separators.
QStringList lastMenu(const ScriptedPrompter &p)
{
    // Searches from the newest prompt backwards, so questions or messages recorded after the menu
    // do not matter. The signed index ends the loop at once when nothing was recorded, as it then
    // starts at -1.
    for (qsizetype i = p.prompts().size() - 1; i >= 0; --i)
        if (p.prompts()[i].kind == ScriptedPrompter::Kind::Menu)
            return p.prompts()[i].text.split(u'|');
    // With no menu shown the caller gets an empty list, which fails a comparison with expected
    // entries instead of reading out of range.
    return {};
}

class boschule : public xbo
{
public:
    boschule()
    {
        cprimarytable = QStringLiteral("schule");
        ckeyfield = QStringLiteral("sunr");
        cpath = QStringLiteral("%d\\");
        cdsid = QStringLiteral("su");
        cname = QStringLiteral("Schule");
    }
};

// The schools' edit form, registered by name; the last one opened is kept.
QPointer<xemform> g_schuleForm;
// Has to run before a list is asked to open its edit form, because the list finds the form through
// this registration.
void registerSchuleForm()
{
    xemform::registerForm(formFactory(), QStringLiteral("demschule"), [] {
        auto *f = new xemform(std::make_unique<boschule>());
        f->ccaption = QStringLiteral("Schule");
        FormBuilder b(f->emframe());
        b.text(QStringLiteral("txtBez"), QStringLiteral("Bezeichnung"), QStringLiteral("bez"));
        // The QPointer does not own the form. It turns null when the form is destroyed, which lets
        // the tests tell a living form from a closed one.
        g_schuleForm = f;
        return f;
    });
}

} // namespace

// Holds the four schools and the in-memory settings for the list tests. A failed insert is fatal
// in SetUp(), and googletest then skips the test body.
class ListFormTest : public kita::test::SelectFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the inserts below already use its database.
        SelectFixture::SetUp();
        uiHooks().formSettings = &settings;
        // The loop number becomes both key and name: i = 3 gives sunr 3, "Schule 3" and
        // "Grundschule 3". Sorting by key or by bez therefore gives the same order at the start.
        for (int i = 1; i <= 4; ++i)
            ASSERT_TRUE(db().exec(
                QStringLiteral("INSERT INTO schule (sunr, bez, name, wohnort, mnr) VALUES (?, ?, ?, ?, 1)"),
                {Value(qint64(i)), Value(QStringLiteral("Schule %1").arg(i)),
                 Value(QStringLiteral("Grundschule %1").arg(i)), Value(QStringLiteral("Ort"))}));
    }
    // Reads column 0 from the model in its current order, so a comparison checks the sorting as
    // well as the content.
    QStringList rows(xselectlistmodul &slm)
    {
        QStringList out;
        for (int r = 0; r < slm.lstList->model()->rowCount(); ++r)
            out << slm.lstList->model()->index(r, 0).data().toString();
        return out;
    }
    // The hook keeps the address of this object, so it is a member and lives as long as the test,
    // not only as long as SetUp().
    MemorySettings settings;
};

TEST_F(ListFormTest, GenericListShowsAllRowsWithRightsOnButtons)
{
    // Grants every right letter except 'd', and only for "su". This is why the edit button below
    // is on while the delete button is off.
    uiHooks().rightsResolver = [](const QString &m, QChar l) { return m == u"su" && l != u'd'; };
    sysList f(QStringLiteral("Schulen"));
    ASSERT_TRUE(f.Init());
    f.resize(700, 360);
    f.show();
    EXPECT_EQ(f.cname, QStringLiteral("sysListSchulen"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Liste der Schulen"));
    EXPECT_EQ(rows(*f.slm), (QStringList{"Schule 1", "Schule 2", "Schule 3", "Schule 4"}));
    EXPECT_TRUE(f.cmp->cmdDsEdit->isEnabled());
    EXPECT_FALSE(f.cmp->cmdDsDelete->isEnabled()); // no delete right: the button stays off
    EXPECT_TRUE(needsSelectedEntry(QStringLiteral("cmdDsPick")));
    EXPECT_FALSE(needsSelectedEntry(QStringLiteral("cmdds")));

    // The new row has the highest key but the lowest name. Finding it first after F5 shows that
    // the list was read again and is ordered by bez, not by sunr.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO schule (sunr, bez, mnr) VALUES (5, 'Schule 0', 1)")));
    QTest::keyClick(f.slm->lstList, Qt::Key_F5);
    EXPECT_EQ(f.slm->nrecords, 5);
    EXPECT_EQ(rows(*f.slm).first(), QStringLiteral("Schule 0"));
}

// A double click and F7 in the generic list open the list's edit form by its name.
TEST_F(ListFormTest, GenericListOpensItsEditForm)
{
    // Without this registration neither the double click nor F7 would find a form to create, and
    // g_schuleForm would stay null.
    registerSchuleForm();
    sysList f(QStringLiteral("Schulen"));
    ASSERT_TRUE(f.Init());
    f.resize(700, 360);
    f.show();
    QTableView *list = f.slm->lstList;
    // Rows count from 0 here, so row 2 is the third school, "Schule 3". The form's own position
    // counts from 1, hence nactiveidindex 3 of 4 ids below.
    doubleClickRow(list, 2);
    ASSERT_FALSE(g_schuleForm.isNull());
    EXPECT_EQ(control<xtextbox>(g_schuleForm.data(), QStringLiteral("txtBez"))->text(),
              QStringLiteral("Schule 3"));
    EXPECT_EQ(g_schuleForm->nav.nidcount(), 4);
    EXPECT_EQ(g_schuleForm->nav.nactiveidindex, 3);
    g_schuleForm->closeForm();
    // No event loop runs in the test, so deletions requested with deleteLater() are carried out
    // here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Emptied so that the check after F7 can only be met by a form that F7 itself created.
    g_schuleForm.clear();

    QTest::keyClick(list, Qt::Key_F7);
    ASSERT_FALSE(g_schuleForm.isNull());
    EXPECT_TRUE(g_schuleForm->em()->lnew);
    g_schuleForm->closeForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ListFormTest, ShortcutMenuExportsTheListToTheSpreadsheet)
{
    TempDir tmp;
    TestProgram app;
    app.ctmppath = tmp.path() + u'/';
    // The Microsoft programs as chosen in the options (off Windows the default is LibreOffice).
    ASSERT_TRUE(app.opt);
    app.opt->setvalue(QStringLiteral("officecalcversion"), Value(QStringLiteral("MSX")));
    app.opt->setvalue(QStringLiteral("officewordversion"), Value(QStringLiteral("MSW")));
    QStringList opened;
    // Records the call as "kind|file" and reports success without starting a program. The lambda
    // refers to the local list, so it is taken out again at the end of the test.
    xoffice::setOpener([&](const QString &kind, const QString &file, const QString &) {
        opened << kind + u'|' + file;
        return true;
    });
    installListExporters();
    sysList f(QStringLiteral("Schulen"));
    ASSERT_TRUE(f.Init());
    f.resize(700, 360);
    f.show();

    // The second argument is the entry the script picks. It has to be queued before selectmenu(),
    // which shows the menu and waits for the answer.
    prompter.expectMenu(QString(), QStringLiteral("Liste nach Microsoft Excel exportieren"));
    EXPECT_EQ(f.slm->selectmenu(), QStringLiteral("ExportCalc"));
    // Only the first two entries are compared, because the menu may go on with others such as the
    // marking commands.
    EXPECT_EQ(lastMenu(prompter).mid(0, 2), (QStringList{"Liste nach Microsoft Excel exportieren",
                                                         "Liste nach Microsoft Word exportieren"}));
    ASSERT_EQ(opened.size(), 1);
    // Takes everything after the first bar: "kind|/tmp/a.xlsx" gives "/tmp/a.xlsx". A further bar
    // inside the path would be kept.
    const QString file = opened.first().section(u'|', 1);
    const XlsxSheet sheet = readXlsxSheet(file, QStringLiteral("Tabelle1"));
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.lastRow(), 5) << "the heading row and the four schools";
    // Cells count from 1 and row 1 holds the headings, so the first school is in row 2.
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("Schule 1"));
    const ListTable shown = listTableOf(*f.slm);
    EXPECT_EQ(sheet.row(1), shown.headings.join(u'|'));

    // Without a configured word processor its entry is left out.
    app.opt->officewordversion = QStringLiteral("-");
    prompter.expectMenu(QString(), QString());
    f.slm->selectmenu();
    EXPECT_FALSE(lastMenu(prompter).contains(QStringLiteral("Liste nach Microsoft Word exportieren")));
    // The opener holds a reference to the local list of opened files and would outlive it, so it
    // is reset before the test returns.
    xoffice::setOpener({});
}

TEST_F(ListFormTest, MarksKeyCursorMenusAndReports)
{
    sysList f(QStringLiteral("Schulen"));
    ASSERT_TRUE(f.Init());
    xselectlistmodul &slm = *f.slm;
    slm.lstList->setCurrentIndex(slm.lstList->model()->index(1, 0));
    // Setting the current index also selects the row. Clearing the selection leaves the current
    // row in place, so the marks counted next come from marklist() alone.
    slm.lstList->clearSelection();
    // Marks from the current row to the end: the current index is 1 of 4 rows, so indexes 1, 2 and
    // 3 give three marks.
    slm.marklist(QStringLiteral("End"));
    EXPECT_EQ(slm.markedKeys().size(), 3);
    slm.lstList->clearSelection();
    slm.lstList->setCurrentIndex(slm.lstList->model()->index(0, 0));
    slm.lstList->clearSelection();
    slm.marklist(QStringLiteral("Beg")); // the first row alone: nothing new
    EXPECT_TRUE(slm.markedKeys().isEmpty());
    EXPECT_EQ(slm.createkeycursor(QStringLiteral("curATK"), true), 0); // nothing marked: nothing written
    EXPECT_EQ(cursor::count(db(), QStringLiteral("curATK")), 0);

    prompter.expectMenu(QString(), QStringLiteral("Alle Einträge markieren"));
    EXPECT_EQ(slm.selectmenu(), QStringLiteral("MarkAll"));
    EXPECT_EQ(lastMenu(prompter), (QStringList{"Alle Einträge markieren", "Markieren bis zum Listenanfang",
                                               "Markieren bis zum Listenende"}));
    EXPECT_EQ(slm.markedKeys().size(), 4);
    // Takes the mark off school 3 only, which leaves 1, 2 and 4 marked and school 1 still current.
    // The cursor contents further down depend on exactly this state.
    slm.lstList->selectionModel()->select(slm.lstList->model()->index(2, 0),
                                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    EXPECT_EQ(slm.createkeycursor(QStringLiteral("curATK"), true), 3);
    // Without the second argument all rows are written, marked or not. The cursor from the call
    // before is kept, so it now holds 3 + 4 = 7 rows.
    EXPECT_EQ(slm.createkeycursor(QStringLiteral("curATK")), 4); // appended to the open cursor
    QueryResult keys;
    ASSERT_TRUE(cursor::read(db(), QStringLiteral("curATK"), keys));
    QStringList got;
    // Turns each cursor row into "key:state", so that one comparison covers the order, the keys
    // and the selection state together.
    for (const auto &row : keys.rows)
        got << QStringLiteral("%1:%2")
                   .arg(row.at(keys.columnIndex(QStringLiteral("n_id"))).toInt())
                   .arg(row.at(keys.columnIndex(QStringLiteral("c_sel"))).toInt());
    // Marked only: all 0; all rows: 2 the current (first) row, 1 marked, 0 the unmarked third.
    EXPECT_EQ(got, (QStringList{"1:0", "2:0", "4:0", "1:2", "2:1", "3:0", "4:1"}));
    cursor::drop(db(), QStringLiteral("curATK"));

    prompter.expectMenu(QString(), QString());
    slm.popup();
    EXPECT_EQ(lastMenu(prompter), (QStringList{"Neuer Eintrag", "Eintrag bearbeiten", "Eintrag entfernen"}));

    QStringList requests;
    // Stands in the place of the report run and notes the report with the number of marked keys.
    // Returning true lets reports() succeed.
    uiHooks().listResultReportRunner = [&](const QString &r, const QString &, const QList<Value> &marked) {
        requests << r + QStringLiteral("/%1").arg(marked.size());
        return true;
    };
    // The last part of this option turns up in the "M" request as 0162. The "S" request carries
    // 0083 instead, which does not come from the option.
    slm.creportopt = QStringLiteral("SEM;;;0162");
    EXPECT_TRUE(slm.reports(QStringLiteral("M")));
    EXPECT_TRUE(slm.reports(QStringLiteral("S")));
    EXPECT_EQ(requests, (QStringList{"su;;0162/3", "su;;0083/3"})); // the marks stay after printing

    // A key date entered since the last search: asked first, No prints nothing.
    slm.dstichtag = QDate(2024, 9, 1);
    // The current date differs from the one stored with the last search, 1 October against 1
    // September, and this difference makes reports() ask.
    slm.getstichtagaktuell = [] { return QDate(2024, 10, 1); };
    prompter.expectQuestion(QStringLiteral("Stichtag der letzten Suche"), false);
    EXPECT_FALSE(slm.reports(QStringLiteral("M")));
    prompter.expectQuestion(QStringLiteral("trotzdem fortsetzen"), true);
    EXPECT_TRUE(slm.reports(QStringLiteral("M")));
    // Two runs from before plus the confirmed one make three, so the declined run never reached
    // the runner.
    EXPECT_EQ(requests.size(), 3);
    EXPECT_TRUE(prompter.pending().isEmpty());
}

TEST_F(ListFormTest, ViewChooserAndColumnChooser)
{
    // The dialog reports a missing choice with a message. Allowing messages lets the script record
    // it, so that the text can be checked.
    prompter.allowMessages();
    sysSelectAnsicht dlg(QStringLiteral("dsfkind"));
    ASSERT_EQ(dlg.pgf->count(), 2);
    EXPECT_EQ(dlg.lstStandard->count(), 2);
    EXPECT_EQ(dlg.lstOwn->count(), 0);
    // The second page lists the own views and is still empty, so there is nothing to choose:
    // choose() returns false and the message appears.
    dlg.pgf->setCurrentIndex(1);
    EXPECT_FALSE(dlg.choose());
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("Bitte wählen Sie eine Ansicht aus!")));
    dlg.pgf->setCurrentIndex(0);
    dlg.lstStandard->setCurrentRow(1);
    EXPECT_TRUE(dlg.choose());
    EXPECT_EQ(dlg.ureturnvalue.toString(), QStringLiteral("dsfkind_kurz"));

    // Own views: stored for the group, renamed through the input box, deleted with the right.
    const QString def = listViewDefinition(QStringLiteral("dsfkind_kurz"));
    const qint64 id =
        saveOwnListView(QStringLiteral("dsfkind"), QStringLiteral("Meine"), def, QStringLiteral("ki"));
    ASSERT_GT(id, 0);
    // The dialog filled its lists when it was created, so a view stored afterwards only appears
    // once this list is read again.
    dlg.fillown();
    ASSERT_EQ(dlg.lstOwn->count(), 1);
    // The blanks around the answer are deliberate: the entry must come back as "Kurz", so the name
    // is trimmed before it is kept.
    prompter.expectInput(QStringLiteral("neuen Bezeichnung"), QStringLiteral(" Kurz "));
    dlg.ownaction(QStringLiteral("Rename"));
    EXPECT_EQ(dlg.lstOwn->item(0)->text(), QStringLiteral("Kurz"));
    uiHooks().rightsResolver = [](const QString &, QChar l) { return l != u'd'; };
    dlg.ownaction(QStringLiteral("Delete"));
    EXPECT_EQ(dlg.lstOwn->count(), 1); // refused without the delete right
    // An empty function removes the restriction again. Without this the next deletion would be
    // refused like the one above.
    uiHooks().rightsResolver = {};
    prompter.expectQuestion(QStringLiteral("wirklich löschen"), true);
    dlg.ownaction(QStringLiteral("Delete"));
    EXPECT_EQ(dlg.lstOwn->count(), 0);

    // The flag is static and affects each dialog created afterwards. It is set back to true below,
    // so that later tests see both pages again.
    sysSelectAnsicht::lvarlists = false;
    sysSelectAnsicht plain(QStringLiteral("dsfkind"));
    EXPECT_EQ(plain.pgf->count(), 1);
    sysSelectAnsicht::lvarlists = true;

    // The column chooser over the catalogue of the children.
    ASSERT_TRUE(refreshProjectDirectory(db()));
    sysfrmDefineList cols(QStringLiteral("ki"), QStringLiteral("dsfkind"), def, QStringLiteral("dsfKind"));
    ASSERT_GT(cols.lstSource->count(), 0);
    EXPECT_EQ(cols.lstDest->topLevelItemCount(), 2); // the two own columns of the view
    // Removes the first of the two columns. "Vorname" remains, and the text built below therefore
    // starts with it.
    cols.lstDest->topLevelItem(0)->setSelected(true);
    cols.removemarked();
    EXPECT_EQ(cols.columns.size(), 1);
    int field = -1;
    // Finds the first source entry that can be selected and passes over those that cannot. The
    // index stays -1 when there is none, which the assertion after the loop catches.
    for (int i = 0; i < cols.lstSource->count() && field < 0; ++i)
        if (cols.lstSource->item(i)->flags() & Qt::ItemIsSelectable)
            field = i;
    ASSERT_GE(field, 0);
    cols.lstSource->item(field)->setSelected(true);
    cols.addmarked();
    ASSERT_EQ(cols.columns.size(), 2);
    const QString built = cols.build();
    // The kept column is written out in full, while the column added from the catalogue begins
    // with "$" after the bar.
    EXPECT_TRUE(built.startsWith(QStringLiteral("#ki||Vorname#120#a.vorname#a.vorname#|$")))
        << built.toStdString();
    prompter.expectInput(QStringLiteral("neue Ansicht"), QStringLiteral("Mit Feld"), true);
    const qint64 key = cols.newview();
    ASSERT_GT(key, 0);
    EXPECT_EQ(settings.get(QStringLiteral("ListViews"), QStringLiteral("dsfKind")), QString::number(key));
    // The stored view has the subject and query lines of the view in force and shows.
    const QString stored = listViewDefinition(QString::number(key));
    // Takes the first two parts of the definition: "a|b|c|d" gives "a|b". The bar is added again
    // so that the second part has to match to its end.
    EXPECT_TRUE(stored.startsWith(def.section(u'|', 0, 1) + u'|'));
    xdatareader reader;
    xselectlistmodul slm;
    // Loading the view by its key, passed as text, shows that the stored definition can be read
    // back and not merely that it was saved.
    ASSERT_TRUE(slm.definelist(&reader, QStringLiteral("dsfkind"), QString::number(key)));
    EXPECT_EQ(slm.def.columns.size(), 2); // the catalogue column is read from the catalogue
}

TEST_F(ListFormTest, ListModuleChoosesAndEditsViews)
{
    auto slmForm = std::make_unique<xform>();
    auto *slm = new xselectlistmodul(slmForm.get());
    xdatareader reader;
    // Both switches are set before definelist(), so that they already hold when the definition is
    // loaded.
    slm->lmultipleviews = true;
    slm->lvarlists = true;
    ASSERT_TRUE(slm->definelist(&reader, QStringLiteral("dsfkind")));
    addChild(1, QStringLiteral("Meier"), QStringLiteral("Anna"), QDate(2019, 5, 3), QDate(2022, 9, 1), 1);
    slm->setlist();
    // The two hooks answer in place of the dialogs: one returns the name of a view, the other a
    // whole definition text with a single column. The column count drops from two to one
    // accordingly.
    uiHooks().listViewChooser = [](const QString &) { return QStringLiteral("dsfkind_kurz"); };
    uiHooks().viewColumnsEditor = [](const QString &, const QString &, const QString &, const QString &) {
        return QStringLiteral("#ki||Nachname#90#a.name#a.name");
    };
    EXPECT_TRUE(slm->selectview());
    EXPECT_EQ(slm->def.columns.size(), 2);
    EXPECT_TRUE(slm->editview());
    ASSERT_EQ(slm->def.columns.size(), 1);
    EXPECT_EQ(slm->def.columns.first().caption, QStringLiteral("Nachname"));
    // The only column left shows a.name, so the first cell holds the surname. The test does not
    // call setlist() again after the view changed.
    EXPECT_EQ(slm->lstList->model()->index(0, 0).data().toString(), QStringLiteral("Meier"));
}

TEST_F(ListFormTest, MoverListsMoveMarkedAndAllEntries)
{
    xform f;
    auto *m = new xmoverlists(&f);
    for (const char *s : {"eins", "zwei", "drei", "vier"})
        m->lstSource->addItem(QString::fromUtf8(s));
    // The word "null" is an ordinary entry here and has to move like any other text.
    m->lstSelected->addItem(QStringLiteral("null"));
    m->lstSource->item(1)->setSelected(true);
    m->lstSource->item(2)->setSelected(true);
    QTest::mouseClick(m->cmdAdd, Qt::LeftButton);
    // Moved entries go behind those already there and keep their order from the source list.
    EXPECT_EQ(m->selecteditems(), (QStringList{"null", "zwei", "drei"}));
    // Positions count from 1. After the move the source holds "eins" and "vier", so "vier" is at
    // 2.
    EXPECT_EQ(m->getsourceindex(QStringLiteral("vier")), 2);
    EXPECT_TRUE(f.leditaction);
    // The search text is trimmed but compared with regard to case: " zwei " is found at 2, while
    // "Zwei" gives 0, the value for not found.
    EXPECT_EQ(m->getselectedindex(QStringLiteral(" zwei ")), 2);
    EXPECT_EQ(m->getselectedindex(QStringLiteral("Zwei")), 0);
    m->lstSelected->item(0)->setSelected(true);
    m->remove();
    EXPECT_EQ(m->lstSource->item(m->lstSource->count() - 1)->text(), QStringLiteral("null")); // at the end
    // The source holds "eins", "vier" and "null" at this point. Added to "zwei" and "drei" they
    // make five selected entries.
    m->addall();
    EXPECT_EQ(m->lstSource->count(), 0);
    EXPECT_EQ(m->selecteditems().size(), 5);
    // Drops the entry altogether instead of moving it back: removeall() later returns four entries
    // to the empty source, not five.
    m->removeselecteditem(QStringLiteral("eins"));
    EXPECT_EQ(m->selecteditems().size(), 4);
    m->removeall();
    EXPECT_EQ(m->lstSource->count(), 4);
    EXPECT_TRUE(m->selecteditems().isEmpty());
}

TEST_F(ListFormTest, ColumnDefinitionEditorEditsTheAddressColumnsAndStoresNothing)
{
    // The address list's program definition is a working list definition.
    xdatareader reader;
    xselectlistmodul slm;
    ASSERT_TRUE(slm.definelist(&reader, QStringLiteral("dsfadressen")));
    ASSERT_EQ(slm.def.columns.size(), 7);
    // Kept for the comparison at the end, which shows that saving in the editor leaves the program
    // definition as it was.
    const QString stored = programDefinition(QStringLiteral("dsfadressen"), QStringLiteral("slm"));

    FormFactory factory;
    registerListForms(factory);
    ManagedForm *opened = factory.create(QStringLiteral("sysfrmeditlistformat"), {});
    ASSERT_NE(opened, nullptr);
    // The factory hands out a ManagedForm, so the widget is reached through object(). The
    // unique_ptr takes ownership and destroys the dialog at the end of the test.
    std::unique_ptr<QWidget> dlg(dynamic_cast<QWidget *>(opened->object()));
    dlg->show();
    auto *grid = control<xctgrid>(dlg.get(), QStringLiteral("grdColumns"));
    ASSERT_NE(grid, nullptr);
    const auto click = [&](const char *button) { clickButton(dlg.get(), QString::fromLatin1(button)); };
    // "Speichern" shows the definition text of the rows.
    prompter.allowMessages();
    const auto save = [&] {
        click("cmdSave");
        // The definition is the newest message. With no message the index is -1, and value() then
        // returns an empty string instead of failing.
        return prompter.messages().value(prompter.messages().size() - 1);
    };
    QStandardItemModel *m = grid->model();
    QStringList headers;
    for (int c = 0; c < m->columnCount(); ++c)
        headers << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers,
              (QStringList{"Bezeichnung", "Breite", "Feld(er)", "Sortierfeld(er)", "Feldaufbereitung"}));
    ASSERT_EQ(grid->listcount(), 7);
    const QString shown = save();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("*Name#180#a.name,,a.vorname#*a.name;a.vorname#allt(name)")))
        << shown.toStdString();
    // Rows are joined by bars and their five cells by "#". For "PLZ#50#a.plz#a.plz,a.name#" these
    // are caption, width, field, sort fields and an empty last cell.
    EXPECT_TRUE(
        shown.contains(QStringLiteral("|Straße#150#a.strasse#a.strasse#|PLZ#50#a.plz#a.plz,a.name#|")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("|E-Mail#160#a.email#a.email#|")));

    // "Einfügen" before the current row, typed into its open editor and taken by "Speichern".
    grid->setlistindex(2); // 1-based: the second row
    click("cmdInsert");
    ASSERT_EQ(grid->listcount(), 8);
    // The grid's cells count from 0, unlike setlistindex(). The new row took index 1 and pushed
    // "Straße" from 1 to 2.
    EXPECT_EQ(grid->cell(2, 0), QStringLiteral("Straße"));
    auto *editor = grid->ctGrid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // The text is only put into the open editor and not confirmed. Saving has to take it over
    // first, otherwise the new row would be missing its caption.
    editor->setText(QStringLiteral("Vorname"));
    const QString saved = save();
    EXPECT_EQ(grid->cell(1, 0), QStringLiteral("Vorname"));
    // The new row appears as "Vorname####", a caption followed by four empty cells, between the
    // first row and "Straße".
    EXPECT_TRUE(saved.contains(QStringLiteral("a.vorname#allt(name)") +
                               QStringLiteral(" + iif(empty(vorname), \"\", \", \" + "
                                              "allt(vorname))|Vorname####|Straße")))
        << saved.toStdString();

    // "Löschen" takes the current row out; "Neu" appends one at the end.
    grid->setlistindex(2);
    click("cmdDelete");
    EXPECT_EQ(grid->listcount(), 7);
    EXPECT_EQ(grid->cell(1, 0), QStringLiteral("Straße"));
    click("cmdNew");
    EXPECT_EQ(grid->listcount(), 8);
    EXPECT_EQ(grid->listindex(), 8);
    // The appended row has five empty cells and so leaves just its four separators between the
    // bars.
    EXPECT_TRUE(save().endsWith(QStringLiteral("|E-Mail#160#a.email#a.email#|####|")));
    // Nothing was stored.
    EXPECT_EQ(programDefinition(QStringLiteral("dsfadressen"), QStringLiteral("slm")), stored);

    EXPECT_TRUE(factory.contains(QStringLiteral("sysfrmeditlistformat")));
    EXPECT_TRUE(factory.contains(QStringLiteral("sysList")));
}
