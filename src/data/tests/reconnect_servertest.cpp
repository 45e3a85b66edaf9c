// An outage of the SQL server as a workstation meets it: a server of the test's own is
// stopped and started again under a record being edited, a search and an object made
// during the outage; a link cut inside a run that holds a transaction and a server lock.
// The user hears of each outage in one German text without the driver's, the edited
// value is saved once the server is back, a failed search never reads as "nothing
// found", and a run never goes on over a new link.

#include "bofixture.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "server/outagetexts.h"
#include "server/privatemariadb.h"
#include "support/watchdog.h"

#include <QCoreApplication>
#include <QThread>

namespace kita::test {
namespace {

// The names of the children, outside Latin-1.
const QString kAyse = QStringLiteral("Ayşe");
const QString kLukasz = QStringLiteral("Łukasz");
const QString kOrsolya = QStringLiteral("Orsolya Kővári");

class ServerOutage : public BoFixture
{
protected:
    void SetUp() override
    {
        BoFixture::SetUp();
        if (HasFatalFailure())
            return;
        QString error;
        ASSERT_TRUE(server.startWithDatabase(QStringLiteral("kita"), &error)) << error.toStdString();
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = server.connectionString(QStringLiteral("kita"));
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
        for (const char *t : {"ids", "sysids", "reg", "chlog", "bokind"}) {
            const TableDef *def = Catalogue::instance().table(QString::fromLatin1(t));
            ASSERT_TRUE(def) << t;
            for (const QString &sql : serverCreateTableSql(SqlDialect::MySql, *def))
                ASSERT_TRUE(link().exec(sql)) << t << ": " << link().lastError().toStdString();
        }
    }
    void TearDown() override
    {
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
        odbc.reset();
        server.stop();
        BoFixture::TearDown();
    }

    OdbcConnection &link() { return odbc->connection(); }
    // A child of the server class, stored.
    qint64 storeChild(const QString &name, const QString &vorname)
    {
        bokindtest k;
        k.cmode = QStringLiteral("o");
        EXPECT_TRUE(k.new_()) << prompter.texts().join(u';').toStdString();
        k.ds.set(QStringLiteral("name"), Value(name));
        k.ds.set(QStringLiteral("vorname"), Value(vorname));
        EXPECT_TRUE(k.write()) << prompter.texts().join(u';').toStdString();
        return k.ds.value(QStringLiteral("kindnr")).toInt();
    }
    // The rows as the server holds them, read through a link of the test's own.
    QStringList stored(const QString &sql)
    {
        OdbcConnection own;
        if (!own.open(server.connectionString(QStringLiteral("kita"))))
            return {QStringLiteral("not read: ") + own.lastError()};
        return queryRows(own, sql);
    }
    // The search of a list: the children whose name starts so.
    bool search(const QString &start, QueryResult &rows)
    {
        xdatareader dr;
        dr.setfromfields(QStringLiteral("bk"), QStringLiteral("bokind k"), QStringLiteral("k.vorname"));
        dr.addwhere(QStringLiteral("k.name"), QStringLiteral("C"), Value(start + u'*'));
        return dr.readrows(rows);
    }
    // The messages shown since the last call. The action that showed them has ended: the
    // program is back in its event loop, as before a user's next action.
    QStringList shown()
    {
        QCoreApplication::processEvents();
        const QStringList all = prompter.messages();
        const QStringList fresh = all.mid(m_seen);
        m_seen = int(all.size());
        return fresh;
    }

