// Quantities of the variable fees counted from the children's attendance lists with real
// widgets over the billing fixture's March 2025 (today 20.03.2025): the period dialog and
// its refusals, the days present or excused written into the grid's rows that are not
// locked, stored into the monthly vouchers and shown again when the month is entered anew.

#include "billingfixture.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/session.h"
#include "fees/calcbbelege.h"
#include "fees/forms/automengen.h"
#include "fees/forms/varfeesform.h"
#include "fees/forms/variablefees.h"
#include "kitayear/kijas.h"
#include "reports/tests/support/reportfixture.h"
#include "support/clientfixture.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "users/usertables.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Shared ground of the tests below: a seeded client database, three attendance lists, and helpers
// that drive the grid and its period dialog through real clicks. Children without a list, such as
// 4 and 7, take part as well, as the count treats them differently.
class AutoMengen : public ReportFixture
{
protected:
    // Today is pinned to Thursday 20 March 2025 because the count of days present stops at today;
    // with the real date the expected quantities would change from run to run.
    AutoMengen()
        : ReportFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    // The tables have to exist before the seed and the lists are written. A fatal failure in here
    // skips the test's body, but TearDown still runs, then with form still null.
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        ASSERT_TRUE(fixture.seed(15)) << fixture.error.toStdString();
        setBoUser(7);
        QApplication::setKeyboardInputInterval(0);
        // The attendance lists of the Didi year 2024/25 of three children; child 3's list
        // has an excused day still ahead. The others have none.
        const struct
        {
            qint64 kindnr;
            // Each text is laid over the year from its date on, one character per day. Both marks
            // take a day off the days present, but only "e" counts as excused: "ee-" from 3 March
            // gives child 1 two excused days and three days not present.
            QList<QPair<QDate, QString>> marks;
        } lists[] = {
            {1, {{QDate(2025, 3, 3), QStringLiteral("ee-")}}},
            {2, {{QDate(2025, 3, 10), QStringLiteral("e-")}}},
            {3, {{QDate(2025, 3, 21), QStringLiteral("e")}}},
        };
        for (const auto &l : lists) {
            // One character per day from 1 September 2024, a dot where nothing is marked. 365
            // fits, as this span holds no 29 February. The index is the distance from the first
            // day: 3 March 2025 lies 183 days on, so "ee-" fills 183 to 185.
            QString days(365, u'.');
            for (const auto &[day, marks] : l.marks)
                days.replace(int(QDate(2024, 9, 1).daysTo(day)), marks.size(), marks);
            // The table keeps the year's text in two columns, so it is split before it is stored.
            QString hj1, hj2;
            kijasSplit(days, false, &hj1, &hj2);
            ASSERT_TRUE(fixture.insert("kijas", {{QStringLiteral("idnr"), Value(l.kindnr)},
                                                 {QStringLiteral("jahr"), Value(qint64(2024))},
                                                 {QStringLiteral("refnr"), Value(l.kindnr)},
                                                 {QStringLiteral("hj1"), Value(hj1)},
                                                 {QStringLiteral("hj2"), Value(hj2)},
                                                 {QStringLiteral("art"), Value(QStringLiteral("A"))}}))
                << fixture.error.toStdString();
        }
    }
    // The form goes first, while the database it works on is still there; deleting null is
    // harmless in tests that never called open(). Then a message nobody expected fails the test,
    // and so does an expected one that never came.
    void TearDown() override
    {
        delete form;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        ReportFixture::TearDown();
    }
    // The window is made active because the keyboard steps find the cell editor through the
    // application's focus widget.
    void open()
    {
        form = new frmeditnewvarbeitraege;
        ASSERT_TRUE(form->Init());
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    // Needs open() first. The fee type is picked last, after the form has begun entering, since
    // the buttons depend on it. It can be called again on the same form once a month has been
    // taken over.
    void enter(const char *type = "Essensgeld")
    {
        form->cboSchema->setCurrentIndex(form->cboSchema->findText(QStringLiteral("Kindergarten")));
        QTest::mouseClick(form->cmdErmitteln, Qt::LeftButton);
        ASSERT_TRUE(form->entering());
        form->cboBeitragsart->setCurrentIndex(form->cboBeitragsart->findText(QString::fromLatin1(type)));
    }
    // Finds a child by the name shown in column 1, so the tests do not depend on the grid's sort
    // order. The 15 must be the number given to seed(), as the name is built from both.
    int row(int kind) const
    {
        const QString name = BillingFixture::kindName(kind, 15);
        for (int i = 0; i < form->grdBeitraege->rowCount(); ++i)
            if (form->grdBeitraege->item(i, 1)->text() == name)
                return i;
        return -1;
    }
    // Column 3 holds the quantity and column 5 the amount. A missing child gives a text no cell
    // shows, so the comparison fails readably instead of reading through a null item.
    QString cell(int kind, int col) const
    {
        const int r = row(kind);
        return r < 0 ? QStringLiteral("(no row)") : form->grdBeitraege->item(r, col)->text();
    }
    // Fills the period dialog as a user does and presses OK, answering its message when
    // one is expected; the dialog is left open when it refused.
    static void fill(QWidget *w, const char *from, const char *to, bool excused)
    {
        typeInto(w, QStringLiteral("txtVon"), QString::fromLatin1(from));
        typeInto(w, QStringLiteral("txtBis"), QString::fromLatin1(to));
        // The two buttons are told apart by position only: the first is present, the second
        // excused. The size check keeps the index below valid.
        const QList<QRadioButton *> kinds =
            control<QWidget>(w, QStringLiteral("optArt"))->findChildren<QRadioButton *>();
        ASSERT_EQ(kinds.size(), 2);
        QTest::mouseClick(kinds[excused ? 1 : 0], Qt::LeftButton);
        clickButton(w, QStringLiteral("cmdOK"));
    }
    // "Menge ermitt." with the period and kind chosen in its dialog.
    void count(const char *from, const char *to, bool excused)
    {
        // The handler is set up before the click because the dialog is filled while the click is
        // still being handled; shown is read right afterwards and proves that the dialog came up
        // at all.
        bool shown = false;
        whenModal([&](QWidget *w) {
            shown = w->windowTitle() == u"Mengen aus Anwesenheitsliste ermitteln";
            fill(w, from, to, excused);
        });
        clickButton(form, QStringLiteral("cmdAuto"));
        EXPECT_TRUE(shown);
    }
    // The meals as stored in the monthly vouchers of March 2025, one "child|quantity" text per
    // row. The children listed here must be those of the expected table, in ascending order,
    // because whole lists are compared.
    QStringList meals()
    {
        return queryRows(db(),
                         QStringLiteral("SELECT b.kindnr, p.menge FROM main.bbeleg b JOIN main.bpos p ON "
                                        "p.parentnr = b.bgnr WHERE b.btyp = 'B' AND b.bjahr = 2025 AND "
                                        "b.bmonat = 3 AND p.bartnr = 302 AND b.kindnr IN (1, 2, 3, 4, 7, 11) "
                                        "ORDER BY b.kindnr"));
    }

    BillingFixture fixture;
    // Set by open() and deleted in TearDown. It stays null in the tests that build their own grid
    // or dialog.
    frmeditnewvarbeitraege *form = nullptr;
};

