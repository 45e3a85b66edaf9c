// The due rule on the local system folder and on the SQL server, where empty dates are
// stored as NULL.

#include "correspondence/tasks.h"
#include "data/boenv.h"
#include "data/systables.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

// Runs the same five tasks against each backend and checks which of them count as due for user 7
// and the current client. The tables come about in two ways: serverTables() names them for the
// server, while SetUp creates them itself on the local store. add() writes rows by plain SQL, so
// the dates reach the store just as given.
class DueTasks : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        registerSystemTables();
        return BackendFixture::serverTables() << QStringLiteral("tasks");
    }
    void SetUp() override
    {
        BackendFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it has to be asked for
        // before the store is used.
        if (HasFatalFailure())
            return;
        if (!onServer()) {
            ASSERT_TRUE(createSystemTables(db()));
        }
        setBoUser(7, QStringLiteral("anna"), u'A');
    }
    void TearDown() override
    {
        setBoUser(0);
        BackendFixture::TearDown();
    }
    void add(qint64 nr, const Value &vorlage, const Value &faellig, qint64 mannr, qint64 vorluser = 0)
    {
        // The values follow the column list, where vorluser comes before mannr, the reverse of
        // add()'s parameters.
        ASSERT_TRUE(
            store().exec(QStringLiteral("INSERT INTO ") + table(QStringLiteral("tasks")) +
                             QStringLiteral(" (tasknr, tasktype, betreff, vorlage, faellig, erl, vorluser, "
                                            "ccuser, mgnr, mannr, prio, text, kategorie, erltext, aktion) "
                                            "VALUES (?, 'T', 'Aufgabe', ?, ?, 0, ?, 0, 0, ?, '1', '', '', "
                                            "'', '')"),
                         {Value(nr), vorlage, faellig, Value(vorluser), Value(mannr)}))
            << store().lastError().toStdString();
    }
};

TEST_P(DueTasks, EmptyAndSetDatesAreToldApartOnEveryStore)
{
    const QDate today = ctx.today();
    const qint64 own = ctx.clientNumber(), other = own + 1;
    add(1, Value(QDate()), Value(QDate()), own);              // no dates: due
    add(2, Value(today.addDays(3)), Value(today), own);       // due today
    add(3, Value(today.addDays(1)), Value(QDate()), own);     // resubmission tomorrow
    add(4, Value(QDate()), Value(today.addDays(-1)), other);  // another client
    add(5, Value(QDate()), Value(today.addDays(-1)), own, 8); // another user
    // Tasks 1 and 2 count. Task 2 shows that a due date reached today outweighs a resubmission
    // date three days ahead.
    EXPECT_EQ(countFaelligTasks(true), 2);
    // Without the restriction the server adds task 4 of the other client; task 5 stays out, as it
    // belongs to user 8.
    EXPECT_EQ(countFaelligTasks(false), onServer() ? 3 : 2);
    QList<qint64> shown;
    for (const DueTask &t : dashboardTasks(0))
        shown << t.tasknr;
    // The dated task comes before the one without dates, although its number is higher.
    EXPECT_EQ(shown, (QList<qint64>{2, 1}));
}

INSTANTIATE_TEST_SUITE_P(Stores, DueTasks, ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
