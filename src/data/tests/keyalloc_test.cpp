/*
 * Checks how keys are drawn from named counters, each a row with the next number and a list of
 * returned keys separated by semicolons. A draw takes a returned key first and moves the counter
 * on only when the list gives none; 0 means that no key could be had. Client counters live in
 * main.ids and system counters in sys.sysids. The tests change these rows through the key
 * functions, through plain SQL, from a second connection and from two child processes, and compare
 * the keys that follow.
 */
#include "data/catalogue.h"
#include "data/sysids.h"
#include "support/clientfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>

using namespace kita;
using namespace kita::test;

namespace {

class KeyAllocTest : public ClientFixture
{
protected:
    // The base class opens the session that db() uses, so it has to run first. Both tables start
    // empty: a counter's row appears with its first draw or SetID.
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("ids")),
                                           QStringLiteral("main")));
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysids")),
                                           QString::fromLatin1(Session::kSystemSchema)));
    }

    // The name is compared as passed, without the trimming and change of case that the key
    // functions do.
    QString returnids(const QString &counter)
    {
        return db()
            .selectValue(QStringLiteral("SELECT returnids FROM main.ids WHERE tablename = ?"), {counter})
            .toString();
    }
    qint64 rows(const QString &table)
    {
        // The table name is joined into the SQL because SQLite cannot bind an identifier as a
        // parameter.
        return db().selectValue(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }
};

} // namespace

// Names are trimmed and their case is ignored, so " kind " and "KIND" share one counter. GetID
// shows the next number without taking it. NewID pads with zeros to 6 digits unless a width is
// given.
TEST_F(KeyAllocTest, SequenceStartsAtOneAndCountersAreSeparate)
{
    EXPECT_EQ(GetID(QStringLiteral("kind")), 1);
    EXPECT_EQ(rows(QStringLiteral("main.ids")), 0); // GetID creates nothing
    EXPECT_EQ(NewIntID(QStringLiteral(" kind ")), 1);
    EXPECT_EQ(GetID(QStringLiteral("KIND")), 2);
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 2);
    EXPECT_EQ(NewIntID(QStringLiteral("KINDBETR")), 1);
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 3);
    EXPECT_EQ(GetID(QStringLiteral("KINDBETR")), 2);
    EXPECT_EQ(NewID(QStringLiteral("ADRESSEN")), QStringLiteral("000001"));
    // SetID names the next key itself, not the last one used: 42 is handed out, then 43.
    SetID(QStringLiteral("ADRESSEN"), 42);
    EXPECT_EQ(NewID(QStringLiteral("ADRESSEN")), QStringLiteral("000042"));
    EXPECT_EQ(NewID(QStringLiteral("ADRESSEN"), 4), QStringLiteral("0043"));
    SetID(QStringLiteral("ADRESSEN"), 123456);
    EXPECT_EQ(NewID(QStringLiteral("ADRESSEN"), 4), QStringLiteral("123456")); // never cut
}

TEST_F(KeyAllocTest, ReturnedKeysComeFirstInTheirOrder)
{
    SetID(QStringLiteral("KIND"), 50);
    EXPECT_TRUE(RestoreID(QStringLiteral("kind"), 17));
    EXPECT_TRUE(RestoreID(QStringLiteral("KIND"), QStringLiteral(" 23 ")));
    EXPECT_EQ(returnids(QStringLiteral("KIND")), QStringLiteral("17;23;"));
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 17);
    EXPECT_EQ(returnids(QStringLiteral("KIND")), QStringLiteral("23;"));
    // GetID reports the counter and not the waiting list: it says 50 although the next draw gives
    // 23.
    EXPECT_EQ(GetID(QStringLiteral("KIND")), 50);
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 23);
    EXPECT_EQ(returnids(QStringLiteral("KIND")), QString());
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 50);
    EXPECT_EQ(GetID(QStringLiteral("KIND")), 51);

    // Lists that begin with ";" or hold an entry of 0 or no digits.
    struct Case
    {
        const char *list;
        qint64 key;
        const char *after;
    } cases[] = {
        {"0;30;", 51, "30;"}, {"abc;", 52, ""}, {";30;", 53, ";30;"}, {"31", 31, ""}, {"007x;", 7, ""}};
    // The cases build on each other, starting with the counter at 51. "0;30;" loses its 0, the
    // draw falls back to 51 and 30 stays. "abc;" is dropped and gives 52. ";30;" is left as it is
    // and gives 53. "31" works without its separator, and "007x;" counts as 7 by its leading
    // digits.
    for (const Case &c : cases) {
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.ids SET returnids = ? WHERE tablename = 'KIND'"),
                              {c.list}));
        EXPECT_EQ(NewIntID(QStringLiteral("KIND")), c.key) << c.list;
        EXPECT_EQ(returnids(QStringLiteral("KIND")), QString::fromLatin1(c.after)) << c.list;
    }
}

