// The address edit form, its role forms (doctor, employer, guardian) and the own-address dialog.

#include "children/childbos.h"
#include "children/childrules.h"
#include "children/forms/addressforms.h"
#include "data/boenv.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "ui/criteria.h"
#include "ui/displaytext.h"
#include "ui/editmodul.h"
#include "ui/forms/addresscontrols.h"
#include "ui/forms/addressfields.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/criteriawidgets.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/prompter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace kita {

namespace {

// Which variant of the address form is built. The kind is fixed on construction and decides the
// caption, the names, the fields shown and how a saved address gets back to the opener.
enum class AddressKind { Address, Doctor, Employer, Guardian, Own };

QString employerLabel()
{
    // The option may rename the employer; a blank setting falls back to the standard word.
    const QString l = opt::arbeitgeberlabel.value().toString().trimmed();
    return l.isEmpty() ? QStringLiteral("Arbeitgeber") : l;
}

// The address edit form, its role forms and the own-address dialog over one address
// record.
class demadresse : public xemform
{
public:
    // makeBo gets the parameter and not m_kind, because the base class is constructed before the
    // member is set.
    explicit demadresse(AddressKind kind) : xemform(makeBo(kind)), m_kind(kind)
    {
        switch (kind) {
        case AddressKind::Address:
            ccaption = QStringLiteral("Adresse");
            cname = QStringLiteral("demadresse");
            cmoduleid = QStringLiteral("ad");
            break;
        case AddressKind::Doctor:
            ccaption = QStringLiteral("Arzt");
            cname = QStringLiteral("demArzt");
            cmoduleid = QStringLiteral("az");
            lmodal = true;
            break;
        case AddressKind::Employer:
            ccaption = employerLabel();
            cname = QStringLiteral("demArbGeber");
            cmoduleid = QStringLiteral("ag");
            lmodal = true;
            break;
        case AddressKind::Guardian:
            ccaption = QStringLiteral("Adresse");
            cname = QStringLiteral("demerzber");
            cmoduleid = QStringLiteral("eb");
            // Guardians are created in the child record only.
            cmdNew->hide();
            break;
        case AddressKind::Own:
            ccaption = QStringLiteral("Adresse");
            cname = QStringLiteral("demEineAdresse");
            cmoduleid = QStringLiteral("ad");
            lmodal = true;
            cmdNew->hide();
            break;
        }
        cmoduleperm = QStringLiteral("v");
        creportid = QStringLiteral("ad");
        creportopt = QStringLiteral("SE");
        // Runs after the switch and with m_kind already set, since build and the methods it calls
        // choose their fields by the kind.
        build();
        if (full())
            addPrintButton();
        // The caption is worked out from the current record at each call, so it follows a change
        // of record and the step from new to saved.
        captionfor = [this](xemform &) { return caption(); };
    }

    // The own-address dialog takes the key and the names typed into the calling field
    // ("surname#first name").
    bool openWith(const QList<Value> &params) override
    {
        // Only the own-address dialog reads the second parameter; the other kinds open in the
        // common way.
        if (m_kind != AddressKind::Own)
            return xemform::openWith(params);
        const QString names = params.value(1).toString();
        // "Meier#Anna" gives the surname "Meier" and the first name "Anna"; a text without "#" is
        // taken as the surname and leaves the first name empty. prepare puts both into a new
        // record.
        m_fieldName = names.section(u'#', 0, 0).trimmed();
        m_fieldVorname = names.section(u'#', 1, 1).trimmed();
        // Set before opening, so the caller gets -1 unless a save replaces it with the address
        // number.
        ureturnvalue = Value(qint64(-1));
        return xemform::open(params.value(0));
    }

private:
    // Static because it runs before the form's own members exist. Doctors and employers get their
    // own address type here; for the other kinds the record object keeps its default.
    static std::unique_ptr<xbo> makeBo(AddressKind kind)
    {
        auto bo = std::make_unique<boadresse>();
        if (kind == AddressKind::Doctor)
            bo->cadrtype = QStringLiteral("Z");
        else if (kind == AddressKind::Employer)
            bo->cadrtype = QStringLiteral("G");
        return bo;
    }

    // The two kinds that are not opened as modal dialogs; they are the ones with a print button.
    bool full() const { return m_kind == AddressKind::Address || m_kind == AddressKind::Guardian; }

