// The city's list of its facilities: each row a client with the city's operator data,
// its places, accounts and a group of its own; a taken client id refuses its row, so a
// second run creates nothing.

#include "app/xprofile.h"
#include "imports/sapfacilities.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/failcommit.h"
#include "sepa/tests/support/sepafixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs the import against the fixture's database, which already holds a client. The queries of the
// tests leave that one out with mannr > 1.
class SapFacilitiesTest : public SepaFixture
{
protected:
    void SetUp() override
    {
        // The base fixture writes the client and the account the counters refer to, so it runs
        // first. Both counters start at 2, the next free number, so that the import's first client
        // does not collide with number 1.
        SepaFixture::SetUp();
        // The fixture's client and account were written without their key counters.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysids (tablename, nextid, returnids) VALUES "
                                             "('SYSMAN', 2, ''), ('SYSMBA', 2, '')")));
    }
    // Makes a new import for every call, so a second run of a file knows of the first only through
    // the database. The import is returned for its protocol and counters.
    diMandantenJorvel run(const QString &file)
    {
        diMandantenJorvel imp;
        // The city's values are set on the object and not read from an ini. The list has no column
        // for the town, so every client's town comes from ort, and vorwahl is put before telephone
        // and fax numbers.
        imp.settings.ort = QStringLiteral("Nürnberg");
        imp.settings.vorwahl = QStringLiteral("0911");
        imp.settings.trname = QStringLiteral("Stadt Nürnberg");
        imp.settings.trname2 = QStringLiteral("Jugendamt");
        // These four values end up in a single field, dsbeauftr, one below the other.
        imp.settings.dsborganisation = QStringLiteral("Stadt Nürnberg");
        imp.settings.dsbabteilung = QStringLiteral("Datenschutz");
        imp.settings.dsbstrasse = QStringLiteral("Rathausplatz 2");
        imp.settings.dsbplzort = QStringLiteral("90403 Nürnberg");
        imp.settings.stregio = QStringLiteral("564000");
        // True means that the file could be worked through, not that a row was taken. It is
        // expected even of the run whose commit fails.
        EXPECT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
        return imp;
    }
};

TEST(SapFacilityKind, TheDescriptionNamesTheKind)
{
    // Upper and lower case make no difference, as "KINDERKRIPPE" shows. A description naming two
    // kinds gets one letter: "Kindergarten und Hort" gives G and not H. An empty one gives M, the
    // same as "Mittagsbetreuung".
    const struct
    {
        const char *text, *kind;
    } cases[] = {{"Haus für Kinder", "S"},  {"Kindergarten und Hort", "G"},
                 {"Mittagsbetreuung", "M"}, {"KINDERKRIPPE", "K"},
                 {"Kinderhort", "H"},       {"", "M"}};
    for (const auto &c : cases)
        EXPECT_EQ(diMandantenJorvel::getEinrichtungsart(QString::fromUtf8(c.text)),
                  QString::fromLatin1(c.kind))
            << c.text;
}

// The city's values as an administrator writes them into [ImportJvl_MAN] of the system ini, each
// reaching its field: a key the import spelt otherwise would leave its field empty.
TEST(SapFacilitySettings, EveryEntryReachesItsField)
{
    // The order of these objects matters, since they are destroyed in reverse: the scope ends
    // before the context it uses, and the context before the ini it points to.
    QTemporaryDir dir;
    xprofile sysini;
    sysini.cinifilename = dir.filePath(QStringLiteral("sys.ini"));
    SimpleContext ctx;
    ctx.setIni(IniScope::System, &sysini);
    // storedSettings() takes no argument, so the ini can reach it only through the application
    // context put in place here.
    ScopedAppContext scope(&ctx);
    diMandantenJorvel::Settings want;
    const struct
    {
        const char *key, *value;
        // A pointer to the member lets one table serve both for filling want and for comparing
        // got, field by field.
        QString diMandantenJorvel::Settings::*field;
    } entries[] = {
        {"Ort", "Nürnberg", &diMandantenJorvel::Settings::ort},
        {"Vorwahl", "0911", &diMandantenJorvel::Settings::vorwahl},
        {"TraegerName", "Stadt Łańcut", &diMandantenJorvel::Settings::trname},
        {"TraegerName2", "Jugendamt", &diMandantenJorvel::Settings::trname2},
        {"TraegerStrasse", "Rathausplatz 2", &diMandantenJorvel::Settings::trstrasse},
        {"TraegerPLZ", "90403", &diMandantenJorvel::Settings::trplz},
        {"TraegerOrt", "Győr", &diMandantenJorvel::Settings::trort},
        {"TraegerEmail", "jugendamt@example.org", &diMandantenJorvel::Settings::tremail},
        {"TraegerAnsprechpartner", "Frau Şahin", &diMandantenJorvel::Settings::transprech},
        {"TraegerVertreter", "Herr Brandt", &diMandantenJorvel::Settings::trvertr},
        {"DSBOrganisation", "Stadt", &diMandantenJorvel::Settings::dsborganisation},
        {"DSBAbteilung", "Datenschutz", &diMandantenJorvel::Settings::dsbabteilung},
        {"DSBStrasse", "Hauptmarkt 1", &diMandantenJorvel::Settings::dsbstrasse},
        {"DSBPLZOrt", "90403 Nürnberg", &diMandantenJorvel::Settings::dsbplzort},
        {"StatRegion", "564000", &diMandantenJorvel::Settings::stregio},
    };
    // All entries are written before the settings are read once. Their values all differ, so two
    // keys that were swapped or led to the same field would be noticed. Each is written with a
    // leading blank, which the reading must drop: " 0911" has to arrive as "0911".
    for (const auto &e : entries) {
        ASSERT_TRUE(ini::writeValue(sysini.cinifilename, QStringLiteral("ImportJvl_MAN"),
                                    QString::fromLatin1(e.key),
                                    QStringLiteral(" ") + QString::fromUtf8(e.value)));
        want.*e.field = QString::fromUtf8(e.value);
    }
    const diMandantenJorvel::Settings got = diMandantenJorvel::storedSettings();
    for (const auto &e : entries)
        EXPECT_EQ(got.*e.field, want.*e.field) << e.key;
}

