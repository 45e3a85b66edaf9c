// A DivaPlaner export killed while its packet is on its way: the links it marked stay in
// transfer, and the next run, once it holds the export's lock (the killed program's lock
// is taken over), sends those children again and settles them; a run while another
// export holds the lock sends nothing and touches no link.

#include "app/xprofile.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "divaplanerfixture.h"
#include "portals/divaplanerexport.h"
#include "support/pagewrites.h"
#include "users/usertables.h"

#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

const QDateTime kAt(QDate(2025, 10, 1), QTime(9, 0));

// The transfer replaced: it keeps what it was given and answers yes.
class KeepingExport : public boPortalDivaPlanerExport
{
public:
    using boPortalDivaPlanerExport::boPortalDivaPlanerExport;
    QList<QByteArray> sent;

protected:
    bool sendexportfile() override
    {
        QFile f(cexportfile);
        sent << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        return true;
    }
};

// The program ends while the peer is awaited, as a kill or a power cut there would.
class DyingExport : public boPortalDivaPlanerExport
{
public:
    using boPortalDivaPlanerExport::boPortalDivaPlanerExport;

protected:
    bool sendexportfile() override { std::_Exit(86); }
};

class DivaPlanerExportCrash : public DivaPlanerFixture
{
protected:
    void SetUp() override
    {
        DivaPlanerFixture::SetUp();
        for (const auto &[name, vorname, portalid] :
             {std::tuple{"Amsel", "Ida", "KP-1"}, std::tuple{"Fink", "Ole", "KP-2"}}) {
            const qint64 kind =
                addKind(QString::fromUtf8(name), QString::fromUtf8(vorname), QDate(2021, 2, 4));
            addBooking(kind, QDate(2025, 9, 1), QDate(), 4);
            addLink(kind, QStringLiteral("X"), QStringLiteral("AEN"), QString::fromLatin1(portalid), kAt);
            kinds << kind;
        }
    }
    int killedExport()
    {
        return runPageWriteChild(QStringLiteral("DivaPlanerExportChild.DISABLED_Run"),
                                 {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()}}, -1, QString());
    }
    // "typ" of each child's link, then the export messages and the held locks.
    QString state()
    {
        return rows(QStringLiteral("SELECT typ FROM portal ORDER BY kindnr")).join(u',') + u'/' +
               one(QStringLiteral("SELECT count(*) FROM portalm WHERE typ = 'E'")) + u'/' +
               one(QStringLiteral("SELECT count(*) FROM main.block WHERE lstat = 1"));
    }
    QList<qint64> kinds;
};

TEST_F(DivaPlanerExportCrash, AKilledTransferIsSentAgainByTheNextRun)
{
    ASSERT_EQ(killedExport(), 86);
    // The marks were committed before the transfer; the killed program's lock is left.
    EXPECT_EQ(state(), QStringLiteral("P,P/0/1"));

    boPortalDivaPlaner portal;
    KeepingExport next(portal);
    ASSERT_TRUE(next.exportrun());
    ASSERT_EQ(next.sent.size(), 1);
    EXPECT_EQ(next.sent.first().count("\r\n"), 3); // header, Ida, Ole
    EXPECT_TRUE(next.sent.first().contains("\"Ida\";\"Amsel\";"));
    EXPECT_TRUE(next.sent.first().contains("\"Ole\";\"Fink\";"));
    EXPECT_EQ(state(), QStringLiteral("E,E/2/0"));

    // Sent and settled: a further run sends nothing.
    KeepingExport again(portal);
    EXPECT_FALSE(again.exportrun());
    EXPECT_TRUE(again.sent.isEmpty());
    EXPECT_EQ(state(), QStringLiteral("E,E/2/0"));
}

