// The bookings of all clients in one database: the list shows the clients the user may
// open, chooses one client, and deletes each marked booking in its own client, naming a
// row it could not delete and leaving the client active that was active before.

#include "children/childbos.h"
#include "children/tests/childclient.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "fees/hooks.h"
#include "occupancy/forms/dsfbuchungen.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

class AllBookings : public ClientFixture
{
protected:
    AllBookings() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installChildren();
        // A program-wide setting, like the form factory and the fee hooks below; TearDown has to
        // set each of them back for later tests.
        setBoMultipleDatabases(false);
        ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, id TEXT, "
                                             "name TEXT, einrichtng TEXT, ort TEXT, status TEXT)")));
        // One child and one booking per client, with matching numbers: booking 21 belongs to child
        // 2 in client 2. A row left over or missing thus points straight to its client.
        for (const char *sql : {
                 "INSERT INTO sys.sysman (mannr, id, name, einrichtng, ort, status) VALUES (1, 'K01', "
                 "'Sonne', "
                 "'Kita Sonne', 'Augsburg', ''), (2, 'K02', 'Mond', 'Kita Mond', 'Augsburg', ''), (3, 'K03', "
                 "'Stern', 'Kita Stern', 'Augsburg', '')",
                 "INSERT INTO main.kind (kindnr, kindid, name, vorname, status, aufndat, mnr) VALUES "
                 "(1, 1, 'Anger', 'Lea', '+', '2024-09-01', 1), (2, 2, 'Berg', 'Tom', '+', '2024-09-01', 2), "
                 "(3, 3, 'Christ', 'Ida', '+', '2024-09-01', 3)",
                 "INSERT INTO main.belegung (idnr, kindnr, art, belvon, mnr) VALUES (11, 1, '0', "
                 "'2024-09-01', 1), "
                 "(21, 2, '0', '2024-09-01', 2), (31, 3, '0', '2024-09-01', 3)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        registerBookingListForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        feesHooks().openableClients = [] { return QList<qint64>{1, 2, 3}; };
        // The third client's folder cannot be opened.
        feesHooks().activateClient = [this](qint64 client) {
            // Logged before the refusal, so the list shows attempts as well as successful
            // switches. A refused client leaves ctx as it was.
            switched << client;
            if (client == 3)
                return false;
            ctx.setClient(QStringLiteral("K0%1").arg(client), client);
            return true;
        };
    }
    void TearDown() override
    {
        // Deleted first, while the hooks and the factory it was made with are still in place. The
        // QPointer is null if no window was opened or it has already gone, and deleting null does
        // nothing.
        delete window;
        // The activation hook captures this fixture and must not outlive it.
        feesHooks().openableClients = nullptr;
        feesHooks().activateClient = nullptr;
        setBoMultipleDatabases(true);
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        // Fails the test if an announced prompt never appeared; the check above covers prompts
        // nobody announced.
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Returns the search form whether it is a child of the created window or that window itself,
    // and null if the factory cannot make it.
    xselectform *open()
    {
        ManagedForm *made = factory.create(QStringLiteral("dsfallebuchungen"), {});
        if (!made)
            return nullptr;
        window = qobject_cast<QWidget *>(made->object());
        window->show();
        QApplication::setActiveWindow(window);
        auto *f = window->findChild<xselectform *>();
        return f ? f : qobject_cast<xselectform *>(window.data());
    }
    // Joins columns 0 and 2 of each row into a short text such as "2 Berg", in the order shown.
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

TEST_F(AllBookings, OneClientIsChosenAndEachMarkedBookingDeletedInItsOwnClient)
{
    xselectform *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Buchungen suchen"));
    auto *client = control<QComboBox>(f, QStringLiteral("cboMandant"));
    ASSERT_NE(client, nullptr);
    client->setCurrentIndex(client->findText(QStringLiteral("Kita Mond Augsburg")));
    clickButton(f, QStringLiteral("cmdSearch"));
    EXPECT_EQ(rowsOf(f), QStringList{"2 Berg"});

    clickButton(f, QStringLiteral("cmdNewSearch"));
    // The answer has to be queued before the click, since the question comes up while the click is
    // being handled. Answering yes lets the search run without criteria and list all three
    // clients.
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(f, QStringLiteral("cmdSearch"));
    EXPECT_EQ(rowsOf(f), (QStringList{"1 Anger", "2 Berg", "3 Christ"}));
    EXPECT_TRUE(renderPng(window, QStringLiteral("occupancy_dsfallebuchungen")));

    QTableView *v = f->slm->lstList;
    v->selectAll();
    QApplication::processEvents();
    // Two prompts in this order: the question is answered with yes, then the message names the one
    // row that stayed.
    prompter.expectQuestion(QString(), true)
        .expectMessage(QStringLiteral("Nicht alle markierten Buchungen wurden entfernt:\nChrist, Ida: Der "
                                      "Mandant 3 kann nicht geöffnet werden!"));
    clickButton(f, QStringLiteral("cmdDsDelete"));
    // Booking 11 goes without a switch because client 1 is already active. Client 2 is then
    // activated and 21 deleted, client 3 refuses and keeps 31, and the last switch returns to 1,
    // which gives the log 2, 3, 1.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT idnr FROM main.belegung")), QStringList{"31"});
    // Back in the client it started in.
    EXPECT_EQ(switched, (QList<qint64>{2, 3, 1}));
    EXPECT_EQ(ctx.clientNumber(), 1);
}

} // namespace
} // namespace kita::test
