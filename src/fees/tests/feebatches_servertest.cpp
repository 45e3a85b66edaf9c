// Ending agreements with copies that take the later monthly vouchers along, on either
// store: the vouchers move to the copies in the batch's one transaction under the months'
// locks, and a move that the store refuses leaves every agreement and voucher as before.

#include "billingfixture.h"
#include "data/clientschema.h"
#include "fees/bbeleg.h"
#include "fees/feebatches.h"
#include "fees/feerefunds.h"
#include "fees/voucherdeactivation.h"
#include "feestorefixture.h"

namespace kita::test {
namespace {

// The tables handed to FeeStoreFixture. The list holds block beside the fee tables because
// heldLocks() reads the month locks from it.
const QStringList kTables = {
    QStringLiteral("kind"),     QStringLiteral("belegung"), QStringLiteral("adressen"),
    QStringLiteral("erzber"),   QStringLiteral("bbeleg"),   QStringLiteral("bpos"),
    QStringLiteral("blauf"),    QStringLiteral("beitrart"), QStringLiteral("bartbetr"),
    QStringLiteral("beitrsma"), QStringLiteral("bvorlage"), QStringLiteral("jugamt"),
    QStringLiteral("smandat"),  QStringLiteral("block")};

// Runs the batches without their forms, once per store. Queries name their tables through table(),
// so one expected list serves both stores. The tests rely on the seeded numbering: child 9 has
// agreement 1009, child 11 has agreement 1011 and the billed March voucher 3011.
class VoucherMoveOnEitherStore : public FeeStoreFixture
{
protected:
    VoucherMoveOnEitherStore() : FeeStoreFixture(kTables) {}
    void SetUp() override
    {
        FeeStoreFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so this one has to ask
        // before it seeds.
        if (stopped())
            return;
        ASSERT_TRUE(fixture.seed(15)) << fixture.error.toStdString();
        // Child 9 gets an April voucher beside its March one.
        ASSERT_TRUE(fixture.insert("bbeleg", {{QStringLiteral("bgnr"), Value(qint64(3109))},
                                              {QStringLiteral("kindnr"), Value(qint64(9))},
                                              {QStringLiteral("bvnr"), Value(qint64(1009))},
                                              {QStringLiteral("bsmanr"), Value(qint64(1))},
                                              {QStringLiteral("btyp"), Value(QStringLiteral("B"))},
                                              {QStringLiteral("bjahr"), Value(qint64(2025))},
                                              {QStringLiteral("bmonat"), Value(qint64(4))}}))
            << fixture.error.toStdString();
    }
    // The agreements and vouchers of children 9 and 11.
    QStringList records()
    {
        // A copy gets its number from the store, so the number itself can't be expected. An
        // agreement's own row shows 0, a voucher still on a seeded agreement shows that number,
        // such as 1009, and one moved to a copy shows 1. This holds as long as seeded agreements
        // stay below 2000 and copies don't. Sorting btyp downwards puts the V rows before the B
        // rows.
        return storedRows(
            QStringLiteral("SELECT kindnr, btyp, bjahr, bmonat, gueltigvon, gueltigbis, bstatus, "
                           "CASE WHEN bvnr = 0 THEN 0 WHEN bvnr < 2000 THEN bvnr ELSE 1 END FROM ") +
            table(QStringLiteral("bbeleg")) +
            QStringLiteral(" WHERE kindnr IN (9, 11) ORDER BY kindnr, btyp DESC, bmonat, gueltigvon"));
    }
    FeeBatchEnd batch()
    {
        FeeBatchEnd b;
        b.agreements = {1009, 1011};
        // An end on 28 February makes the copies start on 1 March, so the vouchers of March and
        // April lie after the end and have to move.
        b.denddate = QDate(2025, 2, 28);
        b.lfolgebv = b.lcopy = b.lmovebelege = true;
        return b;
    }
    QStringList heldLocks()
    {
        // Counts a lock as held by lstat = 1. An empty result therefore means that no lock is
        // held, not that block has no rows.
        return storedRows(QStringLiteral("SELECT lkey FROM ") + table(QStringLiteral("block")) +
                          QStringLiteral(" WHERE lstat = 1"));
    }
    BillingFixture fixture{5};
};

TEST_P(VoucherMoveOnEitherStore, TheLaterVouchersMoveToTheCopies)
{
    FeeBatchEnd end = batch();
    ASSERT_TRUE(end.updatebv()) << end.cerror.toStdString();
    // Both counters count agreements: they stand at 2 although three vouchers move, two of child 9
    // and one of child 11.
    EXPECT_EQ(end.nclosedbv, 2);
    EXPECT_EQ(end.nupdatedbv, 2);
    // "1" marks a voucher of a copy; the billed March voucher of 11 moved as well.
    EXPECT_EQ(records(), (QStringList{"9|V|0|0|2024-09-01|2025-02-28||0", "9|V|0|0|2025-03-01|||0",
                                      "9|B|2025|3|2025-03-01|2025-03-31||1", "9|B|2025|4||||1",
                                      "11|V|0|0|2024-09-01|2025-02-28||0", "11|V|0|0|2025-03-01|||0",
                                      "11|B|2025|3|2025-03-01|2025-03-31|A|1"}))
        << prompter.messages().join(u'\n').toStdString();
    // Each copy holds its own child's vouchers.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("bbeleg")) +
                         QStringLiteral(" v JOIN ") + table(QStringLiteral("bbeleg")) +
                         QStringLiteral(" c ON c.bgnr = v.bvnr AND c.kindnr = v.kindnr AND c.btyp = 'V' AND "
                                        "c.gueltigvon = '2025-03-01' WHERE v.btyp = 'B'")),
              QStringList{"3"});
    EXPECT_EQ(heldLocks(), QStringList());
}