    // "Drucken" at the left of the form's buttons: the address's reports, after the
    // question about pending changes.
    void addPrintButton()
    {
        auto *print = new xbutton(QStringLiteral("cmdPrint"), QStringLiteral("&Drucken"), this);
        // The button row is recognised by the OK button it holds: indexOf is negative in every
        // other layout. Position 0 puts the new button at the far left.
        for (QBoxLayout *row : findChildren<QBoxLayout *>())
            if (row->indexOf(cmdOK) >= 0) {
                row->insertWidget(0, print);
                break;
            }
        connect(print, &QPushButton::clicked, this, [this] { reports(QString()); });
    }

    QString caption()
    {
        if (em()->lnew)
            return ccaption + QStringLiteral(" anlegen");
        const Record &r = em()->ds();
        // An employer is known by the name of the institution, the other kinds by the person's
        // name. An address with the name "Meier" and the town "Bonn" gives "Adresse ändern -
        // Meier, Bonn".
        const QString who = m_kind == AddressKind::Employer ? r.value(QStringLiteral("einrichtng")).toString()
                                                            : r.value(QStringLiteral("fname")).toString();
        return ccaption + QStringLiteral(" ändern - ") + who.trimmed() + QStringLiteral(", ") +
               r.value(QStringLiteral("wohnort")).toString().trimmed();
    }

