// SIGTERM to the running program, in this process: an edit form holding changes saves
// them as its close would on "Ja", and a modal dialog no longer holds the program; the
// program ends within 10 seconds either way.

#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/forms/termination.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace kita;
using namespace kita::test;

namespace {

// Runs act once the main window shows with no dialog over it.
void whenTheMainWindowShows(std::function<void()> act, int tries = 600)
{
    QTimer::singleShot(20, [act, tries] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) && w->isVisible() && !QApplication::activeModalWidget()) {
                act();
                return;
            }
        if (tries > 0)
            whenTheMainWindowShows(act, tries - 1);
        else
            QApplication::closeAllWindows();
    });
}

QWidget *openForm(const QString &name)
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *f = qobject_cast<xform *>(w);
            f && f->cname.compare(name, Qt::CaseInsensitive) == 0 && f->isVisible())
            return f;
    return nullptr;
}

void sendTerminate(int afterMs)
{
    QTimer::singleShot(afterMs, [] { ::kill(::getpid(), SIGTERM); });
}

class Shutdown : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
        ASSERT_FALSE(home.isEmpty());
    }
    void TearDown() override { currentUser() = xuser(); }

    // Runs the program until it ends; the milliseconds it ran after the signal went.
    qint64 run(std::function<void()> atMain)
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        closeOnTerminate();
        // A program that does not end fails the test instead of hanging it.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "the program did not end";
            for (ManagedForm *f : formsRegistry().openForms())
                f->release();
            QCoreApplication::exit(0);
        });
        watchdog.start(30000);
        whenTheMainWindowShows(atMain);
        root.run(home, QString(), QString());
        return m_clock.isValid() ? m_clock.elapsed() : -1;
    }

    void terminateIn(int ms)
    {
        QTimer::singleShot(ms, [this] { m_clock.start(); });
        sendTerminate(ms);
    }

    QStringList groups()
    {
        Session s;
        if (!s.openExisting(home + QStringLiteral("MANDANT1"), home + QStringLiteral("system")))
            return {QStringLiteral("no client database")};
        QueryResult r;
        s.connection().query(QStringLiteral("SELECT trim(bez) FROM main.gruppe ORDER BY bez"), {}, r);
        QStringList out;
        for (const auto &row : r.rows)
            out << row.value(0).toString();
        return out;
    }

    QTemporaryDir dir;
    QString home;
    ScriptedPrompter prompter;
    QElapsedTimer m_clock;
};

} // namespace

TEST_F(Shutdown, AnEditFormHoldingChangesSavesThem)
{
    bool typed = false;
    const qint64 took = run([&] {
        formsRegistry().doform(QStringLiteral("demgruppe"), {Value(QStringLiteral("~NEW~"))});
        QApplication::processEvents();
        QWidget *group = openForm(QStringLiteral("demgruppe"));
        ASSERT_NE(group, nullptr);
        typeInto(group, QStringLiteral("txtBez"), QStringLiteral("Bären"));
        typed = true;
        terminateIn(50);
    });
    EXPECT_TRUE(typed);
    EXPECT_GE(took, 0);
    EXPECT_LT(took, 10000);
    EXPECT_EQ(groups(), QStringList{QStringLiteral("Bären")});
}

TEST_F(Shutdown, AModalDialogEndsWithTheProgram)
{
    bool shown = false;
    const qint64 took = run([&] {
        QTimer::singleShot(300, [&] { shown = QApplication::activeModalWidget() != nullptr; });
        terminateIn(600);
        formsRegistry().doform(QStringLiteral("frmSelectDioezese"));
    });
    EXPECT_TRUE(shown);
    EXPECT_GE(took, 0);
    EXPECT_LT(took, 10000);
}

// The client record is stored by "OK" only: a client typed and the program ended before
// it confirmed is not there at the next start.
TEST_F(Shutdown, AClientTypedButNotConfirmedIsNotStored)
{
    bool typed = false;
    QTimer poll;
    const qint64 took = run([&] {
        // Typed into once the record form shows, then the program is told to end.
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *client = openForm(QStringLiteral("demsysman"));
            if (!client || typed)
                return;
            poll.stop();
            typeInto(client, QStringLiteral("txtEinrichtng"), QStringLiteral("Kita Regenbogen"));
            typeInto(client, QStringLiteral("txtName"), QStringLiteral("Kita Regenbogen"));
            typeInto(client, QStringLiteral("txtId"), QStringLiteral("REGEN"));
            typed = true;
            terminateIn(50);
        });
        poll.start();
        formsRegistry().doform(QStringLiteral("demsysman"), {Value(QStringLiteral("~NEW~"))});
        if (!typed)
            terminateIn(10); // the form did not open: end rather than wait
    });
    EXPECT_TRUE(typed) << prompter.texts().join(u'\n').toStdString();
    EXPECT_GE(took, 0);
    EXPECT_LT(took, 10000);
    Session s;
    ASSERT_TRUE(s.openSystem(home + QStringLiteral("system")));
    EXPECT_EQ(s.connection()
                  .selectValue(QStringLiteral("SELECT count(*) FROM sys.sysman WHERE trim(id) = 'REGEN'"))
                  .toInt(),
              0);
    EXPECT_GE(s.connection().selectValue(QStringLiteral("SELECT count(*) FROM sys.sysman")).toInt(), 1);
}
