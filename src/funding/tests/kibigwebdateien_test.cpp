// The files of a portal export: names by facility number and minute, never written over
// an existing file, a batch split below the size limit with whole sections, a file that
// cannot be created reported as a failure, and the combined section of a client group.
#include "funding/kibigwebdateien.h"
#include "io/safefile.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// Runs kibigwebdateien against a fresh temporary folder under a fixed clock and checks both its
// answers and what is left in the folder. Sections are built in memory by facility(), handed to
// writexmldata, writebatchdata or writebatchuniondata, and the resulting files are read back,
// counted by element and parsed with xmllint. Clock and scripted prompts are installed for the
// application while a fixture lives, so the exporter's messages are matched against what a test
// announced beforehand. For runs that overlap or are killed, the test program starts itself again
// as a second process, which shares only the folder with the first.
class KibigWebFiles : public ::testing::Test
{
protected:
    // scope and prompts take pointers to context and prompter, so the members must stay declared
    // in this order: context and prompter are built first and destroyed after the objects that
    // point to them.
    KibigWebFiles() : scope(&context), prompts(&prompter)
    {
        // The clock supplies the stamp in the file names as day, month, year, hour and minute: 3
        // July 2024, 09:05:42 gives 030720240905, and the seconds drop out. Tests that need fresh
        // names in the same folder move it to 09:06.
        context.setNow(QDateTime(QDate(2024, 7, 3), QTime(9, 5, 42)));
        opt.jahr = 2024;
    }
    // A test fails here if a message appeared that it had not announced, or if an announced one
    // never came, so expectMessage has to be called before the run that triggers it.
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'|').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'|').toStdString();
    }

    // Builds a section whose size grows with the number of children while staff and closing times
    // stay constant. The number is also put into the names of children, staff and closing period,
    // which keeps sections of different facilities distinguishable.
    static kibigeinrichtung facility(const QString &nr, int children, int padding = 0)
    {
        kibigeinrichtung e;
        e.einrnummer = nr;
        // The exporter calls this while it is writing, which
        // TwoExportsIntoOneFolderAtOnceBothPlaceTheirFiles uses to step in halfway through a file.
        e.gemkz = [](int) { return QStringLiteral("09181"); };
        for (int i = 1; i <= children; ++i) {
            kibigkindsatz k;
            k.kindid = k.kindnr = i;
            k.kiname = QStringLiteral("Kind") + QString(padding, u'x');
            k.kivorname = nr;
            k.gew = QStringLiteral("00").repeated(14);
            k.zeit = QStringLiteral("03").repeated(12) + QStringLiteral("0000");
            k.gem = QStringLiteral("01").repeated(12) + QStringLiteral("0000");
            k.vorschule = QStringLiteral("0").repeated(12);
            k.foerd = QStringLiteral("J").repeated(12) + u' ';
            e.kinder.push_back(k);
        }
        kibigperson p;
        p.mabid = 1;
        p.anzeigename = QStringLiteral("Kraft ") + nr;
        p.quali = QStringLiteral("F");
        p.std[0].fill(39);
        e.personal.push_back(p);
        // The bonus member has an id of his own, 2 beside 1, so a section yields two
        // MonatsdatenPersonal elements; his class N follows the id in the file as 2N.
        kibigbonus b;
        b.mabid = 2;
        b.anzeigename = QStringLiteral("Bonus ") + nr;
        b.klasse = QStringLiteral("N");
        b.std.fill(10);
        b.jahr = 120;
        e.bonus.push_back(b);
        e.schliesszeiten.push_back({QDate(2024, 8, 1), QDate(2024, 8, 10), QStringLiteral("Sommer ") + nr});
        return e;
    }
    // ASSERT cannot be used in a function that returns a value, so a file that does not open is
    // recorded as a failure and read as empty.
    QByteArray read(const QString &name) const
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }
    // Only parses the file and checks no schema. xmllint must be on the path, since a program that
    // cannot be started fails the wait; the ASSERT leaves this helper, not the calling test.
    void expectWellFormed(const QString &name) const
    {
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), dir.filePath(name)});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    SimpleContext context;
    ScopedAppContext scope;
    ScriptedPrompter prompter;
    ScopedPrompter prompts;
    QTemporaryDir dir;
    kibigoptionen opt;
};

