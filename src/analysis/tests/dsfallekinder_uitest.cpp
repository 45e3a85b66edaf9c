// The children of all clients in one database: a user who may open the clients of one
// group finds no child of another group, and marked children are deleted after one
// question, each in its own client.

#include "analysis/forms/allesuchen.h"
#include "children/childbos.h"
#include "children/tests/childclient.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "fees/hooks.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QPointer>
#include <QTableView>

namespace kita::test {
namespace {

// Runs the cross-client search forms on one database that holds the children of clients 1, 2 and
// 3, while the rights hook opens only 1 and 2. SetUp seeds the rows and points the global forms
// registry and fee hooks at this fixture, and open() then builds a form from the local factory and
// shows it. Deleting reports each change of client through activateClient, which notes it in
// switched and moves ctx along. TearDown has to put the globals back, because they refer to
// members of the fixture.
class AllChildren : public ClientFixture
{
protected:
    AllChildren() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installChildren();
        // The children of the three clients then lie in one main.kind and differ by mnr, so a
        // search that ignores the rights would return rows of client 3.
        setBoMultipleDatabases(false);
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, id TEXT, "
                                             "name TEXT, einrichtng TEXT, ort TEXT, status TEXT)")));
        // Berg of client 2 and Bauer of client 3 share their first letter, so a search for "b"
        // tells the rights filter apart from the name filter.
        for (const char *sql : {
                 "INSERT INTO sys.sysman (mannr, id, name, einrichtng, ort, status) VALUES (1, 'K01', "
                 "'Sonne', "
                 "'Kita Sonne', 'Augsburg', ''), (2, 'K02', 'Mond', 'Kita Mond', 'Augsburg', ''), "
                 "(3, 'K03', 'Stern', 'Kita Stern', 'Dachau', '')",
                 "INSERT INTO main.kind (kindnr, kindid, name, vorname, status, mnr) VALUES "
                 "(1, 1, 'Anger', 'Lea', '+', 1), (2, 2, 'Berg', 'Tom', '+', 2), (3, 3, 'Christ', 'Ida', "
                 "'+', 3), "
                 "(4, 4, 'Bauer', 'Max', '+', 3)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        registerAlleSuchenForms(factory);
        // The registry is global and keeps a bare pointer, so the earlier factory is remembered
        // and set again before this one is destroyed.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        // The user's rights cover the group of clients 1 and 2; client 3 belongs to another.
        feesHooks().openableClients = [] { return QList<qint64>{1, 2}; };
        // Answers as a successful switch and moves ctx too, so later steps can tell in which
        // client they run.
        feesHooks().activateClient = [this](qint64 client) {
            switched << client;
            ctx.setClient(QStringLiteral("K0%1").arg(client), client);
            return true;
        };
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and the factory it was opened with are still in
        // place. If it has already been destroyed, the QPointer is null and the delete does
        // nothing.
        delete window;
        feesHooks().openableClients = nullptr;
        feesHooks().activateClient = nullptr;
        setBoMultipleDatabases(true);
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Returns null when the factory makes no form. The select form may be a child of the window or
    // the window itself, so both are tried. Call it once per test: window keeps just the latest
    // one for TearDown to delete.
    xselectform *open(const char *form = "dsfallekinder")
    {
        ManagedForm *made = factory.create(QString::fromLatin1(form), {});
        if (!made)
            return nullptr;
        window = qobject_cast<QWidget *>(made->object());
        window->show();
        QApplication::setActiveWindow(window);
        auto *f = window->findChild<xselectform *>();
        return f ? f : qobject_cast<xselectform *>(window.data());
    }
    // Joins columns 0 and 2 of each list row, both trimmed, into texts such as "2 Berg", in the
    // order the list shows.
    static QStringList rowsOf(const xselectform *f)
    {
        QStringList out;
        const QAbstractItemModel *m = f->slm->lstList->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString().trimmed() + u' ' +
                       m->index(r, 2).data().toString().trimmed();
        return out;
    }

    FormFactory factory;
    FormFactory *saved = nullptr;
    QPointer<QWidget> window;
    QList<qint64> switched;
};

TEST_F(AllChildren, OnlyChildrenOfOpenableClientsAreFoundAndEachIsDeletedInItsOwnClient)
{
    xselectform *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kinder mandantenübergreifend suchen"));
    typeInto(f, QStringLiteral("txtCaName"), QStringLiteral("b"));
    clickButton(f, QStringLiteral("cmdSearch"));
    EXPECT_EQ(rowsOf(f), QStringList{"2 Berg"}) << "Bauer of client 3 is not found";

    // Clearing the form removes the "b", so the next search has no criteria and asks first.
    // Confirmed, it lists both openable clients and still leaves out Christ and Bauer.
    clickButton(f, QStringLiteral("cmdNewSearch"));
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(f, QStringLiteral("cmdSearch"));
    EXPECT_EQ(rowsOf(f), (QStringList{"1 Anger", "2 Berg"}));

    // Declined: nothing is deleted and no client switched.
    f->slm->lstList->selectAll();
    // Lets the form take in the new selection before the delete button is pressed.
    QApplication::processEvents();
    prompter.expectQuestion(QString(), false);
    clickButton(f, QStringLiteral("cmdDsDelete"));
    EXPECT_TRUE(switched.isEmpty());
    prompter.expectQuestion(QString(), true);
    clickButton(f, QStringLiteral("cmdDsDelete"));
    // Children 1 and 2 are gone, and the two rows of client 3 are untouched.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT kindnr, mnr FROM main.kind ORDER BY kindnr")),
              (QStringList{"3|3", "4|3"}));
    // The last deleted child's client stays the active one.
    EXPECT_EQ(switched, QList<qint64>{2});
    // Two children were deleted but only one switch was recorded: Anger belongs to client 1, for
    // which no change was reported, and Berg needed the change to 2.
    EXPECT_EQ(ctx.clientNumber(), 2);
}

// Replaces the removal form by a recorder, so the test sees which guardian is asked about and
// which client is active at that moment.
TEST_F(AllChildren, EachMarkedGuardianIsAskedForInItsOwnClient)
{
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.adressen (adrnr, name, vorname, erzber, mnr) VALUES (1, 'Anger', 'Eva', 1, 1), "
        "(2, 'Berg', 'Udo', 1, 2), (3, 'Christ', 'Ute', 1, 3)")));
    // The removal question, answered with "keep": who it was asked for, and in which client.
    QStringList asked;
    // The client is read when the form is requested, so a switch that came too late would show up
    // as "Berg, Udo in 1". Returning null means that no form opens and nothing is confirmed.
    factory.add(QStringLiteral("frmadrdelarv"), [&](const QList<Value> &params) -> ManagedForm * {
        asked << params.value(0).toString() + QStringLiteral(" in ") + QString::number(ctx.clientNumber());
        return nullptr;
    });
    xselectform *f = open("dsfalleerzber");
    ASSERT_NE(f, nullptr);
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(f, QStringLiteral("cmdSearch"));
    EXPECT_EQ(f->slm->lstList->model()->rowCount(), 2) << "client 3's guardian is not found";
    f->slm->lstList->selectAll();
    QApplication::processEvents();
    clickButton(f, QStringLiteral("cmdDsDelete"));
    EXPECT_EQ(asked, (QStringList{"Anger, Eva in 1", "Berg, Udo in 2"}));
    // No removal was confirmed, so all three guardians remain, those of the openable clients
    // included.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT adrnr FROM main.adressen ORDER BY adrnr")),
              (QStringList{"1", "2", "3"}));
}

} // namespace
} // namespace kita::test
