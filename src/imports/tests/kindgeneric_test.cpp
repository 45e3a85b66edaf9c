/*
 * Checks the spreadsheet imports of children end to end: a test writes a small xlsx file, runs an
 * importer over it, and compares the protocol's counters and text with what SQL then finds in the
 * database. Hooks, mode and attribute list are set on the importer before importFile, and the
 * protocol is read after it. Second runs use a new importer object, so what they find again comes
 * from the stored rows and not from the first object's memory. The result of importFile says
 * whether the sheet was accepted, not whether a child was stored: it is true with refused rows and
 * even when the commit fails. Only the booking category rule at the end of the first block of
 * tests is checked without a database.
 */
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "imports/baseimportconverter.h"
#include "imports/easykid.h"
#include "imports/kindgeneric.h"
#include "imports/kindtemplate.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/failcommit.h"
#include "imports/tests/kindgenerictest.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/statementscut.h"
#include "support/unreadablecolumn.h"
#include "support/xlsxreader.h"

#include <functional>
#include <memory>

using namespace kita;
using namespace kita::test;

namespace {

// The broad case: one sheet of fifty children goes through guardians, payers, bookings, groups,
// agreements and mandates, with one bad date among them. The expected totals follow from 49
// imported rows, so a change to the template's pattern of families or payers moves most of the
// numbers here.
TEST_F(KindGenericTest, TemplateOfFiftyRowsImportsOnceAndNamesTheBadRow)
{
    const QString file = dir.path() + QStringLiteral("/Kinder Übernahme.xlsx");
    // The bad row is given as a row of the sheet, heading included: the fifty children stand in
    // rows 2 to 51, and row 30 holds Kind30, the name the refusal must show.
    writeChildTemplate(file, 50, /*badDateRow=*/30);
    diKindGeneric imp;
    int calls = 0;
    // The callback must return true for the run to go on. The count starts at 0 and is raised
    // before it is compared, so the answer is true from the first call.
    imp.progress = [&calls](int, int) { return ++calls > 0; };
    ASSERT_TRUE(imp.importFile(file));
    const ImportProtocol &p = imp.protocol;
    EXPECT_EQ(p.read, 50);
    EXPECT_EQ(p.created, 49);
    EXPECT_EQ(p.refused, 1);
    // The refused row reports progress too: 50 calls, although only 49 children are created.
    EXPECT_EQ(calls, 50);
    EXPECT_TRUE(p.text().startsWith(QStringLiteral("49 Kinder importiert"))) << p.text().toStdString();
    EXPECT_TRUE(
        p.text().contains(QStringLiteral("Zeile 30 (Kind30, Lena) abgewiesen: EINTRITT '31.02.2024'")))
        << p.text().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 49);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind WHERE wohnort = 'München' AND status = '+' "
                                   "AND strasse = 'Lindenweg 1' AND geschlecht = 'w'")),
              2);

    // Siblings (rows 2k and 2k+1) share their two guardians: one address each per family,
    // each child its own links. Rows with a payer of their own add one payer address
    // per family; rows whose payer is named by relation pay through guardian 1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM erzber WHERE erzber = 1")), 98);
    // Rows 2 to 51 make 25 pairs. Row 30 is refused, but its sibling in row 31 still brings the
    // family's two guardians, so the family count stays 25 and not 24. The 98 guardian links above
    // are counted per child instead: 49 children with two each.
    const qint64 families = 25;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adressen WHERE vorname IN ('Anna', 'Bernd')")),
              2 * families);
    // Twelve families have a payer of their own and the other thirteen name the payer by relation,
    // which together are the 25 families. Both children of such a family link to the one payer
    // address, hence 24 links of the payer's kind for 12 addresses.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adressen WHERE name = 'Zahlstelle'")), 12);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM erzber WHERE erzber = 0")), 24);
    // The payer's bank data lands on guardian 1 when the relation names her.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adressen WHERE vorname = 'Anna' AND iban <> ''")),
              13);

    // Bookings with every category rule and the week times; the group and agreements.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM belegung")), 49);
    // The same 49 as the count without a condition: each booking is of this kind, and none of
    // another kind was added beside it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM belegung WHERE art = '0'")), 49)
        << "regular bookings";
    // The row number doubles as the child's name, so row 2 is looked up as Kind2. Rows 2 to 4 must
    // come to category 4 and row 5 to category 3.
    const struct
    {
        int row, category;
    } rules[] = {{2, 4}, {3, 4}, {4, 4}, {5, 3}};
    for (const auto &r : rules)
        EXPECT_EQ(
            count(QStringLiteral("SELECT b.buzeitkat FROM belegung b JOIN kind k ON k.kindnr = b.kindnr "
                                 "WHERE k.name = ? AND b.zkmanu = 1"),
                  {Value(QStringLiteral("Kind%1").arg(r.row))}),
            r.category)
            << r.row;
    // The times of a day are joined by a bar and the days are parted by #. Four # leave five
    // fields, and here only the first one is filled, so empty days must keep their place in the
    // string.
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT b.zeiten FROM belegung b JOIN kind k ON k.kindnr = b.kindnr "
                                        "WHERE k.name = 'Kind2'"))
            .toString(),
        QStringLiteral("07:30|12:30####"));
    // The join goes through the assignment to the group's name, so an assignment that points to a
    // group no longer there would lower the count.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM gruki g JOIN gruppe r ON r.grunr = g.grunr "
                                   "WHERE r.bez = 'Bären'")),
              49);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bbeleg WHERE btyp = 'V' AND bsmanr = 3")), 49);
    // Joins each position to its fee type by number, so the 49 also shows that the positions point
    // to a fee type that exists under this name.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bpos p JOIN beitrart a ON a.bartnr = p.bartnr "
                                   "WHERE a.bez = 'Essensbeitrag'")),
              49);
    // There are as many mandates as debit agreements that carry one: none is left without an
    // agreement, and none is shared by two. The check after it keeps the comparison from passing
    // as 0 against 0.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM smandat")),
              count(QStringLiteral("SELECT COUNT(*) FROM bbeleg WHERE bzzahlart = 'L' AND bzsmnr > 0")));
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM smandat")), 0);
    // A missing mandate may be stored as NULL or as 0. coalesce brings both to 0, because a plain
    // comparison with 0 would pass over the NULL rows.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM bbeleg WHERE bzzahlart = 'L' AND coalesce(bzsmnr, 0) = 0")),
              0);

    // The same file again: no child, guardian or agreement twice.
    diKindGeneric again;
    // The file is unchanged, so row 30 is refused a second time while the other 49 rows turn from
    // created to updated. The totals in the tables must be the same as after the first run.
    ASSERT_TRUE(again.importFile(file));
    EXPECT_EQ(again.protocol.created, 0);
    EXPECT_EQ(again.protocol.updated, 49);
    EXPECT_EQ(again.protocol.refused, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 49);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bbeleg WHERE btyp = 'V'")), 49);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adressen WHERE vorname IN ('Anna', 'Bernd')")),
              2 * families);
}

