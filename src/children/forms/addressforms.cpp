// The address book: the address edit form, the doctor and employer forms, the
// address and doctor lists with removal and merging, the pick list and the removal
// dialog.

#include "children/forms/addressforms.h"

#include "children/addressmerge.h"
#include "children/childbos.h"
#include "children/childrules.h"
#include "data/boenv.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "ui/criteria.h"
#include "ui/displaytext.h"
#include "ui/editmodul.h"
#include "ui/forms/addresscontrols.h"
#include "ui/forms/areacombo.h"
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
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kita {

qint64 gnAdrNr = 0;
qint64 gnArztNr = 0;
qint64 gnArbGebNr = 0;

QString categoriesShown(const QString &stored)
{
    QStringList items;
    for (const QString &i : stored.split(u';'))
        if (!i.trimmed().isEmpty())
            items << i.trimmed();
    return items.join(QStringLiteral("; "));
}

QString categoriesStored(const QString &shown)
{
    QString out;
    for (const QString &i : shown.split(u';'))
        if (!i.trimmed().isEmpty())
            out += u';' + i.trimmed();
    return out.isEmpty() ? out : out + u';';
}

namespace {

enum class AddressKind { Address, Doctor, Employer, Guardian, Own };

QString employerLabel()
{
    const QString l = appContext().option(QStringLiteral("arbeitgeberlabel")).toString().trimmed();
    return l.isEmpty() ? QStringLiteral("Arbeitgeber") : l;
}

bool employersOn()
{
    return appContext().option(QStringLiteral("arbeitgeber")).toBool();
}

// The address edit form, its role forms and the own-address dialog over one address
// record.
class demadresse : public xemform
{
public:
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
        build();
        if (full())
            addPrintButton();
        captionfor = [this](xemform &) { return caption(); };
    }

    // The own-address dialog takes the key and the names typed into the calling field
    // ("surname#first name").
    bool openWith(const QList<Value> &params) override
    {
        if (m_kind != AddressKind::Own)
            return xemform::openWith(params);
        const QString names = params.value(1).toString();
        m_fieldName = names.section(u'#', 0, 0).trimmed();
        m_fieldVorname = names.section(u'#', 1, 1).trimmed();
        ureturnvalue = Value(qint64(-1));
        return xemform::open(params.value(0));
    }

private:
    static std::unique_ptr<xbo> makeBo(AddressKind kind)
    {
        auto bo = std::make_unique<boadresse>();
        if (kind == AddressKind::Doctor)
            bo->cadrtype = QStringLiteral("Z");
        else if (kind == AddressKind::Employer)
            bo->cadrtype = QStringLiteral("G");
        return bo;
    }

    bool full() const { return m_kind == AddressKind::Address || m_kind == AddressKind::Guardian; }

    // "Drucken" at the left of the form's buttons: the address's reports, after the
    // question about pending changes.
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

    QString caption()
    {
        if (em()->lnew)
            return ccaption + QStringLiteral(" anlegen");
        const Record &r = em()->ds();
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
        auto *anredeRow = new QWidget(frame);
        anredeRow->setObjectName(QStringLiteral("AnredeTitel"));
        auto *h = new QHBoxLayout(anredeRow);
        h->setContentsMargins(0, 0, 0, 0);
        auto *anrede = new xvarcombobox(QStringLiteral("cboAnrede"), anredeRow, QStringLiteral("anrede"));
        auto *titel = new xvarcombobox(QStringLiteral("cboTitel"), anredeRow, QStringLiteral("adrtitel"));
        anrede->m_cdsid = titel->m_cdsid = QStringLiteral("ad");
        anrede->cdsfield = QStringLiteral("anrede");
        titel->cdsfield = QStringLiteral("titel");
        anrede->setEditable(true);
        titel->setEditable(true);
        h->addWidget(anrede, 3);
        h->addWidget(titel, 2);
        b.field(QStringLiteral("Anrede/Titel"), anredeRow);
        cboAnrede = anrede;
        finder = &b.field(QStringLiteral("Name"), new xadressfinder(QStringLiteral("txtAdresse"), frame));
        finder->leditmode = true;
        finder->lalwaysselect = true;
        finder->cpicklistform = QStringLiteral("dpfAdressen");
        const int nameLength = guardian ? 25 : 35;
        finder->txtName->setMaxLength(nameLength);
        finder->txtVorname->setMaxLength(nameLength);
        b.required(*finder->txtName, QStringLiteral("Bitte geben Sie einen Namen an!"));
        finder->onadresschanged = [this](qint64 adrnr) { takeduplicate(adrnr); };
        if (!guardian) {
            auto &einr = b.text(QStringLiteral("txtEinrichtng"), QStringLiteral("Einrichtung"),
                                QStringLiteral("einrichtng"));
            einr.setMaxLength(m_kind == AddressKind::Doctor ? 100 : 80);
            txtEinrichtng = &einr;
        }
        b.text(QStringLiteral("txtStrasse"), QStringLiteral("Straße"), QStringLiteral("strasse"))
            .setMaxLength(30);
        auto *ort = new xplzorttextbox(QStringLiteral("Anschrift"), frame);
        ort->setMinimumWidth(
            ort->fontMetrics().horizontalAdvance(QStringLiteral("D - 86150 Augsburg-Haunstetten")));
        ort->bindFields(QStringLiteral("lkz"), QStringLiteral("plz"), QStringLiteral("wohnort"));
        b.field(QStringLiteral("L-PLZ, Ort"), ort);
        if (m_kind != AddressKind::Own) {
            b.text(QStringLiteral("txtOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("ortsteil"));
            b.text(QStringLiteral("txtBriefanr"), QStringLiteral("Briefanrede"), QStringLiteral("briefanr"));
        }
        b.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon"));
        const auto phone = [&](int n, const QString &kind) {
            auto *row = new QWidget(frame);
            auto *l = new QHBoxLayout(row);
            l->setContentsMargins(0, 0, 0, 0);
            auto *type = new xtxtteltyp(QStringLiteral("txtTelTyp") + QString::number(n), kind, row);
            // The form splits and joins the phone fields itself.
            type->cdsfield.clear();
            type->setFixedWidth(type->fontMetrics().horizontalAdvance(QStringLiteral("Tel-Arbeit___")));
            auto *number = new xtextbox(QStringLiteral("txtVarTel") + QString::number(n), row);
            number->setMaxLength(50);
            connect(type, &QLineEdit::textEdited, this, [this] { editaction(); });
            connect(number, &QLineEdit::textEdited, this, [this] { editaction(); });
            l->addWidget(type);
            l->addWidget(number, 1);
            b.field(QString(), row);
            telTyp << type;
            telNum << number;
        };
        phone(1, QStringLiteral("Tel-Arbeit"));
        phone(2, QStringLiteral("Handy"));
        b.field(QStringLiteral("E-Mail"), new xemailtextbox(QStringLiteral("txtEMail"), frame));
        b.field(QStringLiteral("E-Mail 2"), new xemailtextbox(QStringLiteral("txtEMail2"), frame))
            .setField(QStringLiteral("email2"));
        if (!guardian)
            b.field(QStringLiteral("Internet"), new xurltextbox(QStringLiteral("txtWebsite"), frame))
                .setField(QStringLiteral("website"));
    }

    void buildBank(FormBuilder &b, QWidget *frame)
    {
        b.header(QStringLiteral("Bankverbindung"));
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
        connect(chkKontoinh, &QCheckBox::clicked, this, [this] { showAccountHolder(true); });
    }

    void buildCategories(FormBuilder &b, QWidget *frame, const QString &heading)
    {
        b.header(heading);
        cntKategorien = &b.add(new xitemseditbox(QStringLiteral("txtKategorien"), frame));
        cntKategorien->category = QStringLiteral("%d\\kategori");
        cntKategorien->catid = QStringLiteral("kg");
        cntKategorien->tableid = QStringLiteral("ad");
        cntKategorien->field = QStringLiteral("kategorien");
        cntKategorien->m_cdsid = QStringLiteral("ad");
        cntKategorien->cdsfield = QStringLiteral("kategorien");
        cntKategorien->caption = QStringLiteral("Kategorien");
        cntKategorien->captionnew = QStringLiteral("Neue Kategorie");
        cntKategorien->text->setReadOnly(true);
        cntKategorien->cmdPickItems->setText(QStringLiteral("Auswahl"));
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
        const bool employers = employersOn();
        buildBirthday(b, frame, !employers);
        if (employers) {
            auto *row = new QWidget(frame);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            cboArbeitgeber = new xuniversalcombobox(QStringLiteral("cbo_ad_arbeitgeb_ar"), row);
            cmdArbeitgeber = new xbutton(QStringLiteral("cmdArbeitgeber"), QStringLiteral("..."), row);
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
            buildPropertiesButton(b, frame);
        } else {
            b.column();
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
                    if (!em()->endedit(QStringLiteral("NOPROMPT")))
                        return;
                    const qint64 adrnr = em()->ds().value(QStringLiteral("adrnr")).toInt();
                    formsRegistry().doform(QStringLiteral("demMabFun"),
                                           {Value(QStringLiteral("~NEW~")),
                                            Value(QStringLiteral("_adrnr=") + QString::number(adrnr))});
                });
            }
        }
        b.stretch();

        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            prepare(m);
            return true;
        });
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
            connect(cmdOK, &QPushButton::pressed, this, [this] { ureturnvalue = Value(qint64(-1)); });
            connect(cmdCancel, &QPushButton::pressed, this, [this] { ureturnvalue = Value(qint64(-1)); });
        }
        if (m_kind == AddressKind::Doctor || m_kind == AddressKind::Employer) {
            // "OK" hands the address back to the opener.
            connect(cmdOK, &QPushButton::pressed, this, [this] { m_ok = true; });
            onbeforerelease = [this](xemform &) {
                if (m_ok && !em()->lnew &&
                    !em()->ds().value(QStringLiteral("name")).toString().trimmed().isEmpty())
                    (m_kind == AddressKind::Doctor ? gnArztNr : gnArbGebNr) =
                        em()->ds().value(QStringLiteral("adrnr")).toInt();
                m_ok = false;
                return true;
            };
        }
    }

    // After a record was read or a new one begun.
    void prepare(xeditmodul &m)
    {
        const Record &ds = m.ds();
        if (lstKinder)
            readChildren(ds.value(QStringLiteral("adrnr")).toInt());
        splitphones(ds);
        // Only a new address is checked for a duplicate of its name.
        finder->lvalidateadress = m.lnew;
        finder->nadrnr = ds.value(QStringLiteral("adrnr")).toInt();
        finder->cname = ds.value(QStringLiteral("name")).toString().trimmed();
        finder->cvorname = ds.value(QStringLiteral("vorname")).toString().trimmed();
        if (m_kind == AddressKind::Own && m.lnew && !(m_fieldName.isEmpty() && m_fieldVorname.isEmpty())) {
            // The calling field checked these names already.
            finder->setvalue(0, m_fieldName, m_fieldVorname);
            m.ds().set(QStringLiteral("name"), Value(m_fieldName));
            m.ds().set(QStringLiteral("vorname"), Value(m_fieldVorname));
        }
        if (chkKontoinh)
            showAccountHolder(!ds.value(QStringLiteral("kontoinh")).toString().trimmed().isEmpty());
        if (chkEhrenamt)
            cboEhrenamt->setEnabled(ds.value(QStringLiteral("ehrenamtl")).toBool());
        if (cmdArbeitgeber)
            cmdArbeitgeber->setEnabled(allowed(u'e', false));
        if (cmdMabFun)
            cmdMabFun->setVisible(!m.lnew && ds.value(QStringLiteral("mitarb")).toBool());
        if (bank)
            bank->togglektoblz(true);
        if (m.lnew)
            detail::focusnew(m_kind == AddressKind::Employer ? static_cast<QWidget *>(txtEinrichtng)
                                                             : cboAnrede);
    }

    // The duplicate check of a new address: the address picked in the pick list takes
    // the place of the unsaved new entry.
    void takeduplicate(qint64 adrnr)
    {
        if (adrnr <= 0 || !em()->lnew)
            return;
        em()->endedit(QStringLiteral("UNDO"));
        nav.updatekeylist(Value(adrnr));
        nav.beginnedit();
        nav.setnavstatus();
    }

    void splitphones(const Record &ds)
    {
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
        const qint64 before = cboArbeitgeber->value().toInt();
        gnArbGebNr = 0;
        formsRegistry().doform(QStringLiteral("demArbGeber"),
                               {before > 0 ? Value(before) : Value(QStringLiteral("~NEW~"))});
        cboArbeitgeber->fill(QStringLiteral("ar"));
        const qint64 chosen = gnArbGebNr > 0 && gnArbGebNr != before ? gnArbGebNr : before;
        cboArbeitgeber->setValue(chosen > 0 ? Value(chosen) : Value());
        if (chosen != before)
            editaction();
        gnArbGebNr = 0;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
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
        connect(lstKinder, &QTableWidget::itemSelectionChanged, this, [this] {
            cmdKindEdit->setEnabled(lstKinder->currentRow() >= 0);
            cmdBezug->setEnabled(lstKinder->currentRow() >= 0);
        });
    }
    void readChildren(qint64 adrnr)
    {
        lstKinder->setRowCount(0);
        QueryResult r;
        Connection *c = tableConnection(QStringLiteral("erzber"));
        if (adrnr > 0 && c) {
            // On the server the client's own rows: numbers repeat between clients there.
            Params p{Value(adrnr)};
            const QString own = serverClientFilter(QStringLiteral("erzber"), p, QStringLiteral("e"));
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
            const auto cell = [&](int col, const QString &text) {
                auto *item = new QTableWidgetItem(text);
                item->setData(Qt::UserRole, r.rows[i].at(6).toInt());
                item->setData(Qt::UserRole + 1, r.rows[i].at(7).toInt());
                lstKinder->setItem(i, col, item);
            };
            cell(0, r.rows[i].at(0).toString().trimmed());
            cell(1, r.rows[i].at(1).toString().trimmed());
            cell(2, displayText(r.rows[i].at(2)));
            for (int c = 3; c < 6; ++c)
                cell(c, r.rows[i].at(c).toBool() ? QStringLiteral("JA") : QStringLiteral("  "));
        }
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
        const qint64 idnr = lstKinder->item(row, 0)->data(Qt::UserRole + 1).toLongLong();
        formsRegistry().doform(QStringLiteral("demerzberkind"), {Value(idnr)});
        readChildren(em()->ds().value(QStringLiteral("adrnr")).toInt());
        lstKinder->setCurrentCell(qMin(row, lstKinder->rowCount() - 1), 0);
    }
    void openChild()
    {
        const int row = lstKinder->currentRow();
        if (row < 0) {
            MsgInfo(QStringLiteral("Kein Eintrag ausgewählt!"));
            return;
        }
        const qint64 kindnr = lstKinder->item(row, 0)->data(Qt::UserRole).toLongLong();
        // The address is saved first; a failed save keeps the form open.
        if (!em()->endedit(QStringLiteral("NOPROMPT")))
            return;
        formsRegistry().doform(QStringLiteral("frmkind"), {Value(kindnr)});
        closeForm();
    }

    void showAccountHolder(bool shown)
    {
        txtKontoinh->setVisible(shown);
        if (QWidget *l = emframe()->findChild<QWidget *>(QStringLiteral("lblKontoinh")))
            l->setVisible(shown);
        chkKontoinh->setVisible(!shown);
        chkKontoinh->setChecked(false);
    }

    AddressKind m_kind;
    bool m_ok = false;
    QString m_fieldName, m_fieldVorname;
    QWidget *cboAnrede = nullptr;
    xadressfinder *finder = nullptr;
    QWidget *txtEinrichtng = nullptr;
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