    // Salutation and title, the names, institution, address, phones, mails and web.
    void buildAddress(FormBuilder &b, QWidget *frame)
    {
        const bool guardian = m_kind == AddressKind::Guardian;
        b.header(m_kind == AddressKind::Employer ? QStringLiteral("Firma / Name und Adresse")
                                                 : QStringLiteral("Name und Adresse"));
        const SalutationRow salutation = salutationrow(frame);
        b.field(QStringLiteral("Anrede/Titel"), salutation.row);
        cboAnrede = salutation.anrede;
        // The finder is kept because prepare has to tell it about each record. When the user picks
        // an existing address, its number arrives in takeduplicate.
        finder = &namefinder(b, frame, guardian ? 25 : 35, [this](qint64 adrnr) { takeduplicate(adrnr); });
        // Guardians have no institution, so txtEinrichtng stays null for them; prepare uses it for
        // employers only.
        if (!guardian) {
            auto &einr = b.text(QStringLiteral("txtEinrichtng"), QStringLiteral("Einrichtung"),
                                QStringLiteral("einrichtng"));
            einr.setMaxLength(m_kind == AddressKind::Doctor ? 100 : 80);
            txtEinrichtng = &einr;
        }
        b.text(QStringLiteral("txtStrasse"), QStringLiteral("Straße"), QStringLiteral("strasse"))
            .setMaxLength(30);
        b.field(QStringLiteral("L-PLZ, Ort"), placebox(frame, QStringLiteral("Anschrift"), true));
        if (m_kind != AddressKind::Own) {
            b.text(QStringLiteral("txtOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("ortsteil"));
            b.text(QStringLiteral("txtBriefanr"), QStringLiteral("Briefanrede"), QStringLiteral("briefanr"));
        }
        b.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon"));
        // Fills both lists in step: telTyp[i] and telNum[i] belong to the same phone row, which
        // splitphones and joinphones rely on. An edit in a row is reported to the form as a change
        // of the record.
        phonerows(b, frame, telTyp, telNum, {.edited = [this] { editaction(); }});
        mailfields(b, frame);
        if (!guardian)
            b.field(QStringLiteral("Internet"), new xurltextbox(QStringLiteral("txtWebsite"), frame))
                .setField(QStringLiteral("website"));
    }

    void buildBank(FormBuilder &b, QWidget *frame)
    {
        b.header(QStringLiteral("Bankverbindung"));
        // Only kinds with a bank section get here. For the others bank and chkKontoinh stay null,
        // which prepare and eventFilter test before use.
        bank = &b.add(new xbanktextbox(QStringLiteral("cntBank"), frame));
        bank->showsepa();
        bank->showpick();
        bank->lhidektoblz = true;
        if (auto *l = bank->findChild<QLabel *>(QStringLiteral("lblName")))
            l->setText(QStringLiteral("Bankname"));
        // A click on "IBAN" shows the older account number, one on "Konto-Nr" or "BLZ"
        // the IBAN again.
        for (const char *n : {"lblIBAN", "lblKontoNr", "lblBLZ"})
            if (auto *l = bank->findChild<QLabel *>(QString::fromLatin1(n)))
                l->installEventFilter(this);
        txtKontoinh =
            &b.text(QStringLiteral("txtKontoinh"), QStringLiteral("K.-Inhaber"), QStringLiteral("kontoinh"));
        txtKontoinh->setMaxLength(50);
        chkKontoinh = &b.add(new QCheckBox(QStringLiteral("Abweichenden Kontoinhaber angeben"), frame));
        chkKontoinh->setObjectName(QStringLiteral("chkKontoinh"));
        chkKontoinh->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Connected to clicked and not to toggled: showAccountHolder unticks the box itself, and a
        // change made by code does not emit clicked, so it cannot call itself again.
        connect(chkKontoinh, &QCheckBox::clicked, this, [this] { showAccountHolder(true); });
    }

    void buildCategories(FormBuilder &b, QWidget *frame, const QString &heading)
    {
        b.header(heading);
        cntKategorien = &b.add(categoriesbox(frame));
        // Fixed at two lines of text plus ten pixels, so the box keeps its height whatever the
        // number of categories.
        cntKategorien->setFixedHeight(cntKategorien->fontMetrics().height() * 2 + 10);
    }

    void buildBirthday(FormBuilder &b, QWidget *frame, bool withAge)
    {
        auto *row = new QWidget(frame);
        row->setObjectName(QStringLiteral("GebDatumZeile"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *geb = new xdatetextbox(QStringLiteral("txtGebdatum"), row);
        geb->controlsource = QStringLiteral("gebdatum");
        geb->lsetdefaultvalue = false;
        h->addWidget(geb, 1);
        if (withAge) {
            // The age in completed years today, "(n)".
            geb->ccomparedate = QStringLiteral("date()");
            auto *age = new xtextbox(QStringLiteral("lblGebdatum"), row);
            age->setReadOnly(true);
            age->setFocusPolicy(Qt::NoFocus);
            age->setMaximumWidth(50);
            h->addWidget(age);
            lblAlter = age;
        }
        geb->check([](InputControl &c) {
            const QDate d = c.value().toDate();
            // An empty date and today pass; a later day shows the message and returns false.
            if (!d.isValid() || d <= appContext().today())
                return true;
            MsgInfo(QStringLiteral("Das Geburtsdatum kann nicht in der Zukunft liegen!"));
            return false;
        });
        b.field(QStringLiteral("Geburtstag"), row);
        txtGebdatum = geb;
    }

    void buildVolunteer(FormBuilder &b, QWidget *frame)
    {
        auto *row = new QWidget(frame);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        chkEhrenamt = new xcheckbox(QStringLiteral("chkEhrenamt"), QStringLiteral("Ehrenamt"), row);
        chkEhrenamt->controlsource = QStringLiteral("ehrenamtl");
        cboEhrenamt = new xlookupcombobox(QStringLiteral("cboEhrenamt"), QStringLiteral("ad"),
                                          QStringLiteral("%d\\adressen"), QStringLiteral("ehrenamt"), row);
        cboEhrenamt->m_cdsid = QStringLiteral("ad");
        cboEhrenamt->cdsfield = QStringLiteral("ehrenamt");
        cboEhrenamt->setEditable(true);
        h->addWidget(chkEhrenamt);
        h->addWidget(cboEhrenamt, 1);
        b.field(QString(), row);
        // The text of the volunteer role can be edited only while the box is ticked. prepare sets
        // the same state again for each record.
        connect(chkEhrenamt, &QCheckBox::toggled, this, [this](bool on) { cboEhrenamt->setEnabled(on); });
    }

    void buildPropertiesButton(FormBuilder &b, QWidget *frame)
    {
        auto *props =
            &b.add(new xbutton(QStringLiteral("cmdEigenschaften"), QStringLiteral("Eigenschaften"), frame));
        props->setToolTip(QStringLiteral("Eigenschaften der Adresse bearbeiten"));
        props->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(props, &QPushButton::clicked, this, [this] {
            // The flags are stored with the next save.
            if (editaddressproperties(em()->ds()))
                editaction();
        });
    }

    // The guardian's page "Details": personal data, occupation or employer, volunteer
    // role, debtor number, bank account, categories and notes.
    void buildGuardianDetails(FormBuilder &b, QWidget *frame)
    {
        b.header(QStringLiteral("Familienstand, Religion ..."));
        // One row for each choice list of the personal data; the rows differ only in the control's
        // name and caption.
        const auto list = [&](const char *name, const char *caption) {
            b.field(QString::fromUtf8(caption),
                    new xuniversalcombobox(QString::fromLatin1(name), frame, QString(), false));
        };
        list("cbo_ad_famstand_fs", "Familienstand");
        list("cbo_ad_konfess_ko", "Konfession");
        list("cbo_ad_staatsang_st", "Staatsangeh.");
        list("cbo_ad_doppstaat_st", "2. Staatsang.");
        list("cbo_ad_herkunft_st", "Herkunftsnat.");
        b.header(QStringLiteral("Sonstiges"));
        const bool employers = detail::employersOn();
        // The age is shown only where employers are switched off.
        buildBirthday(b, frame, !employers);
        // With employers switched off cboArbeitgeber and cmdArbeitgeber stay null, so code outside
        // this block has to test for that, as prepare does.
        if (employers) {
            auto *row = new QWidget(frame);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            cboArbeitgeber = new xuniversalcombobox(QStringLiteral("cbo_ad_arbeitgeb_ar"), row);
            cmdArbeitgeber = new xbutton(QStringLiteral("cmdArbeitgeber"), QStringLiteral("..."), row);
            // Measured with four dots for a text of three, plus eight pixels, so that the button
            // stays narrow without cutting its text.
            cmdArbeitgeber->setFixedWidth(
                cmdArbeitgeber->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 8);
            h->addWidget(cboArbeitgeber, 1);
            h->addWidget(cmdArbeitgeber);
            b.field(QStringLiteral("Arbeitgeber"), row);
            connect(cmdArbeitgeber, &QPushButton::clicked, this, [this] { editEmployer(); });
        }
        b.text(QStringLiteral("txtBeruf"), QStringLiteral("Beruf"), QStringLiteral("beruf"));
        buildVolunteer(b, frame);
        buildBank(b, frame);
        buildCategories(b, frame, QStringLiteral("Kategorien "));
        b.header(QStringLiteral("Notizen"));
        // "..." opens the notes in the large editor.
        auto *notes = new xmemoeditbox(QStringLiteral("edtBemerkung"), QStringLiteral("Notizen"), frame);
        notes->Text->controlsource = QStringLiteral("bemerkung");
        b.add(notes);
    }

    // Runs once from the constructor. It lays out the fields for the kind and then sets the hooks
    // that move data between the record and the controls. Guardians get pages, the own-address
    // dialog a single short column, the others a second column.
    void build()
    {
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("adressen"));
        buildAddress(b, frame);
        if (m_kind == AddressKind::Guardian) {
            b.page(QStringLiteral("Details"), QStringLiteral("PageDetails"));
            buildGuardianDetails(b, frame);
            b.page(QStringLiteral("Kinder"), QStringLiteral("PageKinder"));
            buildChildren(b, frame);
            b.endPages();
            if (xpageframe *pages = b.pages()) {
                // The active page's caption is drawn bold.
                pages->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
            }
        } else if (m_kind == AddressKind::Own) {
            // The own-address dialog ends here: it has no bank account, categories, notes or
            // birthday, and the matching members stay null.
            buildPropertiesButton(b, frame);
        } else {
            b.column();
            // Doctors and employers have no bank section; their second column holds only
            // categories and notes.
            if (m_kind == AddressKind::Address)
                buildBank(b, frame);
            buildCategories(b, frame, QStringLiteral("Kategorien"));
            b.header(QStringLiteral("Notizen"));
            b.memo(QStringLiteral("edtBemerkung"), QString(), QStringLiteral("bemerkung"));
            if (m_kind == AddressKind::Address) {
                buildBirthday(b, frame, false);
                buildVolunteer(b, frame);
                buildPropertiesButton(b, frame);
                // A staff member's functions and qualifications: a new entry for him.
                cmdMabFun = &b.add(new xbutton(QStringLiteral("cmdMabFun"),
                                               QStringLiteral("Zusatzfunktion/Qualifikation"), frame));
                cmdMabFun->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
                connect(cmdMabFun, &QPushButton::clicked, this, [this] {
                    // The address must be saved before the new entry can refer to it, so a save
                    // that fails opens nothing.
                    if (!em()->endedit(QStringLiteral("NOPROMPT")))
                        return;
                    // Read after the save, so that the entry gets the number of the stored
                    // address. For address 17 the form receives "~NEW~" and "_adrnr=17".
                    const qint64 adrnr = em()->ds().value(QStringLiteral("adrnr")).toInt();
                    formsRegistry().doform(QStringLiteral("demMabFun"),
                                           {Value(QStringLiteral("~NEW~")),
                                            Value(QStringLiteral("_adrnr=") + QString::number(adrnr))});
                });
            }
        }
        b.stretch();

        // Ties prepare to the loading of a record, so that the controls filled by hand follow the
        // record along with the bound ones.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            prepare(m);
            return true;
        });
        // The phone rows show parts of two list fields, so their contents have to be put back into
        // the record before it is written.
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) {
            joinphones(m.ds());
            return true;
        });
        if (m_kind == AddressKind::Own) {
            // Every save hands the saved number back; each closing step starts from -1.
            em()->sethook(xeditmodul::Hook::AfterSaveDataset, [this](xeditmodul &m) {
                ureturnvalue = Value(m.ds().value(QStringLiteral("adrnr")).toInt());
                return true;
            });
            // pressed is emitted before clicked, so the value is reset before anything that the
            // click starts. A save afterwards puts the number in, while closing without one leaves
            // -1.
            connect(cmdOK, &QPushButton::pressed, this, [this] { ureturnvalue = Value(qint64(-1)); });
            connect(cmdCancel, &QPushButton::pressed, this, [this] { ureturnvalue = Value(qint64(-1)); });
        }
        if (m_kind == AddressKind::Doctor || m_kind == AddressKind::Employer) {
            // "OK" hands the address back to the opener.
            connect(cmdOK, &QPushButton::pressed, this, [this] { m_ok = true; });
            onbeforerelease = [this](xemform &) {
                // The number is passed on only after OK, for a saved record and with a surname
                // present. Otherwise the global keeps its value, which is why editEmployer sets it
                // to 0 before opening the form.
                if (m_ok && !em()->lnew &&
                    !em()->ds().value(QStringLiteral("name")).toString().trimmed().isEmpty())
                    (m_kind == AddressKind::Doctor ? gnArztNr : gnArbGebNr) =
                        em()->ds().value(QStringLiteral("adrnr")).toInt();
                // Cleared each time, so one press of OK counts for one release only. The hook
                // returns true whether or not a number was handed over.
                m_ok = false;
                return true;
            };
        }
    }

