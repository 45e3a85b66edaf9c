/*
 * Provides the dialog for the DivaPlaner connection, which runs over SFTP or over a web service.
 * The constructor settles the name to edit and builds the controls; initoptionen then fills them
 * either from a numbered-field profile or, for the name "Portal", from the system ini, and
 * saveoptionen writes back to the same place. toggleverfahren fits captions and certificate rows
 * to the chosen kind, and setcertinfo reads the certificate to show its state and expiry. The
 * packet size stands apart from both stores: it is kept in the system and the group ini whichever
 * name is edited.
 */
#include "portals/forms/divaplanerform.h"

#include "app/appsettings.h"
#include "portals/connprofile.h"
#include "portals/forms/connboxes.h"
#include "portals/portalbase.h"
#include "portals/portalcert.h"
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
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kita {

namespace {

using connform::box;
using connform::check;
using connform::digitsBox;
using connform::flag;

// The caption the builder put in front of a control.
QLabel *captionOf(QWidget *container, QWidget *control)
{
    // Finds the label through its buddy link, since the builder hands back just the control.
    // Without a match it gives a new empty label owned by the container, so callers can set text
    // and visibility without a null check.
    for (QLabel *l : container->findChildren<QLabel *>())
        if (l->buddy() == control)
            return l;
    return new QLabel(container);
}

// Stands beside connform::flag, which takes a check box: a bool argument picks this one, a
// QCheckBox pointer the other.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The one name that stands for the system ini instead of a profile; it serves as the default, as
// the test for m_ini and as the section for the SFTP parameters.
const QString kPortal = QStringLiteral("Portal");

// The form keeps the server as DivaPlaner's service expects it: lower case, never plain
// "http://", and for the web service always "https://".
QString normalisedServer(const QString &typed, bool webService)
{
    QString s = typed.trimmed().toLower();
    s.remove(QStringLiteral("http://"));
    if (webService && !s.startsWith(QStringLiteral("https://")))
        s.prepend(QStringLiteral("https://"));
    return s;
}

class frmPortalDivaPlanerParams : public xform
{
public:
    explicit frmPortalDivaPlanerParams(const QString &profile = QString())
    {
        // The profile name given by the caller wins. Otherwise the active portal's instance
        // decides: "nord" gives "KITAPLANER-NORD", a blank instance the section "Portal".
        cinisect = profile.trimmed();
        if (cinisect.isEmpty()) {
            const ActivePortalInfo p = activePortalInfo();
            cinisect = p.instanz.trimmed().isEmpty()
                           ? kPortal
                           : QStringLiteral("KITAPLANER-") + p.instanz.trimmed().toUpper();
        }
        // The comparison ignores case, so "PORTAL" passed in also means the ini. Loading and
        // saving both branch on this flag.
        m_ini = cinisect.compare(kPortal, Qt::CaseInsensitive) == 0;
        presetDialog(*this, QStringLiteral("frmPortalDivaPlanerParams"),
                     QStringLiteral("Optionen zur Anbindung an DivaPlaner"));
        lescapecloses = true;
        auto *lay = new QVBoxLayout(this);
        auto *group = new QGroupBox(QStringLiteral("Schnittstellen-Parameter"), this);
        lay->addWidget(group);
        FormBuilder b(group);
        // The two radio buttons share this widget as parent, which is what makes Qt treat them as
        // exclusive: checking one unchecks the other.
        auto *kinds = new QWidget(this);
        auto *kl = new QHBoxLayout(kinds);
        kl->setContentsMargins(0, 0, 0, 0);
        optSftp = new QRadioButton(QStringLiteral("SFTP"), kinds);
        optSftp->setObjectName(QStringLiteral("optSftp"));
        optWs = new QRadioButton(QStringLiteral("WebService"), kinds);
        optWs->setObjectName(QStringLiteral("optWs"));
        kl->addWidget(optSftp);
        kl->addWidget(optWs);
        kl->addStretch(1);
        b.field(QStringLiteral("Schnittstellentyp"), kinds);
        txtServer = &b.field(QStringLiteral("SFTP-Server"), box(this, "txtServer", 100));
        // Kept because toggleverfahren changes this caption with the kind of connection.
        lblServer = captionOf(group, txtServer);
        txtPort = &b.field(QStringLiteral("Port"), digitsBox(this, "txtPort", 5));
        txtPfad = &b.field(QStringLiteral("Serververzeichnis"), box(this, "txtPfad", 100));
        txtUser = &b.field(QStringLiteral("Benutzername"), box(this, "txtUser", 100));
        lblUser = captionOf(group, txtUser);
        txtPasswort = &b.field(QStringLiteral("Passwort"), box(this, "txtPasswort", 100, true));
        txtCert = box(this, "txtCert", 255);
        const QList<xbutton *> pickCert = b.withButtons(QStringLiteral("Zertifikat-Datei"), txtCert,
                                                        {{QStringLiteral("cmdCert"), QStringLiteral("...")}});
        // The widget that holds the picker button is what toggleverfahren shows and hides; without
        // a picker the text box takes its place, so the pointer is never null.
        certRow = pickCert.isEmpty() ? txtCert : pickCert.first()->parentWidget();
        lblCert = captionOf(group, txtCert);
        txtCertPasswort =
            &b.field(QStringLiteral("Zertifikat-Passwort"), box(this, "txtCertPasswort", 100, true));
        lblCertPw = captionOf(group, txtCertPasswort);
        txtCertBis = &b.field(QStringLiteral("Zertifikat gültig bis"), box(this, "txtCertBis", 10));
        txtCertBis->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
        lblCertBis = captionOf(group, txtCertBis);
        lblCertInfo = &b.label(QStringLiteral("lblCertInfo"), QString());
        lblCertInfo->setWordWrap(true);
        txtSsl = &b.field(QStringLiteral("SSL-Protokoll"), box(this, "txtSsl", 20));
        auto *opts = new QWidget(this);
        auto *ol = new QVBoxLayout(opts);
        ol->setContentsMargins(0, 0, 0, 0);
        chkHort = check(opts, "chkHort", QStringLiteral("Auch Hortkinder zum DivaPlaner übertragen"));
        chkWochenstunden = check(opts, "chkWochenstunden", QStringLiteral("Buchungsumfang in Wochenstunden"));
        chkBasis = check(opts, "chkBasis",
                         QStringLiteral("Nur Basisangaben von VelnarDIVA zum Kitaplaner übertragen"));
        chkKeinExport = check(opts, "chkKeinExport",
                              QStringLiteral("Keine Daten von VelnarDIVA zum DivaPlaner übertragen"));
        chkKeinImport = check(opts, "chkKeinImport",
                              QStringLiteral("Keine Daten vom DivaPlaner zu VelnarDIVA übertragen"));
        // The order of this list is the order in which the switches appear.
        for (QCheckBox *c : {chkHort, chkWochenstunden, chkBasis, chkKeinExport, chkKeinImport})
            ol->addWidget(c);
        b.field(QStringLiteral("Optionen"), opts);
        txtPaket = &b.field(QStringLiteral("Paketgröße (senden)"), digitsBox(this, "txtPaket", 4));
        lblKomponente = &b.label(QStringLiteral("lblKomponente"), QString());
        connform::addSaveRow(*this, lay, [this] { return saveoptionen(); });
        // Watching one button covers both directions: as the two exclude each other, optSftp going
        // off means that the web service was chosen.
        connect(optSftp, &QRadioButton::toggled, this, [this](bool on) { toggleverfahren(on ? 1 : 2); });
        // The certificate is read when the password has been entered, not at each keystroke, where
        // an unfinished password would be tried.
        connect(txtCertPasswort, &QLineEdit::editingFinished, this, [this] { setcertinfo(); });
        if (!pickCert.isEmpty())
            connect(pickCert.first(), &QPushButton::clicked, this, [this] {
                const QString f = prompter().openFile(QFileInfo(txtCert->text()).absolutePath(),
                                                      {QStringLiteral("P12")}, QStringLiteral("Zertifikate"));
                if (!f.isEmpty()) {
                    txtCert->setText(f);
                    // A file set from code emits no editingFinished, so the certificate's state is
                    // refreshed by hand.
                    setcertinfo();
                }
            });
        // Comes last because it writes to nearly all controls and calls toggleverfahren, which
        // uses the captions gathered above.
        initoptionen();
    }

    QString cinisect;

private:
    // Fills the controls from the profile or the ini, then brings captions, certificate state and
    // packet size in line with what was loaded.
    void initoptionen()
    {
        int kind = 1;
        if (!m_ini) {
            const ConnectionProfile p = ConnectionProfile::read(cinisect);
            txtServer->setText(p.secret(1));
            txtPort->setText(QString::number(p.number(2)));
            txtPfad->setText(p.field(3));
            txtUser->setText(p.secret(4));
            txtPasswort->setText(p.secret(5));
            chkHort->setChecked(p.field(6) == u"1");
            // Anything but "2" counts as SFTP, an empty field included.
            kind = p.field(7) == u"2" ? 2 : 1;
            txtCert->setText(p.secret(8));
            txtCertPasswort->setText(p.secret(9));
            chkWochenstunden->setChecked(p.field(10) == u"1");
            // A "0" or "1" in field 11 is not shown as a protocol, so the box stays empty and the
            // next save writes the field empty. Other texts appear as stored.
            txtSsl->setText(p.field(11) == u"1" || p.field(11) == u"0" ? QString() : p.field(11));
            // Parsed and written out again so that a text which is no date does not reach the box.
            const QDate bis = QDate::fromString(p.field(12), QStringLiteral("dd.MM.yyyy"));
            txtCertBis->setText(bis.isValid() ? bis.toString(QStringLiteral("dd.MM.yyyy")) : QString());
            chkBasis->setChecked(p.field(13) == u"1");
            chkKeinExport->setChecked(p.field(14) == u"1");
            chkKeinImport->setChecked(p.field(15) == u"1");
        } else {
            // The ini keeps the connection itself where the SFTP parameters are read from; the
            // remaining values have settings of their own.
            const SftpParams s = readSftpParams(kPortal, false);
            const IniProfile &sys = appContext().ini(IniScope::System);
            const PortalSettingDefs &d = portalSettingDefs();
            txtServer->setText(s.host);
            txtPort->setText(QString::number(s.port));
            txtPfad->setText(s.folder);
            txtUser->setText(s.user);
            txtPasswort->setText(s.password);
            chkHort->setChecked(portalOn(d.hort, sys));
            kind = portalText(d.schnittstelle, sys) == u"2" ? 2 : 1;
            txtCert->setText(portalSecret(d.zertifikat, sys));
            txtCertPasswort->setText(portalSecret(d.zertifikatpasswort, sys));
            chkWochenstunden->setChecked(portalOn(d.wochenstunden, sys));
            txtSsl->setText(portalText(d.sslprotokoll, sys));
            txtCertBis->setText(portalText(d.zertifikatbis, sys));
            // These three switches exist in a profile only. The ini branch of saveoptionen does
            // not write them, so they are not offered.
            chkBasis->hide();
            chkKeinExport->hide();
            chkKeinImport->hide();
        }
        (kind == 2 ? optWs : optSftp)->setChecked(true);
        // Needed besides setChecked: at first neither button is checked, so choosing optWs leaves
        // optSftp off and emits no toggled signal from it. Without this call the web service would
        // open with the SFTP captions.
        toggleverfahren(kind);
        // After the stored expiry is in the box, so that a date read from the certificate itself
        // takes precedence over it.
        setcertinfo();
        // The packet size is looked up in three steps: group ini, then system ini, then the
        // setting's default. With 50 in the group and 200 in the system the box shows 50; with an
        // empty group entry it shows 200.
        const SettingDef &max = portalSettingDefs().maxexportcount;
        QString sysMax = portalText(max, appContext().ini(IniScope::System));
        if (sysMax.isEmpty())
            sysMax = max.def.toString();
        const QString grpMax = portalText(max, appContext().ini(IniScope::Group));
        txtPaket->setText(QString::number((grpMax.isEmpty() ? sysMax : grpMax).trimmed().toInt()));
        activePortal().getchilkatversion();
        const QString version = HttpSession::version();
        lblKomponente->setText(QStringLiteral("libcurl ") +
                               (version.isEmpty() ? QStringLiteral("nicht vorhanden!") : version));
    }

    // Changes captions and visibility only. The texts in hidden boxes stay and saveoptionen writes
    // them for SFTP too, so switching to and fro loses no certificate data.
    void toggleverfahren(int kind)
    {
        const bool ws = kind == 2;
        lblServer->setText(ws ? QStringLiteral("URL") : QStringLiteral("SFTP-Server"));
        lblUser->setText(ws ? QStringLiteral("Trägername") : QStringLiteral("Benutzername"));
        for (QWidget *w :
             QList<QWidget *>{lblCert, certRow, lblCertPw, txtCertPasswort, lblCertBis, txtCertBis})
            w->setVisible(ws);
    }

    // Reads the certificate with the password in the boxes and shows the result. With either of
    // them empty the info is cleared and the expiry stays as it is.
    void setcertinfo()
    {
        const QString file = txtCert->text().trimmed();
        // Not trimmed, as in saveoptionen, so the password tried here is the one that gets stored.
        const QString pw = txtCertPasswort->text();
        if (file.isEmpty() || pw.isEmpty()) {
            lblCertInfo->clear();
            return;
        }
        QDate bis;
        const QString info = getcertinfo(file, pw, &bis);
        lblCertInfo->setText(info);
        lblCertInfo->setStyleSheet(info.contains(QStringLiteral("gültig"))
                                       ? QStringLiteral("color: rgb(0, 128, 128);")
                                       : QStringLiteral("color: rgb(198, 0, 0);"));
        // Only a date really read replaces the text; after a failed read the expiry entered by
        // hand remains.
        if (bis.isValid())
            txtCertBis->setText(bis.toString(QStringLiteral("dd.MM.yyyy")));
    }

    // Writes to the store chosen by m_ini, then the packet size. The result goes to the save row,
    // which closes the form on true, so after a failure the entries remain on screen.
    bool saveoptionen()
    {
        if (!connform::serverAllowed(txtServer->text()))
            return false;
        const bool ws = optWs->isChecked();
        const QString server = normalisedServer(txtServer->text(), ws);
        // A text that is no calendar date gives an invalid date, and the expiry is then stored
        // empty in either branch.
        const QDate bis = QDate::fromString(txtCertBis->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
        bool ok = true;
        if (!m_ini) {
            ConnectionProfile p(cinisect);
            p.truncate(15);
            // Here and below the setter stands left of "&&", so it runs even after an earlier
            // failure while ok keeps that failure.
            ok = p.setSecret(1, server) && ok;
            p.setNumber(2, txtPort->text().toLongLong());
            p.setField(3, txtPfad->text().trimmed());
            ok = p.setSecret(4, txtUser->text().trimmed()) && ok;
            ok = p.setSecret(5, txtPasswort->text()) && ok;
            p.setField(6, flag(chkHort->isChecked()));
            // The same "1" for SFTP and "2" for the web service that initoptionen reads from this
            // field.
            p.setField(7, ws ? QStringLiteral("2") : QStringLiteral("1"));
            ok = p.setSecret(8, txtCert->text().trimmed()) && ok;
            ok = p.setSecret(9, txtCertPasswort->text()) && ok;
            p.setField(10, flag(chkWochenstunden->isChecked()));
            p.setField(11, txtSsl->text().trimmed());
            p.setField(12, bis.isValid() ? bis.toString(QStringLiteral("dd.MM.yyyy")) : QString());
            p.setField(13, flag(chkBasis->isChecked()));
            p.setField(14, flag(chkKeinExport->isChecked()));
            p.setField(15, flag(chkKeinImport->isChecked()));
            // The profile goes out as a whole or not at all: one failed secret leaves ok false and
            // store is not called.
            ok = ok && p.store();
        } else {
            // The ini has no such single step. Each value is written on its own, and a failure
            // does not stop the ones after it, so part of them may be stored when the message
            // appears.
            SftpParams s;
            s.host = server;
            s.port = txtPort->text().toLongLong();
            s.folder = txtPfad->text().trimmed();
            s.user = txtUser->text().trimmed();
            s.password = txtPasswort->text();
            ok = storeSftpParams(kPortal, false, s);
            const IniStores sys(appContext().ini(IniScope::System));
            const PortalSettingDefs &d = portalSettingDefs();
            auto secret = [&](const SettingDef &row, const QString &v) {
                const QString stored = v.isEmpty() ? QString() : cryptord(v);
                return sys.write(row, Value(stored.isNull() ? QString() : stored));
            };
            ok = sys.write(d.hort, Value(flag(chkHort->isChecked()))) && ok;
            ok = sys.write(d.schnittstelle, Value(ws ? QStringLiteral("2") : QStringLiteral("1"))) && ok;
            ok = secret(d.zertifikat, txtCert->text().trimmed()) && ok;
            ok = secret(d.zertifikatpasswort, txtCertPasswort->text()) && ok;
            ok = sys.write(d.wochenstunden, Value(flag(chkWochenstunden->isChecked()))) && ok;
            ok = sys.write(d.sslprotokoll, Value(txtSsl->text().trimmed())) && ok;
            ok = sys.write(d.zertifikatbis,
                           Value(bis.isValid() ? bis.toString(QStringLiteral("dd.MM.yyyy")) : QString())) &&
                 ok;
        }
        // An empty box converts to 0 and is written as "0".
        const QString paket = QString::number(txtPaket->text().toLongLong());
        const SettingDef &max = portalSettingDefs().maxexportcount;
        // Written to both inis, since loading prefers the group's value: with the system ini alone
        // changed, an older group entry would still win. This happens even when the profile above
        // was not stored.
        ok = IniStores(appContext().ini(IniScope::System)).write(max, Value(paket)) && ok;
        ok = IniStores(appContext().ini(IniScope::Group)).write(max, Value(paket)) && ok;
        if (!ok)
            MsgErr(QStringLiteral("Die Einstellungen konnten nicht vollständig gespeichert werden!"));
        return ok;
    }

    // True when cinisect is "Portal", so the values live in the system ini and not in a profile.
    bool m_ini = false;
    QRadioButton *optSftp, *optWs;
    QLabel *lblServer, *lblUser, *lblCert, *lblCertPw, *lblCertBis, *lblCertInfo, *lblKomponente;
    QLineEdit *txtServer, *txtPort, *txtPfad, *txtUser, *txtPasswort, *txtCert, *txtCertPasswort, *txtCertBis,
        *txtSsl, *txtPaket;
    QWidget *certRow;
    QCheckBox *chkHort, *chkWochenstunden, *chkBasis, *chkKeinExport, *chkKeinImport;
};

} // namespace

void registerDivaPlanerForms(FormFactory &factory)
{
    // The QString is the profile name the form is opened with; left empty, the constructor falls
    // back on the active portal.
    registerForm<frmPortalDivaPlanerParams, QString>(factory, QStringLiteral("frmPortalDivaPlanerParams"));
}

} // namespace kita