TEST_F(SapFacilitiesTest, RowsBecomeClientsWithAccountsAndGroupsAndASecondRunCreatesNone)
{
    const QString file = dir.path() + QStringLiteral("/einrichtungen.xlsx");
    const QStringList header = {
        "EINNAME",       "GEGENSTANDSART", "LFDNR",         "EINART",      "BE-NUMMER",    "BAUJAHR",
        "BETRIEBBEG",    "DIVA_KURZNAME",  "REG",           "KIGAPLANNAM", "KIGAPLANLAGE", "ADRESSE",
        "PLZ",           "EINTEL",         "EINFAX",        "MAILADR",     "IMPRESS",      "PERSBEMERK",
        "NACHRIBEMERK",  "BEMERK1",        "KOST",          "PLATZ",       "PLATZ03",      "PLATZ36",
        "PLATZGS",       "PLATZHS",        "PLATZINTEGRAT", "BANK1_IBAN",  "BANK1_BIC",    "BANK1_BLZ",
        "BANK1_KONTONR", "BANK1_NAME",     "BANK2_IBAN",    "BANK2_BIC",   "BANK2_NAME"};
    // Row 2 is complete. Row 3 has no GEGENSTANDSART, so its id comes from LFDNR, 18. Row 4
    // repeats KG01 from row 2 of the same file, and row 5 has a month 13. The blank row 6 ends the
    // list, so row 7 is neither read nor counted.
    writeSheet(file, {header,
                      {"Kindergarten Sonne",
                       "KG01",
                       "17",
                       "Kindergarten und Hort",
                       "123456",
                       "1995",
                       "09/1995",
                       "XAB12",
                       "Nord",
                       "Planbereich 3",
                       "Ost",
                       "Hauptstraße 5",
                       "90402",
                       "123 45 67",
                       "",
                       "sonne@example.org",
                       "www.example.org",
                       "",
                       "",
                       "Nur Bemerkung",
                       "4711",
                       "100",
                       "12",
                       "50",
                       "10",
                       "5",
                       "3",
                       "DE89 3704 0044 0532 0130 00",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       ""},
                      {"Haus für Kinder Mond",
                       "",
                       "18",
                       "Haus für Kinder",
                       "",
                       "",
                       "1995",
                       "YMO",
                       "Süd",
                       "",
                       "",
                       "Weg 1",
                       "90403",
                       "",
                       "",
                       "",
                       "",
                       "Personal",
                       "",
                       "Dritte",
                       "4712",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "70150000",
                       "1234567",
                       "Sparkasse",
                       "DE02120300000000202051",
                       "BYLADEM1001",
                       "Eigene"},
                      {"Mittagsbetreuung Stern",
                       "KG01",
                       "19",
                       "Mittagsbetreuung",
                       "",
                       "",
                       "",
                       "ZST",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       "",
                       ""},
                      {"Hort Zahl", "HZ01", "", "Hort", "", "", "13/1995", "ZHZ", "", "", "", "",
                       "",          "",     "", "",     "", "", "",        "",    "", "", "", "",
                       "",          "",     "", "",     "", "", "",        "",    "", "", ""},
                      {""},
                      {"Nach dem Ende", "NE01"}});
    diMandantenJorvel imp = run(file);
    // Rows 2 to 5, of which two are taken and two refused. A refused row does not stop the ones
    // after it.
    EXPECT_EQ(imp.protocol.read, 4);
    EXPECT_EQ(imp.protocol.created, 2);
    EXPECT_EQ(imp.protocol.refused, 2);
    const QString shown = imp.protocol.text();
    for (const char *line :
         {"Zeile 4 (Mittagsbetreuung Stern) abgewiesen: Der Mandanten-ID 'KG01' ist bereits vergeben",
          "Zeile 5 (Hort Zahl) abgewiesen: BETRIEBBEG '13/1995' ist kein Monat der Form mm/jjjj"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(line))) << shown.toStdString();

    // Line breaks are replaced by "/" so that each client stays on one line of the result. The two
    // fields break differently: the notes with carriage return and line feed, the data protection
    // officer with a carriage return alone. The brackets around fax would show a blank left behind
    // the area code when the number is empty.
    const QString clients = QStringLiteral(
        "SELECT id, einrichtng, name, einrart, einrnummer, baujahr, betriebvon, kname, region, strasse, plz, "
        "ort, "
        "telefon, '[' || fax || ']', email, webseite, replace(foerdnotiz, char(13, 10), '/'), extmanpar, "
        "plallg, "
        "pludrei, plregel, plschueler, plinteg, trname, trname2, replace(dsbeauftr, char(13), '/'), stregio, "
        "strechtsf, sttrart FROM sys.sysman WHERE mannr > 1 ORDER BY mannr");
    // For KG01 the general places are what the groups leave of the total: 100 - 12 - 50 - 10 - 5 -
    // 3 = 20. The two school groups are added up, 10 + 5 = 15. XAB12 loses its first letter, and
    // "123 45 67" becomes "0911 1234567". Client 18 gives "1995" where a month is wanted. This
    // leaves the date empty and does not refuse the row, unlike "13/1995".
    const std::string expected =
        "KG01|Kindergarten Sonne|Kindergarten Sonne|G|123456|1995|1995-09-01|AB12|Nord-Planbereich 3 Ost|"
        "Hauptstraße 5|90402|Nürnberg|0911 1234567|[0911]|sonne@example.org|www.example.org|Nur Bemerkung|"
        "4711;KG01|20|12|50|15|3|Stadt Nürnberg|Jugendamt|Stadt Nürnberg/Datenschutz/Rathausplatz 2/90403 "
        "Nürnberg|564000|01|01\n"
        "18|Haus für Kinder Mond|Haus für Kinder Mond|S||0||MO|Süd-|Weg 1|90403|Nürnberg|0911|[0911]|||"
        "Personal/Dritte|4712;|0|0|0|0|0|Stadt Nürnberg|Jugendamt|Stadt Nürnberg/Datenschutz/Rathausplatz "
        "2/90403 "
        "Nürnberg|564000|01|01";
    EXPECT_EQ(rows(clients), expected);
    // An IBAN loses its blanks, and for KG01 the import adds BIC and bank name, which the row
    // leaves empty. Client 18 shows that an account with only bank code and number is kept as it
    // is, and that the second account gets lfdnr 2.
    const QString accounts = QStringLiteral("SELECT m.id, a.lfdnr, a.iban, a.bic, a.blz, a.kontonr, a.name "
                                            "FROM sys.sysmba a JOIN sys.sysman m ON "
                                            "m.mannr = a.mannr WHERE m.mannr > 1 ORDER BY m.mannr, a.lfdnr");
    const std::string expectedAccounts = "KG01|1|DE89370400440532013000|COBADEFFXXX|||Commerzbank Köln\n"
                                         "18|1|||70150000|1234567|Sparkasse\n"
                                         "18|2|DE02120300000000202051|BYLADEM1001|||Eigene";
    EXPECT_EQ(rows(accounts), expectedAccounts);
    // A client's group carries its short name without the first letter. Groups without a name are
    // left out, since they do not come from the rows.
    const QString groups =
        QStringLiteral("SELECT g.name, m.id FROM sys.sysmgr g JOIN sys.sysmgm x ON x.mangrpnr = "
                       "g.mangrpnr JOIN sys.sysman m ON m.mannr = x.mannr WHERE g.name <> '' "
                       "ORDER BY g.name");
    EXPECT_EQ(rows(groups), "AB12|KG01\nMO|18");

    imp = run(file);
    EXPECT_EQ(imp.protocol.created, 0);
    // Rows 2 and 3 now meet their own ids from the first run, and rows 4 and 5 are refused as
    // before. Clients, accounts and groups must therefore equal the first run's results.
    EXPECT_EQ(imp.protocol.refused, 4);
    EXPECT_EQ(rows(clients), expected);
    EXPECT_EQ(rows(accounts), expectedAccounts);
    EXPECT_EQ(rows(groups), "AB12|KG01\nMO|18");
}

