// SIGTERM (a logout, a shutdown) ends the started program within 10 seconds while it
// shows a dialog of the start: a new installation's administrator password.

#include "support/programprocess.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(KITA_BUILD_DIR "/src/kita");

} // namespace

TEST(Shutdown, TerminateAtTheFirstStartsDialogEndsTheProgram)
{
    ASSERT_TRUE(QFileInfo::exists(kProgram)) << "build the program first";
    // Before the dialog is up, while it is up, and long after.
    for (const int after : {300, 2500, 6000}) {
        SCOPED_TRACE(after);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString home = dir.path() + QStringLiteral("/inst");
        QProcess p;
        p.setProcessEnvironment(kita::test::programEnvironment(home, dir.path() + QStringLiteral("/run"),
                                                               kita::test::ProgramDisplay::Offscreen));
        p.start(kProgram, QStringList());
        ASSERT_TRUE(p.waitForStarted(10000));
        EXPECT_FALSE(p.waitForFinished(after)) << p.readAllStandardError().constData();
        ASSERT_EQ(p.state(), QProcess::Running);
        QElapsedTimer clock;
        clock.start();
        p.terminate();
        const bool ended = p.waitForFinished(10000);
        if (!ended) {
            p.kill();
            p.waitForFinished(5000);
        }
        EXPECT_TRUE(ended) << "still running 10 s after SIGTERM";
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    }
}
