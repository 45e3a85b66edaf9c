// The bank details of a fee payer and the SEPA mandate the payer uses for one fee
// agreement.

#include "data/bofactory.h"
#include "sepa/forms/sepaforms.h"
#include "sepa/smandat.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QEvent>
#include <QLabel>
#include <QRegularExpression>

namespace kita {

namespace {

const QString kNewline = QStringLiteral("\r");

// The address module's business object, else the catalogue's one of the table.
std::unique_ptr<xbo> addressBo()
{
    std::unique_ptr<xbo> bo = boFactory().create(QStringLiteral("boAdresse"));
    return bo ? std::move(bo) : BoFactory::catalogueBo(QStringLiteral("ad"));
}

// The form edits one address record and keeps the mandate beside it in panel. openWith() stores
// the numbers it is given, afterread() fills the display from the loaded record, and each mandate
// action ends in togglemandat(), which brings nsmnr, the return value and the buttons back in line
// with the panel.
class demBZSEPABankverbindung : public xemform
{
public:
    demBZSEPABankverbindung() : xemform(addressBo())
    {
        ccaption = QStringLiteral("Bankverbindung");
        cname = QStringLiteral("demBZSEPABankverbindung");
        cmoduleid = QStringLiteral("bp");
        cmoduleperm = QStringLiteral("v");
        setWindowTitle(ccaption);
        cmdNew->hide();
        FormBuilder b(emframe(), QStringLiteral("adressen"));
        b.header(QStringLiteral("Beitragszahler"));
        lblZahler = new QLabel(emframe());
        lblZahler->setObjectName(QStringLiteral("lblZahler"));
        b.add(lblZahler);
        b.header(QStringLiteral("Bankverbindung"));
        bank = &b.add(new xbanktextbox(QStringLiteral("cntBank"), emframe()));
        bank->ccdsid = QStringLiteral("ad");
        bank->showsepa();
        // The IBAN first; a click on its label shows bank code and account instead.
        bank->lhidektoblz = true;
        // The flag is worked out per label and captured by value: a click on lblIBAN calls
        // togglektoblz(false), a click on lblBLZ or lblKontoNr calls togglektoblz(true). A label
        // that is not found is passed over.
        for (const char *label : {"lblIBAN", "lblBLZ", "lblKontoNr"})
            if (auto *l = bank->findChild<QLabel *>(QString::fromLatin1(label)))
                onClick(l,
                        [bank = bank, iban = qstrcmp(label, "lblIBAN") == 0] { bank->togglektoblz(!iban); });
        for (auto [label, caption] :
             {std::pair{"lblBLZ", "Bankleitzahl"}, std::pair{"lblKontoNr", "Konto-Nr."}})
            if (auto *l = bank->findChild<QLabel *>(QString::fromLatin1(label)))
                l->setText(QString::fromLatin1(caption));
        auto &owner =
            b.text(QStringLiteral("txtKontoinh"), QStringLiteral("K.-Inhaber"), QStringLiteral("kontoinh"));
        owner.setMaxLength(50);
        // Debtor and object numbers are edited only with the right to.
        const bool numbers = userAllowed(QStringLiteral("bp"), u'1');
        auto &debtor =
            b.field(QStringLiteral("txtExtadrnr"), QStringLiteral("Debitor-Nr."), QStringLiteral("extadrnr"));
        auto &object =
            b.text(QStringLiteral("txtExtadrpar"), QStringLiteral("Obj.-Nr."), QStringLiteral("extadrpar"));
        debtor.widget()->setEnabled(numbers);
        object.setEnabled(numbers);
        b.header(QStringLiteral("SEPA-Lastschriftmandat"));
        panel = &b.add(new xsepamandattextbox(QStringLiteral("cntMandat"), emframe()));
        const QList<xbutton *> row = b.buttons(
            {{QStringLiteral("cmdAufheben"), QStringLiteral("Mandatszuordnung aufheben"), QChar(), false,
              false, false,
              QStringLiteral("DIe Zuordnung des bestehenden Mandats zu diesem Beitragszahler und Kind "
                             "aufheben")},
             {QStringLiteral("cmdBearbeiten"), QStringLiteral("Mandat bearbeiten"), QChar(), false, false,
              false, QStringLiteral("Mandat bearbeiten")},
             {QStringLiteral("cmdNeu"), QStringLiteral("Neues Mandat anlegen"), QChar(), false, false, false,
              QStringLiteral("Neues Mandat anlegen")},
             {QStringLiteral("cmdDrucken"), QStringLiteral("Mandat &drucken"), QChar(), false, false, false,
              QStringLiteral("Mandat drucken")}});
        // The positions follow the order of the definitions above, so a button inserted there
        // shifts these indexes and the row[3] used for printing.
        cmdAufheben = row[0];
        cmdBearbeiten = row[1];
        cmdNeu = row[2];
        connect(cmdAufheben, &QPushButton::clicked, this, [this] { aufheben(); });
        connect(cmdBearbeiten, &QPushButton::clicked, this, [this] { bearbeiten(); });
        connect(cmdNeu, &QPushButton::clicked, this, [this] { neu(); });
        connect(row[3], &QPushButton::clicked, this, [this] { drucken(); });
        b.stretch();
        // Registered at the end of the constructor, because afterread() uses the payer label, the
        // bank box, the mandate panel and the three buttons created above.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &) {
            afterread();
            return true;
        });
    }

