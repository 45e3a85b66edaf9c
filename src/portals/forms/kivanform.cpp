/*
 * Provides the dialog for the KIVAN connection: server, credentials, certificate and the switches
 * for the exchange. Name and storage are settled first in the constructor, because load and save
 * both branch on whether the name is the ini section "Portal" or a profile. In the ini each value
 * has a row of its own, the confidential ones encrypted; in a profile the values are numbered
 * fields, stored together at the end. The two layouts number things differently, so a new value
 * has to be added to both branches of load and of save.
 */
#include "portals/forms/kivanform.h"

#include "app/settings.h"
#include "portals/connprofile.h"
#include "portals/forms/connboxes.h"
#include "portals/portalsettings.h"
#include "portals/webservice.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/scramble.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kita {

namespace {

using connform::box;
using connform::check;
using connform::digitsBox;
using connform::flag;

// Both the fallback name and the mark of ini mode; it is also the section in which the rows are
// looked up.
const QString kIniSection = QStringLiteral("Portal");

class frmPortalKIVANParams : public xform
{
public:
    explicit frmPortalKIVANParams(const QString &name = QString())
    {
        // The given name wins. Otherwise the active portal supplies it: "kivan" with the instance
        // "nord" becomes "KIVAN-NORD", a blank instance leads to the ini section.
        m_sect = name.trimmed();
        if (m_sect.isEmpty()) {
            const ActivePortalInfo p = activePortalInfo();
            m_sect = p.instanz.trimmed().isEmpty()
                         ? kIniSection
                         : (p.verfahren.trimmed() + u'-' + p.instanz.trimmed()).toUpper();
        }
        // Compared without regard to case, so "portal" means the ini as well.
        m_ini = m_sect.compare(kIniSection, Qt::CaseInsensitive) == 0;
        presetDialog(*this, QStringLiteral("frmPortalKIVANParams"),
                     QStringLiteral("Optionen zur Anbindung an KIVAN"));
        lescapecloses = true;
        auto *lay = new QVBoxLayout(this);
        auto *group = new QGroupBox(QStringLiteral("Schnittstellen-Parameter"), this);
        lay->addWidget(group);
        FormBuilder b(group);
        txtServer = &b.field(QStringLiteral("KIVAN-Server"), box(this, "txtServer", 100));
        txtPort = &b.field(QStringLiteral("Port"), box(this, "txtPort", 5));
        // The pattern has to match the whole text: up to five digits, and an empty box is allowed,
        // which save turns into 0.
        txtPort->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), txtPort));
        txtPfad = &b.field(QStringLiteral("Serververzeichnis"), box(this, "txtPfad", 100));
        txtUser = &b.field(QStringLiteral("Benutzername"), box(this, "txtUser", 100));
        txtApiKey = &b.field(QStringLiteral("API-Key"), box(this, "txtApiKey", 100, true));
        // Created before its row, as withButtons takes a finished control; the "..." button is
        // fetched by its object name further down.
        txtZertifikat = box(this, "txtZertifikat", 255);
        b.withButtons(QStringLiteral("Zertifikat-Datei"), txtZertifikat,
                      {{QStringLiteral("cmdZertifikat"), QStringLiteral("...")}});
        txtZertPasswort =
            &b.field(QStringLiteral("Zertifikat-Passwort"), box(this, "txtZertPasswort", 100, true));
        txtSSL = &b.field(QStringLiteral("SSL-Protokoll"), box(this, "txtSSL", 20));
        auto *options = new QGroupBox(QStringLiteral("Optionen"), this);
        lay->addWidget(options);
        auto *ol = new QVBoxLayout(options);
        chkHort = check(this, "chkHort", QStringLiteral("Auch Hortkinder zu KIVAN übertragen"));
        chkWochenstunden = check(this, "chkWochenstunden", QStringLiteral("Buchungsumfang in Wochenstunden"));
        chkKeinImport =
            check(this, "chkKeinImport", QStringLiteral("Keine Daten von KIVAN zu VelnarDIVA übertragen"));
        chkKeinExport =
            check(this, "chkKeinExport", QStringLiteral("Keine Daten von VelnarDIVA zu KIVAN übertragen"));
        chkNurBasis =
            check(this, "chkNurBasis", QStringLiteral("Nur Basisangaben von VelnarDIVA zu KIVAN übertragen"));
        for (QCheckBox *c : {chkHort, chkWochenstunden, chkKeinImport, chkKeinExport, chkNurBasis})
            ol->addWidget(c);
        lblKomponente = new QLabel(this);
        lblKomponente->setObjectName(QStringLiteral("lblKomponente"));
        // An empty version text is taken as libcurl not being there, and the label says so.
        const QString v = HttpSession::version();
        lblKomponente->setText(v.isEmpty() ? QStringLiteral("nicht vorhanden!")
                                           : QStringLiteral("libcurl ") + v);
        lay->addWidget(lblKomponente);
        connform::addSaveRow(*this, lay, [this] { return save(); });
        if (auto *pick = findChild<xbutton *>(QStringLiteral("cmdZertifikat")))
            connect(pick, &QPushButton::clicked, this, [this] {
                const QString f = prompter().openFile(QFileInfo(txtZertifikat->text()).absolutePath(),
                                                      {QStringLiteral("P12")}, QStringLiteral("Zertifikate"));
                // With no file chosen the former path stays in the box.
                if (!f.isEmpty())
                    txtZertifikat->setText(f);
            });
        // Comes after all controls exist, since load writes to each box and hides switches in ini
        // mode.
        load();
    }

