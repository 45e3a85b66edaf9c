// The absence export to payroll: the records of new, changed and deleted absences of
// each format against files written by hand, the export states the runs leave behind,
// the personnel key and the kind tables.

#include "app/xprofile.h"
#include "data/clientschema.h"
#include "exports/absenceexport.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"

#include <QDir>
#include <QFile>

namespace kita::test {
namespace {

// Runs the exports for February 2025 in the test's own process and compares the files they write,
// byte for byte, with golden files, and the state and old term of the absences with what the next
// run needs. The fixture sets the clock to 3 February 2025, 09:30, which gives the files their
// names, and points the system's ini to an export folder in the temporary directory. Most tests
// fill the table through february() and keep the ids of the absences they look at later. Expected
// messages and protocols are announced to the prompter before the run that shows them. The last
// tests check the personnel key, the old term and the sources of the kind table without running an
// export.
QString readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromLatin1(f.readAll());
}

// The protocol is UTF-8, unlike the export files, so a search for a word with an umlaut such as
// "geändert" needs this decoding.
QString protocolText(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// Read the same way as the export files, without translating line ends, so a comparison also
// covers the CR and LF of each record.
QString golden(const char *name)
{
    return readAll(QStringLiteral(KITA_TEST_DATA "/golden/") + QString::fromLatin1(name));
}

class AbsenceExport : public ClientFixture
{
protected:
    AbsenceExport()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 2, 3))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ctx.setNow(QDateTime(QDate(2025, 2, 3), QTime(9, 30)));
        QDir().mkpath(out());
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        // The context gets the address of the ini, which is why sysini is a member and not a local
        // of SetUp.
        ctx.setIni(IniScope::System, &sysini);
        iniSet(sysini, QStringLiteral("ExportFehlzeiten"), QStringLiteral("Pfad"), Value(out()));
        // Staff 1 with a full personnel key, 2 with a plain number.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, mnr, name, mitarb) VALUES "
                                             "(1, 1, 'Berger', 1), (2, 1, 'Klein', 1), (3, 1, 'Ohne', 1)")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.mitarb (adrnr, mnr, persid) VALUES "
                                             "(1, 1, 'B-K-007'), (2, 1, '4711')")));
        // The client record with its participant number for Fidelis.
        ASSERT_TRUE(db().exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, id TEXT, fzspar TEXT)")));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysman (mannr, id, fzspar) VALUES (1, 'K01', '42;x')")));
    }
    QString out() const { return dir.path() + QStringLiteral("/export"); }
    // Inserts one whole-day absence and returns its termid, counted up from 1. An invalid end date
    // makes an open end; oldterm is the term last sent to payroll, as "begin;end;kind;subtype".
    qint64 absence(qint64 adrnr, const char *typ, const QDate &b, const QDate &e, const char *state,
                   const char *subtyp = "", const char *oldterm = "")
    {
        const qint64 id = ++m_termid;
        EXPECT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.termin (termid, mnr, adrnr, typ, beginndat, enddat, "
                                     "expstatus, subtyp, oldterm, ganztag) VALUES (?,1,?,?,?,?,?,?,?,1)"),
                      {Value(id), Value(adrnr), Value(QString::fromLatin1(typ)), Value(b), Value(e),
                       Value(QString::fromLatin1(state)), Value(QString::fromLatin1(subtyp)),
                       Value(QString::fromLatin1(oldterm))}))
            << db().lastError().toStdString();
        return id;
    }
    // State and old term joined by "|", for example "x|20250203;20250203;K;". A null old term
    // reads as empty, so an absence not yet exported gives "n|".
    QString state(qint64 termid)
    {
        return queryRows(db(),
                         QStringLiteral(
                             "SELECT expstatus, coalesce(oldterm, '') FROM main.termin WHERE termid = ?"),
                         {Value(termid)})
            .value(0);
    }
    QStringList files() const { return QDir(out()).entryList(QDir::Files, QDir::Name); }
    // The February absences of the runs: what is read and what is not.
    void february()
    {
        sick = absence(1, "K", QDate(2025, 2, 3), QDate(2025, 2, 3), "n");
        holiday = absence(1, "U", QDate(2025, 2, 10), QDate(2025, 2, 14), "n", "11");
        // Begins in January but reaches into the period, so it is exported; the absence from 25
        // January without an end is not.
        before = absence(1, "K", QDate(2025, 1, 20), QDate(2025, 2, 5), "n");
        absence(1, "K", QDate(2025, 3, 1), QDate(2025, 3, 1), "n"); // after the period
        absence(1, "U", QDate(2025, 1, 25), QDate(), "n");          // open end, began before
        absence(1, "Z", QDate(2025, 2, 4), QDate(2025, 2, 4), "n"); // no absence kind
        absence(1, "K", QDate(2025, 2, 5), QDate(2025, 2, 5), "x"); // exported already
        absence(1, "K", QDate(2025, 2, 6), QDate(2025, 2, 6), "");  // never exported
        absence(3, "K", QDate(2025, 2, 6), QDate(2025, 2, 6), "n"); // no staff record
        nokey = absence(2, "K", QDate(2025, 2, 4), QDate(2025, 2, 4), "n");
        // The old term differs from the present dates on purpose: the cancellation has to name 1
        // and 2 January, the new record 6 and 7 February.
        changed = absence(1, "U", QDate(2025, 2, 6), QDate(2025, 2, 7), "c", "", "20250101;20250102;U;");
        deleted =
            absence(1, "K", QDate(2025, 2, 17), QDate(2025, 2, 18), "d", "20", "20250217;20250218;K;20");
        // An open end is no obstacle when the absence begins within the period.
        open = absence(1, "K", QDate(2025, 2, 24), QDate(), "n");
    }
    // The table of subtypes. It is created only in the tests that call this, because its presence
    // alone changes where the exports take their kinds from.
    void trmsubt()
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral("CREATE TABLE sys.trmsubt (id TEXT, parentid TEXT, bez TEXT, vip INTEGER)")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.trmsubt VALUES ('7', 'K', 'Krank', 2), "
                                             "('11', 'U', 'Urlaub', 1), ('20', 'K', 'unbezahlt krank', 0)")));
    }

    xprofile sysini;
    qint64 m_termid = 0;
    // The ids are 0 until february() has run.
    qint64 sick = 0, holiday = 0, before = 0, nokey = 0, changed = 0, deleted = 0, open = 0;
    const QDate feb1{2025, 2, 1}, feb28{2025, 2, 28};
};

