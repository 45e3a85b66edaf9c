// Starts the real program with its window and checks that every hook slot and start
// step has its real implementation, or is named below with the work that brings it.

#include "support/loggedin.h"
#include "support/programprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(KITA_BUILD_DIR "/src/kita");

// Empty on purpose: the built-in behaviour serves, tests put in their own.
const QSet<QString> kBuiltIn = {
    "data.sqlParamsProfile",   // the application's system ini
    "ui.sqlViewer",            // a message box
    "ui.activeFormResolver",   // the active window of the main window's MDI area
    "ui.formSettings",         // the user's ini file
    "ui.printerSource",        // the system's printers
    "ui.listViewChooser",      // the modal view dialogs
    "ui.viewColumnsEditor",    //
    "ui.multipleValuesAnswer", // the modal dialog
    "reports.printOptions",    // the print goes on without an options dialog
    "data.serverOdbc",         // set only when the data live on an SQL server
};

// Providers that come with later modules (the issue that builds each).
const QSet<QString> kLater = {
    // Record descriptions of data keys (not filed yet).
    "data.dataKeyInfoResolver",
    // The local date test over every client, one of the SQL settings form's two checks
    // on local tables (not filed yet).
    "data.localDateTest",
    // The parent-app controller: its child, guardian and group synchronisation, whose
    // requests are not known yet (not filed yet).
    "children.dorazede",
    "children.dorazedeErzber",
    "children.syncgruppen",
};

TEST(ProgramSlots, EveryHookIsInstalledOrNamedWithItsProvider)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFileInfo::exists(kProgram)) << "build the program first";
    const QString report = dir.path() + QStringLiteral("/slots.txt");
    ASSERT_FALSE(kita::test::prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst")).isEmpty());

    QProcessEnvironment env = kita::test::programEnvironment(dir.path() + QStringLiteral("/inst"),
                                                             dir.path() + QStringLiteral("/run"),
                                                             kita::test::ProgramDisplay::Offscreen);
    env.insert("KITA_SLOT_REPORT", report);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(kProgram, QStringList());
    ASSERT_TRUE(p.waitForStarted(10000));
    for (int i = 0; i < 300 && !QFileInfo(report).size() && p.state() == QProcess::Running; ++i)
        QThread::msleep(100);
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the program wrote no slot report";
    QSet<QString> seen;
    QStringList stubs;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split(' ');
        ASSERT_EQ(parts.size(), 2) << line.constData();
        const QString name = QString::fromUtf8(parts[0]);
        seen.insert(name);
        const bool installed = parts[1] == "installed";
        if (!installed && !kBuiltIn.contains(name) && !kLater.contains(name))
            stubs << name;
        // A named slot that the program fills now is taken off its list.
        EXPECT_FALSE(installed && (kBuiltIn.contains(name) || kLater.contains(name))) << name.toStdString();
    }
    EXPECT_TRUE(stubs.isEmpty()) << "installed by nothing: " << stubs.join(u' ').toStdString();
    // The lists name only slots that exist.
    for (const QString &name : kBuiltIn + kLater)
        EXPECT_TRUE(seen.contains(name)) << name.toStdString();
}

} // namespace
