// Fee types from a configuration file: the settings row, fee types created or renamed
// with their newest amount set overwritten, amounts per booking-time category in their
// columns, modes compared exactly, other facilities passed over, and a row that cannot
// be saved leaving every fee type as it was.

#include "data/clientschema.h"
#include "fees/feetypeimport.h"
#include "support/clientfixture.h"
#include "util/money.h"

#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Runs the fee-type import against a real client database: each test writes a small configuration
// file, hands it to the importer with a start date and a facility name, then checks both the
// importer's own state and the rows in beitrart and bartbetr. SetUp seeds one fee type, number 90,
// with two dated amount sets, so that overwriting, leaving alone and undoing can be told apart.
// The tests share the file writer, the SQL helper and the header row, whose field order gives
// every data row its meaning. Amounts are stored as ten-thousandths, so 95,50 in the file becomes
// 955000.
class FeeTypeImport : public ClientFixture
{
protected:
    FeeTypeImport() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables()) {}
    void SetUp() override
    {
        // The base SetUp has to come first because the statements below already use db(). A fatal
        // assertion here keeps the test body from running on a half-seeded database.
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // An existing fee type with two amount sets, the newer with amounts in the columns
        // the configuration never writes.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.beitrart (bartnr, bez, text, mnr) VALUES (90, "
                                             "'Grundbeitrag', 'Grundbeitrag', 5)")));
        // Set 91 is the newer by gueltigvon and is the one a rename must overwrite. Set 90 has to
        // survive untouched.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, betrag, "
                                             "betragz3, betragz12, betragz13, mnr) "
                                             "VALUES (90, 90, '2023-09-01', 800000, 0, 0, 0, 5), (91, 90, "
                                             "'2024-09-01', 900000, 10000, 20000, 30000, 5)")));
    }
    // The configuration as the other program writes it: Windows code page, CR LF.
    QString writeConfig(const QStringList &lines)
    {
        // Every call in a test writes to this same path and truncates it, so a path returned
        // earlier points to the newest content.
        const QString path = dir.path() + QStringLiteral("/beitragsarten.csv");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The encoding matters for the "ü" in "Früh": it is one byte here and two in UTF-8, so an
        // importer decoding the file wrongly would store another name.
        QStringEncoder cp1252("windows-1252");
        f.write(cp1252.encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return path;
    }
    // Rows are joined with ";", while the queries join their columns with "|" themselves. In SQL
    // one NULL operand makes the whole concatenation NULL, hence the coalesce where a column may
    // be unset.
    QString stored(const QString &sql) { return queryRows(db(), sql).join(u';'); }

    const QString header = QStringLiteral(
        "Einrichtung;Modus;Key;KeyField;ArtField;Beitragsart;ZKField;Ersetzt;ID;Typ;Bereich;Betrag;KST;"
        "1-2Std;2-3Std;3-4Std;4-5Std;5-6Std;6-7Std;7-8Std;8-9Std;9-10Std;10-11Std;BetragField");
};