// Mandate numbers are continued from the highest one stored, which only holds if nobody else adds
// a mandate during the run. The test therefore checks both the numbers given and the lock that
// protects them.
TEST_F(KindGenericTest, TheRunsMandatesGoOnFromTheTableAndNoOtherWorkstationAddsOneMeanwhile)
{
    // A mandate stored before the run, of number 7 and one of the sheet's references.
    const qint64 old = 500;
    // Number 7 sets the start for the run's own numbers, and the reference is the one that the
    // sheet's row 3 will bring.
    ASSERT_TRUE(exec("INSERT INTO smandat (smnr, mandnr, referenz) VALUES (500, 7, 'KITA-3')"));
    const QString file = dir.path() + QStringLiteral("/kinder.xlsx");
    writeChildTemplate(file, 6);
    // A second session on the same client and system directories stands for the other workstation.
    // It has a connection of its own, so it meets the run's lock as another program would.
    Session other;
    ASSERT_TRUE(other.open(clientDir(), systemDir()));
    // The attempts to write are made inside the import's own progress callback. The run cannot go
    // on and release its lock while the callback waits, so a long timeout would only stall the
    // test at each row; 50 ms lets the attempt give up soon.
    other.sqlite().setBusyTimeout(50);
    // Writes a mandate through the other session. It is called only after the first run has ended,
    // when its lock is gone and the insert can succeed.
    const auto otherAdds = [&other](const char *ref, int mandnr, int smnr) {
        return other.connection().exec(
            QStringLiteral("INSERT INTO smandat (smnr, mandnr, referenz) VALUES (?, ?, ?)"),
            {Value(qint64(smnr)), Value(qint64(mandnr)), Value(QString::fromLatin1(ref))});
    };
    diKindGeneric imp;
    int rowsDone = 0;
    bool otherWrote = false;
    // Tries at each row to take the write lock from the other session. An immediate transaction
    // asks for that lock at its beginning, so no insert is needed to find out whether the run
    // holds it.
    imp.progress = [&](int, int) {
        ++rowsDone;
        // Whoever would write waits for the run's lock first: the other workstation gets none.
        if (other.connection().begin(Connection::TransactionMode::Immediate)) {
            // Reached only if the lock was free. The flag fails the test later, and the rollback
            // gives the lock back so that the import itself is not blocked.
            otherWrote = true;
            other.connection().rollback();
        }
        // A lock that was refused must not cancel the import, so the answer is true in both cases.
        return true;
    };
    ASSERT_TRUE(imp.importFile(file));
    // Shows that the callback ran for the six rows. Without this check the flag would also be
    // false if the lock had not been tried at all.
    EXPECT_EQ(rowsDone, 6);
    EXPECT_FALSE(otherWrote) << "the run holds the client's database until it ends";
    // Row 3's reference is the earlier mandate's: it gets none, and a debit without one is
    // refused.
    EXPECT_EQ(imp.protocol.created, 5) << imp.protocol.text().toStdString();
    EXPECT_EQ(imp.protocol.refused, 1);
    // KITA-3 stays the earlier mandate's; the run's own take the numbers after it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM smandat WHERE referenz = 'KITA-3'")), 1);
    // The earlier mandate is left out by its key. The remaining ones are numbered without a gap
    // after 7: row 2 gets 8, the refused row 3 uses up no number, and rows 4 and 5 get 9 and 10.
    EXPECT_EQ(rows(QStringLiteral("SELECT mandnr, referenz FROM smandat WHERE smnr <> ? ORDER BY mandnr"),
                   {Value(old)}),
              "8|KITA-2\n9|KITA-4\n10|KITA-5");

    // Between the runs another workstation stores a mandate: the next run counts it.
    ASSERT_TRUE(otherAdds("KITA-9", 20, 901));
    // Writes the same file again with two more rows, so the run meets rows it already knows beside
    // new ones, among them the one with reference KITA-8.
    writeChildTemplate(file, 8);
    diKindGeneric next;
    ASSERT_TRUE(next.importFile(file));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM smandat WHERE referenz = 'KITA-9'")), 1);
    // The first run stopped at 10 and the other workstation stored 20. Getting 21 shows that the
    // highest number is read from the table again for this run; continuing from the run before
    // would give 11.
    EXPECT_EQ(count(QStringLiteral("SELECT mandnr FROM smandat WHERE referenz = 'KITA-8'")), 21);
}

// Covers the ways a row can fail without stopping the import, the change of client by facility,
// the cancelled run and the sheet that is no children's sheet at all.
TEST_F(KindGenericTest, RefusalsFacilitiesAndCancel)
{
    // A direct debit without a mandate, a name too long for the child's record, an
    // unknown facility after the first one; cancelling after the first row.
    const QString file = dir.path() + QStringLiteral("/einrichtungen.xlsx");
    // Sheet rows 2 to 6. Row 2 is the good one; row 3 is a debit without a mandate, row 4 has a
    // name of more than 35 characters, and rows 5 and 6 belong to a facility that the hook below
    // does not know.
    writeSheet(file, {{"EINRICHTUNG", "KIND_NAME", "KIND_VORNAME", "BZ_ZAHLUNGSART", "EB1_NAME"},
                      {"Sonnenschein", "Erstes", "Kind", "Bar", "Mama"},
                      {"Sonnenschein", "Zweites", "Kind", "Lastschrift", "Mama"},
                      {"Sonnenschein", "Ein Name von mehr als fünfunddreißig Zeichen", "Kind", "", ""},
                      {"Mondschein", "Drittes", "Kind", "", ""},
                      {"Mondschein", "Viertes", "Kind", "", ""}});
    diKindGeneric imp;
    QStringList asked;
    // The hook answers whether the client named by the facility column could be chosen. It also
    // records the names it is asked for, so that the number of calls can be checked.
    imp.setMandantWithName = [&asked](const QString &name) {
        asked << name;
        return name == u"Sonnenschein";
    };
    ASSERT_TRUE(imp.importFile(file));
    // Five rows lead to two questions: neighbouring rows of the same facility share one answer.
    // This holds for the refusing answer too, as row 6 does not ask for Mondschein again.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Sonnenschein"), QStringLiteral("Mondschein")}));
    EXPECT_EQ(imp.protocol.created, 1);
    // Only rows 3 and 4 count as refused. The two rows of the unknown facility are passed over,
    // and the protocol names the facility with the first of them.
    EXPECT_EQ(imp.protocol.refused, 2);
    const QString text = imp.protocol.text();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Zeile 3 (Zweites, Kind) abgewiesen: Zahlungsart Lastschrift ohne")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zeile 4 (Ein Name von mehr als fünfunddreißig Zeichen, Kind) "
                                             "abgewiesen: KIND_NAME ist länger als 35 Zeichen")))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Zeile 5: Einrichtung 'Mondschein' ist keinem Mandanten zugeordnet")))
        << text.toStdString();
    // The refused rows left nothing behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 1);
    // The one address is the guardian of row 2. Row 3 names a guardian as well, but its refusal
    // must not leave a second address in the table.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adressen")), 1);

    // Runs over the same file without a facility hook. The first row's child is known from the run
    // before, so it counts as updated and not as created.
    diKindGeneric cancelled;
    // Returning false is what cancels a run. One row is read before that happens, and importFile
    // still returns true: a cancelled run is told by its flag and its line in the protocol.
    cancelled.progress = [](int row, int) { return row < 2; };
    ASSERT_TRUE(cancelled.importFile(file));
    EXPECT_TRUE(cancelled.protocol.cancelled);
    EXPECT_EQ(cancelled.protocol.read, 1);
    EXPECT_EQ(cancelled.protocol.updated, 1);
    EXPECT_TRUE(cancelled.protocol.text().contains(QStringLiteral("Der Import wurde abgebrochen.")));

    // Without the column of the children's names the file is refused.
    const QString wrong = dir.path() + QStringLiteral("/falsch.xlsx");
    // The heading lacks KIND_NAME, which the sheet cannot do without. Here importFile returns
    // false, unlike the runs above in which single rows were refused.
    writeSheet(wrong, {{"NAME"}, {"Kind"}});
    diKindGeneric none;
    EXPECT_FALSE(none.importFile(wrong));
    EXPECT_TRUE(none.protocol.text().startsWith(QStringLiteral("Es konnten keine Kinder importiert werden!\n"
                                                               "Die ausgewählte Datei entspricht nicht")))
        << none.protocol.text().toStdString();
}

// A code column may hold the table's key or its text, in any case. What matches neither refuses
// the row instead of storing the child without the code.
TEST_F(KindGenericTest, CodesByKeyOrNameAndUnknownOnesRefused)
{
    // Both code tables are emptied first, so that only the entries below can match and a code of
    // the fixture's own data cannot change the result.
    ASSERT_TRUE(exec("DELETE FROM konfess"));
    ASSERT_TRUE(exec("DELETE FROM stangeh"));
    ASSERT_TRUE(
        exec("INSERT INTO konfess (id, bez) VALUES ('ev', 'evangelisch'), ('rk', 'römisch-katholisch')"));
    ASSERT_TRUE(exec("INSERT INTO stangeh (id, bez) VALUES ('000', 'deutsch'), ('163', 'türkisch')"));
    const QString file = dir.path() + QStringLiteral("/codes.xlsx");
    // Evangelisch matches the text of ev although the case differs, and RK matches the key rk. The
    // last row's abbreviation fits römisch-katholisch part by part. The two unknown values test
    // the child's column and the guardian's column, each named in its refusal.
    writeSheet(file, {{"KIND_NAME", "KIND_KONFESSION", "KIND_STAATSANG", "EB1_NAME", "EB1_STAATSANG"},
                      {"Eins", "Evangelisch", "000", "Mama", "Türkisch"},
                      {"Zwei", "RK", "", "", ""},
                      {"Drei", "Pastafari", "", "", ""},
                      {"Vier", "", "", "Papa", "marsianisch"},
                      // An abbreviation is the confession whose name it begins.
                      {"Fünf", "röm.-kath.", "", "", ""}});
    diKindGeneric imp;
    ASSERT_TRUE(imp.importFile(file));
    // Rows 2, 3 and 6 are imported; rows 4 and 5 are refused for their unknown codes.
    EXPECT_EQ(imp.protocol.created, 3);
    const QString text = imp.protocol.text();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Zeile 4 (Drei, ) abgewiesen: KIND_KONFESSION 'Pastafari' ist nicht "
                                     "bekannt")))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Zeile 5 (Vier, ) abgewiesen: EB1_STAATSANG 'marsianisch' ist nicht "
                                     "bekannt")))
        << text.toStdString();
    // Sorted by name the children are Eins, Fünf and Zwei, so the second rk belongs to the
    // abbreviation. The coalesce is needed because joining text with NULL gives NULL, and
    // group_concat would then drop the child from the list.
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT group_concat(konfess || '/' || staatsang, ',') FROM "
                                        "(SELECT konfess, coalesce(staatsang, '') AS staatsang FROM kind "
                                        "ORDER BY name)"))
            .toString(),
        QStringLiteral("ev/000,rk/,rk/"));
    // The guardian's nationality was given as a text in another case, and what is stored is the
    // key 163.
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT staatsang FROM adressen WHERE name = 'Mama'")).toString(),
        QStringLiteral("163"));
}

