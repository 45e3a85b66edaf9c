// The move of marked children driven like a user: the client chosen in the box (a client
// or one of its facility areas), "Übernehmen" clicked, the message read.

#include "children/tests/childclient.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "fees/hooks.h"
#include "imports/forms/childmoveform.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>

namespace kita::test {
namespace {

// Drives the form on the SQLite store alone. SetUp() seeds clients and children, open() builds the
// form over a cursor of marked children, choose() picks the target, and the tests click and read
// the tables back. As the hooks and the multiple-databases flag are shared beyond the fixture,
// TearDown() resets them.
class ChildMoveForm : public ClientFixture
{
protected:
    ChildMoveForm() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        // The base class comes first, since the seeding below already works on db().
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        setBoMultipleDatabases(false);
        // Client 3 has parentnr 2, which makes it an area of client 2. Children 1, 2, 4 and 5
        // start in client 1 and child 3 in client 2. Only child 1 has a guardian address, and only
        // children 4 and 5 have vouchers.
        for (const char *sql : {
                 "CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER, id TEXT, name TEXT, einrichtng TEXT, "
                 "ort TEXT, parentnr INTEGER)",
                 "INSERT INTO sys.sysman (mannr, id, name, einrichtng, ort, parentnr) VALUES (1, 'K01', "
                 "'Sonne', "
                 "'Kita Sonne', 'Augsburg', 0), (2, 'K02', 'Mond', 'Kita Mond', 'Dachau', 0), (3, 'K03', "
                 "'Krippe', 'Krippe Mond', 'Dachau', 2)",
                 "INSERT INTO kind (kindnr, kindid, name, vorname, status, mnr) VALUES (1, 1, 'Anger', "
                 "'Lea', "
                 "'+', 1), (2, 2, 'Berg', 'Tom', '+', 1), (3, 3, 'Christ', 'Ida', '+', 2), (4, 4, 'Dorn', "
                 "'Max', "
                 "'+', 1), (5, 5, 'Eck', 'Uli', '+', 1)",
                 "INSERT INTO erzber (idnr, kindnr, adrnr, mnr) VALUES (1, 1, 1, 1)",
                 "INSERT INTO adressen (adrnr, name, mnr) VALUES (1, 'Anger', 1)",
                 "INSERT INTO bbeleg (bgnr, kindnr, mnr) VALUES (1, 4, 1), (2, 5, 1)",
                 // Child 4's voucher has been billed; child 5's waits for its first run.
                 "INSERT INTO bpos (bpnr, parentnr, abrlaufnr, mnr) VALUES (1, 1, 7, 1), (2, 2, 0, 1)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        registerChildMoveForm(factory);
        // Area 3 is not named here, yet the first test finds three entries in the client box: the
        // area is offered along with its parent.
        feesHooks().openableClients = [] { return QList<qint64>{1, 2}; };
        // Captures the fixture, so TearDown() has to clear it before the object is gone.
        feesHooks().activateClient = [this](qint64 client) {
            ctx.setClient(QStringLiteral("K0%1").arg(client), client);
            return true;
        };
    }
    void TearDown() override
    {
        delete window;
        feesHooks().openableClients = nullptr;
        feesHooks().activateClient = nullptr;
        setBoMultipleDatabases(true);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // The form over the marked children; the client box.
    QComboBox *open(const char *marked)
    {
        // Lets a test open the form several times: the previous one is deleted before curATK is
        // created again.
        delete window;
        // EXPECT and not ASSERT, because this function returns a value and the ASSERT macros need
        // a void one. The list is put into the IN clause as it stands, so "1, 2, 3" marks three
        // children.
        EXPECT_TRUE(
            cursor::create(db(), QStringLiteral("curATK"),
                           QStringLiteral("SELECT kindnr AS n_id FROM kind WHERE kindnr IN (%1) ORDER BY "
                                          "kindnr")
                               .arg(QString::fromLatin1(marked))));
        ManagedForm *m = factory.create(QStringLiteral("frmkindertoman"), {Value(QStringLiteral("curATK"))});
        // The factory gives null when the form refuses to open, and the caller gets a null box.
        if (!m)
            return nullptr;
        window = dynamic_cast<QWidget *>(m->object());
        window->show();
        return window->findChild<QComboBox *>(QStringLiteral("cboMandant"));
    }
    void choose(QComboBox *box, const QString &text)
    {
        // findText() gives -1 for an unknown entry, which would otherwise clear the selection
        // instead of choosing something.
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        // A change made in code does not emit activated, so the signal a user's choice would send
        // is emitted here.
        Q_EMIT box->activated(i);
    }
    QStringList children()
    {
        // Rows read "child|client|area" in the order of the child numbers, so child n stands at
        // index n - 1. The tests rely on this with mid(3) and value(4).
        return queryRows(db(), QStringLiteral("SELECT kindnr, mnr, mbnr FROM kind ORDER BY 1"));
    }

    FormFactory factory;
    QPointer<QWidget> window;
};

TEST_F(ChildMoveForm, MovesToTheChosenClientOrAreaAndCountsWhatWasPassedOverOrRefused)
{
    QComboBox *box = open("1, 2, 3");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kinder auf Mandant übertragen"));
    EXPECT_EQ(box->count(), 3);
    // Nothing is preselected, so the first click has to end in the request to name a client.
    EXPECT_EQ(box->currentIndex(), -1);
    prompter.expectMessage(QStringLiteral("Sie haben keinen Mandanten angegeben!"));
    clickButton(window, QStringLiteral("cmdUebernehmen"));
    // The form must survive that refusal, as the test goes on with the same box.
    ASSERT_TRUE(window);
    choose(box, QStringLiteral("Mond, Dachau"));
    auto *area = window->findChild<QComboBox *>(QStringLiteral("cboBereich"));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isVisible()) << "client 2 has an area";
    EXPECT_EQ(area->currentText(), QStringLiteral("Gesamte Einrichtung"));
    // Child 3 already belongs to client 2 and is passed over.
    prompter.expectMessage(QStringLiteral("2 Kinder wurden in den gewählten Mandanten übertragen!"));
    clickButton(window, QStringLiteral("cmdUebernehmen"));
    // Moved to the whole facility, children 1 and 2 carry the client's own number 2 as mbnr. Child
    // 3 keeps 0, which shows that its row was not written at all.
    EXPECT_EQ(children(), (QStringList{"1|2|2", "2|2|2", "3|2|0", "4|1|0", "5|1|0"}));
    // Child 1 is the only child linked to address 1, so the address itself changes client and no
    // copy stays behind.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT mnr FROM adressen WHERE adrnr = 1")), QStringList{"2"});

    // The area chosen in the client box: its parent client takes the children, in that area.
    box = open("4, 5");
    choose(box, QStringLiteral("Krippe, Dachau"));
    prompter.expectMessage(
        QStringLiteral("Ein Kind wurde in den gewählten Mandanten übertragen!\nEin Kind konnte "
                       "nicht übertragen weerden!"));
    clickButton(window, QStringLiteral("cmdUebernehmen"));
    // Child 5 ends in client 2, the parent of the chosen area, with the area's number 3 in mbnr.
    // Child 4 has a position with abrlaufnr 7 and stays in client 1.
    EXPECT_EQ(children().mid(3), (QStringList{"4|1|0", "5|2|3"}));
    // The unbilled child took its voucher and position along; the billed one kept its own.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT b.bgnr, b.mnr, p.mnr FROM bbeleg b JOIN bpos p ON "
                                             "p.parentnr = b.bgnr ORDER BY 1")),
              (QStringList{"1|1|1", "2|2|2"}));