TEST_F(KeyAllocTest, RestoreRefusesWhatWouldBeHandedOutTwice)
{
    EXPECT_FALSE(RestoreID(QStringLiteral("KIND"), 5)); // no counter: none is created
    EXPECT_EQ(rows(QStringLiteral("main.ids")), 0);
    SetID(QStringLiteral("KIND"), QStringLiteral("120"));
    EXPECT_EQ(GetID(QStringLiteral("KIND")), 120);
    EXPECT_FALSE(RestoreID(QStringLiteral("KIND"), QString()));
    EXPECT_FALSE(RestoreID(QStringLiteral("KIND"), Value()));
    EXPECT_FALSE(RestoreID(QStringLiteral("KIND"), 0));
    // A text with a separator would turn into two entries in the list.
    EXPECT_FALSE(RestoreID(QStringLiteral("KIND"), QStringLiteral("7;8")));
    EXPECT_FALSE(RestoreID(QStringLiteral("KIND"), 120)); // not handed out yet
    // Leading zeros are dropped before the key is stored, so the number 99 below is recognised as
    // the same key.
    EXPECT_TRUE(RestoreID(QStringLiteral("KIND"), QStringLiteral("000099")));
    EXPECT_FALSE(RestoreID(QStringLiteral("KIND"), 99)); // already waiting
    EXPECT_EQ(returnids(QStringLiteral("KIND")), QStringLiteral("99;"));
    // The counter has to lie above the five-digit keys restored below, or they would be refused as
    // not handed out yet.
    SetID(QStringLiteral("KIND"), 100000);
    EXPECT_EQ(returnids(QStringLiteral("KIND")), QString()); // SetID empties the list
    int restored = 0;
    for (int key = 10000; key < 10100; ++key)
        restored += RestoreID(QStringLiteral("KIND"), key) ? 1 : 0;
    // A 43rd entry would need 258 characters, so RestoreID refuses it and the rest. The last one
    // accepted is 10000 + 41 = 10041.
    EXPECT_EQ(restored, 42); // 42 entries of 6 characters fill 252 of the 254
    EXPECT_EQ(returnids(QStringLiteral("KIND")).size(), 252);
    EXPECT_TRUE(returnids(QStringLiteral("KIND")).endsWith(QStringLiteral("10041;")));
}

// ValidateID returns true when the counter fits the table and false when it had to be corrected.
// An empty table without a counter fits. With a largest key of 99, a counter at 150 goes back to
// 100 and the list is emptied. The last argument decides whether the user is told, so the final
// call adds no second message.
TEST_F(KeyAllocTest, ValidateRepairsTheCounter)
{
    TableDef t;
    t.name = QStringLiteral("kindtest");
    t.fields = {{QStringLiteral("kindnr"), u'I', 4, 0}};
    ASSERT_TRUE(Catalogue::createTable(db(), t, QStringLiteral("main")));
    EXPECT_TRUE(
        ValidateID(QStringLiteral("kindtest"), QStringLiteral("kindnr"), QStringLiteral("KINDTEST"), true));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.kindtest VALUES (5), (99), (12)")));
    SetID(QStringLiteral("KINDTEST"), 150);
    ASSERT_TRUE(RestoreID(QStringLiteral("KINDTEST"), 7));
    EXPECT_FALSE(
        ValidateID(QStringLiteral("kindtest"), QStringLiteral("kindnr"), QStringLiteral("KINDTEST"), true));
    EXPECT_EQ(GetID(QStringLiteral("KINDTEST")), 100);
    EXPECT_EQ(returnids(QStringLiteral("KINDTEST")), QString());
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("Nächsten Schlüsselwert der Tabelle 'kindtest' korrigiert.")});
    EXPECT_TRUE(
        ValidateID(QStringLiteral("kindtest"), QStringLiteral("kindnr"), QStringLiteral("KINDTEST"), true));
    SetID(QStringLiteral("KINDTEST"), 3);
    EXPECT_FALSE(
        ValidateID(QStringLiteral("kindtest"), QStringLiteral("kindnr"), QStringLiteral("KINDTEST"), false));
    EXPECT_EQ(prompter.messages().size(), 1);
}

