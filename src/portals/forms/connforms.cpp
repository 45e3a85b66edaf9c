/*
 * Builds the dialogs that list the portal profiles and edit their SFTP and web-service
 * connections. The list fills its grid from portalProfiles, asks profileFormOf which form belongs
 * to a name and opens that form through the registry with the profile name as argument. Both
 * parameter forms settle the name they edit first, because loading and saving go by it, then
 * create their boxes and fill them last. The SFTP form carries a flag that tells an ini section
 * from a profile; the web-service form addresses the profile's fields by number, so saving has to
 * keep the numbering that loading relies on.
 */
#include "portals/forms/connforms.h"

#include "portals/connlist.h"
#include "portals/connprofile.h"
#include "portals/forms/certforms.h"
#include "portals/forms/connboxes.h"
#include "portals/portalsftp.h"
#include "portals/webservice.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

using connform::box;
using connform::check;
using connform::digitsBox;
using connform::flag;

// The name the parameter forms edit when none is given: the active portal's profile.
QString activeProfileName()
{
    // With an instance the name is portal, hyphen and instance, trimmed and in upper case: " kivan
    // " with "nord" gives "KIVAN-NORD". Without an instance the portal's name stands alone, here
    // "KIVAN".
    const ActivePortalInfo p = activePortalInfo();
    const QString verf = p.verfahren.trimmed().toUpper();
    return p.instanz.trimmed().isEmpty() ? verf : verf + u'-' + p.instanz.trimmed().toUpper();
}

// --- the profile list ---