TEST_F(KibigWebFiles, ASecondRunInTheSameMinuteKeepsTheFirstFile)
{
    kibigwebdateien first(opt, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), dir.path());
    ASSERT_TRUE(first.writexmldata(facility(QStringLiteral("1234 5"), 2)));
    EXPECT_EQ(first.cexportfile(), QStringLiteral("kibig_daten_12345_030720240905.xml"));
    // A single export does not raise the file count; the batch calls do.
    EXPECT_EQ(first.nexportfilecount, 0);
    const QByteArray before = read(first.cexportfile());

    kibigwebdateien second(opt, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), dir.path());
    ASSERT_TRUE(second.writexmldata(facility(QStringLiteral("1234 5"), 3)));
    // The name of the same minute is taken, so a letter follows the stamp. The blank in "1234 5"
    // is dropped in both names.
    EXPECT_EQ(second.cexportfile(), QStringLiteral("kibig_daten_12345_030720240905a.xml"));
    EXPECT_EQ(read(first.cexportfile()), before);
    EXPECT_EQ(read(second.cexportfile()).count("<MonatsdatenKind>"), 3);
    expectWellFormed(second.cexportfile());
}

TEST_F(KibigWebFiles, TheNextRunRemovesTheTemporaryFileOfARunThatWasKilled)
{
    // A run killed while it wrote its file left it under its temporary name.
    const QString left = dir.filePath(QStringLiteral("kibig_daten_12345_030720240905.xml.~k3x9q"));
    QFile f(left);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?><Hal");
    f.close();
    kibigwebdateien files(opt, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), dir.path());
    ASSERT_TRUE(files.writexmldata(facility(QStringLiteral("1234 5"), 2)));
    // The leftover carries the name of the very file this run wants, yet it neither blocks that
    // name nor forces a letter onto it.
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kibig_daten_12345_030720240905.xml")});
}

TEST_F(KibigWebFiles, TheRunRemovesOnlyItsOwnTemporariesNeverThoseOfAFeeExport)
{
    // A fee export killed after its commit: its booking file waits under a temporary name
    // that names its list; another writer's temporary of the older form beside it; and
    // what an earlier KiBiG.web run killed while writing left.
    const auto spit = [this](const QString &name) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("41;1001;120.50\r\n");
        return dir.filePath(name);
    };
    const QString booking = spit(QStringLiteral("DIDI-BUCHUNGEN-12-1.txt.~exp_m3k2x9a1b2.q7"));
    const QString other = spit(QStringLiteral("DIDI-DEBITOREN-12-1.txt.~k3x9q"));
    // The stamp is a month older than this run's, so the leftover is recognised without its name
    // matching the file being written.
    const QString stale = spit(QStringLiteral("kibig_daten_12345_030620240905.xml.~kibig.z81"));
    kibigwebdateien files(opt, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), dir.path());
    ASSERT_TRUE(files.writexmldata(facility(QStringLiteral("1234 5"), 2)));
    EXPECT_TRUE(QFile::exists(booking));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_FALSE(QFile::exists(stale));
    // Three remain: the two foreign temporaries and the new export. Hidden files are listed too,
    // so that a temporary cannot escape the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// The other export into the same folder: this test program as a second process, exporting
// facility 6789 (or killed at its first write when killAt says so); its exit code.
int otherExport(const QString &folder, const char *killAt = nullptr)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KITA_KIBIG_FOLDER"), folder);
    // Without a kill point the variable is removed, because the child starts from a copy of this
    // process's environment and an inherited value would kill it as well.
    if (killAt)
        env.insert(QStringLiteral("KITA_CRASH_AT"), QString::fromLatin1(killAt));
    else
        env.remove(QStringLiteral("KITA_CRASH_AT"));
    // The child's output is forwarded to this program's own, so a failed check in the second
    // process shows up in the test log.
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    // The filter picks the one test that plays the second program. It is disabled so that an
    // ordinary run skips it, hence the flag that allows disabled tests.
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
             QStringLiteral("--gtest_filter=KibigWebFilesOther.DISABLED_Export")});
    // A child that does not start, hangs beyond a minute or crashes gives -1. Otherwise the exit
    // code counts, which is 0 when its checks passed.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

