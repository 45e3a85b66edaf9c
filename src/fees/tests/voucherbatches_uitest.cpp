// The batches over the marked agreements' monthly vouchers worked through their forms on 30
// children: positions appended to the vouchers of a month or to the agreements, vouchers
// and positions set inactive and active again, and refunds of billed vouchers. Each batch
// is one transaction under the months' locks: a write that fails at the 20th child leaves
// all 30 as before and names the child.

#include "billingfixture.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "fees/feerefunds.h"
#include "fees/forms/feeforms.h"
#include "fees/voucherdeactivation.h"
#include "support/clientfixture.h"
#include "support/readcutoff.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QStringDecoder>
#include <QTableView>
#include <QTest>
#include <memory>

namespace kita::test {
namespace {

// Works the batch forms as a user does and checks the result in the database. A test marks
// agreements in the cursor C_MARKED with mark(), queues the expected prompts, and calls run(),
// which opens a form on that cursor, lets the test's function fill it and reports whether it
// stayed open; rows() and all() then read what was stored. In the seeded data child n has the
// agreement 1000 + n, and its March voucher, where the seed has one, is 3000 + n: child 11 has
// 1011 and 3011. Agreements carry btyp 'V', monthly vouchers 'B'.
class VoucherBatches : public ClientFixture
{
protected:
    VoucherBatches()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    // The global registry gets this fixture's factory, because forms can be opened through it as
    // well as through the fixture's own registry. The old pointer is kept for TearDown.
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(30)) << fixture.error.toStdString();
        registerFeeForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        // Set back before the fixture's factory is destroyed, otherwise the global registry would
        // keep a dangling pointer into the next test.
        formsRegistry().setFactory(saved);
        ClientFixture::TearDown();
    }
    void exec(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    // The select must name its column n_id; in a UNION the name in the first part is enough. An
    // existing cursor is dropped first, so a test can mark again for a later run.
    void mark(const char *select)
    {
        if (cursor::exists(db(), QStringLiteral("C_MARKED")))
            cursor::drop(db(), QStringLiteral("C_MARKED"));
        ASSERT_TRUE(cursor::create(db(), QStringLiteral("C_MARKED"), QString::fromUtf8(select)));
    }
    // A snapshot for comparing before and after. The LEFT JOIN keeps vouchers without positions in
    // it, and the fixed order makes two snapshots comparable as lists. Quantity and text of a
    // position are not among the columns.
    QStringList all()
    {
        return rows(
            "SELECT b.bgnr, b.bvnr, b.bjahr, b.bmonat, b.bstatus, p.bpnr, p.bartnr, p.pstatus, p.ebetrag "
            "FROM main.bbeleg b LEFT JOIN main.bpos p ON p.parentnr = b.bgnr ORDER BY b.bgnr, p.lfdnr");
    }
    // Chooses by the entry's data, not its shown text, and goes through the popup with Return. Qt
    // sends activated() for a user's choice but not for setCurrentIndex(), so a form that listens
    // to it would miss a value set directly.
    static void choose(QWidget *form, const QString &name, const QString &value)
    {
        auto *box = control<QComboBox>(form, name);
        ASSERT_NE(box, nullptr);
        const int i = box->findData(value);
        ASSERT_GE(i, 0) << name.toStdString() << " " << value.toStdString();
        box->setFocus();
        box->showPopup();
        QApplication::processEvents();
        QAbstractItemView *v = box->view();
        v->setCurrentIndex(v->model()->index(i, box->modelColumn()));
        QTest::keyClick(v, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Runs the form on the marked records; act fills it and presses its buttons. Whether it
    // stayed open.
    bool run(const char *form, const std::function<void(QWidget *)> &act)
    {
        bool shown = false, open = false;
        // Registered before doform(), which doesn't return while the modal form is open. A form
        // that is still the active modal window after act has refused or failed; it is closed
        // here, otherwise doform() would go on waiting.
        whenModal([&](QWidget *w) {
            shown = true;
            act(w);
            open = QApplication::activeModalWidget() == w;
            if (open)
                w->close();
        });
        registry.doform(QString::fromLatin1(form), {Value(QStringLiteral("C_MARKED"))});
        EXPECT_TRUE(shown);
        return open;
    }

    BillingFixture fixture;
    FormFactory factory;
    FormFactory *saved = nullptr;
    // Declared after factory, so it is built on an existing factory and destroyed before it.
    FormsRegistry registry{&factory};
};

// ---- positions appended ----

TEST_F(VoucherBatches, AnOutingIsAppendedToTheMarchVouchersOfAll30ButTheBilledOne)
{
    mark("SELECT bgnr AS n_id FROM main.bbeleg WHERE btyp = 'V' ORDER BY bgnr");
    prompter.expectMessage(QStringLiteral("Die Beitragspositionen wurden auf 29 Monatsbelege übertragen!"))
        .expectProtocol();
    EXPECT_FALSE(run("frmaddbeitragsposition", [](QWidget *w) {
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("txtMenge1"))->isEnabled());
        choose(w, QStringLiteral("cboBArt1"), QString::number(BillingFixture::kOuting));
        // Not variable: the amount at category 3 on the reference date, not to be changed.
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtBetrag1"))->text(), QStringLiteral("15,00"));
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("txtBetrag1"))->isEnabled());
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtBText1"))->text(), QStringLiteral("Ausflug"));
        clickButton(w, QStringLiteral("cmdOK"));
    }));
    // Child 11's voucher is billed; the months without a voucher got one from the agreement.
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg WHERE btyp = 'B' AND bmonat = 3"), QStringList{"30"});
    // Child 11 is in the IN list but gives no row, since its voucher is billed. The position
    // number follows the last one in the voucher: 2 for child 10, 3 for child 1, 4 for children 13
    // and 14. Child 10's inactive voucher takes the position too and keeps its status S.
    EXPECT_EQ(
        rows(
            "SELECT b.kindnr, b.bstatus, p.lfdnr, p.ptyp, p.text, p.menge, p.ebetrag FROM main.bpos p JOIN "
            "main.bbeleg b ON b.bgnr = p.parentnr WHERE b.btyp = 'B' AND p.ptyp = 'B' AND p.bartnr = 303 AND "
            "b.kindnr IN (1, 10, 11, 13, 14) ORDER BY b.kindnr"),
        (QStringList{"1||3|B|Ausflug|1.0000|15.0000", "10|S|2|B|Ausflug|1.0000|15.0000",
                     "13||4|B|Ausflug|1.0000|15.0000", "14||4|B|Ausflug|1.0000|15.0000"}));
}