// The relation of a guardian to one child: the relation text and three flags of the
// link; "Abholer" is never changed here.
class demerzberkind : public xemform
{
public:
    demerzberkind() : xemform(std::make_unique<boerzber>())
    {
        ccaption = QStringLiteral("Bezug zu Kind");
        cname = QStringLiteral("demerzberkind");
        cmoduleid = QStringLiteral("eb");
        cmoduleperm = QStringLiteral("v");
        lmodal = true;
        cmdNew->hide();
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("erzber"));
        lblKind = &b.add(new QLabel(frame));
        lblKind->setObjectName(QStringLiteral("lblKind"));
        QFont bold = lblKind->font();
        bold.setBold(true);
        lblKind->setFont(bold);
        auto *bezug =
            new xvarcombobox(QStringLiteral("cboBezugzukind"), frame, QStringLiteral("bezugzukind"));
        bezug->m_cdsid = QStringLiteral("eb");
        bezug->cdsfield = QStringLiteral("bezzukind");
        bezug->setEditable(true);
        bezug->lineEdit()->setMaxLength(20);
        b.field(QStringLiteral("Bezug zu Kind"), bezug);
        b.check(QStringLiteral("chkAlleinerz"), QStringLiteral("Alleinerziehend"),
                QStringLiteral("alleinerz"));
        b.check(QStringLiteral("chkErzber"), QStringLiteral("Erziehungsberechtigter"),
                QStringLiteral("erzber"));
        b.check(QStringLiteral("chkBeitrzahl"), QStringLiteral("Beitragszahler"),
                QStringLiteral("beitrzahl"));
        b.check(QStringLiteral("chkAbholer"), QStringLiteral("Abholer"), QStringLiteral("abholer")).hide();
        b.stretch();
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            lblKind->setText(getKindInfo(m.ds().value(QStringLiteral("kindnr")).toInt()));
            return true;
        });
    }

