// Debtor numbers on either store: the counter kept as a client definition is drawn past
// the numbers in use, and the duplicate report tells clients apart on a shared server.

#include "data/clientschema.h"
#include "data/registry.h"
#include "fees/fadnr.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

const QStringList kTables = {QStringLiteral("adressen"), QStringLiteral("bbeleg"), QStringLiteral("kind")};

class DebtorNumbersOnEitherStore : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (onServer())
            return;
        for (const QString &t : kTables)
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                << t.toStdString();
    }
    // Rows of a client table, with the client number last on the server.
    void seed(const QString &table, const QString &columns, const QStringList &rows, qint64 mnr = 5)
    {
        if (onServer()) {
            QStringList withClient;
            for (const QString &r : rows)
                withClient << r + QStringLiteral(", %1").arg(mnr);
            ASSERT_TRUE(seedRows(table, columns + QStringLiteral(", mnr"), withClient))
                << server().lastError().toStdString();
            return;
        }
        if (mnr != 5)
            return; // another client's rows live in another client's file
        for (const QString &r : rows)
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)").arg(table, columns, r)))
                << db().lastError().toStdString();
    }
};

TEST_P(DebtorNumbersOnEitherStore, TheSystemWideCounterIsDrawnPastTheNumbersInUseOfEveryClient)
{
    seed(QStringLiteral("adressen"), QStringLiteral("adrnr, name, extadrnr"),
         {QStringLiteral("1, 'Hand', 108")});
    seed(QStringLiteral("bbeleg"), QStringLiteral("bgnr, btyp, kindnr, bznr, bzfadnr, gueltigvon"),
         {QStringLiteral("1, 'V', 1, 2, 107, '2025-09-01'")});
    // Another client's address holds 109 (on the server, which all clients share).
    seed(QStringLiteral("adressen"), QStringLiteral("adrnr, name, extadrnr"),
         {QStringLiteral("2, 'Fremd', 109")}, 6);
    xregistry reg;
    reg.setsysdef(QStringLiteral("BEITRAG"), QStringLiteral("DEBITORNR"), QStringLiteral("FIBU-DEBNR-VONBIS"),
                  QStringLiteral("100;200"));
    reg.setsysdef(QStringLiteral("BEITRAG"), QStringLiteral("DEBITORNR"), QStringLiteral("FIBU-DEBNR-LFD"),
                  QStringLiteral("105"));
    bofadnr f;
    f.lfadnrjemandant = false;
    ASSERT_TRUE(f.preparefadnr());
    const qint64 first = onServer() ? 110 : 109;
    EXPECT_EQ(f.nnextfadnr, first);
    ASSERT_TRUE(f.setnextfadnr(0));
    EXPECT_EQ(f.nfadnr, first);
    ASSERT_TRUE(f.setnextfadnr(0));
    EXPECT_EQ(f.nfadnr, first + 1);
    EXPECT_EQ(reg.getsysdef(QStringLiteral("BEITRAG"), QStringLiteral("DEBITORNR"),
                            QStringLiteral("FIBU-DEBNR-LFD")),
              QString::number(first + 2));
    // A number someone holds is skipped when drawn.
    seed(QStringLiteral("adressen"), QStringLiteral("adrnr, name, extadrnr"),
         {QStringLiteral("3, 'Neu', %1").arg(first + 2)});
    ASSERT_TRUE(f.setnextfadnr(0));
    EXPECT_EQ(f.nfadnr, first + 3);
}

TEST_P(DebtorNumbersOnEitherStore, TheDuplicateReportCountsOtherClientsOnlyWithOneCounterForAll)
{
    seed(QStringLiteral("bbeleg"), QStringLiteral("bgnr, btyp, kindnr, bznr, bzfadnr"),
         {QStringLiteral("1, 'V', 1, 10, 1001"), QStringLiteral("2, 'V', 2, 11, 2002"),
          QStringLiteral("3, 'V', 3, 12, 2002")});
    seed(QStringLiteral("bbeleg"), QStringLiteral("bgnr, btyp, kindnr, bznr, bzfadnr"),
         {QStringLiteral("4, 'V', 1, 10, 1001")}, 6);
    bofadnr f;
    QStringList got;
    for (const auto &h : f.duplicateholders())
        got << QStringLiteral("%1 %2 %3").arg(h.nr).arg(h.fadnr).arg(h.adrnr);
    EXPECT_EQ(got, (QStringList{QStringLiteral("1 2002 11"), QStringLiteral("1 2002 12")}));
    if (!onServer())
        return;
    // One counter for all clients: the same number at address 10 of two clients is two holders.
    f.lfadnrjemandant = false;
    got.clear();
    for (const auto &h : f.duplicateholders())
        got << QStringLiteral("%1 %2 %3 %4").arg(h.nr).arg(h.fadnr).arg(h.adrnr).arg(h.mnr);
    EXPECT_EQ(got, (QStringList{QStringLiteral("1 1001 10 5"), QStringLiteral("1 1001 10 6"),
                                QStringLiteral("2 2002 11 5"), QStringLiteral("2 2002 12 5")}));
}

INSTANTIATE_TEST_SUITE_P(Stores, DebtorNumbersOnEitherStore,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
