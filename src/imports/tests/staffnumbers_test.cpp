// Staff numbers taken from payroll lists: the person-id list of one client found by name and
// birth date, and the personnel-number workbook with one sheet per facility found by name
// and entry date; a second run only finds the numbers present.

#include "data/boenv.h"
#include "imports/hooks.h"
#include "imports/staffnumbers.h"
#include "imports/tests/failcommit.h"
#include "imports/tests/importfixture.h"
#include "imports/tests/sheetbook.h"

#include <gtest/gtest.h>
#include <optional>

namespace kita::test {
namespace {

// Seeds persons directly by SQL and reads the stored numbers back as text, so the tests can
// compare the whole staff table with one string.
class StaffNumbersTest : public ImportFixture
{
protected:
    // Without staff data the person gets an address only, with mitarb false and no row in mitarb;
    // that is the case of a known person who is not an employee. With it, the pair gives the entry
    // date and the number held before the import, where "" means none yet.
    void person(int adrnr, int mnr, const char *name, const char *vorname, const QDate &born, bool active,
                std::optional<std::pair<QDate, const char *>> staff)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO adressen (adrnr, name, vorname, gebdatum, aktiv, "
                                             "mitarb, mnr) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                              {adrnr, QString::fromUtf8(name), QString::fromUtf8(vorname), Value(born),
                               Value(active), Value(staff.has_value()), mnr}));
        if (staff) {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO mitarb (adrnr, eintrdatum, persid, mnr) "
                                                 "VALUES (?, ?, ?, ?)"),
                                  {adrnr, Value(staff->first), QString::fromLatin1(staff->second), mnr}));
        }
    }
    // Lists every staff record whatever its facility; a person without a mitarb row does not
    // appear.
    std::string persids() { return rows(QStringLiteral("SELECT adrnr, persid FROM mitarb ORDER BY adrnr")); }
    // The protocol ends with its totals, so they can be compared apart from the lines before them;
    // n must not exceed the number of lines.
    static std::string tail(const QStringList &lines, int n)
    {
        return lines.mid(lines.size() - n).join(u'\n').toStdString();
    }
};

// A row of the person-id list: the id in columns 1 to 3, name 5, first name 6, birth date 25.
QStringList qtsRow(const QString &a, const QString &b, const QString &c, const QString &name,
                   const QString &vorname, const QString &born)
{
    // Sized to 25 so that index 24, the birth date, exists; the cells not set stay empty.
    QStringList r(25);
    r[0] = a, r[1] = b, r[2] = c, r[4] = name, r[5] = vorname, r[24] = born;
    return r;
}