    kita::testing::PrivateMariaDb server;
    std::unique_ptr<xodbc> odbc;
    int m_seen = 0;
};

// The server stopped under a child being edited: the save, a search and a new object
// each say the one German text and nothing else; the edit keeps its value. Started
// again, the next save reconnects, says so, and stores the value typed before.
TEST_F(ServerOutage, TheNextActionAfterAnOutageReconnectsAndSavesTheValueTypedBefore)
{
    const qint64 anna = storeChild(QStringLiteral("Öztürk"), kAyse);
    storeChild(QStringLiteral("Öztürk"), kLukasz);
    ASSERT_GT(anna, 0);
    QueryResult rows;
    ASSERT_TRUE(search(QStringLiteral("Öz"), rows));
    ASSERT_EQ(rows.size(), 2);
    shown();

    bokindtest edit;
    edit.cmode = QStringLiteral("o");
    ASSERT_TRUE(edit.read(Value(anna)));
    edit.ds.set(QStringLiteral("vorname"), Value(kOrsolya));

    QString error;
    ASSERT_TRUE(server.stop());

    // Each action of the outage: one message, the same words, no driver text.
    EXPECT_FALSE(edit.write());
    EXPECT_EQ(shown(), QStringList{kNotRestored});
    EXPECT_EQ(edit.ds.value(QStringLiteral("vorname")).toString(), kOrsolya);
    EXPECT_FALSE(search(QStringLiteral("Öz"), rows));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(shown(), QStringList{kNotRestored});
    bokindtest madeDuring;
    madeDuring.cmode = QStringLiteral("o");
    EXPECT_FALSE(madeDuring.new_());
    EXPECT_EQ(shown(), QStringList{kNotRestored});
    EXPECT_TRUE(isConnectionLoss(&link()));
    EXPECT_FALSE(link().lastError().contains(QStringLiteral("Can't connect")))
        << link().lastError().toStdString();

    ASSERT_TRUE(server.startAgain(&error)) << error.toStdString();
    // The save tells that the link is back and stores what was typed during the outage.
    ASSERT_TRUE(edit.write()) << prompter.texts().join(u';').toStdString();
    EXPECT_EQ(shown(), QStringList{kRestored});
    EXPECT_EQ(stored(QStringLiteral("SELECT vorname FROM bokind WHERE kindnr = ") + QString::number(anna)),
              QStringList{kOrsolya});
    // The object made during the outage opens its table now; the search finds the rows.
    ASSERT_TRUE(madeDuring.new_()) << prompter.texts().join(u';').toStdString();
    madeDuring.ds.set(QStringLiteral("name"), Value(QStringLiteral("Öztürk")));
    madeDuring.ds.set(QStringLiteral("vorname"), Value(QStringLiteral("Zeynep")));
    ASSERT_TRUE(madeDuring.write()) << prompter.texts().join(u';').toStdString();
    ASSERT_TRUE(search(QStringLiteral("Öz"), rows));
    QStringList names;
    for (const auto &row : rows.rows)
        names << row.value(0).toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{kOrsolya, QStringLiteral("Zeynep"), kLukasz}));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u';').toStdString();
}

// A workstation that slept through the outage: its first action, a record read, finds the
// link gone, opens a new one, says so and reads the record, and a search afterwards as well.
TEST_F(ServerOutage, AReadAfterAnOutageSleptThroughOpensANewLinkAndReads)
{
    const qint64 child = storeChild(QStringLiteral("Kővári"), kOrsolya);
    shown();
    QString error;
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.startAgain(&error)) << error.toStdString();

    bokindtest reader;
    reader.cmode = QStringLiteral("o");
    ASSERT_TRUE(reader.read(Value(child))) << prompter.texts().join(u';').toStdString();
    EXPECT_EQ(reader.ds.value(QStringLiteral("vorname")).toString(), kOrsolya);
    EXPECT_EQ(shown(), QStringList{kRestored});
    QueryResult rows;
    ASSERT_TRUE(search(QStringLiteral("Kő"), rows));
    EXPECT_EQ(rows.size(), 1);
    EXPECT_TRUE(shown().isEmpty());
}

// A run (a server lock and a transaction, as an export unit holds them) whose link is cut
// after two children: what follows inside it fails without reaching the server, over the
// old link or a new one; its end tells once that it was broken off and nothing was saved,
// the server holds nothing of it and its lock is free; the next action reconnects without
// telling that outage again.
TEST_F(ServerOutage, ALinkLostInsideARunEndsItRolledBackAndNeverGoesOnOverANewOne)
{
    storeChild(QStringLiteral("Nowak"), kLukasz);
    shown();
    OdbcConnection killer;
    ASSERT_TRUE(killer.open(server.connectionString(QStringLiteral("kita"))));
    const qint64 id = link().selectValue(QStringLiteral("SELECT CONNECTION_ID()")).toInt();
    ASSERT_EQ(link().selectValue(QStringLiteral("SELECT GET_LOCK('kita-run', 0)")).toInt(), 1);
    {
        Transaction run(link(), Connection::TransactionMode::Immediate);
        ASSERT_TRUE(run.isActive());
        storeChild(QStringLiteral("Öztürk"), kAyse);
        storeChild(QStringLiteral("Kővári"), kOrsolya);
        ASSERT_TRUE(killer.exec(QStringLiteral("KILL ") + QString::number(id)));

        bokindtest third;
        third.cmode = QStringLiteral("o");
        ASSERT_TRUE(third.new_());
        third.ds.set(QStringLiteral("name"), Value(QStringLiteral("Wiśniewska")));
        EXPECT_FALSE(third.write());
        // Told at the run's end, not now.
        EXPECT_TRUE(shown().isEmpty());
        // Nothing more of the run reaches the server: not over a new link either.
        bokindtest fourth;
        fourth.cmode = QStringLiteral("o");
        EXPECT_TRUE(!fourth.new_() || !fourth.write());
        EXPECT_FALSE(
            link().exec(QStringLiteral("INSERT INTO bokind (kindnr, name, notiz) VALUES (900, 'Nach', '')")));
        EXPECT_TRUE(link().selectValue(QStringLiteral("SELECT CONNECTION_ID()")).isNull());
        EXPECT_TRUE(shown().isEmpty());
        EXPECT_FALSE(run.commit());
    }
    // The transaction is over, the lock still held by the run: not yet.
    EXPECT_TRUE(shown().isEmpty());
    link().selectValue(QStringLiteral("SELECT RELEASE_LOCK('kita-run')"));
    EXPECT_EQ(shown(), QStringList{kRunBroken});
    EXPECT_EQ(stored(QStringLiteral("SELECT vorname FROM bokind ORDER BY kindnr")), QStringList{kLukasz});
    // The server frees the killed link's lock once that link's thread has ended, which on a busy
    // machine takes a moment: waited for within a bound. A lock the program took again on a new
    // link would stay held and fail here all the same.
    QStringList lockFree;
    for (int i = 0; i < 100; ++i) {
        lockFree = stored(QStringLiteral("SELECT IS_FREE_LOCK('kita-run')"));
        if (lockFree == QStringList{QStringLiteral("1")})
            break;
        QThread::msleep(100);
    }
    EXPECT_EQ(lockFree, QStringList{QStringLiteral("1")});

    // The next action outside the run opens a new link and says once that the server is
    // back: the run can be run again now.
    storeChild(QStringLiteral("Öztürk"), kAyse);
    EXPECT_EQ(shown(), QStringList{kRestored});
    EXPECT_EQ(stored(QStringLiteral("SELECT vorname FROM bokind ORDER BY kindnr")),
              (QStringList{kLukasz, kAyse}));
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u';').toStdString();
}