class frmPortalProfile : public xform
{
public:
    frmPortalProfile()
    {
        presetDialog(*this, QStringLiteral("frmPortalProfile"), QStringLiteral("Portalprofile"),
                     Value(QString()), true);
        lescapecloses = true;
        auto *lay = new QVBoxLayout(this);
        auto *top = new QHBoxLayout;
        cboPortal = new QComboBox(this);
        cboPortal->setObjectName(QStringLiteral("cboPortal"));
        cboPortal->addItems({QStringLiteral("Alle"), QStringLiteral("DORAZEDE"), QStringLiteral("KITAPLANER"),
                             QStringLiteral("KIVAN"), QStringLiteral("LITTLEBIRD")});
        top->addWidget(new QLabel(QStringLiteral("Portal"), this));
        top->addWidget(cboPortal, 1);
        lay->addLayout(top);
        grdProfile = new QTableWidget(0, 3, this);
        grdProfile->setObjectName(QStringLiteral("grdProfile"));
        grdProfile->setHorizontalHeaderLabels(
            {QStringLiteral("Profil"), QStringLiteral("Zertifikat bis"), QStringLiteral("idnr")});
        // The idnr column is hidden but still filled, because entfernen takes the key of the row
        // to delete from its text.
        grdProfile->setColumnHidden(2, true);
        grdProfile->setSelectionBehavior(QAbstractItemView::SelectRows);
        grdProfile->setSelectionMode(QAbstractItemView::SingleSelection);
        grdProfile->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grdProfile->horizontalHeader()->setStretchLastSection(true);
        grdProfile->verticalHeader()->hide();
        lay->addWidget(grdProfile, 1);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Neues Portalprofil"), this));
        txtNeu = box(this, "txtNeu", 30);
        row->addWidget(txtNeu, 1);
        lay->addLayout(row);
        const QList<xbutton *> b =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdNeu"), QStringLiteral("&Neu")},
                          {QStringLiteral("cmdAendern"), QStringLiteral("&Ändern")},
                          {QStringLiteral("cmdEntfernen"), QStringLiteral("&Entfernen")},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        connect(b.at(0), &QPushButton::clicked, this, [this] { neu(); });
        connect(b.at(1), &QPushButton::clicked, this, [this] { aendern(); });
        connect(b.at(2), &QPushButton::clicked, this, [this] { entfernen(); });
        connect(b.at(3), &QPushButton::clicked, this, [this] { closeForm(); });
        connect(grdProfile, &QTableWidget::cellDoubleClicked, this, [this] { aendern(); });
        // Connected after addItems on purpose: filling an empty combo box moves its index from -1
        // to 0 and emits this signal, at a time when txtNeu and grdProfile do not exist yet.
        connect(cboPortal, &QComboBox::currentIndexChanged, this, [this](int i) {
            // Index 0 is "Alle" and yields no prefix, so the typed name stays. Choosing "KIVAN"
            // replaces the box's text with "KIVAN-", to which the instance is added.
            if (i > 0)
                txtNeu->setText(cboPortal->currentText() + u'-');
            refresh();
        });
        resize(460, 380);
        // The first fill comes last, since refresh reads cboPortal and writes to grdProfile.
        refresh();
    }

private:
    // Rebuilds the grid from the stored profiles under the chosen filter; index 0 passes an empty
    // filter. The table owns its items and deletes the one that setItem replaces, so repeated
    // calls do not pile up items.
    void refresh()
    {
        const QString filter = cboPortal->currentIndex() > 0 ? cboPortal->currentText() : QString();
        const QList<ProfileRow> rows = portalProfiles(filter);
        grdProfile->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            // The row already carries the stored value, so the profile is taken apart from it here
            // instead of being read again by name.
            const ConnectionProfile p = ConnectionProfile::fromValue(rows.at(i).name, rows.at(i).value);
            // Field 12 holds the certificate's expiry as day, month and four-digit year. Text that
            // does not parse shows as an empty cell; the KIVAN form stores this field empty, so
            // its profiles have no date here.
            const QDate bis = QDate::fromString(p.field(12), QStringLiteral("dd.MM.yyyy"));
            grdProfile->setItem(i, 0, new QTableWidgetItem(rows.at(i).name));
            grdProfile->setItem(
                i, 1,
                new QTableWidgetItem(bis.isValid() ? bis.toString(QStringLiteral("dd.MM.yyyy")) : QString()));
            grdProfile->setItem(i, 2, new QTableWidgetItem(QString::number(rows.at(i).idnr)));
        }
        if (!rows.isEmpty())
            grdProfile->selectRow(0);
    }

    // The grid row of the selection, or -1 when nothing is selected, as with an empty list. Single
    // selection of whole rows means that the items returned share one row, so the first one is
    // enough.
    int selected() const
    {
        const QList<QTableWidgetItem *> items = grdProfile->selectedItems();
        return items.isEmpty() ? -1 : items.first()->row();
    }

    // Opens the parameter form that fits the name. profileFormOf gives the form's name and fills
    // in either the profile name to pass on or the message to show; an empty form name means that
    // the entry was refused. The result tells neu whether a form was opened, not whether anything
    // was saved in it.
    bool editprofile(const QString &name)
    {
        QString profile, message;
        const QString form = profileFormOf(name, &profile, &message);
        if (form.isEmpty()) {
            MsgInfo(message);
            return false;
        }
        formsRegistry().doform(form, {Value(profile)});
        return true;
    }

    void neu()
    {
        // A refused name stays in the box so that it can be corrected; the box is cleared and the
        // list read again after a form was opened.
        if (editprofile(txtNeu->text())) {
            txtNeu->clear();
            refresh();
        }
    }

    void aendern()
    {
        const int r = selected();
        if (r < 0) {
            MsgOk(QStringLiteral("Bitte wählen Sie ein Profil aus!"));
            return;
        }
        editprofile(grdProfile->item(r, 0)->text());
    }

    void entfernen()
    {
        const int r = selected();
        if (r < 0) {
            MsgInfo(QStringLiteral("Kein Eintrag ausgewählt!"));
        } else if (MsgNoYes(QStringLiteral("Wollen Sie das markierte Profil entfernen?"))) {
            // Name and key come from the same row: column 0 is the name, hidden column 2 the idnr
            // as text. A text that is no number converts to 0, which deleteprofile turns away.
            deleteprofile(grdProfile->item(r, 2)->text().toLongLong(), grdProfile->item(r, 0)->text());
        }
        refresh();
    }

    // Deletes after a second question that depends on use. A key of 0 or less or a blank name ends
    // it silently, before anything is asked or deleted.
    void deleteprofile(qint64 key, const QString &name)
    {
        if (key <= 0 || name.trimmed().isEmpty())
            return;
        // The count picks the wording: with 3 clients the question names the 3 and asks whether to
        // remove the profile all the same, with 0 it is the plain question. Assigned clients do
        // not block the deletion.
        const int n = clientsOfProfile(name);
        const QString q = n > 0 ? QStringLiteral("Das Portalprofil '") + name + QStringLiteral("' ist bei ") +
                                      QString::number(n) +
                                      QStringLiteral(" Mandanten zugeordnet.\n\nWollen Sie das Profil jetzt "
                                                     "trotzdem entfernen?")
                                : QStringLiteral("Wollen Sie das Portalprofil '") + name +
                                      QStringLiteral("' jetzt wirklich entfernen?");
        if (!MsgYesNo(q))
            return;
        if (!deletePortalProfile(key, name))
            MsgErr(QStringLiteral("Das Portalprofil '") + name +
                   QStringLiteral("' konnte nicht entfernt werden."));
    }

    QComboBox *cboPortal;
    // Columns: 0 the profile name, 1 the certificate's expiry, 2 the hidden idnr.
    QTableWidget *grdProfile;
    QLineEdit *txtNeu;
};

