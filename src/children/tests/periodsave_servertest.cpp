// A contract period saved over a stored one of the child, on either store: the
// question about the overlap is asked with no transaction open, so that a second
// workstation can write the child meanwhile; yes shortens the stored contract and
// stores the new one, no writes nothing.

#include "children/childbos.h"
#include "children/childsave.h"
#include "children/vertrag.h"
#include "data/clientschema.h"
#include "data/sqliteconnection.h"
#include "server/backendfixture.h"
#include "util/scriptedprompter.h"

#include <functional>

namespace kita::test {
namespace {

// Looks at the stores at the moment a question is asked, then answers as scripted.
class WatchingPrompter : public ScriptedPrompter
{
public:
    // Empty until a test sets it, and then the base class alone answers. A hook that refers to
    // locals of a test must not outlive them.
    std::function<void()> atQuestion;
    bool question(const QString &text, const QString &caption, bool defaultYes) override
    {
        // The hook runs before the scripted answer is returned, so whatever it writes is already
        // stored when the save goes on with that answer.
        if (atQuestion)
            atQuestion();
        return ScriptedPrompter::question(text, caption, defaultYes);
    }
};

class PeriodSaveOnStore : public BackendFixture
{
protected:
    // The contract cannot do without the child's table, because each contract here belongs to a
    // stored child.
    QStringList serverTables() const override
    {
        return serviceTables() + QStringList{QStringLiteral("kind"), QStringLiteral("vertrag")};
    }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A failed ASSERT or a skip in the base SetUp ends that function alone. Without this check
        // the lines below would go on with a store that is not there.
        if (HasFatalFailure() || IsSkipped())
            return;
        // On the server the tables are named by serverTables(); the SQLite store gets the same two
        // from the catalogue.
        if (!onServer()) {
            for (const char *t : {"kind", "vertrag"})
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   QStringLiteral("main")));
        }
        // The child is written first, since its key is needed to begin the contract.
        bokind kind;
        ASSERT_TRUE(kind.new_());
        kind.ds.set(QStringLiteral("name"), Value(QStringLiteral("Winter")));
        kind.ds.set(QStringLiteral("aufndat"), Value(QDate(2023, 9, 1)));
        ASSERT_TRUE(kind.write());
        kindnr = kind.getkey().toInt();
        // This contract gets a start and no end, so it is open and any later start runs into it.
        bovertrag old;
        ASSERT_TRUE(old.new_(Value(kindnr)));
        old.ds.set(QStringLiteral("vertragvon"), Value(QDate(2023, 9, 1)));
        old.ds.set(QStringLiteral("bez"), Value(QStringLiteral("alt")));
        ASSERT_TRUE(old.write());
        // The second workstation gives up at once instead of waiting for a lock.
        if (onServer()) {
            // A connection of its own on the same database; a write through the saving connection
            // would never meet that connection's own locks.
            second = std::make_unique<xodbc>();
            second->cconnstring = odbc->cconnstring;
            ASSERT_TRUE(second->connect()) << second->connection().lastError().toStdString();
            ASSERT_TRUE(
                second->connection().exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1")));
        } else {
            ASSERT_TRUE(local.open(session.sqlite().fileName()));
            local.setBusyTimeout(200);
            local.setShowLockMessage(false);
        }
    }
    Connection &secondWorkstation()
    {
        // The cast gives both branches the common base type, without which the conditional
        // expression has no single type.
        return onServer() ? static_cast<Connection &>(second->connection()) : local;
    }
    // The connection the save's transaction is taken on.
    Connection &saving() { return onServer() ? static_cast<Connection &>(server()) : db(); }

    // Set on the server only. With SQLite it stays null and the connection below is used instead.
    std::unique_ptr<xodbc> second;
    SqliteConnection local;
    qint64 kindnr = 0;
};

TEST_P(PeriodSaveOnStore, TheQuestionComesWithNoTransactionAndTheAnswerDecidesTheRows)
{
    // "No" has to come first: it leaves the stored contract as it was, so the same row serves the
    // "yes" round.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        WatchingPrompter watching;
        ScopedPrompter scoped(&watching);
        // Neither start value can pass the checks below, so a save that never asks fails the test
        // too.
        int depth = -1;
        bool wrote = false;
        watching.atQuestion = [&] {
            depth = saving().transactionDepth();
            // It writes the child's row, which a transaction of the save might hold. Were it
            // locked, the short timeout turns the wait into a failed write.
            wrote = secondWorkstation().exec(
                QStringLiteral("UPDATE kind SET vorname = ? WHERE kindnr = ?"),
                {Value(yes ? QStringLiteral("Ja") : QStringLiteral("Nein")), Value(kindnr)});
        };
        bovertrag fresh;
        ASSERT_TRUE(fresh.new_(Value(kindnr)));
        fresh.ds.set(QStringLiteral("vertragvon"), Value(QDate(2024, 1, 1)));
        fresh.ds.set(QStringLiteral("bez"), Value(QStringLiteral("neu")));
        watching.expectQuestion(QStringLiteral("Soll der bestehende Vertrag automatisch verkürzt werden?"),
                                yes);
        // The empty date is the open end of the new contract. The write is handed over as a
        // function, so that the save decides whether and when it runs.
        const PeriodSave saved =
            savePeriodChecked(fresh, PeriodKind::Vertrag, kindnr, fresh.getkey().toInt(), QDate(2024, 1, 1),
                              QDate(), true, [&fresh] { return fresh.write(); });
        EXPECT_EQ(saved, yes ? PeriodSave::Saved : PeriodSave::Unresolved);
        EXPECT_TRUE(watching.satisfied()) << watching.unexpected().join(u'\n').toStdString()
                                          << watching.pending().join(u'\n').toStdString();
        EXPECT_EQ(depth, 0) << "the question came inside the save's transaction";
        EXPECT_TRUE(wrote) << secondWorkstation().lastError().toStdString();
        EXPECT_EQ(saving().transactionDepth(), 0);
        // The new contract starts on 2024-01-01, so after "yes" the old one ends the day before,
        // 2023-12-31. Nothing after the last bar means an open end.
        EXPECT_EQ(storedRows(QStringLiteral("SELECT bez, vertragvon, vertragbis FROM ") +
                             table(QStringLiteral("vertrag")) + QStringLiteral(" ORDER BY vertragvon")),
                  yes ? QStringList({"alt|2023-09-01|2023-12-31", "neu|2024-01-01|"})
                      : QStringList({"alt|2023-09-01|"}));
    }
    // The name written during the second question is still there, so the save did not put an older
    // copy of the child over it.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT vorname FROM ") + table(QStringLiteral("kind"))),
              QStringList{"Ja"});
}

// Each test of the suite runs once per store, with the store's name in the test name.
INSTANTIATE_TEST_SUITE_P(Stores, PeriodSaveOnStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
