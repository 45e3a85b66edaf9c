/*
 * Writes small spreadsheets into the fixture's folder, runs them through diMandantenGeneric and
 * compares the import protocol with the rows left in sys.sysman and sys.sysmba. Every run uses a
 * new importer object, so its counts stand for that run alone, while the database carries over
 * between the runs of one test. The repeated imports rely on this: a client made by the first run
 * must be found by the next, by id or by facility name. Expected rows are strings with the columns
 * joined by '|', so they depend on the column order of the SELECT beside them.
 */
#include "imports/clientgeneric.h"
#include "imports/tests/childtemplate.h"
#include "support/clientfixture.h"
#include "users/usertables.h"

using namespace kita;
using namespace kita::test;

namespace {

class ClientGenericTest : public ClientFixture
{
protected:
    ClientGenericTest() : ClientFixture(ClientSetup().systemTables()) {}
    void SetUp() override
    {
        // The user tables go on top of what the base class sets up, so the base call comes first.
        // A fatal failure in SetUp makes googletest skip the test body.
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db()));
    }
    // Statements are taken as UTF-8 because one of them compares with 'Stadt Łódź'; read as
    // Latin-1 it would match no row.
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
};

} // namespace

TEST_F(ClientGenericTest, RowsBecomeClientsWithAccountsAndTakenIdsAreRefused)
{
    const QString file = dir.path() + QStringLiteral("/Mandanten.xlsx");
    // Hort Mond ends Monday at 07:00 after starting at 08:00. The row is still taken and stzeitvon
    // and stzeitbis keep both times, but Monday's slot in zeiten stays empty: '#08:00|17:00###'
    // has Tuesday in the second of five slots parted by '#'.
    writeSheet(
        file,
        {{"EINRICHTUNG",   "DIVA_ID",       "DIVA_NAME1",
          "DIVA_NAME2",    "DIVA_NAMESEPA", "DIVA_KST",
          "EXTMANPAR",     "GLAEUBIGER_ID", "VON_MO",
          "BIS_MO",        "VON_DI",        "BIS_DI",
          "PLAETZE_U3",    "BANK1_IBAN",    "BANK1_BLZ",
          "BANK1_KONTONR", "BANK1_NAME",    "BANK2_IBAN",
          "BANK2_BLZ",     "BANK2_KONTONR", "DIVA_INBETRIEBNAHMEDATUM"},
         {"Kita Sonne",
          "SONNE",
          "Stadt",
          "Nord",
          "",
          "",
          "K-17",
          "DE98 ZZZ0 9999 9999 99",
          "7:30",
          "1600",
          "",
          "",
          "12",
          "",
          "70150000",
          "1234567",
          "Stadtsparkasse",
          "",
          "70150000",
          "",
          "01.09.1999"},
         {"Hort Mond", "MOND",  "Verein",      "",      "Hortverein", "KST 4", "X",
          "",          "08:00", "07:00",       "08:00", "17:00",      "",      "DE89 3704 0044 0532 0130 00",
          "",          "",      "Eigene Bank", "",      "",           "",      ""},
         {"Kita Stern", "STERN", "", "", "", "", "", "", "", "", "",
          "",           "viele", "", "", "", "", "", "", "", ""},
         {"Kita Kalt", "KALT", "Gemeinde", "", "", "", "", "", "25:00", "", "",
          "",          "",     "",         "", "", "", "", "", "",      ""},
         {"", "LEER", "Nach", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
         {"Kita Nach", "NACH", "Nach", "", "", "", "", "", "", "", "",
          "",          "",     "",     "", "", "", "", "", "", ""}});
    diMandantenGeneric imp;
    // True means the sheet was accepted as a client template. Refused rows do not make it false;
    // they show only in the protocol.
    ASSERT_TRUE(imp.importFile(file));
    // Six data rows are written but four are read: the row with the blank EINRICHTUNG ends the
    // reading, so Kita Nach below it is neither counted nor made.
    EXPECT_EQ(imp.protocol.read, 4);
    EXPECT_EQ(imp.protocol.created, 2);
    EXPECT_EQ(imp.protocol.refused, 2);
    const QString shown = imp.protocol.text();
    EXPECT_TRUE(shown.contains(QStringLiteral("Zeile 4 (Kita Stern) abgewiesen: ")) &&
                shown.contains(QStringLiteral("PLAETZE_U3 'viele' ist keine Zahl")) &&
                shown.contains(QStringLiteral("DIVA_NAME1 ist leer")) == false)
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Zeile 5 (Kita Kalt) abgewiesen: VON_MO '25:00' ist keine "
                                              "gültige Uhrzeit")))
        << shown.toStdString();

    // Values reach the table in one form: '7:30' and '1600' become 07:30 and 16:00, the creditor
    // id loses its blanks, 01.09.1999 becomes 1999-09-01 and a blank PLAETZE_U3 becomes 0.
    // DIVA_NAMESEPA goes before the joined DIVA_NAME1 and DIVA_NAME2 ('Hortverein', else 'Stadt
    // Nord'), and DIVA_KST before EXTMANPAR ('KST 4', not 'X').
    EXPECT_EQ(
        rows("SELECT trim(id), namedta, extmanpar, sepaglid, stzeitvon, stzeitbis, zeiten, pludrei, "
             "betriebvon FROM sys.sysman ORDER BY mannr"),
        (QStringList{"SONNE|Stadt Nord|K-17|DE98ZZZ09999999999|07:30|16:00|07:30|16:00####|12|1999-09-01",
                     "MOND|Hortverein|KST 4||08:00|07:00|#08:00|17:00###|0|"}));
    // An account by bank code and account number without IBAN; one with bank code only is
    // none; blanks leave the IBAN.
    EXPECT_EQ(rows("SELECT trim(m.id), b.lfdnr, coalesce(b.iban, ''), coalesce(b.blz, ''), "
                   "coalesce(b.kontonr, ''), b.name FROM sys.sysmba b JOIN sys.sysman m "
                   "ON m.mannr = b.mannr ORDER BY b.banknr"),
              (QStringList{"SONNE|1||70150000|1234567|Stadtsparkasse",
                           "MOND|1|DE89370400440532013000|||Eigene Bank"}));

    // The same template again finds each client by its id and updates it: no client and no
    // account is made twice.
    diMandantenGeneric again;
    ASSERT_TRUE(again.importFile(file));
    EXPECT_EQ(again.protocol.created, 0) << again.protocol.text().toStdString();
    EXPECT_EQ(again.protocol.updated, 2) << again.protocol.text().toStdString();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM sys.sysman WHERE trim(id) = 'SONNE'"), QStringList{"1"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM sys.sysmba"), QStringList{"2"});

    // Without EINRICHTUNG the file is no client template.
    const QString wrong = dir.path() + QStringLiteral("/falsch.xlsx");
    writeSheet(wrong, {{"NAME"}, {"Kita"}});
    diMandantenGeneric none;
    EXPECT_FALSE(none.importFile(wrong));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM sys.sysman"), QStringList{"2"});
}