// The clients stand with the run's commit: when it fails, no client of the file stays, not
// even one whose group was written before, and the protocol says that none was taken.
TEST_F(SapFacilitiesTest, AFailedCommitKeepsNoClientNorGroupAndSaysSo)
{
    const QString file = dir.path() + QStringLiteral("/einrichtungen.xlsx");
    // Three columns are enough for a row to be taken. The group names used below are the short
    // names without their first letter, KL and KS.
    writeSheet(file, {{"EINNAME", "GEGENSTANDSART", "DIVA_KURZNAME"},
                      {"Kita Łąka", "KL01", "XKL"},
                      {"Kita Şen", "KS01", "XKS"}});
    // The condition names the group of the second client. The first client and its group have been
    // written by then, so the test covers rows that had already gone through.
    failCommitAfterSystemWrite(db(), QStringLiteral("INSERT"), QStringLiteral("sys.sysmgr"),
                               QStringLiteral("NEW.name = 'KS'"));
    const diMandantenJorvel imp = run(file);
    // Both rows went through before the commit, yet the counts have to be turned round afterwards:
    // two read, none created, two refused.
    EXPECT_EQ(imp.protocol.countsLine(), importCountsLine(ImportNoun::mandanten(), 2, 0, 2));
    EXPECT_TRUE(imp.protocol.lost);
    EXPECT_TRUE(imp.protocol.text().contains(QStringLiteral("Die Daten konnten nicht gespeichert werden: ")))
        << imp.protocol.text().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM sys.sysman WHERE mannr > 1")), "");
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM sys.sysmgr WHERE name <> ''")), "");
    // No client number of the lost run may remain in the import, as no client with that number
    // exists.
    EXPECT_EQ(imp.nmannr, 0);
}