// The installation's own kinds of absence, FZID1 to FZID20 of the system's ini as
// "intern-code-text": each entry is read under its number, gaps and blanks passed over.
TEST_F(AbsenceExport, TheInstallationsKindsOfAbsenceAreReadFromTheirNumberedEntries)
{
    // FZID2 is missing and FZID4 holds only blanks, so three of the numbers give a row. The
    // reading must not stop at the first gap, or FZID3 and FZID20 would be lost.
    for (const auto &[key, value] : {std::pair{"FZID1", "K-07-Krank"}, std::pair{"FZID3", " U-05-Urlaub "},
                                     std::pair{"FZID4", "  "}, std::pair{"FZID20", "F-17-Fortbildung"}})
        ASSERT_TRUE(iniSet(sysini, QStringLiteral("ExportFehlzeiten"), QString::fromLatin1(key),
                           Value(QString::fromLatin1(value))));
    diCSVFehlzeitenKVZ kvz;
    ASSERT_TRUE(kvz.setVarFZArten());
    EXPECT_EQ(kvz.afzid.count(), 3);
    EXPECT_EQ(kvz.afzid.getExternFZID(QStringLiteral("K"), QString()), QStringLiteral("07"));
    EXPECT_EQ(kvz.afzid.getExternFZID(QStringLiteral("U"), QString()), QStringLiteral("05"));
    EXPECT_EQ(kvz.afzid.getExternFZID(QStringLiteral("F"), QString()), QStringLiteral("17"));
}

