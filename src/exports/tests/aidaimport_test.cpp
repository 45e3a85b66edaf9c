// The line-by-line absence import from AIDA files: each line against the staff member's
// existing absences (extending, merging, cutting, kind changes, protected ones), the
// protocol, a repeated file, and which files leave the source folder.

#include "absenceimportfixture.h"
#include "exports/aidaimport.h"
#include "support/initestaccess.h"
#include "support/statementscut.h"
#include "ui/hooks.h"
#include "users/usertables.h"

#include <cstring>
#include <sqlite3.h>

namespace kita::test {
namespace {

// Runs the importer on a file laid into the source folder and compares the absences left in the
// database, the protocol's sentences and the folder the file ends up in. appointment() sets the
// state before the import; appointments(), rows() and field() read it afterwards. A full line has
// eight fields: person, kind, first day, last day, two times, the holiday share and a last one
// that is 1 for a cancellation.
class AidaImport : public AbsenceImportFixture
{
protected:
    // Imports one file into the active client; the protocol's lines.
    QStringList run(const QStringList &lines, const QString &name = QStringLiteral("aida.csv"))
    {
        file(name, lines);
        diCSVFehlzeitenAIDA imp;
        // The result is true also for a run that takes no line, so a test has to look at the
        // protocol or at last to see whether something was imported.
        EXPECT_TRUE(imp.import(true, QString()));
        last = imp.nFZCount;
        return imp.protocol();
    }
    // Number of changes made by the latest run; 0 when the file brought nothing new.
    int last = 0;
};

struct Existing
{
    const char *typ;
    int from, to; // February 2025; to 0: no end date
    bool fix = false;
};

// after lists what has to remain, in the form "U 03.02.-07.02.". protocol is a piece the text has
// to contain; a null one asks that no sentence speaks of an appointment.
struct LineCase
{
    const char *name;
    std::vector<Existing> existing;
    std::vector<const char *> lines;
    std::vector<const char *> after;
    const char *protocol;
};

// An absence of the same kind grows when the line overlaps it or only a weekend lies between:
// Friday 07.02 and a line for 10.02 to 14.02 become 07.02 to 14.02. Another kind is changed when
// the days are the same, but K 03.02 to 05.02 stays beside a new U from 04.02. A cancellation of
// 05.02 to 06.02 within 03.02 to 07.02 leaves two pieces, and one for exactly the same days
// removes another kind too. A protected absence is passed over, so the line is written beside it.
TEST_F(AidaImport, EachLineIsReconciledWithTheStaffMembersAbsences)
{
    // Monday 03.02, Friday 07.02, Monday 10.02, Friday 14.02.
    const LineCase cases[] = {
        {"extends",
         {{"U", 3, 5}},
         {"P1;UL;04.02.2025;07.02.2025;;;0;0"},
         {"U 03.02.-07.02."},
         "wurde verlängert bis zum 07.02.2025."},
        {"joins across the weekend",
         {{"U", 7, 7}},
         {"P1;UL;10.02.2025;14.02.2025;;;0;0"},
         {"U 07.02.-14.02."},
         "wurde verlängert bis zum 14.02.2025."},
        {"merges two",
         {{"U", 11, 12}, {"U", 13, 18}},
         {"P1;UL;10.02.2025;14.02.2025;;;0;0"},
         {"U 10.02.-18.02."},
         "zusammengeführt vom 10.02.2025 bis 18.02.2025."},
        {"inside",
         {{"U", 3, 7}},
         {"P1;UL;04.02.2025;06.02.2025;;;0;0"},
         {"U 03.02.-07.02."},
         "ist im bestehenden Termin ('Urlaub' von 03.02.2025 bis 07.02.2025) enthalten."},
        {"begins earlier",
         {{"U", 5, 7}},
         {"P1;UL;04.02.2025;06.02.2025;;;0;0"},
         {"U 04.02.-07.02."},
         "beginnt jetzt ab 04.02.2025."},
        {"cancel splits",
         {{"U", 3, 7}},
         {"P1;UL;05.02.2025;06.02.2025;;;0;1"},
         {"U 03.02.-04.02.", "U 07.02.-07.02."},
         "wurde unterbrochen vom 05.02.2025 bis 06.02.2025."},
        {"cancel shortens",
         {{"U", 3, 7}},
         {"P1;UL;06.02.2025;07.02.2025;;;0;1"},
         {"U 03.02.-05.02."},
         "wurde verkürzt auf 05.02.2025."},
        {"cancel moves the begin",
         {{"U", 3, 7}},
         {"P1;UL;03.02.2025;04.02.2025;;;0;1"},
         {"U 05.02.-07.02."},
         "wurde verschoben auf den 05.02.2025."},
        {"cancel removes the same days of any kind",
         {{"K", 10, 12}},
         {"P1;UL;10.02.2025;12.02.2025;;;0;1"},
         {},
         "Termin entfernt: 'Krank' von 10.02.2025 bis 12.02.2025"},
        {"cancel leaves the day before",
         {{"U", 4, 4}},
         {"P1;UL;05.02.2025;06.02.2025;;;0;1"},
         {"U 04.02.-04.02."},
         nullptr},
        {"cancel without appointment",
         {},
         {"P1;UL;05.02.2025;06.02.2025;;;0;1"},
         {},
         "Zu stornierenden Termin nicht gefunden!'Urlaub' von 05.02.2025 bis 06.02.2025"},
        {"protected is not listed",
         {{"U", 3, 7, true}},
         {"P1;UL;03.02.2025;07.02.2025;;;0;0"},
         {"U 03.02.-07.02.", "U 03.02.-07.02."},
         "Termin angelegt: 'Urlaub' von 03.02.2025 bis 07.02.2025"},
        {"changes the kind",
         {{"K", 10, 12}},
         {"P1;UL;10.02.2025;12.02.2025;;;0;0"},
         {"U 10.02.-12.02."},
         "Terminart geändert: von 'Krank' auf 'Urlaub' von 10.02.2025 bis 12.02.2025"},
        {"one day stores its end",
         {},
         {"P1;KR;17.02.2025;;;;0;0"},
         {"K 17.02.-17.02."},
         "Termin angelegt: 'Krank' am 17.02.2025"},
        {"other kinds stay",
         {{"K", 3, 5}},
         {"P1;UL;04.02.2025;07.02.2025;;;0;0"},
         {"K 03.02.-05.02.", "U 04.02.-07.02."},
         "Termin angelegt"},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table; an absence left by the one before could be joined
        // or cut by the next line.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.termin")));
        for (const Existing &e : c.existing)
            appointment(1, e.typ, feb(e.from), e.to ? feb(e.to) : QDate(), e.fix);
        QStringList lines;
        for (const char *l : c.lines)
            lines << QString::fromLatin1(l);
        const QString protocol = text(run(lines));
        QStringList after;
        for (const char *a : c.after)
            after << QString::fromLatin1(a);
        EXPECT_EQ(appointments(1), after);
        if (c.protocol)
            EXPECT_TRUE(protocol.contains(QString::fromUtf8(c.protocol))) << protocol.toStdString();
        else
            EXPECT_FALSE(protocol.contains(QStringLiteral("Termin "))) << protocol.toStdString();
    }
}

// For staff member 1 the first line stretches 03.02 to 05.02 up to Friday 07.02; the second, from
// Monday 10.02, takes in 11.02 to 12.02 and joins the stretched one across the weekend, giving
// 03.02 to 14.02. For staff member 2 the cancellation leaves 03.02 to 04.02 and 07.02; read again,
// it finds nothing on its days and must leave both neighbours alone.
TEST_F(AidaImport, TheSameFileAgainChangesNothing)
{
    appointment(1, "U", feb(3), feb(5), false, "x");
    appointment(1, "U", feb(11), feb(12), false, "x");
    appointment(2, "K", feb(3), feb(7), false, "x");
    const QStringList lines = {
        QStringLiteral("P1;UL;04.02.2025;07.02.2025;;;0;0"),
        QStringLiteral("P1;UL;10.02.2025;14.02.2025;;;0;0"),
        QStringLiteral("P2;KR;05.02.2025;06.02.2025;;;0;1"),
        QStringLiteral("P2;UL;03.03.2025;;08:00;12:00;0,5;0"),
        QStringLiteral("P1;KK;20.02.2025;21.02.2025;;;0;0"),
    };
    run(lines, QStringLiteral("a.csv"));
    // The extended holiday reaches Friday 07.02, so the next week joins it.
    EXPECT_EQ(appointments(1), (QStringList{"U 03.02.-14.02.", "E 20.02.-21.02."}));
    EXPECT_EQ(appointments(2), (QStringList{"K 03.02.-04.02.", "K 07.02.-07.02.", "U 03.03.-03.03."}));
    const QStringList before = rows();
    // The same lines come under another name, so the file's name cannot be what keeps the second
    // run from changing anything.
    run(lines, QStringLiteral("b.csv"));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(last, 0);
}

TEST_F(AidaImport, TimesSubjectsAndNumericPersonIds)
{
    // With this on, the subject is the name of the file's own code, so KA and KR differ though
    // both are kept as K; with it off, further down, the subject is the plain "Krank".
    iniSet(sysini, QStringLiteral("ImportFehlzeiten"), QStringLiteral("ExternArtAsBetreff"), Value(true));
    // Times make the first absence a part of a day: ganztag is 0, and the share 0,5 with its
    // decimal comma is stored as 0.5.
    run({QStringLiteral("P1;UL;03.02.2025;;08:00;12:00;0,5;0"),
         QStringLiteral("P2;KA;10.02.2025;10.02.2025;;;0;0"), QStringLiteral("P2;KO;12.02.2025;;;;0;0"),
         QStringLiteral("P2;KR;14.02.2025;;;;0;0")});
    const QStringList half = queryRows(
        db(),
        QStringLiteral(
            "SELECT ganztag, beginnzeit, endzeit, urlaubtage, fehlzeit FROM main.termin WHERE adrnr = 1"));
    ASSERT_EQ(half.size(), 1);
    EXPECT_TRUE(half.value(0).startsWith(QStringLiteral("0|08:00|12:00|0.5"))) << half.value(0).toStdString();
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT betreff FROM main.termin WHERE adrnr = 2 ORDER BY beginndat")),
        (QStringList{"Krank ohne AU", "Krank ohne Lohnfortzahlung", "Krank mit AU"}));

