// The logical locks on both stores: locally the session's BLOCK, on the SQL server
// the server's one, shared by every workstation.

#include "data/clientschema.h"
#include "data/lock.h"
#include "lockrace.h"
#include "server/backendfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>

namespace kita::test {
namespace {

constexpr int kKeys = 40;

class LockStores : public BackendFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(createClientTable(db(), QStringLiteral("block")));
        const QStringList users{QStringLiteral("7, 'anna', 'Anna Alt'"),
                                QStringLiteral("8, 'bert', 'Bert Berg'")};
        if (onServer())
            ASSERT_TRUE(seedRows(QStringLiteral("sysuse"), QStringLiteral("usernr, name, fullname"), users))
                << server().lastError().toStdString();
        else
            for (const QString &u : users)
                ASSERT_TRUE(db().exec(
                    QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname) VALUES (") + u + u')'));
    }
    QStringList serverTables() const override { return {QStringLiteral("block"), QStringLiteral("sysuse")}; }
    QStringList block()
    {
        return storedRows(QStringLiteral("SELECT trim(lkey), lstat, ldat, mnr, usernr FROM ") +
                          table("block") + QStringLiteral(" ORDER BY mnr, lkey"));
    }
    qint64 localRows() { return db().selectValue(QStringLiteral("SELECT count(*) FROM main.block")).toInt(); }
    const QDateTime t1{QDate(2025, 12, 24), QTime(10, 30, 0)};
    const QDateTime t2{QDate(2025, 12, 24), QTime(11, 45, 10)};
};

TEST_P(LockStores, LocksAreRowsOfTheStoresBlockAndNeedTheirHolderToBeFreed)
{
    xlock lock;
    EXPECT_FALSE(lock.islocked(QStringLiteral("BA202512")));
    ASSERT_TRUE(lock.set(QStringLiteral("BA202512"), QString(), true));
    EXPECT_EQ(block(), QStringList{QStringLiteral("BA202512|1|2025-12-24 10:30:00|5|7")});
    // On the server the session's table stays empty.
    EXPECT_EQ(localRows(), onServer() ? 0 : 1);

    setBoUser(8);
    ctx.setNow(t2);
    xlock other;
    EXPECT_FALSE(other.set(QStringLiteral("BA202512"), QString(), true));
    EXPECT_EQ(other.clockkey, QStringLiteral("BA202512"));
    EXPECT_EQ(other.nlockusernr, 7);
    EXPECT_EQ(other.clockuser, QStringLiteral("Anna Alt"));
    EXPECT_EQ(other.dlockdate, t1);
    const QList<xlock::HeldLock> held = other.heldlocks();
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held[0].key, QStringLiteral("BA202512"));
    EXPECT_EQ(held[0].user, QStringLiteral("Anna Alt"));
    EXPECT_EQ(held[0].since, t1);

    // Only the holder's free releases it; the free row is then taken again.
    other.free(QStringLiteral("BA202512"));
    EXPECT_TRUE(other.islocked(QStringLiteral("BA202512")));
    other.free(QStringLiteral("BA202512"), 7);
    EXPECT_FALSE(other.islocked(QStringLiteral("BA202512")));
    EXPECT_TRUE(other.heldlocks().isEmpty());
    EXPECT_TRUE(other.set(QStringLiteral("BA202512"), QString(), true));
    EXPECT_EQ(block(), QStringList{QStringLiteral("BA202512|1|2025-12-24 11:45:10|5|8")});