// --- SFTP parameters ---

class frmsftpparams : public xform
{
public:
    explicit frmsftpparams(const QString &iniSect = QString())
    {
        // A given name wins. Otherwise the active portal decides: without an instance it is the
        // section "Portal", with one the profile name from activeProfileName.
        m_name = iniSect.trimmed();
        if (m_name.isEmpty()) {
            const ActivePortalInfo p = activePortalInfo();
            m_name = p.instanz.trimmed().isEmpty() ? QStringLiteral("Portal") : activeProfileName();
        }
        // Fixed once for the form's lifetime. Its negation goes to reading, storing and testing
        // alike, so the three address the same place.
        m_ini = isIniSection(m_name);
        presetDialog(*this, QStringLiteral("frmsftpparams"),
                     QStringLiteral("Optionen zur Anbindung an einen  SFTP-Server"));
        lescapecloses = true;
        auto *lay = new QVBoxLayout(this);
        auto *group = new QGroupBox(QStringLiteral("SFTP-Parameter"), this);
        lay->addWidget(group);
        FormBuilder b(group);
        txtServer = &b.field(QStringLiteral("SFTP-Server"), box(this, "txtServer", 100));
        txtPort = &b.field(QStringLiteral("Port"), digitsBox(this, "txtPort", 3));
        txtPfad = &b.field(QStringLiteral("Serververzeichnis"), box(this, "txtPfad", 100));
        txtUser = &b.field(QStringLiteral("Benutzername"), box(this, "txtUser", 100));
        txtPasswort = &b.field(QStringLiteral("Passwort"), box(this, "txtPasswort", 100, true));
        // Created apart from its row because withButtons takes an existing control and puts the
        // "..." button with it; the button is looked up by its object name below.
        txtKey = box(this, "txtKey", 255);
        b.withButtons(QStringLiteral("PrivateKey-Datei"), txtKey,
                      {{QStringLiteral("cmdKey"), QStringLiteral("...")}});
        txtKeyPasswort =
            &b.field(QStringLiteral("PrivateKey-Passwort"), box(this, "txtKeyPasswort", 100, true));
        OkCancelRow row;
        row.cancel.caption = QStringLiteral("Abbruch");
        row.before = {{QStringLiteral("cmdTest"), QStringLiteral("Verbindung testen"), QChar(), false, true}};
        const OkCancel oc = addOkCancel(lay, this, row);
        connect(oc.ok, &QPushButton::clicked, this, [this] {
            save();
            closeForm();
        });
        connect(oc.cancel, &QPushButton::clicked, this, [this] { closeForm(); });
        connect(oc.row.first(), &QPushButton::clicked, this, [this] { test(); });
        if (auto *pick = findChild<xbutton *>(QStringLiteral("cmdKey")))
            connect(pick, &QPushButton::clicked, this, [this] {
                const QString f = prompter().openFile(QFileInfo(txtKey->text()).absolutePath(),
                                                      {QStringLiteral("P12")}, QStringLiteral("Zertifikate"));
                // An empty result leaves the path already in the box untouched.
                if (!f.isEmpty())
                    txtKey->setText(f);
            });
        load();
    }

private:
    void load()
    {
        const SftpParams p = readSftpParams(m_name, !m_ini);
        txtServer->setText(p.host);
        txtPort->setText(QString::number(p.port));
        txtPfad->setText(p.folder);
        txtUser->setText(p.user);
        txtPasswort->setText(p.password);
        txtKey->setText(p.keyFile);
        txtKeyPasswort->setText(p.keyPassword);
    }

