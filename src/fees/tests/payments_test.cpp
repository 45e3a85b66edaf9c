// Payments received on a monthly voucher over a client's real tables: a payment spread
// over the open positions, an overpayment, a payment taken back, a waiver, a reset, and
// the one receipt per change written together with the voucher.

#include "data/clientschema.h"
#include "fees/payments.h"
#include "support/clientfixture.h"
#include "util/scriptedprompter.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The parsed value is taken without a check, so the text has to be a valid amount, such as "60" or
// "-30".
Money eur(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Works the payment panel directly, without a form or widgets. A test first writes positions and,
// where needed, the voucher's paid amount, then calls open(), which reads them, and only then
// books. Rows written after open() are unknown to the panel, which one test uses to play a change
// made elsewhere. The results are checked both in the panel's fields and in the stored rows.
class Payments : public ClientFixture
{
protected:
    Payments() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Address 11 exists but is not entered on the voucher, so it must not turn up as a payer.
        // The three fee types serve positions numbered 1 to 3.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, name, vorname, fname, mnr) VALUES (1, 'Sonne', 'Lea', "
                 "'SONNE LEA', 5)",
                 "INSERT INTO main.adressen (adrnr, name, vorname, fname, mnr) VALUES (10, 'Sonne', 'Eva', "
                 "'Sonne Eva', 5), (11, 'Mond', 'Max', 'Mond Max', 5)",
                 "INSERT INTO main.beitrart (bartnr, bez, abrart, mnr) VALUES (1, 'Grundbeitrag', 'D', 5), "
                 "(2, 'Essensgeld', 'D', 5), (3, 'Spielgeld', 'D', 5)",
                 "INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bjahr, bmonat, bznr, bstatus, mnr) VALUES "
                 "(40, 'B', 1, 2025, 11, 10, 'A', 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }

    // A billed position of the main payer; amounts in cents.
    void position(int lfdnr, qint64 cents, const char *status = "A", qint64 paidCents = 0)
    {
        // The position number also gives the key and the fee type: position 2 becomes bpnr 42 with
        // bartnr 2, so only 1 to 3 find a fee type. Stored amounts are hundredths of a cent, so
        // 5000 cents become 500000. The paid amount is written as 0 and not left unset, which
        // keeps positions() readable before any payment.
        ASSERT_TRUE(db().exec(
            QStringLiteral(
                "INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, menge, "
                "ebetrag, betragbz, bezahltbz, mnr) VALUES (?, 40, 'B', ?, ?, ?, '', 10000, ?, ?, ?, 5)"),
            {Value(qint64(40 + lfdnr)), Value(QString::fromLatin1(status)), Value(qint64(lfdnr)),
             Value(qint64(lfdnr)), Value(cents * 100), Value(cents * 100), Value(paidCents * 100)}));
    }
    void voucherPaid(qint64 cents, const char *status)
    {
        // The voucher's paid amount is kept apart from that of its positions. What it has beyond
        // their sum is the overpayment, so a test sets one up by giving a higher figure here.
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE main.bbeleg SET bzbezahlt = ?, bzstatus = ? WHERE bgnr = 40"),
                      {Value(cents * 100), Value(QString::fromLatin1(status))}));
    }
    void open()
    {
        // The order matters: the voucher is read, handed to the panel and only then used by
        // initdata(). The panel keeps a pointer to the fixture's own voucher.
        ASSERT_TRUE(voucher.read(Value(qint64(40))));
        panel.bo = &voucher;
        ASSERT_TRUE(panel.initdata());
    }
    QStringList stored(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    QStringList receipts()
    {
        // Comes without an order, which is enough because the tests compare it with one receipt at
        // most.
        return stored("SELECT betrag || '|' || adrnr || '|' || kindnr FROM main.zahleing");
    }
    QStringList positions()
    {
        // Ordered by position number, as the tests check which position was filled or emptied
        // first.
        return stored("SELECT pstatus || '|' || bezahltbz FROM main.bpos ORDER BY lfdnr");
    }
    QString voucherRow()
    {
        // There is a single voucher, so its row is given as plain text. An empty status shows as
        // nothing before the bar, as in "|600000".
        return stored("SELECT bzstatus || '|' || bzbezahlt FROM main.bbeleg").join(QString());
    }

    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
    // Declared before the panel that points to it, so it is destroyed after the panel.
    boBBeleg voucher;
    emzahlungseingang panel;
};

