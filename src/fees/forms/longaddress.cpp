// The full address edit module, and the fee payers' list and edit form that place it.

#include "fees/forms/longaddress.h"

#include "children/childbos.h"
#include "children/forms/addressforms.h"
#include "fees/forms/debtorbox.h"
#include "fees/forms/feeforms.h"
#include "kitayear/engineoptions.h"
#include "ui/forms/addresscontrols.h"
#include "ui/forms/addressfields.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/smallboxes.h"
#include "ui/statuscontrol.h"
#include "util/escape.h"
#include "util/params.h"
#include "util/strings.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace kita {

namespace {

// Edits addresses in full and, for fee payers, adds bank account and debtor number. emadrlang lays
// out the address fields with build() and moves data between them and the record in its dataset
// methods: phone kinds and numbers are split from two joined strings after loading and joined
// again before saving. The payer form adds its own fields to the same frame, and PayerBank
// supplies the bank part to it and to the smaller bank form. build() has to run before a record is
// created or read, because those methods use the name finder it creates.
std::unique_ptr<xbo> addressOfKind(const QString &adrtype)
{
    auto bo = std::make_unique<boadresse>();
    bo->cadrtype = adrtype;
    bo->llogdatachange = true;
    return bo;
}

// The fee payers: addresses marked as such.
class dsfBZahler : public xselectform
{
public:
    dsfBZahler() : xselectform(QStringLiteral("dsfBZahler"), QStringLiteral("dsfbzahler"))
    {
        setWindowTitle(QStringLiteral("Beitragszahler suchen"));
        setMinimumWidth(670);
        cmoduleid = QStringLiteral("ad");
        cmoduleperm = QStringLiteral("l");
        slm->cmoduleid = QStringLiteral("ad");
        slm->ceditform = QStringLiteral("demBZahler");
        slm->creportopt = QStringLiteral("SEM");
        slm->lblHeader->setText(QStringLiteral("Gefundene Adressen"));
        lrefreshonactive = true;
        // Name, first name, street, country code, postcode and town; the categories of
        // KATEGORI and the stored search patterns of addresses.
        addresscriteria(*this);
        addItems(QStringLiteral("txtKategorie"), QStringLiteral("Kategorie"), QStringLiteral("a.kategorien"));
        addPattern(QStringLiteral("cboSuchmuster"), QStringLiteral("Suchmuster"), QStringLiteral("AWM_EB"));
    }
};

// The bank box of a payer with its holder and debtor number, as the payer form and the
// bank-account form place them.
struct PayerBank
{
    xbanktextbox *bank = nullptr;
    // Stays null when build() is called without holderOnDemand; togglekontoinhaber() takes that as
    // the sign to leave the holder's row alone.
    xcheckbox *chkKontoinh = nullptr;
    QWidget *rowKontoinh = nullptr;
    txtfadobjnr *fad = nullptr;

