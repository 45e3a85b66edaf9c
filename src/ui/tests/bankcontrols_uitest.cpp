// The bank account box and the mandate box on a sample address form: typed as a user
// types, checked against a small bank directory and saved into the database.

#include "data/bankkit.h"
#include "data/bofactory.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/pdef.h"
#include "data/services_tables.h"
#include "data/systables.h"
#include "data/xibanvalidator.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/bankpickform.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

const QString kBadIban = QStringLiteral("Die angegebene IBAN-Kontonummer ist ungültig!");

// The sample address form: a name and the bank box with IBAN and BIC.
xemform *dembank()
{
    auto bo = BoFactory::catalogueBo(QStringLiteral("ad"));
    bo->cname = QStringLiteral("Adresse");
    bo->cautokeymode = QStringLiteral("Md");
    auto *f = new xemform(std::move(bo));
    f->ccaption = QStringLiteral("Adresse");
    f->cname = QStringLiteral("demBankTest");
    f->cmoduleid = QStringLiteral("ad");
    f->cmoduleperm = QStringLiteral("v");
    xeditmodulframe *em = f->emframe();
    FormBuilder b(em, QStringLiteral("adressen"));
    b.header(QStringLiteral("Bankverbindung"));
    b.text(QStringLiteral("txtNachname"), QStringLiteral("Name"), QStringLiteral("name"));
    auto *bank = &b.add(new xbanktextbox(QStringLiteral("cntBank"), em));
    bank->showsepa();
    bank->showpick();
    b.stretch();
    return f;
}

class BankBoxTest : public ClientFixture
{
protected:
    BankBoxTest() : ClientFixture(ClientSetup().clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        registerSystemTables();
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                           QStringLiteral("sys")));
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
            "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', '13'),"
            "('10020890', 'UniCredit Bank', 'UniCredit', '10896', 'Berlin', 'HYVEDEMM488', '00'),"
            "('50010517', 'ING', 'ING', '60628', 'Frankfurt', 'INGDDEFFXXX', '09'),"
            "('70090100', 'Hausbank', 'Hausbank', '80335', 'München', 'GENODEF1M04', '')")));
        ASSERT_TRUE(bindBankKit());
        app.lblzktotest = true;
        setStatusBarText(QString());
        prompter.allowMessages(false);
    }
    void TearDown() override
    {
        delete form;
        unbindBankKit();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }

    void openOn(const Value &key)
    {
        form = dembank();
        ASSERT_TRUE(form->open(key));
        form->resize(520, 260);
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        box = control<xbanktextbox>(form.data(), QStringLiteral("cntBank"));
        ASSERT_TRUE(box);
        control(form.data(), QStringLiteral("txtNachname"))->setFocus();
        QApplication::processEvents();
    }
    // Saves with F6 from the focused control.
    void save()
    {
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w ? w : form.data(), Qt::Key_F6);
        QApplication::processEvents();
    }
    // An address saved before with its bank fields.
    qint64 storedAddress(const QString &blz, const QString &kto, const QString &iban, const QString &bic)
    {
        auto bo = BoFactory::catalogueBo(QStringLiteral("ad"));
        bo->cautokeymode = QStringLiteral("Md");
        EXPECT_TRUE(bo->new_());
        bo->ds.set(QStringLiteral("name"), Value(QStringLiteral("Huber")));
        bo->ds.set(QStringLiteral("blz"), Value(blz));
        bo->ds.set(QStringLiteral("kontonr"), Value(kto));
        bo->ds.set(QStringLiteral("iban"), Value(iban));
        bo->ds.set(QStringLiteral("bic"), Value(bic));
        EXPECT_TRUE(bo->write());
        return bo->getkey().toInt();
    }
    QStringList stored()
    {
        return queryRows(db(), QStringLiteral("SELECT blz, bankname, kontonr, iban, bic FROM main.adressen"));
    }
    // Lets the deferred focus return of a refused control run.
    static void settle()
    {
        QApplication::processEvents();
        QTest::qWait(20);
    }

    TestProgram app;
    QPointer<xemform> form;
    xbanktextbox *box = nullptr;
};

// The box on an installation without a bank directory: the IBAN's form and check digits
// and the BIC's form are checked all the same.
class BankBoxWithoutDirectory : public BankBoxTest
{
protected:
    void SetUp() override
    {
        BankBoxTest::SetUp();
        unbindBankKit();
        app.lblzktotest = false;
    }
};

