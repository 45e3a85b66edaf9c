// The child export of a batch run ("export:kinder:...") runs only under a program user
// named as the installation's batch user; without one it is refused with a message and
// an exit code other than 0, and no file is written.

#include "app/xprofile.h"
#include "data/session.h"
#include "support/backupfixture.h"
#include "support/firststartgroups.h"
#include "support/initestaccess.h"
#include "support/programprocess.h"
#include "users/xuser.h"
#include "util/identity.h"

#include <QDirIterator>
#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

class BatchExport : public ::testing::Test
{
protected:
    TempDir dir;
    QString home = dir.path() + QStringLiteral("/inst");
    Installation inst{home, home};
    SimpleContext ctx;
    ScopedAppContext scopedCtx{&ctx};
    QByteArray output;
    const QString keyFile = dir.path() + QStringLiteral("/installation.key");

    void SetUp() override
    {
        ASSERT_TRUE(inst.addClient(1, QStringLiteral("KITA1"), QStringLiteral("Kita Sonnenschein")));
        ASSERT_TRUE(firstStartGroups(inst.systemDir(), QStringLiteral("K")));
        const QString version = identity::versionNumber.toString();
        xprofile ws = ini(home);
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("NetzwerkPfad"), home));
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"), version));
        ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("Schluesseldatei"), keyFile));
        ctx.setOption(QStringLiteral("installationkeyfile"), keyFile);
        xprofile sys = ini(inst.systemDir());
        ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"), version));
    }
    static xprofile ini(const QString &folder)
    {
        xprofile p;
        p.cinifilename = folder + QStringLiteral("/diva.ini");
        return p;
    }
    int run(const QString &job)
    {
        QFile::remove(home + QStringLiteral("/silent.log"));
        return runProgram(programEnvironment(home, dir.path() + QStringLiteral("/run"), ProgramDisplay::None),
                          {QStringLiteral("/s"), job}, output);
    }
    bool exec(const QString &sql, const QList<Value> &params = {})
    {
        Session s;
        if (!s.open(inst.clientDir(QStringLiteral("KITA1")), inst.systemDir()))
            return false;
        const bool ok = s.connection().exec(sql, params);
        EXPECT_TRUE(ok) << sql.toStdString() << " " << s.connection().lastError().toStdString();
        return ok;
    }
};

TEST_F(BatchExport, RunsOnlyUnderANamedBatchUser)
{
    const QString refused = QStringLiteral("Der Auftrag \"export:kinder\" wurde nicht ausgeführt");
    const QString unavailable = QStringLiteral("nicht verfügbar");
    // Without a batch user of its own the export is refused.
    EXPECT_EQ(run(QStringLiteral("export:kinder:KIEXP:0:B1")), 4) << output.constData();
    EXPECT_TRUE(silentLog(home).contains(refused)) << silentLog(home).toStdString();

    // A reader may export: the job reads the children and writes nothing into the data.
    ASSERT_TRUE(
        exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname, dioezese, mangrpnr, perm) "
                            "VALUES (7, 'NACHT', 'Nachtlauf', 'B', 1, ?)"),
             {Value(xuser::storedUserPerm(7, QStringLiteral("READER")))}));
    xprofile sys = ini(inst.systemDir());
    ASSERT_TRUE(iniSet(sys, QStringLiteral("Login"), QStringLiteral("BatchUser"), Value(qint64(7))));
    // An export definition that does not exist exports nothing and fails.
    EXPECT_EQ(run(QStringLiteral("export:kinder:KIEXP:0:B1")), 4) << output.constData();
    const QString log = silentLog(home);
    EXPECT_FALSE(log.contains(refused)) << log.toStdString();
    EXPECT_FALSE(log.contains(unavailable)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Der Export ist nicht definiert!"))) << log.toStdString();
}

} // namespace
