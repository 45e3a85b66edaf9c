/*
 * Imports small hand-written facility sets into client 7 and compares the rows that arrive with
 * expected ones. A test writes the set's XML files, puts the user's decisions into a table of
 * answers and starts the import, which asks for them through the reconciler hook. Both must be in
 * place before the import starts, because the hook answers from the table at once. The hook also
 * records what was asked and whether a transaction was open at that moment, which is checked after
 * every test. The cases cover the cut at a start date, new keys and the references to them,
 * matched and skipped master data, refused imports, unreadable columns and a set that changes
 * during the questions.
 */
#include "data/sqliteconnection.h"
#include "imports/facilityimport.h"
#include "imports/hooks.h"
#include "support/backupfixture.h"
#include "support/unreadablecolumn.h"

#include <QFile>
#include <sqlite3.h>

using namespace kita;
using namespace kita::test;

namespace {

class FacilityImportTest : public ClientTest
{
protected:
    void SetUp() override
    {
        prompter.allowMessages();
        ctx.setNow(QDateTime(QDate(2025, 3, 7), QTime(14, 9)));
        ASSERT_TRUE(openClient(7, QStringLiteral("ZIEL"), QStringLiteral("Kita Ziel")));
        QDir().mkpath(set());
        writeSetFile(set(), "sysman.xml", "MANDANTEN", "MANDANT",
                     {{{"MANNR", "1"}, {"ID", "ALT"}, {"EINRICHTNG", "Kita Alt"}}});
        // Stands in for the dialog that settles master data. A question is known by its caption
        // and the value of its second column, as in "Gemeinden:Altdorf", and that text is both the
        // log entry and the key into the answers.
        importsHooks().masterDataReconciler = [this](const ReconcileRequest &r) {
            asked << r.caption + u':' + r.columns.value(1).value;
            // A question stands open without a transaction that locks other workstations out.
            auto *c = dynamic_cast<SqliteConnection *>(&session.connection());
            // sqlite3_get_autocommit returns 0 while a transaction is open. The name is only noted
            // here and reported in TearDown, so the import itself runs on undisturbed.
            if (c && sqlite3_get_autocommit(c->handle()) == 0)
                askedInRun << r.columns.value(1).value;
            // Without an entry the answer is "1;", which adds the record under its own name. "0;"
            // leaves it out, "0;30" uses the client's entry 30 in its place, and "1;" followed by
            // a padded key and a name adds it under that name.
            return answers.value(r.caption + u':' + r.columns.value(1).value, QStringLiteral("1;"));
        };
    }
    QString set() const { return dir.path() + QStringLiteral("/set"); }
    Value one(const QString &sql, const Params &p = {}) { return session.connection().selectValue(sql, p); }
    // The query passed in must name its column x. group_concat passes over NULL, and a single NULL
    // operand makes a whole || chain NULL, so such a row is missing from the result instead of
    // showing an empty part.
    QString rows(const QString &sql)
    {
        return one(QStringLiteral("SELECT group_concat(x, ',') FROM (") + sql + u')').toString();
    }
    // The question has to be scripted before the call, since the import asks it while it runs. A
    // null start date imports without a cut.
    void run(const QDate &start, const QString &version = QStringLiteral("7.5 - 5"))
    {
        prompter.expectQuestion(
            QStringLiteral("Möchten Sie die Daten der Einrichtung 'Kita Alt' jetzt\r"
                           "als Einrichtungsbereich in den aktiven Mandanten übernehmen?"),
            true);
        importxmleinrichtung(7, set(), version, start);
    }
    // The key of the area below client 7, or 0 when there is none. It expects at most one area, as
    // the query has no order.
    qint64 area() { return one("SELECT mannr FROM sys.sysman WHERE parentnr = 7").toInt(); }

    void TearDown() override
    {
        // Checked here so that it holds for every test of the fixture, also for those that do not
        // look at the questions themselves.
        EXPECT_EQ(askedInRun, QStringList()) << "asked inside the run's transaction";
        ClientTest::TearDown();
    }

