// The address book: the address edit form, the doctor and employer forms, the
// address and doctor lists with removal and merging, the pick list and the removal
// dialog.

#include "children/forms/addressforms.h"

#include "children/addressmerge.h"
#include "children/childbos.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/session.h"
#include "ui/displaytext.h"
#include "ui/editmodul.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/criteriawidgets.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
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

enum class AddressKind { Address, Doctor, Employer, Guardian };

QString employerLabel()
{
    const QString l = appContext().option(QStringLiteral("arbeitgeberlabel")).toString().trimmed();
    return l.isEmpty() ? QStringLiteral("Arbeitgeber") : l;
}

// The address edit form and its two role forms over one address record.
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
        }
        cmoduleperm = QStringLiteral("v");
        creportid = QStringLiteral("ad");
        creportopt = QStringLiteral("SE");
        build();
        captionfor = [this](xemform &) { return caption(); };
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

    void build()
    {
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("adressen"));
        b.header(m_kind == AddressKind::Employer ? QStringLiteral("Firma / Name und Adresse")
                                                 : QStringLiteral("Name und Adresse"));
        txtAnrede =
            &b.text(QStringLiteral("txtAnrede"), QStringLiteral("Anrede/Titel"), QStringLiteral("anrede"));
        b.text(QStringLiteral("txtTitel"), QString(), QStringLiteral("titel"));
        const bool guardian = m_kind == AddressKind::Guardian;
        auto &name = b.text(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name"));
        b.required(name, QStringLiteral("Bitte geben Sie einen Namen an!"));
        auto &vorname =
            b.text(QStringLiteral("txtVorname"), QStringLiteral("Vorname"), QStringLiteral("vorname"));
        if (guardian) {
            name.setMaxLength(25);
            vorname.setMaxLength(25);
        } else {
            auto &einr = b.text(QStringLiteral("txtEinrichtng"), QStringLiteral("Einrichtung"),
                                QStringLiteral("einrichtng"));
            einr.setMaxLength(m_kind == AddressKind::Doctor ? 100 : 80);
            txtEinrichtng = &einr;
        }
        b.text(QStringLiteral("txtStrasse"), QStringLiteral("Straße"), QStringLiteral("strasse"))
            .setMaxLength(30);
        b.text(QStringLiteral("txtLkz"), QStringLiteral("LKZ"), QStringLiteral("lkz"));
        b.text(QStringLiteral("txtPlz"), QStringLiteral("PLZ"), QStringLiteral("plz"));
        b.text(QStringLiteral("txtWohnort"), QStringLiteral("Ort"), QStringLiteral("wohnort"));
        b.text(QStringLiteral("txtOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("ortsteil"));
        b.text(QStringLiteral("txtBriefanr"), QStringLiteral("Briefanrede"), QStringLiteral("briefanr"));
        b.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon"));
        b.text(QStringLiteral("txtEmail"), QStringLiteral("E-Mail"), QStringLiteral("email"));
        b.text(QStringLiteral("txtEmail2"), QStringLiteral("E-Mail 2"), QStringLiteral("email2"));
        if (!guardian)
            b.text(QStringLiteral("txtWebsite"), QStringLiteral("Internet"), QStringLiteral("website"));
        b.column();
        if (guardian) {
            b.header(QStringLiteral("Familienstand, Religion ..."));
            b.text(QStringLiteral("txtFamstand"), QStringLiteral("Familienstand"),
                   QStringLiteral("famstand"));
            b.text(QStringLiteral("txtKonfess"), QStringLiteral("Konfession"), QStringLiteral("konfess"));
            b.text(QStringLiteral("txtStaatsang"), QStringLiteral("Staatsangeh."),
                   QStringLiteral("staatsang"));
            b.text(QStringLiteral("txtDoppstaat"), QStringLiteral("2. Staatsang."),
                   QStringLiteral("doppstaat"));
            b.text(QStringLiteral("txtHerkunft"), QStringLiteral("Herkunftsnat."),
                   QStringLiteral("herkunft"));
            b.header(QStringLiteral("Sonstiges"));
            b.text(QStringLiteral("txtBeruf"), QStringLiteral("Beruf"), QStringLiteral("beruf"));
        }
        if (m_kind == AddressKind::Address || guardian) {
            b.header(QStringLiteral("Bankverbindung"));
            b.text(QStringLiteral("txtIban"), QStringLiteral("IBAN"), QStringLiteral("iban"));
            b.text(QStringLiteral("txtBic"), QStringLiteral("BIC"), QStringLiteral("bic"));
            b.text(QStringLiteral("txtBankname"), QStringLiteral("Bankname"), QStringLiteral("bankname"));
            txtKontoinh = &b.text(QStringLiteral("txtKontoinh"), QStringLiteral("K.-Inhaber"),
                                  QStringLiteral("kontoinh"));
            txtKontoinh->setMaxLength(50);
            chkKontoinh = &b.add(new QCheckBox(QStringLiteral("Abweichenden Kontoinhaber angeben"), frame));
            chkKontoinh->setObjectName(QStringLiteral("chkKontoinh"));
            chkKontoinh->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            connect(chkKontoinh, &QCheckBox::clicked, this, [this] { showAccountHolder(true); });
        }
        b.header(QStringLiteral("Kategorien"));
        txtKategorien = &b.add(new QLineEdit(frame));
        txtKategorien->setObjectName(QStringLiteral("txtKategorien"));
        connect(txtKategorien, &QLineEdit::textEdited, this, [this] { editaction(); });
        b.header(QStringLiteral("Notizen"));
        b.memo(QStringLiteral("edtBemerkung"), QString(), QStringLiteral("bemerkung"));
        if (m_kind == AddressKind::Address || guardian) {
            auto &geb = b.date(QStringLiteral("txtGebdatum"), QStringLiteral("Geburtstag"),
                               QStringLiteral("gebdatum"));
            geb.check([](InputControl &c) {
                const QDate d = c.value().toDate();
                if (!d.isValid() || d <= appContext().today())
                    return true;
                MsgInfo(QStringLiteral("Das Geburtsdatum kann nicht in der Zukunft liegen!"));
                return false;
            });
            chkEhrenamt = &b.check(QStringLiteral("chkEhrenamt"), QStringLiteral("Ehrenamt"),
                                   QStringLiteral("ehrenamtl"));
            txtEhrenamt = &b.text(QStringLiteral("txtEhrenamt"), QString(), QStringLiteral("ehrenamt"));
            connect(chkEhrenamt, &QCheckBox::toggled, this, [this](bool on) { txtEhrenamt->setEnabled(on); });
        }
        if (guardian)
            buildChildren(b, frame);
        if (m_kind == AddressKind::Address) {
            auto *props = &b.add(
                new xbutton(QStringLiteral("cmdEigenschaften"), QStringLiteral("Eigenschaften"), frame));
            props->setToolTip(QStringLiteral("Eigenschaften der Adresse bearbeiten"));
            props->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            connect(props, &QPushButton::clicked, this, [this] {
                // The flags are stored with the next save.
                if (editaddressproperties(em()->ds()))
                    editaction();
            });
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
        b.stretch();

        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            if (lstKinder)
                readChildren(m.ds().value(QStringLiteral("adrnr")).toInt());
            txtKategorien->setText(categoriesShown(m.ds().value(QStringLiteral("kategorien")).toString()));
            if (chkKontoinh)
                showAccountHolder(!m.ds().value(QStringLiteral("kontoinh")).toString().trimmed().isEmpty());
            if (chkEhrenamt)
                txtEhrenamt->setEnabled(m.ds().value(QStringLiteral("ehrenamtl")).toBool());
            if (cmdMabFun)
                cmdMabFun->setVisible(!m.lnew && m.ds().value(QStringLiteral("mitarb")).toBool());
            if (m.lnew)
                (m_kind == AddressKind::Employer ? static_cast<QWidget *>(txtEinrichtng) : txtAnrede)
                    ->setFocus();
            return true;
        });
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) {
            m.ds().set(QStringLiteral("kategorien"), Value::memo(categoriesStored(txtKategorien->text())));
            return true;
        });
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
        cmdKindEdit = &b.add(new xbutton(QStringLiteral("cmdKindEdit"), QStringLiteral("Bearbeiten"), frame));
        cmdKindEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(cmdKindEdit, &QPushButton::clicked, this, [this] { openChild(); });
        connect(lstKinder, &QTableWidget::cellDoubleClicked, this, [this] { openChild(); });
        connect(lstKinder, &QTableWidget::itemSelectionChanged, this,
                [this] { cmdKindEdit->setEnabled(lstKinder->currentRow() >= 0); });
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
                                    "e.post, k.kindnr FROM ") +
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
                lstKinder->setItem(i, col, item);
            };
            cell(0, r.rows[i].at(0).toString().trimmed());
            cell(1, r.rows[i].at(1).toString().trimmed());
            cell(2, displayText(r.rows[i].at(2)));
            for (int c = 3; c < 6; ++c)
                cell(c, r.rows[i].at(c).toBool() ? QStringLiteral("JA") : QStringLiteral("  "));
        }
        cmdKindEdit->setEnabled(false);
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
    QWidget *txtAnrede = nullptr;
    QWidget *txtEinrichtng = nullptr;
    xtextbox *txtKontoinh = nullptr;
    QCheckBox *chkKontoinh = nullptr;
    QLineEdit *txtKategorien = nullptr;
    xcheckbox *chkEhrenamt = nullptr;
    QWidget *txtEhrenamt = nullptr;
    QTableWidget *lstKinder = nullptr;
    xbutton *cmdKindEdit = nullptr;
    xbutton *cmdMabFun = nullptr;
};