// The minimal list has no named columns: the importer goes by position and starts at row 3, below
// a title and a heading line.
TEST_F(KindGenericTest, MinimalSheetByPositionFromRowThree)
{
    QList<QStringList> rows{{"Liste der Kinder"},
                            {"Nr", "Name", "Vorname", "Straße", "PLZ", "Ort", "Geboren"}};
    // The children stand in sheet rows 3 to 9. Odd numbers are called Paul and even ones Lena, and
    // the month is the number plus one, so Kind1 is a Paul born on 01.02.2021. The month has a
    // fixed leading zero, which holds for up to nine children.
    for (int i = 0; i < 7; ++i)
        rows << QStringList{QString::number(i),
                            QStringLiteral("Kind%1").arg(i),
                            i % 2 ? "Paul" : "Lena",
                            "Hauptstraße 1",
                            "80331",
                            "München",
                            "01.0" + QString::number(i + 1) + ".2021"};
    // Row 10 has a number but no name, and row 11 comes after this gap. Neither of them may add to
    // the seven children counted below.
    rows << QStringList{"8"} << QStringList{"9", "Nach", "Lücke"};
    const QString file = dir.path() + QStringLiteral("/liste.xlsx");
    writeSheet(file, rows);
    diKinderDaten imp;
    ASSERT_TRUE(imp.importFile(file));
    EXPECT_TRUE(imp.protocol.text().startsWith(QStringLiteral("7 Kinder importiert")))
        << imp.protocol.text().toStdString();
    // The sheet gives the town only as text. The child must also carry the number of a town
    // record, so gemnr is checked beside the text of the place.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM kind WHERE wohnort = 'München' AND strasse = 'Hauptstraße 1' "
                  "AND gemnr > 0")),
              7);
    // The sheet has no column for the sex, so the m comes from the first name Paul. The date is
    // stored in ISO order: 01.02.2021 becomes 2021-02-01.
    EXPECT_EQ(db().selectValue(
                      QStringLiteral("SELECT geschlecht || '|' || gebdatum FROM kind WHERE name = 'Kind1'"))
                  .toString(),
              QStringLiteral("m|2021-02-01"));
    // Each new child took the next id.
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT group_concat(kindid, ',') FROM (SELECT kindid FROM kind "
                                        "ORDER BY kindnr)"))
            .toString(),
        QStringLiteral("1,2,3,4,5,6,7"));
    // A double first name is recognised as well, while a name that is not known gives an empty
    // string and not a guess.
    EXPECT_EQ(xBaseImportConverter::getGeschlechtByName(QStringLiteral("Anna-Lena")), QStringLiteral("w"));
    EXPECT_EQ(xBaseImportConverter::getGeschlechtByName(QStringLiteral("Xaver")), QString());
}

// The minimal list's first row makes the town and is refused after: the next rows make it
// again and are of it.
TEST_F(KindGenericTest, MinimalSheetMakesTheTownOfARefusedRowAgain)
{
    // The town must not be in the table before the first child's row, otherwise that row would
    // make nothing that its refusal could take back.
    QList<QStringList> rows{{"Liste der Kinder"},
                            {"Nr", "Name", "Vorname", "Straße", "PLZ", "Ort", "Geboren"}};
    // The three rows differ only in the first name and share the town, so the town made by the
    // first row is the one the other two look for.
    for (const char *first : {"Łucja", "Paul", "Mia"})
        rows << QStringList{"1",       "Kowalski",  QString::fromUtf8(first), "Hauptstraße 1", "80331",
                            "München", "01.02.2021"};
    const QString file = dir.path() + QStringLiteral("/liste.xlsx");
    writeSheet(file, rows);
    // The trigger fails the insert of the child and not that of the town, so the row is refused
    // after its town was written. Taking the row back removes the town again, and a town number
    // remembered from it would then point to nothing.
    ASSERT_TRUE(exec("CREATE TRIGGER main.childfails BEFORE INSERT ON kind WHEN NEW.vorname = 'Łucja' BEGIN "
                     "SELECT RAISE(ABORT, 'Kind abgelehnt'); END"));
    diKinderDaten imp;
    ASSERT_TRUE(imp.importFile(file));
    EXPECT_EQ(imp.protocol.refused, 1) << imp.protocol.text().toStdString();
    // The town is there once: it is neither missing after the refusal nor made separately by each
    // of the two rows that follow.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM gemeinde WHERE bez = 'München'")), 1);
    // The inner join counts only children whose town record exists. A child stored with the number
    // of the town taken back would be missing here.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind k JOIN gemeinde g ON g.gemnr = k.gemnr")), 2);
}

