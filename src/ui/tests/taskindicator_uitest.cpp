// The task mark of a record form: the count of open tasks of the record on screen and
// what its clicks open.

#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/taskindicator.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace kita::test {
namespace {

// The indicator asks its form for the reference through gettaskref, so a test changes the record
// on screen by writing ref.
class RecordForm : public xform
{
public:
    QString ref;
    QString gettaskref() const override { return ref; }
};

class TaskIndicator : public ClientFixture
{
protected:
    TaskIndicator() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setOption(QStringLiteral("ltasks"), Value(true));
        // Client 2's task counts too; task 3 is done.
        const struct
        {
            int nr;
            // Any of the three columns can hold a record's reference; the cases below find a task
            // through each of them.
            const char *did1, *did2, *did3;
            bool done;
            int client;
        } tasks[] = {
            {1, "ki0000000007", "", "", false, 1},  {2, "ad0000000003", "", "ki0000000007", false, 2},
            {3, "ki0000000007", "", "", true, 1},   {4, "", "ki0000000008", "", false, 1},
            {5, "ki00000000071", "", "", false, 1},
        };
        // Task 5 has the reference of task 1 with one digit more, so a search by beginning would
        // count it wrongly.
        for (const auto &t : tasks)
            ASSERT_TRUE(db().exec(
                QStringLiteral("INSERT INTO sys.tasks (tasknr, betreff, did1, did2, did3, erl, "
                               "mannr) VALUES (?, 'Anruf', ?, ?, ?, ?, ?)"),
                {Value(qint64(t.nr)), Value(QString::fromLatin1(t.did1)), Value(QString::fromLatin1(t.did2)),
                 Value(QString::fromLatin1(t.did3)), Value(t.done), Value(qint64(t.client))}))
                << db().lastError().toStdString();
        // Both forms a click can open are replaced by makers that note the call: the name and its
        // parameters joined by |. An empty parameter therefore shows as two bars in a row. The
        // null result means that no form is built.
        for (const char *name : {"sysdsftasks", "sysdemTask"})
            formFactory().add(QString::fromLatin1(name),
                              [this, name](const QList<Value> &p) -> ManagedForm * {
                                  QStringList call{QString::fromLatin1(name)};
                                  for (const Value &v : p)
                                      call << v.toString();
                                  calls << call.join(u'|');
                                  return nullptr;
                              });
    }
    // Waits for the window because a child widget reports isVisible only once its window is shown.
    // The check is an EXPECT, as a gtest ASSERT cannot be used in a function that returns a value.
    xtaskindikator *open()
    {
        auto *lay = new QVBoxLayout(&form);
        auto *ti = new xtaskindikator(&form);
        lay->addWidget(ti);
        form.resize(120, 40);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        return ti;
    }
    RecordForm form;
    QStringList calls;
};

TEST_F(TaskIndicator, CountsTheOpenTasksOfTheFirstReference)
{
    xtaskindikator *ti = open();
    const struct
    {
        const char *ref;
        int count;
    } cases[] = {
        {"ki0000000007", 2},              // in did1 and in did3 of another client's task; the done one not
        {"ki0000000008", 1},              // in did2
        {"ki0000000007;ki0000000008", 2}, // only the first reference counts
        {"ki000000000", 0},               // the reference must match exactly
        {"", 0},
        {"ki0000000009", 0},
    };
    // For ki0000000007, tasks 1 and 2 count, task 3 is done and task 5 differs, which gives 2. At
    // 0 both labels are hidden and the text is empty, not "0".
    for (const auto &c : cases) {
        form.ref = QString::fromLatin1(c.ref);
        ti->set();
        EXPECT_EQ(ti->count(), c.count) << c.ref;
        EXPECT_EQ(ti->lblTI->isVisible(), c.count > 0) << c.ref;
        EXPECT_EQ(ti->imgTI->isVisible(), c.count > 0) << c.ref;
        EXPECT_EQ(ti->lblTI->text(), c.count ? QString::number(c.count) : QString()) << c.ref;
    }
    // A reference given to the indicator wins over the form's.
    ti->settaskref(QStringLiteral("ki0000000008"));
    // The form still answers ki0000000009, which counts 0, so the 1 comes from the given
    // reference. settaskref counts by itself, without a call of set.
    EXPECT_EQ(ti->lblTI->text(), QStringLiteral("1"));
    // Task 4 is the one open task of this reference; once it is done, the next set brings the
    // count to 0 and hides the mark.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.tasks SET erl = 1 WHERE tasknr = 4")));
    ti->set();
    EXPECT_FALSE(ti->imgTI->isVisible());
}

TEST_F(TaskIndicator, ClicksListTheTasksAndARightClickMakesOne)
{
    form.ref = QStringLiteral("ki0000000007");
    xtaskindikator *ti = open();
    ti->set();
    renderPng(&form, QStringLiteral("taskindicator"));
    QTest::mouseClick(ti->lblTI, Qt::LeftButton);
    QTest::mouseClick(ti->imgTI, Qt::LeftButton);
    QTest::mouseClick(ti->imgTI, Qt::RightButton);
    // The number lists with the filter FAELLIG, the image with an empty one, and the right click
    // asks for a new task. The reference is the last parameter each time.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("sysdsftasks|FAELLIG|ki0000000007"),
                                  QStringLiteral("sysdsftasks||ki0000000007"),
                                  QStringLiteral("sysdemTask|~NEW~|ki0000000007")}));
}

TEST_F(TaskIndicator, StaysHiddenWithTasksSwitchedOff)
{
    // This record has two open tasks, so the option alone keeps the indicator hidden.
    ctx.setOption(QStringLiteral("ltasks"), Value(false));
    form.ref = QStringLiteral("ki0000000007");
    xtaskindikator *ti = open();
    ti->set();
    EXPECT_FALSE(ti->isVisible());
}

} // namespace
} // namespace kita::test
