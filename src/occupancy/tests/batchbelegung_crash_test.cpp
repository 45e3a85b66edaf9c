// One class for three marked pupils' bookings, set in a child process killed at the steps of
// its run: afterwards every booking has the new class or none has, and the run started again
// sets it on all of them.

#include "children/childbos.h"
#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "data/systables.h"
#include "occupancy/batchbelegung.h"
#include "support/clientfixture.h"
#include "support/pagewrites.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class BookingClassCrash : public ClientFixture
{
protected:
    BookingClassCrash() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installChildren();
        QDir().mkpath(dir.path() + QStringLiteral("/temp"));
        for (const char *name : {"Amsel", "Buche", "Clematis"}) {
            const qint64 kind =
                addRecord(QStringLiteral("ki"), {{QStringLiteral("name"), Value(QString::fromLatin1(name))},
                                                 {QStringLiteral("status"), Value(QStringLiteral("+"))}});
            addRecord(QStringLiteral("be"), {{QStringLiteral("kindnr"), Value(kind)},
                                             {QStringLiteral("art"), Value(QStringLiteral("0"))},
                                             {QStringLiteral("belvon"), Value(QDate(2025, 9, 1))},
                                             {QStringLiteral("schulkind"), Value(true)},
                                             {QStringLiteral("klassebez"), Value(QStringLiteral("3a"))},
                                             {QStringLiteral("klasse"), Value(qint64(3))}});
        }
        session.close();
        ASSERT_TRUE(QFile::copy(database(), dir.path() + QStringLiteral("/kept.db")));
    }
    QString database() const { return clientDir() + QStringLiteral("/DIDI.db"); }
    int setClass(const char *crashAt = "")
    {
        return runPageWriteChild(QStringLiteral("BookingClassChild.DISABLED_Run"),
                                 {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()},
                                  {QStringLiteral("KITA_CRASH_AT"), QString::fromLatin1(crashAt)}},
                                 -1, database());
    }
    // The classes of the bookings, in their order.
    QString state()
    {
        EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        const QString s =
            queryRows(db(),
                      QStringLiteral("SELECT trim(klassebez) || '/' || klasse FROM belegung ORDER BY idnr"))
                .join(u' ');
        session.close();
        return s;
    }
};

TEST_F(BookingClassCrash, AKillAtAStepOfTheRunSetsTheClassOnAllBookingsOrNone)
{
    const QString none = QStringLiteral("3a/3 3a/3 3a/3"), all = QStringLiteral("4b/4 4b/4 4b/4");
    for (const char *step : kBatchRunSteps) {
        restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"), database());
        EXPECT_EQ(setClass(step), 86) << step;
        EXPECT_EQ(state(), storedAfterKillAt(step) ? all : none) << step;
        EXPECT_EQ(setClass(), 0) << step;
        EXPECT_EQ(state(), all) << step;
    }
}

// The child: gives every booking of the installation's client the class "4b", as the batch
// form does for the marked ones.
TEST(BookingClassChild, DISABLED_Run)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setClient(QStringLiteral("K01"), 1);
    ctx.setFolder(u't', root + QStringLiteral("/temp/"));
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    installChildren();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    QueryResult keys;
    ASSERT_TRUE(
        session.connection().query(QStringLiteral("SELECT idnr FROM belegung ORDER BY idnr"), {}, keys));
    QList<Value> marked;
    for (int r = 0; r < keys.size(); ++r)
        marked << keys.value(r, QStringLiteral("idnr"));
    // What it set shows in the parent's state; a second run finds nothing left to set.
    setBookingClass(marked, QStringLiteral("4b"));
}

} // namespace
} // namespace kita::test