// Checks by what a child is found again: name and birth date in the minimal list, the sheet's own
// id in the template. It ends with sheets whose columns fit neither importer.
TEST_F(KindGenericTest, SecondRunsFindTheirChildrenAndASheetOfOtherColumnsSaysWhy)
{
    // The minimal list twice: the second run updates the seven children.
    QList<QStringList> rows{{"Liste der Kinder"}, {"Nr", "Name", "Vorname"}};
    // Three children with an empty address and birth dates in January, February and March. The
    // address cells are filled with empty text to keep the date in the seventh column, because
    // this list is read by position.
    for (int i = 0; i < 3; ++i)
        rows << QStringList{QString::number(i),
                            QStringLiteral("Kind%1").arg(i),
                            "Lena",
                            "",
                            "",
                            "",
                            "01.0" + QString::number(i + 1) + ".2021"};
    const QString list = dir.path() + QStringLiteral("/liste.xlsx");
    writeSheet(list, rows);
    // The same file runs twice with a new importer each time. The first pass must only create and
    // the second must only update.
    for (int run = 0; run < 2; ++run) {
        diKinderDaten imp;
        ASSERT_TRUE(imp.importFile(list));
        EXPECT_EQ(imp.protocol.created, run == 0 ? 3 : 0) << run;
        EXPECT_EQ(imp.protocol.updated, run == 0 ? 0 : 3) << run;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 3);

    // The template with the sheet's id of the child: a name corrected between the runs still
    // finds the child.
    const QString sheet = dir.path() + QStringLiteral("/ids.xlsx");
    writeSheet(sheet,
               {{"KIND_ID", "KIND_NAME", "KIND_VORNAME"}, {"41", "Mayr", "Ida"}, {"42", "Lenz", "Tom"}});
    diKindGeneric first;
    ASSERT_TRUE(first.importFile(sheet));
    EXPECT_EQ(first.protocol.created, 2);
    // Only the name beside id 41 changes, from Mayr to Maier. A search by name would find nobody
    // and make a third child, so the id has to come first.
    writeSheet(sheet,
               {{"KIND_ID", "KIND_NAME", "KIND_VORNAME"}, {"41", "Maier", "Ida"}, {"42", "Lenz", "Tom"}});
    diKindGeneric second;
    ASSERT_TRUE(second.importFile(sheet));
    EXPECT_EQ(second.protocol.created, 0);
    EXPECT_EQ(second.protocol.updated, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind WHERE kindid IN (41, 42)")), 2);
    // Finding the child is not enough: the corrected name must also have been written to its
    // record.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind WHERE kindid = 41 AND name = 'Maier'")), 1);

    // Sheets of other columns are refused, saying what they lack.
    const QString other = dir.path() + QStringLiteral("/andere.xlsx");
    // A plausible children's list, but with plain headings: the generic import misses KIND_NAME in
    // them, and the minimal one needs its data from row 3 on, where this sheet has already ended.
    writeSheet(other, {{"Name", "Vorname", "Geburtsdatum"}, {"Ott", "Paul", "02.02.2022"}});
    diKindGeneric wrong;
    EXPECT_FALSE(wrong.importFile(other));
    EXPECT_TRUE(wrong.protocol.text().contains(QStringLiteral("Es fehlt die Spalte KIND_NAME in Zeile 1.")))
        << wrong.protocol.text().toStdString();
    diKinderDaten wrongList;
    // The minimal import has no heading to check and therefore accepts the file. It reads no row,
    // and the protocol says what it expected and where.
    ASSERT_TRUE(wrongList.importFile(other));
    EXPECT_EQ(wrongList.protocol.read, 0);
    EXPECT_TRUE(wrongList.protocol.text().contains(QStringLiteral("Die Liste enthält keine Kinder: erwartet "
                                                                  "werden ab Zeile 3 Nachname (Spalte 2)")))
        << wrongList.protocol.text().toStdString();
    // Three children of the minimal list and two of the template; the two sheets that did not fit
    // added none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 5);
}

// A sheet mixing rows with and without the child's id: the new child of a row without one
// gets an id no row of the sheet names, so a later row with an id makes its own child and
// never updates the one before.
TEST_F(KindGenericTest, ARowWithoutAnIdNeverTakesTheIdOfALaterRowsChild)
{
    // The ids expected below start at 1, which is true only if no child is stored before the run.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 0);
    const QString sheet = dir.path() + QStringLiteral("/gemischt.xlsx");
    // The sheet itself gives the ids 1 and 2, both below a row without one. If the first row
    // simply took the next free id it would become 1, and the row of Łukasz would then find that
    // child and rename it.
    writeSheet(sheet, {{"KIND_ID", "KIND_NAME", "KIND_VORNAME"},
                       {"", "Şahin", "Ayşe"},
                       {"1", "Łukasz", "Ola"},
                       {"", "Kovács", "Ődön"},
                       {"2", "Bauer", "Max"}});
    diKindGeneric imp;
    ASSERT_TRUE(imp.importFile(sheet));
    EXPECT_EQ(imp.protocol.created, 4) << imp.protocol.text().toStdString();
    EXPECT_EQ(imp.protocol.updated, 0);
    QueryResult r;
    ASSERT_TRUE(db().query(QStringLiteral("SELECT name, kindid FROM kind ORDER BY kindid"), {}, r));
    QStringList rows;
    for (const auto &row : r.rows)
        rows << row.value(0).toString() + u'=' + row.value(1).toString();
    // The highest id named in the sheet is 2, so the two rows without one get 3 and 4 in the order
    // of the sheet. Łukasz and Bauer keep 1 and 2.
    EXPECT_EQ(rows, QStringList({"Łukasz=1", "Bauer=2", "Şahin=3", "Kovács=4"}));
}

// Whatever a run remembers about children must follow its own writes: a row taken back, a child
// made and a child renamed each change what a later row should find.
TEST_F(KindGenericTest, ARunFindsTheChildrenOfItsOwnEarlierRowsAsTheyStand)
{
    // A child of an earlier run, then one sheet: a refused row's child is gone for the
    // rows after it, a child made or renamed by a row is found as it now stands.
    const QString first = dir.path() + QStringLiteral("/vorher.xlsx");
    writeSheet(first, {{"KIND_ID", "KIND_NAME", "KIND_VORNAME", "KIND_GEBDATUM"},
                       {"77", "Alt", "Otto", "01.02.2021"}});
    diKindGeneric before;
    ASSERT_TRUE(before.importFile(first));
    ASSERT_EQ(before.protocol.created, 1);

    // Each entry is one row of the sheet with its expected outcome. The second makes the child the
    // first could not keep; the third finds it in other case; the fourth differs in birth date and
    // is another child. The fifth renames child 77, so the sixth finds no Alt any more and makes
    // one, and the seventh finds 77 under its new name without giving an id.
    const struct
    {
        const char *id, *name, *vorname, *born, *payment, *outcome;
    } rows[] = {
        {"", "Müller", "Anna", "03.03.2021", "Lastschrift", "abgewiesen"}, // after the child was written
        {"", "Müller", "Anna", "03.03.2021", "", "angelegt"},
        {"", "MÜLLER", "anna", "03.03.2021", "", "aktualisiert"},
        {"", "Müller", "Anna", "04.04.2021", "", "angelegt"},
        {"77", "Neu", "Otto", "01.02.2021", "", "aktualisiert"},
        {"", "Alt", "Otto", "01.02.2021", "", "angelegt"},
        {"", "Neu", "Otto", "01.02.2021", "", "aktualisiert"},
    };
    QList<QStringList> sheet{
        {"KIND_ID", "KIND_NAME", "KIND_VORNAME", "KIND_GEBDATUM", "BZ_ZAHLUNGSART", "EB1_NAME"}};
    int created = 0, updated = 0, refused = 0;
    for (const auto &r : rows) {
        sheet << QStringList{QString::fromUtf8(r.id),      QString::fromUtf8(r.name),
                             QString::fromUtf8(r.vorname), QString::fromUtf8(r.born),
                             QString::fromUtf8(r.payment), QStringLiteral("Mama")};
        const QByteArray o(r.outcome);
        // Picks the counter by the expected outcome and raises that one. With the table above this
        // gives three created, three updated and one refused.
        ++(o == "angelegt" ? created : o == "aktualisiert" ? updated : refused);
    }
    const QString file = dir.path() + QStringLiteral("/zeilen.xlsx");
    writeSheet(file, sheet);
    diKindGeneric imp;
    ASSERT_TRUE(imp.importFile(file));
    const std::string text = imp.protocol.text().toStdString();
    EXPECT_EQ(imp.protocol.created, created) << text;
    EXPECT_EQ(imp.protocol.updated, updated) << text;
    EXPECT_EQ(imp.protocol.refused, refused) << text;
    // The one child of the earlier run plus the three created make four. A child left over from
    // the refused row would be a fifth.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 1 + created);
    // The third row's update, in other case, keeps the spelling its child was written with.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind WHERE name = 'Müller' AND vorname = 'Anna' AND "
                                   "gebdatum = '2021-03-03'")),
              1);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM kind WHERE name = 'Müller' AND gebdatum = '2021-04-04'")),
        1);
    // The earlier child still has id 77 under the name Neu. The seventh row has updated it and not
    // made a second Neu.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind WHERE name = 'Neu' AND kindid = 77")), 1);
    // This Alt is the new child of the sixth row, because the earlier one lost the name a row
    // before.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind WHERE name = 'Alt'")), 1);
}

TEST_F(KindGenericTest, ARunFindsTheTownsAndGroupsItsRowsMadeAndMakesThatOfARefusedRowAgain)
{
    // Two rows of a town not there yet; then a row of a new group that is refused after the
    // group was made (a direct debit without a mandate), and a row that names it too.
    const QString file = dir.path() + QStringLiteral("/orte.xlsx");
    // Drei makes the group Füchse and is then refused, which removes the group again. Vier names
    // the same group and has to make it anew; using the number that Drei got would assign it to a
    // group that is not there.
    writeSheet(file,
               {{"KIND_NAME", "KIND_VORNAME", "KIND_ORT", "KIND_PLZ", "GRUPPE", "BZ_ZAHLUNGSART", "EB1_NAME"},
                {"Eins", "Kind", "Neustadt", "12345", "", "Bar", "Mama"},
                {"Zwei", "Kind", "Neustadt", "12345", "", "Bar", "Mama"},
                {"Drei", "Kind", "Neustadt", "12345", "Füchse", "Lastschrift", "Papa"},
                {"Vier", "Kind", "Neustadt", "12345", "Füchse", "Bar", "Papa"}});
    // The same checks hold after both runs, as the second may add no town, group or child. The
    // argument tells in the failure text which run is meant.
    const auto check = [this](const char *when) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM gemeinde WHERE bez = 'Neustadt'")), 1) << when;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM gruppe WHERE bez = 'Füchse'")), 1) << when;
        // Every child is of a town that is there, the last one in the group that is there.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind k JOIN gemeinde g ON g.gemnr = k.gemnr")),
                  3)
            << when;
        // Joins from the child through the assignment to the group, so it counts only if all three
        // records exist and fit together. It also catches a second assignment made by the repeated
        // import.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind k JOIN gruki x ON x.kindnr = k.kindnr JOIN "
                                       "gruppe r ON r.grunr = x.grunr WHERE k.name = 'Vier'")),
                  1)
            << when;
    };
    diKindGeneric imp;
    ASSERT_TRUE(imp.importFile(file));
    EXPECT_EQ(imp.protocol.created, 3) << imp.protocol.text().toStdString();
    EXPECT_EQ(imp.protocol.refused, 1) << imp.protocol.text().toStdString();
    check("first run");

    // A second run finds what the first made.
    diKindGeneric again;
    ASSERT_TRUE(again.importFile(file));
    EXPECT_EQ(again.protocol.updated, 3) << again.protocol.text().toStdString();
    check("second run");
}