    iniSet(sysini, QStringLiteral("ImportFehlzeiten"), QStringLiteral("ExternArtAsBetreff"), Value(false));
    file(QStringLiteral("n.csv"), {QStringLiteral("000123;KR;03.02.2025;;;;0;0")});
    // run() would make its own importer, but lPersonIDNumeric has to be set before the import.
    // With it "000123" reaches staff member 3.
    diCSVFehlzeitenAIDA imp;
    imp.lPersonIDNumeric = true;
    ASSERT_TRUE(imp.import(true, QString()));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT typ, betreff FROM main.termin WHERE adrnr = 3")),
              QStringList{"K|Krank"});
}

// A refused line still counts as read, the one with the column names included, so four lines give
// 4 read, 0 taken, 4 refused. With nothing taken the file is not moved.
TEST_F(AidaImport, AFileThatReachesNoStaffMemberStaysInTheSourceFolder)
{
    const QStringList protocol = run(
        {QStringLiteral("PersonID;FZArt;DatumVon;DatumBis;;;;"), QStringLiteral("P9;UL;03.02.2025;;;;0;0"),
         QStringLiteral("P1;XX;03.02.2025;;;;0;0"), QStringLiteral("P1;UL;07.02.2025;03.02.2025;;;0;0")},
        QStringLiteral("none.csv"));
    EXPECT_TRUE(text(protocol).contains(QStringLiteral("konnten keine Fehlzeiten eingelesen werden!")));
    EXPECT_TRUE(text(protocol).contains(QStringLiteral("Es konnten keine Fehlzeiten importiert werden!")));
    // The file has no header: its first line names an unknown person as the second does; an
    // unknown kind, an end before the start: each line read and refused.
    EXPECT_TRUE(text(protocol).contains(QStringLiteral("4 Fehlzeiten gelesen, 0 übernommen, 4 abgewiesen")))
        << text(protocol).toStdString();
    EXPECT_TRUE(appointments(1).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(source() + QStringLiteral("none.csv")));

    // The refused file is still in the source folder and would be read along with ok.csv, which
    // would spoil the count of one.
    QFile::remove(source() + QStringLiteral("none.csv"));
    const QString taken = text(run({QStringLiteral("P1;UL;03.02.2025;;;;0;0")}, QStringLiteral("ok.csv")));
    EXPECT_TRUE(taken.contains(QStringLiteral("eine Fehlzeit gelesen, 1 übernommen, 0 abgewiesen")))
        << taken.toStdString();
    EXPECT_FALSE(QFileInfo::exists(source() + QStringLiteral("ok.csv")));
    EXPECT_TRUE(QFileInfo::exists(doneToday() + QStringLiteral("ok.csv")));
}