TEST_F(BankBoxWithoutDirectory, IbanAndBicAreCheckedWithoutTheBankDirectory)
{
    openOn(Value(QStringLiteral("~NEW~")));
    ASSERT_FALSE(xbanktextbox::accountchecks());
    typeInto(form.data(), QStringLiteral("txtNachname"), QStringLiteral("Huber"));
    for (const char *bad : {"DE88 3704 0044 0532 0130 00", "DE89 3704 0044 0532 0130",
                            "XX89370400440532013000", "GB82 WEST 1234 5698 7654 31"}) {
        SCOPED_TRACE(bad);
        prompter.expectMessage(kBadIban);
        typeInto(box->txtIBAN, QString::fromLatin1(bad));
        settle();
        EXPECT_EQ(QApplication::focusWidget(), box->txtIBAN);
    }
    // A foreign IBAN with the right check digits passes.
    typeInto(box->txtIBAN, QStringLiteral("GB82 WEST 1234 5698 7654 32"));
    settle();
    EXPECT_NE(QApplication::focusWidget(), box->txtIBAN);
    prompter.expectMessage(QStringLiteral("Sie haben eine ungültige BIC eingegeben!"));
    typeInto(box->txtBIC, QStringLiteral("DE89370400"));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), box->txtBIC);
    typeInto(box->txtBIC, QStringLiteral("NWBKGB2L"));
    settle();
    // A save that no field's leaving precedes refuses a mistyped IBAN as well.
    typeInto(box->txtIBAN, QStringLiteral("GB82 WEST 1234 5698 7654 33"), After::Stay);
    prompter.expectMessage(kBadIban);
    EXPECT_FALSE(form->navigate(QStringLiteral("SAVE")));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("||||")}); // the new record as it was begun
    typeInto(box->txtIBAN, QStringLiteral("GB82 WEST 1234 5698 7654 32"));
    settle();
    save();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("|||GB82WEST12345698765432|NWBKGB2L")});
}

// A bank directory older than a year lacks the newer banks: the IBAN of one, with its
// BIC, is taken with a warning in the status bar; a current directory refuses it.
TEST_F(BankBoxTest, AnOldDirectoryTakesTheIbanOfABankItDoesNotKnow)
{
    ctx.setFolder(u's', systemDir());
    const QString iban = QStringLiteral("DE65 7602 6000 1234 5678 90");
    ASSERT_EQ(createIBAN(QStringLiteral("76026000"), QStringLiteral("1234567890")), iban);
    for (const bool old : {true, false}) {
        SCOPED_TRACE(old);
        setBankDirectoryDate(old ? ctx.today().addYears(-2) : ctx.today().addMonths(-1));
        setStatusBarText(QString());
        openOn(Value(QStringLiteral("~NEW~")));
        typeInto(form.data(), QStringLiteral("txtNachname"), QStringLiteral("Huber"));
        // The BIC alone: not in the directory, which the box only points out.
        prompter.expectMessage(QStringLiteral("ist nicht im deutschen Bankenverzeichnis enthalten"));
        typeInto(box->txtBIC, QStringLiteral("NORSDE71XXX"));
        settle();
        if (!old)
            prompter.expectMessage(QStringLiteral("BLZ wurde im Bankleitzahl-Verzeichnis nicht gefunden!"));
        typeInto(box->txtIBAN, iban);
        settle();
        if (old) {
            EXPECT_NE(QApplication::focusWidget(), box->txtIBAN);
            EXPECT_TRUE(statusBarText().contains(QStringLiteral("76026000")))
                << statusBarText().toStdString();
            EXPECT_TRUE(
                statusBarText().contains(ctx.today().addYears(-2).toString(QStringLiteral("dd.MM.yyyy"))));
            save();
            // The bank code and account come from the IBAN; the directory knows no name.
            EXPECT_EQ(stored(), QStringList{QStringLiteral(
                                    "760 260 00||1 234 567 890|DE65760260001234567890|NORSDE71XXX")});
        } else {
            EXPECT_EQ(QApplication::focusWidget(), box->txtIBAN);
        }
        delete form;
    }
}

