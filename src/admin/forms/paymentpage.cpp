/*
 * Builds the payment page of the client form, the form for a single house bank, and the check for
 * creditor ids that both use. The page's constructor creates the controls; after that initrecord()
 * has to run for a record to normalise the payment mode, load the SEPA folder and fill the bank
 * list, and aftersave() stores the folder once the client is saved. The folder is kept as a
 * definition of the client and not as a field, which is why it needs these two calls. Opening an
 * account from the list saves the client first.
 */
#include "admin/forms/paymentpage.h"

#include "data/bankkit.h"
#include "data/mandef.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "users/sysbos.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>

namespace kita {

namespace {

// What a refused house bank adds while the bank directory is not read: why nothing was
// filled from the IBAN and where the directory is read.
QString noDirectoryNote()
{
    // Returns an empty text once the directory is there, so callers can append the result to their
    // message without a condition.
    if (bankKitBound())
        return QString();
    return QStringLiteral("\n\nDas Bankleitzahlenverzeichnis ist noch nicht eingelesen, daher können "
                          "Bankbezeichnung und BIC nicht aus der IBAN ermittelt werden. Die Datei der "
                          "Bundesbank liest der Administrator unter Administration > "
                          "Bankleitzahlenverzeichnis einlesen ein; danach füllt dieses Formular beide "
                          "aus der IBAN.");
}

const QString kSysman = QStringLiteral("sysman");

// The house banks of a client, as every detail list is declared.
const QString kHouseBanksDef = QStringLiteral("sysmba#xb|a.banknr;N#%s\\sysmba a#a.mannr = ??#a.banknr"
                                              "|Kontoname#80#a.konto|Bankname#120#a.name|BIC#80#a.bic"
                                              "|IBAN#140#a.iban|Kontoinhaber#100#a.kontoinh|");

bool option(const OptionName &name)
{
    return istrue(name.value());
}

// A fee export procedure is configured.
bool feeExport()
{
    // The setting may hold text or a flag. Text counts as configured unless it is blank, so "  "
    // means no; any other type goes through istrue().
    const Value v = opt::beitragsexport.value();
    return v.isString() ? !v.toString().trimmed().isEmpty() : istrue(v);
}

// The pattern of mandate references: a right-click offers the placeholders.
class xmandfrmtbox : public xtextbox
{
public:
    using xtextbox::xtextbox;

protected:
    // Replaces the usual context menu of the text box: the event is accepted and the base class is
    // not called.
    void contextMenuEvent(QContextMenuEvent *e) override
    {
        e->accept();
        struct Entry
        {
            const char *caption, *text;
            bool shown;
        };
        const Entry all[] = {
            {"[MANDATNR] Fortlaufende Mandatsnummer", "[MANDATNR]", true},
            {"[KINDID] ID des Kindes", "[KINDID]", true},
            {"[FADNR] Debitorennummer", "[FADNR]", feeExport()},
            {"[DATE] Datum der Mandatserteilung", "[DATE]", true},
            {"[JAHR] Jahr der Mandatserteilung", "[JAHR]", true},
            {"[EINRNR] Einrichtungsnummer", "[EINRNR]", true},
            {"[INTEINRNR] Interne Einrichtungsnummer", "[INTEINRNR]", true},
        };
        // The two lists grow together, so the chosen position fits texts. Indexing all[] would go
        // wrong when an entry is hidden: without a fee export, position 2 is [DATE], while all[2]
        // is [FADNR].
        QList<MenuEntry> entries;
        QStringList texts;
        for (const Entry &m : all)
            if (m.shown) {
                entries.append({QString::fromUtf8(m.caption)});
                texts.append(QString::fromLatin1(m.text));
            }
        const int chosen = prompter().chooseMenu(entries);
        // A negative result means nothing was chosen. A read-only or disabled box still shows the
        // menu but keeps its text.
        if (chosen < 0 || isReadOnly() || !isEnabled())
            return;
        // Replaces the selection, or goes in at the caret; the caret ends behind it.
        insert(texts.at(chosen));
        userChanged();
    }
};

// One house bank of a client: an account of SYSMBA with its bank data and creditor id.
class sysdemHausbankExtForm : public xemform
{
public:
    sysdemHausbankExtForm() : xemform(std::make_unique<bosysmba>())
    {
        ccaption = QStringLiteral("Bankverbindung");
        cname = QStringLiteral("sysdemHausbankExt");
        cmoduleid = QStringLiteral("ma");
        cmoduleperm = QStringLiteral("v");
        cmdNew->hide();
        FormBuilder b(emframe(), QStringLiteral("sysmba"));
        b.header(QStringLiteral("Bankverbindung"));
        b.text(QStringLiteral("txtKonto"), QStringLiteral("Kontobezeichnung"), QStringLiteral("konto"));
        auto *bank = &b.add(new xbanktextbox(QStringLiteral("cntBank"), emframe()));
        bank->setnamefield(QStringLiteral("name"));
        bank->showsepa();
        bank->showpick();
        // The label is looked up by name and may be absent, hence the test.
        if (auto *l = bank->findChild<QLabel *>(QStringLiteral("lblBIC")))
            l->setText(QStringLiteral("BIC (Swift-Code)"));
        // The creditor account of every direct debit: without IBAN and BIC no payment file
        // can be made from it.
        for (xtextbox *t : {static_cast<xtextbox *>(bank->txtIBAN), bank->txtBIC}) {
            t->must();
            t->setbackcolor();
        }
        // Before the bank directory is read nothing fills the bank's name: the user types it,
        // and the save asks for it.
        if (!bankKitBound())
            bank->txtName->must();
        // A house bank stored before the bank directory was read has no bank name; the
        // box now shows the directory's. What the form shows is what OK stores.
        em()->sethook(xeditmodul::Hook::AfterReadDataset, [this](xeditmodul &m) {
            // Kept for the comparison in the next hook, by which time the box may show a different
            // name.
            m_storedName = m.ds().value(QStringLiteral("name")).toString().trimmed();
            return true;
        });
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this, bank](xeditmodul &m) {
            // With "" stored and a name from the directory in the box, the two differ and the form
            // switches to editing. Equal names leave it untouched, and a new record has no stored
            // name to compare with.
            if (!m.lnew && bank->txtName->gettext() != m_storedName)
                editaction();
            return true;
        });
        // Checks IBAN, BIC and bank name in this order; the first one missing shows its message,
        // takes the focus and stops the save with false. The IBAN has to come first because the
        // bank name may be derived from it.
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [bank](xeditmodul &m) {
            if (m.ds().value(QStringLiteral("iban")).toString().trimmed().isEmpty()) {
                MsgInfo(QStringLiteral("Bitte geben Sie die IBAN an!"));
                bank->txtIBAN->setFocus();
                return false;
            }
            if (m.ds().value(QStringLiteral("bic")).toString().trimmed().isEmpty()) {
                MsgInfo(QStringLiteral("Bitte geben Sie die BIC an!") + noDirectoryNote());
                bank->txtBIC->setFocus();
                return false;
            }
            // The payment file names the bank: it comes from the bank directory where the
            // IBAN's bank is known, else the user types it.
            if (m.ds().value(QStringLiteral("name")).toString().trimmed().isEmpty()) {
                // fillfromiban() works on the boxes, while the test below reads the record, so the
                // name has to be copied across by hand.
                bank->fillfromiban();
                m.ds().set(QStringLiteral("name"), bank->txtName->value());
            }
            if (m.ds().value(QStringLiteral("name")).toString().trimmed().isEmpty()) {
                MsgInfo(QStringLiteral("Bitte geben Sie die Bankbezeichnung an!") + noDirectoryNote());
                bank->txtName->setFocus();
                return false;
            }
            return true;
        });
        b.text(QStringLiteral("txtKontoinh"), QStringLiteral("Kontoinhaber"), QStringLiteral("kontoinh"));
        b.text(QStringLiteral("txtSepaglid"), QStringLiteral("Gläubiger-ID dieses Kontos"),
               QStringLiteral("sepaglid"))
            .check(validateCreditorId);
        b.check(QStringLiteral("chkArchiv"), QStringLiteral("archiviert"), QStringLiteral("archiv"));
        b.stretch();
        // Ties a new account to its client. Without mannr the page's list, which filters on
        // a.mannr, would not find it again.
        em()->sethook(xeditmodul::Hook::AfterNewDataset, [](xeditmodul &m) {
            m.ds().set(QStringLiteral("mannr"), m.vforeignkey);
            return true;
        });
    }