    // After a record was read or a new one begun.
    void prepare(xeditmodul &m)
    {
        const Record &ds = m.ds();
        // Only the guardian form has the list of children.
        if (lstKinder)
            readChildren(ds.value(QStringLiteral("adrnr")).toInt());
        splitphones(ds);
        // Only a new address is checked for a duplicate of its name.
        finder->lvalidateadress = m.lnew;
        // Renewed with each record, so the finder does not go on working with the number and names
        // of the record shown before.
        finder->nadrnr = ds.value(QStringLiteral("adrnr")).toInt();
        finder->cname = ds.value(QStringLiteral("name")).toString().trimmed();
        finder->cvorname = ds.value(QStringLiteral("vorname")).toString().trimmed();
        // Names from the calling field go into a new address only; when an existing one is opened,
        // its stored names stay. With both names empty there is nothing to take over.
        if (m_kind == AddressKind::Own && m.lnew && !(m_fieldName.isEmpty() && m_fieldVorname.isEmpty())) {
            // The calling field checked these names already.
            finder->setvalue(0, m_fieldName, m_fieldVorname);
            // The names are written to the record as well as to the finder, so that both hold the
            // same text even if the user does not touch the boxes.
            m.ds().set(QStringLiteral("name"), Value(m_fieldName));
            m.ds().set(QStringLiteral("vorname"), Value(m_fieldVorname));
        }
        // A stored account holder brings up the text box at once; without one the form shows the
        // tick box that opens it.
        if (chkKontoinh)
            showAccountHolder(!ds.value(QStringLiteral("kontoinh")).toString().trimmed().isEmpty());
        // Set directly, because toggled fires only when the tick changes: with two unticked
        // records in a row it would not run for the second.
        if (chkEhrenamt)
            cboEhrenamt->setEnabled(ds.value(QStringLiteral("ehrenamtl")).toBool());
        if (cmdArbeitgeber)
            cmdArbeitgeber->setEnabled(allowed(u'e', false));
        // The entry belongs to a stored address of a staff member, so the button is hidden for new
        // addresses and for everybody else.
        if (cmdMabFun)
            cmdMabFun->setVisible(!m.lnew && ds.value(QStringLiteral("mitarb")).toBool());
        // Each record starts with the IBAN showing, even if the user switched to the account
        // number in the record before.
        if (bank)
            bank->togglektoblz(true);
        // Typing starts at the institution for an employer and at the salutation for the other
        // kinds.
        if (m.lnew)
            detail::focusnew(m_kind == AddressKind::Employer ? static_cast<QWidget *>(txtEinrichtng)
                                                             : cboAnrede);
    }

