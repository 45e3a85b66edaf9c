// The fee-collection assistant's helpers beside its pages, worked with real widgets over
// the billing fixture's March 2025: the first page's step heading runs the check of debtor
// numbers given twice, its title opens the positions not billed yet, the determination
// shows its wait text, and a right click into the purpose text of the direct debits puts
// a placeholder in.

#include "billingvariantanswer.h"
#include "data/bankkit.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/systables.h"
#include "exports/exportsinstall.h"
#include "fees/forms/collectionassistant.h"
#include "fees/tests/billingfixture.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "users/usertables.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStringDecoder>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The list the title opens, recorded instead of shown.
class RecordedForm : public ManagedForm
{
public:
    // The name goes into the caller's list on construction, so a form counts as opened even when
    // nothing runs or activates it afterwards. The list is used only here; no reference to it is
    // kept.
    explicit RecordedForm(QStringList &opened, const QString &name) : m_name(name) { opened << name; }
    QString name() const override { return m_name; }
    QString caption() const override { return m_name; }
    bool isModal() const override { return true; }
    // Returns at once with an empty value: the form calls itself modal, and a real modal run would
    // hold the test until somebody closed it.
    Value run() override { return Value(); }
    void activate() override {}
    // The form deletes itself, so it has to come from new, as the factory in SetUp makes it, and
    // may not be touched after its release.
    void release() override { delete this; }
    // This object is a member and dies with the form, so whoever watches it sees it destroyed on
    // release.
    QObject *object() override { return &m_object; }

private:
    QString m_name;
    QObject m_object;
};

// Billing data, hooks and factory stand before a test opens the assistant; the tests then work its
// widgets and read what the hooks recorded. The day is fixed at 20 March 2025, so no result
// depends on the clock.
class CollectionAssistantHelpers : public ClientFixture
{
protected:
    CollectionAssistantHelpers()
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
        // Only a table not there yet is created, so the loop works whatever part of them the base
        // fixture has already set up.
        for (const char *t : {"sysblz", "sysman", "sysmba"}) {
            if (!tablePresent(QString::fromLatin1(t))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   QStringLiteral("sys")))
                    << t;
            }
        }
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
                                     "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', "
                                     "'COBADEFFXXX', '13')")));
        ASSERT_TRUE(bindBankKit());
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysman (mannr, id, name, einrichtng, namedta, sepaglid, smandfrmt, einrnummer) "
            "VALUES (1, 'K01', 'Kita Sonnenschein', 'Kita Sonnenschein', 'Kita Sonnenschein', "
            "'DE98ZZZ09999999999', 'DIDI-[KINDID5]-[MANDATNR]', '4711')")));
        // The account belongs to the client above through mannr 1 and to the bank through its
        // code: the eight digits after "DE89" in the IBAN are 37040044, the blz of the sysblz row.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, iban) "
                                     "VALUES (1, 1, 1, 'Commerzbank', '37040044', 'COBADEFFXXX', "
                                     "'DE89370400440532013000')")));
        ASSERT_TRUE(fixture.seed(20)) << fixture.error.toStdString();
        ctx.setOption(QStringLiteral("abrarten"), true);
        QDir().mkpath(dir.path() + QStringLiteral("/temp"));
        ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
        setBoUser(7);
        installExports();
        answerBillingVariant();
        formFactory().add(QStringLiteral("dsfbeitragsinbox"), [this](const QList<Value> &) {
            return new RecordedForm(opened, QStringLiteral("dsfbeitragsinbox"));
        });
        // The protocol is read while the viewer is called, so the test needs no file afterwards.
        // The title is recorded first: a file that cannot be opened still counts as viewed, but
        // leaves the text as it was.
        dataHooks().htmlViewer = [this](const QString &file, const QString &title) {
            viewed << title;
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                viewedText = QStringDecoder("windows-1252").decode(f.readAll());
        };
        // Each text is kept, not just the last, because a wait text may already be replaced when
        // the step returns.
        uiHooks().statusBarSink = [this](const QString &text) { statusTexts << text; };
    }
    // Runs after a failed SetUp too, when the form is still null, which delete accepts. The form
    // goes first, while hooks and database still stand; the two hooks are emptied because their
    // lambdas hold this fixture, which ends with the test.
    void TearDown() override
    {
        delete form;
        dataHooks().htmlViewer = nullptr;
        uiHooks().statusBarSink = nullptr;
        unbindBankKit();
        ClientFixture::TearDown();
    }
    void open()
    {
        // Kept in the member before Init, so that TearDown frees the form even when Init fails.
        form = new assbeitragserhebung;
        ASSERT_TRUE(form->Init());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    // A right click into the box as the mouse gives it.
    static void rightClick(QWidget *w)
    {
        // QTest's right click sends only press and release; the context menu event normally comes
        // from the platform, so it is built here, with the position both in the widget and on the
        // screen.
        QContextMenuEvent e(QContextMenuEvent::Mouse, w->rect().center(), w->mapToGlobal(w->rect().center()));
        QApplication::sendEvent(w, &e);
        QApplication::processEvents();
    }

    BillingFixture fixture;
    assbeitragserhebung *form = nullptr;
    QStringList opened, viewed, statusTexts;
    QString viewedText;
};