// Each row of the list leads to another outcome, and the second run shows that importing the same
// file again changes nothing.
TEST_F(StaffNumbersTest, PersonIdsAreStoredUpdatedOrFoundPresent)
{
    // Before the import: 1 and 5 have no number, 2 has another one, 3 already has the right one,
    // and 4 has no staff record.
    person(1, 1, "Muster", "Max", QDate(1980, 2, 1), true, std::pair{QDate(2020, 1, 1), ""});
    person(2, 1, "Schulz", "Eva", QDate(1975, 5, 5), true, std::pair{QDate(2020, 1, 1), "ALT"});
    person(3, 1, "Klein", "Ida", QDate(1990, 1, 1), true, std::pair{QDate(2020, 1, 1), "7-8-0000009"});
    person(4, 1, "Ohne", "Stab", QDate(1985, 3, 3), true, std::nullopt);
    person(5, 1, "Lang", "Tom", QDate(1970, 7, 7), true, std::pair{QDate(2020, 1, 1), ""});
    QStringList header(25);
    // The headings are checked at fixed places. ID_PERSON heads the fourth column, while the id
    // itself is put together from the first three.
    header[3] = QStringLiteral("ID_PERSON"), header[4] = QStringLiteral("NACHNAME");
    header[5] = QStringLiteral("VORNAME"), header[24] = QStringLiteral("GEBURTSDATUM_BEDIENSTETER");
    const QString file = dir.file(QStringLiteral("qts.xlsx"));
    // Muster is new, Schulz replaces ALT, Klein is present. Leer is unknown, Ohne has no staff
    // data, and Lang's id has 12 + 1 + 2 + 1 + 8 = 24 characters, above the limit of 20. The row
    // without an id ends the reading, so the last row, which would give Muster 9-9-0000009, has no
    // effect.
    writeBook(file, {{QStringLiteral("Personal"),
                      {header, qtsRow("12", "34", "567", "Muster", "Max", "01.02.1980"),
                       qtsRow("12", "34", "", "Schulz", "Eva", "05.05.1975"),
                       qtsRow("7", "8", "9", "Klein", "Ida", "01.01.1990"),
                       qtsRow("1", "1", "1", "Leer", "", "01.01.1980"),
                       qtsRow("2", "2", "2", "Ohne", "Stab", "03.03.1985"),
                       qtsRow("123456789012", "34", "12345678", "Lang", "Tom", "07.07.1970"),
                       qtsRow("", "", "", "Muster", "Max", "01.02.1980"),
                       qtsRow("9", "9", "9", "Muster", "Max", "01.02.1980")}}});
    // The third part is filled up to seven digits: 567 becomes 0000567 and an empty one 0000000.
    // Person 4 is missing as she has no staff record, and 5 stays empty since an id that is too
    // long is left out, not cut.
    const std::string stored = "1|12-34-0000567\n2|12-34-0000000\n3|7-8-0000009\n5|";
    // In the second run the new and the updated id of the first are both found present, so the
    // three successes move to the last counter.
    for (const char *counts : {"1 neu, 1 aktualisiert, 1 vorhanden", "0 neu, 0 aktualisiert, 3 vorhanden"}) {
        prompter.expectProtocol(QStringLiteral("impqts.htm"));
        importQTSPersID imp;
        imp.cimpfile = file;
        ASSERT_TRUE(imp.import());
        EXPECT_EQ(QStringLiteral("%1 neu, %2 aktualisiert, %3 vorhanden")
                      .arg(imp.ndonenew)
                      .arg(imp.ndoneupd)
                      .arg(imp.ndoneexst)
                      .toStdString(),
                  counts);
        // Counts the rows read, not those stored: three successes and three rows that were told as
        // not taken over.
        EXPECT_EQ(imp.ndone, 6);
        EXPECT_EQ(persids(), stored);
        // The rows not taken over are told in file order, and again in the second run. Lang's last
        // part has eight digits and is shown whole: seven is the least width, not the greatest. An
        // empty first name leaves its comma, as in 'Leer, '.
        EXPECT_EQ(imp.lines.mid(0, 3).join(u'\n').toStdString(),
                  "Person nicht gefunden: 1-1-0000001 - Leer, , geb. 01.01.1980\n"
                  "Keine Mitarbeiterdaten zur Person: 2-2-0000002 - Ohne, Stab, geb. 03.03.1985\n"
                  "Personal-ID länger als 20 Zeichen, nicht übernommen: 123456789012-34-12345678 - Lang, "
                  "Tom, geb. 07.07.1970");
        EXPECT_EQ(prompter.messages().last(), QStringLiteral("6 Datensätze eingelesen"));
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// Four attempts that must leave the stored number alone: a wrong heading, two runs without a
// chosen file, and a path that leads nowhere.
TEST_F(StaffNumbersTest, AWrongHeaderOrNoFileImportsNothing)
{
    person(1, 1, "Muster", "Max", QDate(1980, 2, 1), true, std::pair{QDate(2020, 1, 1), ""});
    const QString file = dir.file(QStringLiteral("falsch.xlsx"));
    // The data row names a known person and a full id; only the heading of the birth date in
    // column 25 is missing, and that alone stops the import.
    writeBook(file,
              {{QStringLiteral("Personal"),
                {{"", "", "", "ID_PERSON", "NACHNAME", "VORNAME"}, {"1", "2", "3", "", "Muster", "Max"}}}});
    prompter.expectProtocol(QStringLiteral("impqts.htm"));
    importQTSPersID qts;
    qts.cimpfile = file;
    // A file of the wrong format still returns true and writes a protocol, unlike the cases below,
    // where there is no file to read and the result is false.
    EXPECT_TRUE(qts.import());
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral(
                  "Es wurde kein korrektes Format für den Import ermittelt!\n\nImport wird abgebrochen."));
    // The totals are written even though nothing was read, so the protocol is not empty.
    EXPECT_EQ(qts.lines.join(u'\n').toStdString(),
              "0 Sätze eingelesen\n0 Personal-IDs neu angelegt\n"
              "0 Personal-IDs aktualisiert\n0 Personal-IDs bereits vorhanden");

    // With cimpfile unset the import asks for a file; the empty path stands for a dialog closed
    // without a choice.
    prompter.expectOpenFile(QString());
    importQTSPersID none;
    EXPECT_FALSE(none.import());
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Es wurde keine Importdatei ausgewählt!\nDer Import wird abgebrochen!"));

    // The other import has its own wording for the same case, so its message is checked
    // separately.
    prompter.expectOpenFile(QString());
    importVKHMPersNr chosen;
    EXPECT_FALSE(chosen.import());
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Sie haben keine Datei ausgewählt. Der Import wird abgebrochen!"));
    importVKHMPersNr missing;
    // A path is given here, so no dialog is announced to the prompter; the missing file has a
    // message of its own.
    missing.cimpfile = dir.file(QStringLiteral("fehlt.xlsx"));
    EXPECT_FALSE(missing.import());
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Die angegebene Datei existiert nicht. Der Import wird abgebrochen!"));
    EXPECT_EQ(persids(), "1|");
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// Adds three facilities and the means to switch between them, since the personnel-number workbook
// addresses one facility per sheet.
class PersonnelNumbersTest : public StaffNumbersTest
{
protected:
    void SetUp() override
    {
        StaffNumbersTest::SetUp();
        // ASSERT in the base set-up leaves only that function; without this check the statements
        // below would run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // All facilities share one database here, as in a shared store, so a wrong match would
        // reach across facilities and be seen. The switch is global and is put back in TearDown.
        setBoMultipleDatabases(false);
        // The clients' ids end with their cost centres; one of fewer than eight characters.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET id = 'KITA0101' WHERE mannr = 1")));
        // Kita Stern's id is just 0303, too short to end with a cost centre after a prefix; its
        // sheet is the one that cannot be processed.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, einrichtng) VALUES "
                                             "(2, 'KITA0202', 'Kita Mond', 'Kita Mond'), "
                                             "(3, '0303', 'Kita Stern', 'Kita Stern')")));
        ctx.setClient(QStringLiteral("KITA0101"), 1);
        // Stands in for the application's change of client: the context moves only when the id is
        // known, and the result tells the import whether it did.
        importsHooks().activateClientById = [this](const QString &id) {
            const qint64 nr =
                db().selectValue(QStringLiteral("SELECT mannr FROM sys.sysman WHERE id = ?"), {Value(id)})
                    .toInt();
            if (nr > 0)
                ctx.setClient(id, nr);
            return nr > 0;
        };
    }
    void TearDown() override
    {
        setBoMultipleDatabases(true);
        StaffNumbersTest::TearDown();
    }
};