    // The duplicate check of a new address: the address picked in the pick list takes
    // the place of the unsaved new entry.
    void takeduplicate(qint64 adrnr)
    {
        // Nothing happens without a picked address, and a stored record is not given up for
        // another one.
        if (adrnr <= 0 || !em()->lnew)
            return;
        // The new entry is dropped first; only then does the navigation turn to the picked
        // address, open it for editing and refresh its state. In another order the unsaved entry
        // would still be pending when the record changes.
        em()->endedit(QStringLiteral("UNDO"));
        nav.updatekeylist(Value(adrnr));
        nav.beginnedit();
        nav.setnavstatus();
    }

    void splitphones(const Record &ds)
    {
        // Kinds and numbers are two parallel lists separated by "|". GetParam counts from 1 and
        // the rows from 0: with kinds "A|B|" and numbers "1|2|", row 0 shows A with 1 and row 1
        // shows B with 2.
        const QString kinds = ds.value(QStringLiteral("telbez")).toString();
        const QString numbers = ds.value(QStringLiteral("telnum")).toString();
        for (int i = 0; i < telTyp.size(); ++i) {
            telTyp[i]->settype(GetParam(kinds, i + 1, QStringLiteral("|")));
            telNum[i]->setValue(Value(GetParam(numbers, i + 1, QStringLiteral("|"))));
        }
    }
    void joinphones(Record &ds)
    {
        QString kinds, numbers;
        // Every row adds a part to both texts, empty ones too, so the positions stay aligned when
        // they are split again. Three rows with only the second number filled in give "|123||".
        for (int i = 0; i < telTyp.size(); ++i) {
            kinds += telTyp[i]->gettype() + u'|';
            numbers += telNum[i]->gettext() + u'|';
        }
        ds.set(QStringLiteral("telbez"), Value::memo(kinds));
        ds.set(QStringLiteral("telnum"), Value::memo(numbers));
    }

