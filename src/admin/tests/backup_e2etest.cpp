// The batch job "backup:" of the real program on a prepared installation, and the
// restore of the set it wrote into an empty client.
#include "admin/restore.h"
#include "app/xprofile.h"
#include "support/backupfixture.h"
#include "support/firststartgroups.h"
#include "support/initestaccess.h"
#include "support/programprocess.h"
#include "util/identity.h"

#include <QProcess>
#include <QProcessEnvironment>

using namespace kita;
using namespace kita::test;

namespace {

const QString kProgram = QStringLiteral(KITA_BUILD_DIR "/src/kita");

TEST(BackupBatchJob, WritesTheSetOfEveryClientWithoutADisplayAndItRestoresEqual)
{
    ASSERT_TRUE(QFileInfo::exists(kProgram)) << "build the program first";
    TempDir dir;
    const QString home = dir.path() + QStringLiteral("/inst");
    // The shared folder is the program folder; the clients lie directly in it.
    Installation src(home, home);
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    ASSERT_TRUE(src.addClient(1, QStringLiteral("QUELLE"), QStringLiteral("Kita Sonnenschein")));
    ASSERT_TRUE(firstStartGroups(src.systemDir(), QStringLiteral("K")));
    {
        ctx.setClient(QStringLiteral("QUELLE"), 1);
        Session s;
        ASSERT_TRUE(s.open(home + QStringLiteral("/QUELLE"), src.systemDir()));
        ASSERT_TRUE(fillClient(s.connection(), 1));
        // The job's daily upkeep sets the active flags by the dates after the set is
        // written: here they follow the dates already, so that source and restore match.
        ASSERT_TRUE(s.connection().exec(
            "UPDATE kind SET aktiv = CASE WHEN aufndat IS NOT NULL AND aufndat <= date('now') AND "
            "(austrdat IS NULL OR austrdat > date('now')) THEN 1 WHEN austrdat IS NOT NULL AND "
            "austrdat <= date('now') THEN 0 ELSE aktiv END"));
    }
    xprofile ws;
    ws.cinifilename = home + QStringLiteral("/diva.ini");
    ASSERT_TRUE(iniSet(ws, QStringLiteral("Allgemein"), QStringLiteral("NetzwerkPfad"), home));
    xprofile sys;
    sys.cinifilename = src.systemDir() + QStringLiteral("/diva.ini");
    // An installation of this version: the start updates nothing.
    for (xprofile *ini : {&ws, &sys})
        ASSERT_TRUE(iniSet(*ini, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"),
                           identity::versionNumber.toString()));
    ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("AutoBackupPfad"),
                       dir.path() + QStringLiteral("/sich")));

    QProcess p;
    p.setProcessEnvironment(
        programEnvironment(home, dir.path() + QStringLiteral("/run"), ProgramDisplay::None));
    p.start(kProgram, {QStringLiteral("backup:0")});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    const QStringList sets = QDir(dir.path() + QStringLiteral("/sich"))
                                 .entryList({QStringLiteral("DIDI-QUELLE-*.zip")}, QDir::Files);
    ASSERT_EQ(sets.size(), 1);
    const QString set = dir.path() + QStringLiteral("/sich/") + sets.first();

    Installation dst(dir.path() + QStringLiteral("/b"));
    ASSERT_TRUE(dst.addClient(7, QStringLiteral("ZIEL"), QStringLiteral("Leer")));
    ctx.setClient(QStringLiteral("ZIEL"), 7);
    ctx.setFolder(u'u', dst.userDir());
    Session target;
    ASSERT_TRUE(target.open(dst.clientDir(QStringLiteral("ZIEL")), dst.systemDir()));
    target.makeCurrent();
    xrestore r;
    r.selectbackups = [](xrestore &x) {
        for (BackupRow &row : x.abackups) {
            row.chosen = true;
            row.mannr = 7;
        }
        return int(x.abackups.size());
    };
    prompter.expectConfirm(QStringLiteral("Datenrücksicherung"), true);
    ASSERT_TRUE(r.restore(set));
    EXPECT_EQ(r.cbidinfo, QStringLiteral("Kita Sonnenschein"));

    ctx.setClient(QStringLiteral("QUELLE"), 1);
    Session again;
    ASSERT_TRUE(again.open(home + QStringLiteral("/QUELLE"), src.systemDir()));
    EXPECT_GT(expectSameClient(again.connection(), 1, target.connection(), 7), 1000);
    setCurrentSession(nullptr);
}

} // namespace
