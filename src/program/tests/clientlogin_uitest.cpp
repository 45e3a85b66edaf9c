// The client login of the real program, in this process and offscreen: a new
// installation opens its first client; with two clients the start asks which one,
// unless the workstation names one of the user's group.

#include "app/xapplication.h"
#include "app/xprofile.h"
#include "data/clientschema.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// Ends the main loop once the main window shows and no dialog is open; its caption
// goes to caption.
void quitAtTheMainWindow(QString *caption, int tries = 600)
{
    QTimer::singleShot(20, [caption, tries] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) && w->isVisible() && !QApplication::activeModalWidget()) {
                *caption = w->windowTitle();
                QApplication::quit();
                return;
            }
        if (tries > 0)
            quitAtTheMainWindow(caption, tries - 1);
        else
            QApplication::closeAllWindows();
    });
}

class ClientLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
        ASSERT_FALSE(home.isEmpty());
    }
    void TearDown() override { currentUser() = xuser(); }

    // Runs the program windowed; the main window's caption, "" when it never showed.
    QString start()
    {
        QString caption;
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        quitAtTheMainWindow(&caption);
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        return caption;
    }
    void system(const QString &sql)
    {
        Session s;
        ASSERT_TRUE(s.openSystem(home + QStringLiteral("system")));
        ASSERT_TRUE(s.connection().exec(sql)) << s.connection().lastError().toStdString();
    }
    // A client of the group with its database in the installation's data folder.
    void addClient(int mannr, const QString &id, const QString &name, int group)
    {
        ASSERT_TRUE(data_create_db(home + id));
        system(QStringLiteral(
                   "INSERT INTO sys.sysman (mannr, id, einrichtng, name) VALUES (%1, '%2', '%3', '%3')")
                   .arg(mannr)
                   .arg(id, name));
        system(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (100 + %1, %1, %2)")
                   .arg(mannr)
                   .arg(group));
    }
    void setDefault(int mannr)
    {
        xprofile ws;
        ws.cinifilename = home + QStringLiteral("diva.ini");
        ASSERT_TRUE(
            ws.set(QStringLiteral("Allgemein"), QStringLiteral("DefaultMandant"), Value(qint64(mannr))));
    }
    // Answers the client selection with the row of that facility.
    void choose(const QString &facility)
    {
        whenModal([facility](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Mandant auswählen"));
            auto *list = control<QTreeWidget>(w, QStringLiteral("lstMandanten"));
            const QList<QTreeWidgetItem *> rows = list->findItems(facility, Qt::MatchExactly, 0);
            ASSERT_EQ(rows.size(), 1);
            list->setCurrentItem(rows.first());
            clickButton(w, QStringLiteral("cmdOK"));
        });
    }

    QTemporaryDir dir;
    QString home;
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(ClientLogin, FirstClientThenTheChoiceAndTheWorkstationsDefault)
{
    // A new installation opens on its first client.
    EXPECT_TRUE(start().endsWith(QStringLiteral("Mandant 1 (MANDANT1)")));
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("MANDANT1/DIDI.db")));

    // With a second client and no default the start asks.
    system(QStringLiteral("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Standard', 'A'), "
                          "(2, 'Nord', 'A')"));
    addClient(2, QStringLiteral("KITA2"), QStringLiteral("Kita Regenbogen"), 1);
    choose(QStringLiteral("Kita Regenbogen"));
    EXPECT_TRUE(start().endsWith(QStringLiteral("Kita Regenbogen (KITA2)")));

    // The workstation's default client opens without a question.
    setDefault(2);
    EXPECT_TRUE(start().endsWith(QStringLiteral("Kita Regenbogen (KITA2)")));

    // A default outside the user's group is not opened: the start asks again.
    addClient(3, QStringLiteral("NORD"), QStringLiteral("Kita Nord"), 2);
    setDefault(3);
    choose(QStringLiteral("Mandant 1"));
    EXPECT_TRUE(start().endsWith(QStringLiteral("Mandant 1 (MANDANT1)")));
}
