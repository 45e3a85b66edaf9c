// Starts the real program on temporary installations and checks how it ends.

#include "app/xprofile.h"
#include "support/initestaccess.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;

namespace {

const QString kProgram = QStringLiteral(KITA_BUILD_DIR "/src/kita");
const QString kInstanceId = QStringLiteral("B0D25700-67A3-4DB5-AB83-78FCB730AECC");

class KitaRun : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString home() const { return dir.path() + QStringLiteral("/inst"); }
    QString runtime() const { return dir.path() + QStringLiteral("/run"); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFileInfo::exists(kProgram)) << "build the program first";
        ASSERT_TRUE(QDir().mkpath(runtime()));
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Runs the program with the two parameters; the exit code, or -1 when it did not end.
    int run(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KITA_HOME", home());
        env.insert("XDG_RUNTIME_DIR", runtime());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(kProgram, args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            return -1;
        }
        output = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString silentLog() const
    {
        QFile f(home() + "/silent.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QByteArray output;
};

// A fresh machine's installation whose first start (the region chosen by its first user)
// was never done: the unattended job logs in and is refused for want of a region.
const int kRefused = 3;
const QString kNoRegion = QStringLiteral(
    "Die Anmeldung als Batch-Benutzer ist nicht möglich: Den Mandantengruppen ist kein Diözesankennzeichen "
    "zugeordnet.");

} // namespace

TEST_F(KitaRun, BatchJobOnAFreshMachineSetsUpAnInstallationAndEnds)
{
    EXPECT_EQ(run({"/s", "backup:"}), kRefused) << output.constData();
    // Unattended, as the installation's batch account, refused with its reason.
    EXPECT_TRUE(
        silentLog().contains(QStringLiteral("Anmeldung als Batch-Benutzer 99999 (Systemadministrator)")))
        << silentLog().toStdString();
    EXPECT_TRUE(silentLog().contains(kNoRegion)) << silentLog().toStdString();
    xprofile ws;
    ws.cinifilename = home() + "/diva.ini";
    // The first start has set up the system tables and marked the installation current.
    EXPECT_EQ(iniGet(ws, "Allgemein", "VersionsNr"), "7509-311226");
    EXPECT_TRUE(QFileInfo::exists(home() + "/system/DIDI.db"));
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(iniGet(ws, "Allgemein", "NetzwerkPfad"))),
              QDir::cleanPath(home()));
    EXPECT_TRUE(QFileInfo::exists(home() + "/system/diva.ini"));
    EXPECT_TRUE(QFileInfo(home() + "/temp").isDir());
    // A second run finds the installation and ends the same way.
    EXPECT_EQ(run({"backup:4"}), kRefused) << output.constData();
}

TEST_F(KitaRun, UnreachableSharedFolderEndsWithAnError)
{
    ASSERT_EQ(run({"/s", "backup:"}), kRefused);
    xprofile ws;
    ws.cinifilename = home() + "/diva.ini";
    ASSERT_TRUE(iniSet(ws, "Allgemein", "NetzwerkPfad", dir.path() + "\\nirgends\\"));
    EXPECT_EQ(run({"/s", "/update"}), 2) << output.constData();
    EXPECT_TRUE(silentLog().contains(": Kein Zugriff auf das gemeinsame Netzwerkverzeichnis."))
        << silentLog().toStdString();
}

TEST_F(KitaRun, SecondInstanceIsRefused)
{
    ASSERT_EQ(run({"/s", "backup:"}), kRefused);
    QLockFile running(runtime() + u'/' + kInstanceId + ".lock");
    ASSERT_TRUE(running.tryLock(0));
    EXPECT_EQ(run({"backup:", "/s"}), 1) << output.constData();
    EXPECT_TRUE(silentLog().contains(": Die Anwendung ist bereits gestartet")) << silentLog().toStdString();
    running.unlock();
    // Past the instance check, to the login.
    EXPECT_EQ(run({"backup:", "/s"}), kRefused);
}