// Bank code and account of a bank an old directory lacks: taken with a warning and the
// IBAN computed by the German rule; a current directory refuses the bank code.
TEST_F(BankBoxTest, AnOldDirectoryComputesTheIbanOfABankCodeItLacks)
{
    ctx.setFolder(u's', systemDir());
    for (const bool old : {true, false}) {
        SCOPED_TRACE(old);
        setBankDirectoryDate(old ? ctx.today().addYears(-2) : ctx.today().addMonths(-1));
        setStatusBarText(QString());
        openOn(Value(QStringLiteral("~NEW~")));
        QTest::mouseClick(box->cmdToggle, Qt::LeftButton);
        settle();
        ASSERT_TRUE(box->txtBLZ->isVisible());
        if (!old)
            prompter.expectMessage(QStringLiteral("Sie haben eine ungültige Bankleitzahl eingegeben!"));
        typeInto(box->txtBLZ, QStringLiteral("76026000"));
        settle();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        if (old) {
            typeInto(box->txtKontoNr, QStringLiteral("1234567890"));
            settle();
            EXPECT_EQ(box->txtIBAN->gettext().remove(u' '), QStringLiteral("DE65760260001234567890"));
            EXPECT_TRUE(statusBarText().contains(QStringLiteral("76026000")))
                << statusBarText().toStdString();
        } else {
            EXPECT_TRUE(box->txtIBAN->gettext().isEmpty());
        }
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        delete form;
    }
}