    // The employer form for the chosen employer or a new one; the combo then takes
    // the employer saved there.
    void editEmployer()
    {
        if (!allowed(u'e', true))
            return;
        // Remembered so that the choice can be kept when the employer form hands nothing back.
        const qint64 before = cboArbeitgeber->value().toInt();
        // Cleared before opening, so that a number left from an earlier use is not mistaken for
        // the result of this one.
        gnArbGebNr = 0;
        // The employer form is modal, and the steps below count on it being finished when this
        // call returns. Without a chosen employer it starts with a new record.
        formsRegistry().doform(QStringLiteral("demArbGeber"),
                               {before > 0 ? Value(before) : Value(QStringLiteral("~NEW~"))});
        // Refilled before the value is set, so that an employer just created or renamed is in the
        // list.
        cboArbeitgeber->fill(QStringLiteral("ar"));
        // With employer 5 chosen before, a result of 8 selects 8, while 0 after a cancel or 5
        // after an edit keeps 5.
        const qint64 chosen = gnArbGebNr > 0 && gnArbGebNr != before ? gnArbGebNr : before;
        cboArbeitgeber->setValue(chosen > 0 ? Value(chosen) : Value());
        // Editing the same employer changes nothing in this address, so only a different number
        // marks the record as changed.
        if (chosen != before)
            editaction();
        gnArbGebNr = 0;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The labels are told apart by their object names. The event is passed on to the base
        // class in any case, so a click on a label keeps its other effects.
        if (bank && event->type() == QEvent::MouseButtonPress) {
            const QString n = watched->objectName();
            if (n == u"lblIBAN")
                bank->togglektoblz(false);
            else if (n == u"lblKontoNr" || n == u"lblBLZ")
                bank->togglektoblz(true);
        }
        return xemform::eventFilter(watched, event);
    }