    // holderOnDemand: the holder is shown when filled or after the tick box.
    void build(FormBuilder &b, bool holderOnDemand, const std::function<qint64()> &adrnr)
    {
        // The click handlers below capture this, so a PayerBank must not be moved or copied once
        // built. Both forms hold it as a member, and the widgets belong to the container b works
        // on.
        b.header(QStringLiteral("Bankverbindung"));
        bank = &b.add(new xbanktextbox(QStringLiteral("cntBank"), b.container()));
        bank->ccdsid = QStringLiteral("ad");
        bank->showsepa(true);
        bank->showpick(true);
        bank->lhidektoblz = true;
        if (auto *l = bank->findChild<QLabel *>(QStringLiteral("lblName")))
            l->setText(QStringLiteral("Bankname"));
        // A click on "IBAN" shows bank code and account number, one on "BLZ" or
        // "Konto-Nr" the IBAN again.
        for (const char *n : {"lblBLZ", "lblKontoNr", "lblIBAN"})
            if (auto *l = bank->findChild<QLabel *>(QString::fromLatin1(n)))
                onClick(l, [this, iban = qstrcmp(n, "lblIBAN") == 0] { bank->togglektoblz(!iban); });
        if (holderOnDemand) {
            chkKontoinh =
                &b.add(new xcheckbox(QStringLiteral("chkKontoinh"),
                                     QStringLiteral("Abweichenden Kontoinhaber angeben"), b.container()));
            // clicked fires for the user's click, not for the setChecked(false) in
            // togglekontoinhaber(), so the two do not call each other. The "x" stands for any text
            // that is not blank; it shows the row and is not put into the holder's box.
            QObject::connect(chkKontoinh, &QCheckBox::clicked, b.container(), [this](bool on) {
                if (on)
                    togglekontoinhaber(QStringLiteral("x"));
            });
        }
        auto *holder = b.control<xtextbox>(QStringLiteral("txtKontoinh"), QStringLiteral("kontoinh"));
        holder->maxLen(50);
        holder->lsetdefaultvalue = false;
        rowKontoinh = &b.row(QStringLiteral("K.-Inhaber"), {{holder}}, QStringLiteral("ctKontoinh"));
        fad = new txtfadobjnr(QStringLiteral("txtFONr"), QStringLiteral("ad"), b.container());
        fad->cfadnrfield = QStringLiteral("extadrnr");
        fad->cfadidfield = QStringLiteral("extadrid");
        fad->cobjnrfield = QStringLiteral("extadrpar");
        fad->cobjlabel = QStringLiteral("Obj.-Nr.");
        fad->lexternbz = true;
        // A function rather than a number, because the record can change while the control stays:
        // the number is taken from the record that is current at the time of the call.
        fad->getadressnr = adrnr;
        fad->setup();
        b.add(fad);
    }
    // Shows either the tick box or the holder's row, not both. A blank holder gives the box, "x"
    // or a stored name the row. The payer form calls it for each record, so the state of the last
    // payer does not remain.
    void togglekontoinhaber(const QString &holder)
    {
        if (!chkKontoinh)
            return;
        const bool shown = !holder.trimmed().isEmpty();
        chkKontoinh->setChecked(false);
        chkKontoinh->setVisible(!shown);
        rowKontoinh->setVisible(shown);
    }
};

// An external fee payer: the full address and, beside it, the payer's bank account and
// debtor number, the marks of the fee subsystem, categories, notes and cost-bearer id.
class demBZahler : public xemform
{
public:
    demBZahler() : xemform(std::make_unique<emadrlang>(QStringLiteral("B")))
    {
        ccaption = QStringLiteral("Beitragszahler");
        cname = QStringLiteral("demBZahler");
        cmoduleid = QStringLiteral("ad");
        cmoduleperm = QStringLiteral("v");
        creportid = QStringLiteral("ad");
        creportopt = QStringLiteral("SE");
        lmodal = true;
        auto *m = static_cast<emadrlang *>(em());
        m->build(emframe());
        // Found by its text, which has to match the label emadrlang::build() sets; if one is
        // changed alone, the short caption remains.
        for (auto *l : emframe()->findChildren<QLabel *>())
            if (l->text() == u"Anr./Titel")
                l->setText(QStringLiteral("Anrede/Titel"));
        buildPayerFields(*m);
        // Comes after both groups of fields are on the frame, so that the payer's fields are bound
        // along with those of the address.
        emframe()->bindControls();
        addPrintButton();
        // takeduplicate() calls this when an existing address was chosen for a new payer. Its key
        // goes into the key list before the navigation state is set.
        m->afterdatasetchanged = [this](qint64 adrnr) {
            nav.updatekeylist(Value(adrnr));
            nav.setnavstatus();
        };
        captionfor = [this](xemform &) {
            if (em()->lnew)
                return ccaption + QStringLiteral(" anlegen");
            const Record &r = em()->ds();
            return ccaption + QStringLiteral(" ändern - ") +
                   r.value(QStringLiteral("fname")).toString().trimmed() + QStringLiteral(", ") +
                   r.value(QStringLiteral("wohnort")).toString().trimmed();
        };
    }

protected:
    // A new payer starts at the salutation; the window takes its focus once it is shown.
    void showEvent(QShowEvent *event) override
    {
        xemform::showEvent(event);
        if (em()->lnew)
            if (auto *anrede = emframe()->findChild<QWidget *>(QStringLiteral("cboAnrede")))
                anrede->setFocus();
    }

private:
    // "Drucken" at the left of the form's buttons: the payer's reports, after the question
    // about pending changes.
    void addPrintButton()
    {
        auto *print = new xbutton(QStringLiteral("cmdPrint"), QStringLiteral("&Drucken"), this);
        for (QBoxLayout *row : findChildren<QBoxLayout *>())
            if (row->indexOf(cmdOK) >= 0) {
                row->insertWidget(0, print);
                break;
            }
        connect(print, &QPushButton::clicked, this, [this] { reports(QString()); });
    }

