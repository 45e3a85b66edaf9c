// The variable fees of a schema and month entered in their own form with real widgets over
// the billing fixture's March 2025: the month's lock while entering, quantities typed into
// the grid and written into the monthly vouchers (a stored one and one made for the month),
// billed rows kept, the questions on leaving with changes, and the refusals before entering.

#include "billingfixture.h"
#include "data/clientschema.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/varfeesform.h"
#include "reports/auswert.h"
#include "reports/tests/support/reportfixture.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "users/usertables.h"
#include "util/globals.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace kita::test {
namespace {

// Drives the form with real mouse and key events over a seeded client database and compares three
// views of the same month: the grid, the lock table and the stored voucher positions. A test goes
// through open(), which shows the form, enter(), which takes the month's lock and fills the grid,
// and type(), which edits one cell; meals() and locks() then read the database past the form.
// Expected prompts must be queued in prompter before the click that raises them, because TearDown
// fails the test on an unexpected prompt as well as on one that never came.
class VarFeesForm : public ReportFixture
{
protected:
    VarFeesForm()
        : ReportFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    // User 7 is the owner that locks() reports in the tests, so the number here and the "|7" in
    // the expected rows belong together. A keyboard interval of 0 makes item views take successive
    // key presses as separate ones instead of joining them into one search.
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        ASSERT_TRUE(fixture.seed(15)) << fixture.error.toStdString();
        setBoUser(7);
        QApplication::setKeyboardInputInterval(0);
    }
    // The form goes first, so that a prompt raised while it is destroyed still counts in the two
    // checks below, and so that its destructor runs before the base class tears its part down.
    void TearDown() override
    {
        delete form;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        ReportFixture::TearDown();
    }
    // Overwrites the pointer without deleting an earlier form, so a test that opens twice deletes
    // the first one itself. The window has to be active and exposed because type() finds the cell
    // editor through the application's focus widget.
    void open()
    {
        form = new frmeditnewvarbeitraege;
        ASSERT_TRUE(form->Init());
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Schema "Kindergarten", March 2025, "Beiträge ermitteln", then the fee type.
    void enter(const char *type = "Essensgeld")
    {
        // The month is not set here: the form's own preset is used, 202503 with today at
        // 20.03.2025. An unknown schema name gives findText() -1, which leaves the box without a
        // selection.
        form->cboSchema->setCurrentIndex(form->cboSchema->findText(QStringLiteral("Kindergarten")));
        click(form->cmdErmitteln);
        ASSERT_TRUE(form->entering());
        form->cboBeitragsart->setCurrentIndex(form->cboBeitragsart->findText(QString::fromLatin1(type)));
        ASSERT_GT(form->grdBeitraege->rowCount(), 0);
    }
    // Column 1 holds the child's name, compared as a whole, so "Kind01" alone finds nothing. The
    // result is -1 when the child has no row for the chosen fee type.
    int row(const char *child) const
    {
        for (int i = 0; i < form->grdBeitraege->rowCount(); ++i)
            if (form->grdBeitraege->item(i, 1)->text() == QString::fromLatin1(child))
                return i;
        return -1;
    }
    // A child without a row gives an empty string rather than a null item's text, so a comparison
    // with a value fails with a readable message. The tests read column 2 for the text, 3 for the
    // quantity and 5 for the amount.
    QString cell(const char *child, int col) const
    {
        const int r = row(child);
        return r < 0 ? QString() : form->grdBeitraege->item(r, col)->text();
    }
    // Clicks the cell, opens its editor with F2, types and leaves it with Tab.
    void type(const char *child, int col, const char *text, bool leave = true)
    {
        QTableWidget *g = form->grdBeitraege;
        const int r = row(child);
        ASSERT_GE(r, 0) << child;
        // visualItemRect() gives viewport coordinates, hence the click on the viewport and not on
        // the table itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(r, col)).center());
        QTest::keyClick(g, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << child << " " << col;
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(text));
        // With leave false the text stays in the open editor and is not yet in the grid, which is
        // the state a user leaves who goes straight on to another control.
        if (leave)
            QTest::keyClick(editor, Qt::Key_Tab);
    }
    // Gives "child|quantity" rows for fee type 302 in the monthly vouchers of March 2025,
    // quantities with four decimals as in "12.0000". A child without a March voucher has no row,
    // which is how the tests tell "no voucher" from "quantity 0".
    QStringList meals()
    {
        return queryRows(db(),
                         QStringLiteral("SELECT b.kindnr, p.menge FROM main.bbeleg b JOIN main.bpos p ON "
                                        "p.parentnr = b.bgnr WHERE b.btyp = 'B' AND b.bjahr = 2025 AND "
                                        "b.bmonat = 3 AND p.bartnr = 302 ORDER BY b.kindnr"));
    }
    // Gives "key|user" for the locks in force, whoever holds them. The key is "BA" with year and
    // month, so March 2025 held by user 7 reads "BA202503|7".
    QStringList locks()
    {
        return queryRows(db(), QStringLiteral("SELECT lkey, usernr FROM main.block WHERE lstat = 1"));
    }

    BillingFixture fixture;
    // Owned by the fixture. A test that deletes it sets it back to nullptr, otherwise TearDown
    // would delete it a second time.
    frmeditnewvarbeitraege *form = nullptr;
};

TEST_F(VarFeesForm, TypedQuantitiesReachTheMonthlyVouchersUnderTheMonthsLock)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Variable Beiträge bearbeiten"));
    EXPECT_EQ(form->cboMonat->value().toString(), QStringLiteral("202503"));
    EXPECT_FALSE(form->cboBeitragsart->isEnabled());
    EXPECT_FALSE(form->cmdUebernehmen->isEnabled());
    const QStringList before = meals();
    enter();
    EXPECT_EQ(locks(), QStringList{QStringLiteral("BA202503|7")});
    EXPECT_FALSE(form->cboSchema->isEnabled());
    EXPECT_TRUE(form->cmdErmitteln->isHidden());
    EXPECT_TRUE(form->pnlInfo->isHidden());
    // Billed child 11 is shown, read-only, and keeps its value.
    const int billed = row("Kind11 Anna");
    ASSERT_GE(billed, 0);
    EXPECT_FALSE(form->grdBeitraege->item(billed, 3)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(form->grdBeitraege->item(billed, 2)->flags() & Qt::ItemIsEditable);

    type("Kind01 Anna", 3, "12"); // no voucher for March yet: made from the agreement
    type("Kind09 Anna", 3, "7");  // the stored March voucher
    type("Kind02 Anna", 2, "Essen im Maerz");
    // 12 meals at 3.50 make 42.00; the amount follows the typed quantity at once, before anything
    // is saved.
    EXPECT_EQ(cell("Kind01 Anna", 5), QStringLiteral("42,00"));
    EXPECT_EQ(cell("Kind02 Anna", 2), QStringLiteral("Essen im Maerz"));
    type("Kind03 Anna", 3, "4", false); // still in its editor when the fee type changes
    // Another fee type and back keeps what was typed.
    form->cboBeitragsart->setCurrentIndex(form->cboBeitragsart->findText(QStringLiteral("Erstattung")));
    EXPECT_EQ(form->grdBeitraege->rowCount(), 1);
    form->cboBeitragsart->setCurrentIndex(form->cboBeitragsart->findText(QStringLiteral("Essensgeld")));
    // The grid was refilled for the other fee type in between (one row for "Erstattung"), and
    // meals() below is still unchanged, so these values come from what the form keeps in memory.
    // The 4 of child 3 shows that changing the fee type also commits an editor still open.
    EXPECT_EQ(cell("Kind01 Anna", 3), QStringLiteral("12,00"));
    EXPECT_EQ(cell("Kind09 Anna", 3), QStringLiteral("7,00"));
    EXPECT_EQ(cell("Kind03 Anna", 3), QStringLiteral("4,00"));
    EXPECT_EQ(meals(), before) << "nothing is written before saving";

    click(form->cmdUebernehmen);
    EXPECT_EQ(form->ureturnvalue.toString(), QStringLiteral("1"));
    // Saving ends the entry: the lock is released and the form is back in its state before
    // "Beiträge ermitteln", with an empty grid.
    EXPECT_TRUE(locks().isEmpty());
    EXPECT_FALSE(form->entering());
    EXPECT_EQ(form->grdBeitraege->rowCount(), 0);
    EXPECT_TRUE(form->cmdErmitteln->isVisible());
    const QStringList after = meals();
    EXPECT_TRUE(after.contains(QStringLiteral("1|12.0000"))) << after.join(u' ').toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("9|7.0000"))) << after.join(u' ').toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("3|4.0000"))) << after.join(u' ').toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("11|20.0000"))) << after.join(u' ').toStdString();
    // The query has no month condition, so the single row also shows that child 2 has no second
    // monthly voucher with a meals position.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT p.text FROM main.bbeleg b JOIN main.bpos p ON p.parentnr = "
                                       "b.bgnr WHERE b.btyp = 'B' AND b.kindnr = 2 AND p.bartnr = 302")),
        QStringList{QStringLiteral("Essen im Maerz")});
    // The vouchers' sums follow the new quantities.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT COUNT(*) FROM main.bbeleg WHERE btyp = 'B' AND kindnr = 1 "
                                       "AND bjahr = 2025 AND bmonat = 3")),
        QStringList{QStringLiteral("1")});

    // Entered again, the month shows the stored values; with no change nothing is written.
    enter();
    EXPECT_EQ(cell("Kind01 Anna", 3), QStringLiteral("12,00"));
    // Saving without a change must leave the same rows, neither altered quantities nor further
    // vouchers.
    click(form->cmdUebernehmen);
    EXPECT_EQ(meals(), after);
}

