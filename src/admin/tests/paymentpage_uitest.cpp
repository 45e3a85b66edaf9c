// The payment settings page of the client record form: creditor id, mandate pattern,
// payment procedure, SEPA folder and house banks, typed as a user types them and
// checked in the system tables.

#include "admin/forms/clientforms.h"
#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/mandef.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/controls.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/usertables.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// The bare refusal, for a test that types a single bad id. The table in the next test spells its
// texts out because a wrong length adds a second line to the message.
const QString kBadId = QStringLiteral("Sie haben eine ungültige Gläubiger-Identifikationsnummer eingegeben!");

// Each test starts with client 11 in the system tables, adjusts options or rows, and only then
// calls open(), so the form reads them while it is built. Prompts are announced to the prompter
// before the action that raises them. TearDown compares both ways, so a test that announces
// nothing also claims that no prompt appears.
class PaymentPage : public ClientFixture
{
protected:
    PaymentPage()
        : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 11).systemTables().strictMessages())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db()));
        // The factory can already hold these forms from an earlier test in the same process, so
        // they are registered only when one of them is absent.
        if (!formFactory().contains(QStringLiteral("sysdemHausbankExt")))
            registerClientForms(formFactory());
        // SEPA is on by default here; a test that needs it off resets the flag before it opens the
        // form.
        app.lsepa = true;
        // The starting id is one the form accepts, so a test that doesn't touch it can save
        // without a refusal. The mandate pattern starts empty.
        addClient(11, "DE98ZZZ09999999999", "z", "");
    }
    void TearDown() override
    {
        // A test may have deleted the form itself; the QPointer is then null and the delete does
        // nothing. The form goes before the prompter is examined, so a prompt raised while closing
        // counts too.
        delete window.data();
        // Tests that bind the bank kit leave the unbinding to this line, so the next test starts
        // without it.
        unbindBankKit();
        // Unexpected prompts are those no test announced; pending ones were announced but never
        // came. Either fails the test.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Writes the client and its membership in group 1. The short id is fixed to K1, so a second
    // client added this way would share it.
    void addClient(qint64 mannr, const char *sepaglid, const char *dtamodus, const char *pattern)
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng, name, parentnr, sepaglid, "
                           "dtamodus, smandfrmt) VALUES (?, 'K1', 'Kita Eins', 'Kita Eins', 0, ?, ?, ?)"),
            {Value(mannr), Value(QString::fromLatin1(sepaglid)), Value(QString::fromLatin1(dtamodus)),
             Value(QString::fromLatin1(pattern))}))
            << db().lastError().toStdString();
        // The membership's key is derived from the client number: 11 gives 11 * 10 + 1 = 111.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (?, ?, 1)"),
                      {Value(mannr * 10 + 1), Value(mannr)}));
    }
    // Opens the client record form on the payment page.
    void open(const Value &key)
    {
        ManagedForm *m = formFactory().create(QStringLiteral("demsysman"), {key});
        ASSERT_NE(m, nullptr);
        // The window is held through a QPointer, so it turns null by itself when the form is
        // deleted.
        window = dynamic_cast<QWidget *>(m->object());
        window->resize(760, 640);
        window->show();
        // Keyboard focus belongs to the active window; without this the tests' checks on
        // QApplication::focusWidget() could not hold.
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
        auto *page = ctl("pgZahlungsverkehr");
        ASSERT_NE(page, nullptr);
        // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the page's
        // grandparent, not its parent.
        auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
        ASSERT_NE(tabs, nullptr);
        // The page has to be in front: isVisible() is false for controls on a hidden tab, and the
        // visibility checks would then tell nothing about the control itself.
        tabs->setCurrentWidget(page);
        QApplication::processEvents();
    }
    // Looks only inside the client form. Controls of a dialog opened from it are found with
    // control() on the dialog's own widget.
    template <class W = QWidget> W *ctl(const char *name) const
    {
        return control<W>(window.data(), QString::fromLatin1(name));
    }
    // Reads from the table, not from the form, and always for client 11. The column name is put
    // into the text because SQL can't bind names; the trim drops blanks a fixed-width column may
    // add.
    QString stored(const char *field)
    {
        return db()
            .selectValue(
                QStringLiteral("SELECT %1 FROM sys.sysman WHERE mannr = 11").arg(QString::fromLatin1(field)))
            .toString()
            .trimmed();
    }
    void save()
    {
        clickButton(window.data(), QStringLiteral("cmdOK"));
        QApplication::processEvents();
    }
    // Leaving a box may post work that in turn posts more. The short wait keeps the event loop
    // running beyond the first pass, so messages and focus changes have arrived before they are
    // checked.
    static void settle()
    {
        QApplication::processEvents();
        QTest::qWait(20);
    }

    TestProgram app;
    QPointer<QWidget> window;
};