// A first installation's template has no ids: its rows make clients with ids of their
// names, and the next run finds them by their facility names, also written in capitals.
TEST_F(ClientGenericTest, ARowWithoutIdIsMadeAndFoundByItsFacilityNameOnTheNextRun)
{
    const QString file = dir.path() + QStringLiteral("/OhneId.xlsx");
    writeSheet(file, {{"EINRICHTUNG", "DIVA_ID", "DIVA_NAME1"},
                      {"Kita Sonne", "", "Stadt"},
                      {"Kita Mond", "MOND", "Verein"}});
    diMandantenGeneric imp;
    ASSERT_TRUE(imp.importFile(file));
    EXPECT_EQ(imp.protocol.created, 2) << imp.protocol.text().toStdString();
    EXPECT_EQ(imp.protocol.refused, 0) << imp.protocol.text().toStdString();
    // The made id KITASO01 is built from 'Kita Sonne': six letters without the blank, in capitals,
    // then 01. A given id such as MOND is taken as it stands.
    EXPECT_EQ(rows("SELECT trim(id), name FROM sys.sysman ORDER BY mannr"),
              (QStringList{"KITASO01|Stadt", "MOND|Verein"}));

    writeSheet(file, {{"EINRICHTUNG", "DIVA_ID", "DIVA_NAME1"},
                      {"KITA SONNE", "", "Stadt Nord"},
                      {"Kita Mond", "", "Verein"}});
    diMandantenGeneric again;
    ASSERT_TRUE(again.importFile(file));
    EXPECT_EQ(again.protocol.created, 0) << again.protocol.text().toStdString();
    EXPECT_EQ(again.protocol.updated, 2) << again.protocol.text().toStdString();
    // A row found by name brings its spelling into einrichtng and its DIVA_NAME1 into name, but
    // the id stays: the blank DIVA_ID neither clears MOND nor makes a second id for Kita Sonne.
    EXPECT_EQ(rows("SELECT trim(id), name, einrichtng FROM sys.sysman ORDER BY mannr"),
              (QStringList{"KITASO01|Stadt Nord|KITA SONNE", "MOND|Verein|Kita Mond"}));

    // Two clients of one facility name: the row needs its id.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET einrichtng = 'Kita Sonne'")));
    // Both clients now match row 2, so the lookup cannot choose one. Only the row is refused;
    // importFile still returns true.
    diMandantenGeneric twice;
    ASSERT_TRUE(twice.importFile(file));
    EXPECT_TRUE(twice.protocol.text().contains(QStringLiteral(
        "Zeile 2 (KITA SONNE) abgewiesen: Die Einrichtung 'KITA SONNE' ist mehrfach vorhanden")))
        << twice.protocol.text().toStdString();
}

