// The employment and function lists searched as a user does: the employment period
// touching the range, the toolbar's client area, the validity of functions.

#include "children/forms/addressforms.h"
#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "staff/forms/frmmitarb.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// The paste dialog stands in for itself: it pasted the person of address 5.
class PasteStandIn : public ManagedForm
{
public:
    // The same name is the key under which the paste test adds this class to the factory.
    QString name() const override { return QStringLiteral("frmImportPersonal"); }
    QString caption() const override { return name(); }
    bool isModal() const override { return true; }
    // The number returned here is the one the paste test expects back as the first argument of
    // "frmMitarb".
    Value run() override { return Value(qint64(5)); }
    void activate() override {}
    // The factory function creates the object with new and gives it no parent, so releasing it has
    // to delete it. Nothing may touch it after that.
    void release() override { delete this; }
    QObject *object() override { return &m_object; }

private:
    // A plain QObject and not a widget: the cast to QWidget in TearDown gives null for it, so this
    // form is never deleted there a second time.
    QObject m_object;
};

// Holds one staff member, address 5, with three employments and four functions placed around the
// edges of the searched ranges. A test opens a list through the fixture's own registry, types
// criteria, presses search and compares one sorted column; all questions, menus and messages run
// through the prompter, which is checked at the end.
class StaffLists : public ClientFixture
{
protected:
    StaffLists() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        // The base comes first, because the schema and the inserts below need the client's
        // database. A failed ASSERT leaves SetUp, and GoogleTest then skips the test body.
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // An empty end date means open-ended. Employment 12 crosses the turn of the year and
        // carries 17 in mbnr2, employment 13 ends on the last day of 2020. The functions lie
        // around S = 01.09.2024 and E = 31.08.2025, and the text in betreff says where.
        for (const char *sql : {
                 "INSERT INTO main.adressen (adrnr, name, vorname, mitarb, aktiv) VALUES (5, 'Huber', 'Eva', "
                 "1, 1)",
                 "INSERT INTO main.mitarb (adrnr, eintrdatum, mabid) VALUES (5, '2019-01-01', 42)",
                 "INSERT INTO main.anstell (idnr, adrnr, beginndat, enddat, qualifik, arbzeit, mbnr1, mbnr2) "
                 "VALUES "
                 "(11, 5, '2019-03-01', '', 'A', 39, 1, 0), (12, 5, '2020-12-15', '2021-01-10', 'G', 20, 1, "
                 "17), "
                 "(13, 5, '2020-01-01', '2020-12-31', 'Z', 10, 1, 0)",
                 "INSERT INTO main.mabfun (mfnr, adrnr, funr, fuvon, fubis, betreff) VALUES "
                 "(1, 5, 0, '2020-01-01', '', 'offen davor'), (2, 5, 0, '2020-01-01', '2024-09-01', 'bis "
                 "S'), "
                 "(3, 5, 0, '2025-08-31', '', 'am Ende'), (4, 5, 0, '2025-09-01', '', 'danach')",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        registerStaffForms(factory);
    }
    void TearDown() override
    {
        // The hook is reached through a global function and would outlast the test, so it is
        // cleared even if a test stopped halfway.
        uiHooks().activeClientArea = nullptr;
        // Form numbers start at 1. Counting down keeps the numbers still to come valid if a
        // deleted form leaves the registry.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        // Both directions are checked: a prompt that no test announced, and an announced prompt
        // that never came.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Opens a form by name and returns its select form, which is either a child of the window or
    // the window itself. Returns null if the form is no widget or holds no select form, so callers
    // assert on the result first.
    xselectform *open(const QString &name)
    {
        registry.doform(name);
        // The form just opened is taken to be the last in the registry, hence count() as its
        // number.
        auto *w = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        if (!w)
            return nullptr;
        // Qt gives keyboard focus only within the active window, so the form is shown and
        // activated before anything is typed.
        w->show();
        QApplication::setActiveWindow(w);
        auto *f = w->findChild<xselectform *>();
        return f ? f : qobject_cast<xselectform *>(w);
    }
    // Returns the trimmed texts of one column, counted from 0, in sorted order, so that the tests
    // do not depend on the order of the list. The sort is by text, not by date: "01.03.2019" comes
    // before "15.12.2020" because of its day.
    static QStringList column(const xselectform *f, int c)
    {
        QStringList out;
        const QAbstractItemModel *m = f->slm->lstList->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString().trimmed();
        out.sort();
        return out;
    }
    // The box is looked up inside its row and not in the whole form, so the box's name has to be
    // unique only within that row.
    QWidget *period(xselectform *f, const char *row, const char *box)
    {
        return control<QWidget>(control<QWidget>(f, QString::fromLatin1(row)), QString::fromLatin1(box));
    }

    // Must stay declared before the registry: members are built in this order and destroyed in
    // reverse, and the registry is given the factory's address.
    FormFactory factory;
    FormsRegistry registry{&factory};
};

// Three searches run on the same open form, so each starts from the criteria and the hook the one
// before left behind.
TEST_F(StaffLists, EmploymentsTouchingTheRangeAndOfTheToolbarArea)
{
    xselectform *f = open(QStringLiteral("dsfAnstellungen"));
    ASSERT_NE(f, nullptr);
    // Employment 12 runs from 15.12.2020 to 10.01.2021 and overlaps January 2021 by ten days.
    // Employment 13 ended on 31.12.2020, one day before the range begins.
    typeInto(period(f, "perAnstellung", "txtDatumVon"), QStringLiteral("01.01.2021"));
    typeInto(period(f, "perAnstellung", "txtDatumbis"), QStringLiteral("31.01.2021"));
    clickButton(f, QStringLiteral("cmdSearch"));
    // The open one of 2019 and the one over the turn of the year, not the one ended before.
    EXPECT_EQ(column(f, 2), (QStringList{"01.03.2019", "15.12.2020"}));

    // The toolbar's area 17 keeps the employment with it in its second area.
    uiHooks().activeClientArea = [] { return qint64(17); };
    // The period typed above still applies; only the hook has changed. Employment 11 has the areas
    // 1 and 0 and drops out, 12 has 1 and 17 and stays.
    clickButton(f, QStringLiteral("cmdSearch"));
    EXPECT_EQ(column(f, 2), QStringList{"15.12.2020"});

    // "ID" 42: the staff id.
    uiHooks().activeClientArea = nullptr;
    // The new search has to empty the period as well: the next result has three rows, among them
    // employment 13, which the January range had shut out.
    clickButton(f, QStringLiteral("cmdNewSearch"));
    typeInto(f, QStringLiteral("txtNaMabid"), QStringLiteral("42"));
    clickButton(f, QStringLiteral("cmdSearch"));
    EXPECT_EQ(column(f, 2).size(), 3);
    // No staff member has the id 43 here, so the list must become empty and not keep the rows of
    // the last search.
    typeInto(f, QStringLiteral("txtNaMabid"), QStringLiteral("43"));
    clickButton(f, QStringLiteral("cmdSearch"));
    EXPECT_TRUE(column(f, 2).isEmpty());
}

TEST_F(StaffLists, FunctionsValidInThisDidiYear)
{
    // Today is 6 October 2025: "Dieses Kitajahr" runs from 1 September 2025 to 31 August 2026;
    // the period is set to 01.09.2024 to 31.08.2025 by hand.
    xselectform *f = open(QStringLiteral("dsfMabFun"));
    ASSERT_NE(f, nullptr);
    // The preset dates are read before anything is typed, as typing replaces them.
    EXPECT_EQ(qobject_cast<QLineEdit *>(period(f, "perDatum", "txtVon"))->text(),
              QStringLiteral("01.09.2025"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(period(f, "perDatum", "txtBis"))->text(),
              QStringLiteral("31.08.2026"));
    typeInto(period(f, "perDatum", "txtVon"), QStringLiteral("01.09.2024"));
    typeInto(period(f, "perDatum", "txtBis"), QStringLiteral("31.08.2025"));
    // Of these four rows, the two found have their start or their end inside the range. Row 1
    // starts in 2020 and has no end, so neither of its dates falls into it.
    clickButton(f, QStringLiteral("cmdSearch"));
    // Valid from before S without an end: not found; until exactly S: found; starting on
    // E: found; starting the day after E: not found.
    EXPECT_EQ(column(f, 2), (QStringList{"am Ende", "bis S"}));
}

// "Aktionen" of the staff list: the marked staff members get a category through the
// addresses' batch form; without marked rows the user is told.
TEST_F(StaffLists, TheMarkedStaffMembersAreGivenACategory)
{
    // Three starting states for the batch: Huber from SetUp has no categories set, Maier already
    // has "Erste Hilfe", and Roth has an empty text and will stay unmarked. Categories are stored
    // as names enclosed in semicolons.
    for (const char *sql : {
             "INSERT INTO main.adressen (adrnr, name, vorname, mitarb, aktiv, kategorien) VALUES "
             "(6, 'Maier', 'Lena', 1, 1, ';Erste Hilfe;'), (7, 'Roth', 'Ida', 1, 1, '')",
             "INSERT INTO main.mitarb (adrnr, eintrdatum, mabid) VALUES (6, '2019-01-01', 43), "
             "(7, '2019-01-01', 44)",
             "INSERT INTO main.kategori (bez, mnr) VALUES ('Erste Hilfe', 1), ('Team Nord', 1)",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    // SetUp registered the staff forms only; the form that assigns the category belongs to the
    // address forms.
    registerAddressForms(factory);
    // The list's actions open further forms through the global registry, so that registry gets the
    // test's factory for a while. The old one is kept to be put back at the end.
    FormFactory *saved = formsRegistry().factory();
    formsRegistry().setFactory(&factory);
    xselectform *f = open(QStringLiteral("dsfMitarbeiter"));
    ASSERT_NE(f, nullptr);
    auto *actions = control<QPushButton>(f, QStringLiteral("cmdAktionen"));
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->text(), QStringLiteral("A&ktionen"));
    EXPECT_TRUE(actions->isEnabled());
    // Searching without criteria raises a question first. It is announced before the click,
    // because it appears while the click is being handled; the answer true lets the search go on
    // to all three people.
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(f, QStringLiteral("cmdSearch"));
    QTableView *list = f->slm->lstList;
    ASSERT_EQ(list->model()->rowCount(), 3);

    const QString entry = QStringLiteral("Markierte Mitarbeiter einer Kategorie zuordnen");
    // No row may count as marked, whatever the search left selected.
    list->clearSelection();
    // The menu and the message both come up during the click below, so both must be queued
    // beforehand and in this order. The second argument is the entry to be picked.
    prompter.expectMenu(entry, entry).expectMessage(QStringLiteral("Sie haben keine Personen markiert!"));
    QTest::mouseClick(actions, Qt::LeftButton);

    // Huber and Maier marked: Maier has the category already, so one person gets it.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    // Rows are found by the name in column 0, so the marking does not rely on how the list is
    // sorted.
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        const QString name = list->model()->index(r, 0).data().toString().trimmed();
        if (name == u"Huber" || name == u"Maier")
            list->selectionModel()->select(list->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    prompter.expectMenu(entry, entry)
        .expectMessage(QStringLiteral("Bei 1 Personen wurden die Daten gesetzt!"));
    QString title;
    // Set up before the click, because the click does not return until the dialog is closed. The
    // title is copied out here, while the dialog still exists.
    whenModal([&](QWidget *w) {
        title = w->windowTitle();
        auto *box = control<QComboBox>(w, QStringLiteral("cboKategorie"));
        // Inside the lambda a failed ASSERT leaves only the lambda, not the test.
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(box->findText(QStringLiteral("Erste Hilfe")));
        clickButton(w, QStringLiteral("cmdUebernehmen"));
    });
    // This time the menu is opened with the second button, which has to offer the same entry.
    QTest::mouseClick(control<QPushButton>(f, QStringLiteral("cmdAktionenMenu")), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Kategorie zuordnen"));
    // Huber gains the category, Maier's is not entered twice, and the unmarked Roth keeps the
    // empty text.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT adrnr, kategorien FROM main.adressen WHERE adrnr IN (5, 6, 7) "
                                       "ORDER BY adrnr")),
        (QStringList{"5|;Erste Hilfe;", "6|;Erste Hilfe;", "7|"}));
    formsRegistry().setFactory(saved);
}

// "Aktionen" of the staff list: the marked staff members go into the clipboard file for
// another client; the paste is offered while the file exists and opens the staff record
// of the one person pasted.
TEST_F(StaffLists, TheMarkedStaffGoIntoTheClipboardAndThePasteOpensThePerson)
{
    ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
    QDir().mkpath(dir.path() + QStringLiteral("/temp"));
    QList<qint64> copied;
    // Takes the place of the export: the first parameter names a cursor, whose n_id values are
    // noted for the check below. It returns null because there is no form to show.
    factory.add(QStringLiteral("exportxmlmitarb"), [&](const QList<Value> &p) -> ManagedForm * {
        QueryResult r;
        EXPECT_TRUE(cursor::read(db(), p.value(0).toString(), r));
        for (const auto &row : r.rows)
            copied << row.at(r.columnIndex(QStringLiteral("n_id"))).toInt();
        // Opening for writing already creates the file, and the destructor closes it. It may stay
        // empty, since the paste entry only asks whether it exists.
        QFile f(dir.path() + QStringLiteral("/temp/dm.txt"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return nullptr;
    });
    factory.add(QStringLiteral("frmImportPersonal"),
                [](const QList<Value> &) -> ManagedForm * { return new PasteStandIn; });
    QList<Value> opened;
    // Only the parameters are kept; returning null means that no staff record is opened.
    factory.add(QStringLiteral("frmMitarb"), [&](const QList<Value> &p) -> ManagedForm * {
        opened = p;
        return nullptr;
    });
    FormFactory *saved = formsRegistry().factory();
    formsRegistry().setFactory(&factory);
    xselectform *f = open(QStringLiteral("dsfMitarbeiter"));
    ASSERT_NE(f, nullptr);
    auto *actions = control<QPushButton>(f, QStringLiteral("cmdAktionen"));
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(f, QStringLiteral("cmdSearch"));
    const QString copy = QStringLiteral("Markierte Mitarbeiter in Ablage kopieren");
    const QString paste = QStringLiteral("Mitarbeiter aus Ablage einfügen");
    f->slm->lstList->clearSelection();
    // Without the file there is nothing to paste: the copy stands beside the category.
    prompter.expectMenu(copy + QStringLiteral("|Markierte Mitarbeiter einer Kategorie zuordnen"), copy)
        .expectMessage(QStringLiteral("Sie haben keine Einträge markiert!"));
    QTest::mouseClick(actions, Qt::LeftButton);
    // Huber is the only staff member here, so marking everything copies exactly address 5.
    f->slm->lstList->selectAll();
    prompter.expectMenu(copy, copy);
    QTest::mouseClick(actions, Qt::LeftButton);
    EXPECT_EQ(copied, QList<qint64>{5});
    // The export has created dm.txt by now, so the same button offers the paste too.
    prompter.expectMenu(paste, paste);
    QTest::mouseClick(actions, Qt::LeftButton);
    // The 5 has travelled from PasteStandIn::run() through the list's action into the first
    // parameter of "frmMitarb".
    EXPECT_EQ(opened.value(0).toInt(), 5);
    // The paste's access key is "e".
    EXPECT_TRUE(prompter.prompts().last().entries.contains(
        MenuEntry{QStringLiteral("Mitarbeiter aus Ablage &einfügen")}));
    formsRegistry().setFactory(saved);
}

} // namespace
} // namespace kita::test