// With the box for billed vouchers ticked, voucher 3011 goes from A to T. Its two billed positions
// keep A and their amounts, and the new third one has an empty status, so that a billed and an
// open part stand side by side in one voucher.
TEST_F(VoucherBatches, ABilledVoucherTakesThePositionWhenAskedAndBecomesPartlyBilled)
{
    mark("SELECT 1011 AS n_id");
    prompter.expectMessage(QStringLiteral("Die Beitragspositionen wurden auf 1 Monatsbelege übertragen!"))
        .expectProtocol();
    run("frmaddbeitragsposition", [](QWidget *w) {
        choose(w, QStringLiteral("cboBArt1"), QString::number(BillingFixture::kRefund));
        typeInto(w, QStringLiteral("txtBetrag1"), QStringLiteral("-20,00"));
        clickButton(w, QStringLiteral("chbAbgerechnet"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(rows("SELECT bstatus FROM main.bbeleg WHERE bgnr = 3011"), QStringList{"T"});
    EXPECT_EQ(
        rows("SELECT lfdnr, pstatus, ebetrag, betragbz FROM main.bpos WHERE parentnr = 3011 ORDER BY lfdnr"),
        (QStringList{"1|A|130.0000|130.0000", "2|A|3.5000|70.0000", "3||-20.0000|-20.0000"}));
}

// Child 1 has no March voucher, so one is made from the agreement with its two positions, and the
// appended one becomes number 3. The condition ptyp = 'B' picks out that appended position,
// although meals are in the agreement already.
TEST_F(VoucherBatches, AFeeTypeWithQuantitiesLeftAtZeroIsAppendedWithZero)
{
    mark("SELECT 1001 AS n_id");
    prompter.expectMessage(QStringLiteral("Die Beitragspositionen wurden auf 1 Monatsbelege übertragen!"))
        .expectProtocol();
    run("frmaddbeitragsposition", [](QWidget *w) {
        choose(w, QStringLiteral("cboBArt1"), QString::number(BillingFixture::kMeals));
        EXPECT_TRUE(control<QWidget>(w, QStringLiteral("txtMenge1"))->isEnabled());
        clickButton(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(
        rows("SELECT p.lfdnr, p.bartnr, p.menge, p.ebetrag FROM main.bpos p JOIN main.bbeleg b ON b.bgnr = "
             "p.parentnr WHERE b.bvnr = 1001 AND p.ptyp = 'B'"),
        QStringList{"3|302|0.0000|3.5000"});
}

// Child 1 gets the position, child 2 is passed over entirely: the last query shows that not even
// an empty March voucher is made for a child left out.
TEST_F(VoucherBatches, TheSubsidyOptionLeavesOutAChildNotYetEntitled)
{
    // Child 2 is one year old on the reference date: no parents' fee subsidy yet.
    exec("UPDATE main.kind SET gebdatum = '2024-01-01' WHERE kindnr = 2");
    mark("SELECT 1001 AS n_id UNION ALL SELECT 1002");
    prompter.expectMessage(QStringLiteral("Die Beitragspositionen wurden auf 1 Monatsbelege übertragen!"))
        .expectProtocol();
    run("frmaddbeitragsposition", [](QWidget *w) {
        choose(w, QStringLiteral("cboBArt1"), QString::number(BillingFixture::kOuting));
        clickButton(w, QStringLiteral("chbZuschuss"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(rows("SELECT kindnr FROM main.bbeleg WHERE btyp = 'B' AND bmonat = 3 AND kindnr IN (1, 2)"),
              QStringList{"1"});
}

TEST_F(VoucherBatches, RecordsWithoutRoomAreCountedAndTheAgreementModeNeedsOneWritten)
{
    // Numbers 3 to 9 add seven positions to the two that voucher 3009 has, which makes nine; the
    // second loop does the same for agreement 1009. With ten slots, one line would still fit and
    // two don't.
    for (int i = 3; i <= 9; ++i)
        ASSERT_TRUE(fixture.position(21000 + i, 3009, 0, "B", i, BillingFixture::kRefund, Money::fromWhole(1),
                                     BillingFixture::eur("1.00")));
    for (int i = 3; i <= 9; ++i)
        ASSERT_TRUE(fixture.position(22000 + i, 1009, 0, "V", i, BillingFixture::kRefund, Money::fromWhole(1),
                                     BillingFixture::eur("1.00")));
    mark("SELECT 1009 AS n_id");
    const QStringList before = all();
    const auto twoLines = [](QWidget *w) {
        choose(w, QStringLiteral("cboBArt1"), QString::number(BillingFixture::kOuting));
        choose(w, QStringLiteral("cboBArt2"), QString::number(BillingFixture::kRefund));
    };
    // March: nine of ten slots used, two lines: the run counts it and closes.
    prompter
        .expectMessage(QStringLiteral("Die Beitragspositionen wurden auf 0 Monatsbelege übertragen!\nAuf 1 "
                                      "Monatsbelege konnten die Positionen nicht mehr übertragen werden"))
        .expectProtocol();
    // The one free slot is not filled with the first of the two lines: a record takes the lines
    // together or none, as the comparison with before shows further down.
    EXPECT_FALSE(run("frmaddbeitragsposition", [&](QWidget *w) {
        twoLines(w);
        clickButton(w, QStringLiteral("cmdOK"));
    }));
    // The agreement itself, just as full: nothing written, the form stays open.
    prompter
        .expectMessage(
            QStringLiteral("Die Positionen konnten auf keine Beitragsvereinbarungen übertragen werden!"))
        .expectProtocol();
    EXPECT_TRUE(run("frmaddbeitragsposition", [&](QWidget *w) {
        // "BV" in the month box stands for the agreement itself instead of a month, and the option
        // for billed vouchers disappears with it.
        choose(w, QStringLiteral("cboJMVon"), QStringLiteral("BV"));
        EXPECT_TRUE(control<QWidget>(w, QStringLiteral("chbAbgerechnet"))->isHidden());
        twoLines(w);
        clickButton(w, QStringLiteral("cmdOK"));
    }));
    EXPECT_EQ(all(), before);

    // With one line the agreement takes it, priced at the child's own category.
    mark("SELECT 1001 AS n_id");
    prompter
        .expectMessage(
            QStringLiteral("Die Beitragspositionen wurden auf 1 Beitragsvereinbarungen übertragen!"))
        .expectProtocol();
    run("frmaddbeitragsposition", [&](QWidget *w) {
        choose(w, QStringLiteral("cboJMVon"), QStringLiteral("BV"));
        choose(w, QStringLiteral("cboBArt1"), QString::number(BillingFixture::kBase));
        // This option leaves out fee types the record already has. Of the two lines the base fee
        // 301 is therefore skipped and stays single at 130.00, and the outing alone is appended as
        // number 3.
        clickButton(w, QStringLiteral("chbBArtVorhanden"));
        choose(w, QStringLiteral("cboBArt2"), QString::number(BillingFixture::kOuting));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // The base fee was there already.
    EXPECT_EQ(rows("SELECT lfdnr, bartnr, ebetrag FROM main.bpos WHERE parentnr = 1001 ORDER BY lfdnr"),
              (QStringList{"1|301|130.0000", "2|302|3.5000", "3|303|15.0000"}));
}

// The agreements are worked through in the order of their numbers, so 19 children have been
// written when child 20 fails. Their changes have to disappear again with the batch's transaction.
TEST_F(VoucherBatches, AFailingWriteAtThe20thChildLeavesAll30AsBeforeAndNamesIt)
{
    mark("SELECT bgnr AS n_id FROM main.bbeleg WHERE btyp = 'V' ORDER BY bgnr");
    // The trigger hits the insert of child 20's monthly voucher. RAISE(ABORT) takes back just the
    // failing statement; undoing the 19 children before it is left to the batch, and that is what
    // the comparison with before checks.
    exec("CREATE TRIGGER main.stop20 BEFORE INSERT ON bbeleg WHEN NEW.kindnr = 20 BEGIN SELECT "
         "RAISE(ABORT, 'Testsperre Kind 20'); END");
    const QStringList before = all();
    prompter.expectMessage(QStringLiteral("konnte nicht gespeichert werden.\rEs wurde nichts gespeichert."))
        .expectMessage(
            QStringLiteral("Bei Anna Kind20 ist ein Fehler aufgetreten: Der Monatsbeleg konnte nicht "
                           "gespeichert werden."))
        .expectProtocol();
    EXPECT_TRUE(run("frmaddbeitragsposition", [](QWidget *w) {
        choose(w, QStringLiteral("cboBArt1"), QString::number(BillingFixture::kOuting));
        clickButton(w, QStringLiteral("cmdOK"));
    }));
    EXPECT_TRUE(
        prompter.messages().last().endsWith(QStringLiteral("Es wurden keine Änderungen gespeichert.")));
    EXPECT_EQ(all(), before);
    // The text of the last prompt is the path of the protocol file, so the file can be read from
    // there.
    QFile file(prompter.prompts().last().text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString protocol = QString::fromUtf8(file.readAll());
    // The protocol keeps the line of child 19 as it was worked, although its change was rolled
    // back; the closing bold line is what tells the reader that nothing was stored.
    EXPECT_TRUE(protocol.contains(QStringLiteral("Anna Kind19: Positionen angefügt.")));
    EXPECT_TRUE(protocol.contains(QStringLiteral(
        "<span class=\"red\">Anna Kind20: Der Monatsbeleg konnte nicht gespeichert werden.</span>")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("<b>Es wurden keine Änderungen gespeichert.</b>")));

    // The same for setting the vouchers of March inactive, and a month being billed elsewhere.
    prompter.expectQuestion(QStringLiteral("Möchten Sie wirklich"), true)
        .expectMessage(QStringLiteral("konnte nicht gespeichert werden.\rEs wurde nichts gespeichert."))
        .expectMessage(QStringLiteral("Bei Anna Kind20 ist ein Fehler aufgetreten"))
        .expectProtocol();
    // The trigger is still in place and fires here too, because deactivating a month also inserts
    // a voucher for a child that has none yet.
    run("frmDeaktiviereMonatsBeleg", [](QWidget *w) { clickButton(w, QStringLiteral("cmdDo")); });
    EXPECT_EQ(all(), before);
    // A lock row of user 8 is written directly. The batch must stop at the lock before it writes,
    // so the message about the month comes and the trigger's error does not.
    exec("INSERT INTO main.block (lkey, lstat, ldat, mnr, usernr) VALUES ('BA202503', 1, '2025-03-20 "
         "09:00:00', 1, 8)");
    prompter.expectQuestion(QStringLiteral("Möchten Sie wirklich"), true)
        .expectMessage(QStringLiteral("da der Monat 03/2025"));
    run("frmDeaktiviereMonatsBeleg", [](QWidget *w) { clickButton(w, QStringLiteral("cmdDo")); });
    EXPECT_EQ(all(), before);
}

// The March voucher of child 9's agreement unread while the store stays readable: taken for
// none, appending a position or deactivating the month would make a second March voucher.
// The batch stops whole, names the child once, and every voucher stays.
TEST_F(VoucherBatches, AMonthsVoucherUnreadIsNotMadeASecondTimeAndTheChildIsNamedOnce)
{
    const struct
    {
        const char *batch, *form;
        bool asks;
        std::function<void(QWidget *)> act;
    } cases[] = {
        {"a position appended", "frmaddbeitragsposition", false,
         [](QWidget *w) {
             choose(w, QStringLiteral("cboBArt1"), QString::number(BillingFixture::kOuting));
             clickButton(w, QStringLiteral("cmdOK"));
         }},
        {"the month deactivated", "frmDeaktiviereMonatsBeleg", true,
         [](QWidget *w) { clickButton(w, QStringLiteral("cmdDo")); }},
    };
    // One agreement is enough: 1009 has a stored March voucher, so a read wrongly taken for "none"
    // would show as a second one.
    mark("SELECT 1009 AS n_id");
    const QStringList before = all();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.batch);
        if (c.asks)
            prompter.expectQuestion(QStringLiteral("Möchten Sie wirklich"), true);
        prompter
            .expectMessage(QStringLiteral("Bei Anna Kind09 ist ein Fehler aufgetreten: Der Monatsbeleg "
                                          "konnte nicht gelesen werden."))
            .expectProtocol();
        const qsizetype shown = prompter.messages().size();
        {
            // The piece has to match the wording of the batch's own query, and "1009" picks the
            // run with this agreement among its bound values. If that query is reworded, done()
            // stays false and the test says so instead of passing without an interrupted read. The
            // object ends with the block, so the checks below read undisturbed.
            ReadCutOff cut(session, "b.bvnr = ? AND b.btyp = 'B' AND b.bjahr", "1009");
            run(c.form, c.act);
            EXPECT_TRUE(cut.done()) << "the read was not met";
        }
        // Counted from just before the run, because prompter keeps the messages of the earlier
        // case as well.
        EXPECT_EQ(prompter.messages().size() - shown, 1)
            << prompter.messages().mid(shown).join(u'|').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg WHERE btyp = 'B' AND bvnr = 1009 AND bmonat = 3"),
                  QStringList{"1"});
        EXPECT_EQ(all(), before);
    }
}

// ---- deactivation ----

TEST_F(VoucherBatches, MarchToMayAreSetInactiveSavingTheBilledAndCountingTheInactive)
{
    // 9 has a March voucher, 11 a billed one, 10 an inactive one; 7's agreement ends in March.
    mark("SELECT 1007 AS n_id UNION ALL SELECT 1009 UNION ALL SELECT 1010 UNION ALL SELECT 1011");
    // The counts by child: 7 has March alone, 9 has three months, 10 has April and May, 11 has
    // April and May, which makes 1 + 3 + 2 + 2 = 8. The billed March of child 11 is the one
    // refused, the inactive March of child 10 the one already inactive. Reactivating finds 9, the
    // 8 and the one that was inactive before.
    prompter
        .expectQuestion(QStringLiteral("Möchten Sie wirklich bei allen markierten Beitragsvereinbarungen die "
                                       "Monatsbelege von März 2025 bis Mai 2025 auf inaktiv setzen?"),
                        true)
        .expectMessage(
            QStringLiteral("Es wurden 8 Monatsbelege auf inaktiv gesetzt!\n1 Monatsbelege konnten nicht "
                           "deaktiviert werden.\n1 Monatsbelege waren bereits inaktiv."))
        .expectProtocol()
        .expectQuestion(QStringLiteral("Möchten Sie wirklich bei allen markierten Beitragsvereinbarungen die "
                                       "inaktiven Monatsbelege von März 2025 bis Mai 2025 reaktivieren?"),
                        true)
        .expectMessage(QStringLiteral("Es wurden 9 Monatsbelege reaktiviert!"))
        .expectProtocol();
    QStringList inactive;
    run("frmDeaktiviereMonatsBeleg", [&](QWidget *w) {
        EXPECT_EQ(button(w, QStringLiteral("cmdDo"))->text(), QStringLiteral("Monatsbelege deaktivieren"));
        choose(w, QStringLiteral("cboJMBis"), QStringLiteral("202505"));
        clickButton(w, QStringLiteral("cmdDo"));
        // Read between the two runs while the form is still open, since the second click changes
        // the same vouchers back.
        inactive =
            rows("SELECT bvnr, bmonat, bstatus FROM main.bbeleg WHERE btyp = 'B' ORDER BY bvnr, bmonat");
        clickButton(w, QStringLiteral("chbMode"));
        EXPECT_EQ(button(w, QStringLiteral("cmdDo"))->text(), QStringLiteral("Monatsbelege reaktivieren"));
        clickButton(w, QStringLiteral("cmdDo"));
    });
    // The April and May vouchers didn't exist before; they were made in order to be inactive, and
    // they remain after the reactivation. Child 7 gets none for those months, and 1013, not
    // marked, stays as it was.
    EXPECT_EQ(inactive, (QStringList{"1007|3|S", "1009|3|S", "1009|4|S", "1009|5|S", "1010|3|S", "1010|4|S",
                                     "1010|5|S", "1011|3|A", "1011|4|S", "1011|5|S", "1013|3|"}));
    EXPECT_EQ(rows("SELECT bvnr, bmonat, bstatus FROM main.bbeleg WHERE btyp = 'B' ORDER BY bvnr, bmonat"),
              (QStringList{"1007|3|", "1009|3|", "1009|4|", "1009|5|", "1010|3|", "1010|4|", "1010|5|",
                           "1011|3|A", "1011|4|", "1011|5|", "1013|3|"}));
}

// In voucher 3009 the meals position goes to S and the base fee stays open. In 3011 both positions
// are billed and keep A, so the count is 1 although two agreements are marked.
TEST_F(VoucherBatches, OnlyTheOpenPositionsOfTheChosenFeeTypeGoInactive)
{
    mark("SELECT 1009 AS n_id UNION ALL SELECT 1011");
    prompter
        .expectQuestion(
            QStringLiteral("Möchten Sie wirklich bei allen markierten Beitragsvereinbarungen in den "
                           "Monatsbelegen März 2025 die Positionen mit der Beitragsart 'Essensgeld' auf "
                           "inaktiv setzen?"),
            true)
        .expectMessage(QStringLiteral("Es wurden 1 Positionen auf inaktiv gesetzt!"))
        .expectProtocol();
    run("frmDeaktiviereMonatsBeleg", [&](QWidget *w) {
        clickButton(w, QStringLiteral("chbNurPositionen"));
        choose(w, QStringLiteral("cboBArt1"), QString::number(BillingFixture::kMeals));
        clickButton(w, QStringLiteral("cmdDo"));
    });
    EXPECT_EQ(
        rows("SELECT parentnr, bartnr, pstatus FROM main.bpos WHERE parentnr IN (3009, 3011) ORDER BY bpnr"),
        (QStringList{"3009|301|", "3009|302|S", "3011|301|A", "3011|302|A"}));

    // The question names two and three fee types.
    VoucherDeactivation q;
    // The question is built directly on the object here, without the form; bereich P stands for
    // positions, and the same month at both ends gives the wording for a single month.
    q.cminjm = q.cmaxjm = QStringLiteral("202503");
    q.cbereich = QStringLiteral("P");
    const QString names[3] = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const struct
    {
        int count;
        const char *types;
    } cases[] = {{2, "den Beitragsarten 'A' und 'B'"}, {3, "den Beitragsarten 'A', 'B' und 'C'"}};
    for (const auto &c : cases) {
        for (int i = 0; i < 3; ++i) {
            // Fee type 0 means an unused line. The three names are set in both cases, so with a
            // count of 2 the text must end at 'B' and not mention 'C': the line's number decides,
            // not its name.
            q.nbart[i] = i < c.count ? 1 + i : 0;
            q.cbartnames[i] = names[i];
        }
        EXPECT_TRUE(q.question(QStringLiteral("März 2025"), QStringLiteral("März 2025"))
                        .contains(QStringLiteral(" die Positionen mit ") + QString::fromUtf8(c.types) +
                                  QStringLiteral(" auf inaktiv setzen?")))
            << c.types;
    }
}

// The entries are checked before the question is asked, so no question is queued in the two cases;
// one asked too early would be reported as unexpected. An empty "to" leaves the box at the form's
// preset.
TEST_F(VoucherBatches, TheEntriesAreCheckedFirst)
{
    mark("SELECT 1001 AS n_id");
    const struct
    {
        const char *from, *to;
        bool positions;
        const char *message;
    } cases[] = {
        {"202602", "202601", false, "Der gewählte Zeitraum ist ungültig!"},
        {"202503", "", true, "Bitte Wählen Sie eine Beitragsart aus!"},
    };
    for (const auto &c : cases) {
        prompter.expectMessage(QString::fromUtf8(c.message));
        run("frmDeaktiviereMonatsBeleg", [&](QWidget *w) {
            choose(w, QStringLiteral("cboJMVon"), QString::fromLatin1(c.from));
            if (*c.to)
                choose(w, QStringLiteral("cboJMBis"), QString::fromLatin1(c.to));
            if (c.positions)
                clickButton(w, QStringLiteral("chbNurPositionen"));
            clickButton(w, QStringLiteral("cmdDo"));
        });
    }
    // Reactivating makes no voucher.
    prompter.expectQuestion(QStringLiteral("reaktivieren?"), true)
        .expectMessage(QStringLiteral("Es wurden keine inaktiven Monatsbelege gefunden!"));
    // The question still comes, since the form can't know the result beforehand. An agreement's
    // own row has bvnr 0, so the count by bvnr = 1001 takes in monthly vouchers of any month and
    // nothing else.
    run("frmDeaktiviereMonatsBeleg", [&](QWidget *w) {
        clickButton(w, QStringLiteral("chbMode"));
        clickButton(w, QStringLiteral("cmdDo"));
    });
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg WHERE bvnr = 1001"), QStringList{"0"});
}

// ---- refunds ----

TEST_F(VoucherBatches, HalfOfTheBilledMainPayersShareIsRefundedRoundedAwayFromZero)
{
    // Child 11's March voucher is billed: 123.45 for the base fee, 70.00 for meals.
    exec("UPDATE main.bpos SET ebetrag = 1234500, betragbz = 1234500 WHERE bpnr = 20021");
    // The 30 agreements are marked, but just child 11 has something billed in March, hence the
    // single voucher in the message.
    mark("SELECT bgnr AS n_id FROM main.bbeleg WHERE btyp = 'V' ORDER BY bgnr");
    prompter.expectMessage(QStringLiteral("Die Beitragspositionen wurden auf 1 Monatsbelege übertragen!"))
        .expectProtocol();
    EXPECT_FALSE(run("frmaddbeitragserstattung", [](QWidget *w) {
        choose(w, QStringLiteral("cboBArt1"), QString::number(BillingFixture::kRefund));
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtBText1"))->text(), QStringLiteral("Erstattung"));
        // Half of 123.45 is 61.725, which becomes 61.73 and is stored as -61.73. The filter keeps
        // the 70.00 for meals out; with it the refund would be half of 193.45, or 96.73.
        typeInto(w, QStringLiteral("txtAnteil1"), QStringLiteral("50,00"));
        typeInto(w, QStringLiteral("txtFilter1"), QStringLiteral("grund*"));
        clickButton(w, QStringLiteral("cmdOK"));
    }));
    // Amounts are stored as whole numbers of ten-thousandths, so the 1234500 set above is 123.45.
    // The row of 3013 with -250.00 comes from the seeded data and not from this run, which
    // reported one voucher. Voucher 3011 is now T, partly billed.
    EXPECT_EQ(
        rows("SELECT b.bgnr, b.bstatus, p.lfdnr, p.ptyp, p.pstatus, p.text, p.ebetrag, p.betragbz FROM "
             "main.bpos p JOIN main.bbeleg b ON b.bgnr = p.parentnr WHERE p.bartnr = 304 AND b.btyp = 'B' "
             "ORDER BY b.bgnr"),
        (QStringList{"3011|T|3|B||Erstattung|-61.7300|-61.7300", "3013||3|B|||-250.0000|0.0000"}));
    // A share of 200 percent is the upper end that the form accepts: 40.00 gives 80.00.
    EXPECT_EQ(FeeRefunds::part(BillingFixture::eur("40.00"), Money::fromWhole(200)),
              BillingFixture::eur("80.00"));
}

TEST_F(VoucherBatches, TheSharesAreCheckedLineByLine)
{
    mark("SELECT 1011 AS n_id");
    const struct
    {
        int line;
        const char *typed, *message;
    } cases[] = {
        {1, "200,01", "Der Wert für den Anteil der ersten Position muss > 0% und <= 200 sein!"},
        {3, "0,00", "Der Wert für den Anteil der dritten Position muss > 0% und <= 200 sein!"},
        {2, "-5,00", "Der Wert für den Anteil der zweiten Position muss > 0% und <= 200 sein!"},
    };
    for (const auto &c : cases) {
        prompter.expectMessage(QString::fromUtf8(c.message));
        EXPECT_TRUE(run("frmaddbeitragserstattung", [&](QWidget *w) {
            choose(w, QStringLiteral("cboBArt1"), QString::number(BillingFixture::kRefund));
            typeInto(w, QStringLiteral("txtAnteil%1").arg(c.line), QString::fromLatin1(c.typed));
            clickButton(w, QStringLiteral("cmdOK"));
        })) << c.message;
    }
    // A filter that matches nothing billed gives no position: nothing is written.
    prompter.expectMessage(
        QStringLiteral("Die Positionen konnten auf keine Monatsbelege übertragen werden!"));
    // Taken after the three refusals and before the run whose filter finds nothing, so it is this
    // run that must leave the vouchers alone.
    const QStringList before = all();
    EXPECT_TRUE(run("frmaddbeitragserstattung", [&](QWidget *w) {
        choose(w, QStringLiteral("cboBArt1"), QString::number(BillingFixture::kRefund));
        typeInto(w, QStringLiteral("txtFilter1"), QStringLiteral("Ausflug"));
        clickButton(w, QStringLiteral("cmdOK"));
    }));
    EXPECT_EQ(all(), before);
}

TEST_F(VoucherBatches, TheAgreementListFindsByChildPayerIdSchemeAndPeriods)
{
    exec("INSERT INTO main.gruppe (grunr, bez, mnr) VALUES (1, 'Sonnen', 1)");
    exec("UPDATE main.kind SET ebe2020 = 'J' WHERE kindnr = 8");
    // Child 3 belongs to the group since January, child 4 from April. With the reference date
    // 20.03.2025 a search by group must find the first and not the second.
    exec("INSERT INTO main.gruki (gknr, kindnr, grunr, gkvon, mnr) VALUES (1, 3, 1, '2025-01-01', 1), "
         "(2, 4, 1, '2025-04-01', 1)");
    registry.doform(QStringLiteral("dsfBBelege"));
    ASSERT_EQ(registry.count(), 1);
    std::unique_ptr<QWidget> list(qobject_cast<QWidget *>(registry.getformreference(1)->object()));
    ASSERT_NE(list, nullptr);
    list->show();
    auto *view = control<QTableView>(list.get(), QStringLiteral("lstList"));
    ASSERT_NE(view, nullptr);
    const struct
    {
        // control is the search field, part the inner widget of a compound one such as a period
        // with its "from" date; nullptr means that the field itself is typed into.
        const char *control, *part, *typed;
        int found;
    } cases[] = {
        // The child's last name, in any case; not the payer's.
        {"txtCaName", nullptr, "kind0", 9},
        {"txtCaName", nullptr, "Großeltern", 0},
        // Any of the three payers.
        {"txtCaFname", nullptr, "großeltern", 1},
        {"txtNkKindid", nullptr, "1015", 1},
        // From April on: every agreement but the one ending in March.
        {"perVereinbarung", "txtDatumVon", "01.04.2025", 29},
        {"perJugendamt", "txtDatumVon", "01.01.2025", 2},
        // In the group on the reference date 20.03.2025: child 3, not child 4, who joins in April.
        {"cboGruppe", nullptr, "Sonnen", 1},
        {"cboEBErst", nullptr, "Mit Beitragserstattung 2020", 1},
    };
    for (const auto &c : cases) {
        // The search is reset before each case, so that a criterion of the case before doesn't
        // narrow the result.
        clickButton(list.get(), QStringLiteral("cmdNewSearch"));
        QWidget *box = control<QWidget>(list.get(), QString::fromLatin1(c.control));
        ASSERT_NE(box, nullptr) << c.control;
        if (c.part)
            box = box->findChild<QWidget *>(QString::fromLatin1(c.part));
        ASSERT_NE(box, nullptr) << c.control;
        if (auto *combo = qobject_cast<QComboBox *>(box))
            combo->setCurrentIndex(combo->findText(QString::fromUtf8(c.typed)));
        else
            typeInto(box, QString::fromUtf8(c.typed));
        clickButton(list.get(), QStringLiteral("cmdSearch"));
        // "kind0" finds the nine children Kind01 to Kind09 out of 30, which shows that part of a
        // name is enough and that case doesn't matter.
        EXPECT_EQ(view->model()->rowCount(), c.found) << c.control << " " << c.typed;
    }
}

// The option is set before the list is opened, so that the list is built with it. Debtor number
// 5012 belongs to child 12, whose last name stands in the first column.
TEST_F(VoucherBatches, WithTheFeeExportTheListFindsTheMainPayersDebtorNumber)
{
    ctx.setOption(QStringLiteral("beitragsexport"), Value(true));
    registry.doform(QStringLiteral("dsfBBelege"));
    ASSERT_EQ(registry.count(), 1);
    std::unique_ptr<QWidget> list(qobject_cast<QWidget *>(registry.getformreference(1)->object()));
    ASSERT_NE(list, nullptr);
    list->show();
    typeInto(list.get(), QStringLiteral("txtNbBzfadnr"), QStringLiteral("5012"));
    clickButton(list.get(), QStringLiteral("cmdSearch"));
    auto *view = control<QTableView>(list.get(), QStringLiteral("lstList"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 1);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("Kind12"));
}

TEST_F(VoucherBatches, TheAgreementListsActionsOpenTheBatchForms)
{
    registry.doform(QStringLiteral("dsfBBelege"));
    ASSERT_EQ(registry.count(), 1);
    std::unique_ptr<QWidget> list(qobject_cast<QWidget *>(registry.getformreference(1)->object()));
    ASSERT_NE(list, nullptr);
    list->show();
    auto *view = control<QTableView>(list.get(), QStringLiteral("lstList"));
    ASSERT_NE(view, nullptr);
    view->setFocus();
    // Ctrl+A in the focused list marks the rows shown, which the three actions below work on.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    const struct
    {
        const char *entry, *title;
    } actions[] = {
        {"Bei markierten Vereinbarungen neue Positionen anfügen", "Beitragsänderungen erfassen"},
        {"Bei markierten Vereinbarungen Beiträge rückerstatten", "Beitragsrückerstattung erfassen"},
        {"Bei markierten Vereinbarungen Monatsbelege oder Positionen de-/reaktivieren",
         "Monatsbelege deaktivieren"},
    };
    for (const auto &a : actions) {
        prompter.expectMenu(QString(), QString::fromUtf8(a.entry));
        QString title;
        // The form is closed as soon as its title is read, so no batch runs and the next action
        // finds the same marked rows.
        whenModal([&](QWidget *w) {
            title = w->windowTitle();
            w->close();
        });
        clickButton(list.get(), QStringLiteral("cmdAktionen"));
        EXPECT_EQ(title, QString::fromUtf8(a.title));
    }
}

// Two agreements differ from what the reference date gives: child 1's base fee goes from 120.00 to
// 130.00, and child 7's goes to 0.00. The expected message therefore speaks of 2 updated
// agreements.
TEST_F(VoucherBatches, TheListBringsTheMarkedAgreementsUpToTheReferenceDate)
{
    // Child 1's base fee was stored at 120.00; its category gives 130.00 on the reference date.
    // Child 7 has left by then: no booking, no base fee.
    exec("UPDATE main.bpos SET ebetrag = 1200000 WHERE bpnr = 10001");
    registry.doform(QStringLiteral("dsfBBelege"));
    ASSERT_EQ(registry.count(), 1);
    std::unique_ptr<QWidget> list(qobject_cast<QWidget *>(registry.getformreference(1)->object()));
    ASSERT_NE(list, nullptr);
    list->show();
    auto *view = control<QTableView>(list.get(), QStringLiteral("lstList"));
    ASSERT_NE(view, nullptr);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    const QStringList before = all();
    prompter.expectMenu(QString(), QStringLiteral("Monatsbeiträge entsprechend Stichtag aktualisieren"))
        .expectMessage(
            QStringLiteral("Beitragsvereinbarungen überprüft\n2 Beitragsvereinbarungen aktualisiert"))
        .expectProtocol();
    clickButton(list.get(), QStringLiteral("cmdAktionen"));
    EXPECT_EQ(rows("SELECT ebetrag FROM main.bpos WHERE bpnr = 10001"), QStringList{"130.0000"});
    QStringList changed;
    const QStringList after = all();
    // Collects the rows that are new or altered against the snapshot. Comparing them with an exact
    // list shows that the other agreements, though marked and checked too, kept their amounts.
    for (const QString &row : after)
        if (!before.contains(row))
            changed << row;
    EXPECT_EQ(changed, (QStringList{"1001|0|0|0||10001|301||130.0000", "1007|0|0|0||10013|301||0.0000"}));
}

} // namespace
} // namespace kita::test
