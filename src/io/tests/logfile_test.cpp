/*
 * Runs xlogfile through its life: a start call fixes name and heading, text is added, an end or
 * close call finishes the file and may show it. Results are checked in three places: the bytes on
 * disk, the object's public fields, and the prompts recorded by a scripted prompter. A fixture
 * gives each test its own temporary folder and a clock that stands still, so names built from the
 * time are known beforehand. Expected prompts have to be queued before the log calls that raise
 * them.
 */
#include "io/logfile.h"
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// Returns a marker instead of empty bytes when the file cannot be opened, so a comparison tells a
// file never written from one written empty.
QByteArray slurp(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray golden(const char *name)
{
    return slurp(QStringLiteral(KITA_TEST_DATA "/") + name);
}

// Member order matters: each guard is declared after the object it points to, so it is destroyed
// first and no global context or prompter outlives its target. The guards are also in place before
// the constructor body and any test runs.
class LogFileTest : public ::testing::Test
{
protected:
    LogFileTest()
    {
        // This instant appears in generated names as 20250131-142501.
        ctx.setNow(QDateTime(QDate(2025, 1, 31), QTime(14, 25, 1)));
        ctx.setFolder(u't', dir.path());
        ctx.setClient(QStringLiteral("M012"), 12);
    }
    void TearDown() override
    {
        // Checked after each test, so a queued prompt that never came fails the test even if its
        // body does not look at the prompts.
        EXPECT_TRUE(prompts.satisfied()) << prompts.unexpected().join("\n").toStdString();
    }

    test::TempDir dir;
    SimpleContext ctx;
    ScopedAppContext ctxGuard{&ctx};
    ScriptedPrompter prompts;
    ScopedPrompter guard{&prompts};

    // The protocols shown, as "caption|text" (a file has no caption).
    QStringList shown() const
    {
        QStringList out;
        for (const auto &p : prompts.prompts())
            if (p.kind == ScriptedPrompter::Kind::Protocol)
                out << p.caption + u'|' + p.text;
        return out;
    }
};

} // namespace

TEST_F(LogFileTest, TextProtocolHeadLinesAndQuestion)
{
    // The question is answered with yes, which lets end() go on to show the protocol. Both
    // expectations are queued in the order they arise.
    prompts.expectQuestion(QStringLiteral("Wollen Sie die das Protokoll anzeigen?"), true)
        .expectProtocol(QStringLiteral("erste Zeile"));
    xlogfile log;
    log.start(dir.file("imp.txt"), QStringLiteral(" Import "));
    EXPECT_FALSE(QFile::exists(dir.file("imp.txt"))); // no file before the first text
    log.add(QStringLiteral("  erste Zeile  "));
    log.adderror(QStringLiteral("Fehler: ü"));
    EXPECT_TRUE(log.iserror());
    EXPECT_FALSE(log.iswarning());
    EXPECT_EQ(log.ncount, 2);
    log.end();
    EXPECT_EQ(slurp(dir.file("imp.txt")), golden("log_text.txt"));
    // The heading and the first line lose their outer blanks. The shown text is the heading, 70
    // dashes, an empty line and then the lines, with no line break after the last.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Protokoll|Import\r\n") + QString(70, u'-') +
                                   QStringLiteral("\r\n\r\nerste Zeile\r\nFehler: ü")});
}