private:
    QLabel *lblKind;
};

// The removal dialog: mark as dropped with date and reason, or delete for good.
class frmadrdelarv : public xform
{
public:
    explicit frmadrdelarv(const QString &address)
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmadrdelarv"), QStringLiteral("Adresse entfernen"),
                     Value(QString()));
        auto *lay = new QVBoxLayout(this);
        auto *c = new xinputcontainer(this);
        lay->addWidget(c);
        FormBuilder b(c);
        auto *adr = new QLabel(address, c);
        adr->setObjectName(QStringLiteral("lblAdresse"));
        b.field(QStringLiteral("Adresse:"), adr);
        auto *text =
            new QLabel(QStringLiteral("Sie können die oben genannte Adresse als Wegfall markieren oder "
                                      "die Daten unwiederbringlich löschen. "),
                       c);
        text->setWordWrap(true);
        b.add(text);
        auto *note = new QLabel(
            QStringLiteral("Ist eine Adresse als Arzt oder Mitarbeiter noch zugeordnet, so kann diese nicht "
                           "gelöscht werden."),
            c);
        note->setWordWrap(true);
        b.add(note);
        txtDatum = new xdatetextbox(QStringLiteral("txtWegfallam"), c);
        txtDatum->setValue(Value(appContext().today()));
        b.field(QStringLiteral("Wegfall am"), txtDatum);
        txtGrund = new xtextbox(QStringLiteral("txtGrund"), c);
        b.field(QStringLiteral("Grund"), txtGrund);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdWegfall"), QStringLiteral("&Wegfall")},
                          {QStringLiteral("cmdLoeschen"), QStringLiteral("&Löschen")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] {
            ureturnvalue = Value(QStringLiteral("A#") +
                                 txtDatum->value().toDate().toString(QStringLiteral("dd.MM.yyyy")) + u'#' +
                                 txtGrund->text().trimmed());
            closeForm();
        });
        connect(row[1], &QPushButton::clicked, this, [this] {
            ureturnvalue = Value(QStringLiteral("D"));
            closeForm();
        });
        connect(row[2], &QPushButton::clicked, this, [this] { closeForm(); });
    }