    // The children the guardian is linked to, from the oldest.
    void buildChildren(FormBuilder &b, QWidget *frame)
    {
        b.header(QStringLiteral("Erziehungsberechtigter ist Bezugsperson zu"));
        lstKinder = &b.add(new QTableWidget(0, 6, frame));
        lstKinder->setObjectName(QStringLiteral("lstKinder"));
        lstKinder->setHorizontalHeaderLabels({QStringLiteral("Bezug"), QStringLiteral("Name des Kindes"),
                                              QStringLiteral("GebDatum"), QStringLiteral("EB"),
                                              QStringLiteral("AZ"), QStringLiteral("Post")});
        lstKinder->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lstKinder->setSelectionBehavior(QAbstractItemView::SelectRows);
        lstKinder->setSelectionMode(QAbstractItemView::SingleSelection);
        lstKinder->verticalHeader()->hide();
        lstKinder->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        lstKinder->setMinimumHeight(110);
        b.add(new QLabel(QStringLiteral("EZ = Erziehungsberechtigt, AZ = Alleinerziehend"), frame));
        auto *buttons = new QWidget(frame);
        auto *h = new QHBoxLayout(buttons);
        h->setContentsMargins(0, 0, 0, 0);
        cmdKindEdit = new xbutton(QStringLiteral("cmdKindEdit"), QStringLiteral("Bearbeiten"), buttons);
        // The link itself (relation and flags) in the small relation form.
        cmdBezug = new xbutton(QStringLiteral("cmdBezug"), QStringLiteral("Bezug zu Kind"), buttons);
        cmdBezug->setToolTip(QStringLiteral("Bezug zum gewählten Kind bearbeiten"));
        h->addWidget(cmdKindEdit);
        h->addWidget(cmdBezug);
        h->addStretch(1);
        b.add(buttons);
        connect(cmdKindEdit, &QPushButton::clicked, this, [this] { openChild(); });
        connect(cmdBezug, &QPushButton::clicked, this, [this] { editRelation(); });
        connect(lstKinder, &QTableWidget::cellDoubleClicked, this, [this] { openChild(); });
        // Both buttons need a chosen child, so they follow the selection.
        connect(lstKinder, &QTableWidget::itemSelectionChanged, this, [this] {
            cmdKindEdit->setEnabled(lstKinder->currentRow() >= 0);
            cmdBezug->setEnabled(lstKinder->currentRow() >= 0);
        });
    }
    void readChildren(qint64 adrnr)
    {
        // Emptied first, so that a new address or a missing connection leaves an empty table and
        // not the children of the previous guardian.
        lstKinder->setRowCount(0);
        QueryResult r;
        Connection *c = tableConnection(QStringLiteral("erzber"));
        if (adrnr > 0 && c) {
            // On the server the client's own rows: numbers repeat between clients there.
            Params p{Value(adrnr)};
            const QString own = serverClientFilter(QStringLiteral("erzber"), p, QStringLiteral("e"));
            // The client numbers are compared in the join only when the filter is in use. Columns
            // 0 to 5 are shown in the table; 6 and 7 are the keys of the child and of the link.
            c->query(QStringLiteral("SELECT e.bezzukind, k.fname, k.gebdatum, e.erzber, e.alleinerz, "
                                    "e.post, k.kindnr, e.idnr FROM ") +
                         tableRef(QStringLiteral("erzber")) + QStringLiteral(" e JOIN ") +
                         tableRef(QStringLiteral("kind")) + QStringLiteral(" k ON k.kindnr = e.kindnr") +
                         (own.isEmpty() ? QString() : QStringLiteral(" AND k.mnr = e.mnr")) +
                         QStringLiteral(" WHERE e.adrnr = ?") + own + QStringLiteral(" ORDER BY k.gebdatum"),
                     p, r);
        }
        for (int i = 0; i < r.size(); ++i) {
            lstKinder->insertRow(i);
            // Each cell carries both keys, the child number in UserRole and the link's number in
            // the role after it; openChild and editRelation read them from column 0.
            const auto cell = [&](int col, const QString &text) {
                auto *item = new QTableWidgetItem(text);
                item->setData(Qt::UserRole, r.rows[i].at(6).toInt());
                item->setData(Qt::UserRole + 1, r.rows[i].at(7).toInt());
                lstKinder->setItem(i, col, item);
            };
            cell(0, r.rows[i].at(0).toString().trimmed());
            cell(1, r.rows[i].at(1).toString().trimmed());
            cell(2, displayText(r.rows[i].at(2)));
            // The three flags have the same index in the query as in the table, so one counter
            // serves for both.
            for (int c = 3; c < 6; ++c)
                cell(c, r.rows[i].at(c).toBool() ? QStringLiteral("JA") : QStringLiteral("  "));
        }
        // After filling no child is chosen yet; the buttons come back with the next selection.
        cmdKindEdit->setEnabled(false);
        cmdBezug->setEnabled(false);
    }
    void editRelation()
    {
        const int row = lstKinder->currentRow();
        if (row < 0) {
            MsgInfo(QStringLiteral("Kein Eintrag ausgewählt!"));
            return;
        }
        // This is the key of the link between guardian and child, not the child number, which is
        // in UserRole.
        const qint64 idnr = lstKinder->item(row, 0)->data(Qt::UserRole + 1).toLongLong();
        formsRegistry().doform(QStringLiteral("demerzberkind"), {Value(idnr)});
        // Read again because the relation form may have changed or removed the link.
        readChildren(em()->ds().value(QStringLiteral("adrnr")).toInt());
        // Returns to the same row, or to the last one if the list got shorter: row 2 of three
        // becomes row 1 when two are left. An empty list gives -1, which selects nothing.
        lstKinder->setCurrentCell(qMin(row, lstKinder->rowCount() - 1), 0);
    }
    void openChild()
    {
        const int row = lstKinder->currentRow();
        if (row < 0) {
            MsgInfo(QStringLiteral("Kein Eintrag ausgewählt!"));
            return;
        }
        // Taken before the save, so the choice does not depend on the state of the table
        // afterwards.
        const qint64 kindnr = lstKinder->item(row, 0)->data(Qt::UserRole).toLongLong();
        // The address is saved first; a failed save keeps the form open.
        if (!em()->endedit(QStringLiteral("NOPROMPT")))
            return;
        formsRegistry().doform(QStringLiteral("frmkind"), {Value(kindnr)});
        // The child form takes the place of this one, which closes once the call has returned.
        closeForm();
    }