    void buildPayerFields(emadrlang &m)
    {
        FormBuilder b(emframe(), QStringLiteral("adressen"));
        // The roles of the address; a change is saved with the payer.
        auto *props = &b.add(
            new xbutton(QStringLiteral("cmdEigenschaften"), QStringLiteral("Eigenschaften"), emframe()));
        props->setToolTip(QStringLiteral("Eigenschaften der Adresse bearbeiten"));
        props->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The dialog changes the record itself, past the form's controls, so editaction() has to
        // report the change; without it the form would not know there is something to save.
        connect(props, &QPushButton::clicked, this, [this] {
            if (editaddressproperties(em()->ds()))
                editaction();
        });
        b.column();
        m_bank.build(b, true, [&m] { return qint64(m.ds().value(QStringLiteral("adrnr")).toInt()); });
        chkJugendamt =
            &b.check(QStringLiteral("chkJugendamt"), QStringLiteral("Externer Beitragszahler ist Jugendamt"),
                     QStringLiteral("jugendamt"));
        // Display only: the mark is shown when the record carries it, and cannot be changed here.
        chkJugendamt->setEnabled(false);
        b.check(QStringLiteral("chkSammelrec"), QStringLiteral("Sammelrechnung je Abrechnungslauf"),
                QStringLiteral("sammelrec"));
        b.text(QStringLiteral("txtBriefanr"), QStringLiteral("Briefanrede"), QStringLiteral("briefanr"));
        b.text(QStringLiteral("txtOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("ortsteil"));
        b.text(QStringLiteral("txtEinrichtn2"), QStringLiteral("Einrichtung 2"),
               QStringLiteral("einrichtn2"));
        b.header(QStringLiteral("Kategorien"));
        // Typing into the list is open here.
        b.add(categoriesbox(emframe())).text->setReadOnly(false);
        b.header(QStringLiteral("Notizen"));
        b.memo(QStringLiteral("edtBemerkung"), QString(), QStringLiteral("bemerkung"), 3);
        b.text(QStringLiteral("txtVar1"), QStringLiteral("Kostentr.-ID"), QStringLiteral("var1")).maxLen(80);
        auto *surcharge = b.control<xtextbox>(QStringLiteral("txtVar2"), QStringLiteral("var2"));
        surcharge->maxLen(2);
        rowQuali = &b.row(QStringLiteral("Qualifizierungszuschlag"), {{surcharge}, {QStringLiteral("%")}},
                          QStringLiteral("ctVar2"));
        b.stretch();
        // Runs for each record that is set up, not once per form, since the visible parts depend
        // on the record: a payer with a holder shows the row, the next one without it the tick
        // box.
        m.sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &e) {
            m_bank.togglekontoinhaber(e.ds().value(QStringLiteral("kontoinh")).toString());
            chkJugendamt->setVisible(e.ds().value(QStringLiteral("jugendamt")).toBool());
            // The surcharge belongs to child-minding services only.
            rowQuali->setVisible(engineopt::einrart().trimmed().toUpper() == u"T");
            return true;
        });
    }