TEST_F(LogFileTest, HtmlProtocolWithClassesAndTables)
{
    ctx.setOption(QStringLiteral("nscale"), 1.25);
    prompts.expectProtocol(QStringLiteral("p.htm"));
    xlogfile log;
    log.starthtml(dir.file("p.htm"), QStringLiteral("Beitragsermittlung März"));
    log.addline(QStringLiteral("a"));
    // The second argument of addline is either a number or, as in the next call, a class name.
    log.addline(QStringLiteral("b"), 4);
    log.addline(QStringLiteral("c"), QStringLiteral("bggreen"));
    log.addline(QStringLiteral("g"), 1);
    log.addpar(QStringLiteral("d"));
    log.addpar(QStringLiteral("e"), 3);
    log.addpar(QStringLiteral("f"), 4); // addpar knows only 1 to 3
    // Three headings are passed but two columns result, so the third cell of the row below is
    // surplus as well.
    log.opentable(7, QStringLiteral("Kind"), QStringLiteral("Betrag"), QStringLiteral("zu viel"));
    EXPECT_EQ(log.ntablecols, 2);
    log.addtablerow(QStringLiteral(" Anna \r\n"), QStringLiteral("12,50 €"), QStringLiteral("ignoriert"));
    log.addtablerow();
    log.closetable();
    log.opentable(3, QStringLiteral("leer"));
    log.closetable(); // a table without rows is dropped
    EXPECT_EQ(log.ctable, QString());
    log.addwarning(QString()); // counted, but an empty line still appears
    EXPECT_TRUE(log.iswarning());
    log.endview();
    QByteArray expected = golden("log_html.htm");
    // The golden file does not hold the empty line left by the warning. It was the last text
    // added, so its line break belongs directly before the closing body tag.
    expected.insert(expected.indexOf("</body>"), "\r\n");
    EXPECT_EQ(slurp(dir.file("p.htm")), expected);
    EXPECT_EQ(shown(), QStringList{u'|' + dir.file("p.htm")});
}

TEST_F(LogFileTest, EmptyProtocolLeavesNoFile)
{
    // Three closing calls follow but only two protocols and no question are expected: end() stays
    // quiet on an empty log, while the two view calls still name the file.
    prompts.expectProtocol(QStringLiteral("leer.txt")).expectProtocol(QStringLiteral("leer.txt"));
    xlogfile log;
    log.start(dir.file("leer.txt"));
    EXPECT_EQ(log.chead, QStringLiteral("Fehlerprotokoll:"));
    EXPECT_TRUE(log.isempty());
    log.end();
    log.endview();
    log.closelogandview();
    EXPECT_FALSE(QFile::exists(dir.file("leer.txt")));
    EXPECT_EQ(shown(), QStringList({u'|' + dir.file("leer.txt"), u'|' + dir.file("leer.txt")}));
    EXPECT_EQ(log.tendtime, ctx.now());
}