// Bank code and bank name are not in the sheet; they are worked out from the IBAN. The test makes
// sure that each payer gets those of the own account and not those of a neighbouring row.
TEST_F(KindGenericTest, EachPayerGetsTheBankOfItsOwnIban)
{
    // The third payer has the first one's IBAN with another bank between them. A result carried
    // over from the row before would give the third payer the data of the second.
    const struct
    {
        const char *payer, *iban, *bic, *bank;
    } rows[] = {
        {"Erst", "DE89370400440532013000", "COBADEFFXXX", "Commerzbank Köln"},
        {"Zweit", "DE45120300001234567890", "BYLADEM1001", "DKB"},
        {"Dritt", "DE89370400440532013000", "COBADEFFXXX", "Commerzbank Köln"},
    };
    QList<QStringList> sheet{
        {"KIND_NAME", "KIND_VORNAME", "BZ_NAME", "BZ_VORNAME", "BZ_IBAN", "BZ_ZAHLUNGSART"}};
    for (const auto &r : rows)
        sheet << QStringList{QString::fromUtf8(r.payer), QStringLiteral("Kind"),
                             QString::fromUtf8(r.payer), QStringLiteral("Zahler"),
                             QString::fromUtf8(r.iban),  QStringLiteral("Bar")};
    const QString file = dir.path() + QStringLiteral("/banken.xlsx");
    writeSheet(file, sheet);
    diKindGeneric imp;
    ASSERT_TRUE(imp.importFile(file));
    ASSERT_EQ(imp.protocol.created, 3) << imp.protocol.text().toStdString();
    // Looks at each payer separately by name and asks for exactly one address first, since the
    // values of a missing or doubled record would mean nothing.
    for (const auto &r : rows) {
        QueryResult a;
        ASSERT_TRUE(db().query(QStringLiteral("SELECT iban, bic, bankname FROM adressen WHERE name = ?"),
                               {Value(QString::fromUtf8(r.payer))}, a));
        ASSERT_EQ(a.size(), 1) << r.payer;
        EXPECT_EQ(a.value(0, QStringLiteral("iban")).toString(), QString::fromUtf8(r.iban)) << r.payer;
        EXPECT_EQ(a.value(0, QStringLiteral("bic")).toString(), QString::fromUtf8(r.bic)) << r.payer;
        // Blanks around the stored bank name are ignored here, while IBAN and BIC must match
        // exactly.
        EXPECT_EQ(a.value(0, QStringLiteral("bankname")).toString().trimmed(), QString::fromUtf8(r.bank))
            << r.payer;
    }
}

// A value in the sheet comes before one that is derived. Only an empty cell lets the admission
// date decide the status and the first name decide the sex.
TEST_F(KindGenericTest, StatusFromTheRowOrTheAdmissionAndSexFromTheFirstName)
{
    const QString file = dir.path() + QStringLiteral("/Status.xlsx");
    // Ahn has an admission and no status, Bohm has neither, Cordes gives a sex that contradicts
    // the first name, Dietz gives a status that contradicts the admission, and the X of Ernst is
    // no status at all.
    writeSheet(file, {{"KIND_NAME", "KIND_VORNAME", "KIND_GESCHLECHT", "EINTRITT", "KIND_STATUS"},
                      {"Ahn", "Lena", "", "01.09.2025", ""},
                      {"Bohm", "Paul", "", "", ""},
                      {"Cordes", "Lena", "m", "", "+"},
                      {"Dietz", "Xaver", "", "01.09.2025", "-"},
                      {"Ernst", "Ida", "", "", "X"}});
    diKindGeneric imp;
    imp.setMode(QStringLiteral("-"));
    ASSERT_TRUE(imp.importFile(file));
    // Four of the five rows are taken. An unknown status refuses the row of Ernst and is not
    // replaced by a derived one.
    EXPECT_EQ(imp.protocol.created, 4);
    EXPECT_TRUE(imp.protocol.text().contains(QStringLiteral("KIND_STATUS 'X' ist kein Status")))
        << imp.protocol.text().toStdString();
    QStringList got;
    for (const char *n : {"Ahn", "Bohm", "Cordes", "Dietz"})
        got << db().selectValue(
                       QStringLiteral("SELECT status || '|' || coalesce(geschlecht, '') FROM kind WHERE "
                                      "name = ?"),
                       {Value(QString::fromLatin1(n))})
                   .toString();
    // Ahn becomes + through the admission and w through Lena. Cordes stays m and Dietz stays -
    // because the sheet says so, and Xaver leaves the sex empty.
    EXPECT_EQ(got, (QStringList{"+|w", "-|m", "+|m", "-|"}));
}

// The template handed to users and the import must agree on the columns, so the written file is
// read back and then imported.
TEST_F(KindGenericTest, TheTemplateNamesTheColumnsTheImportReads)
{
    const QString file = dir.path() + QStringLiteral("/Vorlage.xlsx");
    QString error;
    ASSERT_TRUE(writeKindGenericTemplate(file, &error)) << error.toStdString();
    // The reader gives a row as one text with bars between the cells, so the heading is split at
    // the bar again before it is compared.
    const QStringList head = readXlsxSheet(file, QStringLiteral("Tabelle1")).row(1).split(u'|');
    EXPECT_EQ(head, kindGenericColumns());
    // A sample from the various groups of columns. The comparison above would also pass if a
    // column were missing from the common list, and then from the template as well.
    for (const char *c :
         {"EINRICHTUNG", "KIND_NAME", "KIND_GEBDATUM", "EB1_NAME", "EB2_ALLEINERZIEHEND", "BZ_IBAN",
          "BZ_KONTOINHABER", "BETRVON_MO", "BETRBIS_FR", "MANDAT_REFERENZ", "ZUSATZBEITRAG"})
        EXPECT_TRUE(head.contains(QString::fromLatin1(c))) << c;
    // A set keeps equal names once, so a smaller set than the list would mean a column that stands
    // twice in the heading.
    EXPECT_EQ(QSet<QString>(head.begin(), head.end()).size(), head.size()) << "no column twice";
    // The import takes the empty template: its columns are the import's.
    diKindGeneric imp;
    // A sheet with only a heading is accepted and reads no rows. It is the missing name column
    // that refuses a sheet, not the missing children.
    EXPECT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
    EXPECT_EQ(imp.protocol.read, 0);
}

