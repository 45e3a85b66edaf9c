// The unattended start logs in as the system administrator with the region and the client
// group that the client groups give. A local installation without client groups works in its
// base group with its users' region; client groups without a region stop the job, and the
// batch log says why.

#include "app/xprofile.h"
#include "data/session.h"
#include "support/backupfixture.h"
#include "support/initestaccess.h"
#include "support/programprocess.h"
#include "util/identity.h"

#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

class BatchRegion : public ::testing::Test
{
protected:
    TempDir dir;
    QString home = dir.path() + QStringLiteral("/inst");
    Installation inst{home, home};
    QByteArray output;

    void SetUp() override
    {
        ASSERT_TRUE(inst.addClient(1, QStringLiteral("KITA1"), QStringLiteral("Kita Sonnenschein")));
        const QString version = identity::versionNumber.toString();
        xprofile ws = ini(home);
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("NetzwerkPfad"), home));
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"), version));
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("Schluesseldatei"),
                           dir.path() + QStringLiteral("/installation.key")));
        xprofile sys = ini(inst.systemDir());
        ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"), version));
    }
    static xprofile ini(const QString &folder)
    {
        xprofile p;
        p.cinifilename = folder + QStringLiteral("/diva.ini");
        return p;
    }
    int run()
    {
        QFile::remove(home + QStringLiteral("/silent.log"));
        return runProgram(programEnvironment(home, dir.path() + QStringLiteral("/run"), ProgramDisplay::None),
                          {QStringLiteral("/s"), QStringLiteral("backup:")}, output);
    }
    bool exec(const QString &sql)
    {
        Session s;
        if (!s.open(inst.clientDir(QStringLiteral("KITA1")), inst.systemDir()))
            return false;
        const bool ok = s.connection().exec(sql);
        EXPECT_TRUE(ok) << sql.toStdString() << " " << s.connection().lastError().toStdString();
        return ok;
    }
};

TEST_F(BatchRegion, TheClientGroupsGiveTheRegionOrTheJobStopsWithItsReason)
{
    const QString login = QStringLiteral("Anmeldung als Batch-Benutzer 99999 (Systemadministrator)");
    const QString refused = QStringLiteral("Die Anmeldung als Batch-Benutzer ist nicht möglich: ");
    // Without client groups: the base group, with the region the first start gave the users.
    EXPECT_EQ(run(), 0) << output.constData();
    EXPECT_TRUE(silentLog(home).contains(login)) << silentLog(home).toStdString();
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname, dioezese, mangrpnr) "
                                    "VALUES (1, 'anna', 'Anna', 'K', 1)")));
    EXPECT_EQ(run(), 0) << output.constData();
    EXPECT_FALSE(silentLog(home).contains(refused)) << silentLog(home).toStdString();

    // The client's group carries no region: the job does not run, and the log says why.
    ASSERT_TRUE(exec(QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES "
                                    "(1, 'Standardgruppe', '')")));
    EXPECT_NE(run(), 0) << output.constData();
    EXPECT_TRUE(silentLog(home).contains(
        refused + QStringLiteral("Den Mandantengruppen ist kein Diözesankennzeichen zugeordnet.")))
        << silentLog(home).toStdString();

    // With its region it runs again.
    ASSERT_TRUE(exec(QStringLiteral("UPDATE sys.sysmgr SET dioezese = 'K'")));
    EXPECT_EQ(run(), 0) << output.constData();
    EXPECT_TRUE(silentLog(home).contains(login)) << silentLog(home).toStdString();
    EXPECT_FALSE(silentLog(home).contains(refused)) << silentLog(home).toStdString();
}

} // namespace
