// The fee-collection assistant's batch mode over a client group of two main clients, a
// hidden one and a client area, each main client with a database of its own: the run goes
// from client to client with the schema of the chosen name, the client list narrows it,
// and closing the assistant makes the starting client active again.

#include "billingvariantanswer.h"
#include "data/bankkit.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/dataservices.h"
#include "data/systables.h"
#include "exports/exportsinstall.h"
#include "fees/forms/collectionassistant.h"
#include "fees/tests/billingfixture.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/hooks.h"
#include "users/forms/manselectlist.h"
#include "users/usertables.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Sets up a group of four clients, two of them with a seeded database, and drives the assistant's
// batch mode with real mouse clicks. SetUp fills the sys tables and puts a hook in place of the
// client manager: asked for client 1 or 2, it swaps the current session and the context and adds
// the number to visits. The tests compare that trail, the form's widgets and the runs stored in
// the two databases. open() comes after this, because the form works on the clients, hook and
// sessions prepared here.
class CollectionBatch : public ClientFixture
{
protected:
    CollectionBatch()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        for (const char *t : {"sysblz", "sysman", "sysmba", "sysmgm", "sysmgr"}) {
            if (!tablePresent(QString::fromLatin1(t))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   QStringLiteral("sys")))
                    << t;
            }
        }
        sql("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES ('37040044', 'Commerzbank "
            "Köln', 'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', '13')");
        ASSERT_TRUE(bindBankKit());
        sql("INSERT INTO sys.sysmgr (mangrpnr, name, dioezese) VALUES (1, 'Nord', 'A')");
        // Clients 1 and 2 are main clients, 3 is marked hidden and 4 has client 1 as its parent.
        // The counts of two expected in the tests rest on this table.
        const struct
        {
            int mannr;
            const char *facility;
            int parent, hidden;
        } clients[] = {{1, "Kita Sonnenschein", 0, 0},
                       {2, "Kita Amsel", 0, 0},
                       {3, "Kita Verborgen", 0, 1},
                       {4, "Bereich Krippe", 1, 0}};
        for (const auto &c : clients) {
            ASSERT_TRUE(db().exec(
                QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, einrichtng, sepaglid, smandfrmt, "
                               "parentnr, zenthide) VALUES (?, ?, ?, ?, 'DE98ZZZ09999999999', "
                               "'DIDI-[KINDID5]-[MANDATNR]', ?, ?)"),
                {Value(qint64(c.mannr)), Value(QStringLiteral("K%1").arg(c.mannr, 2, 10, QChar(u'0'))),
                 Value(QString::fromUtf8(c.facility)), Value(QString::fromUtf8(c.facility)),
                 Value(qint64(c.parent)), Value(qint64(c.hidden))}));
            // All four join group 1, so that the hidden client and the area are left out for what
            // they are and not for lack of membership.
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (?, ?, 1)"),
                          {Value(qint64(c.mannr)), Value(qint64(c.mannr))}));
            ASSERT_TRUE(db().exec(
                QStringLiteral(
                    "INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, iban) VALUES "
                    "(?, ?, 1, 'Commerzbank', '37040044', 'COBADEFFXXX', 'DE89370400440532013000')"),
                {Value(qint64(c.mannr)), Value(qint64(c.mannr))}));
        }
        ASSERT_TRUE(fixture.seed(40)) << fixture.error.toStdString();
        // Client 2: a database of its own with fewer children; its schema has another
        // number but the same name.
        ASSERT_TRUE(data_create_db(dir.path() + QStringLiteral("/client2")));
        ASSERT_TRUE(second.open(dir.path() + QStringLiteral("/client2"), systemDir()));
        {
            // While this scope lasts the second session is the current one, so the seeding lands
            // in client 2's database; without it the rows would go to client 1's.
            ScopedSession in(&second);
            BillingFixture two;
            ASSERT_TRUE(two.seed(6)) << two.error.toStdString();
            // Schema and vouchers move from 1 to 7 together, which keeps the vouchers attached to
            // their schema.
            ASSERT_TRUE(
                second.connection().exec(QStringLiteral("UPDATE beitrsma SET bsmanr = 7 WHERE bsmanr = 1")));
            ASSERT_TRUE(
                second.connection().exec(QStringLiteral("UPDATE bbeleg SET bsmanr = 7 WHERE bsmanr = 1")));
        }
        setBoClientGroupNumber(1);
        setBoUser(7);
        installExports();
        answerBillingVariant();
        // The client manager's switch: the client's session becomes the current one.
        uiHooks().clientActivator = [this](qint64 n) {
            // Clients 3 and 4 have no database here; asking for them changes nothing and leaves no
            // entry in visits.
            if (n != 1 && n != 2)
                return;
            setCurrentSession(n == 1 ? &session : &second);
            ctx.setClient(QStringLiteral("K%1").arg(n, 2, 10, QChar(u'0')), n);
            visits << n;
        };
    }
    void TearDown() override
    {
        delete form;
        // A test may end with client 2 current, so the base fixture gets its own session back
        // before it cleans up.
        setCurrentSession(&session);
        unbindBankKit();
        ClientFixture::TearDown();
    }
    void sql(const char *s)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(s))) << db().lastError().toStdString();
    }
    void open()
    {
        form = new assbeitragserhebung;
        ASSERT_TRUE(form->Init());
        form->show();
    }
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    // The click goes 8 pixels in from the left edge at half height, where the box itself is, since
    // the widget can be wider than its box and text.
    void tick(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
    // One client's month billed internally, from page 1 to page 5.
    void billInternally()
    {
        form->cboAbrArt->setValue(Value(QStringLiteral("I")));
        // Two clicks lead from page 1 to page 3; the third goes on to page 5, past the debits page
        // 4.
        for (int page = 0; page < 2; ++page)
            next();
        ASSERT_EQ(form->page(), 3) << form->htmProtokoll->toPlainText().toStdString();
        next();
        ASSERT_EQ(form->page(), 5);
    }
    QStringList runs(Session &s)
    {
        // The statement goes through the given session's connection, so the answer does not depend
        // on which client is current. A row reads like I|7, billing kind and schema number.
        return queryRows(s.connection(),
                         QStringLiteral("SELECT abrart, bsmanr FROM blauf WHERE abrart = 'I'"));
    }

    Session second;
    BillingFixture fixture;
    assbeitragserhebung *form = nullptr;
    QList<qint64> visits;
};