// Rows that were written without an error are still lost when the commit fails. The counters must
// then tell what is stored and not what was tried.
TEST_F(KindGenericTest, AFailedCommitImportsNothingAndSaysSo)
{
    // Set up before both imports below and not taken back between them, so the minimal list meets
    // the same failing commit as the generic sheet.
    failCommitAfterWriteTo(db(), QStringLiteral("kind"));
    const QString file = dir.path() + QStringLiteral("/Kinder.xlsx");
    writeChildTemplate(file, 4);
    diKindGeneric imp;
    ASSERT_TRUE(imp.importFile(file));
    EXPECT_EQ(imp.protocol.created + imp.protocol.updated, 0);
    // The four rows had no fault of their own, yet they move to the refused ones, because none of
    // them was stored.
    EXPECT_EQ(imp.protocol.refused, 4);
    EXPECT_TRUE(imp.protocol.text().startsWith(QStringLiteral("0 Kinder importiert")))
        << imp.protocol.text().toStdString();
    EXPECT_TRUE(imp.protocol.text().contains(QStringLiteral("Die Daten konnten nicht gespeichert werden: ")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 0);

    const QString list = dir.path() + QStringLiteral("/liste.xlsx");
    // Two lines stand above the child, as the minimal list is read from row 3. The child is
    // complete, so only the commit can be the reason for its refusal.
    writeSheet(list, {{"Liste"}, {""}, {"1", "Ott", "Paul", "Weg 1", "80331", "München", "02.02.2022"}});
    diKinderDaten minimal;
    ASSERT_TRUE(minimal.importFile(list));
    EXPECT_TRUE(minimal.protocol.text().startsWith(QStringLiteral("0 Kinder importiert")))
        << minimal.protocol.text().toStdString();
    EXPECT_EQ(minimal.protocol.refused, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 0);
}

// The facility column may name the client by its id or its facility number; a row without
// a facility is refused and named.
TEST_F(KindGenericTest, AFacilityIsFoundByClientIdOrNumberAndAnEmptyOneIsNamed)
{
    // Gives the one client both an id and a facility number, so that the two good rows below name
    // the same client in different ways.
    ASSERT_TRUE(exec("UPDATE sys.sysman SET id = 'KITA01', einrnummer = '09162123' WHERE mannr = 1"));
    const QString file = dir.path() + QStringLiteral("/einrichtungen.xlsx");
    writeSheet(file, {{"EINRICHTUNG", "KIND_NAME", "KIND_VORNAME"},
                      {"KITA01", "Erstes", "Kind"},
                      {"09162123", "Zweites", "Kind"},
                      {"", "Drittes", "Kind"}});
    diKindGeneric imp;
    QStringList ids;
    // No facility is found by its name here, which forces the search by id and by number.
    imp.setMandantWithName = [](const QString &) { return false; };
    // Accepts only the client's id and records each question, so the order of the attempts can be
    // read afterwards.
    imp.setMandantWithId = [&ids](const QString &id) {
        ids << id;
        return id == u"KITA01";
    };
    ASSERT_TRUE(imp.importFile(file));
    EXPECT_EQ(imp.protocol.read, 3) << imp.protocol.text().toStdString();
    EXPECT_EQ(imp.protocol.created, 2) << imp.protocol.text().toStdString();
    EXPECT_EQ(imp.protocol.refused, 1) << imp.protocol.text().toStdString();
    EXPECT_TRUE(imp.protocol.lines.contains(
        QStringLiteral("Zeile 4 (Drittes, Kind) abgewiesen: Die Spalte EINRICHTUNG ist leer")))
        << imp.protocol.text().toStdString();
    // The first row is found at once by its id. The second value is tried as an id, fails, is
    // looked up as a facility number, and the id found that way is asked for: hence KITA01 a
    // second time. The empty cell of the third row asks nothing.
    EXPECT_EQ(ids,
              (QStringList{QStringLiteral("KITA01"), QStringLiteral("09162123"), QStringLiteral("KITA01")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 2);

    // A sheet whose facility column is left empty says why it imports no child.
    writeSheet(file, {{"EINRICHTUNG", "KIND_NAME", "KIND_VORNAME"}, {"", "Viertes", "Kind"}});
    diKindGeneric empty;
    // This hook would accept any name. The row is refused all the same, so an empty facility cell
    // must be caught before a client is chosen by it.
    empty.setMandantWithName = [](const QString &) { return true; };
    ASSERT_TRUE(empty.importFile(file));
    EXPECT_EQ(empty.protocol.refused, 1);
    EXPECT_TRUE(empty.protocol.text().contains(QStringLiteral("Die Spalte EINRICHTUNG ist leer")))
        << empty.protocol.text().toStdString();
}

// EasyKid's export under its own column names: two siblings paid by their mother, the
// elder with a mandate in the crèche, the younger in after-school care without one.
TEST_F(KindGenericTest, EasyKidModeReadsTheExportAndRenamesTheFeeTypes)
{
    // The blanks around the number are intended: the cost centres expected below contain 0815
    // without them.
    ASSERT_TRUE(exec("UPDATE sys.sysman SET einrnrkir = ' 0815 ' WHERE mannr = 1"));
    const QString file = dir.path() + QStringLiteral("/easykid.xlsx");
    // Both children have the same mother and account. Only Lena has a mandate reference and a date
    // in STUFE_VON; Max has rank 2 among the siblings. These differences lead to the different
    // payment, booking date and fee type checked below.
    writeSheet(file,
               {{"KIND_NAME",
                 "KIND_VORNAME",
                 "KIND_GEBOREN",
                 "EINRICHTUNG_VON",
                 "ID",
                 "KIND_PKNR1",
                 "KIND_NR",
                 "ERZ1_ANREDE",
                 "ERZ1_NAME",
                 "ERZ1_VORNAME",
                 "ERZ1_VERWANDSCHAFTSGRAD",
                 "ERZ1_LAND",
                 "ZAHL_VERWANDSCHAFTSGRAD",
                 "IBAN_IBAN",
                 "ZAHL_BANKNAME",
                 "IBAN_MANDATSREFERENZ",
                 "IBAN_VON",
                 "BETREUUNG",
                 "STUFE_VON",
                 "GESCHWISTER_RANGFOLGE",
                 "ELTERNBEITRAG"},
                {"Klein",      "Lena",
                 "03.04.2022", "01.09.2024",
                 "501",        "P1001",
                 "X9",         "Frau",
                 "Klein",      "Anna",
                 "Mutter",     "D",
                 "mutter",     "DE89370400440532013000",
                 "Meine Bank", "EK-1",
                 "01.09.2024", "KiKr Vormittag",
                 "01.10.2024", "1",
                 "120"},
                {"Klein", "Max",   "05.06.2019", "01.09.2024",      "502", "P1002",  "",
                 "Frau",  "Klein", "Anna",       "Mutter",          "D",   "mutter", "DE89370400440532013000",
                 "",      "",      "",           "Hort Nachmittag", "",    "2",      "80"}});
    diKindGeneric imp;
    imp.setMode(QStringLiteral("EASYKID"));
    ASSERT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
    EXPECT_EQ(imp.protocol.created, 2) << imp.protocol.text().toStdString();
    // The export's ID becomes the child's id and KIND_PKNR1 its altid. The X9 of Lena's KIND_NR
    // must not reach extkindid, which stays empty for both children.
    EXPECT_EQ(db().selectValue(QStringLiteral(
                                   "SELECT group_concat(kindid || '|' || altid || '|' || coalesce(extkindid, "
                                   "'') || '|' || gebdatum || '|' || aufndat, ',') FROM (SELECT * FROM "
                                   "kind ORDER BY kindid)"))
                  .toString(),
              QStringLiteral("501|P1001||2022-04-03|2024-09-01,502|P1002||2019-06-05|2024-09-01"));
    // The mother pays: her one address has the export's account, not its bank name.
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT group_concat(lkz || '|' || iban || '|' || (bankname = "
                                              "'Meine Bank'), ',') FROM adressen"))
                  .toString(),
              QStringLiteral("D|DE89370400440532013000|0"));
    // Lena's booking begins with STUFE_VON, 01.10.2024, and that of Max, who has none, with the
    // admission on 01.09.2024. The text of the care decides the two marks: KiKr sets the first and
    // Hort the second.
    EXPECT_EQ(
        db().selectValue(
                QStringLiteral("SELECT group_concat(b.belvon || '|' || b.bez || '|' || b.krippenk || '|' || "
                               "b.schulkind, ',') FROM (SELECT b.* FROM belegung b JOIN kind k ON k.kindnr = "
                               "b.kindnr ORDER BY k.kindid) b"))
            .toString(),
        QStringLiteral("2024-10-01|KiKr Vormittag|1|0,2024-09-01|Hort Nachmittag|0|1"));
    // Debited where a mandate was made; the debtor is the person account's number; the
    // parents' fee the younger sibling's reduced one.
    EXPECT_EQ(db()
                  .selectValue(QStringLiteral(
                      "SELECT group_concat(v.bzzahlart || '|' || (v.bzsmnr > 0) || '|' || "
                      "v.bzfadnr || '|' || v.bzobjnr || '|' || a.bez || '|' || (p.ebetrag / 10000), ',') "
                      "FROM (SELECT b.* FROM bbeleg b JOIN kind k ON k.kindnr = b.kindnr "
                      "ORDER BY k.kindid) v JOIN bpos p ON p.parentnr = v.bgnr JOIN beitrart a ON "
                      "a.bartnr = p.bartnr"))
                  .toString(),
              QStringLiteral("L|1|1001|0|Beitrag|120,B|0|1002|0|Beitrag ermäßigt|80"));
    // The client's fee types under the export's names and cost centres: Grundbeitrag and
    // Spielgeld renamed, the others new with an empty amount set; no name twice.
    const auto feeTypes = [this] {
        // Puts each fee type into one text of number, name, text, cost centre and amounts, so that
        // a whole catalogue can be compared between runs. The coalesce calls keep an entry with
        // empty fields from becoming NULL and dropping out. Splitting at the comma works as long
        // as no name contains one.
        return db()
            .selectValue(QStringLiteral(
                "SELECT group_concat(t, ',') FROM (SELECT a.bartnr || '|' || a.bez || '|' || "
                "coalesce(a.text, '') || '|' || coalesce(a.kostenst, '') || '|' || coalesce((SELECT "
                "group_concat(coalesce(s.gueltigvon, '') || '/' || coalesce(s.betrag, ''), ';') FROM "
                "bartbetr "
                "s WHERE s.bartnr = a.bartnr), '') AS t FROM beitrart a ORDER BY a.bartnr)"))
            .toString()
            .split(u',');
    };
    const QStringList first = feeTypes();
    // A cost centre is made of two parts, each a prefix followed by the facility number: 41 and
    // 0815 give 410815, 43 and 0815 give 430815, joined by a slash. Essensbeitrag is not among the
    // export's fee types and keeps its empty fields.
    EXPECT_EQ(first, (QStringList{"1|Spielgeld|Spielgeld|420815/440815|2020-09-01/0",
                                  "2|Essen|Essen|460815/450815|2020-09-01/0",
                                  "3|Verpflegung|Verpflegung|470815/480815|2020-09-01/0",
                                  "11|Beitrag|Beitrag|410815/430815|", "12|Essensbeitrag|||",
                                  "13|Beitrag ermäßigt|Beitrag ermäßigt|410815/430815|"}));

    // A second run finds the children and the fee types the first one named.
    diKindGeneric again;
    again.setMode(QStringLiteral("EASYKID"));
    ASSERT_TRUE(again.importFile(file));
    EXPECT_EQ(again.protocol.created, 0) << again.protocol.text().toStdString();
    EXPECT_EQ(again.protocol.updated, 2) << again.protocol.text().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 2);
    // The renamed fee types must be recognised under their new names. Otherwise the second run
    // would add them again or change their numbers.
    EXPECT_EQ(feeTypes(), first);
}

// The cost centres carry the facility number twice: one too long for them is refused with
// the client's rows, never cut.
TEST_F(KindGenericTest, EasyKidModeRefusesAFacilityNumberTooLongForTheCostCentre)
{
    // Twelve digits are too many: each part is two digits of prefix and twelve of number, so 14 +
    // 1 + 14 gives 29 characters where 25 are allowed. The number 0815 needs only 13, and ten
    // digits would just fit.
    ASSERT_TRUE(exec("UPDATE sys.sysman SET einrnrkir = '123456789012' WHERE mannr = 1"));
    const QString file = dir.path() + QStringLiteral("/easykid.xlsx");
    writeSheet(file, {{"KIND_NAME", "KIND_VORNAME"}, {"Klein", "Lena"}});
    diKindGeneric imp;
    imp.setMode(QStringLiteral("EASYKID"));
    // The child itself has no fault. It is passed over because the client's fee types could not be
    // prepared, and the sheet still counts as accepted.
    ASSERT_TRUE(imp.importFile(file));
    EXPECT_EQ(imp.protocol.created, 0);
    EXPECT_TRUE(imp.protocol.text().contains(
        QStringLiteral("Zeile 2: Die Kostenstelle der Beitragsart 'Beitrag' ist länger als 25 Zeichen")))
        << imp.protocol.text().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 0);
    // The three fee types of the client are still without a cost centre, so the refusal left none
    // of them half prepared.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM beitrart WHERE coalesce(kostenst, '') = ''")), 3);
}