    // Address, mandate, child, fee agreement.
    bool openWith(const QList<Value> &params) override
    {
        // QList::value() gives a default Value for a position the caller left out, so a shorter
        // parameter list does not read past its end. The numbers are stored before the base class
        // opens the address, since afterread() needs the mandate and the child.
        nsmnr = params.value(1).toInt();
        nkindnr = params.value(2).toInt();
        nbvnr = params.value(3).toInt();
        ureturnvalue = Value(nsmnr);
        return xemform::openWith({params.value(0)});
    }

    qint64 nsmnr = 0;
    qint64 nkindnr = 0;
    qint64 nbvnr = 0;

    // Takes over whatever mandate the panel holds now, so it has to follow every change of the
    // panel. With mandate 12 in status "1", cancelling the assignment and editing are offered.
    // With 12 in another status, editing and creating are offered. With no mandate (0) and no
    // status "1", only creating is left.
    void togglemandat()
    {
        nsmnr = panel->nsmnr;
        ureturnvalue = Value(nsmnr);
        const bool valid = panel->getmandatsstatus() == u"1";
        cmdAufheben->setVisible(nsmnr > 0 && valid);
        cmdBearbeiten->setVisible(nsmnr > 0);
        cmdNeu->setVisible(nsmnr == 0 || !valid);
    }

private:
    qint64 adrnr() const { return em()->getkey().toInt(); }

    void afterread()
    {
        const Record &d = em()->ds();
        const auto f = [&d](const char *n) { return d.value(QString::fromLatin1(n)).toString().trimmed(); };
        QString name = f("fname");
        // A filled fname wins. Otherwise the name is put together from its parts, and the filter
        // drops the empty ones, so a missing titel leaves no leading blank.
        if (name.isEmpty())
            name = QStringList{f("titel"), f("vorname"), f("name")}
                       .filter(QRegularExpression(QStringLiteral(".")))
                       .join(u' ');
        lblZahler->setText(name + u'\n' + f("strasse") + u'\n' + (f("plz") + u' ' + f("wohnort")).trimmed());
        bank->togglektoblz(true);
        // The mandate handed to the form comes first. Only when none was given, or the panel
        // cannot set it, is one looked up by address and child. togglemandat() then takes the
        // number found into nsmnr, which may differ from the one passed in.
        if (!(nsmnr > 0 && panel->setmandat(nsmnr)))
            panel->setmandatofadress(adrnr(), nkindnr);
        togglemandat();
    }

