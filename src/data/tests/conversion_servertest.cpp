// The version-4 conversion of a shared server database: every client's rows at
// once, with plain statements.

#include "data/clientschema.h"
#include "data/conversion.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

// Gives the server tests three hand-made tables instead of the full client schema. serverTables()
// is empty, so each test has to call makeTables() before its first INSERT.
class ServerConversion : public BackendFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
    }
    // Only the columns the conversion reads and writes.
    QStringList serverTables() const override { return {}; }
    // Dropping first lets a second test, or a later run on the same server, create the tables
    // anew. The zero and empty defaults matter: columns an INSERT leaves out, such as gemnr, count
    // as not yet filled.
    void makeTables()
    {
        for (const char *sql :
             {"DROP TABLE IF EXISTS kind", "DROP TABLE IF EXISTS belegung", "DROP TABLE IF EXISTS bartbetr",
              "CREATE TABLE kind (kindnr int NOT NULL, mnr int NOT NULL, gemnr int NOT NULL DEFAULT 0)",
              "CREATE TABLE belegung (idnr int NOT NULL, mnr int NOT NULL, kindnr int NOT NULL, zeitkat "
              "char(2) NOT "
              "NULL DEFAULT '', art char(1) NOT NULL DEFAULT '', gemnr int NOT NULL DEFAULT 0, buzeitkat "
              "decimal(2,0) "
              "NOT NULL DEFAULT 0, zkmanu tinyint(1) NOT NULL DEFAULT 0)",
              "CREATE TABLE bartbetr (idnr int NOT NULL, mnr int NOT NULL, betragz11 decimal(12,4) NOT NULL "
              "DEFAULT 0, "
              "betragz12 decimal(12,4) NOT NULL DEFAULT 0, betragz13 decimal(12,4) NOT NULL DEFAULT 0)"})
            ASSERT_TRUE(server().exec(QString::fromLatin1(sql))) << server().lastError().toStdString();
    }
};

TEST_P(ServerConversion, Version4OverEveryClient)
{
    makeTables();
    // Child 1 exists in clients 7 and 8 with different municipalities.
    ASSERT_TRUE(server().exec("INSERT INTO kind (kindnr, mnr, gemnr) VALUES (1, 7, 5), (1, 8, 6)"))
        << server().lastError().toStdString();
    // Booking 2 of client 7 has art 'B' and so stays untouched, with gemnr and buzeitkat at 0. The
    // other two get art '0', their own client's gemnr and the category, '04' giving 3 and '02'
    // giving 2.
    ASSERT_TRUE(
        server().exec("INSERT INTO belegung (idnr, mnr, kindnr, zeitkat, art, buzeitkat, zkmanu) VALUES "
                      "(1, 7, 1, '04', '', 0, 1), (1, 8, 1, '02', '', 0, 0), (2, 7, 1, '04', 'B', 0, 0)"));
    // A betragz11 other than 0 replaces both other amounts, so 50, 10, 0 becomes 50, 50, 50.
    // Client 8 has 0 there and keeps its 3 and 3.
    ASSERT_TRUE(server().exec("INSERT INTO bartbetr (idnr, mnr, betragz11, betragz12, betragz13) VALUES "
                              "(1, 7, 50, 10, 0), (1, 8, 0, 3, 3)"));
    updateVersion4();
    EXPECT_EQ(prompter.messages(), QStringList({"2 Belegungen aktualisiert!", "1 Beiträge aktualisiert!"}));
    // Set by hand or not, every booking without a kind takes the category.
    EXPECT_EQ(storedRows("SELECT mnr, idnr, art, gemnr, buzeitkat FROM belegung ORDER BY mnr, idnr"),
              QStringList({"7|1|0|5|3", "7|2|B|0|0", "8|1|0|6|2"}));
    // The columns have four decimals; the cast to an integer makes 50 read as "50" in the compared
    // text.
    EXPECT_EQ(
        storedRows(
            "SELECT mnr, CAST(betragz12 AS SIGNED), CAST(betragz13 AS SIGNED) FROM bartbetr ORDER BY mnr"),
        QStringList({"7|50|50", "8|3|3"}));
}

// Run client by client, the conversion leaves the other clients' rows as they are.
TEST_P(ServerConversion, Version4OfOneClientLeavesTheOthers)
{
    makeTables();
    ASSERT_TRUE(server().exec("INSERT INTO kind (kindnr, mnr, gemnr) VALUES (1, 7, 5), (1, 8, 6)"));
    ASSERT_TRUE(
        server().exec("INSERT INTO belegung (idnr, mnr, kindnr, zeitkat, art, buzeitkat, zkmanu) VALUES "
                      "(1, 7, 1, '04', '', 0, 1), (1, 8, 1, '02', '', 0, 0)"));
    ASSERT_TRUE(server().exec("INSERT INTO bartbetr (idnr, mnr, betragz11, betragz12, betragz13) VALUES "
                              "(1, 7, 50, 10, 0), (1, 8, 40, 3, 3)"));
    // The argument is the client number (mnr) whose rows may change, so the counts told drop to
    // one each.
    updateVersion4(8);
    EXPECT_EQ(prompter.messages(), QStringList({"1 Belegungen aktualisiert!", "1 Beiträge aktualisiert!"}));
    // Client 7's booking would qualify by its values, but its art is still empty between the bars.
    EXPECT_EQ(storedRows("SELECT mnr, idnr, art, gemnr, buzeitkat FROM belegung ORDER BY mnr, idnr"),
              QStringList({"7|1||0|0", "8|1|0|6|2"}));
    EXPECT_EQ(
        storedRows(
            "SELECT mnr, CAST(betragz12 AS SIGNED), CAST(betragz13 AS SIGNED) FROM bartbetr ORDER BY mnr"),
        QStringList({"7|10|0", "8|40|40"}));
}

// TEST_P bodies run only through an instantiation; this one names MariaDb as the single backend.
INSTANTIATE_TEST_SUITE_P(Store, ServerConversion, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