// The staff member's appointments that cannot be read are no appointments: a line would
// write its absence a second time. It is refused in the protocol, with no box for each
// line, nothing is written, and its file waits in the source folder for the next run.
// The staff that cannot be read are no staff not found: no line is taken or refused as
// naming nobody, the protocol says it once with no box and gives no count, nothing is
// written, and the file waits in the source folder for the next run.
TEST_F(AidaImport, StaffThatCannotBeReadTakeNoLineAndTheFileWaits)
{
    appointment(1, "U", feb(3), feb(3), false, "n");
    // The read of the staff breaks off.
    StatementsCut cut(session, "m.persid is not null");
    const qsizetype before = prompter.messages().size();
    const QString protocol =
        text(run({QStringLiteral("P1;UL;10.02.2025;;;;0;0"), QStringLiteral("P1;KR;17.02.2025;;;;0;0")}));
    cut.release();
    // The cut goes by a piece of the statement's text. If the importer's query is reworded and the
    // piece no longer occurs, this check tells it; the piece has to be adapted along with the
    // query.
    EXPECT_GT(cut.met(), 0) << "the read was not met";
    EXPECT_TRUE(prompter.messages().mid(before).filter(QStringLiteral("nicht gelesen")).isEmpty())
        << prompter.messages().mid(before).join(u'\n').toStdString();
    EXPECT_EQ(appointments(1), QStringList{"U 03.02.-03.02."});
    // Told once although the file has two lines: the failure concerns the staff as a whole and not
    // a single line.
    EXPECT_EQ(protocol.count(QStringLiteral("Die Mitarbeiter konnten nicht gelesen werden")), 1)
        << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("Fehlzeiten gelesen"))) << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("keine Fehlzeiten"))) << protocol.toStdString();
    EXPECT_TRUE(QFileInfo::exists(source() + QStringLiteral("aida.csv")));
}

