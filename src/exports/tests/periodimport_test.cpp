// The period absence imports: a file as the complete absences of its period replaces the
// period's appointments of the staff it names (continuing, cutting, reusing, protected
// ones untouched), lines join into absences and are clipped, the period comes from the
// file's name or date, and the code tables of PuS, ASES and ATOSS.

#include "absenceimportfixture.h"
#include "exports/periodimport.h"
#include "support/statementscut.h"

#include <cstring>
#include <sqlite3.h>

namespace kita::test {
namespace {

// Writes small CSV files, lets the period importers read them and compares what then stands in
// main.termin, the protocol, the counts and the place of the file. Most tests seed appointments
// first, import silently through run() and look at the rows as short texts such as "K
// 10.02.-12.02.". The staff numbers P1 and P2 in the lines stand for the staff ids 1 and 2 in the
// table. The file's name matters as much as its lines: this one gives the ATOSS import the period
// from 1 to 28 February 2025, and what lies outside it has to survive.
const QString kFebruary = QStringLiteral("20250201-20250228.csv");

class PeriodImport : public AbsenceImportFixture
{
protected:
    // Writes the file and imports it silently with a fresh importer, so nothing carries over from
    // an earlier run but the database and the folders. ATOSS is the default format; a test names
    // another as the template argument. The modified date matters to ASES, which takes its period
    // from it.
    template <class Import = diCSVFehlzeitenATOSS>
    QStringList run(const QStringList &lines, const QString &name = kFebruary,
                    const QDateTime &modified = QDateTime())
    {
        file(name, lines, modified);
        Import imp;
        // True does not mean that something was imported: runs whose file holds no readable
        // absence pass here too. What happened has to be checked in the protocol, the counts or
        // the rows.
        EXPECT_TRUE(imp.import(true, QString()));
        // Order: absences read, found identical, created, deleted. They are copied because the
        // importer ends with this call.
        counts = {imp.nFZCount, imp.nFZSameCount, imp.nFZAddCount, imp.nFZDeleteCount};
        return imp.protocol();
    }
    // Holds the counts of the latest run; each further run() overwrites them.
    std::vector<int> counts;
};

// An appointment seeded before the import. With fix set it is protected, and the import has to
// leave it as it is.
struct Existing
{
    qint64 adrnr;
    const char *typ;
    QDate from, to;
    bool fix = false;
};

// One round of the replacement test: the seeded rows, the file's lines, and the complete list of
// appointments that staff 1 and 2 must have afterwards. An empty list therefore demands that no
// appointment is left. The protocol text is a part to be found, or null where the round does not
// check it.
struct ReplaceCase
{
    const char *name;
    std::vector<Existing> existing;
    std::vector<const char *> lines;
    std::vector<const char *> staff1, staff2;
    const char *protocol;
};

TEST_F(PeriodImport, TheFileReplacesThePeriodsAppointmentsOfItsStaff)
{
    const QDate jan20(2025, 1, 20), mar10(2025, 3, 10);
    // Two rounds traced. "Cuts the period out": leave from 20.01. to 10.03. meets a file with just
    // one sick day, so February is taken out and 20.01.-31.01. and 01.03.-10.03. remain around it.
    // "Protected stays": the protected leave of 1 to 14 February is kept whole; the line for 3 to
    // 6 February, inside it, adds no row, while the one for 10 to 20 February overlaps it and is
    // still written in full.
    const ReplaceCase cases[] = {
        {"continues from before",
         {{1, "U", jan20, feb(5)}},
         {"P1;U;01.02.2025;10.02.2025"},
         {"U 20.01.-10.02."},
         {},
         "Bestehender Termin wird fortgeführt 20.01.2025 bis 05.02.2025"},
        {"cuts the period out",
         {{1, "U", jan20, mar10}},
         {"P1;K;17.02.2025;"},
         {"U 20.01.-31.01.", "K 17.02.-17.02.", "U 01.03.-10.03."},
         {},
         "NEU: 17.02.2025, Krank (Berger, Eva, P1)"},
        {"continues at both ends",
         {{1, "U", jan20, mar10}},
         {"P1;U;01.02.2025;05.02.2025", "P1;U;20.02.2025;28.02.2025"},
         {"U 20.01.-05.02.", "U 20.02.-10.03."},
         {},
         nullptr},
        {"continues into the next period",
         {{1, "U", feb(20), mar10}},
         {"P1;U;24.02.2025;28.02.2025"},
         {"U 24.02.-10.03."},
         {},
         nullptr},
        {"reuses an unmatched record",
         {{1, "K", feb(10), feb(12)}},
         {"P1;U;17.02.2025;"},
         {"U 17.02.-17.02."},
         {},
         "ENTFERNT: 10.02.2025 bis 12.02.2025, vorher (Berger, Eva)"},
        {"protected stays",
         {{1, "U", feb(1), feb(14), true}},
         {"P1;U;03.02.2025;06.02.2025", "P1;U;10.02.2025;20.02.2025"},
         {"U 01.02.-14.02.", "U 10.02.-20.02."},
         {},
         "überlagert von geschütztem Termin von 01.02.2025 bis 14.02.2025"},
        {"staff not in the file keep theirs",
         {{2, "K", feb(10), feb(12)}},
         {"P1;U;17.02.2025;"},
         {"U 17.02.-17.02."},
         {"K 10.02.-12.02."},
         nullptr},
        {"deletes what the file lacks",
         {{1, "K", feb(10), feb(12)}, {1, "K", feb(20), feb(20)}},
         {"P1;U;03.02.2025;"},
         {"U 03.02.-03.02."},
         {},
         nullptr},
        {"outside the period untouched",
         {{1, "U", QDate(2025, 1, 10), QDate(2025, 1, 31)}},
         {"P1;U;03.02.2025;"},
         {"U 10.01.-31.01.", "U 03.02.-03.02."},
         {},
         nullptr},
        {"clipped to the period", {}, {"P1;U;20.01.2025;10.02.2025"}, {"U 01.02.-10.02."}, {}, nullptr},
        {"clipped to the leaving date",
         {},
         {"123;K;10.02.2025;28.02.2025", "123;U;20.02.2025;21.02.2025"},
         {},
         {},
         nullptr},
    };
    for (const ReplaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from an empty table; a row left by the round before would lie in the
        // same period and be continued, reused or deleted.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.termin")));
        for (const Existing &e : c.existing)
            appointment(e.adrnr, e.typ, e.from, e.to, e.fix);
        QStringList lines;
        for (const char *l : c.lines)
            lines << QString::fromUtf8(l);
        const QString protocol = text(run(lines));
        const auto list = [](const std::vector<const char *> &v) {
            QStringList out;
            for (const char *s : v)
                out << QString::fromLatin1(s);
            return out;
        };
        // The whole list is compared, so a surplus row or a wrong order fails as well as a missing
        // one.
        EXPECT_EQ(appointments(1), list(c.staff1));
        EXPECT_EQ(appointments(2), list(c.staff2));
        if (c.protocol) {
            EXPECT_TRUE(protocol.contains(QString::fromUtf8(c.protocol))) << protocol.toStdString();
        }
    }
    // Belongs to the last round, whose lines name staff member 3 by the number 123. The sick leave
    // of 10 to 28 February ends on the 15th and the leave from the 20th on is dropped. As the
    // table is emptied before each round, a case added after that one would break this check.
    EXPECT_EQ(appointments(3), QStringList{"K 10.02.-15.02."});
}

TEST_F(PeriodImport, AReusedRecordIsCountedAsCreatedAndTheSameFileAgainChangesNothing)
{
    // The status "n" is what lets this record be reused. With "x" it would be cancelled and kept,
    // as the test of the record payroll has seen shows.
    appointment(1, "K", feb(10), feb(12), false, "n");
    // Reaches in from January and ends on 5 February, just as the file's first line does, so that
    // line counts as identical although its own start is the 1st.
    appointment(1, "U", QDate(2025, 1, 20), feb(5), false, "x");
    appointment(2, "U", feb(3), feb(7), false, "x");
    const QStringList lines = {QStringLiteral("P1;U;01.02.2025;05.02.2025"),
                               QStringLiteral("P1;U;17.02.2025;"),
                               QStringLiteral("P2;U;03.02.2025;07.02.2025")};
    const QString first = text(run(lines));
    // Three lines read; the leave up to 5 February and that of staff 2 are identical, and the
    // single day on the 17th is new. Nothing counts as deleted although the sick leave is gone,
    // because its record now carries the new day. That is also why the table still has three rows.
    EXPECT_EQ(counts, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_TRUE(first.contains(QStringLiteral("davon waren 2 Fehlzeiten identisch"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Eine Fehlzeit wurde neu angelegt")));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM main.termin")), QStringList{"3"});
    const QStringList before = rows();
    // The period is still read with "-2" behind it, and this time the three lines match what the
    // first run wrote.
    run(lines, QStringLiteral("20250201-20250228-2.csv"));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(counts, (std::vector<int>{3, 3, 0, 0}));
}

TEST_F(PeriodImport, AFileWithoutAReadableAbsenceChangesNothingAndStays)
{
    // One row inside the period and one across all of it: a replacement started too early would
    // delete the first or cut February out of the second.
    appointment(1, "K", feb(10), feb(12));
    appointment(2, "U", QDate(2025, 1, 20), QDate(2025, 3, 10));
    const QStringList before = rows();
    // An empty file, a file with nothing but the header, and a file whose lines fail for different
    // reasons: P9 is no known staff member and X no known code.
    for (const QStringList &lines :
         {QStringList{}, QStringList{QStringLiteral("PersonID;FZArt;FZBeginn;FZEnd")},
          QStringList{QStringLiteral("P9;U;03.02.2025;"), QStringLiteral("P1;X;03.02.2025;")}}) {
        SCOPED_TRACE(lines.join(u'/').toStdString());
        const QString protocol = text(run(lines));
        EXPECT_EQ(rows(), before);
        EXPECT_TRUE(protocol.contains(QStringLiteral("konnten keine Fehlzeiten eingelesen werden!")));
        // The file stays in the source folder, where the next round writes it again under the same
        // name.
        EXPECT_TRUE(QFileInfo::exists(source() + kFebruary));
    }
    // A name without the period: not read, not moved.
    QFile::remove(source() + kFebruary);
    // The line itself is readable, so it is the name that keeps the file out. The message is the
    // one for the whole run, not the one for a file without readable absences.
    const QString protocol =
        text(run({QStringLiteral("P1;U;03.02.2025;")}, QStringLiteral("Fehlzeiten.csv")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Es konnten keine Fehlzeiten importiert werden!")));
}

// The period's appointments that cannot be read are no period without appointments: the
// file's absences would be written beside them. Nothing is written, the protocol says so
// with no box, and the file stays for the next run.
// The staff that cannot be read are no staff not found: nothing of the file is written or
// replaced, the protocol says it once with no box and gives no count, and the file stays.
TEST_F(PeriodImport, StaffThatCannotBeReadTakeNothingAndTheFileStays)
{
    // Lies in the period and differs from the file's sick leave, so a run that went on would
    // replace it and show in the rows.
    appointment(1, "U", feb(3), feb(7), false, "x");
    const QStringList before = rows();
    // The read of the staff breaks off.
    StatementsCut cut(session, "m.persid is not null");
    // The prompter keeps messages from before; checking from this position on leaves those out.
    const qsizetype told = prompter.messages().size();
    const QString protocol = text(run({QStringLiteral("P1;K;10.02.2025;12.02.2025")}));
    // Released before rows() reads the database for the comparison.
    cut.release();
    // Proves that the fragment still occurs in a statement of the import. If that query is
    // reworded, this fails and points to the fragment here.
    EXPECT_GT(cut.met(), 0) << "the read was not met";
    EXPECT_TRUE(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")).isEmpty())
        << prompter.messages().mid(told).join(u'\n').toStdString();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(protocol.count(QStringLiteral("Die Mitarbeiter konnten nicht gelesen werden")), 1)
        << protocol.toStdString();
    // A failed read must not be told as a file without absences.
    EXPECT_FALSE(protocol.contains(QStringLiteral("keine Fehlzeiten"))) << protocol.toStdString();
    EXPECT_TRUE(QFileInfo::exists(source() + kFebruary));
}

// The seeded leave and the file's line are the same, 3 to 7 February. If the failed read passed
// for an empty period, the import would write a second equal row beside the first, and the
// comparison of the rows would show it.
TEST_F(PeriodImport, AppointmentsThatCannotBeReadAreNotReplacedAndTheFileStays)
{
    appointment(1, "U", feb(3), feb(7), false, "x");
    const QStringList before = rows();
    // The read of the period's appointments breaks off.
    StatementsCut cut(session, "t.expstatus, a.fname");
    const qsizetype told = prompter.messages().size();
    const QString protocol = text(run({QStringLiteral("P1;U;03.02.2025;07.02.2025")}));
    cut.release();
    EXPECT_GT(cut.met(), 0) << "the read was not met";
    // The fixture's run has no log folder and says so; no box tells the failed read.
    EXPECT_TRUE(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")).isEmpty())
        << prompter.messages().mid(told).join(u'\n').toStdString();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(protocol.count(QStringLiteral("Die vorhandenen Termine konnten nicht gelesen werden")), 1)
        << protocol.toStdString();
    EXPECT_TRUE(QFileInfo::exists(source() + kFebruary));
}

TEST_F(PeriodImport, TheReplacementAsksUnlessTheRunIsSilent)
{
    appointment(1, "K", feb(10), feb(12));
    file(kFebruary, {QStringLiteral("P1;U;17.02.2025;")});
    // The answer is no. The 1 in the question is the sick leave seeded above, and the run still
    // shows its protocol afterwards.
    prompter
        .expectQuestion(QStringLiteral("Für den Importzeitraum von 01.02.2025 bis 28.02.2025 sind bereits 1 "
                                       "Termine vorhanden.\n\nSollen diese Termine"),
                        false)
        .expectProtocol();
    {
        diCSVFehlzeitenATOSS imp;
        // Declining is no failure: the import returns true and the protocol says that nothing was
        // imported.
        ASSERT_TRUE(imp.import(false, QString()));
        EXPECT_TRUE(
            text(imp.protocol()).contains(QStringLiteral("Es konnten keine Fehlzeiten importiert werden!")));
    }
    EXPECT_EQ(appointments(1), QStringList{"K 10.02.-12.02."});
    EXPECT_TRUE(QFileInfo::exists(source() + kFebruary));
    // Silent: no question, the replacement of the named staff goes ahead.
    diCSVFehlzeitenATOSS imp;
    // Reads the same file again, which the declined run left in the source folder. Now it is
    // carried out, and the file moves to the day's done folder.
    ASSERT_TRUE(imp.import(true, QString()));
    EXPECT_EQ(appointments(1), QStringList{"U 17.02.-17.02."});
    EXPECT_FALSE(QFileInfo::exists(source() + kFebruary));
    EXPECT_TRUE(QFileInfo::exists(doneToday() + kFebruary));
}

TEST_F(PeriodImport, ARecordPayrollHasSeenIsCancelledNotGivenToAnotherStaffMember)
{
    // Status "x" marks the record as already sent. Its id is kept because the checks need this
    // very row, not one that looks like it.
    const qint64 sent = appointment(1, "K", feb(10), feb(12), false, "x");
    run({QStringLiteral("P1;U;03.02.2025;"), QStringLiteral("P2;U;17.02.2025;")});
    // The row stays in the table under staff 1 with status "d", so both new absences need rows of
    // their own. The lists below show that appointments() leaves cancelled rows out.
    EXPECT_EQ(field(sent, "expstatus"), QStringLiteral("d"));
    EXPECT_EQ(field(sent, "adrnr"), QStringLiteral("1"));
    EXPECT_EQ(appointments(1), QStringList{"U 03.02.-03.02."});
    EXPECT_EQ(appointments(2), QStringList{"U 17.02.-17.02."});
}

// Each PuS line is one day with a code, so absences have to be put together from neighbouring
// days.
TEST_F(PeriodImport, PuSDaysJoinIntoAbsences)
{
    // Thursday 13.02 to Tuesday 18.02 across the weekend; a missing Monday splits.
    run<diCSVFehlzeitenPuS>({QStringLiteral("A1;P1;13.02.2025;07"), QStringLiteral("A1;P1;14.02.2025;07"),
                             QStringLiteral("A1;P1;17.02.2025;07"), QStringLiteral("A1;P1;18.02.2025;07"),
                             QStringLiteral("A2;P2;13.02.2025;11"), QStringLiteral("A2;P2;14.02.2025;11"),
                             QStringLiteral("A2;P2;18.02.2025;11"), QStringLiteral("A2;P2;19.02.2025;05")},
                            QStringLiteral("Export_20250215.csv"));
    // Friday the 14th and Monday the 17th have just the weekend between them and join into one
    // absence.
    EXPECT_EQ(appointments(1), QStringList{"K 13.02.-18.02."});
    // Two codes of one kind are not joined.
    EXPECT_EQ(appointments(2), (QStringList{"U 13.02.-14.02.", "U 18.02.-18.02.", "U 19.02.-19.02."}));
    // The subjects show why the 18th and 19th stay apart: code 11 is "Urlaub" and 05 is "Urlaub
    // MJ", though both are stored as type U.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT betreff FROM main.termin WHERE adrnr = 2 ORDER BY beginndat")),
        (QStringList{"Urlaub", "Urlaub", "Urlaub MJ"}));
}

TEST_F(PeriodImport, AColumnTheLinesLackIsToldOnceAndReadsAsEmpty)
{
    // Each format declares its columns in its order; a line that ends before them lacks the
    // rest, told once for the file. Without an end the absence is its first day.
    EXPECT_TRUE(
        text(run({QStringLiteral("P1;K;03.02.2025;04.02.2025")})).count(QStringLiteral("Der Datei")) == 0);
    // Both lines end before the fourth column, yet the note must come once. This file also
    // replaces the sick leave of 3 to 4 February that the complete line before it wrote.
    const QStringList period = run({QStringLiteral("P1;K;17.02.2025"), QStringLiteral("P2;U;18.02.2025")});
    EXPECT_EQ(period.filter(QStringLiteral("Der Datei")),
              QStringList{"Der Datei fehlt die Spalte FZEnd; sie wird leer gelesen.<br>"})
        << text(period).toStdString();
    EXPECT_EQ(appointments(1), QStringList{"K 17.02.-17.02."});
    EXPECT_EQ(appointments(2), QStringList{"U 18.02.-18.02."});

    // PuS has the code in its fourth column, so a line of the same length lacks FZArt here and not
    // FZEnd.
    const QStringList days =
        run<diCSVFehlzeitenPuS>({QStringLiteral("A1;P1;13.02.2025")}, QStringLiteral("Export_20250215.csv"));
    EXPECT_EQ(days.filter(QStringLiteral("Der Datei")),
              QStringList{"Der Datei fehlt die Spalte FZArt; sie wird leer gelesen.<br>"})
        << text(days).toStdString();
}

TEST_F(PeriodImport, ASESReadsRecordsBetweenEmptyLinesAndItsCodesByCase)
{
    // The name holds no period, so the file's date of 20 February has to place these days inside
    // it.
    run<diCSVFehlzeitenASES>({QStringLiteral("P1;Ku;03.02.2025;04.02.2025"), QString(),
                              QStringLiteral("P1;ku;10.02.2025;"), QString(),
                              QStringLiteral("P1;DB;12.02.2025;"), QStringLiteral("P1;Db;13.02.2025;"),
                              QStringLiteral("P1;Sk;14.02.2025;"), QStringLiteral("P1;E;17.02.2025;"),
                              QStringLiteral("P1;kx;18.02.2025;")},
                             QStringLiteral("ases.csv"), QDateTime(feb(20), QTime(12, 0)));
    // Seven records give six rows: "kx" is not a known code and is left out. "DB" and "Db" differ
    // in case alone and mean paid and unpaid release.
    EXPECT_EQ(queryRows(db(), QStringLiteral(
                                  "SELECT typ, betreff FROM main.termin WHERE adrnr = 1 ORDER BY beginndat")),
              (QStringList{"K|Krank", "K|Krank", "G|bez. Freistellung", "G|unbez. Freistellung", "G|Streik",
                           "S|Elternzeit"}));
}

TEST_F(PeriodImport, ThePeriodComesFromTheNameOrTheFilesDate)
{
    // The four offsets go into the importer's fields; an invalid from means that the name must be
    // refused.
    struct Case
    {
        const char *name;
        int minusTage, plusTage, minusMonate, plusMonate;
        QDate from, to;
    } cases[] = {
        {"20250201-20250228.csv", 0, 0, 0, 0, feb(1), feb(28)},
        {"20250201_20250228.csv", 0, 0, 0, 0, feb(1), feb(28)},
        {"Fehlzeiten_20250201_20250228.csv", 0, 0, 0, 0, feb(1), feb(28)},
        {"20250231-20250228.csv", 0, 0, 0, 0, QDate(), QDate()},
        {"Export_20250215.csv", 0, 0, 0, 0, feb(1), feb(28)},
        {"Export_20250215.csv", 0, 0, 1, 1, QDate(2025, 1, 1), QDate(2025, 3, 31)},
        {"Export_20250215.csv", 10, 20, 0, 0, feb(5), QDate(2025, 3, 7)},
        {"20250215.csv", 0, 0, 0, 0, QDate(), QDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        diCSVFehlzeitenPuS pus;
        // The offsets have to be set before the period is worked out. For 15 February, none gives
        // the whole month, one month each way gives 1 January to 31 March, and 10 and 20 days give
        // 5 February to 7 March.
        pus.nMinusTage = c.minusTage;
        pus.nPlusTage = c.plusTage;
        pus.nMinusMonate = c.minusMonate;
        pus.nPlusMonate = c.plusMonate;
        const bool found = pus.setImportZeitraum(QString::fromLatin1(c.name), source());
        EXPECT_EQ(found, c.from.isValid());
        // After a refusal the dates are not looked at; the return value decides.
        if (found) {
            EXPECT_EQ(pus.dImportBeg, c.from);
            EXPECT_EQ(pus.dImportEnd, c.to);
        }
    }
    diCSVFehlzeitenATOSS atoss;
    // A name with a single date is enough for PuS but not for ATOSS, which needs both ends.
    EXPECT_FALSE(atoss.setImportZeitraum(QStringLiteral("Export_20250215.csv"), source()));
    // The file must really exist, since ASES asks it for its date; the missing one below is
    // refused.
    file(QStringLiteral("ases.csv"), {QStringLiteral("P1;U;03.02.2025;")},
         QDateTime(QDate(2025, 3, 10), QTime(12, 0)));
    diCSVFehlzeitenASES ases;
    ASSERT_TRUE(ases.setImportZeitraum(QStringLiteral("ases.csv"), source()));
    // From 10 March the period starts on the first of the month before and ends 90 days later, on
    // 8 June.
    EXPECT_EQ(ases.dImportBeg, feb(1));
    EXPECT_EQ(ases.dImportEnd, QDate(2025, 6, 8));
    EXPECT_FALSE(ases.setImportZeitraum(QStringLiteral("missing.csv"), source()));
}

TEST_F(PeriodImport, AClientWithATimeRecordingIdTakesTheNewestOfItsOwnFiles)
{
    // The part before the semicolon is the id that the file names begin with.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET fzspar = 'K01;7' WHERE mannr = 1")));
    file(QStringLiteral("K01_20250101_20250131.csv"), {QStringLiteral("P1;U;13.01.2025;")},
         QDateTime(QDate(2025, 1, 31), QTime(12, 0)));
    file(QStringLiteral("K02_20250201_20250228.csv"), {QStringLiteral("P1;K;10.02.2025;")});
    // Taken although its id is in lower case, and newer than the January file both by name and by
    // date. The K02 file would have left a sick leave on the 10th.
    run({QStringLiteral("P1;U;03.02.2025;")}, QStringLiteral("k01_20250201_20250228.csv"),
        QDateTime(QDate(2025, 2, 28), QTime(12, 0)));
    EXPECT_EQ(appointments(1), QStringList{"U 03.02.-03.02."});
    EXPECT_TRUE(QFileInfo::exists(doneToday() + QStringLiteral("k01_20250201_20250228.csv")));
    EXPECT_TRUE(QFileInfo::exists(source() + QStringLiteral("K01_20250101_20250131.csv")));
    EXPECT_TRUE(QFileInfo::exists(source() + QStringLiteral("K02_20250201_20250228.csv")));
}

// Needs no fixture, as the code tables can be asked without a database. They are filled by hand
// here because no import runs.
TEST(PeriodKinds, TablesOfTheSystems)
{
    diCSVFehlzeitenASES ases;
    ases.setFZArten();
    diCSVFehlzeitenATOSS atoss;
    atoss.setFZArten();
    diCSVFehlzeitenPuS pus;
    pus.setFZArten();
    // The same letter means different things: "E" becomes S at ASES and stays E at ATOSS, so a
    // code must be looked up in the table of its own system.
    EXPECT_EQ(ases.getInternFZID(QStringLiteral("E")), QStringLiteral("S"));
    EXPECT_EQ(atoss.getInternFZID(QStringLiteral("E")), QStringLiteral("E"));
    // "Ku" and "ku" are known to ASES but "KU" is not; an unknown code gives an empty string.
    EXPECT_EQ(ases.getInternFZID(QStringLiteral("KU")), QString());
    EXPECT_EQ(pus.getInternFZID(QStringLiteral("22")), QStringLiteral("S"));
    EXPECT_EQ(pus.getFZBez(QStringLiteral("20"), true), QStringLiteral("unbezahlt krank"));
    EXPECT_TRUE(pus.lImportSingleDays);
}

} // namespace
} // namespace kita::test
