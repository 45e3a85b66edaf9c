// The task list over all clients on the SQL server, for a user of one client group: it lists
// the tasks of the group's clients only, and a task of another group's client neither opens
// nor makes that client the active one.

#include "app/xapplication.h"
#include "correspondence/forms/tasksinstall.h"
#include "data/boenv.h"
#include "data/systables.h"
#include "fees/hooks.h"
#include "server/backendfixture.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/formsregistry.h"
#include "ui/xformlogic.h"
#include "users/usertables.h"
#include "users/xmandant.h"

#include <QApplication>
#include <QPointer>
#include <QTableView>

namespace kita::test {
namespace {

class AllClientsTasks : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        registerSystemTables();
        registerUserTables();
        return serviceTables() << QStringLiteral("tasks") << QStringLiteral("sysman")
                               << QStringLiteral("sysmgr") << QStringLiteral("sysmgm");
    }
    void SetUp() override
    {
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        setBoUser(7, QStringLiteral("anna"), u'A');
        ctx.setOption(QStringLiteral("ltasks"), Value(true));
        ctx.setOption(QStringLiteral("lqarn"), Value(true));
        // Clients 5 and 6 form the group "Nord", client 7 the group "Süd".
        ASSERT_TRUE(seedRows(QStringLiteral("sysman"), QStringLiteral("mannr, id, einrichtng, name"),
                             {QStringLiteral("5, 'K05', 'Kita Nord', 'Nord'"),
                              QStringLiteral("6, 'K06', 'Hort Nord', 'Nord'"),
                              QStringLiteral("7, 'K07', 'Kita Süd', 'Süd'")}))
            << server().lastError().toStdString();
        ASSERT_TRUE(seedRows(QStringLiteral("sysmgr"), QStringLiteral("mangrpnr, name"),
                             {QStringLiteral("1, 'Nord'"), QStringLiteral("2, 'Süd'")}))
            << server().lastError().toStdString();
        ASSERT_TRUE(
            seedRows(QStringLiteral("sysmgm"), QStringLiteral("idnr, mangrpnr, mannr"),
                     {QStringLiteral("1, 1, 5"), QStringLiteral("2, 1, 6"), QStringLiteral("3, 2, 7")}))
            << server().lastError().toStdString();
        for (const auto &[nr, mannr] : {std::pair{11, 5}, std::pair{12, 6}, std::pair{13, 7}})
            ASSERT_TRUE(
                seedRows(QStringLiteral("tasks"),
                         QStringLiteral("tasknr, tasktype, betreff, erl, vorluser, ccuser, mgnr, mannr, "
                                        "prio"),
                         {QStringLiteral("%1, 'T', 'Aufgabe %1', 0, 0, 0, 0, %2, '1'").arg(nr).arg(mannr)}))
                << server().lastError().toStdString();
        // The user logged in to the group "Nord".
        app.lserverdb = true;
        man = std::make_unique<xmandant>(app);
        man->lmangroups = true;
        man->lgroupfilteron = true;
        man->nmangroupnr = 1;
        feesHooks().openableClients = [this] { return man->mandanten(); };
        feesHooks().activateClient = [this](qint64 client) {
            activated << client;
            ctx.setClient(QStringLiteral("K%1").arg(client, 2, 10, QChar(u'0')), client);
            return true;
        };
        installTasks(formFactory());
        formFactory().add(QStringLiteral("sysdemTask"), [this](const QList<Value> &p) -> ManagedForm * {
            opened << p.value(0).toInt();
            return nullptr;
        });
        main = new MainWindow;
        main->resize(1200, 800);
        main->show();
        QApplication::setActiveWindow(main);
        toolbars().showtoolbar(false);
    }
    void TearDown() override
    {
        formsRegistry().closeallforms();
        toolbars().releasetoolbar();
        delete main.data();
        feesHooks().openableClients = nullptr;
        feesHooks().activateClient = nullptr;
        man.reset();
        setBoUser(0);
        BackendFixture::TearDown();
    }

    xapplication app;
    std::unique_ptr<xmandant> man;
    QList<qint64> activated, opened;
    QPointer<MainWindow> main;
};

TEST_P(AllClientsTasks, AUserOfOneGroupSeesAndOpensTheTasksOfThatGroupOnly)
{
    ASSERT_EQ(man->mandanten(), (QList<qint64>{5, 6}));
    formsRegistry().doform(QStringLiteral("sysdsftasks"));
    QApplication::processEvents();
    auto *slm = main->findChild<xselectlistmodul *>();
    ASSERT_NE(slm, nullptr);
    QList<qint64> listed;
    for (int r = 0; r < slm->lstList->model()->rowCount(); ++r)
        listed << slm->lstList->model()->index(r, 0).data().toLongLong();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (QList<qint64>{11, 12}));
    // Over all clients the column right after the task number gives each task's client number.
    {
        QAbstractItemModel *m = slm->lstList->model();
        ASSERT_GE(m->columnCount(), 2);
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Mand."));
        QStringList clients;
        for (int r = 0; r < m->rowCount(); ++r)
            clients << m->index(r, 0).data().toString() + u'|' + m->index(r, 1).data().toString().trimmed();
        clients.sort();
        EXPECT_EQ(clients, (QStringList{QStringLiteral("11|5"), QStringLiteral("12|6")}));
    }

    // The task of the group's other client makes that client active and opens.
    ASSERT_TRUE(slm->editor);
    slm->editor(QString(), Value(qint64(12)), false);
    EXPECT_EQ(activated, (QList<qint64>{6}));
    EXPECT_EQ(opened, (QList<qint64>{12}));
    // A task of the other group's client, reached without the list: refused with the
    // message, the active client stays.
    prompter.expectMessage(noRightText());
    slm->editor(QString(), Value(qint64(13)), false);
    EXPECT_EQ(activated, (QList<qint64>{6}));
    EXPECT_EQ(opened, (QList<qint64>{12}));
    EXPECT_EQ(ctx.clientNumber(), 6);
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
}

// A user of a group without clients may still open the client being worked in: the list over
// all clients holds that client's tasks, not none and not a refused statement ("IN ()").
TEST_P(AllClientsTasks, AUserWhoMayOpenNoClientSeesTheTasksOfTheActiveClientOnly)
{
    man->nmangroupnr = 3;
    ASSERT_TRUE(man->mandanten().isEmpty());
    formsRegistry().doform(QStringLiteral("sysdsftasks"));
    QApplication::processEvents();
    auto *slm = main->findChild<xselectlistmodul *>();
    ASSERT_NE(slm, nullptr);
    QList<qint64> listed;
    for (int r = 0; r < slm->lstList->model()->rowCount(); ++r)
        listed << slm->lstList->model()->index(r, 0).data().toLongLong();
    EXPECT_EQ(listed, QList<qint64>{11}) << prompter.texts().join(u'\n').toStdString();
    for (const QString &t : prompter.texts())
        EXPECT_FALSE(t.contains(QStringLiteral("Abfrage konnte nicht"))) << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, AllClientsTasks, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