TEST_F(FeeTypeImport, TheFacilitysRowsCreateAndUpdateFeeTypes)
{
    // A title line stands before the header here, so the importer has to look for the field names
    // rather than expect them first.
    const QString file = writeConfig(
        {QStringLiteral("Konfiguration der Beitragsarten"), header,
         QStringLiteral("Sonne;H;essen|milch;kind_id;art;standard;;;;;;;;;;;;;;;;;;"),
         QStringLiteral("Sonne;;GB;kid;;Grundbeitrag Kiga;;Grundbeitrag;G1;B;K;95,50;100;;;;;;;;;;;betrag"),
         QStringLiteral("Sonne;Z;BZ;kid;;Buchungszeit \"Früh\";;;Z1;B;K;10;200;50;60;120;130;140;150;160;170;"
                        "180;190;"),
         QStringLiteral("Sonne;V;EG;kid;;Essensgeld;;;E1;E;K;3,20;300;;;;;;;;;;;"),
         QStringLiteral("Sonne;m;SP;kid;;Spielgeld;;;S1;S;K;2;;;;;;;;;;;;"),
         QStringLiteral("Sonne;;GB2;kid;;Grundbeitrag;;;G2;B;K;1;;;;;;;;;;;;"),
         QStringLiteral("Mond;;X;kid;;Fremd;;;;;;5;;;;;;;;;;;;")});
    xBeitragsArtenImportService s;
    ASSERT_TRUE(s.setBeitragsArtenByConfigFile(file, QDate(2025, 9, 1), QStringLiteral("Sonne")))
        << prompter.texts().join(u'\n').toStdString() << db().lastError().toStdString();

    // In the "H" row the general columns carry settings: Key holds the meal keys split at "|",
    // KeyField and ArtField the two key names, Beitragsart the standard name. All are upper-cased.
    EXPECT_EQ(s.cessenkeyname, QStringLiteral("ESSEN|MILCH"));
    EXPECT_EQ(s.nessenkeyparts, 2);
    EXPECT_EQ(s.cbartkey1name, QStringLiteral("KIND_ID"));
    EXPECT_EQ(s.cbartkey2name, QStringLiteral("ART"));
    EXPECT_EQ(s.cstdbartname, QStringLiteral("STANDARD"));
    // ZKField is empty in the settings row, so the default name applies.
    EXPECT_EQ(s.cbetreuungszeitfield, QStringLiteral("BETREUUNGSZEIT_LFD"));
    ASSERT_EQ(s.nbartcount(), 5) << "the settings row and the other facility's are no fee types";

    // "Ersetzt" renames the fee type and overwrites its newest set, date included.
    EXPECT_EQ(s.abart.at(0).bartnr, 90);
    EXPECT_EQ(
        stored(QStringLiteral("SELECT bez || '|' || text || '|' || id || '|' || barttyp || '|' || bbereich "
                              "|| '|' || kostenst FROM main.beitrart WHERE bartnr = 90")),
        QStringLiteral("Grundbeitrag Kiga|Grundbeitrag Kiga|G1|B|K|100"));
    // Only date and base amount of set 91 change: 900000 becomes 955000, and betragz3 and
    // betragz12 keep their seeded 10000 and 20000.
    EXPECT_EQ(
        stored(QStringLiteral("SELECT idnr || '|' || gueltigvon || '|' || betrag || '|' || betragz3 || '|' "
                              "|| betragz12 FROM main.bartbetr WHERE bartnr = 90 ORDER BY idnr")),
        QStringLiteral("90|2023-09-01|800000|0|0;91|2025-09-01|955000|10000|20000"));
    // Amounts per booking-time category: category 3 in betragz4, category 10 in betragz11.
    const qint64 bz = s.abart.at(1).bartnr;
    // The quotation marks belong to the name; the importer does not strip them as CSV quoting.
    EXPECT_EQ(
        stored(QStringLiteral("SELECT bez || '|' || variabel || '|' || multiple FROM main.beitrart WHERE "
                              "bartnr = %1")
                   .arg(bz)),
        QStringLiteral("Buchungszeit \"Früh\"|0|0"));
    // The numbering skips betragz3: "1-2Std" (50) and "2-3Std" (60) go to betragz1 and betragz2,
    // "3-4Std" (120) to betragz4, and "10-11Std" (190) to betragz11.
    EXPECT_EQ(stored(QStringLiteral(
                         "SELECT betrag || '|' || betragz1 || '|' || betragz2 || '|' || betragz4 || '|' "
                         "|| betragz11 || '|' || coalesce(betragz3, 0) FROM main.bartbetr WHERE bartnr = %1")
                         .arg(bz)),
              QStringLiteral("100000|500000|600000|1200000|1900000|0"));
    // "V" makes a variable fee type; a lower-case "m" is a plain one.
    EXPECT_EQ(
        stored(QStringLiteral("SELECT bez || '|' || variabel || '|' || multiple FROM main.beitrart WHERE "
                              "bartnr IN (%1, %2) ORDER BY bartnr")
                   .arg(s.abart.at(2).bartnr)
                   .arg(s.abart.at(3).bartnr)),
        QStringLiteral("Essensgeld|1|0;Spielgeld|0|0"));
    // An empty "Ersetzt" creates a fee type even when one of that name exists.
    EXPECT_NE(s.abart.at(4).bartnr, 90);
    // Number 90 is now called "Grundbeitrag Kiga", so the one row left with the old name is the
    // newly created type.
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM main.beitrart WHERE bez = 'Grundbeitrag'")),
              QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM main.beitrart WHERE bez = 'Fremd'")),
              QStringLiteral("0"));

    // The importer's look-ups compare exactly.
    EXPECT_EQ(s.getBArtIdxByKey(QStringLiteral("EG")), 3);
    EXPECT_EQ(s.getBArtIdxByKey(QStringLiteral("eg")), 0);
    EXPECT_EQ(s.getBArtIdxByName(QStringLiteral("Spielgeld")), 4);
    EXPECT_EQ(s.getBArtIdxByName(QStringLiteral("Spielgeld ")), 0);
    EXPECT_EQ(s.abart.at(0).betragfield, QStringLiteral("betrag"));

    // The children export's columns the file names, each handed out with its ending.
    const auto text = [](const std::optional<RunTimeColumn> &c) {
        return c ? c->text() : QStringLiteral("-");
    };
    EXPECT_EQ(text(s.standardAmountColumn()), QStringLiteral("STANDARD_BETRAG"));
    EXPECT_EQ(text(s.keyNumberColumn(1)), QStringLiteral("KIND_ID_LFD"));
    EXPECT_EQ(text(s.keyNumberColumn(2)), QStringLiteral("ART_LFD"));
    EXPECT_EQ(s.careTimeColumn().text(), QStringLiteral("BETREUUNGSZEIT_LFD"));
    QStringList meals;
    for (const RunTimeColumn &c : s.mealColumns())
        meals << c.text();
    EXPECT_EQ(meals, QStringList({"ESSEN", "MILCH"}));
    EXPECT_EQ(text(s.abart.at(0).amountField), QStringLiteral("betrag"));
    // Unlike the names from the settings row, a fee type's name keeps its case when "_BETRAG" is
    // appended.
    EXPECT_EQ(text(s.abart.at(0).amountByName), QStringLiteral("Grundbeitrag Kiga_BETRAG"));
    EXPECT_EQ(text(s.abart.at(2).amountField), QStringLiteral("-")) << "no BetragField";
}

