// The due rule of tasks and notes, the count of due tasks, the info centre's own rule
// and what a task's references open.

#include "correspondence/tasks.h"
#include "data/boenv.h"
#include "support/clientfixture.h"

#include <optional>

namespace kita::test {
namespace {

// Client K1 carries number 1, which is the default mannr below, so a task counts as the client's
// own unless a case says otherwise.
class Tasks : public ClientFixture
{
protected:
    Tasks() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        // User 7 is the viewer: a case with 7 in vorluser or ccuser is the viewer's own, one with
        // 8 belongs to somebody else.
        setBoUser(7, QStringLiteral("anna"), u'A');
    }
    // User and client group are set through free functions, not in the fixture object, so they are
    // put back to 0 here lest the next test start with them.
    void TearDown() override
    {
        setBoUser(0);
        setBoClientGroupNumber(0);
    }

    // One task: offsets of the dates from today (none: empty), users, group, client.
    struct Task
    {
        const char *what;
        std::optional<int> vorlage;
        std::optional<int> faellig;
        qint64 vorluser = 0;
        qint64 ccuser = 0;
        qint64 mgnr = 0;
        bool erl = false;
        qint64 mannr = 1;
    };
    // ASSERT_TRUE leaves only this helper when it fails. The calling test is marked as failed but
    // runs on.
    void insert(qint64 nr, const Task &t)
    {
        // Offsets count from ctx.today(): -1 is yesterday, 0 is today. An empty offset stores a
        // null date, which is not the same as offset 0.
        const auto day = [this](std::optional<int> o) {
            return o ? Value(ctx.today().addDays(*o)) : Value(QDate());
        };
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.tasks (tasknr, tasktype, betreff, vorlage, faellig, "
                                     "vorluser, ccuser, mgnr, erl, mannr, prio) VALUES "
                                     "(?, 'T', ?, ?, ?, ?, ?, ?, ?, ?, '2')"),
                      {Value(nr), Value(QString::fromUtf8(t.what)), day(t.vorlage), day(t.faellig),
                       Value(t.vorluser), Value(t.ccuser), Value(t.mgnr), Value(t.erl), Value(t.mannr)}))
            << db().lastError().toStdString();
    }
};

TEST_F(Tasks, TheDueRuleDecidesForUserAndClientGroup)
{
    // group: the viewer's active client group; due / shown: for the task count, the
    // toolbar's list of due tasks and the info centre (which leaves the client group out).
    struct Case
    {
        // The initialisers are positional: a field inserted into Task shifts the meaning of the
        // rows below.
        Task task;
        qint64 group;
        bool due;
        // shown differs from due only where a group is involved. A group 4 task without a user is
        // hidden from the count for a viewer in group 5, yet the info centre shows it. With
        // responsible user 8 and the viewer in group 4 it is the reverse: the group makes it due,
        // but the info centre sees only another user's task.
        bool shown;
    } cases[] = {
        // what, resubmission, due, responsible, informed, group, done, client
        {{"no dates, nobody: due at once", std::nullopt, std::nullopt, 0, 0, 0, false, 1}, 0, true, true},
        {{"resubmission later, due date passed", 5, -1, 0, 0, 0, false, 1}, 0, true, true},
        {{"both dates later", 2, 3, 0, 0, 0, false, 1}, 0, false, false},
        {{"resubmission today", 0, std::nullopt, 0, 0, 0, false, 1}, 0, true, true},
        {{"done", std::nullopt, std::nullopt, 0, 0, 0, true, 1}, 0, false, false},
        {{"other responsible user", std::nullopt, std::nullopt, 8, 0, 0, false, 1}, 0, false, false},
        {{"informed user", std::nullopt, std::nullopt, 8, 7, 0, false, 1}, 0, true, true},
        {{"responsible user", std::nullopt, -3, 7, 0, 0, false, 1}, 0, true, true},
        {{"group 4, viewer in group 4", std::nullopt, std::nullopt, 0, 0, 4, false, 1}, 4, true, true},
        {{"group 4, viewer in group 5", std::nullopt, std::nullopt, 0, 0, 4, false, 1}, 5, false, true},
        {{"group 4, viewer outside groups", std::nullopt, std::nullopt, 0, 0, 4, false, 1}, 0, false, true},
        {{"other user with the viewer's group", std::nullopt, std::nullopt, 8, 0, 4, false, 1},
         4,
         true,
         false},
        {{"task of another client", std::nullopt, std::nullopt, 0, 0, 0, false, 2}, 0, false, false},
    };
    for (const Case &c : cases) {
        // The table is emptied for each case, so the expected numbers can only be 0 or 1.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.tasks")));
        insert(1, c.task);
        setBoClientGroupNumber(c.group);
        EXPECT_EQ(countFaelligTasks(false), c.due ? 1 : 0) << c.task.what;
        EXPECT_EQ(dueTaskRows(currentTaskViewer()).size(), c.due ? 1 : 0) << c.task.what;
        // A limit of 0 does not mean an empty list: the shown cases expect their one row with it.
        EXPECT_EQ(dashboardTasks(0).size(), c.shown ? 1 : 0) << c.task.what;
    }
}