TEST_F(Payments, APaymentFillsTheOpenPositionsInTheirOrderWithOneReceipt)
{
    // 60,00 on 50,00 + 30,00: the first position is settled, the second gets the remaining 10,00
    // and keeps 20,00 open. Both shares are covered by one receipt of 60,00.
    position(1, 5000);
    position(2, 3000);
    open();
    prompter.expectQuestion(QStringLiteral("Soll für den angegebenen Betrag in Höhe von 60,00 EUR ein "
                                           "Zahlungseingang gesetzt werden?"),
                            true);
    EXPECT_TRUE(panel.setzahlungseingang(eur("60")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(positions(), (QStringList{"B|500000", "A|100000"}));
    EXPECT_EQ(panel.abetrag(2).offen, eur("20"));
    EXPECT_EQ(receipts(), QStringList{"600000|10|1"});
    EXPECT_EQ(voucherRow(), QStringLiteral("|600000"));
}

TEST_F(Payments, AnAmountBeyondTheClaimIsKeptAsOverpaymentOnlyWhenTheUserAgrees)
{
    position(1, 5000);
    position(2, 3000);
    open();
    prompter.expectQuestion(QStringLiteral("100,00 EUR"), true)
        .expectQuestion(QStringLiteral("Der angegebene Betrag ist höher als die Offenen Posten!\nSoll die "
                                       "Differenz in Höhe von 20,00 € als Überzahlung hinterlegt werden?"),
                        false);
    // "Nein" to the second question drops the whole payment and not just the 20,00 in excess: no
    // receipt is written and both positions stay unpaid.
    panel.setzahlungseingang(eur("100"));
    EXPECT_TRUE(receipts().isEmpty());
    EXPECT_EQ(positions(), (QStringList{"A|0", "A|0"}));

    prompter.expectQuestion(QStringLiteral("100,00 EUR"), true)
        .expectQuestion(QStringLiteral("Überzahlung"), true);
    // The same panel is used again without open(), so the refused attempt must have left nothing
    // behind in it.
    EXPECT_TRUE(panel.setzahlungseingang(eur("100")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(panel.nsummeueber, eur("20"));
    // The voucher has the full 100,00 with status G, while the positions have only their 80,00.
    // The difference is the overpayment of 20,00.
    EXPECT_EQ(voucherRow(), QStringLiteral("G|1000000"));
    EXPECT_EQ(positions(), (QStringList{"B|500000", "B|300000"}));
    EXPECT_EQ(receipts(), QStringList{"1000000|10|1"});
}

TEST_F(Payments, AMinusAmountTakesTheOverpaymentBackFirstThenTheLastPaidPositions)
{
    position(1, 3000, "B", 3000);
    position(2, 2000, "B", 2000);
    voucherPaid(6000, "G"); // 50.00 on the positions, 10.00 overpaid
    open();
    EXPECT_EQ(panel.nsummeueber, eur("10"));
    prompter.expectQuestion(QStringLiteral("Soll für den angegebenen Betrag in Höhe von -30,00 EUR"), true);
    // Of the 30,00 taken back, 10,00 come from the overpayment and 20,00 from the second position,
    // which is open again. The first keeps its 30,00, and the voucher loses status G.
    EXPECT_TRUE(panel.setzahlungseingang(eur("-30")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(panel.nsummeueber, Money());
    EXPECT_EQ(positions(), (QStringList{"B|300000", "A|0"}));
    EXPECT_EQ(voucherRow(), QStringLiteral("|300000"));
    EXPECT_EQ(receipts(), QStringList{"-300000|10|1"});
}

TEST_F(Payments, AnOverpaymentSilentlyPaysAPositionBilledSinceWithoutAReceipt)
{
    position(1, 3000, "B", 3000);
    position(2, 4000);
    // 80,00 were received, but only 30,00 are on a position. On opening, the excess of 50,00 pays
    // the second position's 40,00 and leaves 10,00 overpaid.
    voucherPaid(8000, "G");
    open();
    EXPECT_EQ(panel.abetrag(2).bezahlt, eur("40"));
    EXPECT_EQ(panel.nsummeueber, eur("10"));
    // Until now the shift exists only in the panel. Saving writes the position, but the voucher's
    // 80,00 do not change, so no money came in and no receipt is due.
    EXPECT_TRUE(panel.storebeitraege(true));
    EXPECT_EQ(positions(), (QStringList{"B|300000", "B|400000"}));
    EXPECT_EQ(voucherRow(), QStringLiteral("G|800000"));
    EXPECT_TRUE(receipts().isEmpty());
}

TEST_F(Payments, MinusThePaidSumWithoutOverpaymentClearsEveryPaymentWithoutAsking)
{
    // The credit counts as negative: 30,00 - 10,00 = 20,00 paid. The -20,00 match this sum
    // exactly, so both positions are cleared, the credit too, and the question about a reset is
    // not asked.
    position(1, 3000, "B", 3000);
    position(2, -1000, "B", -1000); // a credit
    voucherPaid(2000, "");
    open();
    prompter.expectQuestion(QStringLiteral("-20,00 EUR"), true);
    EXPECT_TRUE(panel.setzahlungseingang(eur("-20")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(positions(), (QStringList{"A|0", "A|0"}));
}

TEST_F(Payments, AMinusAmountBeyondThePaidSumResetsEveryPaymentOnlyAfterTheQuestion)
{
    position(1, 3000, "B", 3000);
    position(2, 3000, "A", 2000);
    voucherPaid(5000, "");
    open();
    prompter.expectQuestion(QStringLiteral("-200,00 EUR"), true)
        .expectQuestion(
            QStringLiteral("Der angegebene Minus-Betrag ist höher als der bisher bezahlte Betrag!\n"
                           "Sollen alle Zahlungseingänge der Forderung zurückgesetzt werden?"),
            true);
    // Only 30,00 + 20,00 = 50,00 were paid, so the receipt says -50,00 and not the -200,00
    // entered.
    EXPECT_TRUE(panel.setzahlungseingang(eur("-200")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(positions(), (QStringList{"A|0", "A|0"}));
    EXPECT_EQ(receipts(), QStringList{"-500000|10|1"});
}

TEST_F(Payments, PaidAmountsMovedInTheGridAreStoredWithoutAReceipt)
{
    position(1, 3000, "B", 3000);
    position(2, 3000, "A", 0);
    voucherPaid(3000, "");
    open();
    EXPECT_FALSE(panel.editable(3));
    // Moves 10,00 from the first position to the second. The paid sum stays 30,00, so the
    // difference is zero and no receipt follows, though both positions now have status A.
    EXPECT_TRUE(panel.storegridline(1, eur("20")));
    EXPECT_TRUE(panel.storegridline(2, eur("10")));
    EXPECT_TRUE(panel.storebeitraege(true));
    EXPECT_TRUE(receipts().isEmpty());
    EXPECT_EQ(positions(), (QStringList{"A|200000", "A|100000"}));
    // A changed cell with a date and note writes one receipt for the difference.
    EXPECT_TRUE(panel.storegridline(2, eur("15")));
    panel.ddatum = QDate(2025, 12, 1);
    panel.cnotiz = QStringLiteral("  bar  ");
    EXPECT_TRUE(panel.storebeitraege(true));
    EXPECT_EQ(stored("SELECT betrag || '|' || datum || '|' || notiz FROM main.zahleing"),
              QStringList{"50000|2025-12-01|bar"});
}

TEST_F(Payments, AWaivedRemainderSettlesThePositionsOfThePayer)
{
    position(1, 3000, "A", 1500);
    open();
    // The waiver settles the position without adding money: the paid amount stays 15,00 of 30,00,
    // the position moves to B and the voucher gets status E.
    panel.lverzichtbox = true;
    EXPECT_TRUE(panel.storebeitraege(true));
    EXPECT_EQ(voucherRow(), QStringLiteral("E|150000"));
    EXPECT_EQ(positions(), QStringList{"B|150000"});
    EXPECT_TRUE(receipts().isEmpty());
}

TEST_F(Payments, TheResetTakesBackWhatWasPaidAndKeepsTheOverpayment)
{
    position(1, 3000, "B", 3000);
    voucherPaid(4000, "G");
    open();
    EXPECT_EQ(panel.nsummeueber, eur("10"));
    // Only the 30,00 on the position are taken back, with a receipt that carries its own note. The
    // 10,00 overpaid stay on the voucher and are not used to pay the position that is open again.
    EXPECT_TRUE(panel.resetzahlungseingang());
    EXPECT_EQ(positions(), QStringList{"A|0"});
    EXPECT_EQ(voucherRow(), QStringLiteral("G|100000"));
    EXPECT_EQ(stored("SELECT betrag || '|' || notiz FROM main.zahleing"),
              QStringList{"-300000|Zahlungseingang zurückgesetzt"});
    // Nothing paid any more: a further reset stores and records nothing.
    EXPECT_TRUE(panel.resetzahlungseingang());
    EXPECT_EQ(receipts().size(), 1);
}

TEST_F(Payments, AVoucherChangedElsewhereIsRefusedAndNoReceiptWritten)
{
    position(1, 3000);
    open();
    // Changes the stored row behind the panel's back, including its change time, as another
    // workstation would.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.bbeleg SET bzbezahlt = 10000, aendat = '2026-01-02 10:00:00' "
                                 "WHERE bgnr = 40")));
    prompter.expectQuestion(QStringLiteral("30,00 EUR"), true).expectMessage(kVoucherChangedMeanwhile);
    // An amount of zero stands for everything still open, here 30,00. The question is still asked,
    // and the conflict is found only on saving, where neither the position nor a receipt may be
    // written.
    EXPECT_FALSE(panel.setzahlungseingang(Money()));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(receipts().isEmpty());
    EXPECT_EQ(positions(), QStringList{"A|0"});
    // The stored voucher is shown again and takes the payment.
    EXPECT_EQ(panel.nbzbezahltbeleg, eur("1"));
    prompter.expectQuestion(QStringLiteral("30,00 EUR"), true);
    EXPECT_TRUE(panel.setzahlungseingang(Money()));
    EXPECT_EQ(receipts(), QStringList{"300000|10|1"});
}

TEST_F(Payments, NothingOpenNothingOverpaidOnlySaysSo)
{
    position(1, 3000, "B", 3000);
    voucherPaid(3000, "");
    open();
    // Only a message is expected and no question. The call returns false because there is nothing
    // to book.
    prompter.expectMessage(QStringLiteral("Keine Offenen Posten zu diesem Beleg und Beitragszahler."));
    EXPECT_FALSE(panel.setzahlungseingang(Money()));
    EXPECT_TRUE(prompter.satisfied());
    EXPECT_EQ(panel.payers(), QStringList{"B10"});
}

} // namespace
} // namespace kita::test