TEST_F(KeyAllocTest, SystemCountersAndMissingKeyTables)
{
    EXPECT_EQ(GetSysID(QStringLiteral("REGISTRY")), 1);
    EXPECT_EQ(rows(QStringLiteral("sys.sysids")), 0);
    EXPECT_EQ(NewIntSysID(QStringLiteral("registry")), 1);
    EXPECT_EQ(NewSysID(QStringLiteral("REGISTRY"), 3), QStringLiteral("002"));
    SetSysID(QStringLiteral("CHLOG"), 500);
    EXPECT_EQ(NewIntSysID(QStringLiteral("CHLOG")), 500);
    EXPECT_EQ(GetID(QStringLiteral("CHLOG")), 1); // client and system counters are apart
    EXPECT_TRUE(OpenIDDatei());
    EXPECT_TRUE(OpenSysIDDatei());

    // Without the table the functions report failure by their result alone: 0 for a number, false
    // for the rest.
    ASSERT_TRUE(db().exec(QStringLiteral("DROP TABLE main.ids")));
    EXPECT_FALSE(OpenIDDatei());
    EXPECT_EQ(GetID(QStringLiteral("KIND")), 0);
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 0);
    EXPECT_FALSE(RestoreID(QStringLiteral("KIND"), 1));
    SetID(QStringLiteral("KIND"), 5); // changes nothing, shows nothing
    EXPECT_TRUE(prompter.prompts().isEmpty());
}

TEST_F(KeyAllocTest, AllocationJoinsTheCallersTransaction)
{
    ASSERT_TRUE(db().begin());
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 1);
    EXPECT_EQ(NewIntID(QStringLiteral("ADRESSEN")), 1);
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 2);
    EXPECT_EQ(NewIntID(QStringLiteral("ADRESSEN")), 2);
    // The rollback also takes back the rows that the first draws created. A position remembered in
    // memory across it would give 3 here instead of 1.
    ASSERT_TRUE(db().rollback()); // the records were not stored: their keys are free again
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 1);
    EXPECT_EQ(NewIntID(QStringLiteral("ADRESSEN")), 1);
}

// A counter changed between two draws of it gives the key it then holds: moved on by
// another workstation, set back or forward there, or holding a returned key.
TEST_F(KeyAllocTest, ACounterChangedBetweenTwoDrawsGivesTheKeyItHolds)
{
    SqliteConnection other;
    ASSERT_TRUE(other.open(clientDir() + QStringLiteral("/DIDI.db")));
    // After the draw of 1 the counter stands at 2. Moving it on by one gives 3, setting it to 1
    // gives 1 again, 40 gives 40, and a returned 7 comes before the counter. A draw that trusted
    // its own last value would give 2 each time.
    const struct
    {
        const char *change; // run by the other workstation after the draw of 1
        qint64 next;
    } cases[] = {{"UPDATE ids SET nextid = nextid + 1 WHERE tablename = 'KIND'", 3},
                 {"UPDATE ids SET nextid = 1 WHERE tablename = 'KIND'", 1},
                 {"UPDATE ids SET nextid = 40 WHERE tablename = 'KIND'", 40},
                 {"UPDATE ids SET returnids = '7;' WHERE tablename = 'KIND'", 7}};
    // A run draws from several counters in turn: another counter drawn in between keeps
    // its own place and does not hide the change.
    for (const bool between : {false, true})
        for (const auto &c : cases) {
            SCOPED_TRACE(c.change);
            // SetID also empties the list, so no case inherits what the one before it left.
            SetID(QStringLiteral("KIND"), 1);
            SetID(QStringLiteral("ADRESSEN"), 20);
            ASSERT_EQ(NewIntID(QStringLiteral("KIND")), 1);
            if (between) {
                ASSERT_EQ(NewIntID(QStringLiteral("ADRESSEN")), 20);
            }
            ASSERT_TRUE(other.exec(QString::fromLatin1(c.change)));
            EXPECT_EQ(NewIntID(QStringLiteral("KIND")), c.next);
            EXPECT_EQ(NewIntID(QStringLiteral("ADRESSEN")), between ? 21 : 20);
        }
}

TEST_F(KeyAllocTest, LockedKeyTableGivesNoKeyAndNoMessage)
{
    SetID(QStringLiteral("KIND"), 10);
    SqliteConnection other;
    ASSERT_TRUE(other.open(clientDir() + QStringLiteral("/DIDI.db")));
    ASSERT_TRUE(other.begin(Connection::TransactionMode::Exclusive));
    // The other connection holds its exclusive lock until the rollback, so a short wait only makes
    // the failure come sooner.
    session.sqlite().setBusyTimeout(100);
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 0);
    EXPECT_FALSE(RestoreID(QStringLiteral("KIND"), 3));
    EXPECT_TRUE(prompter.prompts().isEmpty());
    EXPECT_TRUE(session.sqlite().showLockMessage()); // restored after the call
    ASSERT_TRUE(other.rollback());
    // The failed draw has used nothing up: 10 is still the next key.
    EXPECT_EQ(NewIntID(QStringLiteral("KIND")), 10);
}