// The program's boxes as they are: a box asked for on another thread than the GUI
// thread needs that thread to show it and waits until it has, as any window of another
// thread does. Every box is recorded with whether it came on the GUI thread.
class BoxesOfTheGuiThread : public ScriptedPrompter
{
public:
    BoxesOfTheGuiThread() { allowMessages(); }
    void message(Icon icon, const QString &text, const QString &caption) override
    {
        const bool own = QThread::currentThread() == QCoreApplication::instance()->thread();
        if (!own) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&] { message(icon, text, caption); },
                Qt::BlockingQueuedConnection);
            offThread << text;
            return;
        }
        ScriptedPrompter::message(icon, text, caption);
    }
    QStringList offThread;
};

// A fill of a cursor from the server, the first action of a workstation idle through an
// outage: its reader meets the lost link. It never waits for a box of the reader's
// thread: the fill ends, the outage is told once on the GUI thread, and a server that is
// back is read over a new link; one still away leaves no cursor and a lost link.
TEST_F(ServerOutage, AFillWhoseReaderMeetsTheOutageEndsAndTellsItOnTheGuiThread)
{
    storeChild(QStringLiteral("Öztürk"), kAyse);
    storeChild(QStringLiteral("Wójcik"), kLukasz);
    struct Case
    {
        bool startedAgain;
        qint64 rows;
        QString told;
    };
    for (const Case &c : {Case{false, -1, kNotRestored}, Case{true, 2, kRestored}}) {
        SCOPED_TRACE(c.startedAgain ? "server back" : "server away");
        BoxesOfTheGuiThread boxes;
        ScopedPrompter scoped(&boxes);
        QString error;
        ASSERT_TRUE(server.stop());
        if (c.startedAgain) {
            ASSERT_TRUE(server.startAgain(&error)) << error.toStdString();
        }
        qint64 rows = 0;
        {
            Watchdog dog("cursor::fill over the lost link");
            rows = cursor::fill(db(), link(), QStringLiteral("curkinder"),
                                QStringLiteral("SELECT vorname FROM bokind ORDER BY kindnr"), {}, &error);
        }
        EXPECT_EQ(rows, c.rows) << error.toStdString();
        EXPECT_EQ(boxes.messages(), QStringList{c.told});
        EXPECT_TRUE(boxes.offThread.isEmpty()) << boxes.offThread.join(u';').toStdString();
        if (c.startedAgain) {
            QueryResult r;
            ASSERT_TRUE(cursor::read(db(), QStringLiteral("curkinder"), r));
            QStringList names;
            for (const auto &row : r.rows)
                names << row.value(0).toString();
            EXPECT_EQ(names, (QStringList{kAyse, kLukasz}));
        } else {
            EXPECT_TRUE(isConnectionLoss(&link()));
            EXPECT_FALSE(cursor::exists(db(), QStringLiteral("curkinder")));
            ASSERT_TRUE(server.startAgain(&error)) << error.toStdString();
            // Back up, the next action takes up the link again.
            EXPECT_EQ(link().selectValue(QStringLiteral("SELECT COUNT(*) FROM bokind")).toInt(), 2);
        }
        cursor::drop(db(), QStringLiteral("curkinder"));
    }
}

} // namespace
} // namespace kita::test