TEST_F(FeeTypeImport, ASettingsRowAloneIsFoundAndOtherFilesAreNot)
{
    xBeitragsArtenImportService s;
    // A settings row is enough for success, even with no fee type. ZKField is filled this time,
    // and its name is taken upper-cased without a "_LFD" ending.
    EXPECT_TRUE(s.setBeitragsArtenByConfigFile(
        writeConfig({header, QStringLiteral("Sonne;H;essen;kid;;std;zeit;;;;;;;;;;;;;;;;;")}),
        QDate(2025, 9, 1), QStringLiteral("Sonne")));
    EXPECT_EQ(s.nbartcount(), 0);
    EXPECT_EQ(s.nessenkeyparts, 1);
    EXPECT_EQ(s.cbetreuungszeitfield, QStringLiteral("ZEIT"));
    EXPECT_EQ(s.careTimeColumn().text(), QStringLiteral("ZEIT"));
    EXPECT_FALSE(s.keyNumberColumn(2)) << "the settings row names no second key";
    // The file is well formed but has no row for "Sonne", which counts as failure.
    EXPECT_FALSE(
        s.setBeitragsArtenByConfigFile(writeConfig({header, QStringLiteral("Mond;;X;;;Fremd;;;;;;5")}),
                                       QDate(2025, 9, 1), QStringLiteral("Sonne")));
    EXPECT_FALSE(s.setBeitragsArtenByConfigFile(
        writeConfig({QStringLiteral("Einrichtung;Modus"), QStringLiteral("Sonne;H")}), QDate(2025, 9, 1),
        QStringLiteral("Sonne")))
        << "no field-name row";
    EXPECT_FALSE(s.setBeitragsArtenByConfigFile(dir.path() + QStringLiteral("/fehlt.csv"), QDate(2025, 9, 1),
                                                QStringLiteral("Sonne")));
}