// Run by the test below in child processes: draws keys from one client folder.
TEST(KeyAllocChild, DISABLED_DrawKeys)
{
    // The parent passes folder, count and output file in the environment. The DISABLED_ prefix
    // keeps this test out of a normal run, where these are not set.
    const QString base = qEnvironmentVariable("KITA_KEYS_DIR");
    const int count = qEnvironmentVariableIntValue("KITA_KEYS_COUNT");
    const QString out = qEnvironmentVariable("KITA_KEYS_OUT");
    ASSERT_FALSE(base.isEmpty());
    Session s;
    ASSERT_TRUE(s.open(base + QStringLiteral("/client"), base + QStringLiteral("/system")));
    ScopedSession current(&s);
    s.sqlite().setShowLockMessage(false);
    // No waiting for the disk: more allocations overlap in the same time.
    ASSERT_TRUE(s.connection().exec(QStringLiteral("PRAGMA main.synchronous=OFF")));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    for (int i = 0; i < count; ++i) {
        const qint64 key = NewIntID(QStringLiteral("KIND"));
        // The output has one entry per line: a bare number is a key drawn from KIND, R a key given
        // back, A and S keys of the other two counters. R is written only when RestoreID accepted
        // the key, so the parent counts just those that can come back.
        f.write(QByteArray::number(key) + '\n');
        // Every tenth key is given back and must be handed out once more.
        if (i % 10 == 5 && RestoreID(QStringLiteral("KIND"), key))
            f.write("R" + QByteArray::number(key) + '\n');
        // A run draws from other counters in between, the client's and the installation's.
        f.write("A" + QByteArray::number(NewIntID(QStringLiteral("ADRESSEN"))) + '\n');
        f.write("S" + QByteArray::number(NewIntSysID(QStringLiteral("CHLOG"))) + '\n');
    }
}

