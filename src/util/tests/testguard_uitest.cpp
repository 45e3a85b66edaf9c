// The test programs' guard as a run meets it: a test that hangs on a window nothing closes
// fails by its name within its limit and the next test runs; a test hung without a window
// ends the program naming it; a wait armed in one test never acts in the next; a question
// nobody expected inside a wait fails the test and closes its window; every test writes
// beside the program into a folder of its own.

#include "support/modalwaits.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

namespace kita::test {
namespace {

// ---------------------------------------------------------------- the planted faults
// Disabled: they run only in a program of their own that the tests below start.

TEST(PlantedFault, DISABLED_ADialogNobodyCloses)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Offen für immer"));
    dialog.exec();
    SUCCEED() << "the guard closed it";
}

TEST(PlantedFault, DISABLED_TheTestAfterTheHang)
{
    SUCCEED();
}

// A wait whose window never comes in its test.
TEST(PlantedFault, DISABLED_AWaitWithoutItsWindow)
{
    whenModal([](QWidget *w) {
        qputenv("KITA_PLANTED_ACTED", "1");
        w->close();
    });
}

// The next test's window is not the one the earlier wait was armed for.
TEST(PlantedFault, DISABLED_AWindowOfTheNextTest)
{
    QDialog dialog;
    QTimer::singleShot(1000, &dialog, &QDialog::accept);
    dialog.exec();
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("KITA_PLANTED_ACTED")) << "an earlier test's wait acted here";
}

// A question the test did not expect, asked by a click inside a wait.
TEST(PlantedFault, DISABLED_AnUnexpectedQuestionInsideAWait)
{
    ScriptedPrompter script;
    ScopedPrompter scoped(&script);
    QDialog dialog;
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), &dialog);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // A window that closes only when its question is answered "Ja".
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] {
        if (prompter().question(QStringLiteral("Möchten Sie die Änderungen speichern?"), QString(), false))
            dialog.reject();
    });
    whenModal([cancel](QWidget *) { cancel->click(); });
    dialog.exec();
}

TEST(PlantedFault, DISABLED_AThreadThatNeverAnswers)
{
    std::this_thread::sleep_for(std::chrono::hours(1));
}

TEST(PlantedFault, DISABLED_AFileBesideTheProgram)
{
    QFile f(QStringLiteral("diva.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Fenster]\n");
    f.close();
    EXPECT_TRUE(QFile::exists(QDir::current().filePath(QStringLiteral("diva.ini"))));
}

TEST(PlantedFault, DISABLED_NoFileOfAnEarlierTest)
{
    EXPECT_FALSE(QFile::exists(QStringLiteral("diva.ini")));
}

// ---------------------------------------------------------------- the guard

struct PlantedRun
{
    int exitCode = -1;
    QString output;
};

// This program again, with the planted faults of the filter and a limit of two seconds.
PlantedRun runPlanted(const QString &filter)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KITA_TEST_LIMIT"), QStringLiteral("2"));
    env.remove(QStringLiteral("KITA_PLANTED_ACTED"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(QDir::tempPath());
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_shuffle=0"),
             QStringLiteral("--gtest_filter=") + filter});
    PlantedRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "the planted run did not end";
    }
    r.exitCode = p.exitCode();
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

TEST(TestGuard, AHungDialogFailsItsTestByNameWithinTheLimitAndTheNextTestRuns)
{
    const PlantedRun r = runPlanted(QStringLiteral(
        "PlantedFault.DISABLED_ADialogNobodyCloses:PlantedFault.DISABLED_TheTestAfterTheHang"));
    EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("PlantedFault.DISABLED_ADialogNobodyCloses hung; closed: "
                                                 "\"Offen für immer\"")))
        << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("[  FAILED  ] PlantedFault.DISABLED_ADialogNobodyCloses")));
    EXPECT_TRUE(r.output.contains(QStringLiteral("[       OK ] PlantedFault.DISABLED_TheTestAfterTheHang")));
}

TEST(TestGuard, ATestHungWithoutAWindowEndsTheProgramNamingIt)
{
    const PlantedRun r = runPlanted(QStringLiteral("PlantedFault.DISABLED_AThreadThatNeverAnswers"));
    EXPECT_EQ(r.exitCode, 3) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral(
        "FAILED: PlantedFault.DISABLED_AThreadThatNeverAnswers did not end within 2 s, it hangs")))
        << r.output.toStdString();
}

TEST(TestGuard, AWaitEndsWithItsTestAndAnUnexpectedQuestionClosesTheWindow)
{
    const PlantedRun r = runPlanted(QStringLiteral("PlantedFault.DISABLED_AWaitWithoutItsWindow:"
                                                   "PlantedFault.DISABLED_AWindowOfTheNextTest:"
                                                   "PlantedFault.DISABLED_AnUnexpectedQuestionInsideAWait"));
    const std::string out = r.output.toStdString();
    EXPECT_EQ(r.exitCode, 1) << out;
    EXPECT_TRUE(r.output.contains(QStringLiteral("no window (any modal window) came up in its step"))) << out;
    EXPECT_TRUE(
        r.output.contains(QStringLiteral("[  FAILED  ] PlantedFault.DISABLED_AWaitWithoutItsWindow")));
    EXPECT_TRUE(r.output.contains(QStringLiteral("[       OK ] PlantedFault.DISABLED_AWindowOfTheNextTest")))
        << out;
    EXPECT_TRUE(r.output.contains(QStringLiteral("an unexpected prompt in the window (any modal window): "
                                                 "question: Möchten Sie die Änderungen speichern?")))
        << out;
    EXPECT_TRUE(r.output.contains(
        QStringLiteral("[  FAILED  ] PlantedFault.DISABLED_AnUnexpectedQuestionInsideAWait")));
    EXPECT_FALSE(r.output.contains(QStringLiteral("hung;")))
        << "closed by the guard, not by the wait: " << out;
}

TEST(TestGuard, EveryTestWritesBesideTheProgramIntoAFolderOfItsOwn)
{
    const PlantedRun r = runPlanted(QStringLiteral(
        "PlantedFault.DISABLED_AFileBesideTheProgram:PlantedFault.DISABLED_NoFileOfAnEarlierTest"));
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath(QStringLiteral("diva.ini"))));
}

} // namespace
} // namespace kita::test