TEST_F(AbsenceExport, KvzWritesChangedDeletedAndNewRecordsAndMarksOnlyWhatItWrote)
{
    february();
    prompter.expectProtocol();
    ASSERT_TRUE(exportKVZ(feb1, feb28));
    // The list is sorted with regard to case, so the capital F comes before the e. Being complete,
    // it also shows that the run left no other file in the folder.
    EXPECT_EQ(files(), QStringList({"Fehlzeiten-20250203-0930.csv", "export-20250203-0930.htm"}));
    EXPECT_EQ(readAll(out() + QStringLiteral("/Fehlzeiten-20250203-0930.csv")), golden("absence_kvz.csv"));
    // The old term now holds the dates just sent instead of those of January, so that a later
    // change cancels what payroll really has.
    EXPECT_EQ(state(changed), QStringLiteral("x|20250206;20250207;U;"));
    // A deleted absence ends as g, not x, and keeps its old term.
    EXPECT_EQ(state(deleted), QStringLiteral("g|20250217;20250218;K;20"));
    EXPECT_EQ(state(sick), QStringLiteral("x|20250203;20250203;K;"));
    EXPECT_EQ(state(holiday), QStringLiteral("x|20250210;20250214;U;11"));
    // Without a personnel key nothing went out, so the absence waits for the next run.
    EXPECT_EQ(state(nokey), QStringLiteral("n|"));
    const QString protocol = (protocolText(out() + QStringLiteral("/export-20250203-0930.htm")));
    // The seven are records, not absences: two for the changed one (cancellation and new dates),
    // one for the deleted one and four for the new ones (sick, holiday, before and open).
    EXPECT_TRUE(protocol.contains(QStringLiteral("<b>Es wurden 7 Fehlzeiten exportiert!</b>")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("<br>Eine Fehlzeit wurde geändert")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("<br>4 Fehlzeiten wurden neu angelegt")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("<br>Eine Fehlzeit wurde entfernt")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("'4711'")));
}

TEST_F(AbsenceExport, ASecondRunWritesOnlyTheCancellationsAndNewStatesInAFileOfItsOwn)
{
    february();
    prompter.expectProtocol();
    ASSERT_TRUE(exportKVZ(feb1, feb28));
    // Between the runs the sickness grows by a day and the holiday is removed, as the
    // appointment forms mark them.
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE main.termin SET enddat = '2025-02-04', expstatus = 'c' WHERE termid = ?"),
        {Value(sick)}));
    // The cancelled appointment is marked with storno and still has to be read by the export;
    // otherwise payroll would keep the holiday.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.termin SET storno = 1, expstatus = 'd' WHERE termid = ?"),
                  {Value(holiday)}));
    prompter.expectProtocol();
    ASSERT_TRUE(exportKVZ(feb1, feb28)); // in the same minute
    // The name for this minute is taken, so the second run gets the suffix -2 and the first file
    // must be unchanged.
    EXPECT_EQ(readAll(out() + QStringLiteral("/Fehlzeiten-20250203-0930.csv")), golden("absence_kvz.csv"));
    EXPECT_EQ(readAll(out() + QStringLiteral("/Fehlzeiten-20250203-0930-2.csv")),
              golden("absence_kvz_second.csv"));
    EXPECT_EQ(state(sick), QStringLiteral("x|20250203;20250204;K;"));
    EXPECT_EQ(state(holiday), QStringLiteral("g|20250210;20250214;U;11"));
    // A third run finds nothing: no export file, the protocol says so.
    prompter.expectProtocol();
    // The absence without a usable personnel key is still waiting, but as no record comes of it
    // the run counts as empty and returns false.
    EXPECT_FALSE(exportKVZ(feb1, feb28));
    EXPECT_EQ(files().filter(QStringLiteral(".csv")).size(), 2);
    // Each run leaves a protocol, so this is the third although there are two export files.
    // Reading it as Latin-1 is enough here, since the texts looked for are plain ASCII.
    const QString protocol = (readAll(out() + QStringLiteral("/export-20250203-0930-3.htm")));
    EXPECT_TRUE(
        protocol.contains(QStringLiteral("<br><b>Es konnten keine Fehlzeiten exportiert werden!</b>")));
    EXPECT_FALSE(protocol.contains(QStringLiteral("neu angelegt")));
}

