// The unattended start logs in as the system administrator with the region and the client
// group that the client groups give, or stops with the reason in the batch log. An
// installation of a version without client groups gets its base group at its next start.

#include "app/xprofile.h"
#include "data/session.h"
#include "support/backupfixture.h"
#include "support/firststartgroups.h"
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
    QStringList rows(const QString &sql)
    {
        Session s;
        if (!s.open(inst.clientDir(QStringLiteral("KITA1")), inst.systemDir()))
            return {QStringLiteral("no session")};
        QueryResult r;
        EXPECT_TRUE(s.connection().query(sql, {}, r)) << s.connection().lastError().toStdString();
        QStringList out;
        for (const auto &row : r.rows) {
            QStringList cells;
            for (const Value &v : row)
                cells << v.toString();
            out << cells.join(u'|');
        }
        return out;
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
    const QString noRegion =
        refused + QStringLiteral("Den Mandantengruppen ist kein Diözesankennzeichen zugeordnet.");
    const QString made = QStringLiteral("Die Basismandantengruppe 1 wurde angelegt");
    // An installation of a version without client groups, its region never chosen: the start
    // makes the base group with its client, says so, and refuses the job for want of a region.
    EXPECT_NE(run(), 0) << output.constData();
    EXPECT_TRUE(silentLog(home).contains(made)) << silentLog(home).toStdString();
    EXPECT_TRUE(silentLog(home).contains(noRegion)) << silentLog(home).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT mangrpnr, trim(coalesce(dioezese, '')) FROM sys.sysmgr")),
              QStringList({"1|"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT mannr, mangrpnr FROM sys.sysmgm")), QStringList({"1|1"}));

    // Once: the next start makes nothing, and still refuses.
    EXPECT_NE(run(), 0) << output.constData();
    EXPECT_FALSE(silentLog(home).contains(made)) << silentLog(home).toStdString();
    EXPECT_TRUE(silentLog(home).contains(noRegion)) << silentLog(home).toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM sys.sysmgr")), QStringList({"1"}));

    // The region chosen, as a user's first login chooses it: the job runs.
    ASSERT_TRUE(firstStartGroups(inst.systemDir(), QStringLiteral("K")));
    EXPECT_EQ(run(), 0) << output.constData() << silentLog(home).toStdString();
    EXPECT_TRUE(silentLog(home).contains(login)) << silentLog(home).toStdString();
    EXPECT_FALSE(silentLog(home).contains(refused)) << silentLog(home).toStdString();

    // Groups without a client: the job does not run, and the log says why.
    ASSERT_TRUE(exec(QStringLiteral("DELETE FROM sys.sysmgm")));
    EXPECT_NE(run(), 0) << output.constData();
    EXPECT_TRUE(silentLog(home).contains(
        refused + QStringLiteral("Keiner Mandantengruppe ist ein Mandant zugeordnet.")))
        << silentLog(home).toStdString();
}

} // namespace