// Two exports into one folder at once: the second, in another program, runs while the
// first still writes its file under its temporary name. Neither takes the other's.
TEST_F(KibigWebFiles, TwoExportsIntoOneFolderAtOnceBothPlaceTheirFiles)
{
    kibigeinrichtung first = facility(QStringLiteral("1234 5"), 2);
    // -2 marks that the second export has not run yet. otherExport returns -1 or an exit code, so
    // the value changes with the first call and further calls of gemkz start no more processes.
    int other = -2;
    QStringList whileWriting;
    first.gemkz = [&](int) {
        if (other == -2) {
            // The folder is listed before the second program starts, so only the first export's
            // unfinished file can be in it.
            whileWriting = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            other = otherExport(dir.path());
        }
        return QStringLiteral("09181");
    };
    kibigwebdateien files(opt, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), dir.path());
    EXPECT_TRUE(files.writexmldata(first));
    EXPECT_EQ(other, 0);
    // The ASSERT protects first() below, which must not be called on an empty list.
    ASSERT_EQ(whileWriting.size(), 1);
    EXPECT_TRUE(whileWriting.first().startsWith(QStringLiteral("kibig_daten_12345_030720240905.xml.~kibig_")))
        << whileWriting.first().toStdString();
    // Both final names are there without a letter and no temporary is left: the second export
    // spared the file still being written, and the first could still rename it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"kibig_daten_12345_030720240905.xml", "kibig_daten_6789_030720240905.xml"}));
    expectWellFormed(QStringLiteral("kibig_daten_12345_030720240905.xml"));
    expectWellFormed(QStringLiteral("kibig_daten_6789_030720240905.xml"));
}

// An export killed while it wrote left its temporary; the program that wrote it is gone
// from this workstation, and the next export removes it.
TEST_F(KibigWebFiles, TheTemporaryOfAnExportKilledInAnotherProgramIsRemovedByTheNext)
{
    // The kill ends the child with exit code 86, which Qt reports as a normal exit; -1 would mean
    // a timeout or a crash, and 0 that the kill point was not reached.
    ASSERT_EQ(otherExport(dir.path(), "file-write-1"), 86);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left.first().startsWith(QStringLiteral("kibig_daten_6789_030720240905.xml.~kibig_")))
        << left.first().toStdString();
    kibigwebdateien files(opt, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), dir.path());
    // The leftover belongs to facility 6789 and this run exports 12345, so the clean-up is not
    // tied to the facility number.
    ASSERT_TRUE(files.writexmldata(facility(QStringLiteral("1234 5"), 2)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"kibig_daten_12345_030720240905.xml"});
}

// The second program's export.
TEST(KibigWebFilesOther, DISABLED_Export)
{
    // The folder comes from otherExport. Started by hand without the variable, the test stops here
    // before writing anything.
    const QString folder = qEnvironmentVariable("KITA_KIBIG_FOLDER");
    ASSERT_FALSE(folder.isEmpty());
    SimpleContext context;
    ScopedAppContext scope(&context);
    // Eight seconds after the fixture's time but in the same minute, so both programs use the
    // stamp 030720240905 and the names differ only by facility number.
    context.setNow(QDateTime(QDate(2024, 7, 3), QTime(9, 5, 50)));
    ScriptedPrompter prompter;
    ScopedPrompter prompts(&prompter);
    kibigoptionen opt;
    opt.jahr = 2024;
    kibigeinrichtung e;
    e.einrnummer = QStringLiteral("6789");
    e.gemkz = [](int) { return QStringLiteral("09181"); };
    kibigkindsatz k;
    k.kindid = k.kindnr = 1;
    // Letters outside Latin-1 go through the export here; the parent then parses the finished
    // file.
    k.kiname = QStringLiteral("Wójcik");
    k.kivorname = QStringLiteral("Ślęża");
    k.gew = QStringLiteral("00").repeated(14);
    k.zeit = QStringLiteral("03").repeated(12) + QStringLiteral("0000");
    k.gem = QStringLiteral("01").repeated(12) + QStringLiteral("0000");
    k.vorschule = QStringLiteral("0").repeated(12);
    k.foerd = QStringLiteral("J").repeated(12) + u' ';
    e.kinder.push_back(k);
    kibigwebdateien files(opt, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), folder);
    EXPECT_TRUE(files.writexmldata(e));
    // A failed check makes this process exit with a code other than 0, which is how the parent
    // learns of it. There is no fixture here, so unexpected messages have to be checked by hand.
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'|').toStdString();
}