TEST_F(AbsenceExport, LogaAndFidelisWriteTheirRecordLayouts)
{
    february();
    prompter.expectProtocol();
    ASSERT_TRUE(exportLOGA(feb1, feb28));
    EXPECT_EQ(readAll(out() + QStringLiteral("/Fehlzeiten-20250203-0930.csv")), golden("absence_loga.csv"));

    // Puts the four new absences back to waiting, so that Fidelis gets the same February as LOGA
    // did.
    for (qint64 id : {sick, holiday, before, open})
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE main.termin SET expstatus = 'n', oldterm = '' WHERE termid = ?"),
                      {Value(id)}));
    // For the changed and the deleted absence only the state is set back. Their old term has to
    // stay, because the cancellation is written from it.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.termin SET expstatus = 'c' WHERE termid = ?"),
                          {Value(changed)}));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.termin SET expstatus = 'd' WHERE termid = ?"),
                          {Value(deleted)}));
    // Fidelis knows only the subtypes' table.
    prompter.expectMessage(QStringLiteral("Es wurden keine Mappingtabelle für die Fehlzeiten gefunden!"));
    // The refused run must leave the states alone too: the next call finds the same absences
    // without another reset.
    EXPECT_FALSE(exportFidelis(feb1, feb28));
    EXPECT_EQ(files().filter(QStringLiteral(".dat")), QStringList());
    trmsubt();
    prompter.expectProtocol();
    ASSERT_TRUE(exportFidelis(feb1, feb28));
    const QString dat = readAll(out() + QStringLiteral("/Fehlzeiten-20250203-0930.dat"));
    EXPECT_EQ(dat, golden("absence_fidelis.dat"));
    // Splitting at the LF leaves the CR at the end of each line, and an empty piece after the last
    // LF, which is skipped.
    for (const QString &line : dat.split(u'\n')) {
        if (!line.isEmpty()) {
            EXPECT_EQ(line.size(), 78) << line.toStdString(); // 77 and the CR
        }
    }
    // Staff 2 has the plain number 4711. KVZ leaves this absence waiting for want of a three-part
    // key, whereas after the Fidelis run it is expected as exported.
    EXPECT_EQ(state(nokey), QStringLiteral("x|20250204;20250204;K;"));
}

TEST_F(AbsenceExport, WithoutAFolderNothingIsWrittenOrMarked)
{
    february();
    // Replaces the path from SetUp by a folder that does not exist. The export must neither create
    // it nor mark an absence, since a marked one would not be sent again.
    iniSet(sysini, QStringLiteral("ExportFehlzeiten"), QStringLiteral("Pfad"),
           Value(out() + QStringLiteral("/fehlt")));
    prompter.expectMessage(QStringLiteral("Der Zielpfad für den Datenexport ist nicht angegeben!"));
    prompter.expectMessage(QStringLiteral("Es wurden keine Daten zum Export von Fehlzeiten gefunden!"));
    EXPECT_FALSE(exportKVZ(feb1, feb28));
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(state(sick), QStringLiteral("n|"));
}

TEST_F(AbsenceExport, ASilentRunWritesItsFilesAndShowsNothing)
{
    february();
    // No protocol is announced to the prompter in this test: in silent mode the files are written
    // as usual, but nothing may be shown.
    ctx.setSilent(true);
    ASSERT_TRUE(exportKVZ(feb1, feb28));
    EXPECT_TRUE(prompter.prompts().isEmpty());
    EXPECT_EQ(readAll(out() + QStringLiteral("/Fehlzeiten-20250203-0930.csv")), golden("absence_kvz.csv"));
    EXPECT_TRUE(QFile::exists(out() + QStringLiteral("/export-20250203-0930.htm")));
}