TEST_F(PaymentPage, CreditorIdIsCheckedWhenTheBoxIsLeft)
{
    // The refused ids differ in kind: the first has 17 characters, the second has the right length
    // but other check digits, the third has 18 characters with a letter at the end. An empty id is
    // accepted. The valid one stands last because its value is what gets saved and compared.
    const struct
    {
        const char *typed;
        const char *message; // "" accepted
    } cases[] = {
        {"DE98ZZZ0999999999", "Sie haben eine ungültige Gläubiger-Identifikationsnummer eingegeben!\n"
                              "Die Gläubiger-Identifikationsnummer muss 18 Stellen haben."},
        {"DE97ZZZ09999999999", "Sie haben eine ungültige Gläubiger-Identifikationsnummer eingegeben!"},
        {"DE98ZZZ0999999999X", "Sie haben eine ungültige Gläubiger-Identifikationsnummer eingegeben!"},
        {"", ""},
        {"DE98ZZZ09999999999", ""},
    };
    open(Value(qint64(11)));
    auto *box = ctl<xtextbox>("txtSepaglid");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The messages contain umlauts and are decoded as UTF-8; the typed ids are plain ASCII.
        const QString message = QString::fromUtf8(c.message);
        if (!message.isEmpty())
            prompter.expectMessage(message);
        typeInto(box, QString::fromLatin1(c.typed));
        settle();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        // One comparison covers both outcomes: a refused id keeps the focus in its box, an
        // accepted one lets it move on.
        EXPECT_EQ(QApplication::focusWidget() == box, !message.isEmpty());
    }
    renderPng(window, QStringLiteral("demsysman_zahlungsverkehr"));
    save();
    EXPECT_EQ(stored("sepaglid"), QStringLiteral("DE98ZZZ09999999999"));
}

// The check digits are checked with SEPA switched off and without a bank directory too.
TEST_F(PaymentPage, CreditorIdIsCheckedWithoutSepaAndBankDirectory)
{
    // Both switches are turned off before the form is opened, and the bank kit is not bound in
    // this test.
    app.lsepa = false;
    app.lblzktotest = false;
    open(Value(qint64(11)));
    auto *box = ctl<xtextbox>("txtSepaglid");
    prompter.expectMessage(kBadId);
    typeInto(box, QStringLiteral("DE97ZZZ09999999999"));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), box);
    // No message is announced for the corrected id, so a second refusal would fail in TearDown.
    typeInto(box, QStringLiteral("DE98ZZZ09999999999"));
    settle();
    EXPECT_NE(QApplication::focusWidget(), box);
}

// A stored id the kit would refuse is not sent to it again while it stays unchanged.
TEST_F(PaymentPage, UnchangedCreditorIdIsNotCheckedAgain)
{
    // Written straight to the table, since the form itself would refuse this id.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE sys.sysman SET sepaglid = 'DE97ZZZ09999999999' WHERE mannr = 11")));
    open(Value(qint64(11)));
    ctl("txtSepaglid")->setFocus();
    // Tab leaves the box without an edit. The id is the one refused in the tests above, so silence
    // here comes from its being unchanged.
    press(ctl("txtSepaglid"), Qt::Key_Tab);
    settle();
    EXPECT_NE(QApplication::focusWidget(), ctl("txtSepaglid"));
}

