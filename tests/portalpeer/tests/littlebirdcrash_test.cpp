// The Little Bird sync of a record without child or contract id, in a child process killed
// at each of its writes into the client's database: the child is there with its link and
// message or not at all, and the syncs after it, run twice, end with the one child.

#include "data/clientschema.h"
#include "data/systables.h"
#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/littlebirdportal.h"
#include "portals/portalhooks.h"
#include "portals/tests/portalfixture.h"
#include "support/initestaccess.h"
#include "support/pagewrites.h"
#include "users/usertables.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// What the child process and the test set up alike: the folders, the ini files and the
// peer's authority, below the installation's folder.
void prepareContext(SimpleContext &ctx, const QString &root, xprofile &sysini, xprofile &groupini)
{
    ctx.setOption(QStringLiteral("installationkeyfile"), root + QStringLiteral("/installation.key"));
    QDir().mkpath(root + QStringLiteral("/tmp"));
    QDir().mkpath(root + QStringLiteral("/exchange"));
    ctx.setPath(Folder::Tmp, root + QStringLiteral("/tmp"));
    sysini.cinifilename = root + QStringLiteral("/sys.ini");
    groupini.cinifilename = root + QStringLiteral("/group.ini");
    ctx.setIni(IniScope::System, &sysini);
    ctx.setIni(IniScope::Group, &groupini);
}

// One sync's import of the institute's list, as the portal runs it.
void syncOnce()
{
    auto *lb = dynamic_cast<boportallittlebird *>(&activePortal());
    ASSERT_NE(lb, nullptr);
    lb->startlog();
    lb->import();
    lb->endlog();
}

class LittleBirdCrash : public PortalFixture
{
protected:
    void SetUp() override
    {
        PortalFixture::SetUp();
        ASSERT_GT(peerPort("littlebird"), 0) << "the portal peers are not running";
        prepareContext(ctx, dir.path(), sysini, groupini);
        ASSERT_TRUE(
            iniSet(sysini, QStringLiteral("Portal"), QStringLiteral("CAFile"), Value(peerFile("ca.pem"))));
        ASSERT_TRUE(iniSet(sysini, QStringLiteral("PortalLittleBird"), QStringLiteral("Pfad"),
                           Value(dir.path() + QStringLiteral("/exchange"))));
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET portalid = 'LB-NOID', name = 'Kita', "
                                             "portalverf = 'LITTLEBIRD-E2E'")));
        ConnectionProfile p(QStringLiteral("LITTLEBIRD-E2E"));
        p.truncate(15);
        p.setSecret(1, QStringLiteral("127.0.0.1"));
        p.setNumber(2, peerPort("littlebird"));
        p.setField(3, QStringLiteral("/lb-crash/api/2.1"));
        p.setSecret(4, QStringLiteral("lb-token-0123456789-0123456789-01"));
        p.setNumber(6, 2);
        ASSERT_TRUE(p.store());
        session.close();
        ASSERT_TRUE(QFile::copy(database(), dir.path() + QStringLiteral("/kept.db")));
    }
    QString database() const { return clientDir() + QStringLiteral("/DIDI.db"); }
    int sync(int write)
    {
        return runPageWriteChild(QStringLiteral("LittleBirdCrashChild.DISABLED_Sync"),
                                 {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()}}, write, database());
    }
    // The children, those of them with one link and one message, and the links.
    QString state()
    {
        EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        const QString out = one(QStringLiteral("SELECT (SELECT count(*) FROM kind) || '/' || (SELECT "
                                               "count(*) FROM kind k WHERE (SELECT count(*) "
                                               "FROM portal p WHERE p.kindnr = k.kindnr) = 1 AND (SELECT "
                                               "count(*) FROM portalm m WHERE m.kindnr = "
                                               "k.kindnr) = 1) || '/' || (SELECT count(*) FROM portal)"));
        EXPECT_EQ(rows(QStringLiteral("PRAGMA main.integrity_check")), QStringList{"ok"});
        session.close();
        return out;
    }
    xprofile sysini, groupini;
};

TEST_F(LittleBirdCrash, AKillAtEachWriteLeavesTheChildWholeOrAbsentAndTheNextSyncsMakeItOnce)
{
    ASSERT_EQ(sync(0), 0);
    const int writes = countedPageWrites(dir.path());
    ASSERT_GE(writes, 2);
    RecordProperty("pageWrites", writes);
    const QString after = state();
    ASSERT_EQ(after, QStringLiteral("1/1/1"));
    for (int write = 1; write <= writes; ++write) {
        restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"), database());
        EXPECT_EQ(sync(write), 86) << write;
        const QString cut = state();
        EXPECT_TRUE(cut == QStringLiteral("0/0/0") || cut == after) << write << ": " << cut.toStdString();
        for (int again = 0; again < 2; ++again) {
            EXPECT_EQ(sync(-1), 0) << write;
            EXPECT_EQ(state(), after) << write << " " << again;
        }
    }
}

// The child: one sync of the installation's client.
TEST(LittleBirdCrashChild, DISABLED_Sync)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const bool counting = installPageWriteKill();
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(QDate(2025, 10, 6));
    ctx.setClient(QStringLiteral("K01"), 1);
    xprofile sysini, groupini;
    prepareContext(ctx, root, sysini, groupini);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    registerUserTables();
    installPortalRecords();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    installPortalHooks();
    setportal(QStringLiteral("LITTLEBIRD-E2E"));
    prompter.expectProtocol();
    syncOnce();
    setportal(QString());
    if (counting) {
        QFile f(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(pageWritesSeen()));
    }
}

} // namespace
} // namespace kita::test