TEST_F(KeyAllocTest, TwoProcessesNeverReceiveTheSameKey)
{
    SetID(QStringLiteral("KIND"), 100);
    ASSERT_TRUE(RestoreID(QStringLiteral("KIND"), 5));
    ASSERT_TRUE(RestoreID(QStringLiteral("KIND"), 7));
    session.close(); // the children are the only workstations

    constexpr int kCount = 400;
    QList<QProcess *> children;
    for (int i = 0; i < 2; ++i) {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_KEYS_DIR"), dir.path());
        env.insert(QStringLiteral("KITA_KEYS_COUNT"), QString::number(kCount));
        env.insert(QStringLiteral("KITA_KEYS_OUT"), dir.file(QStringLiteral("keys%1.txt").arg(i)));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        // The child is this same test program, limited to the one disabled test. Both are started
        // before either is waited for, so that their draws overlap.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=KeyAllocChild.DISABLED_DrawKeys")});
        children.append(p);
    }
    for (QProcess *p : children) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        delete p;
    }

    // Every key handed out is unique, except that a returned key comes back once.
    QHash<qint64, int> handedOut;
    QHash<qint64, int> returned;
    QSet<qint64> between[2]; // the other counters' keys: each once, none left out
    int total = 0;
    for (int i = 0; i < 2; ++i) {
        QFile f(dir.file(QStringLiteral("keys%1.txt").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        for (const QByteArray &line : f.readAll().split('\n')) {
            // The newline after the last entry leaves an empty piece at the end of the split.
            if (line.isEmpty())
                continue;
            if (line.startsWith('R')) {
                ++returned[line.mid(1).toLongLong()];
                continue;
            }
            if (line.startsWith('A') || line.startsWith('S')) {
                QSet<qint64> &keys = between[line.startsWith('A') ? 0 : 1];
                const qint64 k = line.mid(1).toLongLong();
                EXPECT_FALSE(keys.contains(k)) << line.constData();
                keys.insert(k);
                continue;
            }
            ++handedOut[line.toLongLong()];
            ++total;
        }
    }
    EXPECT_EQ(total, 2 * kCount);
    // Nothing is given back to these two counters, so 800 draws must yield exactly 1 to 800.
    for (const QSet<qint64> &keys : between) {
        EXPECT_EQ(keys.size(), 2 * kCount);
        for (qint64 k = 1; k <= 2 * kCount; ++k)
            EXPECT_TRUE(keys.contains(k)) << k;
    }
    EXPECT_FALSE(handedOut.contains(0)); // no allocation failed
    // 5 and 7 head the list and go to the first two draws of KIND. A child gives back its sixth
    // key at the earliest, so neither of them can return.
    EXPECT_EQ(handedOut.value(5), 1);
    EXPECT_EQ(handedOut.value(7), 1);
    // A key given back once may be handed out twice. It may also still be waiting in the list, so
    // the count is only an upper limit.
    for (auto it = handedOut.constBegin(); it != handedOut.constEnd(); ++it)
        EXPECT_LE(it.value(), returned.value(it.key()) + 1) << "key " << it.key();

    ASSERT_TRUE(session.open(clientDir(), systemDir()));
    // Keys still waiting in the list plus the keys handed out cover 5, 7 and 100.. exactly.
    QSet<qint64> all(handedOut.keyBegin(), handedOut.keyEnd());
    const QString waiting = returnids(QStringLiteral("KIND"));
    for (const QString &k : waiting.split(u';', Qt::SkipEmptyParts))
        all.insert(k.toLongLong());
    const qint64 next = GetID(QStringLiteral("KIND"));
    // With next at 840, for example, the keys 100 to 839 make 740, and 5 and 7 bring the set to
    // 742. A lost key would make it smaller.
    EXPECT_EQ(qint64(all.size()), 2 + (next - 100));
    for (qint64 k = 100; k < next; ++k)
        EXPECT_TRUE(all.contains(k)) << k;
}

TEST_F(KeyAllocTest, BlocksStartAboveTheTableAndNeverHoldATakenKey)
{
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE main.blk (nr INTEGER, name TEXT)")));
    for (int k : {1, 2, 3, 9})
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.blk (nr) VALUES (?)"), {k}));
    SetID(QStringLiteral("BLK"), 7);
    ASSERT_TRUE(RestoreID(QStringLiteral("BLK"), 4)); // free
    ASSERT_TRUE(RestoreID(QStringLiteral("BLK"), 2)); // taken again by a row
    // The counter is behind the table: the block starts above its largest key.
    EXPECT_EQ(NewIntIDBlock(QStringLiteral("blk"), 5, QStringLiteral("blk"), QStringLiteral("nr")), 10);
    // The largest key in the table is 9, so the block is 10 to 14 and the counter moves to 15. A
    // block has to be consecutive and takes nothing from the list, but it removes 2, which a row
    // holds, and leaves 4 for a single draw.
    EXPECT_EQ(GetID(QStringLiteral("BLK")), 15);
    EXPECT_EQ(returnids(QStringLiteral("BLK")), QStringLiteral("4;"));
    EXPECT_EQ(NewIntID(QStringLiteral("BLK")), 4);
    EXPECT_EQ(NewIntID(QStringLiteral("BLK")), 15);
    // Ahead of the table: the block follows the counter; count 0 only aligns it.
    EXPECT_EQ(NewIntIDBlock(QStringLiteral("BLK"), 3, QStringLiteral("blk"), QStringLiteral("nr")), 16);
    // The last block was 16 to 18, which left the counter at 19. The new row 40 puts the table
    // ahead again, so the call with count 0 moves the counter to 41 and reserves nothing.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.blk (nr) VALUES (40)")));
    EXPECT_EQ(NewIntIDBlock(QStringLiteral("BLK"), 0, QStringLiteral("blk"), QStringLiteral("nr")), 41);
    EXPECT_EQ(NewIntID(QStringLiteral("BLK")), 41);

    // Without a table, a new counter and the system counters.
    EXPECT_EQ(NewIntIDBlock(QStringLiteral("NEU"), 3), 1);
    EXPECT_EQ(GetID(QStringLiteral("NEU")), 4);
    EXPECT_EQ(NewIntSysIDBlock(QStringLiteral("SNEU"), 2), 1);
    EXPECT_EQ(NewIntSysID(QStringLiteral("SNEU")), 3);

    // Names that are no identifiers, and negative counts, take nothing.
    EXPECT_EQ(
        NewIntIDBlock(QStringLiteral("BLK"), 2, QStringLiteral("blk; DROP TABLE blk"), QStringLiteral("nr")),
        0);
    EXPECT_EQ(NewIntIDBlock(QStringLiteral("BLK"), -1), 0);
    // The counter is still where the draw of 41 left it, and the table keeps its rows 1, 2, 3, 9
    // and 40, so the text in the table name was never run as SQL.
    EXPECT_EQ(GetID(QStringLiteral("BLK")), 42);
    EXPECT_EQ(rows(QStringLiteral("main.blk")), 5);
}
