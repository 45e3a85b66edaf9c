// The PK to FAD reconciliation and the note conversion where clients share their tables (the
// private MariaDB server, and SQLite with all clients in one database): only the active
// client's vouchers and addresses change, and a voucher the store refuses to save is
// counted, named and leaves its payer's old number in place.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "imports/pkfad.h"
#include "imports/tests/sheetbook.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

const QStringList kTables = {QStringLiteral("kind"), QStringLiteral("bbeleg"), QStringLiteral("adressen")};

class PKFadOnBothStores : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ctx.setPath(Folder::Tmp, dir.path());
        if (!onServer()) {
            for (const QString &t : kTables)
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")));
            setBoMultipleDatabases(false);
        }
        // Client 5 is active; client 6 has a child billed under the same PK number.
        put("kind", "kindnr, name, vorname, wlnotiz, mnr",
            {"1, 'Adler', 'Anna', '300000002', 5", "2, 'Bach', 'Ben', '300000002', 6"});
        put("bbeleg", "bgnr, kindnr, btyp, bznr, bzfadnr, bzobjnr, abznr, wbznr, mnr",
            {"1, 1, 'V', 1, 100, 1, 0, 0, 5", "2, 2, 'V', 2, 100, 1, 0, 0, 6",
             "3, 1, 'B', 3, 200, 1, 0, 0, 5"});
        put("adressen", "adrnr, name, extadrnr, extadrpar, mnr",
            {"1, 'Adler', 100, 'P', 5", "2, 'Bach', 100, 'P', 6", "3, 'Cramer', 200, 'P', 5"});
    }
    void TearDown() override
    {
        // The refusing trigger goes with the test: the server's test database is kept for the
        // next one, where a trigger of that name would stand in the way.
        if (onServer())
            server().exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        setBoMultipleDatabases(true);
        BackendFixture::TearDown();
    }
    void put(const char *name, const char *columns, const QStringList &values)
    {
        if (onServer()) {
            ASSERT_TRUE(seedRows(QString::fromLatin1(name), QString::fromLatin1(columns), values))
                << server().lastError().toStdString();
            return;
        }
        for (const QString &v : values)
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                      .arg(QString::fromLatin1(name), QString::fromLatin1(columns), v)))
                << db().lastError().toStdString();
    }
    // The store refuses to save voucher 3.
    void refuseVoucher3()
    {
        if (onServer())
            ASSERT_TRUE(
                server().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON bbeleg FOR EACH ROW "
                                             "BEGIN IF OLD.bgnr = 3 THEN SIGNAL SQLSTATE '45000' SET "
                                             "MESSAGE_TEXT = 'refused'; END IF; END")))
                << server().lastError().toStdString();
        else
            ASSERT_TRUE(db().exec(QStringLiteral("CREATE TRIGGER main.refuse BEFORE UPDATE ON bbeleg WHEN "
                                                 "OLD.bgnr = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    }
    QStringList vouchers()
    {
        return storedRows(QStringLiteral("SELECT bgnr, bzfadnr, bzobjnr FROM ") +
                          table(QStringLiteral("bbeleg")) + QStringLiteral(" ORDER BY bgnr"));
    }
};

TEST_P(PKFadOnBothStores, OnlyTheActiveClientsSavedVouchersAndTheirPayersChange)
{
    const QString file = dir.file(QStringLiteral("pkfad.xlsx"));
    writeBook(file, {{QStringLiteral("FAD"),
                      {{"", "", "", "KORVA-FAD", "", "", "", "", "CIP-PK-Nummer"},
                       {"", "", "", "5000", "11", "", "", "", "100", "1"},
                       {"", "", "", "6000", "12", "", "", "", "200", "1"}}}});
    refuseVoucher3();
    prompter.expectProtocol(QStringLiteral("impfad.htm"));
    importPKFadNr imp;
    ASSERT_TRUE(imp.abgleichPKFad(file, QString()));
    EXPECT_EQ(vouchers(), (QStringList{"1|5000|11", "2|100|1", "3|200|1"}));
    EXPECT_EQ(imp.nread, 2);
    EXPECT_EQ(imp.ndoneupd, 1);
    EXPECT_EQ(imp.nupd, 1);
    EXPECT_EQ(imp.nsavefail, 1);
    ASSERT_FALSE(imp.lines.isEmpty());
    EXPECT_TRUE(
        imp.lines.first().startsWith(QStringLiteral("Beleg 3 (Kind: Adler Anna) konnte nicht gespeichert "
                                                    "werden")))
        << imp.lines.first().toStdString();
    EXPECT_EQ(imp.lines.last(), QStringLiteral("1 Änderungen konnten nicht gespeichert werden"));
    EXPECT_EQ(storedRows(QStringLiteral("SELECT adrnr, extadrnr, extadrpar FROM ") +
                         table(QStringLiteral("adressen")) + QStringLiteral(" ORDER BY adrnr")),
              (QStringList{"1|0|", "2|100|P", "3|200|P"}));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_P(PKFadOnBothStores, TheNotesReachTheActiveClientsVouchersOnly)
{
    importPKFadNr imp;
    EXPECT_EQ(imp.importPKausInfo(), 1);
    EXPECT_EQ(vouchers(), (QStringList{"1|300000|2", "2|100|1", "3|300000|2"}));
}

INSTANTIATE_TEST_SUITE_P(Stores, PKFadOnBothStores, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