    void aufheben()
    {
        // The edit is ended before the question is asked, so it stays ended even when the user
        // answers no. If it cannot be ended, the assignment is left alone.
        if (!em()->endedit(QStringLiteral("NOPROMPT")))
            return;
        if (!MsgYesNo(QStringLiteral("Möchten Sie die Zuordnung dieses Mandats aufheben?")))
            return;
        // Only the panel's fields are reset here; nsmnr and the return value follow through
        // togglemandat().
        panel->resetmandatfields();
        togglemandat();
    }

    void bearbeiten()
    {
        if (nsmnr <= 0)
            return;
        formsRegistry().doform(QStringLiteral("demSMandatMod"), {Value(nsmnr)});
        // Set again under the same number, so that a status changed in the mandate form shows in
        // the panel and decides which buttons remain.
        panel->setmandat(nsmnr);
        togglemandat();
    }

    void neu()
    {
        // The mandate takes the account just saved on the address.
        if (!em()->endedit(QStringLiteral("NOPROMPT")))
            return;
        xsepamandat service;
        const qint64 m = service.createmandat(adrnr(), nkindnr, true);
        // A number of 0 or less means that no mandate was created. The service's own error text is
        // added to the message, and the panel keeps what it showed before.
        if (m <= 0) {
            MsgInfo(QStringLiteral("Mandat konnte nicht angelegt werden.") + kNewline + service.cerr);
            return;
        }
        // The agreement is touched only if the service handed out a debtor number, the form was
        // opened with an agreement, and the client's mandate format contains the placeholder. The
        // format is put into upper case first, so "[fadnr]" counts as well.
        if (service.nfadnr > 0 && nbvnr > 0 &&
            sepaclientfield(QStringLiteral("smandfrmt"))
                .toString()
                .toUpper()
                .contains(QStringLiteral("[FADNR]")))
            setfadnrofbv(service.nfadnr);
        // The new mandate is set before its form opens, so the panel, nsmnr and the return value
        // already carry it. It is set a second time afterwards to show what was edited there.
        panel->setmandat(m);
        togglemandat();
        formsRegistry().doform(QStringLiteral("demSMandatMod"), {Value(m)});
        panel->setmandat(m);
        togglemandat();
    }

    // The debtor number handed out for the mandate goes to the agreement's payer
    // columns of this address that have none yet.
    void setfadnrofbv(qint64 fadnr)
    {
        auto beleg = BoFactory::catalogueBo(QStringLiteral("bg"));
        if (!beleg || !beleg->read(nbvnr))
            return;
        bool changed = false;
        // Each prefix stands for one pair of columns, such as bznr and bzfadnr. For address 55 and
        // new number 901: bznr 55 with bzfadnr 0 gets 901, abznr 55 with abzfadnr 900 keeps 900,
        // and wbznr 60 is not touched because it is another address.
        for (const char *p : {"bz", "abz", "wbz"}) {
            const QString prefix = QString::fromLatin1(p);
            if (beleg->ds.value(prefix + QStringLiteral("nr")).toInt() == adrnr() &&
                beleg->ds.value(prefix + QStringLiteral("fadnr")).toInt() == 0) {
                beleg->ds.set(prefix + QStringLiteral("fadnr"), fadnr);
                changed = true;
            }
        }
        // The agreement is written once after the loop, and not at all when no column was filled.
        if (changed)
            beleg->write();
    }

    void drucken()
    {
        // The stored mandate: pending changes of the address stay pending.
        if (nsmnr <= 0) {
            MsgInfo(QStringLiteral("Es ist noch kein Mandat angelegt!"));
            return;
        }
        printSepaMandat(nsmnr);
    }

    QLabel *lblZahler;
    xbanktextbox *bank;
    xsepamandattextbox *panel;
    xbutton *cmdAufheben, *cmdBearbeiten, *cmdNeu;
};

} // namespace

// The factory receives a function that builds the form, so nothing is constructed at registration.
void registerPayerBankForms(FormFactory &factory)
{
    xemform::registerForm(
        factory, QStringLiteral("demBZSEPABankverbindung"), [] { return new demBZSEPABankverbindung(); },
        true);
}

} // namespace kita