TEST_F(CollectionAssistantHelpers, TheStepHeadingChecksDebtorNumbersAndTheTitleOpensTheOpenPositions)
{
    // Children 1 and 2's payers hold the same debtor number.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.bbeleg SET bzfadnr = 5001 WHERE bgnr = 1002")));
    open();
    ASSERT_EQ(form->page(), 1);
    QTest::mouseDClick(form->lblSchritt, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(viewed, QStringList{QStringLiteral("Prüfprotokoll - Debitornummern-Duplikate")});
    EXPECT_TRUE(viewedText.contains(QStringLiteral("5001"))) << viewedText.toStdString();
    EXPECT_TRUE(viewedText.contains(QStringLiteral("Kind01"))) << viewedText.toStdString();
    EXPECT_TRUE(viewedText.contains(QStringLiteral("Kind02")));
    const QStringList log = prompter.statusLog();
    EXPECT_TRUE(log.contains(
        QStringLiteral("open:Doppelte Debitorennummern prüfen:Daten der Beitragszahler werden ermittelt...")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("open:Doppelte Debitorennummern prüfen:Protokoll wird erstellt...")))
        << log.join(u'\n').toStdString();
    // Two waits were opened, so two must be closed. The log is a copy taken before the second
    // check and counts the first one alone.
    EXPECT_EQ(log.count(QStringLiteral("close")), 2) << log.join(u'\n').toStdString();

    // Without a number given twice the check says so.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.bbeleg SET bzfadnr = 5002 WHERE bgnr = 1002")));
    // Announced before the double click, because the message comes up while the click is handled;
    // an empty pending list afterwards shows that it came.
    prompter.expectMessage(QStringLiteral("Es wurden keine doppelt vergebenen Debitorennummern ermittelt."));
    QTest::mouseDClick(form->lblSchritt, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(prompter.pending().isEmpty());

    QTest::mouseClick(form->lblTitel, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(opened, QStringList{QStringLiteral("dsfbeitragsinbox")});
}

TEST_F(CollectionAssistantHelpers, TheDeterminationShowsItsWaitTextAndThePurposeTakesPlaceholders)
{
    open();
    // Chosen before the first step, since leaving page 1 already runs the determination whose wait
    // text is looked for on page 2.
    form->cboAbrArt->setValue(Value(QStringLiteral("D")));
    next();
    ASSERT_EQ(form->page(), 2);
    EXPECT_TRUE(statusTexts.contains(
        QStringLiteral("Die Beiträge der zum Fälligkeitsdatum aktiven Kinder werden ermittelt.")))
        << statusTexts.join(u'\n').toStdString();
    next();
    // Each page is asserted before the next click, so a step that is held back fails here and not
    // later at a control of another page.
    ASSERT_EQ(form->page(), 3);
    next();
    ASSERT_EQ(form->page(), 4);
    QApplication::processEvents();
    xtextbox *purpose = form->txtVerwZW;
    ASSERT_TRUE(purpose->isVisible());
    EXPECT_EQ(purpose->text(), QStringLiteral("Kindergartenbeitrag [MMJJ] fuer [KIND]"));
    // The placeholder takes the place of the selected "[KIND]".
    purpose->setFocus();
    // "[KIND]" starts at index 32 and is 6 characters long, so the selection covers it up to the
    // end of the text at 38.
    purpose->setSelection(int(purpose->text().indexOf(QStringLiteral("[KIND]"))), 6);
    // The second text is the entry taken, as the purpose checked below shows; the first only has
    // to be on offer.
    prompter.expectMenu(QStringLiteral("[POSITIONEN] Beitragspositionen mit jeweiligem Betrag"),
                        QStringLiteral("[GRUPPE] Bezeichnung der Gruppe des Kindes"));
    rightClick(purpose);
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(purpose->text(), QStringLiteral("Kindergartenbeitrag [MMJJ] fuer [GRUPPE]"));
    // With the fee export on, the debtor number is offered too, at the cursor.
    ctx.setOption(QStringLiteral("beitragsexport"), Value(true));
    // Setting the cursor also drops any selection, so nothing is replaced: the text is now 40
    // characters long and "[FADNR]" is added behind them. The option was switched on with the form
    // open, so the menu has to take it up at the click.
    purpose->setCursorPosition(int(purpose->text().size()));
    prompter.expectMenu(QStringLiteral("[FADNR] Finanzadressnummer/Debitorennummer"),
                        QStringLiteral("[FADNR] Finanzadressnummer/Debitorennummer"));
    rightClick(purpose);
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(purpose->text(), QStringLiteral("Kindergartenbeitrag [MMJJ] fuer [GRUPPE][FADNR]"));
}

} // namespace
} // namespace kita::test