TEST_F(AidaImport, ALineWhoseAppointmentsCannotBeReadWritesNothingAndItsFileWaits)
{
    // Same kind and day as the first line, so a failed read taken as an empty answer would show as
    // a doubled entry.
    appointment(1, "U", feb(3), feb(3), false, "n");
    // The read of the appointments around a line breaks off.
    StatementsCut cut(session, "t.beginnzeit, t.endzeit, t.ganztag");
    const qsizetype before = prompter.messages().size();
    const QString protocol =
        text(run({QStringLiteral("P1;UL;03.02.2025;;;;0;0"), QStringLiteral("P1;KR;17.02.2025;;;;0;0")}));
    cut.release();
    EXPECT_GT(cut.met(), 0) << "the read was not met";
    // The fixture's run has no log folder and says so; no box tells the failed read.
    EXPECT_TRUE(prompter.messages().mid(before).filter(QStringLiteral("nicht gelesen")).isEmpty())
        << prompter.messages().mid(before).join(u'\n').toStdString();
    EXPECT_EQ(appointments(1), QStringList{"U 03.02.-03.02."});
    // Told for each of the two lines, unlike the failed read of the staff, and here both lines do
    // count as read and refused.
    EXPECT_EQ(protocol.count(QStringLiteral("Die Termine konnten nicht gelesen werden")), 2)
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("2 Fehlzeiten gelesen, 0 übernommen, 2 abgewiesen")))
        << protocol.toStdString();
    EXPECT_TRUE(QFileInfo::exists(source() + QStringLiteral("aida.csv")));
}