// The removal dialog: mark as dropped with date and reason, or delete for good.
class frmadrdelarv : public xform
{
public:
    explicit frmadrdelarv(const QString &address)
    {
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

protected:
    bool previewKey(int key, Qt::KeyboardModifiers) override
    {
        if (key != Qt::Key_Escape)
            return false;
        closeForm();
        return true;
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
        const QStringList parts = criteria.split(u'#');
        m_name = parts.value(0).trimmed();
        m_vorname = parts.value(1).trimmed();
        const qint64 m = mode.toInt();
        m_mode = m >= 0 && m < 3 ? int(m) : 0;
        ureturnvalue = Value(QString());
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        if (m_name.isEmpty() && m_vorname.isEmpty())
            return true;
        txtName->setText(m_name);
        txtVorname->setText(m_vorname);
        search();
        const int hits = slm->nrecords;
        if ((m_mode == 1 || m_mode == 2) && hits == 0)
            return false;
        if (m_mode == 1 && hits == 1) {
            gnAdrNr = slm->currentKey().toInt();
            return false;
        }
        return true;
    }

    void pick() override
    {
        const Value k = slm->currentKey();
        if (k.isNull() || k.toInt() <= 0)
            return;
        gnAdrNr = k.toInt();
        xselectform::pick();
    }

private:
    xtextbox *txtName = nullptr;
    xtextbox *txtVorname = nullptr;
    QString m_name, m_vorname;
    int m_mode = 0;
};

} // namespace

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
    registerForm<dpfAdressen, QString, Value, QString>(factory, QStringLiteral("dpfAdressen"));
    registerForm<frmadrdelarv, QString>(factory, QStringLiteral("frmadrdelarv"));
    detail::registerGroupForms(factory);
    detail::registerMergeForms(factory);
    detail::registerMunicipalForms(factory);
    detail::registerLookupForms(factory);
    detail::registerBatchForms(factory);
}

} // namespace kita