private:
    xdatetextbox *txtDatum;
    xtextbox *txtGrund;
};

QString addressText(qint64 adrnr)
{
    boadresse bo;
    if (!bo.read(Value(adrnr)))
        return QString();
    const Record &r = bo.ds;
    return (r.value(QStringLiteral("name")).toString().trimmed() + QStringLiteral(", ") +
            r.value(QStringLiteral("vorname")).toString().trimmed() + QStringLiteral(" - ") +
            r.value(QStringLiteral("strasse")).toString().trimmed() + QStringLiteral(", ") +
            r.value(QStringLiteral("wohnort")).toString().trimmed());
}

// What every address list shares: the criteria, the removal of the marked addresses
// through the removal dialog, and the merging of two of them.
class addressList : public xselectform
{
public:
    addressList(const QString &name, const QString &list, const QString &module, const QString &editForm)
        : xselectform(name, list)
    {
        setMinimumWidth(670);
        cmoduleid = module;
        slm->cmoduleid = module;
        slm->ceditform = editForm;
        slm->creportopt = QStringLiteral("SEM");
        lrefreshonactive = true;
        addText(QStringLiteral("txtCaName"), QStringLiteral("Name"), true);
        addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname"), true);
        addText(QStringLiteral("txtCaStrasse"), QStringLiteral("Strasse"), false, true);
        addText(QStringLiteral("txtCaLkz"), QStringLiteral("LKZ"));
        addText(QStringLiteral("txtCaPlz"), QStringLiteral("PLZ"));
        addText(QStringLiteral("txtCaWohnort"), QStringLiteral("Wohnort"), false, true);
        auto *pattern = new xselectvar(QStringLiteral("cboSuchmuster"), this);
        pattern->cctrlid = QStringLiteral("AWM_EB");
        addCriterion(pattern, QStringLiteral("Suchmuster"), pattern->criterion());
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        if (cmdDsDelete) {
            cmdDsDelete->disconnect();
            cmdDsDelete->setToolTip(QStringLiteral("Ausgewählte Adresse(n) entfernen"));
            connect(cmdDsDelete, &QPushButton::clicked, this, [this] { removeMarked(); });
        }
        return true;
    }