// Two counts run over the same grid, so the second also shows that a count replaces the earlier
// one. Nothing is stored until the quantities are taken over.
TEST_F(AutoMengen, DaysPresentOrExcusedBecomeTheQuantitiesAndReachTheVouchers)
{
    open();
    enter();
    EXPECT_EQ(form->cmdAuto->text(), QStringLiteral("&Menge ermitt."));
    EXPECT_EQ(form->cmdAuto->toolTip(),
              QStringLiteral("Menge anhand der An- oder Abwesenheiten automatisch ermitten"));
    ASSERT_TRUE(form->cmdAuto->isEnabled());
    // A billed child's row is locked. Its 20,00 is checked again after each count, as the sign
    // that locked rows are passed over.
    EXPECT_EQ(cell(11, 3), QStringLiteral("20,00")) << "billed";

    // Child 4's quantity is still in its editor when the button is pressed: the count wins.
    {
        // F2 opens the cell's editor, and the typed 3 is left uncommitted on purpose. If the
        // editor's text were written after the count, child 4 would show 3,00 instead of the 0,00
        // expected below.
        QTableWidget *g = form->grdBeitraege;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(row(4), 3)).center());
        QTest::keyClick(g, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("3"));
    }
    // Excused days over March, one of them still ahead; no list counts none.
    count("01.03.2025", "31.03.2025", true);
    // Amounts are the quantity times 3,50, so two days give 7,00. Child 3's only mark lies on the
    // 21st, after today, and still counts here, unlike a day present.
    const struct
    {
        int kind;
        const char *quantity, *amount;
    } excused[] = {{1, "2,00", "7,00"}, {2, "1,00", "3,50"}, {3, "1,00", "3,50"},
                   {4, "0,00", "0,00"}, {7, "0,00", "0,00"}, {11, "20,00", "70,00"}};
    for (const auto &e : excused) {
        SCOPED_TRACE(e.kind);
        EXPECT_EQ(cell(e.kind, 3), QString::fromLatin1(e.quantity));
        EXPECT_EQ(cell(e.kind, 5), QString::fromLatin1(e.amount));
    }

    // Days present from 3 to 21 March: 15 opening days, those after today not yet counted
    // (14); away or excused days of the list off; without a list every opening day within
    // admission and leaving (child 7 left on 15.03.).
    count("03.03.2025", "21.03.2025", false);
    // Three weeks of Monday to Friday make 15 days, less the 21st 14. Child 1 loses the 3rd to 5th
    // (11), child 2 the 10th and 11th (12). Child 3's mark falls on the 21st, which is out already
    // (14). Child 7 leaves on a Saturday, so two full weeks remain (10).
    const struct
    {
        int kind;
        const char *quantity, *amount;
        const char *stored;
    } present[] = {{1, "11,00", "38,50", "1|11.0000"}, {2, "12,00", "42,00", "2|12.0000"},
                   {3, "14,00", "49,00", "3|14.0000"}, {4, "14,00", "49,00", "4|14.0000"},
                   {7, "10,00", "35,00", "7|10.0000"}, {11, "20,00", "70,00", "11|20.0000"}};
    for (const auto &p : present) {
        SCOPED_TRACE(p.kind);
        EXPECT_EQ(cell(p.kind, 3), QString::fromLatin1(p.quantity));
        EXPECT_EQ(cell(p.kind, 5), QString::fromLatin1(p.amount));
    }
    // The sums follow: eight more children without a list at 14, child 11's 20 included.
    EXPECT_TRUE(form->lblGesamt->isVisible());
    // Child 4 is one of the eight at 14: 8 x 14 = 112, and 11 + 12 + 14 + 10 + 20 = 67 for the
    // others, together 179. Times 3,50 that is 626,50.
    EXPECT_EQ(form->lblGesamt->text(), QStringLiteral("Gesamt: 179,00    626,50"));

    EXPECT_TRUE(renderPng(form, QStringLiteral("automengen_grid")));

    // Cancelling the dialog leaves the grid as it is.
    whenModal([](QWidget *w) { clickButton(w, QStringLiteral("cmdAbbruch")); });
    clickButton(form, QStringLiteral("cmdAuto"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("11,00"));

    clickButton(form, QStringLiteral("cmdUebernehmen"));
    EXPECT_FALSE(form->entering());
    // Built from the same table as the grid's check, so what was shown and what is stored cannot
    // drift apart. Child 11 appears with its old 20.
    QStringList expected;
    for (const auto &p : present)
        expected << QString::fromLatin1(p.stored);
    EXPECT_EQ(meals(), expected);

    // Entered again, the grid shows the stored quantities.
    enter();
    EXPECT_EQ(cell(1, 3), QStringLiteral("11,00"));
    EXPECT_EQ(cell(7, 3), QStringLiteral("10,00"));
    clickButton(form, QStringLiteral("cmdSchliessen"));
}