// The empty answer cancels the leaving, "N" discards and "J" saves. Each round starts from a child
// 1 without monthly vouchers and with a fresh form, so a quantity saved in one round can't pass
// for the result of another.
TEST_F(VarFeesForm, LeavingWithChangesAsksAndKeepsDiscardsOrSaves)
{
    const struct
    {
        const char *button, *answer;
        bool entering;
        const char *quantity; // child 1's stored March quantity afterwards, "" for no voucher
    } cases[] = {
        {"cmdAbbruch", "", true, ""},
        {"cmdAbbruch", "N", false, ""},
        {"cmdSchliessen", "J", false, "1|5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.answer);
        // Positions go before their vouchers, because the subselect finds them through the voucher
        // rows; the other way round it would match nothing and the positions would stay behind.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.bpos WHERE parentnr IN (SELECT bgnr FROM "
                                             "main.bbeleg WHERE btyp = 'B' AND kindnr = 1)")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.bbeleg WHERE btyp = 'B' AND kindnr = 1")));
        delete form;
        form = nullptr;
        open();
        enter();
        type("Kind01 Anna", 3, "5");
        prompter.expectChoice(
            QStringLiteral("Sie haben die Beitragsdaten geändert.\n\nWollen Sie die gänderten "
                           "Daten speichern?"),
            QString::fromLatin1(c.answer));
        clickButton(form, QString::fromLatin1(c.button));
        EXPECT_TRUE(prompter.pending().isEmpty());
        EXPECT_EQ(form->entering(), c.entering);
        EXPECT_EQ(locks().isEmpty(), !c.entering);
        const QStringList stored = meals();
        // Just the first character of quantity counts here: empty means that the row must be
        // absent. The text "1|5" itself is not compared, the row looked for is the literal
        // "1|5.0000".
        EXPECT_EQ(stored.contains(QStringLiteral("1|5.0000")), *c.quantity != 0)
            << stored.join(u' ').toStdString();
        if (c.entering) {
            // After a cancelled leaving the typed 5 is still an unsaved change, so the next
            // Abbruch asks again and is answered with "N" to end the entry.
            EXPECT_EQ(cell("Kind01 Anna", 3), QStringLiteral("5,00")) << "the entry stays open";
            prompter.expectChoice(QStringLiteral("Sie haben die Beitragsdaten geändert."),
                                  QStringLiteral("N"));
            click(form->cmdAbbruch);
        }
    }
    // Schließen without changes does not ask.
    delete form;
    form = nullptr;
    open();
    enter();
    // No prompt is queued, so a question here would be recorded as unexpected and fail in
    // TearDown.
    click(form->cmdSchliessen);
    EXPECT_TRUE(locks().isEmpty());
}

