/*
 * Writes small xlsx files, runs the staff import over them and checks two results against each
 * other: the rows in adressen, mitarb, anstell and grultg, and the protocol the user reads. The
 * fixture opens the database and the temporary folder, and text() and count() turn a query into
 * one comparable value. The import reports refused rows and a failed commit through its protocol
 * rather than its return value, so the tests read the counters and the text after a true result as
 * well. Only a file that is not a staff template makes importFile return false.
 */
#include "imports/staffgeneric.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/failcommit.h"
#include "imports/tests/importfixture.h"

using namespace kita;
using namespace kita::test;

namespace {

class StaffGenericTest : public ImportFixture
{
protected:
    // Messages are allowed wholesale because these tests judge the import by its protocol and the
    // tables.
    void SetUp() override
    {
        ImportFixture::SetUp();
        prompter.allowMessages();
    }
    // Expects SQL that yields one value; the tests join several columns with '|' so that a single
    // comparison covers them all.
    QString text(const QString &sql) { return db().selectValue(sql).toString(); }
    // The zero passed along is the fallback for a query without a value.
    qint64 count(const QString &sql) { return db().selectValue(sql, {}, Value(qint64(0))).toInt(); }
};

// Space, hyphen, semicolon, underscore and full stop start a new word, an apostrophe does not:
// o'neil becomes O'neil, not O'Neil. The other letters are lowered, umlauts included, so mÜLLER
// ends as Müller.
TEST(StaffGenericNames, WordsCapitalised)
{
    EXPECT_EQ(capitalisedWords(QStringLiteral("mÜLLER-lüdenscheidt")), QStringLiteral("Müller-Lüdenscheidt"));
    EXPECT_EQ(capitalisedWords(QStringLiteral("anna maria")), QStringLiteral("Anna Maria"));
    EXPECT_EQ(capitalisedWords(QStringLiteral("o'neil;de_la.cruz")), QStringLiteral("O'neil;De_La.Cruz"));
}

// One file carries good, refused and trailing rows together, which shows that a refused row does
// not stop the rows after it.
TEST_F(StaffGenericTest, RowsBecomeStaffWithEmploymentsAndRefusalsNameTheRow)
{
    const QString file = dir.path() + QStringLiteral("/Personal.xlsx");
    // The header counts as row 1, so Kurz stands in row 4 and Lang in row 5. Fern has nothing but
    // a name, the least a person needs here. The blank row before Nach ends the reading.
    writeSheet(file,
               {{"FUNKTION", "NAME", "VORNAME", "VERTRAGART", "VON_MO", "BIS_MO", "VON_DI", "BIS_DI",
                 "EINTRITT", "AUSTRITT", "GRUPPE", "GRUPPENLEITUNG", "GEBURTSDATUM", "ANSTELLUNG_BEREICH"},
                {"erzieherin", "mÜLLER-lüdenscheidt", "anna", "Befristet", "07:30", "12:00", "", "",
                 "01.09.2024", "31.07.2025", "Igel", "ja", "", ""},
                {"", "maier", "anna", "unbefristet", "08:00", "07:00", "800", "1600", "", "", "", "", "", ""},
                {"", "Kurz", "Tom", "Teilzeit", "", "", "", "", "", "", "", "", "1990-01-01", ""},
                {"", "Lang", "Eva", "", "", "", "", "", "", "", "", "", "", "Nord"},
                {"", "Fern", "Ida", "", "", "", "", "", "", "", "", "", "", ""},
                {"", "", "", "", "", "", "", "", "", "", "", "", "", ""},
                {"", "Nach", "Leer", "", "", "", "", "", "", "", "", "", "", ""}});
    diPersonalGeneric imp;
    ASSERT_TRUE(imp.importFile(file));
    // Müller, Maier, Kurz, Lang and Fern are read; Nach, behind the blank row, is not counted.
    // Three created and two refused add up to the five read.
    EXPECT_EQ(imp.protocol.read, 5);
    EXPECT_EQ(imp.protocol.created, 3);
    EXPECT_EQ(imp.protocol.refused, 2);
    const QString shown = imp.protocol.text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("3 Personen importiert"))) << shown.toStdString();
    // The date is refused for its form: the same day as 01.01.1990 would follow the form of the
    // dates accepted in row 2.
    EXPECT_TRUE(
        shown.contains(QStringLiteral("Zeile 4 (Kurz, Tom) abgewiesen: GEBURTSDATUM '1990-01-01' ist kein "
                                      "gültiges Datum")))
        << shown.toStdString();
    // An area the import cannot accept refuses the whole person instead of storing her without it.
    EXPECT_TRUE(shown.contains(QStringLiteral("Zeile 5 (Lang, Eva) abgewiesen: Bereich 'Nord'")))
        << shown.toStdString();

    // Counting with mitarb = 1 shows that the created addresses are marked as staff too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adressen WHERE mitarb = 1")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adressen WHERE name = 'Nach'")), 0);
    // The contract type is kept as one letter and the dates in ISO form. The working times hold
    // five days parted by '#', begin and end parted by '|': Monday 07:30 to 12:00 and four empty
    // days give 07:30|12:00####.
    EXPECT_EQ(text(QStringLiteral(
                  "SELECT m.initialen || '|' || m.funktion || '|' || e.vertragart || '|' || e.zeiten "
                  "|| '|' || e.beginndat || '|' || e.enddat FROM adressen a JOIN mitarb m ON "
                  "m.adrnr = a.adrnr JOIN anstell e ON e.adrnr = a.adrnr "
                  "WHERE a.name = 'Müller-Lüdenscheidt' AND a.vorname = 'Anna'")),
              QStringLiteral("AM|Erzieherin|b|07:30|12:00####|2024-09-01|2025-07-31"));
    // Monday ends before it begins (08:00 to 07:00), so it stays empty, yet the row is accepted.
    // Tuesday's 800 and 1600 are read as 08:00 and 16:00, which gives #08:00|16:00###. The
    // initials AM occur twice, so they need not be unique.
    EXPECT_EQ(
        text(QStringLiteral("SELECT m.initialen || '|' || e.vertragart || '|' || e.zeiten FROM adressen a "
                            "JOIN mitarb m ON m.adrnr = a.adrnr JOIN anstell e ON e.adrnr = a.adrnr "
                            "WHERE a.name = 'Maier'")),
        QStringLiteral("AM|u|#08:00|16:00###"));
    // An employment is stored even when the row says nothing about it. The '|' tells two empty
    // columns from a missing record.
    EXPECT_EQ(text(QStringLiteral(
                  "SELECT coalesce(e.vertragart, '') || '|' || coalesce(e.zeiten, '') FROM adressen a "
                  "JOIN anstell e ON e.adrnr = a.adrnr WHERE a.name = 'Fern'")),
              QStringLiteral("|"));
    // The "ja" under GRUPPENLEITUNG becomes a leadership entry tied to the group of the same row.
    EXPECT_EQ(text(QStringLiteral(
                  "SELECT l.funktion || '|' || g.bez FROM grultg l JOIN gruppe g ON g.grunr = l.grunr")),
              QStringLiteral("Leitung|Igel"));

    // Without FUNKTION or EINRICHTUNG the file is not a staff template.
    const QString wrong = dir.path() + QStringLiteral("/falsch.xlsx");
    writeSheet(wrong, {{"NAME"}, {"Kind"}});
    diPersonalGeneric none;
    EXPECT_FALSE(none.importFile(wrong));
    EXPECT_TRUE(
        none.protocol.text().startsWith(QStringLiteral("Es konnten keine Personen importiert werden!\n")))
        << none.protocol.text().toStdString();
}

} // namespace

