// The move of a child whose payer stays behind with a sibling, driven through the form on
// either store, the one SQLite database of all clients and the MariaDB server: the mandate
// goes along as a copy where both clients collect under one creditor id, and the payer is
// named where they do not.

#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/systables.h"
#include "fees/hooks.h"
#include "imports/forms/childmoveform.h"
#include "server/backendfixture.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/usertables.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>

namespace kita::test {
namespace {

// The client tables the scenario needs, used twice: serverTables() names them for the server run,
// and SetUp() creates those missing from main in the SQLite run. erzber and bpos get no rows here,
// so these children have no billed positions that could hold them back.
const QStringList kTables = {QStringLiteral("kind"),   QStringLiteral("adressen"), QStringLiteral("erzber"),
                             QStringLiteral("bbeleg"), QStringLiteral("bpos"),     QStringLiteral("smandat")};

// Runs its tests once per store. SetUp() seeds siblings 6, 7 and 8 of client 5, who share payer
// 200 and mandate 90, and move() takes one child through the form to client 6. The fee hooks and
// the multiple-databases flag outlive a test, so TearDown() has to put them back.
class ChildMoveStores : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        registerSystemTables();
        registerUserTables();
        QStringList t = serviceTables() + kTables;
        // The two system tables join the list only where isServerTable() says they live on the
        // server.
        for (const char *name : {"sysman", "sysmpr"})
            if (isServerTable(QString::fromLatin1(name)))
                t << QString::fromLatin1(name);
        return t;
    }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or a skip in the base SetUp() returns only from that function. Without
        // this check the seeding would go on against a store that was not set up.
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!onServer()) {
            for (const QString &t : kTables) {
                // The catalogue entry is dereferenced two lines on, so a missing one has to end
                // the setup here.
                ASSERT_TRUE(Catalogue::instance().table(t)) << t.toStdString();
                if (!db().tableExists(t, QStringLiteral("main"))) {
                    ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(t),
                                                       QStringLiteral("main")));
                }
            }
            setBoMultipleDatabases(false);
        }
        // The client records where the program reads them in this mode.
        registerSystemTables();
        registerUserTables();
        // Both clients start with the same sepaglid, which is what lets the first move take a copy
        // of the mandate. The test changes it for client 6 later.
        const QString columns = QStringLiteral("mannr, id, name, einrichtng, ort, parentnr, sepaglid");
        const QStringList clients{QStringLiteral("5, 'K05', 'Sonne', 'Kita Sonne', 'Augsburg', 0, "
                                                 "'DE98ZZZ09999999999'"),
                                  QStringLiteral("6, 'K06', 'Mond', 'Kita Mond', 'Dachau', 0, "
                                                 "'DE98ZZZ09999999999'")};
        if (onServer()) {
            ASSERT_TRUE(seedRows(QStringLiteral("sysman"), columns, clients))
                << server().lastError().toStdString();
        } else {
            // In the SQLite run sysman is addressed in the attached schema sys, not in main like
            // the client tables above.
            if (!db().tableExists(QStringLiteral("sysman"), QStringLiteral("sys"))) {
                ASSERT_TRUE(Catalogue::createTable(
                    db(), *Catalogue::instance().table(QStringLiteral("sysman")), QStringLiteral("sys")));
            }
            for (const QString &row : clients)
                ASSERT_TRUE(
                    db().exec(QStringLiteral("INSERT INTO sys.sysman (%1) VALUES (%2)").arg(columns, row)))
                    << db().lastError().toStdString();
        }
        // Memo columns the server wants a value for: seedRows gives them one.
        const auto seed = [this](const char *t, const char *columns, const QStringList &rows) {
            const QString name = QString::fromLatin1(t), cols = QString::fromLatin1(columns);
            if (onServer())
                return seedRows(name, cols, rows);
            // The rows go in one by one, and the first refused INSERT returns false. The caller's
            // ASSERT_TRUE then stops the setup, which an ASSERT inside this lambda could not do,
            // since it returns a value.
            for (const QString &row : rows)
                if (!db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table(name), cols, row)))
                    return false;
            return true;
        };
        ASSERT_TRUE(seed(
            "kind", "kindnr, kindid, name, vorname, status, mnr",
            {"6, 6, 'Fink', 'Ada', '+', 5", "7, 7, 'Fink', 'Ben', '+', 5", "8, 8, 'Fink', 'Cem', '+', 5"}));
        ASSERT_TRUE(seed("adressen", "adrnr, name, vorname, fname, iban, mnr",
                         {"200, 'Fink', 'Eva', 'Fink Eva', 'DE02120300000000202051', 5"}));
        // kindnr is 0: the mandate hangs on address 200 and not on a single child, so all three
        // siblings can refer to it.
        ASSERT_TRUE(seed("smandat", "smnr, kindnr, adrnr, referenz, gueltigab, gueltig, art, mnr",
                         {"90, 0, 200, 'M-90', '2024-09-01', 1, 'W', 5"}));
        // Each voucher names payer 200 and mandate 90. Whichever child moves first therefore
        // leaves siblings behind who still need both.
        ASSERT_TRUE(seed(
            "bbeleg", "bgnr, kindnr, btyp, bznr, bzzahlart, bzsmnr, mnr",
            {"10, 6, 'V', 200, 'L', 90, 5", "11, 7, 'V', 200, 'L', 90, 5", "12, 8, 'V', 200, 'L', 90, 5"}));
        prompter.allowMessages(false);
        registerChildMoveForm(factory);
        feesHooks().openableClients = [] { return QList<qint64>{5, 6}; };
        // The hook captures this fixture and must not outlive it, hence the reset in TearDown().
        // Client 6 becomes the id K06, as seeded in sysman.
        feesHooks().activateClient = [this](qint64 client) {
            ctx.setClient(QStringLiteral("K0%1").arg(client), client);
            return true;
        };
    }
    void TearDown() override
    {
        // The QPointer is null if the form has already been destroyed, and deleting null does
        // nothing.
        delete window;
        feesHooks().openableClients = nullptr;
        feesHooks().activateClient = nullptr;
        setBoMultipleDatabases(true);
        // Checked for both directions: a message nobody announced, and an announced one that never
        // came.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        BackendFixture::TearDown();
    }
    // The form over one marked child, its target chosen and "Übernehmen" clicked.
    void move(qint64 kindnr, const QString &message)
    {
        // The form of an earlier call goes first, before the cursor it was opened on is created
        // anew under the same name.
        delete window;
        // The form takes its children from the column n_id of the named cursor. Here that is a
        // single row with the child's key.
        ASSERT_TRUE(
            cursor::create(db(), QStringLiteral("curATK"), QStringLiteral("SELECT %1 AS n_id").arg(kindnr)));
        ManagedForm *m = factory.create(QStringLiteral("frmkindertoman"), {Value(QStringLiteral("curATK"))});
        ASSERT_NE(m, nullptr);
        window = dynamic_cast<QWidget *>(m->object());
        window->show();
        auto *box = window->findChild<QComboBox *>(QStringLiteral("cboMandant"));
        ASSERT_NE(box, nullptr);
        const int i = box->findText(QStringLiteral("Mond, Dachau"));
        ASSERT_GE(i, 0);
        box->setCurrentIndex(i);
        // Qt emits activated only when a user picks an entry, not on setCurrentIndex(), so the
        // signal is sent by hand.
        Q_EMIT box->activated(i);
        // Announced before the click, because the message comes up while the click is being
        // handled.
        prompter.expectMessage(message);
        clickButton(window, QStringLiteral("cmdUebernehmen"));
    }
    QStringList rowsOf(const QString &sql) { return storedRows(sql); }

    FormFactory factory;
    QPointer<QWidget> window;
};