TEST_F(PaymentPage, EmptyPatternBecomesTheMandateNumberAndTakesPlaceholders)
{
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET smandfrmt = '' WHERE mannr = 11")));
    open(Value(qint64(11)));
    auto *box = ctl<xtextbox>("txtSmandfrmt");
    // The column is empty, yet the form already shows the default pattern on opening.
    EXPECT_EQ(box->text(), QStringLiteral("[MANDATNR]"));
    // The selection is replaced by the chosen placeholder; the debtor number only with a fee export.
    box->setFocus();
    // Selects eight characters from position 1, leaving both brackets outside the selection. The
    // placeholder brings its own brackets, so "[MANDATNR]" becomes "[[KINDID]]", and the cursor
    // ends at 1 + 8 = 9.
    box->setSelection(1, 8); // "MANDATNR"
    prompter.expectMenu(QStringLiteral("[MANDATNR] Fortlaufende Mandatsnummer|[KINDID] ID des Kindes|[DATE] "
                                       "Datum der Mandatserteilung|[JAHR]"),
                        QStringLiteral("[KINDID] ID des Kindes"));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    // sendEvent() handles the event at once and doesn't take ownership, so the same object on the
    // stack can be sent again below.
    QApplication::sendEvent(box, &menu);
    EXPECT_EQ(box->text(), QStringLiteral("[[KINDID]]"));
    EXPECT_EQ(box->cursorPosition(), 9);
    // The option changes while the form stands open, so the menu has to be built anew each time.
    // [FADNR] then appears between [KINDID] and [DATE], which were neighbours before.
    ctx.setOption(QStringLiteral("beitragsexport"), Value(QStringLiteral("SIMBA")));
    // Moving the cursor also clears any selection, so the next placeholder is inserted in front
    // and replaces nothing.
    box->setCursorPosition(0);
    prompter.expectMenu(QStringLiteral("[KINDID] ID des Kindes|[FADNR] Debitorennummer|[DATE]"),
                        QStringLiteral("[FADNR] Debitorennummer"));
    QApplication::sendEvent(box, &menu);
    EXPECT_EQ(box->text(), QStringLiteral("[FADNR][[KINDID]]"));
    save();
    EXPECT_EQ(stored("smandfrmt"), QStringLiteral("[FADNR][[KINDID]]"));
}

TEST_F(PaymentPage, PaymentProcedureIsConvertedAndShownOnlyOnAServerDatabase)
{
    // On a server "z" and "w" become "y" and "l" becomes "s". Without a server, or with lqarn set,
    // the list is hidden and the value becomes "s", even from "z" or "y".
    const struct
    {
        const char *mode;
        bool server, qarn;
        bool shown;
        const char *stored;
    } cases[] = {
        {"z", true, false, true, "y"},   {"w", true, false, true, "y"}, {"l", true, false, true, "s"},
        {"z", false, false, false, "s"}, {"y", true, true, false, "s"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.server ? " server" : " local") + (c.qarn ? " qarn" : ""));
        // The mode is written afresh for each case because the save of the case before has
        // replaced it with the converted value.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET dtamodus = ? WHERE mannr = 11"),
                              {Value(QString::fromLatin1(c.mode))}));
        app.cdatabasemode = c.server ? QStringLiteral("o") : QStringLiteral("f");
        ctx.setOption(QStringLiteral("lqarn"), Value(c.qarn));
        open(Value(qint64(11)));
        auto *list = ctl<QComboBox>("cboDtamodus");
        EXPECT_EQ(list->isVisible(), c.shown);
        if (c.shown) {
            // The caption follows from the converted value, not the one in the table: "l" is still
            // stored at this point but already shows as the local procedure.
            EXPECT_EQ(list->currentText(),
                      QString::fromLatin1(c.stored) == u"y"
                          ? QStringLiteral("SEPA - zentral über Rechenzentrum der Diözese")
                          : QStringLiteral("SEPA - lokal durch die Einrichtung"));
        }
        // The converted value goes with the next save.
        typeInto(window.data(), QStringLiteral("txtNamedta"), QStringLiteral("Kita Eins"));
        save();
        EXPECT_EQ(stored("dtamodus"), QString::fromLatin1(c.stored));
        // Each case needs a newly opened form, as the mode, the database kind and the option are
        // set before it.
        delete window.data();
    }
}