// Both rows are valid by themselves, so what is refused here comes from the commit alone.
TEST_F(StaffGenericTest, AFailedCommitImportsNothingAndSaysSo)
{
    // Has to be armed before the import, since it is the import's own write to adressen that sets
    // off the failure.
    failCommitAfterWriteTo(db(), QStringLiteral("adressen"));
    const QString file = dir.path() + QStringLiteral("/Personal.xlsx");
    writeSheet(file, {{"FUNKTION", "NAME", "VORNAME"}, {"", "Berg", "Eva"}, {"", "Ost", "Jan"}});
    diPersonalGeneric imp;
    // A failed commit still returns true; the caller learns of it from the protocol only.
    ASSERT_TRUE(imp.importFile(file));
    EXPECT_TRUE(imp.protocol.text().startsWith(QStringLiteral("0 Personen importiert")))
        << imp.protocol.text().toStdString();
    // Rows already accepted move to the refused ones when the commit fails, so the counters agree
    // with the empty table.
    EXPECT_EQ(imp.protocol.refused, 2);
    EXPECT_TRUE(imp.protocol.text().contains(QStringLiteral("Die Daten konnten nicht gespeichert werden: ")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adressen")), 0);
}

TEST_F(StaffGenericTest, AColumnTheTemplateLacksIsToldAndReadsAsEmpty)
{
    // The template's columns but those left out; a column left out reads as empty and the
    // protocol says which. Without EINRICHTUNG the template is of its other form: no lack.
    const struct
    {
        QStringList left;
        // Null where no line about missing columns may appear.
        const char *line;
    } cases[] = {
        {{"EINRICHTUNG"}, nullptr},
        {{"EINRICHTUNG", "TITEL"}, "Der Datei fehlt die Spalte TITEL; sie wird leer gelesen."},
        {{"EINRICHTUNG", "ORTSTEIL", "TITEL", "BIS_FR"},
         "Der Datei fehlen die Spalten TITEL, ORTSTEIL, BIS_FR; sie werden leer gelesen."},
    };
    // Numbers the files, so that no case overwrites another's, and names the failing case in the
    // output.
    int n = 0;
    for (const auto &c : cases) {
        QStringList header, row;
        for (const char *column : kStaffColumns)
            if (const QString name = QString::fromUtf8(column); !c.left.contains(name)) {
                header << name;
                // Only NAME and TITEL carry text; the other columns are present but empty, which
                // is enough to create a person.
                row << (name == u"NAME"    ? QStringLiteral("Şahin")
                        : name == u"TITEL" ? QStringLiteral("Dr.")
                                           : "");
            }
        const QString file = dir.path() + QStringLiteral("/Personal%1.xlsx").arg(++n);
        writeSheet(file, {header, row});
        diPersonalGeneric imp;
        ASSERT_TRUE(imp.importFile(file));
        EXPECT_EQ(imp.protocol.created, 1) << imp.protocol.text().toStdString();
        const QStringList told = imp.protocol.lines.filter(QStringLiteral("Der Datei"));
        // Comparing the whole filtered list also catches a second, unwanted line. The names come
        // in the import's own order: TITEL before ORTSTEIL, although the case lists them the other
        // way round.
        EXPECT_EQ(told, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList()) << n;
    }
    // The cases share one database: three runs with the same name leave three records, not one
    // merged record. Only the first file has the TITEL column, hence a single 'Dr.'.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adressen WHERE name = 'Şahin'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adressen WHERE titel = 'Dr.'")), 1);
}