    void showAccountHolder(bool shown)
    {
        // Either the text box with its label or the tick box is visible, never both.
        txtKontoinh->setVisible(shown);
        if (QWidget *l = emframe()->findChild<QWidget *>(QStringLiteral("lblKontoinh")))
            l->setVisible(shown);
        chkKontoinh->setVisible(!shown);
        // Unticked each time, so that the box is ready for a fresh click when it shows again for
        // another record.
        chkKontoinh->setChecked(false);
    }

    AddressKind m_kind;
    bool m_ok = false;
    // The names from the calling field, set by openWith before the record is opened and used by
    // prepare.
    QString m_fieldName, m_fieldVorname;
    // This pointer and those below start as null and are set only by the build steps of the form's
    // kind. Code that runs for several kinds has to test them first.
    QWidget *cboAnrede = nullptr;
    xadressfinder *finder = nullptr;
    QWidget *txtEinrichtng = nullptr;
    // Parallel to telNum: both lists have one entry for each phone row, in the same order.
    QList<xtxtteltyp *> telTyp;
    QList<xtextbox *> telNum;
    xbanktextbox *bank = nullptr;
    xtextbox *txtKontoinh = nullptr;
    QCheckBox *chkKontoinh = nullptr;
    xitemseditbox *cntKategorien = nullptr;
    xdatetextbox *txtGebdatum = nullptr;
    xtextbox *lblAlter = nullptr;
    xcheckbox *chkEhrenamt = nullptr;
    xlookupcombobox *cboEhrenamt = nullptr;
    xuniversalcombobox *cboArbeitgeber = nullptr;
    xbutton *cmdArbeitgeber = nullptr;
    QTableWidget *lstKinder = nullptr;
    xbutton *cmdKindEdit = nullptr;
    xbutton *cmdBezug = nullptr;
    xbutton *cmdMabFun = nullptr;
};

} // namespace

void detail::registerAddressEditForms(FormFactory &factory)
{
    // The names are those that doform is called with, so "demArbGeber" must stay the same here and
    // in editEmployer.
    xemform::registerForm(factory, QStringLiteral("demadresse"),
                          [] { return new demadresse(AddressKind::Address); });
    // The final true is passed for exactly the three kinds whose constructor sets lmodal: doctor,
    // employer and own address.
    xemform::registerForm(
        factory, QStringLiteral("demArzt"), [] { return new demadresse(AddressKind::Doctor); }, true);
    xemform::registerForm(
        factory, QStringLiteral("demArbGeber"), [] { return new demadresse(AddressKind::Employer); }, true);
    xemform::registerForm(factory, QStringLiteral("demerzber"),
                          [] { return new demadresse(AddressKind::Guardian); });
    xemform::registerForm(
        factory, QStringLiteral("demEineAdresse"), [] { return new demadresse(AddressKind::Own); }, true);
}

} // namespace kita
