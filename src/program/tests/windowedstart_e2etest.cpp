// Starts the real program with its window on an installation with a user and ends it
// the way a logout does.

#include "support/loggedin.h"
#include "support/programprocess.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(KITA_BUILD_DIR "/src/kita");
const QString kInstanceId = QStringLiteral("B0D25700-67A3-4DB5-AB83-78FCB730AECC");

} // namespace

TEST(WindowedStart, ReachesTheMainLoopAndEndsCleanlyOnTerminate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFileInfo::exists(kProgram)) << "build the program first";
    const QString runtime = dir.path() + QStringLiteral("/run");
    const QString home = dir.path() + QStringLiteral("/inst");
    ASSERT_FALSE(kita::test::prepareLoggedInInstallation(home).isEmpty());
    QProcess p;
    p.setProcessEnvironment(
        kita::test::programEnvironment(home, runtime, kita::test::ProgramDisplay::Offscreen));
    p.start(kProgram, QStringList());
    ASSERT_TRUE(p.waitForStarted(10000));
    // Still running after the start sequence: it waits in the main loop.
    EXPECT_FALSE(p.waitForFinished(4000)) << p.readAllStandardError().constData();
    ASSERT_EQ(p.state(), QProcess::Running);
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    // The instance lock went with it.
    QLockFile again(runtime + u'/' + kInstanceId + ".lock");
    EXPECT_TRUE(again.tryLock(0));
}

// A logout during the start sequence, before the main loop runs, still ends the
// program cleanly.
TEST(WindowedStart, EndsOnTerminateDuringTheStart)
{
    for (const int after : {700, 1500}) {
        SCOPED_TRACE(after);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString runtime = dir.path() + QStringLiteral("/run");
        const QString home = dir.path() + QStringLiteral("/inst");
        ASSERT_FALSE(kita::test::prepareLoggedInInstallation(home).isEmpty());
        QProcess p;
        p.setProcessEnvironment(
            kita::test::programEnvironment(home, runtime, kita::test::ProgramDisplay::Offscreen));
        p.start(kProgram, QStringList());
        ASSERT_TRUE(p.waitForStarted(10000));
        QThread::msleep(after);
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    }
}