    // Collects the boxes and stores them under m_name; a failure is reported here, so callers need
    // no message of their own. Texts are trimmed, the passwords too, and an empty port box counts
    // as 0.
    bool save()
    {
        SftpParams p;
        p.host = txtServer->text().trimmed();
        p.port = txtPort->text().trimmed().toLongLong();
        p.folder = txtPfad->text().trimmed();
        p.user = txtUser->text().trimmed();
        p.password = txtPasswort->text().trimmed();
        p.keyFile = txtKey->text().trimmed();
        p.keyPassword = txtKeyPasswort->text().trimmed();
        if (storeSftpParams(m_name, !m_ini, p))
            return true;
        MsgErr(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
        return false;
    }

    // Tests the stored parameters, not the typed ones: the connector gets just the name and the
    // flag. That is why save comes first, and why "Abbruch" after a test does not bring the former
    // values back.
    void test()
    {
        if (!save())
            return;
        xSFTPConnector c;
        // Incomplete parameters are told apart from a failed connection, which adds the
        // connector's own error text below.
        if (!c.initparams(m_name, !m_ini)) {
            MsgErr(QStringLiteral("Die Parameter für die SFTP-Verbindung sind nicht vollständig!"));
            return;
        }
        if (c.connect())
            MsgInfo(QStringLiteral("Die Verbindung zum SFTP-Server konnte erfolgreich aufgebaut werden!"));
        else
            MsgErr(QStringLiteral("Fehler beim Aufbau der Verbindung zum SFTP-Server:\n\n") + c.cerror);
    }

    QString m_name;
    bool m_ini = false;
    QLineEdit *txtServer, *txtPort, *txtPfad, *txtUser, *txtPasswort, *txtKey, *txtKeyPasswort;
};

// --- web-service parameters ---

class frmwsparams : public xform
{
public:
    explicit frmwsparams(const QString &iniSect = QString())
    {
        // Unlike the SFTP form this one does not fall back to the section "Portal": without an
        // instance it edits the profile named after the portal alone.
        m_name = iniSect.trimmed().isEmpty() ? activeProfileName() : iniSect.trimmed();
        presetDialog(*this, QStringLiteral("frmwsparams"),
                     QStringLiteral("Optionen zur Anbindung an einen Webservice"));
        lescapecloses = true;
        auto *lay = new QVBoxLayout(this);
        // The six boxes have the same type, so the compiler would not notice a swap; the order has
        // to follow the tuple: server, port, token, path, code page, version. The call to
        // loadWebServiceBoxes below repeats it.
        std::tie(txtServer, txtPort, txtToken, txtPfad, txtCP, txtVersion) =
            connform::addWebServiceBoxes(this, lay);
        connform::addSaveRow(*this, lay, [this] { return save(); });
        const ConnectionProfile p = ConnectionProfile::read(m_name);
        connform::loadWebServiceBoxes({txtServer, txtPort, txtToken, txtPfad, txtCP, txtVersion}, p);
    }

private:
    bool save()
    {
        // serverAllowed has already shown its message when it refuses, so returning false is
        // enough and keeps the form open.
        if (!connform::serverAllowed(txtServer->text()))
            return false;
        ConnectionProfile p(m_name);
        // The count matches the highest field number set below; a further field needs both
        // changed.
        p.truncate(6);
        bool ok = p.setSecret(1, txtServer->text().trimmed());
        p.setNumber(2, txtPort->text().toLongLong());
        p.setField(3, txtPfad->text().trimmed());
        // The call stands left of the "&&" so that it runs even when the server's secret failed;
        // the other way round the token would be skipped.
        ok = p.setSecret(4, txtToken->text().trimmed()) && ok;
        p.setNumber(5, txtCP->text().toLongLong());
        p.setNumber(6, txtVersion->text().toLongLong());
        // Nothing is stored once a secret could not be set: "||" stops before store, and the
        // stored profile keeps its former values.
        if (!ok || !p.store())
            MsgErr(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
        return true;
    }

    QString m_name;
    QLineEdit *txtServer, *txtPort, *txtToken, *txtPfad, *txtCP, *txtVersion;
};

} // namespace

void registerConnectionForms(FormFactory &factory)
{
    registerForm<frmPortalProfile>(factory, QStringLiteral("frmPortalProfile"));
    // The QString is the constructor argument the form is opened with, the name of the profile or
    // section to edit. The registered names equal those the forms give to presetDialog.
    registerForm<frmsftpparams, QString>(factory, QStringLiteral("frmsftpparams"));
    registerForm<frmwsparams, QString>(factory, QStringLiteral("frmwsparams"));
    registerCertificateForms(factory);
}

} // namespace kita