    QHash<QString, QString> answers;
    QStringList asked, askedInRun;
};

TEST_F(FacilityImportTest, StartDateCutsAndRaisesAndReferencesFollowTheNewKeys)
{
    auto &c = session.connection();
    // The client's own entries: keys the set uses too.
    ASSERT_TRUE(c.exec("INSERT INTO kind (kindnr, kindid, name, gekinr, mnr) VALUES (1, 40, 'Eigen', 9, 7)"));
    ASSERT_TRUE(c.exec("INSERT INTO adressen (adrnr, name, mnr) VALUES (1, 'Eigen', 7)"));
    const QString s = set();
    // Mother names employer 3, which stands later in the file, so the reference can only be set
    // once the new key of the later record is known. Address 2 has no AKTIV and stays out. With
    // the client's own entry that makes four addresses.
    writeSetFile(
        s, "adressen.xml", "ADRESSEN", "ADRESSE",
        {{{"ADRNR", "1"}, {"NAME", "Mutter"}, {"AKTIV", ".T."}, {"ARBEITGEB", "3"}, {"EXTADRNR", "55"}},
         {{"ADRNR", "2"}, {"NAME", "Weg"}},
         {{"ADRNR", "3"}, {"NAME", "Firma"}, {"AKTIV", ".T."}},
         {{"ADRNR", "4"}, {"NAME", "Kraft"}, {"AKTIV", ".T."}, {"MITARB", ".T."}}});
    // The second record ends on 30.04.2025, the day before the start date, and is cut off. In the
    // first, MBNR 2 is a key of the old installation and arrives as 0.
    writeSetFile(s, "mitarb.xml", "MITARBEITER", "MITARB",
                 {{{"ADRNR", "4"}, {"MBNR", "2"}}, {{"ADRNR", "4"}, {"AUSTRDAT", "30.04.2025"}}});
    // The open employment of 2024 is kept and its begin raised to 2025-05-01. MBNR1 becomes the
    // new area's number and MBNR2 becomes 0, although both read 2 in the set.
    writeSetFile(
        s, "anstell.xml", "ANSTELLUNGEN", "ANSTELL",
        {{{"IDNR", "1"}, {"ADRNR", "4"}, {"BEGINNDAT", "01.01.2024"}, {"MBNR1", "2"}, {"MBNR2", "2"}},
         {{"IDNR", "2"}, {"ADRNR", "4"}, {"ENDDAT", "30.04.2025"}}});
    // The third appointment ends after the start date, so it stays and its begin is raised from
    // 01.04. to 01.05.; its address 9 is not in the set and turns into 0.
    writeSetFile(s, "termin.xml", "TERMINE", "TERMIN",
                 {{{"TERMID", "1"}, {"ADRNR", "4"}, {"BEGINNDAT", "01.04.2025"}}, // open, began before: out
                  {{"TERMID", "2"}, {"ADRNR", "4"}, {"BEGINNDAT", "01.05.2025"}}, // open, begins on S
                  {{"TERMID", "3"}, {"ADRNR", "9"}, {"BEGINNDAT", "01.04.2025"}, {"ENDDAT", "01.06.2025"}}});
    writeSetFile(s, "gruppe.xml", "GRUPPEN", "GRUPPE", {{{"GRUNR", "1"}, {"BEZ", "Bären"}}});
    writeSetFile(s, "gemeinde.xml", "GEMEINDEN", "GEMEINDE", {{{"GEMNR", "1"}, {"BEZ", "Altdorf"}}});
    // Anna and Ben share sibling group 5 and must still share one afterwards. Cleo leaves on the
    // day before the start date, and the records below that hang on child 3 show what becomes of
    // them.
    writeSetFile(s, "kind.xml", "KINDER", "KIND",
                 {{{"KINDNR", "1"},
                   {"NAME", "Anna"},
                   {"GRUNR", "1"},
                   {"GEMNR", "1"},
                   {"GEKINR", "5"},
                   {"KINDID", "1"}},
                  {{"KINDNR", "2"}, {"NAME", "Ben"}, {"GEKINR", "5"}, {"AUSTRDAT", "01.06.2025"}},
                  {{"KINDNR", "3"}, {"NAME", "Cleo"}, {"AUSTRDAT", "30.04.2025"}}});
    writeSetFile(
        s, "gruki.xml", "GRUPPENZUORDNUNGEN", "GRUKI",
        {{{"IDNR", "1"}, {"KINDNR", "1"}, {"GRUNR", "1"}}, {{"IDNR", "2"}, {"KINDNR", "3"}, {"GRUNR", "1"}}});
    // Only the first row survives: its begin moves from 01.03. to 01.05. and its end stays. The
    // second ends the day before the start date. The third begins on it but belongs to Cleo, who
    // is not imported.
    writeSetFile(
        s, "belegung.xml", "BELEGUNGEN", "BELEGUNG",
        {{{"IDNR", "1"}, {"KINDNR", "1"}, {"BELVON", "01.03.2025"}, {"BELBIS", "31.07.2025"}, {"GEMNR", "1"}},
         {{"IDNR", "2"}, {"KINDNR", "1"}, {"BELVON", "01.01.2025"}, {"BELBIS", "30.04.2025"}},
         {{"IDNR", "3"}, {"KINDNR", "3"}, {"BELVON", "01.05.2025"}}});
    writeSetFile(
        s, "erzber.xml", "ERZIEHUNGSBERECHTIGTE", "ERZBER",
        {{{"IDNR", "1"}, {"ADRNR", "1"}, {"KINDNR", "1"}}, {{"IDNR", "2"}, {"ADRNR", "1"}, {"KINDNR", "3"}}});
    // Mandate 1 belongs to an address and a child. Cleo's absence empties the child's number but
    // does not drop the mandate, as mandate 2 names it as predecessor.
    writeSetFile(s, "smandat.xml", "SEPAMANDATE", "SEPAMANDAT",
                 {{{"SMNR", "1"}, {"ADRNR", "1"}, {"KINDNR", "3"}, {"GUELTIG", ".T."}},
                  {{"SMNR", "2"}, {"ADRNR", "1"}, {"GUELTIG", ".T."}, {"PREVSMNR", "1"}},
                  {{"SMNR", "3"}, {"ADRNR", "1"}}});
    // Voucher 1 ends before the start date, so the BVNR of voucher 2 has nothing left to point to
    // and becomes 0. The payer 1 and the mandate 2 are imported and followed to their new keys,
    // while address 77 is unknown to the set and becomes 0.
    writeSetFile(s, "bbeleg.xml", "BEITRAGSBELEGE", "BBELEG",
                 {{{"BGNR", "1"}, {"KINDNR", "1"}, {"GUELTIGBIS", "30.04.2025"}, {"BTYP", "V"}},
                  {{"BGNR", "2"},
                   {"KINDNR", "1"},
                   {"GUELTIGVON", "01.01.2025"},
                   {"BTYP", "B"},
                   {"BVNR", "1"},
                   {"BZNR", "1"},
                   {"BZSMNR", "2"},
                   {"BZFADNR", "77"}}});
    // " Allergie " meets the client's own entry, and "Neu " meets the "Neu" read just before it,
    // so the comparison has to cover records added in the same run as well.
    writeSetFile(s, "merkmal.xml", "MERKMALE", "MERKMAL",
                 {{{"BEZ", " Allergie "}}, {{"BEZ", "Neu"}}, {{"BEZ", "Neu "}}});
    ASSERT_TRUE(c.exec("INSERT INTO merkmal (bez, mnr) VALUES ('Allergie', 7)"));
    // The municipality is left out, which is why child and occupancy are expected with gemnr 0
    // further down.
    answers.insert(QStringLiteral("Gemeinden:Altdorf"), QStringLiteral("0;"));

    run(QDate(2025, 5, 1));
    // The area needs a number of its own, as the later checks use it to tell the area from client
    // 7.
    ASSERT_GT(area(), 7);
    EXPECT_EQ(one("SELECT einrichtng FROM sys.sysman WHERE parentnr = 7").toString(),
              QStringLiteral("Kita Alt"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Gemeinden:Altdorf")});

    const qint64 mutter = one("SELECT adrnr FROM adressen WHERE name = 'Mutter'").toInt();
    const qint64 firma = one("SELECT adrnr FROM adressen WHERE name = 'Firma'").toInt();
    const qint64 kraft = one("SELECT adrnr FROM adressen WHERE name = 'Kraft'").toInt();
    // Number 1 is taken by the client's own address. Keeping the set's key would mix up the two.
    EXPECT_NE(mutter, 1);
    EXPECT_EQ(one("SELECT count(*) FROM adressen").toInt(), 4); // the inactive one stays out
    EXPECT_EQ(one("SELECT arbeitgeb || '|' || extadrnr || '|' || mnr FROM adressen WHERE adrnr = ?",
                  {Value(mutter)})
                  .toString(),
              QStringLiteral("%1|0|7").arg(firma));
    EXPECT_EQ(rows("SELECT adrnr || '/' || mbnr || '/' || mabid AS x FROM mitarb"),
              QStringLiteral("%1/0/1").arg(kraft));
    EXPECT_EQ(rows("SELECT adrnr || '/' || beginndat || '/' || mbnr1 || '/' || mbnr2 AS x FROM anstell"),
              QStringLiteral("%1/2025-05-01/%2/0").arg(kraft).arg(area()));
    EXPECT_EQ(rows("SELECT beginndat || '/' || adrnr AS x FROM termin ORDER BY adrnr"),
              QStringLiteral("2025-05-01/0,2025-05-01/%1").arg(kraft));

    // The new keys are looked up by name, since the test does not prescribe which numbers the
    // import hands out.
    const qint64 anna = one("SELECT kindnr FROM kind WHERE name = 'Anna'").toInt();
    const qint64 ben = one("SELECT kindnr FROM kind WHERE name = 'Ben'").toInt();
    EXPECT_EQ(one("SELECT count(*) FROM kind WHERE name = 'Cleo'").toInt(), 0);
    // New child ids and one new sibling group for both.
    EXPECT_EQ(rows("SELECT kindid || '/' || gekinr || '/' || gemnr || '/' || (grunr > 0) AS x FROM kind "
                   "WHERE kindnr <> 1 ORDER BY kindid"),
              QStringLiteral("41/10/0/1,42/10/0/0"));
    // The set gives no begin for the group assignment; an empty one is raised to the start date
    // like an earlier one.
    EXPECT_EQ(rows("SELECT kindnr || '/' || gkvon AS x FROM gruki"),
              QStringLiteral("%1/2025-05-01").arg(anna));
    EXPECT_EQ(rows("SELECT kindnr || '/' || belvon || '/' || belbis || '/' || gemnr || '/' || mbnr AS x FROM "
                   "belegung"),
              QStringLiteral("%1/2025-05-01/2025-07-31/0/%2").arg(anna).arg(area()));
    EXPECT_EQ(rows("SELECT adrnr || '/' || kindnr AS x FROM erzber"),
              QStringLiteral("%1/%2").arg(mutter).arg(anna));
    // The mandate of the child that left comes in without it; the second one
    // points to its new predecessor; an invalid one stays out.
    const qint64 m1 = one("SELECT smnr FROM smandat WHERE prevsmnr = 0").toInt();
    EXPECT_EQ(rows("SELECT kindnr || '/' || prevsmnr AS x FROM smandat ORDER BY smnr"),
              QStringLiteral("0/0,0/%1").arg(m1));
    // The monthly voucher's agreement was cut off by the start date.
    EXPECT_EQ(
        rows("SELECT kindnr || '/' || gueltigvon || '/' || bvnr || '/' || bznr || '/' || (bzsmnr > 0) || '/' "
             "|| bzfadnr AS x FROM bbeleg"),
        QStringLiteral("%1/2025-05-01/0/%2/1/0").arg(anna).arg(mutter));
    EXPECT_EQ(rows("SELECT trim(bez) AS x FROM merkmal ORDER BY bez"), QStringLiteral("Allergie,Neu"));
    (void)ben;
}

TEST_F(FacilityImportTest, MatchedAndSkippedMasterDataKeepTheirDependantsOut)
{
    auto &c = session.connection();
    ASSERT_TRUE(c.exec("INSERT INTO beitrart (bartnr, bez, mnr) VALUES (30, 'Essen', 7)"));
    ASSERT_TRUE(
        c.exec("INSERT INTO adressen (adrnr, name, fname, arzt, mnr) VALUES (20, 'Heil', 'Dr. Heil', 1, 7)"));
    const QString s = set();
    // The doctor's name ends in a blank here, yet the question is expected as "Dr. Heil", so names
    // reach the dialog trimmed.
    writeSetFile(
        s, "adressen.xml", "ADRESSEN", "ADRESSE",
        {{{"ADRNR", "1"}, {"FNAME", "Dr. Heil "}, {"WOHNORT", "Ort"}, {"AKTIV", ".T."}, {"ARZT", ".T."}},
         {{"ADRNR", "2"}, {"FNAME", "Dr. Neu"}, {"AKTIV", ".T."}, {"ARZT", ".T."}}});
    writeSetFile(s, "kind.xml", "KINDER", "KIND",
                 {{{"KINDNR", "1"}, {"NAME", "Anna"}, {"HAUSARZT", "1"}},
                  {{"KINDNR", "2"}, {"NAME", "Ben"}, {"HAUSARZT", "2"}}});
    // One fee type for each outcome: 7 is matched to the client's 30, 9 is added under a changed
    // name, 11 is skipped. The amounts, schemes and templates below refer to them by the set's old
    // numbers.
    writeSetFile(s, "beitrart.xml", "BEITRAGSARTEN", "BEITRART",
                 {{{"BARTNR", "7"}, {"BEZ", "Essen"}},
                  {{"BARTNR", "9"}, {"BEZ", "Betreuung"}},
                  {{"BARTNR", "11"}, {"BEZ", "Alt"}}});
    writeSetFile(s, "bartbetr.xml", "BARTBETRAEGE", "BARTBETR",
                 {{{"IDNR", "1"}, {"BARTNR", "7"}},
                  {{"IDNR", "2"}, {"BARTNR", "9"}},
                  {{"IDNR", "3"}, {"BARTNR", "11"}}});
    // Scheme 3 uses all three fee types, so its row shows the outcomes side by side: 30 for the
    // matched one, a new key for the added one and 0 for the skipped one.
    writeSetFile(
        s, "beitrsma.xml", "BEITRAGSSCHEMEN", "BEITRSMA",
        {{{"BSMANR", "3"}, {"BEZ", "Standard"}, {"BARTNR1", "7"}, {"BARTNR2", "9"}, {"BARTNR3", "11"}},
         {{"BSMANR", "4"}, {"BEZ", "Weg"}}});
    // The second template belongs to the skipped scheme 4 and goes with it.
    writeSetFile(s, "bvorlage.xml", "BEITRAGSVORLAGEN", "BVORLAGE",
                 {{{"IDNR", "1"}, {"BSMANR", "3"}, {"BARTNR1", "7"}}, {{"IDNR", "2"}, {"BSMANR", "4"}}});
    answers.insert(QStringLiteral("Ärzte:Dr. Heil"), QStringLiteral("0;20"));
    answers.insert(QStringLiteral("Beitragsarten:Essen"), QStringLiteral("0;30"));
    answers.insert(QStringLiteral("Beitragsarten:Betreuung"), QStringLiteral("1;9       Betreuung neu"));
    answers.insert(QStringLiteral("Beitragsarten:Alt"), QStringLiteral("0;"));
    answers.insert(QStringLiteral("Beitragsschemen:Weg"), QStringLiteral("0;"));

    run(QDate());
    // The order is fixed as well: doctors, then fee types, then schemes, and within a kind as they
    // stand in the file. "Dr. Neu" and "Standard" have no entry in the answers and are added by
    // the default.
    EXPECT_EQ(asked, (QStringList{"Ärzte:Dr. Heil", "Ärzte:Dr. Neu", "Beitragsarten:Essen",
                                  "Beitragsarten:Betreuung", "Beitragsarten:Alt", "Beitragsschemen:Standard",
                                  "Beitragsschemen:Weg"}));
    const qint64 neu = one("SELECT adrnr FROM adressen WHERE fname = 'Dr. Neu'").toInt();
    // Ben's doctor gets the key of the newly added address, Anna's the client's existing 20.
    EXPECT_EQ(rows("SELECT hausarzt AS x FROM kind ORDER BY name"), QStringLiteral("20,%1").arg(neu));
    const qint64 betreuung = one("SELECT bartnr FROM beitrart WHERE bez = 'Betreuung neu'").toInt();
    EXPECT_EQ(one("SELECT count(*) FROM beitrart").toInt(), 2);
    // Only the amounts of the new fee type come in.
    EXPECT_EQ(rows("SELECT bartnr AS x FROM bartbetr"), QString::number(betreuung));
    EXPECT_EQ(rows("SELECT bez || '/' || bartnr1 || '/' || bartnr2 || '/' || bartnr3 AS x FROM beitrsma"),
              QStringLiteral("Standard/30/%1/0").arg(betreuung));
    const qint64 scheme = one("SELECT bsmanr FROM beitrsma").toInt();
    EXPECT_EQ(rows("SELECT bsmanr || '/' || bartnr1 AS x FROM bvorlage"),
              QStringLiteral("%1/30").arg(scheme));
}

// An entry of the set is the client's own when their names are alike trimmed and case folded,
// Turkish "ı" for the "I" of capitals, its marks kept: "Bären" is not the client's "Baren".
TEST_F(FacilityImportTest, AnEntryOfTheClientsNameInOtherCaseIsNotAddedAgain)
{
    const struct
    {
        const char *stored, *read;
        bool added;
    } cases[] = {
        {" allergie ", "Allergie", false},         {"ÄRZTLICHES ATTEST", "ärztliches Attest", false},
        {"Yıldız-Gruppe", "YILDIZ-GRUPPE", false}, // the set's file is written in Windows-1252
        {"ılık süt", "ILIK SÜT", false},           {"Baren", "Bären", true},
    };
    QList<SetFields> records;
    QStringList expected;
    for (const auto &c : cases) {
        // The client's spelling goes in untouched, blanks and capitals included, and is expected
        // back unchanged: a match must not overwrite it with the set's spelling.
        ASSERT_TRUE(session.connection().exec(QStringLiteral("INSERT INTO merkmal (bez, mnr) VALUES (?, 7)"),
                                              {Value(QString::fromUtf8(c.stored))}));
        records.append({{QStringLiteral("BEZ"), QString::fromUtf8(c.read)}});
        expected << QString::fromUtf8(c.stored);
        if (c.added)
            expected << QString::fromUtf8(c.read);
    }
    // The five names are imported in one run, so "Bären" is also compared with the entries of the
    // other cases.
    writeSetFile(set(), "merkmal.xml", "MERKMALE", "MERKMAL", records);
    run(QDate());
    QueryResult r;
    ASSERT_TRUE(session.connection().query(QStringLiteral("SELECT bez FROM merkmal"), {}, r));
    QStringList stored;
    for (const auto &row : r.rows)
        stored << row.at(0).toString();
    // Both lists are sorted by QString, which makes the comparison independent of row order and of
    // SQLite's collation.
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected);
}

TEST_F(FacilityImportTest, OldVersionDeclinedQuestionAndMissingClientRecordImportNothing)
{
    writeSetFile(set(), "kind.xml", "KINDER", "KIND", {{{"KINDNR", "1"}, {"NAME", "Anna"}}});
    // SetUp lets messages through; from here on each one has to be announced, so a refusal with
    // another text or an extra message shows up in satisfied().
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral(
        "Es können nur Daten aus einer Sicherung von Version 5 oder höher importiert werden!"));
    importxmleinrichtung(7, set(), QStringLiteral("4.9 - 1"), QDate());
    prompter.expectMessage(QStringLiteral(
        "Es können nur Daten aus einer Sicherung von Version 5 oder höher importiert werden!"));
    // An empty version is refused in the same way as one that is too old.
    importxmleinrichtung(7, set(), QString(), QDate());
    // Version 10 and later are newer than 9, not "1." read from two characters.
    prompter.expectQuestion(QStringLiteral("Einrichtung 'Kita Alt'"), false);
    importxmleinrichtung(7, set(), QStringLiteral("10.1 - 2"), QDate());
    // 5.0 is the lowest version let through: the question appears, and declining it must leave the
    // client untouched.
    prompter.expectQuestion(QStringLiteral("Einrichtung 'Kita Alt'"), false);
    importxmleinrichtung(7, set(), QStringLiteral("5.0 - 1"), QDate());
    // Without the file that describes the facility there is no name to ask about, so a message is
    // expected in place of the question.
    QFile::remove(set() + QStringLiteral("/sysman.xml"));
    prompter.expectMessage(QStringLiteral("Die Sicherung enthält keine Daten einer Einrichtung!"));
    importxmleinrichtung(7, set(), QStringLiteral("7.5 - 5"), QDate());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(one("SELECT count(*) FROM kind").toInt(), 0);
    EXPECT_EQ(area(), 0);
}

// A running number or a reference to follow that cannot be read is not taken for none: the run
// stops and keeps nothing, told once, instead of writing a child with id 0 or an address whose
// employer is the old set's key.
TEST_F(FacilityImportTest, ANumberOrReferenceThatCannotBeReadKeepsNothing)
{
    // Address 31 names 33 as employer, and 33 is imported too, so the import has to read the
    // stored reference back to replace it.
    writeSetFile(set(), "adressen.xml", "ADRESSEN", "ADRESSE",
                 {{{"ADRNR", "31"}, {"NAME", "Kowalczyk"}, {"AKTIV", ".T."}, {"ARBEITGEB", "33"}},
                  {{"ADRNR", "33"}, {"NAME", "Firma"}, {"AKTIV", ".T."}}});
    writeSetFile(set(), "kind.xml", "KINDER", "KIND", {{{"KINDNR", "1"}, {"NAME", "Żaneta"}}});
    const struct
    {
        // One column for each kind of value: kindid is the running number and arbeitgeb the
        // reference that is followed.
        const char *table, *column;
    } cases[] = {{"kind", "kindid"}, {"adressen", "arbeitgeb"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        // The prompter keeps its messages over both rounds. Remembering the count lets the check
        // below see only those of this round.
        const qsizetype told = prompter.messages().size();
        {
            // The inner block ends the refusal before the tables are counted, so the checks read
            // them undisturbed.
            UnreadableColumn refused(session.sqlite().handle(), c.table, c.column);
            run(QDate(2025, 1, 1));
            // Proves that the import did try to read the column; otherwise an import that failed
            // for another reason could pass.
            EXPECT_GT(refused.refusals(), 0);
        }
        const QStringList messages = prompter.messages().mid(told);
        EXPECT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(messages.value(0).contains(QStringLiteral("konnten nicht gelesen werden")))
            << messages.join(u'\n').toStdString();
        // Both tables are counted in either round, because a failure at one of them must also take
        // back what was written to the other. The empty state is what the second round starts
        // from.
        EXPECT_EQ(
            one("SELECT (SELECT count(*) FROM kind) || '|' || (SELECT count(*) FROM adressen)").toString(),
            QStringLiteral("0|0"));
        EXPECT_EQ(area(), 0);
    }
}

} // namespace

// The answers given before the run are taken by the record they were given for: a fee type
// added to the set while a question stands open neither takes another's answer nor passes
// its own on to the next record.
TEST_F(FacilityImportTest, AnswersFollowTheirRecordWhenOneIsAddedBetweenThePasses)
{
    auto &c = session.connection();
    ASSERT_TRUE(c.exec("INSERT INTO beitrart (bartnr, bez, mnr) VALUES (30, 'Essen', 7)"));
    const QString s = set();
    writeSetFile(s, "beitrart.xml", "BEITRAGSARTEN", "BEITRART",
                 {{{"BARTNR", "7"}, {"BEZ", "Essen"}}, {{"BARTNR", "9"}, {"BEZ", "Betreuung"}}});
    answers.insert(QStringLiteral("Beitragsarten:Essen"), QStringLiteral("0;30"));
    answers.insert(QStringLiteral("Beitragsarten:Betreuung"), QStringLiteral("1;9       Betreuung neu"));
    auto &hook = importsHooks().masterDataReconciler;
    // A copy of the fixture's hook, taken before the assignment below. Calling through the
    // reference instead would make the new hook call itself without end.
    const auto ask = hook;
    bool added = false;
    hook = [&](const ReconcileRequest &r) {
        if (!added) {
            added = true;
            // Rewrites the file during the first question only. "Spiel" goes in front, so every
            // older record moves down one place: answers taken by position would give "Spiel" the
            // client's 30 and "Essen" the new name.
            writeSetFile(s, "beitrart.xml", "BEITRAGSARTEN", "BEITRART",
                         {{{"BARTNR", "5"}, {"BEZ", "Spiel"}},
                          {{"BARTNR", "7"}, {"BEZ", "Essen"}},
                          {{"BARTNR", "9"}, {"BEZ", "Betreuung"}}});
        }
        return ask(r);
    };
    run(QDate());
    // "Spiel" is never asked about, since the questions were drawn from the set as it was before.
    EXPECT_EQ(asked, (QStringList{"Beitragsarten:Essen", "Beitragsarten:Betreuung"}));
    EXPECT_EQ(rows("SELECT bez || '/' || bartnr AS x FROM beitrart WHERE bartnr = 30"),
              QStringLiteral("Essen/30"));
    // "Spiel" is stored under its own name although no answer exists for it, which shows that the
    // file is read again after the questions.
    EXPECT_EQ(rows("SELECT bez AS x FROM beitrart ORDER BY bez"),
              QStringLiteral("Betreuung neu,Essen,Spiel"));
}