TEST_F(Tasks, TheInfoCentreListsAtMost101OfTheDueTasksLatestFirst)
{
    // Task i was due i days ago, so task 1 has the latest date, task 120 the earliest, and the
    // whole set is due.
    for (int i = 1; i <= 120; ++i)
        insert(i, {"Aufgabe", std::nullopt, -i, 0, 0, 0, false, 1});
    int total = 0;
    // The limit cuts the list but not the total: 101 rows come back while total still reports 120.
    const QList<DueTask> tasks = dashboardTasks(101, &total);
    EXPECT_EQ(total, 120);
    ASSERT_EQ(tasks.size(), 101);
    EXPECT_EQ(tasks.first().tasknr, 1);
    EXPECT_EQ(tasks.first().faellig, ctx.today().addDays(-1));
    EXPECT_EQ(tasks.first().prio, QStringLiteral("2"));
    // The names are padded with blanks to seven characters, and an unknown priority gives seven
    // blanks instead of an empty string.
    EXPECT_EQ(getTaskPrio(tasks.first().prio), QStringLiteral("Hoch   "));
    EXPECT_EQ(getTaskPrio(QStringLiteral("0")), QStringLiteral("Niedrig"));
    EXPECT_EQ(getTaskPrio(QStringLiteral("9")), QStringLiteral("       "));
}

TEST(TaskReferences, OpenTheRecordOrThePageOfTheFirstReference)
{
    // A reference is a two-letter prefix and the key padded with zeros to ten digits; taskRefKey
    // turns it back into the number.
    const QString child = taskRef(QStringLiteral("ki"), 57);
    EXPECT_EQ(child, QStringLiteral("ki0000000057"));
    EXPECT_EQ(taskRefKey(child), 57);
    struct Case
    {
        // did is the first reference; the second is the child 57 in each case. A record reference
        // such as mi0000000012 opens its own key 12. A page reference such as eb4 opens the form
        // with the second reference's key 57 on page e4, but for a note it opens record 4 itself.
        // An unknown prefix or a key of zero gives an empty form and key 0.
        const char *did;
        bool note;
        const char *bo;
        const char *form;
        qint64 key;
        const char *page;
    } cases[] = {
        {"ki0000000057", false, "", "frmKind", 57, ""},
        {"mi0000000012", false, "", "frmMitarb", 12, ""},
        {"eb4", false, "", "frmKind", 57, "e4"},
        {"eb4", true, "", "demerzber", 4, ""},
        {"be9", false, "", "frmKind", 57, "b9"},
        {"bg3", false, "", "frmKind", 57, "g3"},
        {"gk2", false, "", "frmKind", 57, "u2"},
        {"an5", false, "", "frmMitarb", 57, "a5"},
        {"gl6", false, "", "frmMitarb", 57, "g6"},
        {"ad8", false, "boadressen", "demadressen", 8, ""},
        {"zz8", false, "", "", 0, ""},
        {"ki0000000000", false, "", "", 0, ""},
    };
    for (const Case &c : cases) {
        const ReferenceTarget t =
            referenceTarget(QString::fromLatin1(c.did), child, c.note, QString::fromLatin1(c.bo));
        EXPECT_EQ(t.form, QString::fromLatin1(c.form)) << c.did;
        EXPECT_EQ(t.key, c.key) << c.did;
        EXPECT_EQ(t.page, QString::fromLatin1(c.page)) << c.did;
    }
}

} // namespace
} // namespace kita::test