    // "Kategorie": the address holds the chosen name of KATEGORI among its categories.
    void addCategory()
    {
        auto *combo =
            new xuniversalcombobox(QStringLiteral("cboCaKategorie"), this,
                                   QStringLiteral("kg|%d\\kategori k|k.bez, k.bez||k.bez#2##200,0"));
        auto c = std::make_unique<xitemscriterion>(QStringLiteral("cboCaKategorie"),
                                                   QStringLiteral("a.kategorien"));
        xitemscriterion *crit = c.get();
        addCriterion(
            combo, QStringLiteral("Kategorie"), std::move(c),
            [crit, combo] { crit->items = combo->currentText().trimmed(); },
            [combo] { combo->setValue(Value()); });
    }

    void duplicates()
    {
        if (!allowed(u'e', true))
            return;
        const QList<Value> keys = slm->markedKeys();
        const qint64 a1 = keys.size() == 2 ? keys[0].toInt() : 0;
        const qint64 a2 = keys.size() == 2 ? keys[1].toInt() : 0;
        if (a1 <= 0 || a2 <= 0 || a1 == a2) {
            MsgInfo(
                QStringLiteral("Mit dieser Funktion können Sie doppelt eingegebene Adressen zu einer Adresse "
                               "verbinden.\n\nWählen Sie dazu die zwei betreffenden Adressen durch Markieren "
                               "in\nder Liste aus und klicken Sie anschliessend nochmal den Schalter "
                               "'Duplikate'"));
            return;
        }
        const qint64 result =
            formsRegistry().doform(QStringLiteral("frmVerbindeAdressen"), {Value(a1), Value(a2)}).toInt();
        if (result <= 0)
            return;
        search();
        slm->setCurrentKey(Value(a2));
        if (slm->currentKey().toInt() != a2)
            slm->setCurrentKey(Value(a1));
    }