TEST_F(CollectionBatch, BillsEachClientOfTheGroupInTurnAndReturnsToTheStartingOne)
{
    // Each client has its own beitrart table, so both databases have to be changed.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE beitrart SET abrart = 'I'")));
    ASSERT_TRUE(second.connection().exec(QStringLiteral("UPDATE beitrart SET abrart = 'I'")));
    ctx.setOption(QStringLiteral("abrarten"), true);
    open();
    ASSERT_TRUE(form->chkBatch->isVisibleTo(form)) << "two main clients";
    EXPECT_EQ(form->cboSchema->currentText(), QStringLiteral("Kindergarten"));
    tick(form->chkBatch);
    // By facility name: Kita Amsel first.
    EXPECT_EQ(visits, QList<qint64>{2});
    EXPECT_EQ(form->lblTitel->text(), QStringLiteral("Beiträge ermitteln für Kita Amsel"));
    EXPECT_EQ(form->cboSchema->value().toInt(), 7) << "the schema of the same name";
    EXPECT_TRUE(form->cmdSkip->isVisibleTo(form));
    EXPECT_TRUE(renderPng(form, QStringLiteral("collectionassistant_batch_1")));
    billInternally();
    EXPECT_EQ(form->optWeiter->value().toInt(), 1);
    const QList<QRadioButton *> options = form->optWeiter->findChildren<QRadioButton *>();
    ASSERT_EQ(options.size(), 4);
    EXPECT_FALSE(options[1]->isEnabled());
    EXPECT_FALSE(options[2]->isEnabled());
    // The preset choice 1 leads back to page 1, this time with client 1 active.
    next();
    ASSERT_EQ(form->page(), 1);
    EXPECT_EQ(visits, (QList<qint64>{2, 1}));
    EXPECT_EQ(form->lblTitel->text(), QStringLiteral("Beiträge ermitteln für Kita Sonnenschein"));
    EXPECT_FALSE(form->cmdSkip->isVisibleTo(form)) << "the last client";
    EXPECT_FALSE(form->chkBatch->isVisibleTo(form)) << "page 1 was left once";
    billInternally();
    // One row per database under its own schema number: a second row would mean that a client was
    // billed twice.
    EXPECT_EQ(runs(second), QStringList{QStringLiteral("I|7")});
    EXPECT_EQ(runs(session), QStringList{QStringLiteral("I|1")});
    next();
    EXPECT_EQ(form->page(), 1);
    EXPECT_EQ(visits, (QList<qint64>{2, 1})) << "no client after the last";
}

TEST_F(CollectionBatch, TheClientListNarrowsTheRunAndClosingReturnsToTheStartingClient)
{
    open();
    tick(form->chkBatch);
    ASSERT_EQ(appContext().clientNumber(), 2);
    clickButton(form, QStringLiteral("cmdSelect"));
    slmandantenselectlist *list = form->lstMandanten;
    ASSERT_TRUE(list->isVisibleTo(form));
    EXPECT_FALSE(form->cmdSelect->isVisibleTo(form));
    EXPECT_EQ(list->count(), 2) << "no hidden client, no client area";
    EXPECT_EQ(list->getselection(), QStringLiteral("2;1"));
    EXPECT_TRUE(renderPng(form, QStringLiteral("collectionassistant_batch_clients")));
    // Unticking Kita Amsel leaves Kita Sonnenschein alone in the run.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(list->getselection(), QStringLiteral("1"));
    // Client 2 was current and has just left the run, so the next one in it takes over at once.
    EXPECT_EQ(appContext().clientNumber(), 1);
    EXPECT_EQ(form->oMP.amannr, QList<qint64>{1});
    EXPECT_FALSE(form->cmdSkip->isVisibleTo(form));

    // Back to both; skipping the first client goes to the second.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    // Ticked again, client 2 takes its old place at the head of the run instead of being appended.
    EXPECT_EQ(appContext().clientNumber(), 2);
    clickButton(form, QStringLiteral("cmdSkip"));
    EXPECT_EQ(appContext().clientNumber(), 1);
    EXPECT_EQ(form->lblTitel->text(), QStringLiteral("Beiträge ermitteln für Kita Sonnenschein"));

    tick(form->chkBatch);
    EXPECT_EQ(appContext().clientNumber(), 1) << "unticked: the starting client";
    // Client 1 was already current before the box was unticked, so the run is started once more:
    // only from client 2 does the return on closing show.
    tick(form->chkBatch);
    EXPECT_EQ(appContext().clientNumber(), 2);
    form->close();
    EXPECT_EQ(appContext().clientNumber(), 1);
    EXPECT_EQ(currentSession(), &session);
}

TEST_F(CollectionBatch, AGroupWithOneMainClientOffersNoBatch)
{
    // With client 2 hidden too, client 1 is the one main client left, as 4 is an area. The change
    // has to come before open().
    sql("UPDATE sys.sysman SET zenthide = 1 WHERE mannr = 2");
    open();
    EXPECT_FALSE(form->chkBatch->isVisibleTo(form));
}

} // namespace
} // namespace kita::test