TEST_F(DivaPlanerExportCrash, WhileAnotherExportHoldsTheLockNothingIsSentAndNoLinkTouched)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE portal SET typ = 'P' WHERE kindnr = ?"), {Value(kinds.at(0))}));
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.block (lkey, lstat, ldat, mnr, usernr, lproc) VALUES "
                                 "('DIVAPLANEREXPORT', 1, '2025-10-06 08:00:00', 1, 7, "
                                 "'other-host|4242|1')")));
    // The lock dialog names the other workstation and the time; a user can only leave it.
    prompter.expectChoice(QStringLiteral("Gesperrt vom Arbeitsplatz: other-host"), QStringLiteral("ok"));
    boPortalDivaPlaner portal;
    KeepingExport e(portal);
    EXPECT_FALSE(e.exportrun());
    EXPECT_TRUE(e.sent.isEmpty());
    EXPECT_EQ(state(), QStringLiteral("P,X/0/1"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    ASSERT_FALSE(prompter.prompts().isEmpty());
    EXPECT_TRUE(prompter.prompts().last().text.startsWith(
        QStringLiteral("Ein Export zum DivaPlaner läuft bereits; dieser Export wird nicht ausgeführt.")));
    EXPECT_TRUE(prompter.prompts().last().text.contains(QStringLiteral("Gesperrt am: 06.10.2025 08:00")));

    // Once that export has ended, the next run sends both.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.block SET lstat = 0")));
    KeepingExport next(portal);
    ASSERT_TRUE(next.exportrun());
    ASSERT_EQ(next.sent.size(), 1);
    EXPECT_EQ(next.sent.first().count("\r\n"), 3);
    EXPECT_EQ(state(), QStringLiteral("E,E/2/0"));
}

// A lock left by a program killed on another workstation does not block every later export:
// the administrator, told where and since when, frees it once sure that it no longer runs
// there, and the run sends.
TEST_F(DivaPlanerExportCrash, TheAdministratorFreesALockLeftOnAnotherWorkstation)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.block (lkey, lstat, ldat, mnr, usernr, lproc) VALUES "
                                 "('DIVAPLANEREXPORT', 1, '2025-10-06 08:00:00', 1, 7, "
                                 "'other-host|4242|1')")));
    ctx.setFlag(AppFlag::AdminMode, true);
    // Still running there: the lock stays and nothing is sent.
    prompter.expectChoice(QStringLiteral("Gesperrt vom Arbeitsplatz: other-host"), QStringLiteral("free"))
        .expectQuestion(QStringLiteral("Läuft das Programm auf other-host noch?"), true)
        .expectChoice(QStringLiteral("Gesperrt vom Arbeitsplatz: other-host"), QStringLiteral("ok"));
    boPortalDivaPlaner portal;
    KeepingExport held(portal);
    EXPECT_FALSE(held.exportrun());
    EXPECT_TRUE(held.sent.isEmpty());
    EXPECT_EQ(state(), QStringLiteral("X,X/0/1"));
    // Gone there: freed, taken by this run, sent, and freed again at its end.
    prompter.expectChoice(QStringLiteral("Gesperrt vom Arbeitsplatz: other-host"), QStringLiteral("free"))
        .expectQuestion(QStringLiteral("Läuft das Programm auf other-host noch?"), false)
        .expectConfirm(QStringLiteral("Sind Sie sicher, dass Sie die Sperre jetzt aufheben wollen?"), true);
    KeepingExport freed(portal);
    ASSERT_TRUE(freed.exportrun());
    ASSERT_EQ(freed.sent.size(), 1);
    EXPECT_EQ(state(), QStringLiteral("E,E/2/0"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// The child: the export of a sync, as the portal starts it, with its transfer killed.
TEST(DivaPlanerExportChild, DISABLED_Run)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(QDate(2025, 10, 6));
    ctx.setClient(QStringLiteral("K01"), 1);
    ctx.setOption(QStringLiteral("installationkeyfile"), root + QStringLiteral("/installation.key"));
    ctx.setPath(Folder::Tmp, root + QStringLiteral("/tmp/"));
    xprofile sysini, groupini;
    sysini.cinifilename = root + QStringLiteral("/sys.ini");
    groupini.cinifilename = root + QStringLiteral("/group.ini");
    ctx.setIni(IniScope::System, &sysini);
    ctx.setIni(IniScope::Group, &groupini);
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
    boPortalDivaPlaner portal;
    DyingExport e(portal);
    e.exportrun();
    ADD_FAILURE() << "the transfer was not reached";
}

} // namespace
} // namespace kita::test