    // Another client's key of the same name is its own row.
    ctx.setClient(QStringLiteral("K03"), 3);
    EXPECT_FALSE(other.islocked(QStringLiteral("BA202512")));
    EXPECT_TRUE(other.set(QStringLiteral("BA202512"), QString(), true));
    EXPECT_EQ(block().size(), 2);
    EXPECT_EQ(localRows(), onServer() ? 0 : 2);
}

// A free the store does not take (here refused by a trigger, as a lost link refuses it):
// the row still names this program, which owes the free. Asked again, this program takes
// the key at once, and another program on this machine (of the same workstation) finds it
// held; the free is made by the next lock call once the store takes it.
TEST_P(LockStores, AFreeTheStoreRefusesStaysThisProgramsToTakeAndIsMadeOnceTheStoreTakesIt)
{
    const QString key = QStringLiteral("BA202503");
    const auto refuseFrees = [this](bool on) {
        const QString name = onServer()
                                 ? QStringLiteral("refuse_free")
                                 : session.schemaOf(QStringLiteral("block")) + QStringLiteral(".refuse_free");
        const QString sql =
            !on ? QStringLiteral("DROP TRIGGER ") + name
            : onServer()
                ? QStringLiteral("CREATE TRIGGER refuse_free BEFORE UPDATE ON block FOR EACH ROW BEGIN IF "
                                 "NEW.lstat = 0 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Freigabe "
                                 "abgelehnt'; END IF; END")
                : QStringLiteral("CREATE TRIGGER ") + name +
                      QStringLiteral(" BEFORE UPDATE ON block WHEN NEW.lstat = 0 BEGIN SELECT RAISE(ABORT, "
                                     "'Freigabe abgelehnt'); END");
        return store().exec(sql);
    };
    const QString held = key + QStringLiteral("|1|2025-12-24 10:30:00|5|7");

    xlock lock;
    ASSERT_TRUE(lock.set(key, QString(), true));
    ASSERT_TRUE(refuseFrees(true)) << store().lastError().toStdString();
    lock.free(key);
    EXPECT_EQ(block(), QStringList{held});

    // Another program of this workstation, still running, holding the row: not this one's.
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    QFile stat(QStringLiteral("/proc/%1/stat").arg(other.processId()));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    const QByteArray line = stat.readAll();
    const QString otherId =
        lockHolderHost(lockHolderId()) + u'|' + QString::number(other.processId()) + u'|' +
        QString::fromLatin1(line.mid(line.lastIndexOf(')') + 1).simplified().split(' ').value(19));
    ASSERT_EQ(lockHolderState(otherId), LockHolderState::Alive);
    ASSERT_TRUE(store().exec(QStringLiteral("UPDATE ") + table(QStringLiteral("block")) +
                                 QStringLiteral(" SET lproc = ?"),
                             {otherId}));
    xlock again;
    EXPECT_FALSE(again.set(key, QString(), true));
    EXPECT_EQ(again.clockholder, otherId);
    other.kill();
    other.waitForFinished();
    // The row named this program again, and its free refused once more.
    ASSERT_TRUE(store().exec(QStringLiteral("UPDATE ") + table(QStringLiteral("block")) +
                                 QStringLiteral(" SET lproc = ?"),
                             {lockHolderId()}));
    lock.free(key);
    EXPECT_EQ(block(), QStringList{held});

    // This program's own row: taken again at once, by the user now working, without a
    // dialog, while the store still refuses frees.
    setBoUser(8);
    ctx.setNow(t2);
    EXPECT_FALSE(again.islocked(key));
    EXPECT_TRUE(again.set(key));
    EXPECT_EQ(block(), QStringList{key + QStringLiteral("|1|2025-12-24 11:45:10|5|8")});
    EXPECT_TRUE(prompter.prompts().isEmpty()) << prompter.texts().join(u'\n').toStdString();
    // Held now, it is held against another job of this program as before.
    xlock job;
    EXPECT_FALSE(job.set(key, QString(), true));
    EXPECT_EQ(job.clockholder, lockHolderId());

    // Freed while the store refuses, then the store takes statements again: the next lock
    // call makes the free it owes, and every workstation finds the month free.
    again.free(key);
    EXPECT_EQ(block(), QStringList{key + QStringLiteral("|1|2025-12-24 11:45:10|5|8")});
    ASSERT_TRUE(refuseFrees(false)) << store().lastError().toStdString();
    EXPECT_FALSE(job.islocked(QStringLiteral("BA202504")));
    EXPECT_EQ(block(), QStringList{key + QStringLiteral("|0|2025-12-24 11:45:10|5|8")});
    EXPECT_TRUE(job.heldlocks().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stores, LockStores, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

// A workstation of the race below: its own process and server connection, taking
// every key it can, one line per key taken.
TEST(LockWorkstation, DISABLED_TakeKeysOnServer)
{
    ASSERT_TRUE(registerClientSchema());
    SimpleContext c;
    c.setClient(QStringLiteral("K05"), 5);
    c.setServerMode(true);
    ScopedAppContext sc(&c);
    ScriptedPrompter p;
    ScopedPrompter sp(&p);
    setBoUser(qEnvironmentVariableIntValue("KITA_LOCK_USER"));
    xodbc odbc;
    odbc.cconnstring = qEnvironmentVariable("KITA_LOCK_SERVER");
    ASSERT_TRUE(odbc.connect()) << odbc.connection().lastError().toStdString();
    dataHooks().serverOdbc = &odbc;
    QFile out(qEnvironmentVariable("KITA_LOCK_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    xlock lock;
    for (int i = 0; i < kKeys; ++i)
        if (lock.set(QStringLiteral("K%1").arg(i), QString(), true))
            out.write(QByteArray::number(i) + '\n');
    out.close();
    stayUntilBothTried();
    dataHooks().serverOdbc = nullptr;
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join(u'\n').toStdString();
}

class LockServer : public LockStores
{
};

TEST_P(LockServer, TwoWorkstationsRacingForKeysGetEachKeyOnce)
{
    // Half the keys exist as free rows, half are missing: both ways of taking race.
    QStringList free;
    for (int i = 0; i < kKeys; i += 2)
        free << QStringLiteral("'K%1', 0, 5, 0").arg(i);
    ASSERT_TRUE(seedRows(QStringLiteral("block"), QStringLiteral("lkey, lstat, mnr, usernr"), free));
    const QHash<int, int> takers =
        raceForKeys(dir, QStringLiteral("LockWorkstation.DISABLED_TakeKeysOnServer"),
                    {{QStringLiteral("KITA_LOCK_SERVER"), odbc->cconnstring}});
    for (int k = 0; k < kKeys; ++k)
        EXPECT_EQ(takers.value(k), 1) << "key K" << k;
    EXPECT_EQ(server().selectValue(QStringLiteral("SELECT count(*) FROM block WHERE lstat = 1")).toInt(),
              kKeys);
    EXPECT_EQ(storedCount(QStringLiteral("block")), kKeys);
}

// The month held by one workstation's session, met by another's on the server: the
// message names the holding workstation and the time; only the administrator is offered
// "Sperre manuell aufheben", not for a program running here, and for one on another
// workstation only after saying that it no longer runs there.
TEST_P(LockServer, AMonthHeldInAnotherSessionNamesTheWorkstationAndOnlyTheAdministratorFreesIt)
{
    const QString month = QStringLiteral(
        "Die Beiträge dieses Monats werden derzeit von einer anderen Person bearbeitet oder abgerechnet!");
    xodbc second;
    second.cconnstring = odbc->cconnstring;
    ASSERT_TRUE(second.connect()) << second.connection().lastError().toStdString();
    const QString here = lockHolderId();
    const struct
    {
        bool admin;
        bool otherHost;
        bool offered;
    } cases[] = {{false, true, false}, {true, false, false}, {false, false, false}, {true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.admin ? "admin" : "user") + (c.otherHost ? " other host" : " this host"));
        // The first workstation takes the month in its session.
        dataHooks().serverOdbc = odbc.get();
        ASSERT_TRUE(server().exec(QStringLiteral("DELETE FROM block")));
        setBoUser(7);
        ctx.setNow(t1);
        xlock first;
        ASSERT_TRUE(first.set(QStringLiteral("BA202503"), QString(), true));
        if (c.otherHost) {
            ASSERT_TRUE(server().exec(QStringLiteral("UPDATE block SET lproc = 'pc-gruppe2|4711|99'")));
        }

        // The second one meets it in its own.
        dataHooks().serverOdbc = &second;
        setBoUser(8);
        ctx.setNow(t2);
        ctx.setFlag(AppFlag::AdminMode, c.admin);
        const qsizetype before = prompter.prompts().size();
        prompter.expectChoice(month, c.offered ? QStringLiteral("free") : QStringLiteral("ok"));
        if (c.offered)
            prompter
                .expectQuestion(
                    QStringLiteral("Die Sperre wurde am 24.12.2025 um 10:30 Uhr am Arbeitsplatz "
                                   "pc-gruppe2 gesetzt.\n\nLäuft das Programm auf pc-gruppe2 noch?"),
                    false)
                .expectConfirm(QStringLiteral("Sind Sie sicher, dass Sie die Sperre jetzt aufheben wollen?"),
                               true);
        xlock mine;
        EXPECT_EQ(mine.set(QStringLiteral("BA202503"), month), c.offered);
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        ASSERT_GT(prompter.prompts().size(), before);
        const auto &shown = prompter.prompts().at(before);
        EXPECT_EQ(shown.text,
                  month + QStringLiteral("\n\nGesperrt vom Arbeitsplatz: ") +
                      (c.otherHost ? QStringLiteral("pc-gruppe2")
                                   : lockHolderHost(here) + QStringLiteral(" (dieser Arbeitsplatz)")) +
                      QStringLiteral(", Benutzer: Anna Alt\nGesperrt am: 24.12.2025 10:30"));
        EXPECT_EQ(shown.buttons.size(), c.offered ? 2 : 1);
        // Both sessions see the lock where the answers left it.
        EXPECT_EQ(block(), QStringList{c.offered ? QStringLiteral("BA202503|1|2025-12-24 11:45:10|5|8")
                                                 : QStringLiteral("BA202503|1|2025-12-24 10:30:00|5|7")});
        EXPECT_EQ(queryRows(second.connection(), QStringLiteral("SELECT usernr FROM block WHERE lstat = 1")),
                  QStringList{QString::number(c.offered ? 8 : 7)});
    }
    dataHooks().serverOdbc = odbc.get();
}

INSTANTIATE_TEST_SUITE_P(Stores, LockServer, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