private:
    // The ini form keeps the values in the system ini's section "Portal"; the three
    // exchange switches belong to a profile only.
    QString iniRaw(const SettingDef &row) const
    {
        // Reads the row from the system ini's file under m_sect; the setting supplies the key, the
        // form the section.
        const QString file = appContext().ini(IniScope::System).getinifilename();
        return IniFileRows(file).text(row.in(m_sect)).trimmed();
    }
    // Accepts both forms of an entry: an encrypted one is decrypted, a plain one is taken as it
    // stands. A plain entry becomes encrypted with the next save, because put encrypts what it
    // writes.
    QString iniSecret(const SettingDef &row) const
    {
        const QString s = iniRaw(row);
        return s.isEmpty() ? QString() : (isEncryptedForm(s) ? decryptord(s) : s);
    }

    void load()
    {
        if (m_ini) {
            // The peer settings start with the port: par1 port, par2 server, par3 path, par4 user,
            // par5 API key. In a profile the server is field 1 and the port field 2, so the two
            // branches cannot share an order.
            const PeerSettingDefs &peer = peerSettingDefs();
            const PortalSettingDefs &portal = portalSettingDefs();
            // Goes through a number, so an entry that is empty or not numeric shows as 0.
            txtPort->setText(QString::number(iniRaw(peer.par1).toLongLong()));
            txtServer->setText(iniSecret(peer.par2));
            txtPfad->setText(iniSecret(peer.par3));
            txtUser->setText(iniSecret(peer.par4));
            txtApiKey->setText(iniSecret(peer.par5));
            chkHort->setChecked(iniRaw(portal.hort) == u"1");
            txtZertifikat->setText(iniSecret(portal.zertifikat));
            txtZertPasswort->setText(iniSecret(portal.zertifikatpasswort));
            chkWochenstunden->setChecked(iniRaw(portal.wochenstunden) == u"1");
            txtSSL->setText(iniRaw(portal.sslprotokoll));
            // The ini branch of save has no rows for these three, so they are hidden rather than
            // shown without effect.
            for (QCheckBox *c : {chkKeinImport, chkKeinExport, chkNurBasis})
                c->setVisible(false);
            return;
        }
        const ConnectionProfile p = ConnectionProfile::read(m_sect);
        // Fields 1, 4, 5, 8 and 9 are secrets and need the matching setter in save; the others are
        // plain. Fields 7 and 12 are not read, as this form has no control for them.
        txtServer->setText(p.secret(1));
        txtPort->setText(QString::number(p.number(2)));
        txtPfad->setText(p.field(3));
        txtUser->setText(p.secret(4));
        txtApiKey->setText(p.secret(5));
        chkHort->setChecked(p.field(6) == u"1");
        txtZertifikat->setText(p.secret(8));
        txtZertPasswort->setText(p.secret(9));
        chkWochenstunden->setChecked(p.field(10) == u"1");
        txtSSL->setText(p.field(11));
        chkNurBasis->setChecked(p.field(13) == u"1");
        chkKeinExport->setChecked(p.field(14) == u"1");
        chkKeinImport->setChecked(p.field(15) == u"1");
    }

    // Checks the input before it touches a store. A refused server or path returns false, which
    // keeps the form open with the entries as typed.
    bool save()
    {
        if (!connform::serverAllowed(txtServer->text()))
            return false;
        // The fields are joined by "|": a plain value holding one would shift the fields
        // behind it, so it is refused rather than stored cut or changed.
        if (!m_ini && (txtPfad->text().contains(u'|') || txtSSL->text().contains(u'|'))) {
            // The ini is exempt from this check because its values are not joined there.
            MsgErr(QStringLiteral("Serververzeichnis und SSL-Protokoll dürfen das Zeichen \"|\" nicht "
                                  "enthalten."));
            return false;
        }
        // Normalises the port for both branches: "0080" becomes "80" and an empty box "0".
        const QString port = QString::number(txtPort->text().trimmed().toLongLong());
        if (m_ini) {
            const IniProfile &ini = appContext().ini(IniScope::System);
            const PeerSettingDefs &peer = peerSettingDefs();
            const PortalSettingDefs &portal = portalSettingDefs();
            // The port is written in plain text, which is why load reads it with iniRaw and not
            // with iniSecret.
            bool ok = IniRows(ini).write(peer.par1.in(m_sect), Value(port));
            // Encrypts and writes one text. An empty box is written as an empty value without
            // encryption.
            const auto put = [&](const SettingDef &row, const QLineEdit *e) {
                const QString t = e->text().trimmed();
                const QString stored = t.isEmpty() ? QString() : cryptord(t);
                // A null result for a text that is not empty means that encryption failed. The row
                // is then left alone, so its former value survives and nothing unencrypted is
                // written.
                if (!t.isEmpty() && stored.isNull())
                    return false;
                return IniRows(ini).write(row.in(m_sect), Value(stored.isNull() ? QString() : stored));
            };
            // The write stands left of "&&", so each row is attempted even when one before it
            // failed.
            ok = put(peer.par2, txtServer) && ok;
            ok = put(peer.par3, txtPfad) && ok;
            ok = put(peer.par4, txtUser) && ok;
            ok = put(peer.par5, txtApiKey) && ok;
            ok = IniRows(ini).write(portal.hort.in(m_sect), Value(flag(chkHort))) && ok;
            ok = put(portal.zertifikat, txtZertifikat) && ok;
            ok = put(portal.zertifikatpasswort, txtZertPasswort) && ok;
            ok = IniRows(ini).write(portal.wochenstunden.in(m_sect), Value(flag(chkWochenstunden))) && ok;
            ok = IniRows(ini).write(portal.sslprotokoll.in(m_sect), Value(txtSSL->text().trimmed())) && ok;
            if (!ok)
                MsgErr(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
            return true;
        }
        ConnectionProfile p(m_sect);
        // Matches the highest field number below.
        p.truncate(15);
        bool ok = p.setSecret(1, txtServer->text().trimmed());
        p.setField(2, port);
        p.setField(3, txtPfad->text().trimmed());
        ok = p.setSecret(4, txtUser->text().trimmed()) && ok;
        ok = p.setSecret(5, txtApiKey->text().trimmed()) && ok;
        p.setField(6, flag(chkHort));
        // The DivaPlaner form keeps its kind of connection in this field; KIVAN has no such choice
        // and leaves it empty.
        p.setField(7, QString());
        ok = p.setSecret(8, txtZertifikat->text().trimmed()) && ok;
        ok = p.setSecret(9, txtZertPasswort->text().trimmed()) && ok;
        p.setField(10, flag(chkWochenstunden));
        p.setField(11, txtSSL->text().trimmed());
        // The profile list shows field 12 as the certificate's expiry, so that column stays blank
        // for KIVAN profiles.
        p.setField(12, QString());
        // Fields 13 to 15 are basis, export and import in this order, whereas the boxes stand on
        // the form as import, export, basis.
        p.setField(13, flag(chkNurBasis));
        p.setField(14, flag(chkKeinExport));
        p.setField(15, flag(chkKeinImport));
        // store is not reached when a secret failed, so the stored profile is never replaced by
        // one with a secret missing.
        if (!ok || !p.store())
            MsgErr(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
        return true;
    }

    // The name of the profile or, in ini mode, the section put into each row that is read or
    // written.
    QString m_sect;
    // Set once in the constructor; it decides which branch load and save take.
    bool m_ini = false;
    QLineEdit *txtServer, *txtPort, *txtPfad, *txtUser, *txtApiKey, *txtZertifikat, *txtZertPasswort, *txtSSL;
    QCheckBox *chkHort, *chkWochenstunden, *chkKeinImport, *chkKeinExport, *chkNurBasis;
    QLabel *lblKomponente;
};

} // namespace

void registerKivanForm(FormFactory &factory)
{
    // The QString is the name passed in when the form is opened, the constructor's one argument.
    registerForm<frmPortalKIVANParams, QString>(factory, QStringLiteral("frmPortalKIVANParams"));
}

} // namespace kita