// The same button in the other grid, which works on the rows of a collection run instead of on
// stored vouchers. Taking over ends in the run's cursor, and the vouchers must stay as they were.
TEST_F(AutoMengen, TheCollectionAssistantsGridCountsIntoTheRunsCursor)
{
    // The run as the assistant has determined it for March.
    bocalcbbelege run;
    // The run's parameters are set before getbeitragsdaten(), which determines the rows the grid
    // then shows.
    const QDate day(2025, 3, 31);
    run.parameters.llogkinderohnebeitrag = false;
    run.parameters.nbeitragsschema = 1;
    run.parameters.dfaelligdate = run.parameters.daktivdate = run.parameters.dbeitragdate = day;
    ASSERT_TRUE(run.getbeitragsdaten(1, day, false));
    auto *grid = new frmeditvarbeitraege(run);
    ASSERT_TRUE(grid->Init());
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));
    for (QPushButton *b : {grid->cmdAuto, grid->cmdNull, grid->cmdBetrag, grid->cmdMenge})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << ": no fee type chosen yet";
    grid->cboBeitragsart->setCurrentIndex(grid->cboBeitragsart->findText(QStringLiteral("Essensgeld")));
    ASSERT_TRUE(grid->cmdAuto->isEnabled());
    bool shown = false;
    whenModal([&](QWidget *w) {
        shown = true;
        fill(w, "03.03.2025", "21.03.2025", false);
    });
    clickButton(grid, QStringLiteral("cmdAuto"));
    EXPECT_TRUE(shown);
    clickButton(grid, QStringLiteral("cmdUebernehmen"));
    // Read before the grid is deleted; the run is declared earlier and so outlives the grid.
    EXPECT_EQ(grid->ureturnvalue.toString(), QStringLiteral("1"));
    delete grid;
    // Only the changed rows are marked for the assistant to write; nothing is stored yet.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT kindnr, menge FROM ") +
                            cursor::qualified(QStringLiteral("curBAB")) +
                            QStringLiteral(" WHERE bartnr = 302 AND editstat = '1' AND kindnr IN (1, 7, "
                                           "11) ORDER BY kindnr")),
        (QStringList{QStringLiteral("1|11.0000"), QStringLiteral("7|10.0000")}));
    EXPECT_FALSE(meals().contains(QStringLiteral("1|11.0000")));
}