TEST_P(ChildMoveStores, AChildWhosePayerStaysBehindTakesACopyOfTheMandateOrIsToldANewOneIsNeeded)
{
    if (HasFatalFailure() || IsSkipped())
        return;
    const QString vouchers = table(QStringLiteral("bbeleg")), mandates = table(QStringLiteral("smandat"));
    move(6, QStringLiteral("Ein Kind wurde in den gewählten Mandanten übertragen!"));
    // The number of the copied address is not known beforehand, so it is looked up by the target
    // client and the surname.
    const QStringList copy = rowsOf(QStringLiteral("SELECT adrnr FROM %1 WHERE mnr = 6 AND name = 'Fink'")
                                        .arg(table(QStringLiteral("adressen"))));
    ASSERT_EQ(copy.size(), 1);
    const QStringList agreement =
        rowsOf(QStringLiteral("SELECT mnr, bznr, bzsmnr FROM %1 WHERE bgnr = 10").arg(vouchers));
    ASSERT_EQ(agreement.size(), 1);
    // A stored row comes back as one text with its columns joined by a bar: client, payer,
    // mandate.
    const QStringList parts = agreement.first().split(u'|');
    EXPECT_EQ(parts.value(0), QStringLiteral("6"));
    EXPECT_EQ(parts.value(1), copy.first());
    // Fatal, because the value is the key of the next query. With 90 that query would read the old
    // mandate instead of the copy.
    ASSERT_NE(parts.value(2), QStringLiteral("90"));
    const QStringList copied =
        rowsOf(QStringLiteral("SELECT mnr, adrnr, kindnr, trim(referenz), gueltig FROM %1 WHERE smnr = %2")
                   .arg(mandates, parts.value(2)));
    EXPECT_EQ(copied, (QStringList{QStringLiteral("6|%1|0|M-90|1").arg(copy.first())}));
    // The original stays with client 5 and address 200, so the copy was an addition and not a
    // change of owner.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT mnr, adrnr FROM %1 WHERE smnr = 90").arg(mandates)),
              QStringList{QStringLiteral("5|200")});

    // Once the target collects under another creditor id the next sibling's agreement keeps
    // no mandate, and the message names the payer.
    ASSERT_TRUE(systemConnection()->exec(
        QStringLiteral("UPDATE %1 SET sepaglid = 'DE12ZZZ00000000001' WHERE mannr = 6")
            .arg(systemTable(QStringLiteral("sysman")))));
    move(7,
         QStringLiteral("Ein Kind wurde in den gewählten Mandanten übertragen!\nKind 7: Beitragszahler Fink "
                        "Eva - neues Mandat nötig"));
    // The agreement moved to client 6, but its mandate number is 0 and no longer 90.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT mnr, bzsmnr FROM %1 WHERE bgnr = 11").arg(vouchers)),
              QStringList{QStringLiteral("6|0")});
    // Still the one copy from the first move: the second child brought none along.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT count(*) FROM %1 WHERE mnr = 6").arg(mandates)),
              QStringList{"1"});
    // Child 8 was never moved, and its voucher still debits on the original mandate.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT bzsmnr FROM %1 WHERE bgnr = 12").arg(vouchers)),
              QStringList{"90"});
}

INSTANTIATE_TEST_SUITE_P(Stores, ChildMoveStores, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