// Where the box can show either the IBAN or bank code and account, only its button
// switches; a double click into a box is a double click into the text.
TEST_F(BankBoxTest, OnlyTheSwitchChangesBetweenIbanAndAccount)
{
    form = dembank();
    auto *b = control<xbanktextbox>(form.data(), QStringLiteral("cntBank"));
    ASSERT_TRUE(b);
    b->lhidektoblz = true;
    ASSERT_TRUE(form->open(Value(QStringLiteral("~NEW~"))));
    form->resize(520, 260);
    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    box = b;
    // It opens on the IBAN.
    EXPECT_TRUE(box->txtIBAN->isVisible());
    EXPECT_FALSE(box->txtKontoNr->isVisible());
    ASSERT_TRUE(box->cmdToggle->isVisible());
    EXPECT_EQ(box->cmdToggle->text(), QStringLiteral("Konto-Nr/BLZ"));
    box->txtIBAN->setFocus();
    QTest::mouseDClick(box->txtIBAN, Qt::LeftButton);
    EXPECT_TRUE(box->txtIBAN->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box->txtIBAN);

    QTest::mouseClick(box->cmdToggle, Qt::LeftButton);
    settle();
    EXPECT_FALSE(box->txtIBAN->isVisible());
    EXPECT_TRUE(box->txtKontoNr->isVisible());
    EXPECT_EQ(box->cmdToggle->text(), QStringLiteral("IBAN"));
    box->txtKontoNr->setFocus();
    QTest::mouseDClick(box->txtKontoNr, Qt::LeftButton);
    EXPECT_TRUE(box->txtKontoNr->isVisible());
    EXPECT_FALSE(box->txtIBAN->isVisible());

    // Switched from inside the box, the focus goes to the view's first box, not to the
    // BIC: an IBAN typed next lands in the IBAN box.
    QTest::mouseClick(box->cmdToggle, Qt::LeftButton);
    settle();
    EXPECT_TRUE(box->txtIBAN->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box->txtIBAN);
    typeKeys(QApplication::focusWidget(), QStringLiteral("DE89370400440532013000"));
    QTest::keyClick(box->txtIBAN, Qt::Key_Tab);
    settle();
    EXPECT_EQ(box->txtIBAN->text(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_EQ(box->txtBIC->text(), QStringLiteral("COBADEFFXXX"));
}

TEST_F(BankBoxTest, EighthDigitOfAKnownBankCodeFillsTheNameAndGroupsTheCode)
{
    openOn(Value(QStringLiteral("~NEW~")));
    typeInto(box->txtBLZ, QStringLiteral("3704004"), After::Stay);
    EXPECT_TRUE(box->txtName->text().isEmpty());
    typeKeys(box->txtBLZ, QStringLiteral("4"));
    EXPECT_EQ(box->txtBLZ->text(), QStringLiteral("370 400 44"));
    EXPECT_EQ(box->txtName->text(), QStringLiteral("Commerzbank Köln"));
    EXPECT_TRUE(form->leditaction);
    // Without the bank list in the program there is nothing to pick from.
    EXPECT_TRUE(box->cmdPick->isHidden());
}

TEST_F(BankBoxTest, BankCodeAndAccountGiveTheIbanAndAreStoredAsShown)
{
    openOn(Value(QStringLiteral("~NEW~")));
    typeInto(form.data(), QStringLiteral("txtNachname"), QStringLiteral("Huber"));
    typeInto(box->txtBLZ, QStringLiteral("37040044"));
    typeInto(box->txtKontoNr, QStringLiteral("532013000"));
    // The account is checked when the next control is entered.
    EXPECT_EQ(box->cpicture, QStringLiteral("ok.gif"));
    EXPECT_EQ(box->txtKontoNr->text(), QStringLiteral("532 013 000"));
    EXPECT_EQ(box->txtIBAN->text(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_EQ(box->txtBIC->text(), QStringLiteral("COBADEFFXXX"));
    EXPECT_TRUE(box->txtIBAN->marked());
    EXPECT_TRUE(box->txtIBAN->font().bold());
    EXPECT_EQ(statusBarText(), QStringLiteral("Bitte überprüfen Sie die automatisch eingefügte IBAN!"));
    renderPng(form, QStringLiteral("bankbox"));
    save();
    EXPECT_EQ(stored(), QStringList{QStringLiteral(
                            "370 400 44|Commerzbank Köln|532 013 000|DE89370400440532013000|COBADEFFXXX")});
}

TEST_F(BankBoxTest, IbanTypedWithBlanksIsStoredWithoutAndShownInFours)
{
    openOn(Value(QStringLiteral("~NEW~")));
    typeInto(form.data(), QStringLiteral("txtNachname"), QStringLiteral("Huber"));
    typeInto(box->txtIBAN, QStringLiteral("de89 3704 00440532 013000"));
    // The next control's arrival runs the check: the BIC, the bank, its code and the
    // account come from the IBAN.
    EXPECT_EQ(box->txtIBAN->text(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_EQ(box->txtBIC->text(), QStringLiteral("COBADEFFXXX"));
    EXPECT_EQ(box->txtName->text(), QStringLiteral("Commerzbank Köln"));
    EXPECT_EQ(box->txtBLZ->text(), QStringLiteral("370 400 44"));
    EXPECT_EQ(box->txtKontoNr->text(), QStringLiteral("532 013 000"));
    save();
    EXPECT_EQ(stored(), QStringList{QStringLiteral(
                            "370 400 44|Commerzbank Köln|532 013 000|DE89370400440532013000|COBADEFFXXX")});
    // Opened again, it is shown in groups of four.
    delete form;
    openOn(Value(qint64(1)));
    EXPECT_EQ(box->txtIBAN->text(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
}

// The checks that hold the focus and those that only tell.
TEST_F(BankBoxTest, RefusedEntriesKeepTheFocusWithThePartsMessages)
{
    const struct
    {
        const char *box;
        const char *typed;
        const char *message;
        bool holds;
    } cases[] = {
        {"txtIBAN", "DE88370400440532013000", "Die angegebene IBAN-Kontonummer ist ungültig!", true},
        {"txtIBAN", "DE89 3704 0044 0532 0130 0", "Die angegebene IBAN-Kontonummer ist ungültig!", true},
        {"txtBLZ", "1234567",
         "Sie haben eine ungültige Bankleitzahl eingegeben!\nEine Bankleitzahl besteht immer aus 8 Ziffern.",
         true},
        {"txtBLZ", "99999999", "Sie haben eine ungültige Bankleitzahl eingegeben!", false},
        {"txtKontoNr", "12345678901", "Eine Kontonummer kann maximal 10 Stellen haben.", true},
        {"txtBIC", "COBADE1F", "Sie haben eine ungültige BIC eingegeben!", true},
        {"txtBIC", "COBADEFO", "Sie haben eine ungültige BIC eingegeben!", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        openOn(Value(QStringLiteral("~NEW~")));
        auto *target = control<xtextbox>(box, QString::fromLatin1(c.box));
        prompter.expectMessage(QString::fromUtf8(c.message));
        typeInto(target, QString::fromUtf8(c.typed));
        settle();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        EXPECT_EQ(QApplication::focusWidget() == target, c.holds);
        delete form;
    }
}

TEST_F(BankBoxTest, WrongCheckDigitMarksTheAccountButLetsTheUserOn)
{
    openOn(Value(QStringLiteral("~NEW~")));
    typeInto(box->txtBLZ, QStringLiteral("10020890"));
    prompter.expectMessage(QStringLiteral("Sie haben eine ungültige Kontonummer eingegeben!"));
    typeInto(box->txtKontoNr, QStringLiteral("9290702"));
    settle();
    EXPECT_EQ(box->cpicture, QStringLiteral("bad.gif"));
    EXPECT_EQ(statusBarText(), QStringLiteral("Kontonummer ungültig"));
    EXPECT_NE(QApplication::focusWidget(), box->txtKontoNr);
    EXPECT_TRUE(box->txtIBAN->text().isEmpty());
    // The right one computes the IBAN; an account the method cannot check gets no mark.
    typeInto(box->txtKontoNr, QStringLiteral("9290701"));
    EXPECT_EQ(box->cpicture, QStringLiteral("ok.gif"));
    EXPECT_EQ(box->txtBIC->text(), QStringLiteral("HYVEDEMM488"));
    // A bank without a check method (212) accepts the account without a mark.
    typeInto(box->txtBLZ, QStringLiteral("70090100"));
    EXPECT_TRUE(box->cpicture.isEmpty());
    EXPECT_EQ(box->txtName->text(), QStringLiteral("Hausbank"));
}

TEST_F(BankBoxTest, ChangedNationalDataOfferTheNewIban)
{
    const qint64 key = storedAddress(QStringLiteral("100 208 90"), QStringLiteral("9 290 701"),
                                     QStringLiteral("DE98100208900009290701"), QStringLiteral("HYVEDEMM488"));
    openOn(Value(key));
    // Loading checks the account without a message and without marking the form edited.
    EXPECT_EQ(box->cpicture, QStringLiteral("ok.gif"));
    EXPECT_EQ(box->txtIBAN->text(), QStringLiteral("DE98 1002 0890 0009 2907 01"));
    EXPECT_FALSE(form->leditaction);
    prompter.expectQuestion(
        QStringLiteral("Sie haben die nationale Bankverbindung geändert.\n\n"
                       "Dazu wurde folgende neue IBAN ermittelt:\nIBAN: DE89 1002 0890 1234 5678 97"
                       "\n\nDie bisherige IBAN war:\nIBAN: DE98 1002 0890 0009 2907 01\n\n"
                       "Soll die bisherige IBAN durch die Neue ersetzt werden?"),
        true);
    typeInto(box->txtKontoNr, QStringLiteral("1234567897"));
    settle();
    EXPECT_TRUE(box->txtIBAN->marked());
    EXPECT_TRUE(form->leditaction);
    save();
    EXPECT_EQ(stored(), QStringList{QStringLiteral(
                            "100 208 90|UniCredit Bank|1 234 567 897|DE89100208901234567897|HYVEDEMM488")});
}

TEST_F(BankBoxTest, BicThatDoesNotFitTheIbanIsCorrectedOnYes)
{
    openOn(Value(QStringLiteral("~NEW~")));
    typeInto(box->txtBLZ, QStringLiteral("37040044"));
    typeInto(box->txtKontoNr, QStringLiteral("532013000"));
    prompter.expectQuestion(
        QStringLiteral("Die angegebene BIC 'INGDDEFFXXX' stimmt nicht mit der zu der vorhandenen "
                       "IBAN ermitteten BIC 'COBADEFFXXX' überein.\nDie angegebene BIC ist aber im "
                       "Bankenverzeichnis enthalten."),
        true);
    typeInto(box->txtBIC, QStringLiteral("ingddeffxxx"));
    settle();
    EXPECT_EQ(box->txtBIC->text(), QStringLiteral("COBADEFFXXX"));
    EXPECT_EQ(statusBarText(), QStringLiteral("BIC wurde korrigiert!"));
    // A foreign BIC that the directory does not know ends with the notice.
    prompter.expectMessage(QStringLiteral("Hinweis:\nDie angegebene BIC 'BNPAFRPPXXX' ist nicht im deutschen "
                                          "Bankenverzeichnis enthalten!"));
    typeInto(box->txtIBAN, QString());
    typeInto(box->txtBIC, QStringLiteral("BNPAFRPPXXX"));
    settle();
    EXPECT_EQ(box->txtBIC->text(), QStringLiteral("BNPAFRPPXXX"));
}

// The right-click menu of the bank code offers the favourites; a code already in the
// list is not added twice.
TEST_F(BankBoxTest, FavouritesGrowByTheBankCodeOnce)
{
    openOn(Value(QStringLiteral("~NEW~")));
    const auto favourite = [this] {
        prompter.expectMenu(QStringLiteral("Einfügen|Zu Favoriten hinzufügen"),
                            QStringLiteral("Zu Favoriten hinzufügen"));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                               box->txtBLZ->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(box->txtBLZ, &menu);
        QApplication::processEvents();
    };
    typeInto(box->txtBLZ, QStringLiteral("37040044"));
    favourite();
    favourite();
    typeInto(box->txtBLZ, QStringLiteral("10020890"));
    favourite();
    EXPECT_EQ(GetPDef(QStringLiteral("Bankfavoriten"), QStringLiteral("BVF"), true).trimmed(),
              QStringLiteral("37040044,10020890"));
}

// The bank pick dialog: opened from the bank code box with F2, it searches by the
// typed beginning of a code, by name or place in any case, keeps the group's favourites
// and hands back one bank code.
class BankPickTest : public BankBoxTest
{
protected:
    void SetUp() override
    {
        if (!formFactory().contains(QStringLiteral("sysdpfBanken")))
            registerBankPickForms(formFactory());
        BankBoxTest::SetUp();
    }
    static QStringList codes(QWidget *dlg)
    {
        QStringList out;
        QAbstractItemModel *m = dlg->findChild<xselectlistmodul *>()->lstList->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString().trimmed();
        return out;
    }
    static xselectlistmodul *listOf(QWidget *dlg) { return dlg->findChild<xselectlistmodul *>(); }
    static void mark(QWidget *dlg, const QList<int> &rows)
    {
        QTableView *view = listOf(dlg)->lstList;
        view->clearSelection();
        for (int r : rows) {
            const QPoint at = view->visualRect(view->model()->index(r, 0)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton,
                              r == rows.first() ? Qt::NoModifier : Qt::ControlModifier, at);
        }
        QApplication::processEvents();
    }
};

TEST_F(BankPickTest, TheTypedBeginningOfACodeFindsTheBankAndItIsTakenIntoTheBox)
{
    openOn(Value(QStringLiteral("~NEW~")));
    typeInto(box->txtBLZ, QStringLiteral("37040"), After::Stay);
    QStringList shown;
    QString stand;
    whenModal([&](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Bank auswählen"));
        shown = codes(dlg);
        stand = control<QLabel>(dlg, QStringLiteral("lblStand"))->text();
        EXPECT_TRUE(renderPng(dlg, QStringLiteral("sysdpfBanken")));
        doubleClickRow(listOf(dlg)->lstList, 0);
    });
    press(box->txtBLZ, Qt::Key_F2);
    EXPECT_EQ(shown, QStringList{QStringLiteral("37040044")});
    // The dialog shows how old the directory is.
    EXPECT_EQ(stand, QStringLiteral("Stand des Verzeichnisses: unbekannt (älter als ein Jahr)"));
    EXPECT_EQ(box->txtBLZ->gettext(), QStringLiteral("370 400 44")); // shown in its input pattern
    EXPECT_EQ(box->txtName->gettext(), QStringLiteral("Commerzbank Köln"));
}

TEST_F(BankPickTest, FavouritesAreAddedOnceShownAndRemoved)
{
    const auto pick = [](const QString &parameter) {
        return formsRegistry().doform(QStringLiteral("sysdpfBanken"), {Value(parameter)}).toString();
    };
    // No favourites: every bank, in code order; "=> Favoriten" takes the marked ones.
    QStringList all, header;
    whenModal([&](QWidget *dlg) {
        all = codes(dlg);
        auto *toggle = control<QPushButton>(dlg, QStringLiteral("cmdFavorit"));
        mark(dlg, {0, 1});
        EXPECT_EQ(toggle->text(), QStringLiteral("=> Favoriten"));
        clickButton(dlg, QStringLiteral("cmdFavorit"));
        mark(dlg, {1, 2}); // one of them is a favourite already
        clickButton(dlg, QStringLiteral("cmdFavorit"));
        clickButton(dlg, QStringLiteral("cmdClose"));
    });
    EXPECT_EQ(pick(QStringLiteral("#")), QString());
    EXPECT_EQ(all, (QStringList{"10020890", "37040044", "50010517", "70090100"}));
    EXPECT_EQ(bankFavourites(), (QStringList{"10020890", "37040044", "50010517"}));

    // Opened without a search text the favourites show; removing one shows the rest at
    // once, removing the last leaves the empty list under its header.
    QStringList first, after;
    whenModal([&](QWidget *dlg) {
        first = codes(dlg);
        header << listOf(dlg)->lblHeader->text();
        EXPECT_EQ(control<QPushButton>(dlg, QStringLiteral("cmdFavorit"))->text(),
                  QStringLiteral("Entfernen"));
        mark(dlg, {0, 2});
        clickButton(dlg, QStringLiteral("cmdFavorit"));
        after = codes(dlg);
        mark(dlg, {0});
        clickButton(dlg, QStringLiteral("cmdFavorit"));
        header << listOf(dlg)->lblHeader->text();
        EXPECT_TRUE(codes(dlg).isEmpty());
        // A name search in any case finds name or designation; it leaves the favourites mode.
        typeInto(dlg, QStringLiteral("txtCbName"), QStringLiteral("BANK"), After::Stay);
        clickButton(dlg, QStringLiteral("cmdSearch"));
        EXPECT_EQ(codes(dlg), (QStringList{"10020890", "37040044", "70090100"}));
        EXPECT_EQ(control<QPushButton>(dlg, QStringLiteral("cmdFavorit"))->text(),
                  QStringLiteral("=> Favoriten"));
        mark(dlg, {2});
        clickButton(dlg, QStringLiteral("cmdDsPick"));
    });
    EXPECT_EQ(pick(QString()), QStringLiteral("70090100"));
    EXPECT_EQ(first, (QStringList{"10020890", "37040044", "50010517"}));
    EXPECT_EQ(after, QStringList{QStringLiteral("37040044")});
    EXPECT_EQ(header, (QStringList{"Bankverbindungen - Favoriten", "Keine Favoriten angelegt"}));
    EXPECT_TRUE(bankFavourites().isEmpty());

    // By place or postcode.
    whenModal([&](QWidget *dlg) {
        typeInto(dlg, QStringLiteral("txtCbOrt"), QStringLiteral("8033"), After::Stay);
        clickButton(dlg, QStringLiteral("cmdSearch"));
        all = codes(dlg);
        clickButton(dlg, QStringLiteral("cmdClose"));
    });
    pick(QString());
    EXPECT_EQ(all, QStringList{QStringLiteral("70090100")});
}

// ---------------------------------------------------------------- mandate box

class MandateBoxTest : public ClientFixture
{
protected:
    MandateBoxTest() : ClientFixture(ClientSetup().clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        const QDate today = ctx.today();
        // smnr, adrnr, kindnr, gueltig, gueltigab, art, referenz
        const struct
        {
            int smnr, adrnr, kindnr;
            bool gueltig;
            QDate ab;
            const char *art, *ref;
        } rows[] = {
            {1, 10, 1, true, QDate(), "W", "DIDI-00001"},
            {2, 10, 1, true, today.addDays(1), "E", "DIDI-00002"},
            {3, 11, 1, false, today.addYears(1), "W", "DIDI-00003"},
            {4, 11, 1, true, today.addYears(-1), "1", "DIDI-00004"},
            {5, 12, 2, true, today, "X", "DIDI-00005"},
            {6, 13, 2, false, today, "L", "DIDI-00006"},
        };
        for (const auto &r : rows)
            ASSERT_TRUE(db().exec(
                QStringLiteral("INSERT INTO main.smandat (smnr, adrnr, kindnr, gueltig, gueltigab, "
                               "art, referenz) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {Value(qint64(r.smnr)), Value(qint64(r.adrnr)), Value(qint64(r.kindnr)), Value(r.gueltig),
                 Value(r.ab), Value(QString::fromLatin1(r.art)), Value(QString::fromLatin1(r.ref))}))
                << db().lastError().toStdString();
        box = new xsepamandattextbox(QStringLiteral("cntMandat"), &form);
        box->resize(360, 120);
    }
    xform form;
    xsepamandattextbox *box = nullptr;
};

TEST_F(MandateBoxTest, StatusLineByValidityAndStart)
{
    const QDate tomorrow = ctx.today().addDays(1);
    const struct
    {
        qint64 smnr;
        bool found;
        QString caption, tag, ref, art;
        QColor back;
    } cases[] = {
        {0, false, QStringLiteral("Kein Mandat vorhanden!"), QString(), QString(), QString(),
         QColor(255, 128, 0)},
        {99, false, QStringLiteral("Kein Mandat vorhanden!"), QString(), QString(), QString(),
         QColor(255, 128, 0)},
        {1, true, QStringLiteral("Dieses Mandat ist gültig!"), QStringLiteral("1"),
         QStringLiteral("DIDI-00001"), QStringLiteral("wiederkehrend"), QColor(0, 128, 0)},
        {2, true,
         QStringLiteral("Dieses Mandat wird ab ") + tomorrow.toString(QStringLiteral("dd.MM.yyyy")) +
             QStringLiteral(" gültig!"),
         QStringLiteral("1"), QStringLiteral("DIDI-00002"), QStringLiteral("erstmalig"), QColor(0, 192, 0)},
        {3, true, QStringLiteral("Dieses Mandat ist ungültig!"), QStringLiteral("0"),
         QStringLiteral("DIDI-00003"), QStringLiteral("wiederkehrend"), QColor(128, 0, 0)},
        // A type code that is not one of the four shows no type.
        {5, true, QStringLiteral("Dieses Mandat ist gültig!"), QStringLiteral("1"),
         QStringLiteral("DIDI-00005"), QString(), QColor(0, 128, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.smnr);
        EXPECT_EQ(box->setmandat(c.smnr), c.found);
        EXPECT_EQ(box->nsmnr, c.found ? c.smnr : 0);
        EXPECT_EQ(box->lblStatus->text(), c.caption);
        EXPECT_EQ(box->getmandatsstatus(), c.tag);
        EXPECT_EQ(box->lblStatus->palette().color(QPalette::Window), c.back);
        EXPECT_EQ(box->txtMandatsref->text(), c.ref);
        EXPECT_EQ(box->cboMandatsArt->currentText(), c.art);
        EXPECT_FALSE(box->txtMandatsref->isEnabled());
    }
    box->setmandat(2);
    form.resize(380, 140);
    form.show();
    renderPng(box, QStringLiteral("mandatebox"));
}

TEST_F(MandateBoxTest, BestMandateOfThePayerAndChild)
{
    // Valid ones first, among them the latest start.
    EXPECT_TRUE(box->setmandatofadress(10, 1));
    EXPECT_EQ(box->nsmnr, 2);
    EXPECT_TRUE(box->setmandatofadress(11, 1));
    EXPECT_EQ(box->nsmnr, 4);
    // Mandates per child: another child of the payer has none.
    EXPECT_FALSE(box->setmandatofadress(12, 1));
    EXPECT_EQ(box->getmandatsstatus(), QString());
    ctx.setOption(QStringLiteral("sepamandatjekind"), Value(false));
    EXPECT_TRUE(box->setmandatofadress(12, 1));
    EXPECT_EQ(box->nsmnr, 5);
    EXPECT_FALSE(box->setmandatofadress(0, 1));
    EXPECT_EQ(box->lblStatus->text(), QStringLiteral("Kein Mandat vorhanden!"));
}

// Before the bank directory is read the lookup says that it is empty, not that it is old.
class BankPickWithoutDirectory : public BankPickTest
{
protected:
    void SetUp() override
    {
        BankPickTest::SetUp();
        unbindBankKit();
        app.lblzktotest = false;
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.sysblz")));
    }
};

TEST_F(BankPickWithoutDirectory, TheLookupOfADirectoryNotReadSaysItIsEmpty)
{
    openOn(Value(QStringLiteral("~NEW~")));
    typeInto(box->txtBLZ, QStringLiteral("37040"), After::Stay);
    QString stand;
    whenModal([&](QWidget *dlg) {
        stand = control<QLabel>(dlg, QStringLiteral("lblStand"))->text();
        dlg->close();
    });
    press(box->txtBLZ, Qt::Key_F2);
    EXPECT_EQ(stand, QStringLiteral("Stand des Verzeichnisses: leer"));
}

} // namespace
} // namespace kita::test