// The destructor alone has to give up the lock, and it must do so without asking and without
// saving the typed 5. A lock left behind would keep the month closed to other users.
TEST_F(VarFeesForm, AFormGoneInTheEntryFreesTheMonth)
{
    open();
    enter();
    type("Kind01 Anna", 3, "5");
    ASSERT_FALSE(locks().isEmpty());
    delete form; // the window torn down without its buttons
    form = nullptr;
    EXPECT_TRUE(locks().isEmpty());
    EXPECT_FALSE(meals().contains(QStringLiteral("1|5.0000")));
}

// Three refusals from the same open form: no schema, a schema without fees, a month locked by
// someone else. The locked case has to stay last, since the lock of user 8 is not released and the
// others expect an empty lock table.
TEST_F(VarFeesForm, TheMonthIsEnteredOnlyWithASchemaFeesAndAFreeLock)
{
    ASSERT_TRUE(fixture.insert("beitrsma", {{QStringLiteral("bsmanr"), Value(qint64(3))},
                                            {QStringLiteral("bez"), Value(QStringLiteral("Hort"))},
                                            {QStringLiteral("id"), Value(QStringLiteral("HO"))},
                                            {QStringLiteral("bbereich"), Value(QStringLiteral("H"))}}));
    open();
    const struct
    {
        const char *schema, *month;
        bool heldByOther;
        const char *message;
    } cases[] = {
        {"", "202503", false, "Bitte wählen Sie ein Beitragsschema aus!"},
        {"Hort", "202503", false,
         "Für das angegebene Schema konnten zu dem Stichtag keine Beiträge ermittelt "
         "werden!"},
        {"Kindergarten", "202503", true, "Die gewünschte Funktion kann derzeit nicht ausgeführt werden!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.schema);
        form->cboSchema->setCurrentIndex(form->cboSchema->findText(QString::fromUtf8(c.schema)));
        form->cboMonat->setValue(Value(QString::fromLatin1(c.month)));
        if (c.heldByOther) {
            // The lock is taken as user 8 and the session then goes back to user 7, so that the
            // form meets a lock that isn't its own.
            setBoUser(8);
            ASSERT_TRUE(applicationLock().set(QStringLiteral("BA202503"), QString(), true));
            setBoUser(7);
            prompter.expectChoice(QString::fromUtf8(c.message), QStringLiteral("ok"));
        } else {
            prompter.expectMessage(QString::fromUtf8(c.message));
        }
        click(form->cmdErmitteln);
        EXPECT_TRUE(prompter.pending().isEmpty());
        EXPECT_FALSE(form->entering());
        EXPECT_TRUE(form->cmdErmitteln->isVisible());
        EXPECT_TRUE(form->cboSchema->isEnabled());
        EXPECT_EQ(form->grdBeitraege->rowCount(), 0);
        // A refusal leaves no lock of the form's own behind and doesn't touch the foreign one.
        EXPECT_EQ(locks(), c.heldByOther ? QStringList{QStringLiteral("BA202503|8")} : QStringList());
    }
}

// The 12 is typed but not saved, so "12,00" and "42,00" on paper prove that the list is made from
// the grid and not from the stored vouchers. The texts of the pages are joined, so it doesn't
// matter on which page a row lands.
TEST_F(VarFeesForm, PrintListsTheGridAsShown)
{
    ASSERT_TRUE(installShippedLayouts());
    open();
    enter();
    type("Kind01 Anna", 3, "12");
    click(form->cmdDrucken);
    ASSERT_EQ(previews.size(), 1);
    QStringList all;
    for (const DisplayPage &p : previews.first().pages)
        all << p.texts();
    const QString text = all.join(u' ');
    for (const char *s : {"Variable Beiträge Essensgeld", "Beitragsdatum: 31.03.2025", "Kind01 Anna", "12,00",
                          "42,00", "Kind14 Anna", "EinzelBetrag"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    EXPECT_FALSE(globals().exists(QStringLiteral("gdbeitragsdatum"))) << "only for the time of printing";
    EXPECT_TRUE(form->entering());
    // Printing neither saves nor forgets the change, so leaving still asks.
    prompter.expectChoice(QStringLiteral("Sie haben die Beitragsdaten geändert."), QStringLiteral("N"));
    click(form->cmdAbbruch);
}

// The store refuses a row of the list: nothing is printed, and the user is told once, without
// the engine's text; the entry goes on.
TEST_F(VarFeesForm, APrintWhoseRowTheStoreRefusesPrintsNothingAndIsToldOnce)
{
    ASSERT_TRUE(installShippedLayouts());
    open();
    enter();
    // SQLite calls the authorizer while a statement is being prepared, so the INSERT into curvbp
    // fails before it runs, and other statements go through. The table name is compared without
    // regard to case.
    sqlite3_set_authorizer(
        session.sqlite().handle(),
        [](void *, int action, const char *table, const char *, const char *, const char *) {
            return action == SQLITE_INSERT && table && qstricmp(table, "curvbp") == 0 ? SQLITE_DENY
                                                                                      : SQLITE_OK;
        },
        nullptr);
    const qsizetype before = prompter.messages().size();
    click(form->cmdDrucken);
    sqlite3_set_authorizer(session.sqlite().handle(), nullptr, nullptr);
    EXPECT_TRUE(previews.isEmpty());
    const QStringList told = prompter.messages().mid(before);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Liste der variablen Beiträge konnte nicht")))
        << told.first().toStdString();
    // SQLite's own text for a denied statement is "not authorized"; the fragment catches it if it
    // gets through to the user.
    EXPECT_FALSE(told.first().contains(QStringLiteral("authoriz"))) << told.first().toStdString();
    EXPECT_TRUE(form->entering());
    click(form->cmdAbbruch);
}

// The list opens the entry form through the global registry, so that registry is pointed at a
// local factory for the test and set back before the factory goes out of scope.
TEST_F(VarFeesForm, TheAgreementListsActionOpensTheEntry)
{
    FormFactory factory;
    registerFeeForms(factory);
    FormFactory *saved = formsRegistry().factory();
    formsRegistry().setFactory(&factory);
    FormsRegistry registry{&factory};
    registry.doform(QStringLiteral("dsfBBelege"));
    ASSERT_EQ(registry.count(), 1);
    std::unique_ptr<QWidget> list(qobject_cast<QWidget *>(registry.getformreference(1)->object()));
    ASSERT_NE(list, nullptr);
    list->show();
    prompter.expectMenu(QString(), QStringLiteral("Variable Monatsbeiträge erfassen"));
    bool shown = false;
    // The handler is registered before the click, because the click doesn't return until the modal
    // window it opens is closed. The form may be that window itself or sit inside it, hence the
    // two ways of finding it.
    whenModal([&](QWidget *w) {
        shown = w->objectName() == u"frmeditnewvarbeitraege" ||
                w->findChild<QWidget *>(QStringLiteral("frmeditnewvarbeitraege"));
        clickButton(w, QStringLiteral("cmdSchliessen"));
    });
    clickButton(list.get(), QStringLiteral("cmdAktionen"));
    formsRegistry().setFactory(saved);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(locks().isEmpty());
}

} // namespace
} // namespace kita::test