TEST_F(AidaImport, ARemovedAbsenceThatWentToPayrollWaitsForItsCancellation)
{
    // An exported absence, status x, does not vanish with its cancellation: the row stays with
    // expstatus d and storno 1, and only appointments() no longer lists it. The row with status n
    // is deleted for good.
    const qint64 sent = appointment(1, "U", feb(10), feb(12), false, "x");
    const qint64 fresh = appointment(1, "K", feb(17), feb(18), false, "n");
    run({QStringLiteral("P1;UL;10.02.2025;12.02.2025;;;0;1"),
         QStringLiteral("P1;KR;17.02.2025;18.02.2025;;;0;1")});
    EXPECT_EQ(field(sent, "expstatus"), QStringLiteral("d"));
    EXPECT_EQ(field(sent, "storno"), QStringLiteral("1"));
    EXPECT_TRUE(field(fresh, "typ").isEmpty()); // never exported: gone
    EXPECT_TRUE(appointments(1).isEmpty());
}

TEST_F(AidaImport, AGroupRunReadsTheFilesForEachClientAndMovesThemOnceAfterTheLast)
{
    // The fixture's table makes way for the one createUserTables sets up; the rows below then put
    // clients 1 and 2 into group 1.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TABLE sys.sysman")));
    ASSERT_TRUE(createUserTables(db()));
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Nord', 'A')")));
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, name2, parentnr, zenthide) VALUES "
                       "(1, 'K01', 'Kita', 'Sonnenschein', 0, 0), (2, 'K02', 'Kita', 'Regenbogen', 0, 0)")));
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (11, 1, 1), (21, 2, 1)")));
    QList<qint64> visits;
    // The hook does the switch itself through ctx and notes the order. It captures the local
    // visits by reference, so it must not outlive the test.
    uiHooks().clientActivator = [this, &visits](qint64 n) {
        visits << n;
        ctx.setClient(QStringLiteral("K0%1").arg(n), n);
    };
    file(QStringLiteral("a.csv"), {QStringLiteral("P1;UL;03.02.2025;;;;0;0")});
    diCSVFehlzeitenAIDA imp;
    // The result is kept and asserted only after the hook is cleared; a failed ASSERT at this
    // point would return and leave the hook holding dead locals.
    const bool ran = imp.batchImport(true, QString(), 1);
    uiHooks().clientActivator = nullptr;
    ASSERT_TRUE(ran);
    const QString protocol = text(imp.protocol());
    EXPECT_TRUE(protocol.contains(QStringLiteral("<b>Einrichtung: Kita Sonnenschein</b>")))
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("<b>Einrichtung: Kita Regenbogen</b>")));
    // One file, told twice: it is read once per client, so it must stay in the source folder until
    // the last one is through.
    EXPECT_EQ(protocol.count(QStringLiteral("' verarbeitet.")), 2);
    // The second client finds the absence the first one wrote: one change in the run.
    EXPECT_EQ(imp.nFZGesCount, 1);
    EXPECT_EQ(appointments(1), QStringList{"U 03.02.-03.02."});
    EXPECT_EQ(visits, (QList<qint64>{2, 1}));
    EXPECT_FALSE(QFileInfo::exists(source() + QStringLiteral("a.csv")));
    EXPECT_TRUE(QFileInfo::exists(doneToday() + QStringLiteral("a.csv")));
}