    // With the billed child alone nothing moves, and the message is a sentence of its own instead
    // of a count of zero.
    box = open("4");
    choose(box, QStringLiteral("Mond, Dachau"));
    prompter.expectMessage(QStringLiteral("Es konnten keine Kinder übertragen werden!"));
    clickButton(window, QStringLiteral("cmdUebernehmen"));
    EXPECT_EQ(children().value(3), QStringLiteral("4|1|0"));
}

// Three siblings share their mother as payer, with her mandate. The one moved first to a
// client of the same creditor id takes a copy of the mandate along, the agreement debits on
// it; the next, moved once the clients' creditor ids differ, keeps its agreement without a
// mandate and the message names the payer.
TEST_F(ChildMoveForm, AChildWhosePayerStaysBehindTakesACopyOfTheMandateOrIsToldANewOneIsNeeded)
{
    // The table made in SetUp() has no sepaglid, so the column is added before the UPDATE gives
    // all clients the same value. Address 200, mandate 90 and the three vouchers follow, one for
    // each sibling.
    for (const char *sql : {
             "ALTER TABLE sys.sysman ADD COLUMN sepaglid TEXT",
             "UPDATE sys.sysman SET sepaglid = 'DE98ZZZ09999999999'",
             "INSERT INTO kind (kindnr, kindid, name, vorname, status, mnr) VALUES (6, 6, 'Fink', 'Ada', "
             "'+', 1), "
             "(7, 7, 'Fink', 'Ben', '+', 1), (8, 8, 'Fink', 'Cem', '+', 1)",
             "INSERT INTO adressen (adrnr, name, vorname, fname, iban, mnr) VALUES (200, 'Fink', 'Eva', "
             "'Fink Eva', "
             "'DE02120300000000202051', 1)",
             "INSERT INTO smandat (smnr, kindnr, adrnr, referenz, gueltigab, gueltig, art, mnr) VALUES (90, "
             "0, 200, "
             "'M-90', '2024-09-01', 1, 'W', 1)",
             "INSERT INTO bbeleg (bgnr, kindnr, btyp, bznr, bzzahlart, bzsmnr, mnr) VALUES (10, 6, 'V', 200, "
             "'L', 90, "
             "1), (11, 7, 'V', 200, 'L', 90, 1), (12, 8, 'V', 200, 'L', 90, 1)",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    QComboBox *box = open("6");
    choose(box, QStringLiteral("Mond, Dachau"));
    prompter.expectMessage(QStringLiteral("Ein Kind wurde in den gewählten Mandanten übertragen!"));
    clickButton(window, QStringLiteral("cmdUebernehmen"));
    // Compared as a whole text, so an additional line about a new mandate would fail here.
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Ein Kind wurde in den gewählten Mandanten übertragen!"));
    const QStringList copy =
        queryRows(db(), QStringLiteral("SELECT adrnr FROM adressen WHERE mnr = 2 AND name = 'Fink'"));
    ASSERT_EQ(copy.size(), 1);
    const QStringList agreement =
        queryRows(db(), QStringLiteral("SELECT mnr, bznr, bzsmnr FROM bbeleg WHERE bgnr = 10"));
    ASSERT_EQ(agreement.size(), 1);
    const QStringList parts = agreement.first().split(u'|');
    EXPECT_EQ(parts.value(0), QStringLiteral("2"));
    // The agreement now names the copied address and not 200, which stays with client 1.
    EXPECT_EQ(parts.value(1), copy.first());
    ASSERT_NE(parts.value(2), QStringLiteral("90"));
    // The copy takes over the reference, the start date and the valid flag. Its client and address
    // are those of the target, and kindnr stays 0 as in the original.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT mnr, adrnr, kindnr, trim(referenz), gueltigab, gueltig FROM "
                                       "smandat WHERE smnr = %1")
                            .arg(parts.value(2))),
        (QStringList{QStringLiteral("2|%1|0|M-90|2024-09-01|1").arg(copy.first())}));
    // The mandate stays with the payer behind, for the siblings who stay.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT mnr, adrnr FROM smandat WHERE smnr = 90")),
              QStringList{QStringLiteral("1|200")});
    // Both siblings left behind still debit on mandate 90.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT bzsmnr FROM bbeleg WHERE bgnr IN (11, 12) ORDER BY bgnr")),
        (QStringList{"90", "90"}));

    // Only client 2 changes, so from here on source and target have different creditor ids.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.sysman SET sepaglid = 'DE12ZZZ00000000001' WHERE mannr = 2")));
    box = open("7");
    choose(box, QStringLiteral("Mond, Dachau"));
    prompter.expectMessage(QStringLiteral("Ein Kind wurde in den gewählten Mandanten übertragen!\nKind 7: "
                                          "Beitragszahler Fink Eva - neues Mandat nötig"));
    clickButton(window, QStringLiteral("cmdUebernehmen"));
    // The voucher follows child 7 to client 2, while its mandate number drops from 90 to 0.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT mnr, bzsmnr FROM bbeleg WHERE bgnr = 11")),
              QStringList{QStringLiteral("2|0")});
    // The one mandate found is the copy made for child 6, so the second move added none.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT count(*) FROM smandat WHERE mnr = 2")),
              QStringList{"1"});
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bzsmnr FROM bbeleg WHERE bgnr = 12")),
              QStringList{"90"});
}