    void addDuplicates()
    {
        auto *dup = cmp->addbutton(QStringLiteral("cmdDuplikate"), QStringLiteral("D&uplikate"),
                                   QStringLiteral("Zwei identische Adressen auf eine zusammenführen"));
        connect(dup, &QPushButton::clicked, this, [this] { duplicates(); });
    }

    void removeMarked()
    {
        const QList<Value> keys = slm->markedKeys();
        if (keys.isEmpty()) {
            MsgInfo(QStringLiteral("Sie haben keine Adresse markiert!"));
            return;
        }
        for (const Value &k : keys) {
            const QString answer =
                formsRegistry()
                    .doform(QStringLiteral("frmadrdelarv"), {Value(addressText(k.toInt()))})
                    .toString();
            QString error;
            if (!applyaddressremoval(k.toInt(), answer, &error) && !error.isEmpty())
                MsgInfo(error);
        }
        search();
    }
};

class dsfAdressen : public addressList
{
public:
    dsfAdressen()
        : addressList(QStringLiteral("dsfAdressen"), QStringLiteral("dsfadressen"), QStringLiteral("ad"),
                      QStringLiteral("demadresse"))
    {
        setWindowTitle(QStringLiteral("Adressen suchen"));
        addCategory();
        addArea(QString(), true);
        addDuplicates();
    }
};

class dsfErzBer : public addressList
{
public:
    dsfErzBer()
        : addressList(QStringLiteral("dsfErzBer"), QStringLiteral("dsferzber"), QStringLiteral("eb"),
                      QStringLiteral("demerzber"))
    {
        setWindowTitle(QStringLiteral("Erziehungsberechtigte suchen"));
        setMinimumWidth(728);
        addText(QStringLiteral("txtCaBeruf"), QStringLiteral("Beruf"), false, true);
        addCategory();
        // "Staatsang.": the first or the second nationality.
        auto *staat = new xuniversalcombobox(QStringLiteral("cboCaStaatsang_st"), this, QString(), false);
        auto c = std::make_unique<xscombocriterion>(QStringLiteral("cboCaStaatsang_st"),
                                                    QStringLiteral("a.staatsang;a.doppstaat"));
        xscombocriterion *crit = c.get();
        addCriterion(
            staat, QStringLiteral("Staatsang."), std::move(c),
            [crit, staat] {
                const QString v = staat->value().toString().trimmed();
                crit->value = v.isEmpty() ? Value() : Value(v);
            },
            [staat] { staat->setValue(Value()); });
        if (employersOn()) {
            auto *ag = new xuniversalcombobox(QStringLiteral("cboCaArbeitgeb_ar"), this);
            auto e = std::make_unique<xscombocriterion>(QStringLiteral("cboCaArbeitgeb_ar"),
                                                        QStringLiteral("a.arbeitgeb"));
            e->cwherefieldtype = QStringLiteral("N");
            xscombocriterion *ec = e.get();
            addCriterion(
                ag, QStringLiteral("Arbeitgeber"), std::move(e),
                [ec, ag] {
                    const qint64 v = ag->value().toInt();
                    ec->value = v > 0 ? Value(v) : Value();
                },
                [ag] { ag->setValue(Value()); });
        }
        addKeyDate();
        addArea(QStringLiteral("dsferzberkurz"), true);
        addDuplicates();
    }
    bool Init(bool skipAfterInit = false) override
    {
        if (!addressList::Init(skipAfterInit))
            return false;
        // Guardians are created in the child record only.
        if (cmdNew)
            cmdNew->hide();
        return true;
    }
};

class dsfAerzte : public addressList
{
public:
    dsfAerzte()
        : addressList(QStringLiteral("dsfAerzte"), QStringLiteral("dsfaerzte"), QStringLiteral("az"),
                      QStringLiteral("demArzt"))
    {
        setWindowTitle(QStringLiteral("Ärzte suchen"));
    }
};