// Covers the ways a row can match (name and entry date, name alone, not at all) together with a
// sheet whose facility cannot be activated.
TEST_F(PersonnelNumbersTest, EachSheetSetsTheNumbersOfItsFacilitysStaff)
{
    // Max Muster exists in facilities 1 and 2 with the same birth date; only the facility and the
    // entry date tell the two apart. Ole is inactive, and Ina already holds the number the sheet
    // will give her.
    person(1, 1, "Muster", "Max", QDate(1980, 1, 1), true, std::pair{QDate(2020, 1, 1), ""});
    person(2, 1, "Alt", "Ina", QDate(1980, 1, 1), true, std::pair{QDate(2019, 1, 1), "P2"});
    person(3, 1, "Inaktiv", "Ole", QDate(1980, 1, 1), false, std::pair{QDate(2003, 3, 3), ""});
    person(11, 2, "Muster", "Max", QDate(1980, 1, 1), true, std::pair{QDate(2021, 6, 1), ""});
    person(12, 2, "Weber", "Uwe", QDate(1980, 1, 1), true, std::pair{QDate(2018, 1, 1), "ALT"});
    const QStringList head = {"Personalnummern"};
    const QStringList columns = {"", "PersNr", "Name", "Vorname", "Eintritt"};
    const QString file = dir.file(QStringLiteral("persnr.xlsx"));
    // Ina's entry date differs from the stored one, so she is identified by name alone. Ole
    // matches in name and date but is inactive and not found. P4 has neither first name nor date.
    // The empty row ends the sheet, so P9 does not overwrite Max's P1, and the reading goes on
    // with the next sheet.
    writeBook(file, {{QStringLiteral("0101 Kita Sonne"),
                      {head,
                       columns,
                       {"", "P1", "Muster", "Max", "01.01.2020"},
                       {"", "P2", "Alt", "Ina", "02.02.2002"},
                       {"", "P3", "Inaktiv", "Ole", "03.03.2003"},
                       {"", "P4", "Niemand"},
                       {},
                       {"", "P9", "Muster", "Max", "01.01.2020"}}},
                     {QStringLiteral("0303 Kita Stern"),
                      {head, columns, {"", "P5", "Muster", "Max", "01.01.2020"}}},
                     {QStringLiteral("0202 Kita Mond"),
                      {head,
                       columns,
                       {"", "P11", "Muster", "Max", "01.06.2021"},
                       {"", "P12", "Weber", "Uwe", "01.01.2018"}}}});
    const std::string stored = "1|P1\n2|P2\n3|\n11|P11\n12|P12";
    // Six are read: four of the first sheet and two of the last; P5 is not counted, as its sheet
    // is not processed. Only the numbers set and those present differ between the runs, so only
    // they are placeholders.
    const QString counts = QStringLiteral("6 Personalnummern eingelesen\n%1 Personalnummern gesetzt\n"
                                          "%2 Personalnummern bereits vorhanden\n3 korrekt identifiziert\n"
                                          "1 nur mit Namen identifiziert");
    for (int run = 0; run < 2; ++run) {
        // The run before ended in facility 2, so the starting client is set anew to give both runs
        // the same beginning.
        ctx.setClient(QStringLiteral("KITA0101"), 1);
        prompter.expectProtocol(QStringLiteral("imppersnr.htm"));
        importVKHMPersNr imp;
        imp.cimpfile = file;
        ASSERT_TRUE(imp.import());
        EXPECT_EQ(persids(), stored);
        // The client of the last processed sheet stays active after the import.
        EXPECT_EQ(appContext().clientNumber(), 2);
        EXPECT_EQ(prompter.messages().last(), QStringLiteral("6 Personalnummern eingelesen"));
        // First run: P1, P11 and P12 set, P2 present. Second run: none set, all four present. The
        // totals are the last five lines, matching the five lines of the template.
        EXPECT_EQ(tail(imp.lines, 5), (run ? counts.arg(0).arg(4) : counts.arg(3).arg(1)).toStdString());
        const QStringList sheetLines = imp.lines.mid(0, imp.lines.size() - 5);
        // The exact lines are compared for the first run only, the one in which numbers are set.
        // P2 has no line there: a number already present is merely counted. The sheet that fails
        // leaves a heading and does not stop the one after it.
        if (run == 0) {
            EXPECT_EQ(sheetLines.join(u'\n').toStdString(),
                      "<h3>Einrichtung '0101 Kita Sonne'</h3>\n"
                      "Gesetzt: <b>P1 - Muster, Max</b>, Eintritt: 01.01.2020</br>\n"
                      "Person nicht gefunden: P3 - Inaktiv, Ole, Eintritt: 03.03.2003\n"
                      "Person nicht gefunden: P4 - Niemand, Eintritt: \n"
                      "<h3>Einrichtung '0303 Kita Stern' konnte nicht verarbeitet werden!</h3>\n"
                      "<h3>Einrichtung '0202 Kita Mond'</h3>\n"
                      "Gesetzt: <b>P11 - Muster, Max</b>, Eintritt: 01.06.2021</br>\n"
                      "Gesetzt: <b>P12 - Weber, Uwe</b>, Eintritt: 01.01.2018</br>");
        }
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// The numbers of a list (of a facility's sheet) stand with the run's commit: when it fails
// after the second row, the first row's number is not kept either, and the protocol counts
// both as not saved and says why.
TEST_F(PersonnelNumbersTest, AFailedCommitKeepsNoNumberOfTheRunAndSaysSo)
{
    // Both start without a number, so anything left in persid after a failed run would come from
    // that run.
    person(1, 1, "Şahin", "Ayşe", QDate(1980, 2, 1), true, std::pair{QDate(2020, 1, 1), ""});
    person(2, 1, "Łukasik", "Zoë", QDate(1975, 5, 5), true, std::pair{QDate(2019, 1, 1), ""});
    QStringList header(25);
    header[3] = QStringLiteral("ID_PERSON"), header[4] = QStringLiteral("NACHNAME");
    header[5] = QStringLiteral("VORNAME"), header[24] = QStringLiteral("GEBURTSDATUM_BEDIENSTETER");
    const QString ids = dir.file(QStringLiteral("qts.xlsx"));
    writeBook(ids, {{QStringLiteral("Personal"),
                     {header, qtsRow("1", "1", "1", "Şahin", "Ayşe", "01.02.1980"),
                      qtsRow("2", "2", "2", "Łukasik", "Zoë", "05.05.1975")}}});
    const QString numbers = dir.file(QStringLiteral("persnr.xlsx"));
    writeBook(numbers, {{QStringLiteral("0101 Kita Sonne"),
                         {{"Personalnummern"},
                          {},
                          {"", "P1", "Şahin", "Ayşe", "01.01.2020"},
                          {"", "P2", "Łukasik", "Zoë", "01.01.2019"}}}});
    // Both imports go through the same steps; the table holds only what differs, with the run as a
    // function that hands back its counters and protocol lines.
    const struct
    {
        const char *import;
        const char *second; // the second row's number, whose write breaks the commit
        std::function<std::pair<int, int>(QStringList &lines)> run; // (stored, not saved)
        const char *line;
    } cases[] = {
        {"person ids", "2-2-0000002",
         [&](QStringList &lines) {
             prompter.expectProtocol(QStringLiteral("impqts.htm"));
             importQTSPersID imp;
             imp.cimpfile = ids;
             // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand
             // in a function that has a result. The import returns true in spite of the failed
             // commit.
             EXPECT_TRUE(imp.import());
             lines = imp.lines;
             // New and updated ids together are the stored ones; both have to fall back to zero
             // when the commit fails.
             return std::pair{imp.ndonenew + imp.ndoneupd, imp.nfailed};
         },
         "Die Personal-IDs konnten nicht gespeichert werden: "},
        {"personnel numbers", "P2",
         [&](QStringList &lines) {
             prompter.expectProtocol(QStringLiteral("imppersnr.htm"));
             importVKHMPersNr imp;
             imp.cimpfile = numbers;
             EXPECT_TRUE(imp.import());
             lines = imp.lines;
             return std::pair{imp.ndone, imp.nfailed};
         },
         "Die Personalnummern konnten nicht gespeichert werden: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.import);
        // Sets the same starting facility for either import, whatever the case before left active.
        ctx.setClient(QStringLiteral("KITA0101"), 1);
        // The condition names the second row's number, so the first row's update has already gone
        // through when the failure is set off; a failure on the first write would not show that
        // earlier rows are taken back.
        failCommitAfter(db(), QStringLiteral("UPDATE"), QStringLiteral("mitarb"),
                        QStringLiteral("NEW.persid = '%1'").arg(QString::fromLatin1(c.second)));
        QStringList lines;
        // Nothing stored and two not saved: the first row, written without trouble, is counted as
        // failed as well.
        EXPECT_EQ(c.run(lines), std::pair(0, 2));
        // Has to come before the next case, which arms its own failure on the same table.
        letCommitsSucceed(db());
        // Both numbers are empty again, which also gives the next case the state the first one
        // started from.
        EXPECT_EQ(persids(), "1|\n2|");
        // Only the beginning of the line is compared; the reason after the colon comes from the
        // database and is left open.
        EXPECT_TRUE(lines.join(u'\n').contains(QString::fromUtf8(c.line))) << lines.join(u'\n').toStdString();
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