TEST_F(ClientGenericTest, AColumnTheSheetLacksIsToldAndReadsAsEmpty)
{
    // Only the facility column is required; every other column the sheet lacks is named
    // once, and its row is still taken.
    const struct
    {
        QStringList left;
        // Null stands for a sheet with every column, where no such line may appear.
        const char *line;
    } cases[] = {
        {{}, nullptr},
        {{"BANK2_KONTOALIAS"}, "Der Datei fehlt die Spalte BANK2_KONTOALIAS; sie wird leer gelesen."},
        {{"BIS_FR", "VON_FR", "TR_FAX"},
         "Der Datei fehlen die Spalten TR_FAX, VON_FR, BIS_FR; sie werden leer gelesen."},
    };
    // The number goes into name, id and file, so each case creates a client of its own instead of
    // updating the one before.
    int n = 0;
    for (const auto &c : cases) {
        ++n;
        QStringList header, row;
        for (const char *column : kClientColumns)
            if (const QString name = QString::fromUtf8(column); !c.left.contains(name)) {
                header << name;
                row << (name == u"EINRICHTUNG"  ? QStringLiteral("Żłobek Gwiazdka %1").arg(n)
                        : name == u"DIVA_ID"    ? QStringLiteral("GW%1").arg(n)
                        : name == u"DIVA_NAME1" ? QStringLiteral("Stadt Łódź")
                                                : QString());
            }
        const QString file = dir.path() + QStringLiteral("/Mandanten%1.xlsx").arg(n);
        writeSheet(file, {header, row});
        diMandantenGeneric imp;
        ASSERT_TRUE(imp.importFile(file));
        EXPECT_EQ(imp.protocol.created, 1) << n << " " << imp.protocol.text().toStdString();
        // Comparing the whole filtered list also catches a line told twice. The last case expects
        // TR_FAX first although left names it last, so the order told is not that of left.
        EXPECT_EQ(imp.protocol.lines.filter(QStringLiteral("Der Datei")),
                  c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList())
            << n;
    }
    EXPECT_EQ(rows("SELECT count(*) FROM sys.sysman WHERE name = 'Stadt Łódź'"), QStringList{"3"});
}