TEST_P(VoucherMoveOnEitherStore, AMoveTheStoreRefusesLeavesEveryAgreementAndVoucherAsBefore)
{
    // The store refuses to move child 11's voucher, after child 9's have moved.
    const bool made =
        onServer()
            ? server().exec(QStringLiteral(
                  "CREATE TRIGGER stopmove BEFORE UPDATE ON bbeleg FOR EACH ROW BEGIN IF OLD.bgnr = 3011 "
                  "AND NEW.bvnr <> OLD.bvnr THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Testsperre "
                  "Umzug'; END IF; END"))
            : db().exec(QStringLiteral("CREATE TRIGGER main.stopmove BEFORE UPDATE ON bbeleg WHEN OLD.bgnr = "
                                       "3011 AND NEW.bvnr <> OLD.bvnr BEGIN SELECT RAISE(ABORT, "
                                       "'Testsperre Umzug'); END"));
    // The trigger is written twice because MariaDB refuses with SIGNAL and SQLite with RAISE. Its
    // test for a changed bvnr lets other updates of voucher 3011 pass, so the batch fails at the
    // move itself.
    ASSERT_TRUE(made) << (onServer() ? server().lastError() : db().lastError()).toStdString();
    const QStringList before = records();
    // records() reads bbeleg alone. Counting bpos as well shows whether positions of a half-made
    // copy stayed behind.
    const qint64 positions = storedCount(QStringLiteral("bpos"));
    FeeBatchEnd end = batch();
    EXPECT_FALSE(end.updatebv());
    // The message has to name the child and the step that failed. Comparing just its start and end
    // leaves the text between them free.
    EXPECT_TRUE(
        end.cerror.startsWith(QStringLiteral("Bei Anna Kind11 ist ein Fehler aufgetreten: Die Monatsbelege "
                                             "konnten nicht auf die Folgevereinbarung übertragen werden.")))
        << end.cerror.toStdString();
    EXPECT_TRUE(end.cerror.endsWith(QStringLiteral("Es wurden keine Änderungen gespeichert.")));
    EXPECT_EQ(records(), before);
    EXPECT_EQ(storedCount(QStringLiteral("bpos")), positions);
    // The month locks have to be given back after a failure too, or the months would stay closed
    // to the next batch.
    EXPECT_EQ(heldLocks(), QStringList());
}

TEST_P(VoucherMoveOnEitherStore, VouchersAreSetInactiveAndRefundedWhereTheyAreStored)
{
    // March to May for child 9: March and April are stored, May is made inactive at once.
    VoucherDeactivation off;
    off.agreements = {1009, 1011};
    off.cminjm = QStringLiteral("202503");
    off.cmaxjm = QStringLiteral("202505");
    ASSERT_TRUE(off.validate().isEmpty());
    ASSERT_TRUE(off.run()) << off.cerror.toStdString();
    // Two agreements over three months make six vouchers. The billed March voucher of child 11 is
    // passed over, which leaves 5 set inactive and 1 reported; its row below keeps status A.
    EXPECT_EQ(off.report(),
              QStringLiteral("Es wurden 5 Monatsbelege auf inaktiv gesetzt!\n1 Monatsbelege konnten "
                             "nicht deaktiviert werden."));
    EXPECT_EQ(storedRows(QStringLiteral("SELECT bvnr, bmonat, bstatus FROM ") +
                         table(QStringLiteral("bbeleg")) +
                         QStringLiteral(" WHERE btyp = 'B' AND bvnr IN (1009, 1011) ORDER BY bvnr, bmonat")),
              (QStringList{"1009|3|S", "1009|4|S", "1009|5|S", "1011|3|A", "1011|4|S", "1011|5|S"}));

    // Half of child 11's billed March comes back to the main payer.
    FeeRefunds refund;
    refund.agreements = {1011};
    refund.nbjahr = 2025;
    refund.nbmonat = 3;
    // The entries of positions count from 0, while opos() below counts from 1.
    refund.positions[0].bartnr = BillingFixture::kRefund;
    refund.positions[0].anteil = Money::fromWhole(50);
    ASSERT_TRUE(refund.validate().isEmpty());
    ASSERT_TRUE(refund.run()) << refund.cerror.toStdString();
    EXPECT_EQ(refund.nupdatedbelege, 1);
    boBBeleg march;
    ASSERT_TRUE(march.read(Value(qint64(3011))));
    // The refund turns the billed voucher's status from A to T.
    EXPECT_EQ(march.ds.value(QStringLiteral("bstatus")).toString().trimmed(), QStringLiteral("T"));
    // Fatal on a wrong count, because the next lines read position 3. The refund is that third
    // position, with a negative amount: a share of 50 gives -100.00, half of 200.00.
    ASSERT_EQ(march.nposcount, 3);
    EXPECT_EQ(march.opos(3).pstatus, QString());
    EXPECT_EQ(march.opos(3).ebetrag, BillingFixture::eur("-100.00"));
    EXPECT_EQ(march.opos(3).betragbz, BillingFixture::eur("-100.00"));
    EXPECT_EQ(heldLocks(), QStringList());
}

// Makes two runs of each TEST_P above, with backendName supplying the part of the test name that
// tells the stores apart.
INSTANTIATE_TEST_SUITE_P(Stores, VoucherMoveOnEitherStore,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