TEST_F(KibigWebFiles, AFolderThatCannotTakeTheFileEndsTheRunWithFalse)
{
    // The folder is deliberately not created; the exporter must not create it either, but report
    // the file.
    const QString missing = dir.filePath(QStringLiteral("fehlt"));
    prompter.expectMessage(QStringLiteral("Die Exportdatei '") + QDir::toNativeSeparators(missing) +
                           QStringLiteral("/kibig_daten_77_030720240905.xml' konnte nicht angelegt werden!"));
    kibigwebdateien run(opt, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), missing);
    EXPECT_FALSE(run.writexmldata(facility(QStringLiteral("77"), 1)));
    // The name stays empty after a failure, so a caller cannot take it for a file that exists.
    EXPECT_TRUE(run.cexportfile().isEmpty());
}

TEST_F(KibigWebFiles, ABatchKeepsWholeSectionsBelowTheLimitAndReportsAFileThatFailed)
{
    // Three facilities of about 40, 50 and 20 units against a limit of 100: the first
    // two share file 1, the third opens file 2.
    std::vector<kibigeinrichtung> sections = {facility(QStringLiteral("A1"), 4),
                                              facility(QStringLiteral("B2"), 5),
                                              facility(QStringLiteral("C3"), 2)};
    kibigwebxml probe(opt);
    // The size of a section with one child, staff and closing period included. It serves as a
    // yardstick, so the limits follow the real output instead of fixed numbers of bytes.
    const qint64 unit = probe.einrichtung(facility(QStringLiteral("A1"), 1)).size();
    const qint64 a = probe.einrichtung(sections[0]).size(), b = probe.einrichtung(sections[1]).size();
    kibigwebdateien run(opt, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), dir.path());
    // A1 and B2 fit with half a unit to spare. C3 has two children and is therefore larger than a
    // whole unit, so it has to open the next file.
    run.nmaxsize = kibigwebdateien::kHeadAllowance + a + b + unit / 2;
    ASSERT_TRUE(run.writebatchdata(sections));
    // A batch file is named after its first facility and numbered at the end, so B2 does not
    // appear in a name here.
    EXPECT_EQ(run.aexportfiles, QStringList({QStringLiteral("kibig_daten_A1_030720240905_1.xml"),
                                             QStringLiteral("kibig_daten_C3_030720240905_2.xml")}));
    const QByteArray one = read(run.aexportfiles[0]);
    EXPECT_EQ(one.count("<Einrichtung "), 2);
    EXPECT_LT(one.indexOf("AZ=\"A1\""), one.indexOf("AZ=\"B2\""));
    // Four children of A1 and five of B2.
    EXPECT_EQ(one.count("<MonatsdatenKind>"), 9);
    EXPECT_EQ(read(run.aexportfiles[1]).count("<MonatsdatenKind>"), 2);
    for (const QString &f : run.aexportfiles)
        expectWellFormed(f);

    // A section above the limit stands alone; the second file's name is taken by a
    // folder, so its sections fail and the others are still written.
    kibigwebdateien split(opt, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), dir.path());
    // Each of the three sections is larger than one unit, so each gets a file to itself, B2 the
    // second.
    split.nmaxsize = kibigwebdateien::kHeadAllowance + unit;
    // With the new minute, the names taken by the first batch play no part.
    context.setNow(QDateTime(QDate(2024, 7, 3), QTime(9, 6)));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("kibig_daten_B2_030720240906_2.xml")));
    // The plain name and all 26 names with a letter are occupied, so the exporter runs out of
    // alternatives. With one letter left free, B2 would be written under it.
    for (char c = 'a'; c <= 'z'; ++c)
        ASSERT_TRUE(QDir(dir.path())
                        .mkdir(QStringLiteral("kibig_daten_B2_030720240906_2") + QLatin1Char(c) +
                               QStringLiteral(".xml")));
    prompter.expectMessage(QStringLiteral("konnte nicht angelegt werden!"));
    // One failed file makes the whole batch return false even though the two others were written;
    // afailed tells which facilities are concerned.
    EXPECT_FALSE(split.writebatchdata(sections));
    EXPECT_EQ(split.afailed, QStringList({QStringLiteral("B2")}));
    EXPECT_EQ(split.aexportfiles, QStringList({QStringLiteral("kibig_daten_A1_030720240906_1.xml"),
                                               QStringLiteral("kibig_daten_C3_030720240906_3.xml")}));
    // The failed file is counted too, and C3 keeps the number 3: the numbers belong to the planned
    // files, not to those that succeeded.
    EXPECT_EQ(split.nexportfilecount, 3);
}