TEST_F(SapFacilitiesTest, AColumnTheListLacksIsToldAndReadsAsEmpty)
{
    // The list's columns but those left out: a row is taken as if they were empty, and the
    // protocol names them once.
    const struct
    {
        QStringList left;
        const char *line;
    } cases[] = {
        {{}, nullptr},
        {{"KOST", "BANK2_KONTOALIAS"},
         "Der Datei fehlen die Spalten KOST, BANK2_KONTOALIAS; sie werden leer gelesen."},
    };
    int n = 0;
    for (const auto &c : cases) {
        QStringList header, row;
        // The columns come from the import's own list, so one added there is covered without a
        // change here. One left out is missing from header and row alike.
        for (const char *column : kSapFacilityColumns)
            if (const QString name = QString::fromUtf8(column); !c.left.contains(name)) {
                header << name;
                // Name and id carry the number of the case, because both cases share one database
                // and a repeated id would refuse the second row. Other cells but KOST stay empty.
                row << (name == u"EINNAME"          ? QStringLiteral("Krippe Łąka %1").arg(n + 1)
                        : name == u"GEGENSTANDSART" ? QStringLiteral("KL%1").arg(n + 1)
                        : name == u"KOST"           ? QStringLiteral("4711")
                                                    : QString());
            }
        // Here n is raised, after name and id were built with n + 1. File and client of a case
        // therefore share the number: liste1 with KL1, liste2 with KL2.
        const QString file = dir.path() + QStringLiteral("/liste%1.xlsx").arg(++n);
        writeSheet(file, {header, row});
        const diMandantenJorvel imp = run(file);
        EXPECT_EQ(imp.protocol.created, 1) << imp.protocol.text().toStdString();
        // Comparing the whole filtered list shows that the line comes exactly once, and that a
        // complete list gets none.
        EXPECT_EQ(imp.protocol.lines.filter(QStringLiteral("Der Datei")),
                  c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList());
    }
    // The separator stays even when the cost centre is missing: "4711;KL1" for the full list and
    // ";KL2" without KOST. The part behind it is thus still the id.
    EXPECT_EQ(rows(QStringLiteral("SELECT id, extmanpar FROM sys.sysman WHERE mannr > 1 ORDER BY mannr")),
              "KL1|4711;KL1\nKL2|;KL2");
}

} // namespace
} // namespace kita::test