    PayerBank m_bank;
    xcheckbox *chkJugendamt = nullptr;
    QWidget *rowQuali = nullptr;
};

// Only the bank account and the debtor number of a payer.
class dembzbankverbindung : public xemform
{
public:
    // Uses the plain edit module with an empty address kind instead of emadrlang, and hides
    // cmdNew, as no new address is entered here.
    dembzbankverbindung() : xemform(std::make_unique<xeditmodul>(addressOfKind(QString())))
    {
        ccaption = QStringLiteral("Bankverbindung");
        cname = QStringLiteral("dembzbankverbindung");
        cmoduleid = QStringLiteral("bp");
        cmoduleperm = QStringLiteral("v");
        lmodal = true;
        cmdNew->hide();
        FormBuilder b(emframe(), QStringLiteral("adressen"));
        lblAnschrift = &b.label(QStringLiteral("lblAnschrift"));
        b.header(QStringLiteral("Beitragszahler"));
        xeditmodul *m = em();
        // false: no tick box is made, so the holder's row stays visible and togglekontoinhaber()
        // is not needed.
        m_bank.build(b, false, [m] { return qint64(m->ds().value(QStringLiteral("adrnr")).toInt()); });
        b.stretch();
        emframe()->bindControls();
        m->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &e) {
            const Record &r = e.ds();
            const auto v = [&r](const char *f) { return r.value(QString::fromLatin1(f)); };
            // Turns the address lines into one line, "A\rB\r" becoming "A, B". Trimming comes
            // first, since a final line break would otherwise leave a trailing comma.
            lblAnschrift->setText(FormatAnschrift(v("einrichtng"), v("anrede"), v("titel"), v("name"),
                                                  v("vorname"), v("strasse"), v("lkz"), v("plz"),
                                                  v("wohnort"), Value())
                                      .trimmed()
                                      .replace(u'\r', QStringLiteral(", ")));
            return true;
        });
    }

private:
    PayerBank m_bank;
    QLabel *lblAnschrift = nullptr;
};

} // namespace

emadrlang::emadrlang(const QString &adrtype) : xeditmodul(addressOfKind(adrtype))
{
    lallcontrolsinmodul = true;
}

// Has to be called once before a record is opened: finder is created here, and the dataset methods
// use it without a test.
void emadrlang::build(xeditmodulframe *frame)
{
    FormBuilder b(frame, QStringLiteral("adressen"));
    b.logHeader(QStringLiteral("Name und Adresse"));
    b.field(QStringLiteral("Anr./Titel"), salutationrow(frame).row);
    finder = &namefinder(b, frame, 35, [this](qint64 adrnr) { takeduplicate(adrnr); });
    b.text(QStringLiteral("txtEinrichtng"), QStringLiteral("Einrichtung"), QStringLiteral("einrichtng"));
    b.text(QStringLiteral("txtStrasse"), QStringLiteral("Strasse"), QStringLiteral("strasse"))
        .setMaxLength(30);
    b.field(QStringLiteral("L-PLZ, Ort"), placebox(frame, QStringLiteral("Anschrift"), false));
    b.header(QStringLiteral("Kontakt"));
    b.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon"))
        .setMaxLength(30);
    // Fills telTyp and telNum in step. The position of a row in these lists is its position in the
    // stored strings.
    phonerows(b, frame, telTyp, telNum, {.typeLength = 12});
    mailfields(b, frame);
    b.field(QStringLiteral("Internet"), new xurltextbox(QStringLiteral("txtWebsite"), frame))
        .setField(QStringLiteral("website"));
    cmdClipboard = new QPushButton(QStringLiteral("Zwischenablage"), frame);
    cmdClipboard->setObjectName(QStringLiteral("cmdClipboard"));
    cmdClipboard->setToolTip(QStringLiteral("Adresse in Zwischenablage einfügen"));
    b.field(QString(), cmdClipboard);
    QObject::connect(cmdClipboard, &QPushButton::clicked, frame, [this] { copyadresse(); });
}

