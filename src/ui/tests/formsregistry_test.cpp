/*
 * Drives a FormsRegistry with fake forms and checks which calls reach them and in what order. The
 * fixture's add() puts a creator into the factory; doform() then makes the registry create, run,
 * bring to front or release a fake, and these steps append lines such as "run frmKind" to one
 * shared journal. Tests compare the journal as a whole, or clear it first so that only the calls
 * under test remain. Messages go to the scripted prompter and log lines to the context, both of
 * which have to be in place before the first doform().
 */
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace kita;

namespace {
// A form without widgets that writes what happens to it into a shared journal.
class FakeForm : public QObject, public ManagedForm
{
public:
    FakeForm(QString name, bool modal, QStringList *journal)
        : m_name(std::move(name)), m_modal(modal), m_journal(journal)
    {
    }
    QString name() const override { return m_name; }
    QString caption() const override { return "Fenster " + m_name; }
    bool isModal() const override { return m_modal; }
    Value run() override
    {
        m_journal->append("run " + m_name);
        // Lets a test act in the middle of run(), while the registry is still inside doform() for
        // this form.
        if (onRun)
            onRun();
        // Only a modal run has a result; a modeless one gives a null Value, which doform() hands
        // on and the tests check with isNull().
        return m_modal ? Value(QString("Ergebnis " + m_name)) : Value();
    }
    void activate() override { m_journal->append("front " + m_name); }
    void release() override
    {
        m_journal->append("release " + m_name);
        // The object lives on until an event loop handles the deferred deletion, so a released
        // form can still exist when the test ends.
        deleteLater();
    }
    QObject *object() override { return this; }
    void initdata(const QList<Value> &params) override
    {
        QStringList p;
        for (const Value &v : params)
            p.append(v.toString());
        m_journal->append("initdata " + m_name + " " + p.join(','));
    }
    void onmessage(const QString &subject, const QString &action, const Value &params) override
    {
        m_journal->append("message " + m_name + " " + subject + "/" + action + "/" + params.toString());
    }
    bool QueryUnload() override
    {
        m_journal->append("ask " + m_name);
        return !refuse;
    }

    bool refuse = false;
    std::function<void()> onRun;

private:
    QString m_name;
    bool m_modal;
    QStringList *m_journal;
};

struct Registry : ::testing::Test
{
    // The order of the members matters: the scopes and the registry hold pointers to the context,
    // script and factory, and destruction in reverse order ends them before what they point to.
    SimpleContext context;
    ScriptedPrompter script;
    ScopedAppContext useContext{&context};
    ScopedPrompter usePrompter{&script};
    FormFactory factory;
    FormsRegistry registry{&factory};
    QStringList journal;
    // Each pointer turns null when its form is deleted, so the destructor can go through the list
    // without deleting a form twice.
    QList<QPointer<FakeForm>> created;

    void add(const QString &name, bool modal)
    {
        factory.add(name, [this, name, modal](const QList<Value> &params) {
            QStringList p;
            for (const Value &v : params)
                p.append(v.toString());
            // The name is written as asked for, before a list id is joined to it: "create sysList
            // Gemeinden" is followed by "run sysListGemeinden".
            journal.append("create " + name + " " + p.join(','));
            // A list form is one class shown once per list id.
            const QString formName =
                name == "sysList" && !params.isEmpty() ? name + params.first().toString() : name;
            auto *f = new FakeForm(formName, modal, &journal);
            created.append(f);
            return f;
        });
    }
    ~Registry() override
    {
        // Takes away forms still open and those whose deferred deletion never ran. This body runs
        // before the members are destroyed, so registry and journal are still there while the
        // forms go.
        for (const QPointer<FakeForm> &f : created)
            delete f.data();
    }
};
} // namespace

TEST_F(Registry, ModelessFormIsReusedWithItsNewParameters)
{
    add("frmKind", false);
    EXPECT_TRUE(registry.doform("frmKind", {Value(QString("K1"))}).isNull());
    EXPECT_EQ(registry.getformnr("FRMKIND"), 1);
    EXPECT_TRUE(registry.doform("FRMKIND", {Value(QString("K2")), Value(QString("P"))}).isNull());
    registry.doform("frmKind");
    // The first call creates and runs the form. The second finds it whatever the case of the name,
    // hands K2 and P to initdata() and brings it to front. The third has no parameters, so
    // initdata() is left out.
    EXPECT_EQ(journal, (QStringList{"create frmKind K1", "run frmKind", "initdata frmKind K2,P",
                                    "front frmKind", "front frmKind"}));
    EXPECT_EQ(registry.count(), 1);
    EXPECT_EQ(created.size(), 1);
}

TEST_F(Registry, ListFormsAreFoundByListId)
{
    add("sysList", false);
    registry.doform("sysList", {Value(QString("Gemeinden"))});
    registry.doform("sysList", {Value(QString("Schulen"))});
    // Name and list id together make "syslistgemeinden", which matches the first form when case is
    // ignored; it comes to front and the count stays at 2.
    registry.doform("syslist", {Value(QString("gemeinden"))});
    EXPECT_EQ(registry.count(), 2);
    EXPECT_EQ(registry.getformnr("SYSLISTSCHULEN"), 2);
    EXPECT_EQ(journal.last(), "front sysListGemeinden");
}