TEST_F(LogFileTest, SilentRunsAskAndShowNothing)
{
    // No prompt is queued here. Silence suppresses only the dialogs, the file is still written.
    ctx.setSilent(true);
    xlogfile log;
    log.start(dir.file("s.txt"), QStringLiteral("Stumm"));
    log.add(QStringLiteral("x"));
    log.endview();
    log.closelogandview();
    EXPECT_TRUE(QFile::exists(dir.file("s.txt")));
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(LogFileTest, FileNamesWithDateTimeAndDefaults)
{
    xlogfile log;
    // DATETIME in a given name is replaced by the clock's stamp.
    log.start(dir.file("lauf_DATETIME.txt"));
    EXPECT_EQ(log.getlogfilename(), dir.file("lauf_20250131-142501.txt"));
    log.start(); // a name set earlier stays
    EXPECT_EQ(log.getlogfilename(), dir.file("lauf_20250131-142501.txt"));

    xlogfile text;
    text.start();
    EXPECT_EQ(text.getlogfilename(), dir.file("log_20250131-142501.txt"));

    // Both logs start at the same frozen time, so their default names must differ by something
    // other than the context's clock.
    xlogfile h1, h2;
    h1.starthtml();
    h2.starthtml();
    const QRegularExpression re(QStringLiteral("^log_[0-9a-z]{9}\\.htm$"));
    const QString n1 = QFileInfo(h1.getlogfilename()).fileName(),
                  n2 = QFileInfo(h2.getlogfilename()).fileName();
    EXPECT_TRUE(re.match(n1).hasMatch()) << n1.toStdString();
    EXPECT_TRUE(re.match(n2).hasMatch()) << n2.toStdString();
    EXPECT_NE(n1, n2);
    EXPECT_EQ(QFileInfo(h1.getlogfilename()).path(), dir.path());
}

TEST_F(LogFileTest, ProtocolByTypeLiesInItsSubfolderAndNeverOverwrites)
{
    // Only logs has to exist beforehand; the subfolder named after the type is made by the log
    // itself.
    ASSERT_TRUE(QDir(dir.path()).mkdir("logs"));
    xlogfile a, b;
    // With true the client goes into the name and into nlogmannr (M012 and 12); with false, as for
    // c below, the name leaves it out and the number is 0. clogfilebase is relative to logs and
    // uses a backslash on every platform.
    a.openlog(QStringLiteral("Statistik"), true, QStringLiteral("Statistik 2025"));
    EXPECT_EQ(a.clogfilebase, QStringLiteral("Statistik\\Statistik_M012_20250131-142501.htm"));
    EXPECT_EQ(a.nlogmannr, 12);
    EXPECT_EQ(a.cmode, QStringLiteral("HTM"));
    a.add(QStringLiteral("erster Lauf"));
    a.end();
    // Same type, client and second as a, whose file already exists, so the name gets _2 and the
    // first run is kept.
    b.openlog(QStringLiteral("Statistik"), true, QStringLiteral("Statistik 2025"));
    b.add(QStringLiteral("zweiter Lauf"));
    b.end();
    EXPECT_EQ(b.clogfilebase, QStringLiteral("Statistik\\Statistik_M012_20250131-142501_2.htm"));
    const QString folder = dir.path() + QStringLiteral("/logs/Statistik/");
    EXPECT_TRUE(slurp(folder + "Statistik_M012_20250131-142501.htm").contains("erster Lauf"));
    EXPECT_TRUE(slurp(folder + "Statistik_M012_20250131-142501_2.htm").contains("zweiter Lauf"));

    xlogfile c;
    c.openlog(QStringLiteral("Beitragsexport"), false, QStringLiteral("Export"));
    EXPECT_EQ(c.clogfilebase, QStringLiteral("Beitragsexport\\Beitragsexport_20250131-142501.htm"));
    EXPECT_EQ(c.nlogmannr, 0);
}

TEST_F(LogFileTest, MissingLogFolderIsReportedAndNothingIsWritten)
{
    // Two messages for the whole run: one for the missing folder, one for the file that cannot be
    // made. The second add does not repeat it, yet ncount still counts both lines.
    prompts.expectMessage(QStringLiteral("Der Speicherort für das Log ist nicht korrekt!"));
    prompts.expectMessage(QStringLiteral("konnte nicht erzeugt werden!"));
    xlogfile log;
    log.openlog(QStringLiteral("Austritt"), false, QStringLiteral("Austritte"));
    EXPECT_EQ(log.clogfilebase, QStringLiteral("Austritt_20250131-142501.htm"));
    log.add(QStringLiteral("a"));
    log.add(QStringLiteral("b"));
    EXPECT_EQ(log.ncount, 2);
    log.end();
    EXPECT_FALSE(QFile::exists(log.getlogfilename()));
}

TEST_F(LogFileTest, AppendToAnEndedProtocol)
{
    xlogfile log;
    EXPECT_EQ(log.appendlog(QStringLiteral("nichts")), 0); // no name yet
    log.start(dir.file("a.txt"), QStringLiteral("Kopf"));
    // Set before end(), which would otherwise ask whether to show the protocol, and no answer is
    // queued.
    ctx.setSilent(true);
    log.add(QStringLiteral("eins"));
    log.end();
    EXPECT_GT(log.appendlog(QStringLiteral("zwei")), 0);
    log.close();
    EXPECT_TRUE(slurp(dir.file("a.txt")).endsWith("eins\r\nzwei\r\n"));
    xlogfile fresh;
    fresh.start(dir.file("neu.txt"));
    // With a width the text is padded and gets no line break: "x" at width 3 becomes "x" and two
    // blanks. The default heading is not written either.
    fresh.appendlog(QStringLiteral("x"), 3);
    fresh.close();
    EXPECT_EQ(slurp(dir.file("neu.txt")), QByteArray("x  "));
}
