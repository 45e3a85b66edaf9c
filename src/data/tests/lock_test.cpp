#include "data/hooks.h"
#include "data/lock.h"
#include "lockrace.h"
#include "pdef_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>

namespace kita::test {
namespace {

class LockTest : public ServicesFixture
{
protected:
    QStringList block()
    {
        return rows(
            QStringLiteral("SELECT lkey, lstat, ldat || '', mnr, usernr FROM main.block ORDER BY rowid"));
    }
    const QDateTime t1{QDate(2025, 12, 24), QTime(10, 30, 0)};
    const QDateTime t2{QDate(2025, 12, 24), QTime(11, 45, 10)};
};

TEST_F(LockTest, MissingAndFreeLocksAreTakenHeldOnesAreReportedWithHolderAndTime)
{
    xlock lock;
    EXPECT_FALSE(lock.islocked(QStringLiteral("BA202512")));
    EXPECT_TRUE(lock.set(QStringLiteral("BA202512"), QString(), true));
    EXPECT_EQ(block(), QStringList{QStringLiteral("BA202512|1|2025-12-24 10:30:00|5|7")});

    // Held: another user is refused without a dialog and learns who holds it since when.
    setBoUser(8);
    ctx.setNow(t2);
    xlock other;
    EXPECT_FALSE(other.set(QStringLiteral("BA202512"), QString(), true));
    EXPECT_EQ(other.clockkey, QStringLiteral("BA202512"));
    EXPECT_EQ(other.nlockusernr, 7);
    EXPECT_EQ(other.clockuser, QStringLiteral("Anna Alt"));
    EXPECT_EQ(other.dlockdate, t1);
    ASSERT_EQ(other.heldlocks().size(), 1);
    EXPECT_EQ(other.heldlocks()[0].key, QStringLiteral("BA202512"));
    EXPECT_EQ(other.heldlocks()[0].user, QStringLiteral("Anna Alt"));
    EXPECT_EQ(other.heldlocks()[0].since, t1);

    // Freeing needs the holder: user 8 frees nothing, the holder's free releases it.
    other.free(QStringLiteral("BA202512"));
    EXPECT_TRUE(other.islocked(QStringLiteral("BA202512")));
    other.free(QStringLiteral("BA202512"), 7);
    EXPECT_FALSE(other.islocked(QStringLiteral("BA202512")));
    EXPECT_TRUE(other.heldlocks().isEmpty());

    // A free row is taken again, by the new user at the new time; no second row.
    EXPECT_TRUE(other.set(QStringLiteral("BA202512")));
    EXPECT_EQ(block(), QStringList{QStringLiteral("BA202512|1|2025-12-24 11:45:10|5|8")});

    // Locks belong to a client: another client's key of the same name is its own.
    ctx.setClient(QStringLiteral("K03"), 3);
    EXPECT_TRUE(other.set(QStringLiteral("BA202512"), QString(), true));
    EXPECT_EQ(block().size(), 2);
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

TEST_F(LockTest, HeldLockOpensTheDialogEvenForTheSameUser)
{
    xlock lock;
    ASSERT_TRUE(lock.set(QStringLiteral("BA202512")));
    ctx.setNow(t2);
    // The same user from an earlier run: "OK" leaves the lock as it was. The holder is
    // named by its workstation, this one.
    prompter.expectChoice(QStringLiteral("\n\nGesperrt vom Arbeitsplatz: ") + lockHolderHost(lockHolderId()) +
                              QStringLiteral(" (dieser Arbeitsplatz), Benutzer: Anna Alt\nGesperrt am: "
                                             "24.12.2025 10:30"),
                          QStringLiteral("ok"));
    EXPECT_FALSE(lock.set(QStringLiteral("BA202512"), QStringLiteral("Der Monat wird gerade abgerechnet.")));
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.prompts()[0].caption, QStringLiteral("Funktion gesperrt"));
    EXPECT_TRUE(prompter.prompts()[0].text.startsWith(QStringLiteral("Der Monat wird gerade abgerechnet.")));
    EXPECT_EQ(block(), QStringList{QStringLiteral("BA202512|1|2025-12-24 10:30:00|5|7")});
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// A month's text says "another person"; met by the holder's own user it says where that
// user holds it instead, and to another user it stays as it is.
TEST_F(LockTest, AMonthHeldByTheSameUserElsewhereSaysSoInsteadOfAnotherPerson)
{
    const QString month = QStringLiteral(
        "Die Beiträge dieses Monats werden derzeit von einer anderen Person bearbeitet oder abgerechnet!");
    const struct
    {
        const char *holderHost; // "" for this workstation
        qint64 meetingUser;
        const char *says;
    } cases[] = {
        {"anderer-pc", 7, "von Ihnen an einem anderen Arbeitsplatz"},
        {"", 7, "von Ihnen in einem anderen Programmfenster"},
        {"anderer-pc", 8, "von einer anderen Person"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.block")));
        setBoUser(7);
        xlock held;
        ASSERT_TRUE(held.set(QStringLiteral("BA202512")));
        if (*c.holderHost) {
            ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.block SET lproc = ?"),
                                  {Value(QString::fromLatin1(c.holderHost) + QStringLiteral("|4711|99"))}));
        }
        setBoUser(c.meetingUser);
        prompter.expectChoice(QStringLiteral("Die Beiträge dieses Monats werden derzeit ") +
                                  QString::fromUtf8(c.says) +
                                  QStringLiteral(" bearbeitet oder abgerechnet!\n\n"),
                              QStringLiteral("ok"));
        xlock meeting;
        EXPECT_FALSE(meeting.set(QStringLiteral("BA202512"), month));
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }
}

TEST_F(LockTest, ReleasingByHandNeedsTheTypedConfirmationAndMakesTheCurrentUserTheHolder)
{
    xlock lock;
    ASSERT_TRUE(lock.set(QStringLiteral("BA202512")));
    // Held from another workstation, whose program cannot be checked from here.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.block SET lproc = 'anderer-pc|4711|99'")));
    setBoUser(8);
    ctx.setNow(t2);
    ctx.setFlag(AppFlag::AdminMode, true);
    xlock mine;
    // Refused confirmation: nothing happens, the dialog stays; then "OK".
    prompter
        .expectChoice(QStringLiteral("Die gewünschte Funktion kann derzeit nicht ausgeführt werden!"),
                      QStringLiteral("free"))
        .expectQuestion(QStringLiteral("Läuft das Programm auf anderer-pc noch?"), false)
        .expectConfirm(QStringLiteral("Sind Sie sicher, dass Sie die Sperre jetzt aufheben wollen?"), false)
        .expectChoice(QStringLiteral("Gesperrt vom Arbeitsplatz: anderer-pc, Benutzer: Anna Alt"),
                      QStringLiteral("ok"));
    EXPECT_FALSE(mine.set(QStringLiteral("BA202512")));
    EXPECT_EQ(block(), QStringList{QStringLiteral("BA202512|1|2025-12-24 10:30:00|5|7")});
    // Confirmed: freed for the holder and taken by the current user, now.
    prompter.expectChoice(QStringLiteral("Gesperrt vom Arbeitsplatz: anderer-pc"), QStringLiteral("free"))
        .expectQuestion(QStringLiteral("Läuft das Programm auf anderer-pc noch?"), false)
        .expectConfirm(QStringLiteral("Nutzen Sie diese Funktion nur, wenn Sie sich sicher sind"), true);
    EXPECT_TRUE(mine.set(QStringLiteral("BA202512")));
    EXPECT_EQ(block(), QStringList{QStringLiteral("BA202512|1|2025-12-24 11:45:10|5|8")});
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();

    // An installed dialog replaces the prompter's and gets the filled lock.
    QString seen;
    dataHooks().lockDialog = [&seen](xlock &l, const QString &msg) {
        seen = l.clockkey + u'|' + l.clockuser + u'|' + msg;
        return false;
    };
    setBoUser(7);
    EXPECT_FALSE(lock.set(QStringLiteral("BA202512"), QStringLiteral("Hinweis")));
    EXPECT_EQ(seen, QStringLiteral("BA202512|Bert & <Sohn>|Hinweis"));
}

TEST_F(LockTest, LockRowThatCannotBeWrittenIsReported)
{
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TABLE main.block")));
    xlock lock;
    EXPECT_FALSE(lock.set(QStringLiteral("BA202512"), QStringLiteral("Abrechnung nicht möglich!")));
    EXPECT_FALSE(lock.set(QStringLiteral("BA202512")));
    EXPECT_EQ(prompter.messages(),
              (QStringList{
                  QStringLiteral(
                      "Abrechnung nicht möglich!\nDie erforderliche Datensperre kann nicht gesetzt werden."),
                  QStringLiteral("Diese Funktion kann im Moment nicht ausgeführt werden!\nDie erforderliche "
                                 "Datensperre kann nicht gesetzt werden.")}));
}

TEST_F(LockTest, TwoConnectionsOnOneDatabaseNeverBothHoldAKey)
{
    Session second;
    ASSERT_TRUE(second.open(clientDir(), systemDir()));
    xlock a;
    xlock b;
    EXPECT_TRUE(a.set(QStringLiteral("X"), QString(), true));
    {
        ScopedSession use(&second);
        setBoUser(8);
        EXPECT_FALSE(b.set(QStringLiteral("X"), QString(), true));
        EXPECT_EQ(b.nlockusernr, 7);
    }
    setBoUser(7);
    a.free(QStringLiteral("X"));
    {
        ScopedSession use(&second);
        setBoUser(8);
        EXPECT_TRUE(b.set(QStringLiteral("X"), QString(), true));
    }
    setBoUser(7);
    EXPECT_FALSE(a.set(QStringLiteral("X"), QString(), true));
    EXPECT_EQ(a.nlockusernr, 8);
}

TEST_F(LockTest, ALockIsTakenAndFreedWhileAnotherProgramWritesTheSystemDatabase)
{
    // The lock row is the client's: a write going on in the system database (another
    // client's run, the change log) neither holds it up nor is held up by it.
    Session second;
    ASSERT_TRUE(second.open(clientDir(), systemDir()));
    Connection &other = second.connection();
    ASSERT_TRUE(other.begin(Connection::TransactionMode::Deferred));
    ASSERT_TRUE(other.exec(QStringLiteral("CREATE TABLE sys.probe (x INTEGER)")))
        << other.lastError().toStdString();
    xlock lock;
    EXPECT_TRUE(lock.set(QStringLiteral("SEPA-1"), QString(), true));
    EXPECT_TRUE(lock.islocked(QStringLiteral("SEPA-1")));
    lock.free(QStringLiteral("SEPA-1"));
    EXPECT_FALSE(lock.islocked(QStringLiteral("SEPA-1")));
    EXPECT_TRUE(other.commit()) << other.lastError().toStdString();
}

TEST_F(LockTest, TheHolderNamesThisProgramAndItsStateIsToldByHostProcessAndStart)
{
    xlock lock;
    ASSERT_TRUE(lock.set(QStringLiteral("BA202512")));
    const QString me = lockHolderId();
    EXPECT_EQ(rows(QStringLiteral("SELECT lproc FROM main.block")), QStringList{me});
    const QStringList parts = me.split(u'|');
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[1], QString::number(QCoreApplication::applicationPid()));
    EXPECT_FALSE(parts[2].isEmpty()); // the start time from /proc