TEST_F(FeeTypeImport, ARowThatCannotBeSavedLeavesEveryFeeTypeAsItWas)
{
    // The trigger rejects only the third row. ABORT undoes just the failing statement, so the
    // insert and the rename from the rows before it disappear only if the importer rolls back the
    // whole import.
    ASSERT_TRUE(
        db().exec(QStringLiteral("CREATE TRIGGER main.kaputt BEFORE INSERT ON beitrart WHEN NEW.bez = "
                                 "'Kaputt' BEGIN SELECT RAISE(ABORT, 'kaputt'); END")));
    const QString before = stored(QStringLiteral("SELECT bartnr || bez FROM main.beitrart ORDER BY bartnr"));
    xBeitragsArtenImportService s;
    EXPECT_FALSE(s.setBeitragsArtenByConfigFile(
        writeConfig({header, QStringLiteral("Sonne;;A;;;Neu;;;;;;1"),
                     QStringLiteral("Sonne;;B;;;Grundbeitrag neu;;Grundbeitrag;;;;2"),
                     QStringLiteral("Sonne;;C;;;Kaputt;;;;;;3")}),
        QDate(2025, 9, 1), QStringLiteral("Sonne")));
    // The importer's list must be empty too, or callers would see fee types that are not in the
    // database.
    EXPECT_EQ(s.nbartcount(), 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT bartnr || bez FROM main.beitrart ORDER BY bartnr")), before);
    // The rename would have set this amount to 20000 and the date to 2025-09-01.
    EXPECT_EQ(stored(QStringLiteral("SELECT gueltigvon || '|' || betrag FROM main.bartbetr WHERE idnr = 91")),
              QStringLiteral("2024-09-01|900000"));
}

TEST_F(FeeTypeImport, TheImportSaysWhatItTook)
{
    const QString file = writeConfig(
        {header, QStringLiteral("Sonne;;A;;;Neu;;;;;;1,50"), QStringLiteral("Sonne;;B;;;Noch neuer;;;;;;2")});
    // Both calls below pass a null date, for which the import uses today's date; it appears in the
    // message and in gueltigvon.
    ctx.setToday(QDate(2025, 10, 1));
    prompter
        .expectMessage(
            QStringLiteral("2 Beitragsarten der Einrichtung 'Sonne' wurden ab dem 01.10.2025 übernommen."))
        .expectMessage(QStringLiteral("wurden keine Beitragsarten der Einrichtung 'Mond' übernommen."));
    // The blanks around the facility name are trimmed before matching, and the message shows the
    // trimmed name.
    EXPECT_TRUE(importBeitragsArten(file, QStringLiteral(" Sonne "), QDate()));
    EXPECT_FALSE(importBeitragsArten(file, QStringLiteral("Mond"), QDate()));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    // The rows in this file end after Betrag, so trailing fields may be left out; 1,50 is stored
    // as 15000.
    EXPECT_EQ(
        stored(QStringLiteral("SELECT b.bez || '|' || a.gueltigvon || '|' || a.betrag FROM main.beitrart b "
                              "JOIN main.bartbetr a ON a.bartnr = b.bartnr WHERE b.bez = 'Neu'")),
        QStringLiteral("Neu|2025-10-01|15000"));
}

} // namespace
} // namespace kita::test