// No absences are deleted between the cases, so the final lists cover all three files. The dates
// keep them apart: working days lie between 05.02 and 10.02, whereas a mere weekend would let the
// importer join them.
TEST_F(AidaImport, ColumnsALineLacksAreToldOnceAndReadAsEmpty)
{
    // The file has no header: lines that end before the declared columns lack them. The
    // absences are taken, the lack is told once for the file (a line of the protocol page);
    // whole lines tell nothing.
    const struct
    {
        // The lack is measured against eight columns: four fields leave the last four missing,
        // seven leave only Kennz. Empty fields between semicolons are present and tell nothing.
        QStringList lines;
        const char *told;
    } cases[] = {
        {{"P1;UL;04.02.2025;05.02.2025;;;0;0"}, nullptr},
        {{"P1;UL;10.02.2025;11.02.2025", "P2;UL;12.02.2025;12.02.2025"},
         "Der Datei fehlen die Spalten UhrzeitVon, UhrzeitBis, AnteilUrlaub, Kennz; sie werden leer "
         "gelesen."},
        {{"P1;UL;17.02.2025;18.02.2025;;;0"}, "Der Datei fehlt die Spalte Kennz; sie wird leer gelesen."},
    };
    for (const auto &c : cases) {
        const QStringList protocol = run(c.lines);
        // Comparing the whole filtered list also catches a sentence told twice, as the two short
        // lines of the second case could cause.
        EXPECT_EQ(protocol.filter(QStringLiteral("Der Datei")),
                  c.told ? QStringList{QString::fromUtf8(c.told) + QStringLiteral("<br>")} : QStringList())
            << text(protocol).toStdString();
    }
    EXPECT_EQ(appointments(1), (QStringList{"U 04.02.-05.02.", "U 10.02.-11.02.", "U 17.02.-18.02."}));
    EXPECT_EQ(appointments(2), QStringList{"U 12.02.-12.02."});
}

// No import runs here, so setFZArten() has to be called by hand before the codes are looked up. A
// code in another case is unknown and gives an empty string.
TEST(AidaKinds, CodesMapByExactCase)
{
    diCSVFehlzeitenAIDA imp;
    imp.setFZArten();
    EXPECT_EQ(imp.getInternFZID(QStringLiteral("KA")), QStringLiteral("K"));
    EXPECT_EQ(imp.getInternFZID(QStringLiteral("ka")), QString());
    EXPECT_EQ(imp.getInternFZID(QStringLiteral("UW")), QStringLiteral("W"));
    EXPECT_EQ(imp.getFZIDSelect(), (QStringList{"K", "U", "F", "G", "S", "M", "L", "E", "R", "W"}));
    // A single day is written with "am", a span with "von" and "bis"; empty times are left out.
    EXPECT_EQ(diCSVFehlzeiten::formatTerminBeschreibung(QStringLiteral("U"), feb(3), QStringLiteral("08:00"),
                                                        feb(3), QStringLiteral("12:00")),
              QStringLiteral("'Urlaub' am 03.02.2025, 08:00 - 12:00"));
    EXPECT_EQ(diCSVFehlzeiten::formatTerminBeschreibung(QStringLiteral("K"), feb(10), QString(), feb(14),
                                                        QString()),
              QStringLiteral("'Krank' von 10.02.2025 bis 14.02.2025"));
}

} // namespace
} // namespace kita::test