// Checks the rule alone, without a sheet or database: hours a day, a band of hours as text and
// hours a week are three ways to give the same thing.
TEST(KindGenericRules, BookingCategory)
{
    // 25 hours a week are 5 a day and give 4, like the 5 hours given directly; 22 a week are 4.4 a
    // day and give 3. Too few hours, no value or an unreadable band give -1. In the last case all
    // three are set and the hours a day win: 7 gives 6, while the band alone would give 4.
    const struct
    {
        double hours;
        const char *band;
        double weekly;
        int category;
    } cases[] = {{5, "", 0, 4},  {0, "4-5", 0, 4}, {0, "", 25, 4},  {0, "", 22, 3},
                 {0, "", 5, -1}, {0, "", 0, -1},   {0, "x", 0, -1}, {7, "4-5", 40, 6}};
    for (const auto &c : cases)
        EXPECT_EQ(bookingCategoryOf(c.hours, QString::fromLatin1(c.band), c.weekly), c.category)
            << c.hours << " " << c.band << " " << c.weekly;
}

} // namespace

// A new child without the sheet's id gets the next one after the highest there and after
// every id the sheet gives, also one given further down; a refused row's child takes none.
TEST_F(KindGenericTest, NewChildrenGetTheNextIdsAndARefusedRowTakesNone)
{
    // The stored id 7 is lower than the 20 in the sheet, so the test can tell which of the two the
    // new ids are counted from. The kindnr of 900 is another number and must play no part.
    ASSERT_TRUE(exec("INSERT INTO kind (kindnr, kindid, name, vorname) VALUES (900, 7, 'Alt', 'Ida')"));
    // Fails the insert of one child in the database itself, so its row is refused only after an id
    // was chosen for it.
    ASSERT_TRUE(
        exec("CREATE TRIGGER main.kindfails BEFORE INSERT ON kind WHEN NEW.name = 'Fehl' BEGIN SELECT "
             "RAISE(ABORT, 'abgelehnt'); END"));
    const QString file = dir.path() + QStringLiteral("/ids.xlsx");
    writeSheet(file, {{"KIND_NAME", "KIND_VORNAME", "KIND_GEBDATUM", "EINTRITT", "KIND_ID"},
                      {"Erst", "Lena", "01.01.2021", "01.09.2025", ""},
                      {"Eigen", "Paul", "02.01.2021", "01.09.2025", "20"},
                      {"Fehl", "Tom", "03.01.2021", "01.09.2025", ""},
                      {"Letzt", "Mia", "04.01.2021", "01.09.2025", ""}});
    diKindGeneric imp;
    ASSERT_TRUE(imp.importFile(file));
    EXPECT_EQ(imp.protocol.created, 3) << imp.protocol.text().toStdString();
    EXPECT_EQ(imp.protocol.refused, 1) << imp.protocol.text().toStdString();
    // Erst gets 21 although the 20 stands a row further down. Fehl would have had 22, but its row
    // was taken back, so Letzt gets that number and no gap remains.
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT group_concat(name || '|' || kindid, ',') FROM (SELECT * "
                                        "FROM kind ORDER BY kindid)"))
            .toString(),
        QStringLiteral("Alt|7,Eigen|20,Erst|21,Letzt|22"));
}

// A column of the mode's sheet that the sheet lacks reads as empty and is named once in the
// protocol; the facility column, which chooses the form of the sheet, is never named.
TEST_F(KindGenericTest, AColumnTheModesSheetLacksIsToldAndReadsAsEmpty)
{
    // Three forms of the sheet: the template, the generic import in its EasyKid mode, and the
    // export read by a class of its own. Each has its own table of columns.
    enum Kind { Template, EasyKidMode, EasyKidExport };
    // Names the columns left out of the sheet and the line expected for them; a null line means
    // that nothing may be told. The missing columns are listed in the order of the import's table,
    // so the first pair comes out the other way round than it is written here. One column takes
    // the singular sentence, two the plural.
    const struct
    {
        Kind kind;
        QStringList left;
        const char *line;
    } cases[] = {
        {Template, {}, nullptr},
        {Template, {"EINRICHTUNG"}, nullptr},
        {Template,
         {"EB2_HERKUNFT", "KIND_STAATSANG2"},
         "Der Datei fehlen die Spalten KIND_STAATSANG2, EB2_HERKUNFT; sie werden leer gelesen."},
        {EasyKidMode, {}, nullptr},
        {EasyKidMode, {"KIND_GEBOREN"}, "Der Datei fehlt die Spalte KIND_GEBOREN; sie wird leer gelesen."},
        {EasyKidExport, {}, nullptr},
        {EasyKidExport,
         {"ÜBERNAHME ESSENSGELD_BIS", "KIND_PKNR2"},
         "Der Datei fehlen die Spalten KIND_PKNR2, ÜBERNAHME ESSENSGELD_BIS; sie werden leer gelesen."},
    };
    int n = 0;
    for (const auto &c : cases) {
        QStringList header, row;
        // Builds heading and row together from whichever table is passed in. A column that is left
        // out gets neither a heading nor a cell, so the remaining values stay under their names;
        // only the child's name and first name are filled.
        const auto add = [&](const auto &table) {
            for (const char *column : table)
                if (const QString name = QString::fromUtf8(column); !c.left.contains(name)) {
                    header << name;
                    row << (name == u"KIND_NAME"      ? QStringLiteral("Kowalczyk")
                            : name == u"KIND_VORNAME" ? QStringLiteral("Łucja")
                                                      : QString());
                }
        };
        if (c.kind == Template)
            add(kKindColumns);
        else if (c.kind == EasyKidMode)
            add(kKindEasyKidColumns);
        else
            add(kEasyKidColumns);
        const QString file = dir.path() + QStringLiteral("/Kinder%1.xlsx").arg(++n);
        writeSheet(file, {header, row});
        // The export's importer is held through the generic type, so the rest of the loop is the
        // same for all forms. The EasyKid mode has to be set before the file is imported, as it
        // decides which columns are expected.
        std::unique_ptr<diKindGeneric> imp =
            c.kind == EasyKidExport ? std::make_unique<diKindEasyKid>() : std::make_unique<diKindGeneric>();
        if (c.kind == EasyKidMode)
            imp->setMode(QStringLiteral("EASYKID"));
        ASSERT_TRUE(imp->importFile(file)) << n;
        // Picks the lines about missing columns out of the protocol, so that other messages of the
        // run do not matter. Comparing the whole list also fails if such a line appears twice.
        const QStringList told = imp->protocol.lines.filter(QStringLiteral("Der Datei"));
        EXPECT_EQ(told, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList())
            << n << " " << imp->protocol.text().toStdString();
        // The template's row is taken whatever it lacks (the district's export stops at
        // its fee catalogue here, which this client lacks).
        if (c.kind == Template) {
            EXPECT_EQ(imp->protocol.refused, 0) << n << " " << imp->protocol.text().toStdString();
        }
    }
    // The cases all write the same child, so a later one has to find it and may not make a second.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind WHERE vorname = 'Łucja'")), 1);
}