TEST(AbsenceExportRules, PersonnelKeyKindTablesAndExportedState)
{
    diCSVFehlzeitenKVZ kvz;
    const struct
    {
        // A key needs exactly three parts with a first part that is not empty; otherwise the
        // result is empty. Blanks around the parts are dropped and the third becomes a number from
        // its leading digits: 007 gives 7, 12a gives 12 and x gives 0.
        const char *persid, *key;
    } keys[] = {{"B-K-007", "B;K;7"}, {" B - K - 12a ", "B;K;12"},
                {"B-K-x", "B;K;0"},   {"4711", ""},
                {"A-B-C-1", ""},      {"-K-7", ""}};
    for (const auto &k : keys)
        EXPECT_EQ(kvz.getPersKey(QString::fromLatin1(k.persid)), QString::fromLatin1(k.key)) << k.persid;

    AbsenceKindTable t;
    // Room for three rows. The entry for U without a code takes none of them, so K/07, K/20 and
    // U/05 fill the table and M no longer fits.
    t.initFZIDs(3);
    t.addFZID(QStringLiteral(" K "), QStringLiteral(" 07 "), QStringLiteral("Krank "));
    t.addFZID(QStringLiteral("K"), QStringLiteral("20"), QStringLiteral("unbezahlt"));
    t.addFZID(QStringLiteral("U"), QString(), QStringLiteral("ohne Code"));
    t.addFZID(QStringLiteral("U"), QStringLiteral("05"), QStringLiteral("Urlaub"));
    t.addFZID(QStringLiteral("M"), QStringLiteral("10"), QStringLiteral("voll"));
    EXPECT_EQ(t.count(), 3);
    EXPECT_EQ(t.kinds(), QStringList({"K", "U"}));
    // Without a subtype the first row of the kind decides, so K gives 07 and not 20. A subtype
    // that is given is itself the code, trimmed, even if the table has no such row.
    EXPECT_EQ(t.getExternFZID(QStringLiteral("K"), QString()), QStringLiteral("07"));
    EXPECT_EQ(t.getExternFZID(QStringLiteral("K"), QStringLiteral(" 99 ")), QStringLiteral("99"));
    EXPECT_EQ(t.getExternFZID(QStringLiteral("M"), QString()), QString());
    // With the second argument true the text is looked up by the code, without it by the kind.
    EXPECT_EQ(t.getFZBez(QStringLiteral("20"), true), QStringLiteral("unbezahlt"));
    EXPECT_EQ(t.getFZBez(QStringLiteral("K")), QStringLiteral("Krank"));

    // An invalid end date leaves its field empty, and reading the term back must give an invalid
    // date again, so that an open end survives the round trip.
    const QString old = absenceOldTerm(QDate(2025, 2, 3), QDate(), QStringLiteral("K "), QString());
    EXPECT_EQ(old, QStringLiteral("20250203;;K;"));
    const AbsenceRecord back = absenceFromOldTerm(old);
    EXPECT_EQ(back.begin, QDate(2025, 2, 3));
    EXPECT_FALSE(back.end.isValid());
    EXPECT_EQ(back.typ, QStringLiteral("K"));
    // The date has seven digits instead of eight and is rejected as a whole.
    EXPECT_FALSE(absenceFromOldTerm(QStringLiteral("2025023;x")).begin.isValid());
}

TEST_F(AbsenceExport, IniRowsStandInForTheBuiltInTableUntilSubtypesExist)
{
    diCSVFehlzeitenKVZ kvz;
    // The ini section already holds the path from SetUp, but no FZID entry, so the built-in table
    // of 13 rows applies.
    kvz.setFZArten();
    EXPECT_EQ(kvz.afzid.count(), 13);
    EXPECT_EQ(kvz.afzid.getExternFZID(QStringLiteral("S"), QString()), QStringLiteral("14"));
    iniSet(sysini, QStringLiteral("ExportFehlzeiten"), QStringLiteral("FZID1"),
           Value(QStringLiteral("K-07-Krank")));
    iniSet(sysini, QStringLiteral("ExportFehlzeiten"), QStringLiteral("FZID2"), Value(QStringLiteral("U")));
    iniSet(sysini, QStringLiteral("ExportFehlzeiten"), QStringLiteral("FZID4"),
           Value(QStringLiteral("E - 16 - Kind krank - Pflege")));
    // Setting the kinds again replaces the rows: two now, not 15. FZID2 has no code and is left
    // out, and the text of FZID4 ends at its next hyphen, so "Pflege" is dropped.
    kvz.setFZArten();
    ASSERT_EQ(kvz.afzid.count(), 2);
    EXPECT_EQ(kvz.afzid.rows().at(0).text, QStringLiteral("Krank"));
    EXPECT_EQ(kvz.afzid.rows().at(1).text, QStringLiteral("Kind krank"));
    trmsubt();
    kvz.setFZArten();
    EXPECT_EQ(kvz.afzid.count(), 3);
    // The ini rows are still there and would give 07; the 7 shows that the table of subtypes goes
    // before them.
    EXPECT_EQ(kvz.afzid.getExternFZID(QStringLiteral("K"), QString()), QStringLiteral("7"));
}

} // namespace
} // namespace kita::test