TEST_F(PaymentPage, SepaFolderPerClientIsStoredAfterEachSave)
{
    // Set before opening, as the box is expected to be visible from the start.
    ctx.setOption(QStringLiteral("sepapfadjemandant"), Value(true));
    ASSERT_TRUE(setManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF"), QStringLiteral("/daten/sepa"),
                          true, 11));
    open(Value(qint64(11)));
    auto *folder = ctl<xtextbox>("txtSepapfad");
    EXPECT_TRUE(folder->isVisible());
    EXPECT_EQ(folder->text(), QStringLiteral("/daten/sepa"));
    // The title the folder dialog must carry, and the folder the simulated user picks in it.
    prompter.expectFolder(QStringLiteral("SEPA-Dateien ablegen in..."), QStringLiteral("/daten/sepa/k1"));
    clickButton(window.data(), QStringLiteral("cmdSepapfad"));
    EXPECT_EQ(folder->text(), QStringLiteral("/daten/sepa/k1"));
    save();
    // Read back through the definition for client 11, not from the box, so this proves the save.
    EXPECT_EQ(GetManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF"), true, 11),
              QStringLiteral("/daten/sepa/k1"));
    // Cleared and saved: an empty definition, so the SEPA files go to the default folder.
    delete window.data();
    open(Value(qint64(11)));
    typeInto(ctl("txtSepapfad"), QString());
    save();
    EXPECT_EQ(GetManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF"), true, 11), QString());
    // Without the option the box is not shown.
    ctx.setOption(QStringLiteral("sepapfadjemandant"), Value(false));
    delete window.data();
    open(Value(qint64(11)));
    // open() has brought the page to the front, so a false here means the box itself is hidden.
    EXPECT_FALSE(ctl("txtSepapfad")->isVisible());
}

TEST_F(PaymentPage, HouseBankIsAddedWithItsIbanFromBankCodeAndAccount)
{
    // The catalogue must know the system tables before sysblz is looked up, because the returned
    // pointer is dereferenced at once.
    registerSystemTables();
    ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                       QStringLiteral("sys")));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
                                         "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', "
                                         "'COBADEFFXXX', '13')")));
    ASSERT_TRUE(bindBankKit());
    app.lblzktotest = true;
    open(Value(qint64(11)));
    // Has to be set up before the click: the dialog is modal, so the click returns only after the
    // steps in here have closed it.
    whenModal([this](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Bankverbindung hinzufügen"));
        typeInto(d, QStringLiteral("txtKonto"), QStringLiteral("Girokonto"));
        typeInto(d, QStringLiteral("txtBLZ"), QStringLiteral("37040044"));
        typeInto(d, QStringLiteral("txtKontoNr"), QStringLiteral("532013000"));
        // The account is padded to ten digits, 532013000 to 0532013000, and follows the bank code
        // 37040044; with the check digits 89 that makes the IBAN, shown in groups of four.
        EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtIBAN"))->text(),
                  QStringLiteral("DE89 3704 0044 0532 0130 00"));
        typeInto(d, QStringLiteral("txtKontoinh"), QStringLiteral("Pfarrei St. Anna"));
        renderPng(d, QStringLiteral("sysdemHausbankExt"));
        clickButton(d, QStringLiteral("cmdOK"));
    });
    clickButton(ctl("lmHausbanken"), QStringLiteral("Hinzufügen"));
    // The row is there before the client form is saved, so the dialog's own OK stores it. Bank
    // name and BIC were never typed; they come from the directory row. The IBAN is stored without
    // blanks, the bank code with them.
    EXPECT_EQ(
        TestClient::queryRows(db(), QStringLiteral("SELECT mannr, trim(konto), trim(name), trim(blz), "
                                                   "trim(iban), trim(bic), trim(kontoinh) FROM sys.sysmba")),
        QStringList{QStringLiteral("11|Girokonto|Commerzbank Köln|370 400 44|DE89370400440532013000|"
                                   "COBADEFFXXX|Pfarrei St. Anna")});
    auto *list = control<QTreeWidget>(ctl("lmHausbanken"), QStringLiteral("lstList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Girokonto"));
    renderPng(window, QStringLiteral("demsysman_hausbanken"));
    save();
}