// The address pick list: criteria text "surname#first name#area", mode 0 always
// show, 1 a single hit at once, 2 show with a single hit selected.
class dpfAdressen : public xselectform
{
public:
    dpfAdressen(const QString &criteria, const Value &mode, const QString &list)
        : xselectform(QStringLiteral("dpfAdressen"),
                      list.trimmed().isEmpty() ? QStringLiteral("dpfadressen") : list, true)
    {
        setWindowTitle(QStringLiteral("Adresse auswählen"));
        setMinimumWidth(585);
        cmoduleid = QStringLiteral("ad");
        slm->cmoduleid = QStringLiteral("ad");
        txtName = addText(QStringLiteral("txtCaName"), QStringLiteral("Name"), false, true);
        txtVorname = addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname"), false, true);
        // The area the caller names (counted from 0, the whole table first) is chosen in
        // a box the user does not see.
        addArea();
        for (QFormLayout *rows : findChildren<QFormLayout *>())
            if (rows->indexOf(cboSuchbereich) >= 0)
                rows->setRowVisible(cboSuchbereich, false);
        const QStringList parts = criteria.split(u'#');
        m_name = parts.value(0).trimmed();
        m_vorname = parts.value(1).trimmed();
        m_area = int(qMax<qint64>(0, parts.value(2).trimmed().toLongLong()));
        const qint64 m = mode.toInt();
        m_mode = m >= 0 && m < 3 ? int(m) : 0;
        ureturnvalue = Value(QString());
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        cboSuchbereich->setCurrentIndex(m_area < cboSuchbereich->count() ? m_area : 0);
        if (m_name.isEmpty() && m_vorname.isEmpty())
            return true;
        txtName->setText(m_name);
        txtVorname->setText(m_vorname);
        search();
        const int hits = slm->nrecords;
        if ((m_mode == 1 || m_mode == 2) && hits == 0)
            return false;
        if (m_mode == 1 && hits == 1) {
            handback(slm->currentKey().toInt());
            return false;
        }
        return true;
    }

    void pick() override
    {
        const Value k = slm->currentKey();
        if (k.isNull() || k.toInt() <= 0)
            return;
        handback(k.toInt());
        xselectform::pick();
    }

private:
    // The number goes to gnAdrNr and to the address box that opened the list.
    static void handback(qint64 adrnr)
    {
        gnAdrNr = adrnr;
        if (pickadressslot().has_value())
            pickadressslot() = adrnr;
    }

    xtextbox *txtName = nullptr;
    xtextbox *txtVorname = nullptr;
    QString m_name, m_vorname;
    int m_area = 0;
    int m_mode = 0;
};

// The duplicate notice: the addresses of the result set cFindAdress (five columns shown,
// the address number sixth) that already carry the name being entered.
class frmselectadresse : public xform
{
public:
    explicit frmselectadresse(const QString &address)
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmselectadresse"), QStringLiteral("Adresse auswählen"),
                     Value(qint64(0)));
        auto *lay = new QVBoxLayout(this);
        auto *head = new QLabel(QStringLiteral("Adresse(n) mit diesem Namen bereits vorhanden!"), this);
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        lay->addWidget(head);
        auto *text = new QLabel(address, this);
        text->setObjectName(QStringLiteral("lblAdresse"));
        lay->addWidget(text);
        lstAdressen = new QTableWidget(0, 5, this);
        lstAdressen->setObjectName(QStringLiteral("lstAdressen"));
        lstAdressen->setHorizontalHeaderLabels({QStringLiteral("Geburtsdatum"), QStringLiteral("Name"),
                                                QStringLiteral("Wohnort"), QStringLiteral("Strasse"),
                                                QString()});
        lstAdressen->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lstAdressen->setSelectionBehavior(QAbstractItemView::SelectRows);
        lstAdressen->setSelectionMode(QAbstractItemView::SingleSelection);
        lstAdressen->verticalHeader()->hide();
        const int widths[] = {60, 130, 100, 90, 85};
        for (int c = 0; c < 5; ++c)
            lstAdressen->setColumnWidth(c, widths[c]);
        fill();
        lay->addWidget(lstAdressen, 1);
        auto *hint = new QLabel(
            QStringLiteral(
                "Wählen Sie in der Liste die gewünschte Adresse aus und klicken Sie auf 'Auswählen'. "
                "Klicken Sie auf 'Abbrechen', wenn Sie eine neue Adresse mit diesem Namen erfassen "
                "wollen. Ergänzen Sie dann einfach die fehlenden Angaben."),
            this);
        hint->setWordWrap(true);
        lay->addWidget(hint);
        const OkCancel row = addOkCancel(
            lay, this,
            {.ok = {QStringLiteral("cmdAuswaehlen"), QStringLiteral("Auswählen")},
             .cancel = {QStringLiteral("cmdCancel"), QStringLiteral("Abbrechen"), QChar(), true}});
        row.ok->setDefault(true);
        row.ok->setStatusTip(QStringLiteral("Markierte Adresse übernehmen"));
        row.cancel->setStatusTip(QStringLiteral("Auswahl abbrechen"));
        connect(row.ok, &QPushButton::clicked, this, [this] { take(); });
        connect(row.cancel, &QPushButton::clicked, this, [this] { closeForm(); });
        connect(lstAdressen, &QTableWidget::cellDoubleClicked, this, [this] { take(); });
        lstAdressen->installEventFilter(this);
        lstAdressen->setFocus();
        if (lstAdressen->rowCount() > 0)
            lstAdressen->selectRow(0);
        resize(520, 360);
    }