// A child, its vouchers or the chosen client that cannot be read are not passed over silently,
// moved as unbilled or told as a child not found: the message says which could not be read, and
// the child stays.
TEST_F(ChildMoveForm, AChildOrClientThatCannotBeReadStaysWithThatReason)
{
    // One case for each reading the move depends on: the billing state of the vouchers, the child
    // itself and the list of clients. The first two give a reason per child, the last one stops
    // the whole move.
    const struct
    {
        const char *table, *column, *message;
    } cases[] = {
        {"bpos", "abrlaufnr",
         "Es konnten keine Kinder übertragen werden!\nKind 5: Die Belege des Kindes konnten nicht gelesen "
         "werden."},
        {"kind", "mnr",
         "Es konnten keine Kinder übertragen werden!\nKind 5: Das Kind konnte nicht gelesen werden."},
        {"sysman", "parentnr", "Die Mandanten konnten nicht gelesen werden. Es wurde kein Kind übertragen."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        // The form is opened and the client chosen while the column can still be read, so the
        // failure falls into the move and not into the filling of the box.
        QComboBox *box = open("5");
        ASSERT_NE(box, nullptr);
        choose(box, QStringLiteral("Mond, Dachau"));
        prompter.expectMessage(QString::fromUtf8(c.message));
        {
            // The column is unreadable only within this block. It has to be readable again before
            // children() runs, since that query reads kind.mnr itself.
            UnreadableColumn refused(currentSession()->sqlite().handle(), c.table, c.column);
            clickButton(window, QStringLiteral("cmdUebernehmen"));
        }
        // Checked inside the loop, so that a missing message is reported under the trace of its
        // own case.
        EXPECT_TRUE(prompter.satisfied()) << prompter.messages().join(u'\n').toStdString();
        // Child 5 is unchanged after each case, which is also what lets the next one start from
        // the same state.
        EXPECT_EQ(children().value(4), QStringLiteral("5|1|0"));
    }
}

TEST_F(ChildMoveForm, WithoutItsCursorTheFormDoesNotOpen)
{
    prompter.expectMessage(QStringLiteral("Keine gültigen Daten übergeben!"));
    // No cursor of this name is created in the test. The factory then shows the message and hands
    // back null instead of a form.
    ManagedForm *m = factory.create(QStringLiteral("frmkindertoman"), {Value(QStringLiteral("curFehlt"))});
    EXPECT_EQ(m, nullptr);
}

} // namespace
} // namespace kita::test
