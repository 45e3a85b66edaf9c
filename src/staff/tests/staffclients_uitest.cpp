// The employments of all clients in one database: a user who may open both clients
// sees the employments of both, one who may open only his own sees only those; a row
// opens in the staff record of its own client, which stays active.

#include "children/tests/childclient.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "fees/hooks.h"
#include "staff/forms/frmmitarb.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Searches the cross-client lists with different sets of openable clients and checks which rows
// come back. Both clients' rows lie in one database and are told apart by mnr; the openableClients
// hook decides which of them the user sees. The activateClient hook changes the session's client
// and records the number, so a test can tell that opening a row switched clients. The lists are
// opened in the fixture's own registry, while the program-wide one is given the same factory for
// the record that a double-click opens.
class AllEmployments : public ClientFixture
{
protected:
    AllEmployments() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // One database for both clients is what makes mnr the dividing line; TearDown sets the
        // global flag back.
        setBoMultipleDatabases(false);
        // Two clients' staff in the one database, each with an employment.
        for (const char *sql : {
                 "INSERT INTO main.adressen (adrnr, name, vorname, mitarb, mnr) VALUES "
                 "(5, 'Huber', 'Eva', 1, 1), (6, 'Maier', 'Tom', 1, 2)",
                 "INSERT INTO main.mitarb (adrnr, eintrdatum, mnr) VALUES (5, '2020-01-01', 1), "
                 "(6, '2021-01-01', 2)",
                 "INSERT INTO main.anstell (idnr, adrnr, beginndat, qualifik, arbzeit, mnr) VALUES "
                 "(11, 5, '2020-01-01', 'A', 390000, 1), (21, 6, '2021-01-01', 'G', 200000, 2)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        registerStaffForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        // Takes the place of a real client change: it sets the session's client, notes the call in
        // switched and reports success. Client 2 becomes "K02", any other number "K01".
        feesHooks().activateClient = [this](qint64 client) {
            ctx.setClient(client == 2 ? QStringLiteral("K02") : QStringLiteral("K01"), client);
            switched << client;
            return true;
        };
    }
    void TearDown() override
    {
        setBoMultipleDatabases(true);
        formsRegistry().setFactory(saved);
        // Counting down keeps the lower numbers valid if a deleted form drops out of the registry.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Opens the list, runs a search without criteria and returns the form with its result. Returns
    // null if the form is no widget.
    xselectform *search(const QString &list = QStringLiteral("dsfalleanstellungen"))
    {
        registry.doform(list);
        auto *w = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        if (!w)
            return nullptr;
        w->show();
        QApplication::setActiveWindow(w);
        auto *f = w->findChild<xselectform *>();
        f = f ? f : qobject_cast<xselectform *>(w);
        // Has to be announced before the click, since the question is answered while the click is
        // handled. The answer true lets the search go on.
        prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
        clickButton(w, QStringLiteral("cmdSearch"));
        return f;
    }
    // Joins the client number in column 0 with the surname, whose column depends on the list: 2
    // for employments, 1 for staff.
    static QStringList names(const xselectform *f, int name = 2)
    {
        QStringList out;
        const QAbstractItemModel *m = f->slm->lstList->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString().trimmed() + u' ' +
                       m->index(r, name).data().toString().trimmed();
        return out;
    }

    FormFactory factory;
    FormFactory *saved = nullptr;
    // Declared after factory because it is built with its address; it is also destroyed before it.
    FormsRegistry registry{&factory};
    QList<qint64> switched;
};

TEST_F(AllEmployments, AUserWhoMayOpenBothClientsSeesBoth)
{
    feesHooks().openableClients = [] { return QList<qint64>{1, 2}; };
    xselectform *f = search();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(names(f), (QStringList{"1 Huber", "2 Maier"}));

    // The row of the second client opens its staff member on the employment.
    f->slm->lstList->setCurrentIndex(f->slm->lstList->model()->index(1, 0));
    QString section, head;
    // The values are copied while the record is open, and closing it lets the double-click below
    // return.
    whenModal([&](QWidget *w) {
        auto *form = w->findChild<frmmitarb *>();
        form = form ? form : qobject_cast<frmmitarb *>(w);
        if (form) {
            section = form->lblSection->text();
            head = form->cactivekey;
        }
        clickButton(w, QStringLiteral("cmdClose"));
    });
    doubleClickRow(f->slm->lstList, 1);
    // Exactly one switch, to the client of the row. The next check shows that client 2 is still
    // active after the record has been closed.
    EXPECT_EQ(switched, QList<qint64>{2});
    EXPECT_EQ(ctx.clientNumber(), 2);
    EXPECT_EQ(section, QStringLiteral("Anstellung bearbeiten"));
    // A tree key is a letter followed by the row's number: "a21" is employment 21, Maier's.
    EXPECT_EQ(head, QStringLiteral("a21"));
}

TEST_F(AllEmployments, AUserOfOneClientSeesOnlyHis)
{
    feesHooks().openableClients = [] { return QList<qint64>{1}; };
    xselectform *f = search();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(names(f), QStringList{"1 Huber"});
}

TEST_F(AllEmployments, TheStaffOfAllClientsTheUserMayOpen)
{
    feesHooks().openableClients = [] { return QList<qint64>{1, 2}; };
    xselectform *f = search(QStringLiteral("dsfallemitarbeiter"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(names(f, 1), (QStringList{"1 Huber", "2 Maier"}));
    // The hook is changed while the list stays open. The next search gives client 2 alone, so the
    // permitted clients are asked for at the search and not kept from the opening.
    feesHooks().openableClients = [] { return QList<qint64>{2}; };
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(f, QStringLiteral("cmdSearch"));
    EXPECT_EQ(names(f, 1), QStringList{"2 Maier"});
}

} // namespace
} // namespace kita::test