private:
    QString m_storedName; // the bank name as the record was read
};

} // namespace

// An empty id passes, as the field is optional. The length is tested on every call, so a stored id
// of 17 characters is reported even if nobody touched it; the check digits are only computed for a
// value that has changed.
bool validateCreditorId(InputControl &box)
{
    const QString v = box.value().toString().trimmed();
    if (!v.isEmpty() && v.size() != 18)
        return MsgInfo(QStringLiteral("Sie haben eine ungültige Gläubiger-Identifikationsnummer eingegeben!\n"
                                      "Die Gläubiger-Identifikationsnummer muss 18 Stellen haben."));
    // The check digits (ISO 7064, mod 97) need neither the bank directory nor SEPA switched on.
    if (!v.isEmpty() && box.valuechanged() && KTO_CheckCdtrId(v) == 0)
        return MsgInfo(
            QStringLiteral("Sie haben eine ungültige Gläubiger-Identifikationsnummer eingegeben!"));
    return true;
}

// The form becomes the QObject parent, so the page is deleted with it and the m_form reference
// stays valid in the handlers below.
ClientPaymentPage::ClientPaymentPage(xemform &form, FormBuilder &b, std::function<bool()> saveRecord)
    : QObject(&form), m_form(form)
{
    b.page(QStringLiteral("Zahlungsverkehr / &Banken"), QStringLiteral("pgZahlungsverkehr"));
    // The page just added is the last one: with four pages it has index 3. It becomes the parent
    // of the controls made by hand and is where show() searches for labels.
    m_page = b.pages()->widget(b.pages()->count() - 1);
    b.header(QStringLiteral("Angaben zum Zahlungsverkehr"));
    txtNamedta = &b.text(QStringLiteral("txtNamedta"),
                         QStringLiteral("Name der Einrichtung auf Überweisung/Lastschrift"),
                         QStringLiteral("namedta"));
    txtSepaglid =
        &b.text(QStringLiteral("txtSepaglid"), QStringLiteral("Gläubiger-Identifikationsnummer für SEPA"),
                QStringLiteral("sepaglid"));
    txtSepaglid->setMaxLength(18);
    txtSepaglid->check(validateCreditorId);
    // Created by hand to get the placeholder menu, so the field name that FormBuilder::text()
    // otherwise takes as an argument is set separately.
    txtSmandfrmt = new xmandfrmtbox(QStringLiteral("txtSmandfrmt"), m_page);
    txtSmandfrmt->controlsource = QStringLiteral("smandfrmt");
    txtSmandfrmt->setMaxLength(40);
    b.field(QStringLiteral("Format für Mandatsreferenznummer"), static_cast<QLineEdit *>(txtSmandfrmt));
    // Offers only "s" and "y"; togglezvmode() maps any other stored mode to one of these before
    // the box shows it.
    cboDtamodus = &b.combo(
        QStringLiteral("cboDtamodus"), QStringLiteral("Verfahren, Weitergabe der Zahlungen an die Bank"),
        QStringLiteral("dtamodus"),
        {{Value(QStringLiteral("s")), QStringLiteral("SEPA - lokal durch die Einrichtung")},
         {Value(QStringLiteral("y")), QStringLiteral("SEPA - zentral über Rechenzentrum der Diözese")}});

    // The folder of the client's SEPA files: a definition of the client, not a field.
    m_folderRow = new QWidget(m_page);
    m_folderRow->setObjectName(QStringLiteral("cntSepapfad"));
    auto *row = new QHBoxLayout(m_folderRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    txtSepapfad = new xtextbox(QStringLiteral("txtSepapfad"), m_folderRow);
    txtSepapfad->setMaxLength(250);
    auto *pick = new xbutton(QStringLiteral("cmdSepapfad"), QStringLiteral("..."), m_folderRow);
    pick->setFixedWidth(28);
    // Keeps the button out of the tab order and leaves the focus where it was when it is clicked.
    pick->setFocusPolicy(Qt::NoFocus);
    row->addWidget(txtSepapfad, 1);
    row->addWidget(pick);
    b.field(QStringLiteral("SEPA-Dateien in Ordner"), m_folderRow);
    connect(pick, &QPushButton::clicked, this, [this] {
        const QString current = txtSepapfad->gettext();
        // Starts in the folder already entered if it exists, otherwise in the user's folder; a
        // mistyped path therefore doesn't hinder the choice.
        const QString start =
            !current.isEmpty() && QDir(current).exists() ? current : appContext().path(Folder::User);
        const QString folder = prompter().chooseFolder(QStringLiteral("SEPA-Dateien ablegen in..."), start);
        // An empty result means the dialog was cancelled, and the old path stays.
        if (folder.isEmpty())
            return;
        txtSepapfad->setValue(Value(folder));
        // The folder is not a field of the record, so the change is reported to the form
        // explicitly.
        m_form.editaction();
    });

    b.header(QStringLiteral("Bankverbindung(en) der Einrichtung"));
    lmHausbanken = &b.add(
        new xlistmodul(QStringLiteral("lmHausbanken"), kHouseBanksDef, std::make_unique<bosysmba>(), m_page));
    lmHausbanken->cwhere = QStringLiteral("a.mannr = ??");
    lmHausbanken->ceditform = QStringLiteral("sysdemHausbankExt");
    lmHausbanken->cmoduleid = QStringLiteral("ma");
    // The client is saved before an account opens, so a new account has its client.
    lmHausbanken->beforeedit = [this, saveRecord](xlistmodul &l) {
        // If the client can't be saved, the account doesn't open. saveRecord is captured by value
        // because the constructor's parameter is gone by the time this runs.
        if (!saveRecord())
            return false;
        // Read after the save, so that a client which was new until now hands on the number of its
        // saved record.
        l.vkey = m_form.em()->ds().value(QStringLiteral("mannr"));
        return true;
    };
}

// Switches a control together with its label. The label's name is "lbl" plus the control's name
// without its first three characters: cboDtamodus leads to lblDtamodus, cntSepapfad to
// lblSepapfad. Controls passed in need such a prefix; if no label is found, only the control
// changes.
void ClientPaymentPage::show(QWidget *w, bool on)
{
    w->setVisible(on);
    if (QLabel *l = m_page->findChild<QLabel *>(QStringLiteral("lbl") + w->objectName().mid(3)))
        l->setVisible(on);
}

// Reduces the stored payment mode to the two the combo box knows: "z", "y" and "w" become "y",
// everything else including an empty value becomes "s".
void ClientPaymentPage::togglezvmode(Record &ds)
{
    const QString mode = ds.value(QStringLiteral("dtamodus")).toString().trimmed();
    QString converted =
        mode == u"z" || mode == u"y" || mode == u"w" ? QStringLiteral("y") : QStringLiteral("s");
    const bool server = appContext().databaseMode() == u"o";
    // The choice appears only without lqarn, and then on database mode "o" or with
    // lschulungsversion set.
    const bool shown = !option(opt::lqarn) && (server || option(opt::lschulungsversion));
    // A hidden choice always means "s". A stored "z" thus becomes "y" where the box is shown and
    // "s" where it is not.
    if (!shown)
        converted = QStringLiteral("s");
    // Record and box are set together so that they can't disagree.
    ds.set(QStringLiteral("dtamodus"), Value(converted));
    cboDtamodus->setValue(Value(converted));
    show(cboDtamodus, shown);
}

// Brings the page in line with a record; to be called whenever the form shows another one, since
// the folder and the bank list are loaded only here.
void ClientPaymentPage::initrecord(Record &ds)
{
    togglezvmode(ds);
    // A client without a pattern gets the plain mandate number as its default, in the record as
    // well as in the box.
    if (ds.value(QStringLiteral("smandfrmt")).toString().trimmed().isEmpty()) {
        ds.set(QStringLiteral("smandfrmt"), Value(QStringLiteral("[MANDATNR]")));
        txtSmandfrmt->setValue(ds.value(QStringLiteral("smandfrmt")));
    }
    const bool perClient = option(opt::sepapfadjemandant);
    show(m_folderRow, perClient);
    const qint64 mannr = ds.value(QStringLiteral("mannr")).toInt();
    // Loaded only while folders are kept per client; aftersave() tests the same option before it
    // writes.
    if (perClient)
        txtSepapfad->setValue(
            Value(GetManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF"), true, mannr).trimmed()));
    // A new client has no stored accounts yet, so the list gets an empty value instead of a
    // number.
    lmHausbanken->setlist(m_form.em()->lnew ? Value() : Value(mannr));
}

// Stores the folder under the client's number, so the record must have been saved before.
void ClientPaymentPage::aftersave(Record &ds)
{
    // Has to match the condition in initrecord(): with the option off the box is hidden and was
    // never loaded, and writing it would replace a stored folder with an empty text.
    if (!option(opt::sepapfadjemandant))
        return;
    setManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF"), txtSepapfad->gettext(), true,
              ds.value(QStringLiteral("mannr")).toInt());
}

void registerPaymentForms(FormFactory &factory)
{
    // The name has to equal the ceditform of lmHausbanken, through which the list names its edit
    // form.
    xemform::registerForm(
        factory, QStringLiteral("sysdemHausbankExt"), [] { return new sysdemHausbankExtForm; }, true);
}

} // namespace kita