// The IBAN alone fills the house bank's bank code, account, bank name and BIC from the
// bank directory; without the directory the bank code and account still come from it,
// and an account without IBAN, BIC or bank name is never saved.
TEST_F(PaymentPage, HouseBankTakesItsBankDataFromTheIbanAndNeedsIbanAndBic)
{
    registerSystemTables();
    ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                       QStringLiteral("sys")));
    // The second pass removes the rows of the first and unbinds the kit, so nothing filled then
    // can come from the earlier directory.
    for (const bool directory : {true, false}) {
        SCOPED_TRACE(directory ? "with the bank directory" : "without it");
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.sysmba")));
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.sysblz")));
        if (directory) {
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
                                         "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', "
                                         "'COBADEFFXXX', '13')")));
            ASSERT_TRUE(bindBankKit());
        } else {
            unbindBankKit();
        }
        app.lblzktotest = directory;
        open(Value(qint64(11)));
        // Filled inside the dialog and compared after it has closed. If the dialog never opened,
        // the list stays empty and the comparison fails.
        QStringList shown;
        whenModal([&](QWidget *d) {
            // Without the directory the user types the bank's name: its box is marked required.
            EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtName"))->palette().color(QPalette::Base),
                      directory ? fieldColor() : mustFieldColor());
            // The account's label is filled in first, so the refusal that follows can only concern
            // the IBAN.
            typeInto(d, QStringLiteral("txtKonto"), QStringLiteral("Girokonto"));
            // Saved without an IBAN: refused, the form stays.
            prompter.expectMessage(QStringLiteral("Bitte geben Sie die IBAN an!"));
            clickButton(d, QStringLiteral("cmdOK"));
            settle();
            EXPECT_TRUE(d->isVisible());
            // A German IBAN holds the bank code in its 5th to 12th characters and the account in
            // the last ten: 37040044 and 0532013000. The boxes show them grouped and without the
            // leading zero, as 370 400 44 and 532 013 000.
            typeInto(d, QStringLiteral("txtIBAN"), QStringLiteral("DE89 3704 0044 0532 0130 00"));
            for (const char *n : {"txtBLZ", "txtKontoNr", "txtName", "txtBIC"})
                shown << control<QLineEdit>(d, QString::fromLatin1(n))->text();
            if (!directory) {
                // The refusals say why nothing was filled and where the directory is read.
                const QString note = QStringLiteral(
                    "\n\nDas Bankleitzahlenverzeichnis ist noch nicht eingelesen, daher können "
                    "Bankbezeichnung und BIC nicht aus der IBAN ermittelt werden. Die Datei der Bundesbank "
                    "liest der Administrator unter Administration > Bankleitzahlenverzeichnis einlesen "
                    "ein; danach füllt dieses Formular beide aus der IBAN.");
                // Each press of OK reports just the first thing absent, BIC before bank name, so
                // one message is announced per press.
                prompter.expectMessage(QStringLiteral("Bitte geben Sie die BIC an!") + note);
                clickButton(d, QStringLiteral("cmdOK"));
                settle();
                EXPECT_TRUE(d->isVisible());
                typeInto(d, QStringLiteral("txtBIC"), QStringLiteral("COBADEFFXXX"));
                // Nor without the bank's name, which the payment file needs.
                prompter.expectMessage(QStringLiteral("Bitte geben Sie die Bankbezeichnung an!") + note);
                clickButton(d, QStringLiteral("cmdOK"));
                settle();
                EXPECT_TRUE(d->isVisible());
                typeInto(d, QStringLiteral("txtName"), QStringLiteral("Commerzbank"));
            }
            // Nothing is announced for this press: with all required boxes filled the dialog has
            // to close silently.
            clickButton(d, QStringLiteral("cmdOK"));
        });
        clickButton(ctl("lmHausbanken"), QStringLiteral("Hinzufügen"));
        const QStringList filled =
            directory ? QStringList{"370 400 44", "532 013 000", "Commerzbank Köln", "COBADEFFXXX"}
                      : QStringList{"370 400 44", "532 013 000", "", ""};
        EXPECT_EQ(shown, filled);
        // A single row also proves that the refused attempts stored nothing. The bank name tells
        // the passes apart: the directory's in the first, the typed one in the second.
        EXPECT_EQ(TestClient::queryRows(
                      db(), QStringLiteral("SELECT trim(konto), trim(name), trim(blz), "
                                           "trim(kontonr), trim(iban), trim(bic) FROM sys.sysmba")),
                  QStringList{(directory ? QStringLiteral("Girokonto|Commerzbank Köln|")
                                         : QStringLiteral("Girokonto|Commerzbank|")) +
                              QStringLiteral("370 400 44|532 013 000|DE89370400440532013000|COBADEFFXXX")});
        save();
        delete window.data();
    }
}

} // namespace