    const QString host = parts[0];
    struct Case
    {
        QString holder;
        LockHolderState state;
    } cases[] = {
        {me, LockHolderState::Alive},
        {host.toUpper() + u'|' + parts[1] + u'|' + parts[2], LockHolderState::Alive},
        {host + u'|' + parts[1] + QStringLiteral("|1"), LockHolderState::Gone}, // the id reused
        {host + QStringLiteral("|999999999|1"), LockHolderState::Gone},
        {host + QStringLiteral("|999999999|"), LockHolderState::Gone},
        {QString(), LockHolderState::Unknown}, // written before holders were recorded
        {QStringLiteral("anderer-pc|") + parts[1] + u'|' + parts[2], LockHolderState::Unknown},
        {host + QStringLiteral("|abc|1"), LockHolderState::Unknown},
        {host + QStringLiteral("|0|1"), LockHolderState::Unknown},
        {host, LockHolderState::Unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lockHolderState(c.holder), c.state) << c.holder.toStdString();

    // Held by this very program: the lock is in use, freeing it by hand is not offered,
    // not even to the administrator.
    setBoUser(8);
    ctx.setFlag(AppFlag::AdminMode, true);
    xlock other;
    prompter.expectChoice(QStringLiteral("(dieser Arbeitsplatz), Benutzer: Anna Alt"), QStringLiteral("ok"));
    EXPECT_FALSE(other.set(QStringLiteral("BA202512")));
    ASSERT_EQ(prompter.prompts().size(), 1);
    EXPECT_EQ(prompter.prompts()[0].buttons.size(), 1);
    EXPECT_EQ(other.clockholder, me);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT usernr, lstat FROM main.block")),
              QStringList{QStringLiteral("7|1")});
}

// Child process of the test below: takes the key, says so, and waits to be killed.
TEST(LockChild, DISABLED_HoldKey)
{
    const QString folder = qEnvironmentVariable("KITA_LOCK_DIR");
    ASSERT_FALSE(folder.isEmpty());
    SimpleContext c;
    c.setClient(QStringLiteral("K05"), 5);
    ScopedAppContext sc(&c);
    ScriptedPrompter p;
    ScopedPrompter sp(&p);
    setBoUser(7);
    Session s;
    ASSERT_TRUE(s.open(folder + QStringLiteral("/client"), folder + QStringLiteral("/system")));
    ScopedSession use(&s);
    xlock lock;
    ASSERT_TRUE(lock.set(QStringLiteral("BA202512"), QString(), true));
    QFile held(folder + QStringLiteral("/held"));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.close();
    // Until the parent kills it; a parent that died first leaves no orphan for long.
    for (int i = 0; i < 1200 && !QFile::exists(folder + QStringLiteral("/never")); ++i)
        QThread::msleep(100);
}

TEST_F(LockTest, ALockOfAProgramThatRunsHereCannotBeFreedByHandAndIsFreeOnceItIsKilled)
{
    session.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KITA_LOCK_DIR"), dir.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=LockChild.DISABLED_HoldKey")});
    for (int i = 0;
         i < 600 && !QFile::exists(dir.file(QStringLiteral("held"))) && child.state() != QProcess::NotRunning;
         ++i)
        child.waitForFinished(100);
    ASSERT_TRUE(QFile::exists(dir.file(QStringLiteral("held")))) << child.readAll().toStdString();
    ASSERT_TRUE(session.open(clientDir(), systemDir()));

    // Alive: held, shown with its holder, and "Sperre manuell aufheben" is not offered,
    // also not to an administrator; chosen all the same, it is refused.
    setBoUser(8);
    ctx.setNow(t2);
    ctx.setFlag(AppFlag::AdminMode, true);
    xlock mine;
    prompter.expectChoice(QStringLiteral("(dieser Arbeitsplatz), Benutzer: Anna Alt"), QStringLiteral("free"))
        .expectMessage(QStringLiteral("auf diesem Rechner noch läuft"))
        .expectChoice(QStringLiteral("(dieser Arbeitsplatz), Benutzer: Anna Alt"), QStringLiteral("ok"));
    EXPECT_FALSE(mine.set(QStringLiteral("BA202512")));
    EXPECT_EQ(prompter.prompts()[0].buttons.size(), 1);
    EXPECT_EQ(mine.clockholder.section(u'|', 1, 1), QString::number(child.processId()));
    EXPECT_TRUE(mine.islocked(QStringLiteral("BA202512")));
    EXPECT_EQ(mine.heldlocks().size(), 1);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT usernr, lstat FROM main.block")),
              QStringList{QStringLiteral("7|1")});

    // Killed: the next one to meet the lock finds it free and takes it, without asking.
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_TRUE(mine.set(QStringLiteral("BA202512")));
    EXPECT_EQ(block(), QStringList{QStringLiteral("BA202512|1|2025-12-24 11:45:10|5|8")});
    EXPECT_EQ(rows(QStringLiteral("SELECT lproc FROM main.block")), QStringList{lockHolderId()});
    EXPECT_EQ(prompter.prompts().size(), 3);

    // Met by islocked() or the list of held locks, a gone holder's lock is freed.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.block SET lproc = ?"),
                          {lockHolderId().section(u'|', 0, 0) + QStringLiteral("|999999999|1")}));
    EXPECT_FALSE(mine.islocked(QStringLiteral("BA202512")));
    EXPECT_EQ(rows(QStringLiteral("SELECT lstat FROM main.block")), QStringList{QStringLiteral("0")});
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.block SET lstat = 1")));
    EXPECT_TRUE(mine.heldlocks().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT lstat FROM main.block")), QStringList{QStringLiteral("0")});
}

