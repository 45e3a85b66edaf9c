// Undoing a run of invoices on either store: a run whose voucher numbers are not the last
// drawn stays, whoever asks for the undo, and the last one gives its numbers back.

#include "data/clientschema.h"
#include "data/odbc.h"
#include "data/systables.h"
#include "fees/calcbbelege.h"
#include "fees/feerunreset.h"
#include "feestorefixture.h"

namespace kita::test {
namespace {

class FeeRunResetNumbers : public FeeStoreFixture
{
protected:
    FeeRunResetNumbers()
        : FeeStoreFixture({QStringLiteral("blauf"), QStringLiteral("bpos"), QStringLiteral("bbeleg"),
                           QStringLiteral("rechnung"), QStringLiteral("rechnblk"),
                           QStringLiteral("rechnpos")})
    {
    }
    // The voucher counters are the client's definitions, on the server where it keeps them.
    QStringList serverTables() const override
    {
        registerSystemTables();
        QStringList t = FeeStoreFixture::serverTables();
        if (isServerTable(QStringLiteral("sysmpr")))
            t << QStringLiteral("sysmpr");
        return t;
    }
    void SetUp() override
    {
        FeeStoreFixture::SetUp();
        if (stopped())
            return;
        if (!tablePresent(QStringLiteral("sysmpr"))) {
            registerSystemTables();
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysmpr")),
                                               session.schemaOf(QStringLiteral("sysmpr"))));
        }
        const struct
        {
            const char *table, *columns, *row;
        } seeds[] = {
            {"blauf", "blnr, datum, ausfdatum, abrart, bsmanr, mnr",
             "12, '2025-03-20', '2025-03-20', 'S', 1, 5"},
            {"bbeleg", "bgnr, kindnr, bsmanr, btyp, bstatus, bjahr, bmonat, mnr",
             "1, 1, 1, 'B', 'A', 2025, 3, 5"},
            {"bpos", "bpnr, parentnr, ptyp, pstatus, lfdnr, abrlaufnr, mnr", "10, 1, 'B', 'A', 1, 12, 5"},
            {"rechnung", "renr, belegnr, abrlaufnr, mnr", "1, 10, 12, 5"},
            {"rechnblk", "rbnr, renr, mnr", "1, 1, 5"},
        };
        for (const auto &s : seeds) {
            const QString t = QString::fromLatin1(s.table), c = QString::fromLatin1(s.columns),
                          r = QString::fromLatin1(s.row);
            if (onServer())
                ASSERT_TRUE(seedRows(t, c, {r})) << s.table << ": " << server().lastError().toStdString();
            else
                ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)").arg(t, c, r)))
                    << s.table << ": " << db().lastError().toStdString();
        }
    }
    QString state()
    {
        return storedRows(
                   QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT count(*) FROM %2), (SELECT "
                                  "pstatus FROM %3)")
                       .arg(table(QStringLiteral("blauf")), table(QStringLiteral("rechnung")),
                            table(QStringLiteral("bpos"))))
            .value(0);
    }
};

TEST_P(FeeRunResetNumbers, ARunNotLastOfItsNumbersStaysAndTheLastGivesItsNumbersBack)
{
    // Number 11 went to a later invoice.
    storeNextBelegNr(12, 2025);
    ASSERT_EQ(getNextBelegNr(2025), 12);
    const QString refused = undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten"));
    EXPECT_TRUE(refused.contains(QStringLiteral("nicht der zuletzt ausgeführte Abrechnungslauf")))
        << refused.toStdString();
    EXPECT_EQ(state(), QStringLiteral("1|1|A"));
    EXPECT_EQ(getNextBelegNr(2025), 12);

    storeNextBelegNr(11, 2025);
    EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 3, 20), QStringLiteral("Kindergarten")), QString());
    EXPECT_EQ(state(), QStringLiteral("0|0|"));
    EXPECT_EQ(getNextBelegNr(2025), 10);
}

INSTANTIATE_TEST_SUITE_P(Stores, FeeRunResetNumbers, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