// A facility's sheet of a part of the template lacks most of its columns: their count is told
// in their line above the rows' lines, and their names at the end, below the refusals.
TEST_F(KindGenericTest, ManyAbsentColumnsAreCountedAboveAndNamedAtTheEnd)
{
    // Row 2 is a good child. The 40 letters of row 3 exceed the 35 allowed for a name and produce
    // a refusal, against which the position of the other lines can be checked.
    writeSheet(dir.path() + QStringLiteral("/teil.xlsx"),
               {{"KIND_NAME", "KIND_VORNAME"}, {"Kowalczyk", "Łucja"}, {QString(40, u'X'), "Zu"}});
    diKindGeneric imp;
    ASSERT_TRUE(imp.importFile(dir.path() + QStringLiteral("/teil.xlsx")));
    EXPECT_EQ(imp.protocol.created, 1) << imp.protocol.text().toStdString();
    QStringList absent;
    // Collects the expected names from the import's own table, in its order and without repeats.
    // The facility column is left out because it is not told as missing, the two names because the
    // sheet has them.
    for (const char *c : kKindColumns)
        if (const QString n = QString::fromUtf8(c);
            !absent.contains(n) && !QStringList{"EINRICHTUNG", "KIND_NAME", "KIND_VORNAME"}.contains(n))
            absent << n;
    // Makes sure that this is the case of many columns. With only a few missing, the names would
    // stand in the line itself and the checks below would look for the wrong text.
    ASSERT_GT(absent.size(), 100);
    const QStringList lines = imp.protocol.text().split(u'\n');
    const qsizetype counted = lines.indexOf(
        QStringLiteral(
            "Der Datei fehlen %1 Spalten, die leer sein dürfen; sie werden leer gelesen und sind am "
            "Ende genannt.")
            .arg(absent.size()));
    // A search by pattern in a string list has to match the whole line, hence the open end after
    // the column's name.
    const qsizetype refused =
        lines.indexOf(QRegularExpression(QStringLiteral("Zeile 3 .* abgewiesen: KIND_NAME .*")));
    // A line that is not found has the index -1. Checking this one first matters, since the
    // comparison after it would otherwise pass for any refusal.
    EXPECT_GE(counted, 0) << imp.protocol.text().toStdString();
    EXPECT_GT(refused, counted) << imp.protocol.text().toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("Leer gelesene Spalten (%1): %2")
                                .arg(absent.size())
                                .arg(absent.join(QStringLiteral(", "))));
}

TEST_F(KindGenericTest, EachMandateHasTheAccountOfItsOwnPayerAndItsOwnChild)
{
    // The payers of the first two rows are written by their rows; the third row's payer is
    // the first row's, found again, with a mandate of a reference of its own.
    const QString iban1 = QStringLiteral("DE89370400440532013000"),
                  iban2 = QStringLiteral("DE45120300001234567890");
    // The first and third rows agree in the payer's name, address and account but have different
    // children and references. The second row stands between them with another payer, so an
    // account or address carried over from the row before would show.
    writeSheet(dir.path() + QStringLiteral("/mandate.xlsx"),
               {{"KIND_NAME", "KIND_VORNAME", "BZ_NAME", "BZ_VORNAME", "BZ_STRASSE", "BZ_PLZ", "BZ_IBAN",
                 "MANDAT_REFERENZ"},
                {"Şahin", "Ayşe", "Şahin", "Emre", "Amselweg 1", "93047", iban1, "REF-1"},
                {"Nowak", "Łucja", "Nowak", "Oliwia", "Birkenweg 2", "93047", iban2, "REF-2"},
                {"Şahin", "Deniz", "Şahin", "Emre", "Amselweg 1", "93047", iban1, "REF-3"}});
    diKindGeneric imp;
    ASSERT_TRUE(imp.importFile(dir.path() + QStringLiteral("/mandate.xlsx")));
    ASSERT_EQ(imp.protocol.created, 3) << imp.protocol.text().toStdString();
    // Follows each mandate to its payer's address and to its child. REF-3 must lead to Emre of the
    // first row, but to Deniz and not to Ayşe.
    EXPECT_EQ(rows(QStringLiteral("SELECT m.referenz, m.iban, a.vorname, k.vorname FROM smandat m "
                                  "JOIN adressen a ON a.adrnr = m.adrnr JOIN kind k ON k.kindnr = m.kindnr "
                                  "ORDER BY m.referenz")),
              "REF-1|DE89370400440532013000|Emre|Ayşe\n"
              "REF-2|DE45120300001234567890|Oliwia|Łucja\n"
              "REF-3|DE89370400440532013000|Emre|Deniz");
    // Three rows leave two addresses, because the third found Emre again. The three mandates are
    // therefore spread over two payers.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM adressen")), 2);
}

// The attributes the command names are read from their columns of the sheet; a name the heading
// lacks refuses the sheet, naming it, and imports nothing, where it would read as no attribute
// for every child.
TEST_F(KindGenericTest, TheAttributesAreReadFromTheirColumnsAndOneTheHeadingLacksRefusesTheSheet)
{
    const QString file = dir.path() + QStringLiteral("/merkmale.xlsx");
    // The two columns after the names are not part of the template; they are read only because the
    // attribute list names them.
    writeSheet(file, {{"KIND_NAME", "KIND_VORNAME", "Allergie", "Kurs Łódź"},
                      {"Şahin", "Ayşe", "ja", "1"},
                      {"Kovács", "Ődön", "nein", ""}});
    diKindGeneric imp;
    // The names are parted by semicolons, and the blank after the semicolon does not belong to the
    // name. The list must be set before the import, which checks it against the heading.
    imp.setMerkmale(QStringLiteral("Allergie; Kurs Łódź"));
    ASSERT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
    EXPECT_EQ(imp.protocol.created, 2);
    QueryResult r;
    ASSERT_TRUE(db().query(
        QStringLiteral("SELECT name || '=' || coalesce(merkmale, '') FROM kind ORDER BY name"), {}, r));
    QStringList children;
    for (const auto &row : r.rows)
        children << row.value(0).toString();
    // Both ja and 1 count as set, nein and an empty cell do not. The stored text has a semicolon
    // before and after each attribute, and a child without one has an empty text and no lone
    // semicolon.
    EXPECT_EQ(children, QStringList({"Kovács=", QStringLiteral("Şahin=;Allergie;Kurs Łódź;")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM merkmal WHERE bez IN ('Allergie', 'Kurs Łódź')")),
              2);

    // The first list has one unknown attribute beside a known one, the second has two near misses:
    // a name cut short and one without its special letters. Neither is matched loosely, and the
    // sentence changes from singular to plural.
    for (const auto &[list, line] :
         {std::pair{QStringLiteral("Allergie;Diabetes"),
                    QStringLiteral("Es fehlt die Spalte des Merkmals 'Diabetes' in Zeile 1; es wurde nichts "
                                   "importiert.")},
          std::pair{QStringLiteral("Allergi;Kurs Lodz"),
                    QStringLiteral("Es fehlen die Spalten der Merkmale 'Allergi', 'Kurs Lodz' in Zeile 1; es "
                                   "wurde nichts importiert.")}}) {
        // The sheet holds a child who is not stored yet, so an import that went on in spite of the
        // missing column would raise the count from 2 to 3.
        writeSheet(file,
                   {{"KIND_NAME", "KIND_VORNAME", "Allergie", "Kurs Łódź"}, {"Neu", "Ida", "ja", "ja"}});
        diKindGeneric refused;
        refused.setMerkmale(list);
        EXPECT_FALSE(refused.importFile(file)) << list.toStdString();
        EXPECT_TRUE(refused.protocol.text().contains(line)) << refused.protocol.text().toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 2) << list.toStdString();
        // The unknown names must not be entered as new attributes either. The heading is therefore
        // checked before anything is written.
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM merkmal WHERE bez NOT IN ('Allergie', 'Kurs Łódź')")),
            0);
    }
}