constexpr int kKeys = 60;

// Child process of the race below: takes every key it can, one line per key taken.
TEST(LockChild, DISABLED_TakeKeys)
{
    const QString folder = qEnvironmentVariable("KITA_LOCK_DIR");
    ASSERT_FALSE(folder.isEmpty());
    SimpleContext c;
    c.setClient(QStringLiteral("K05"), 5);
    ScopedAppContext sc(&c);
    ScriptedPrompter p;
    ScopedPrompter sp(&p);
    setBoUser(qEnvironmentVariableIntValue("KITA_LOCK_USER"));
    Session s;
    ASSERT_TRUE(s.open(folder + QStringLiteral("/client"), folder + QStringLiteral("/system")));
    ScopedSession use(&s);
    QFile out(qEnvironmentVariable("KITA_LOCK_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Text));
    xlock lock;
    for (int i = 0; i < kKeys; ++i)
        if (lock.set(QStringLiteral("K%1").arg(i), QString(), true))
            out.write(QByteArray::number(i) + '\n');
    out.close();
    stayUntilBothTried();
    EXPECT_TRUE(p.messages().isEmpty()) << p.messages().join(u'\n').toStdString();
}

TEST_F(LockTest, TwoProcessesRacingForFreeKeysGetEachKeyOnce)
{
    // Half the keys exist as free rows, half are missing: both ways of taking race.
    for (int i = 0; i < kKeys; i += 2)
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.block (lkey, lstat, mnr, usernr) VALUES (?, 0, 5, 0)"),
                      {QStringLiteral("K%1").arg(i)}));
    session.close();
    const QHash<int, int> takers = raceForKeys(dir, QStringLiteral("LockChild.DISABLED_TakeKeys"),
                                               {{QStringLiteral("KITA_LOCK_DIR"), dir.path()}});
    for (int k = 0; k < kKeys; ++k)
        EXPECT_EQ(takers.value(k), 1) << "key K" << k;
    ASSERT_TRUE(session.open(clientDir(), systemDir()));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM main.block WHERE lstat = 1")).toInt(),
              kKeys);
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM main.block")).toInt(), kKeys);
}

} // namespace
} // namespace kita::test