// One line each for facility, second facility, salutation, name, street and town. Blank ones are
// removed, so six lines with two blank give four, joined by three \r. The second facility is read
// only if the record has that field.
QString emadrlang::clipboardtext(const Record &r)
{
    const auto v = [&r](const char *field) { return r.value(QString::fromLatin1(field)); };
    QStringList lines{v("einrichtng").toString().trimmed(),
                      r.has(QStringLiteral("einrichtn2")) ? v("einrichtn2").toString().trimmed() : QString(),
                      v("anrede").toString().trimmed(),
                      formatName(v("titel"), v("vorname"), v("name")).trimmed(),
                      v("strasse").toString().trimmed(),
                      FormatOrt(v("lkz"), v("plz"), v("wohnort")).trimmed()};
    lines.removeAll(QString());
    return lines.join(u'\r');
}

void emadrlang::copyadresse()
{
    // Brings what is typed into the record first, so that unsaved changes are copied too; nothing
    // is saved by this. Without a host the record is taken as it stands.
    if (host())
        host()->getallds(bo()->cdsid, ds(), true);
    QApplication::clipboard()->setText(clipboardtext(ds()));
    setStatusBarText(QStringLiteral("Adresse in Zwischenablage übernommen"));
}

// A new record turns the search for existing addresses on, a stored one turns it off in
// afterreaddataset(). Both have to set it, as the finder is kept from one record to the next.
bool emadrlang::afternewdataset()
{
    finder->lvalidateadress = true;
    return xeditmodul::afternewdataset();
}

bool emadrlang::afterreaddataset()
{
    // A stored address is not searched again when its name changes.
    finder->lvalidateadress = false;
    return xeditmodul::afterreaddataset();
}

bool emadrlang::afterinitdataset()
{
    const Record &r = ds();
    finder->nadrnr = r.value(QStringLiteral("adrnr")).toInt();
    finder->cname = r.value(QStringLiteral("name")).toString().trimmed();
    finder->cvorname = r.value(QStringLiteral("vorname")).toString().trimmed();
    const QString kinds = r.value(QStringLiteral("telbez")).toString();
    const QString numbers = r.value(QStringLiteral("telnum")).toString();
    // Kinds "privat|mobil|" and numbers "123|456|" give privat 123 in the first row and mobil 456
    // in the second. GetParam() counts from 1, hence i + 1.
    for (int i = 0; i < telTyp.size(); ++i) {
        telTyp[i]->settype(GetParam(kinds, i + 1, QStringLiteral("|")));
        telNum[i]->setValue(Value(GetParam(numbers, i + 1, QStringLiteral("|"))));
    }
    return xeditmodul::afterinitdataset();
}

// Reverses afterinitdataset(). An empty row still adds its "|", so numbers with a blank second row
// become "123||456|" and the third does not slip into its place. The strings are set before the
// base method goes on with the saving.
bool emadrlang::beforesavedataset()
{
    QString kinds, numbers;
    for (int i = 0; i < telTyp.size(); ++i) {
        kinds += telTyp[i]->gettype() + u'|';
        numbers += telNum[i]->gettext().trimmed() + u'|';
    }
    ds().set(QStringLiteral("telbez"), Value::memo(kinds));
    ds().set(QStringLiteral("telnum"), Value::memo(numbers));
    return xeditmodul::beforesavedataset();
}

void emadrlang::takeduplicate(qint64 adrnr)
{
    // Only a new record may be swapped for an existing one; with a stored address open, a call
    // changes nothing.
    if (adrnr <= 0 || !lnew)
        return;
    // The new record is dropped before the existing one is opened, and the listener hears of it
    // last, when ds() already holds the chosen address.
    endedit(QStringLiteral("UNDO"));
    beginnedit(Value(adrnr));
    if (afterdatasetchanged)
        afterdatasetchanged(adrnr);
}

namespace detail {
// The names given here are those the forms are opened by; dsfBZahler finds its editor through
// ceditform, which must match "demBZahler".
void registerLongAddressForms(FormFactory &factory)
{
    registerForm<dsfBZahler>(factory, QStringLiteral("dsfBZahler"));
    xemform::registerForm(
        factory, QStringLiteral("demBZahler"), [] { return new demBZahler(); }, true);
    xemform::registerForm(
        factory, QStringLiteral("dembzbankverbindung"), [] { return new dembzbankverbindung(); }, true);
}
} // namespace detail

} // namespace kita