TEST_F(KibigWebFiles, ACombinedRunKeepsTheBonusStaffAndTheClosingPeriodsOfEveryClient)
{
    std::vector<kibigeinrichtung> sections = {facility(QStringLiteral("99"), 2),
                                              facility(QStringLiteral("99"), 3)};
    // The two periods overlap on 23 and 24 May, so that the merge has something to cut.
    sections[0].schliesszeiten = {{QDate(2024, 5, 21), QDate(2024, 5, 24), QStringLiteral("Pfingsten")}};
    sections[1].schliesszeiten = {{QDate(2024, 5, 23), QDate(2024, 5, 31), QStringLiteral("Umzug")},
                                  {QDate(2024, 12, 23), QDate(2024, 12, 31), QStringLiteral("Weihnachten")}};
    kibigwebdateien run(opt, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), dir.path());
    ASSERT_TRUE(run.writebatchuniondata(sections));
    EXPECT_EQ(run.nexportfilecount, 1);
    ASSERT_EQ(run.aexportfiles, QStringList({QStringLiteral("kibig_daten_99_030720240905_1.xml")}));
    const QByteArray x = read(run.aexportfiles[0]);
    expectWellFormed(run.aexportfiles[0]);
    EXPECT_EQ(x.count("<Einrichtung "), 1);
    EXPECT_EQ(x.count("<MonatsdatenKind>"), 5);
    // One staff member and one bonus member from each of the two clients.
    EXPECT_EQ(x.count("<MonatsdatenPersonal>"), 4);
    // Both clients have a bonus member with id 2 and class N; the merge must not take them for the
    // same person and drop one.
    EXPECT_EQ(x.count("<FreieId>2N</FreieId>"), 2);
    // Staff of both, then children of both, then the closing periods of both.
    EXPECT_LT(x.lastIndexOf("<MonatsdatenPersonal>"), x.indexOf("<MonatsdatenKind>"));
    EXPECT_LT(x.lastIndexOf("<MonatsdatenKind>"), x.indexOf("<SchliesszeitenEinrichtung>"));
    EXPECT_TRUE(x.contains("<Von>2024-05-21</Von>\r\n        <Bis>2024-05-24</Bis>"));
    // The second client's period began on 23 May and now starts on the 25th, the day after the
    // first client's ends.
    EXPECT_TRUE(x.contains("<Von>2024-05-25</Von>\r\n        <Bis>2024-05-31</Bis>"));
    EXPECT_TRUE(x.contains("<Bezeichnung>Weihnachten</Bezeichnung>"));
}