TEST_F(Registry, ModalFormsReturnTheirResultAndAreNeverRegistered)
{
    add("sysfrmPick", true);
    EXPECT_EQ(registry.doform("sysfrmPick", {Value(qint64(7))}).toString(), "Ergebnis sysfrmPick");
    // The first form was released after its run, so this call has to create a new one. Without
    // parameters its create line ends in a blank.
    EXPECT_EQ(registry.doform("sysfrmPick").toString(), "Ergebnis sysfrmPick");
    EXPECT_EQ(registry.count(), 0);
    EXPECT_EQ(journal, (QStringList{"create sysfrmPick 7", "run sysfrmPick", "release sysfrmPick",
                                    "create sysfrmPick ", "run sysfrmPick", "release sysfrmPick"}));
}

TEST_F(Registry, UnknownOrRefusedFormsLeaveNothingBehind)
{
    // A form that refuses has told the user why; a name nobody registered is told here,
    // and named in the log.
    script.allowMessages(false);
    script.expectMessage("Diese Funktion ist in dieser Version nicht verfügbar.");
    factory.add("frmNie", [](const QList<Value> &) { return nullptr; });
    EXPECT_TRUE(registry.doform("frmNie").isNull());
    // The blanks around the name are dropped before it is logged, as the log line checked below
    // shows.
    EXPECT_TRUE(registry.doform(" frmGibtsNicht ", {Value(qint64(4))}).isNull());
    EXPECT_EQ(registry.count(), 0);
    EXPECT_TRUE(script.satisfied()) << script.unexpected().join("\n").toStdString();
    EXPECT_EQ(context.silentLines(), QStringList{"Nicht verfügbar: frmGibtsNicht"});

    // Without any factory as well.
    FormsRegistry bare;
    script.expectMessage("nicht verfügbar");
    EXPECT_TRUE(bare.doform("frmKind").isNull());
    EXPECT_TRUE(script.satisfied());
}

TEST_F(Registry, MessageReachesEveryFormInOrder)
{
    add("frmA", false);
    add("frmB", false);
    registry.doform("frmA");
    registry.doform("frmB");
    // Drops the create and run lines of the two doform() calls above.
    journal.clear();
    registry.message("MITARB", "SAVED", Value(qint64(42)));
    EXPECT_EQ(journal, (QStringList{"message frmA MITARB/SAVED/42", "message frmB MITARB/SAVED/42"}));
}

TEST_F(Registry, CloseallformsStopsAtTheFirstRefusal)
{
    add("frmA", false);
    add("frmB", false);
    add("frmC", false);
    registry.doform("frmA");
    registry.doform("frmB");
    registry.doform("frmC");
    // The list follows the order of creation, so index 1 is frmB.
    created.at(1)->refuse = true;
    journal.clear();
    EXPECT_FALSE(registry.closeallforms());
    // Each form is asked and released before the next one is asked. The refusal of frmB ends the
    // round, so frmC is not even asked, but frmA is already gone.
    EXPECT_EQ(journal, (QStringList{"ask frmA", "release frmA", "ask frmB"}));
    EXPECT_EQ(registry.count(), 2);
    // Positions count from 1 and close up: frmB moves from 2 to 1 once frmA has left. For a name
    // not registered the answer is 0.
    EXPECT_EQ(registry.getformnr("frmB"), 1);
    EXPECT_EQ(registry.getformnr("frmA"), 0);
    created.at(1)->refuse = false;
    EXPECT_TRUE(registry.closeallforms());
    EXPECT_EQ(registry.count(), 0);
}

TEST_F(Registry, CloseallformsAsksTheRunningModalFormFirst)
{
    add("frmA", false);
    add("sysfrmDlg", true);
    registry.doform("frmA");
    bool closed = false;
    // The modal form is running while the program is asked to quit.
    factory.add("sysfrmDlg", [this, &closed](const QList<Value> &) {
        auto *f = new FakeForm("sysfrmDlg", true, &journal);
        f->onRun = [this, &closed] { closed = registry.closeallforms(); };
        return f;
    });
    journal.clear();
    registry.doform("sysfrmDlg");
    EXPECT_TRUE(closed);
    // The modal form is released inside closeallforms(), before frmA is asked, and doform() must
    // not release it a second time when run() returns.
    EXPECT_EQ(journal, (QStringList{"run sysfrmDlg", "ask sysfrmDlg", "release sysfrmDlg", "ask frmA",
                                    "release frmA"}));
    EXPECT_EQ(registry.count(), 0);
}

TEST_F(Registry, DuplicateNameWarnsAndDestroyedFormsLeave)
{
    FakeForm a("frmX", false, &journal);
    // Differs from the first name in case only, which is enough to count as a duplicate.
    auto *b = new FakeForm("FRMX", false, &journal);
    EXPECT_TRUE(registry.addform(&a));
    script.expectMessage("Formular bereits registriert");
    EXPECT_FALSE(registry.addform(b));
    // Stops here if the warning is missing, because the next lines read the first prompt of the
    // list.
    ASSERT_TRUE(script.satisfied());
    EXPECT_EQ(script.prompts().at(0).caption, "FormManager - Fehler");
    EXPECT_EQ(script.prompts().at(0).icon, Prompter::Icon::Warning);
    // The registry did not take this form, so the test still has to delete it.
    delete b;
    auto *c = new FakeForm("frmY", false, &journal);
    EXPECT_TRUE(registry.addform(c));
    EXPECT_EQ(registry.getformreference(2), c);
    // Valid positions are 1 to count(), here 1 and 2; 3 and 0 both give a null pointer.
    EXPECT_EQ(registry.getformreference(3), nullptr);
    EXPECT_EQ(registry.getformreference(0), nullptr);
    // Deleting the object is enough to take it off the registry, without a call of removeform():
    // the count falls from 2 to 1.
    delete c;
    EXPECT_EQ(registry.count(), 1);
    registry.removeform("frmx");
    EXPECT_EQ(registry.count(), 0);
}