protected:
    bool event(QEvent *event) override
    {
        // The buttons' status texts stand in the program's status bar while the dialog
        // is open; however it closes, they go with it.
        if (event->type() == QEvent::StatusTip) {
            if (isVisible())
                setStatusBarText(static_cast<QStatusTipEvent *>(event)->tip());
            return true;
        }
        if (event->type() == QEvent::Hide)
            setStatusBarText(QString());
        return xform::event(event);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The list never takes the focus without a chosen row.
        if (watched == lstAdressen && event->type() == QEvent::FocusIn && lstAdressen->currentRow() < 0 &&
            lstAdressen->rowCount() > 0)
            lstAdressen->selectRow(0);
        return xform::eventFilter(watched, event);
    }

private:
    void fill()
    {
        Session *s = currentSession();
        QueryResult r;
        if (!s || !s->isOpen() || !cursor::read(s->connection(), QStringLiteral("cFindAdress"), r))
            return;
        for (int i = 0; i < r.size(); ++i) {
            lstAdressen->insertRow(i);
            for (int c = 0; c < 5; ++c) {
                auto *item = new QTableWidgetItem(displayText(r.rows[i].value(c)).trimmed());
                item->setData(Qt::UserRole, r.rows[i].value(5).toInt());
                lstAdressen->setItem(i, c, item);
            }
        }
    }
    void take()
    {
        const int row = lstAdressen->currentRow();
        if (row < 0 || lstAdressen->selectionModel()->selectedRows().isEmpty()) {
            prompter().message(Prompter::Icon::Warning, QStringLiteral("Keine Adresse ausgewählt!"),
                               QStringLiteral("Adresse auswählen"));
            return;
        }
        ureturnvalue = Value(lstAdressen->item(row, 0)->data(Qt::UserRole).toLongLong());
        closeForm();
    }

    QTableWidget *lstAdressen;
};

} // namespace

void detail::focusnew(QWidget *box)
{
    box->setFocus();
    QTimer::singleShot(0, box, [box] { box->setFocus(); });
}

void registerAddressForms(FormFactory &factory)
{
    xemform::registerForm(factory, QStringLiteral("demadresse"),
                          [] { return new demadresse(AddressKind::Address); });
    xemform::registerForm(
        factory, QStringLiteral("demArzt"), [] { return new demadresse(AddressKind::Doctor); }, true);
    xemform::registerForm(
        factory, QStringLiteral("demArbGeber"), [] { return new demadresse(AddressKind::Employer); }, true);
    registerForm<dsfAdressen>(factory, QStringLiteral("dsfAdressen"));
    registerForm<dsfAerzte>(factory, QStringLiteral("dsfAerzte"));
    registerForm<dsfErzBer>(factory, QStringLiteral("dsfErzBer"));
    xemform::registerForm(factory, QStringLiteral("demerzber"),
                          [] { return new demadresse(AddressKind::Guardian); });
    xemform::registerForm(
        factory, QStringLiteral("demEineAdresse"), [] { return new demadresse(AddressKind::Own); }, true);
    xemform::registerForm(
        factory, QStringLiteral("demerzberkind"), [] { return new demerzberkind; }, true);
    registerForm<frmselectadresse, QString>(factory, QStringLiteral("frmselectadresse"));
    registerForm<dpfAdressen, QString, Value, QString>(factory, QStringLiteral("dpfAdressen"));
    registerForm<frmadrdelarv, QString>(factory, QStringLiteral("frmadrdelarv"));
    detail::registerGroupForms(factory);
    detail::registerMergeForms(factory);
    detail::registerMunicipalForms(factory);
    detail::registerLookupForms(factory);
    detail::registerBatchForms(factory);
}

} // namespace kita