TEST_F(KibigWebFiles, AFileCutShortByAWriteFailureIsReportedWithItsFacilityAndLeavesNothingBehind)
{
    const QString key = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    const QString file =
        QDir::toNativeSeparators(dir.filePath(QStringLiteral("kibig_daten_12345_030720240905.xml")));
    // The injected failure hits one file only: the repeated run further down succeeds without any
    // reset.
    SafeFile::injectWriteFailure(300);
    prompter.expectMessage(QStringLiteral("Die Exportdatei '") + file +
                           QStringLiteral("' der Einrichtung 12345 konnte nicht geschrieben werden!"));
    kibigwebdateien cut(opt, key, dir.path());
    EXPECT_FALSE(cut.writexmldata(facility(QStringLiteral("1234 5"), 2)));
    EXPECT_TRUE(cut.cexportfile().isEmpty());
    // Folders and hidden files are included in the check, so neither a partial file nor a
    // temporary goes unnoticed.
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot));

    // Repeated, the file is written whole under the name the first run would have had.
    kibigwebdateien again(opt, key, dir.path());
    ASSERT_TRUE(again.writexmldata(facility(QStringLiteral("1234 5"), 2)));
    // No letter follows the stamp, because the failed run did not leave the name occupied.
    EXPECT_EQ(again.cexportfile(), QStringLiteral("kibig_daten_12345_030720240905.xml"));
    expectWellFormed(again.cexportfile());
    EXPECT_EQ(read(again.cexportfile()).count("<MonatsdatenKind>"), 2);

    // In a batch the failed file's facilities are named and left out; the others are written.
    std::vector<kibigeinrichtung> sections = {facility(QStringLiteral("A1"), 4),
                                              facility(QStringLiteral("B2"), 5),
                                              facility(QStringLiteral("C3"), 2)};
    kibigwebxml probe(opt);
    kibigwebdateien batch(opt, key, dir.path());
    // Ten bytes above the size of A1 and B2 together, so these two share file 1 and C3 goes to
    // file 2.
    batch.nmaxsize = kibigwebdateien::kHeadAllowance + probe.einrichtung(sections[0]).size() +
                     probe.einrichtung(sections[1]).size() + 10;
    context.setNow(QDateTime(QDate(2024, 7, 3), QTime(9, 6)));
    // Set after the successful run, so that it strikes the first file of the batch.
    SafeFile::injectWriteFailure(1000);
    prompter.expectMessage(QStringLiteral("' der Einrichtungen A1, B2 konnte nicht geschrieben werden!"));
    EXPECT_FALSE(batch.writebatchdata(sections));
    // Both facilities of the lost file are listed, not just the one that gave it its name.
    EXPECT_EQ(batch.afailed, QStringList({QStringLiteral("A1"), QStringLiteral("B2")}));
    // C3 keeps number 2 although file 1 does not exist.
    EXPECT_EQ(batch.aexportfiles, QStringList({QStringLiteral("kibig_daten_C3_030720240906_2.xml")}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("kibig_daten_12345_030720240905.xml"),
                           QStringLiteral("kibig_daten_C3_030720240906_2.xml")}));
    expectWellFormed(batch.aexportfiles[0]);
}

TEST_F(KibigWebFiles, APathCharacterOfTheFacilityNumberNamesNoFolder)
{
    kibigwebdateien run(opt, QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), dir.path());
    // The number is 12/34\5 once the escape is resolved. Either separator becomes an underscore,
    // unlike a blank, which is dropped; left in, it would point to a folder.
    ASSERT_TRUE(run.writexmldata(facility(QStringLiteral("12/34\\5"), 1)));
    EXPECT_EQ(run.cexportfile(), QStringLiteral("kibig_daten_12_34_5_030720240905.xml"));
    expectWellFormed(run.cexportfile());
    // The section keeps the number as it is.
    EXPECT_TRUE(read(run.cexportfile()).contains("<Einrichtung AZ=\"12/34\\5\">"));
}

} // namespace
