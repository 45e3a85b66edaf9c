// The fee payers of all clients: only the clients the user may open are listed, a row
// opens in its own client, and a client the user may not open never becomes active; the
// pick list of fee payers finds payers only.

#include "children/forms/addressforms.h"
#include "children/tests/childclient.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "fees/forms/feeforms.h"
#include "fees/hooks.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QTableView>

namespace kita::test {
namespace {

// Opens the list of payers across clients and the payers' pick list, and records what a double
// click sets off instead of opening real payer forms. The hooks supply the two decisions the list
// depends on: openableClients names the clients the user may open, and activateClient carries out
// the switch and notes it in switched. The demBZahler entry of the factory notes the address
// number in opened. Comparing these two lists with the client number in the context shows whether
// a client became active and whether a form followed.
class PayerForms : public ClientFixture
{
protected:
    PayerForms() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // This setting is not part of the fixture, so TearDown has to put it back to true for
        // later tests.
        setBoMultipleDatabases(false);
        // "Bärbel" would fit the pick list's search text but is no payer, and "Maier" belongs to
        // client 2, which gives the list a row outside the active client. The spellings of
        // "Bärenhof" in small and capital letters test the sorting.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO main.adressen (adrnr, name, vorname, bzahler, mnr) VALUES "
            "(5, 'Bärenhof', '', 1, 1), (6, 'BÄRENHOF-Verein', '', 1, 1), (7, 'Eisbär', 'Ida', 1, 1), "
            "(8, 'Bärbel', 'Jo', 0, 1), (9, 'Maier', 'Tom', 1, 2)")));
        detail::registerPayerForms(factory);
        detail::registerAddressPickList(factory);
        // The payer form itself is the address module's; here it records what it was opened with.
        factory.add(QStringLiteral("demBZahler"), [this](const QList<Value> &params) -> ManagedForm * {
            opened << params.value(0).toInt();
            // With no form returned nothing opens, so the double click ends after the number has
            // been noted.
            return nullptr;
        });
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        // Takes the place of the real client switch: it sets the context, records the number and
        // reports success.
        feesHooks().activateClient = [this](qint64 client) {
            ctx.setClient(client == 2 ? QStringLiteral("K02") : QStringLiteral("K01"), client);
            switched << client;
            return true;
        };
    }
    void TearDown() override
    {
        // The hooks hold functions that refer to this fixture and to a local variable of the test,
        // so they must be cleared before either can be called again.
        feesHooks() = FeesHooks();
        setBoMultipleDatabases(true);
        formsRegistry().setFactory(saved);
        // Goes from the last position down to 1, so that removing a form does not shift the
        // positions still to be visited.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        // A prompt that was announced but never came up is a failure too, not just an unannounced
        // one.
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Opens the list and runs a search with no criteria, answering the question that this raises
    // with yes. It returns null when no select form is found, so the caller has to check before
    // using it.
    xselectform *search()
    {
        registry.doform(QStringLiteral("dsfallebzahler"));
        auto *w = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        if (!w)
            return nullptr;
        w->show();
        auto *f = w->findChild<xselectform *>();
        f = f ? f : qobject_cast<xselectform *>(w);
        prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
        clickButton(w, QStringLiteral("cmdSearch"));
        return f;
    }
    // Joins the first two columns, client number and payer name, as in "2 Maier".
    static QStringList rows(const QAbstractItemModel *m)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString().trimmed() + u' ' +
                       m->index(r, 1).data().toString().trimmed();
        return out;
    }

    // The order of the members matters: they are destroyed in reverse, so scoped goes before the
    // prompter it points to, and registry before its factory.
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
    FormFactory factory;
    FormFactory *saved = nullptr;
    FormsRegistry registry{&factory};
    QList<qint64> switched, opened;
};

TEST_F(PayerForms, ARowOpensInItsClientOnlyWhenTheUserMayOpenIt)
{
    QList<qint64> mayOpen{1, 2};
    // The list is captured by reference, so a later change to mayOpen takes effect at the next
    // call without setting the hook again.
    feesHooks().openableClients = [&mayOpen] { return mayOpen; };
    xselectform *f = search();
    ASSERT_NE(f, nullptr);
    const QAbstractItemModel *m = f->slm->lstList->model();
    // In German order, as the server sorts: case aside, the shorter name first.
    EXPECT_EQ(rows(m), (QStringList{"1 Bärenhof", "1 BÄRENHOF-Verein", "1 Eisbär", "2 Maier"}));

    // The user's rights changed since the search: the other client stays closed.
    mayOpen = {1};
    // Row 3 is the fourth one, "2 Maier", the only payer in client 2.
    f->slm->lstList->setCurrentIndex(m->index(3, 0));
    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
    doubleClickRow(f->slm->lstList, 3);
    // The right is checked again when the row is opened, not just when the list was filled. A
    // refusal must come before the switch, so neither list has an entry and client 1 stays active.
    EXPECT_TRUE(switched.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ctx.clientNumber(), 1);

    mayOpen = {1, 2};
    // The same row opens without a new search once the right is back. The client is switched to 2
    // and the form is asked for address 9.
    doubleClickRow(f->slm->lstList, 3);
    EXPECT_EQ(switched, QList<qint64>{2});
    EXPECT_EQ(opened, QList<qint64>{9});
    EXPECT_EQ(ctx.clientNumber(), 2);

    // A search lists the clients the user may open only.
    mayOpen = {2};
    prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
    clickButton(f, QStringLiteral("cmdSearch"));
    // The model is taken from the list again, so the check holds even if the search installed a
    // new one.
    EXPECT_EQ(rows(f->slm->lstList->model()), QStringList{"2 Maier"});
}

TEST_F(PayerForms, ThePickListFindsPayersOnly)
{
    QStringList shown;
    whenModal([&](QWidget *dialog) {
        auto *view = dialog->findChild<QTableView *>();
        ASSERT_TRUE(view);
        for (int r = 0; r < view->model()->rowCount(); ++r)
            shown << view->model()->index(r, 0).data().toString().trimmed();
        clickButton(dialog, QStringLiteral("Übernehmen"));
    });
    const Value picked =
        formsRegistry().doform(QStringLiteral("dpfBZahler"), {Value(QStringLiteral("bär##0")), Value(0)});
    // "Eisbär" has the text at its end, so it is matched anywhere in the name and regardless of
    // case. The first name follows after a comma where there is one.
    EXPECT_EQ(shown, (QStringList{"Bärenhof", "BÄRENHOF-Verein", "Eisbär, Ida"}));
    EXPECT_EQ(picked.toString(), QStringLiteral("5")) << "the first row is selected and taken";
}

} // namespace
} // namespace kita::test
