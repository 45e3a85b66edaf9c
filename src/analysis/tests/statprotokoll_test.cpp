// What the statistics run writes to its HTML protocol about children and staff.

#include "analysis/statprotokoll.h"
#include "io/logfile.h"
#include "util/appcontext.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Writes a protocol with StatProtocol into a real log file in a temporary folder, then reads the
// HTML back and searches it for texts. The tests set up the context, start the log, report
// children and staff, and finish with readLog, which closes the log before opening the file.
// Nothing can be reported after that. The file name is taken before closing, so reading does not
// depend on what closelog() leaves in the log.
QString readLog(xlogfile &log)
{
    const QString name = log.clogfilename;
    log.closelog();
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(f.readAll());
}

TEST(StatProtocol, ProblemsUnderOneNoticeWithErrorsCountedAndNamesEscaped)
{
    // Locals are destroyed in reverse order, so the log goes before its folder and the context.
    SimpleContext context;
    ScopedAppContext scope(&context);
    QTemporaryDir dir;
    xlogfile log;
    log.starthtml(dir.filePath(QStringLiteral("stat.htm")), QStringLiteral("Statistik"));
    StatProtocol p(log);
    // The return value tells whether there was something to report; without messages the name must
    // not appear in the file.
    EXPECT_FALSE(p.child(QStringLiteral("Sonne Lea"), {}, {}));
    EXPECT_TRUE(p.child(QStringLiteral("Berg <Tom>"), {}, {QStringLiteral("W1"), QStringLiteral("W2")}));
    // Warnings are written but do not mark the run as faulty; the first error below does.
    EXPECT_FALSE(log.iserror());
    EXPECT_TRUE(p.child(QStringLiteral("Kurz Max"), {QStringLiteral("E1")}, {}));
    EXPECT_TRUE(log.iserror());
    p.childSummary(3, 2, 1);
    EXPECT_TRUE(p.person(QStringLiteral("Adam Eva"), {}, {QStringLiteral("W3")}));
    p.staffSummary(4, 2);
    const QString html = readLog(log);
    // Two children have problems, yet the notice above them is written once, and the staff get one
    // of their own.
    EXPECT_EQ(html.count(QStringLiteral("Die Angaben zu den Kindern sind möglicherweise unvollständig!")), 1);
    EXPECT_EQ(html.count(QStringLiteral("Die Angaben zum Personal sind möglicherweise unvollständig!")), 1);
    EXPECT_TRUE(html.contains(QStringLiteral("<p><b>Kind: Berg &lt;Tom&gt;</b></p>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<p>W1<br>W2</p>")));
    EXPECT_FALSE(html.contains(QStringLiteral("Sonne Lea")));
    EXPECT_TRUE(
        html.contains(QStringLiteral("Es wurden 3 aktive Kinder ermittelt.<br>Davon haben 2 Kinder gültige "
                                     "Statistikangaben.")));
    EXPECT_TRUE(html.contains(QStringLiteral("1 Kinder wurden vom Schulbesuch zurückgestellt.")));
    EXPECT_TRUE(html.contains(QStringLiteral("Es wurden 4 Personen im Bereich pädagogisches- und "
                                             "Verwaltungspersonal ermittelt.<br>Es wurden 2 Personen")));
}

TEST(StatProtocol, NoChildrenAndNoStaffAreErrors)
{
    SimpleContext context;
    ScopedAppContext scope(&context);
    QTemporaryDir dir;
    xlogfile log;
    log.starthtml(dir.filePath(QStringLiteral("stat.htm")), QStringLiteral("Statistik"));
    StatProtocol p(log);
    // Active children without a single valid entry are an error.
    p.childSummary(2, 0, 0);
    EXPECT_EQ(log.nerrors, 1);
    // Three domestic workers do not make up for missing pedagogical staff: the error is due all
    // the same.
    p.staffSummary(0, 3);
    EXPECT_EQ(log.nerrors, 2);
    const QString html = readLog(log);
    EXPECT_TRUE(
        html.contains(QStringLiteral("Es konnten keine aktiven Kinder und zugehörige Statistikangaben")));
    EXPECT_TRUE(html.contains(QStringLiteral("Es konnten keine Angaben zum Personal ermittelt werden!")));
    EXPECT_FALSE(html.contains(QStringLiteral("aktive Kinder ermittelt.")));
}

} // namespace
} // namespace kita::test