// First a good count sets known quantities, then the same button is pressed twice while a column
// it needs cannot be read: once of the lists, once of the children.
TEST_F(AutoMengen, AListOrChildThatCannotBeReadLeavesTheQuantitiesAsTheyWereToldOnce)
{
    open();
    enter();
    count("03.03.2025", "21.03.2025", false);
    ASSERT_EQ(cell(1, 3), QStringLiteral("11,00"));
    const struct
    {
        const char *table, *column;
    } cases[] = {{"kijas", "hj1"}, {"kind", "aufndat"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // Messages add up over the cases, so only the difference counts.
        const qsizetype before = prompter.messages().size();
        prompter.expectMessage(QStringLiteral("Die Anwesenheitslisten konnten nicht gelesen werden."));
        {
            // The column is unreadable only within this block, so the later checks and the saving
            // read normally again. The refusal count proves that the failure was really met and
            // not passed by.
            UnreadableColumn refused(currentSession()->sqlite().handle(), c.table, c.column);
            count("01.03.2025", "31.03.2025", true);
            EXPECT_GT(refused.refusals(), 0);
        }
        EXPECT_EQ(prompter.messages().size() - before, 1) << "told once";
        // No row takes a count from a list that was not read, not even the rows before it.
        const struct
        {
            int kind;
            const char *quantity;
        } kept[] = {{1, "11,00"}, {2, "12,00"}, {4, "14,00"}, {7, "10,00"}, {11, "20,00"}};
        // The failed count asks for excused days, which would have given child 1 2,00 and child 4
        // 0,00. The old values therefore show that nothing was written, not that the same result
        // came out twice.
        for (const auto &k : kept)
            EXPECT_EQ(cell(k.kind, 3), QString::fromLatin1(k.quantity)) << k.kind;
    }
    // The failed counts do not spoil the form: the quantities of the good count can still be
    // stored.
    clickButton(form, QStringLiteral("cmdUebernehmen"));
    EXPECT_TRUE(meals().contains(QStringLiteral("1|11.0000")));
    EXPECT_TRUE(meals().contains(QStringLiteral("7|10.0000")));
}

TEST_F(AutoMengen, TheButtonNeedsAFeeTypeWithAQuantity)
{
    open();
    EXPECT_FALSE(form->cmdAuto->isEnabled()) << "before entering";
    enter("Erstattung"); // a variable amount, no quantity
    // With rows present, the disabled button can only be due to the fee type, not to an empty
    // grid.
    ASSERT_GT(form->grdBeitraege->rowCount(), 0);
    EXPECT_FALSE(form->cmdAuto->isEnabled());
    form->cboBeitragsart->setCurrentIndex(0);
    EXPECT_FALSE(form->cmdAuto->isEnabled());
    form->cboBeitragsart->setCurrentIndex(form->cboBeitragsart->findText(QStringLiteral("Essensgeld")));
    EXPECT_TRUE(form->cmdAuto->isEnabled());
    clickButton(form, QStringLiteral("cmdSchliessen"));
}

TEST_F(AutoMengen, ThePeriodDialogRefusesIncompleteReversedAndTwoYearPeriods)
{
    const struct
    {
        const char *from, *to;
        bool excused;
        const char *message; // "" when it closes
        // The kind, the first and the last day, joined by "#": "e" for excused, "+" for present.
        // It stays empty after a refusal.
        const char *result;
    } cases[] = {
        {"", "", false, "Bitte geben Sie eine vollständigen Zeitraum an!", ""},
        {"01.03.2025", "", false, "Bitte geben Sie eine vollständigen Zeitraum an!", ""},
        {"15.03.2025", "14.03.2025", false, "Das Ende des Zeitraums kann icht vor dem Beginn liegen!", ""},
        {"15.08.2025", "15.09.2025", false, "Der Zeitraum muss innerhalb eines Kitajahres liegen!", ""},
        {"01.09.2024", "31.08.2025", true, "", "e#01.09.2024#31.08.2025"},
        {"15.03.2025", "15.03.2025", false, "", "+#15.03.2025#15.03.2025"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        // A new dialog for each case, so no entry or result carries over. It is shown without a
        // modal loop, which lets the test look at it after OK.
        frmsetautomengenpar dialog;
        ASSERT_TRUE(dialog.Init());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Mengen aus Anwesenheitsliste ermitteln"));
        EXPECT_EQ(dialog.optArt->value().toInt(), 1) << "attendance preset";
        // An empty date field may still show the dots between day, month and year, so these are
        // taken out before the check.
        EXPECT_TRUE(dialog.txtVon->text().trimmed().remove(u'.').isEmpty());
        if (*c.message)
            prompter.expectMessage(QString::fromUtf8(c.message));
        fill(&dialog, c.from, c.to, c.excused);
        EXPECT_TRUE(prompter.pending().isEmpty());
        EXPECT_EQ(dialog.isVisible(), *c.message != 0) << "a refusal keeps the dialog open";
        EXPECT_EQ(dialog.ureturnvalue.toString(), QString::fromLatin1(c.result));
    }
    // A complete, valid period is entered before cancelling, so the empty result comes from the
    // cancelling and not from missing dates.
    frmsetautomengenpar dialog;
    ASSERT_TRUE(dialog.Init());
    dialog.show();
    EXPECT_TRUE(renderPng(&dialog, QStringLiteral("automengenpar")));
    typeInto(&dialog, QStringLiteral("txtVon"), QStringLiteral("01.03.2025"));
    typeInto(&dialog, QStringLiteral("txtBis"), QStringLiteral("31.03.2025"));
    clickButton(&dialog, QStringLiteral("Abbruch"));
    EXPECT_EQ(dialog.ureturnvalue.toString(), QString());
}

} // namespace
} // namespace kita::test
