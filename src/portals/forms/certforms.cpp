/*
 * Runs two dialogs over the stored portal connection settings: one assigns a client certificate,
 * the other edits the DORAZEDE login. The certificate dialog shows the current file, checks a new
 * file and password as the boxes are left, and on confirmation checks again, brings the file into
 * place and then registers path and password. Where they are registered depends on where the
 * current certificate was found, so the load at construction decides the later save. The DORAZEDE
 * dialog fills its boxes from one profile, can fetch the organisation ID from the service with the
 * login typed in, and writes the profile on OK.
 */
#include "portals/forms/certforms.h"

#include "portals/connprofile.h"
#include "portals/dorazede.h"
#include "portals/portalcert.h"
#include "portals/webservice.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kita {

namespace {

const QString kRightsHint =
    QStringLiteral("\n\nMöglicherweise verfügen Sie nicht über ausreichende Zugriffsrechte auf "
                   "das Verzeichnis.\n\nWenden Sie sich bei Bedarf an Ihren "
                   "Systemadministrator.");

// An empty folder stays empty instead of becoming "/", the root folder; savenewcert relies on that
// to see that there was no certificate before. "/zert" becomes "/zert/", and a folder already
// ending in either kind of slash is returned as it is.
QString withSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

void colour(QLabel *l, const QString &text)
{
    l->setText(text);
    l->setStyleSheet(text.contains(QStringLiteral("gültig")) ? QStringLiteral("color: #008080;")
                                                             : QStringLiteral("color: red;"));
}

// --- the client certificate ---

class frmPortalZertifikat : public xform
{
public:
    // Builds both groups first and reads the current certificate last, because getaktzertifikat
    // writes straight into the boxes and the status label.
    frmPortalZertifikat()
    {
        presetDialog(*this, QStringLiteral("frmPortalZertifikat"),
                     QStringLiteral("Zertifikat zur Anbindung an DivaPlaner"));
        lescapecloses = true;
        // Names the connection profile: openWith tests this name, and getaktzertifikat and
        // registernewzertifikat read the profile under it.
        cinisect = clientRecordField(QStringLiteral("portalverf"));
        auto *lay = new QVBoxLayout(this);
        auto *cur = new QGroupBox(QStringLiteral("Aktuelles Zertifikat"), this);
        lay->addWidget(cur);
        FormBuilder a(cur);
        txtAktDatei = &a.field(QStringLiteral("Zertifikatsdatei"), new QLineEdit(this));
        txtAktDatei->setObjectName(QStringLiteral("txtAktDatei"));
        txtAktPfad = &a.field(QStringLiteral("Pfad"), new QLineEdit(this));
        txtAktPfad->setObjectName(QStringLiteral("txtAktPfad"));
        for (QLineEdit *e : {txtAktDatei, txtAktPfad}) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        lblAktStatus = &a.label(QStringLiteral("lblAktStatus"));
        auto *neu = new QGroupBox(QStringLiteral("Neues Zertifikat zuordnen"), this);
        lay->addWidget(neu);
        FormBuilder b(neu);
        txtDatei = new QLineEdit(this);
        txtDatei->setObjectName(QStringLiteral("txtDatei"));
        b.withButtons(QStringLiteral("Zertifikat-Datei"), txtDatei,
                      {{QStringLiteral("cmdAuswaehlen"), QStringLiteral("Auswählen")}});
        txtPasswort = &b.field(QStringLiteral("Zertifikat-Passwort"), new QLineEdit(this));
        txtPasswort->setObjectName(QStringLiteral("txtPasswort"));
        txtPasswort->setEchoMode(QLineEdit::Password);
        // A double click shows the password in plain text, and nothing in this form masks it
        // again.
        onDoubleClick(txtPasswort, [e = txtPasswort] { e->setEchoMode(QLineEdit::Normal); });
        lblNeuStatus = &b.label(QStringLiteral("lblNeuStatus"));
        lblNeuStatus->hide();
        txtBis = new QLineEdit(this);
        txtBis->setObjectName(QStringLiteral("txtBis"));
        txtBis->setInputMask(QStringLiteral("99.99.9999;_"));
        lblBis = new QLabel(QStringLiteral("Zertifikat gültig bis"), this);
        b.field(QString(), lblBis);
        b.field(QString(), txtBis);
        // The library reads every certificate's dates: the date is never typed.
        lblBis->hide();
        txtBis->hide();
        chkPfad = &b.field(QString(),
                           new QCheckBox(QStringLiteral("Neuen Pfad der Zertifikatsdatei übernehmen"), this));
        chkPfad->setObjectName(QStringLiteral("chkPfad"));
        chkPfad->setChecked(false);
        lblKomponente =
            &b.label(QStringLiteral("lblKomponente"), QStringLiteral("libcurl ") + HttpSession::version());
        lblKomponente->setStyleSheet(QStringLiteral("color: #008080;"));
        const QList<xbutton *> btn = addButtonRow(
            lay, this,
            {{QStringLiteral("cmdUebernehmen"), QStringLiteral("Neues Zertifikat jetzt übernehmen")},
             {QStringLiteral("cmdSchliessen"), QStringLiteral("Schließen"), QChar(), true}});
        cmdUebernehmen = btn.at(0);
        // Stays disabled until validatenewcert has accepted a file together with its password.
        cmdUebernehmen->setEnabled(false);
        // The form closes after a complete save; after a failure it stays open with the entries
        // kept.
        connect(cmdUebernehmen, &QPushButton::clicked, this, [this] {
            if (savenewcert())
                closeForm();
        });
        connect(btn.at(1), &QPushButton::clicked, this, [this] { closeForm(); });
        // The button is fetched by the object name given to withButtons above, so the two names
        // must stay the same; without a match the file dialog is simply not connected.
        if (auto *pick = findChild<xbutton *>(QStringLiteral("cmdAuswaehlen")))
            connect(pick, &QPushButton::clicked, this, [this] {
                // The dialog starts in the folder of the file already entered. A cancelled dialog
                // returns an empty name and leaves the box as it was.
                const QString f = prompter().openFile(QFileInfo(txtDatei->text()).absolutePath(),
                                                      {QStringLiteral("P12")}, QStringLiteral("Zertifikate"));
                if (!f.isEmpty()) {
                    txtDatei->setText(f);
                    // Setting the text by code does not emit editingFinished, so the check has to
                    // be called here.
                    validatenewcert(false);
                }
            });
        // With false, an entry that is still incomplete raises no message while the user moves
        // from one box to the other.
        connect(txtDatei, &QLineEdit::editingFinished, this, [this] { validatenewcert(false); });
        connect(txtPasswort, &QLineEdit::editingFinished, this, [this] { validatenewcert(false); });
        getaktzertifikat();
    }

    // Refuses to open unless the profile name begins with KITAPLANER, in whatever case it is
    // stored; returning false after the message keeps the form from being shown.
    bool openWith(const QList<Value> &params) override
    {
        if (!cinisect.toUpper().startsWith(QStringLiteral("KITAPLANER"))) {
            MsgInfo(
                QStringLiteral("Für den aktuellen Mandanten ist keine Verbindung zu einem Portal hinterlegt, "
                               "für das ein Zertifikat nötig ist!"));
            return false;
        }
        return xform::openWith(params);
    }

    // Finds the certificate in use and where it is kept. Secret 8 of the profile is the file and
    // secret 9 its password, but a "*" in secret 8 means that both come from the portal
    // credentials instead.
    void getaktzertifikat()
    {
        const ConnectionProfile p = ConnectionProfile::read(cinisect);
        czertfile = p.secret(8);
        // Remembered for registernewzertifikat, so that the new certificate is written back to the
        // place the current one came from.
        lzertjeman = czertfile == u"*";
        if (lzertjeman) {
            const PortalCredentials c = readPortalCredentials();
            czertfile = c.certificateFile;
            czertpw = c.certificatePassword;
        } else {
            czertpw = p.secret(9);
        }
        if (czertfile.isEmpty()) {
            // The file box now holds a message instead of a name, which is why savenewcert asks
            // czertfile, not this box, whether there was a certificate.
            txtAktDatei->setText(QStringLiteral("Es ist kein Zertifikat zugeordnet!"));
            txtAktPfad->clear();
        } else {
            const QFileInfo fi(czertfile);
            txtAktDatei->setText(fi.fileName());
            txtAktPfad->setText(QDir::toNativeSeparators(fi.path()));
        }
        colour(lblAktStatus, getcertinfo(czertfile, czertpw));
    }

    // Checks the entries in two stages: missing or unreadable entries are collected and reported
    // together if lShowMsg is set, then the certificate itself is read. A certificate not valid
    // today is reported in either case. Success fills txtBis and enables the save button, and
    // registernewzertifikat later takes the date from txtBis.
    bool validatenewcert(bool lShowMsg)
    {
        const QString file = txtDatei->text().trimmed();
        const QString pw = txtPasswort->text().trimmed();
        QStringList complaints;
        if (file.isEmpty())
            complaints << QStringLiteral("Sie haben keine Zertifikatsdatei angegeben!");
        else if (!QFileInfo::exists(file))
            complaints << QStringLiteral("Die angegebene Datei kann nicht geöffnet werden!");
        if (pw.isEmpty())
            complaints << QStringLiteral("Sie haben kein Zertifikats-Passwort angegeben!");
        if (!complaints.isEmpty()) {
            // The status of a certificate checked earlier no longer belongs to the entries, so it
            // is hidden.
            lblNeuStatus->hide();
            if (lShowMsg)
                MsgInfo(complaints.join(u'\n'));
            return false;
        }
        // Filled by getcertinfo along with the text for the status label; the decision below rests
        // on this date, not on the wording of the text.
        QDate bis;
        const QString info = getcertinfo(file, pw, &bis);
        colour(lblNeuStatus, info);
        lblNeuStatus->show();
        if (certificateValidOn(bis, appContext().today())) {
            txtBis->setText(bis.toString(QStringLiteral("dd.MM.yyyy")));
            cmdUebernehmen->setEnabled(true);
            return true;
        }
        MsgInfo(QStringLiteral("Zertifikatsprüfung fehlerhaft!\n\n") + info);
        return false;
    }

    // Decides where the new file is to lie, copies it there if needed and registers that path. For
    // example, with "/zert/a.p12" in use and "/neu/b.p12" chosen, an unchecked chkPfad gives the
    // target "/zert/b.p12", and a checked one keeps "/neu/b.p12". The success message waits until
    // the registration has worked.
    bool savenewcert()
    {
        // The check is repeated because the boxes may have changed since the button was enabled,
        // and because it brings txtBis up to date for the registration.
        if (!validatenewcert(true))
            return false;
        const QString newFile = txtDatei->text().trimmed();
        const QFileInfo nfi(newFile);
        // Both folders are brought to forward slashes and a closing separator, since the current
        // path is displayed with the platform's own separators.
        const QString newFolder = withSeparator(QDir::fromNativeSeparators(nfi.path()));
        const QString newName = nfi.fileName();
        const QString oldFolder = withSeparator(QDir::fromNativeSeparators(txtAktPfad->text().trimmed()));
        // Empty without a current certificate, as txtAktDatei then shows the message that none is
        // assigned.
        const QString oldName = czertfile.isEmpty() ? QString() : txtAktDatei->text().trimmed();
        QString target = newFile, confirm;
        if (chkPfad->isChecked() || oldFolder.isEmpty()) {
            // Without a certificate before there is no folder to copy into: the new one
            // stays where it lies.
            confirm = QStringLiteral("Zertifikatsdatei '") + newFile + QStringLiteral("' wurde gesetzt.");
        } else if (QDir::cleanPath(newFolder) == QDir::cleanPath(oldFolder)) {
            confirm = newName == oldName ? QStringLiteral("Zertifikatsdatei wurde nicht geändert.")
                                         : QStringLiteral("Zertifikatsdatei '") + newName +
                                               QStringLiteral("' wurde gesetzt.");
        } else {
            target = oldFolder + newName;
            confirm = QStringLiteral("Zertifikatsdatei '") + target + QStringLiteral("' wurde gesetzt.");
            // With equal names the old file must be moved aside before the copy, since QFile::copy
            // does not overwrite an existing file. If the backup cannot be made, the save stops
            // here with the registration unchanged.
            if (newName == oldName && !renameoldzertifikat(oldFolder, oldName)) {
                MsgErr(QStringLiteral("Sicherung des alten Zertifikats konnte nicht erstellt werden!") +
                       kRightsHint);
                return false;
            }
            if (!copynewzertifikat(newFile, target)) {
                MsgErr(QStringLiteral("Die Zertifikatsdatei konnte nicht in das Verzeichnis '") + oldFolder +
                       QStringLiteral("' übertragen werden.") + kRightsHint);
                return false;
            }
        }
        // No path is registered that does not exist at this moment.
        if (!QFileInfo::exists(target))
            return false;
        if (!registernewzertifikat(target))
            return false;
        MsgInfo(confirm);
        return true;
    }

    // zert.p12 becomes zert_sic_<yyyymmdd>.p12 beside it.
    bool renameoldzertifikat(const QString &oldPath, const QString &oldName)
    {
        const QString ext = oldName.right(4);
        QString backup = oldName;
        backup.replace(ext, QStringLiteral("_sic_") +
                                appContext().today().toString(QStringLiteral("yyyyMMdd")) + ext);
        // A backup made earlier on the same day has the same name and is removed first, because
        // QFile::rename does not overwrite an existing file.
        QFile::remove(oldPath + backup);
        QFile::rename(oldPath + oldName, oldPath + backup);
        // Success is judged by the backup lying in the folder, not by the return values of the two
        // calls above.
        return QFileInfo::exists(oldPath + backup);
    }

    bool copynewzertifikat(const QString &source, const QString &dest)
    {
        QFile::copy(source, dest);
        return QFileInfo::exists(dest);
    }

    // Stores path and password where the current certificate was found: in the portal credentials
    // if lzertjeman is set, otherwise in the connection profile, which also gets the expiry date.
    // Any failure on either way ends in the same message and false.
    bool registernewzertifikat(const QString &file)
    {
        const QString pw = txtPasswort->text().trimmed();
        if (lzertjeman) {
            if (storePortalCertificate(file, pw))
                return true;
        } else {
            // Starts from the profile as it is stored now, so that the fields not set here go back
            // with the values just read.
            ConnectionProfile p = ConnectionProfile::read(cinisect);
            // Reads back the text validatenewcert has put into txtBis, so both must use the same
            // date format.
            const QDate bis = QDate::fromString(txtBis->text(), QStringLiteral("dd.MM.yyyy"));
            if (p.setSecret(8, file) && p.setSecret(9, pw)) {
                // Without a readable date, field 12 keeps its previous value.
                if (bis.isValid())
                    p.setField(12, bis.toString(QStringLiteral("dd.MM.yyyy")));
                if (p.store())
                    return true;
            }
        }
        MsgErr(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
        return false;
    }

private:
    // czertfile and czertpw describe the certificate found on opening; saving a new one does not
    // update them, as the form closes then.
    QString cinisect, czertfile, czertpw;
    bool lzertjeman = false;
    QLineEdit *txtAktDatei, *txtAktPfad, *txtDatei, *txtPasswort, *txtBis;
    QLabel *lblAktStatus, *lblNeuStatus, *lblBis, *lblKomponente;
    QCheckBox *chkPfad;
    xbutton *cmdUebernehmen;
};

// --- DORAZEDE access parameters ---

class frmPortalDorazedeParams : public xform
{
public:
    // Edits the profile of the given name or, without a name, that of the active portal. Procedure
    // "abc" with instance "x" leads to "ABC-X", and without an instance to "ABC"; a name passed in
    // is trimmed but keeps its case.
    explicit frmPortalDorazedeParams(const QString &name = QString())
    {
        cinisect = name.trimmed();
        if (cinisect.isEmpty()) {
            const ActivePortalInfo p = activePortalInfo();
            cinisect =
                (p.instanz.trimmed().isEmpty() ? p.verfahren : p.verfahren + u'-' + p.instanz).toUpper();
        }
        presetDialog(*this, QStringLiteral("frmPortalDorazedeParams"),
                     QStringLiteral("Optionen zur Anbindung an DORAZEDE"));
        lescapecloses = true;
        auto *lay = new QVBoxLayout(this);
        auto *group = new QGroupBox(QStringLiteral("WebService-Parameter"), this);
        lay->addWidget(group);
        FormBuilder b(group);
        const auto box = [this](const char *n, int len) {
            auto *e = new QLineEdit(this);
            e->setObjectName(QString::fromLatin1(n));
            e->setMaxLength(len);
            return e;
        };
        txtUser = &b.field(QStringLiteral("Benutzername"), box("txtUser", 100));
        txtPasswort = &b.field(QStringLiteral("Passwort"), box("txtPasswort", 100));
        txtPasswort->setEchoMode(QLineEdit::Password);
        txtOrgId = box("txtOrgId", 100);
        lblOrgId = new QLabel(QStringLiteral("OrganisationID"), this);
        lblOrgId->setObjectName(QStringLiteral("lblOrgId"));
        b.field(QString(), lblOrgId);
        b.field(QString(), txtOrgId);
        // The handler sits on the label because a disabled line edit receives no mouse clicks;
        // initoptionen disables the box, and this unlocks it for typing.
        onDoubleClick(lblOrgId, [this] { txtOrgId->setEnabled(true); });
        txtVersion = &b.field(QStringLiteral("Version"), box("txtVersion", 4));
        // Takes up to four digits and also an empty box, which saveoptionen treats like 0.
        txtVersion->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), txtVersion));
        OkCancelRow row;
        row.cancel.caption = QStringLiteral("Abbruch");
        row.before = {{QStringLiteral("cmdTraeger"), QStringLiteral("OrganisationID übernehmen"), QChar(),
                       false, true}};
        const OkCancel oc = addOkCancel(lay, this, row);
        // The button placed before OK and cancel comes first in the returned row.
        cmdTraeger = oc.row.first();
        connect(oc.ok, &QPushButton::clicked, this, [this] {
            saveoptionen();
            closeForm();
        });
        connect(oc.cancel, &QPushButton::clicked, this, [this] { closeForm(); });
        connect(cmdTraeger, &QPushButton::clicked, this, [this] { inittraeger(); });
        // Comes last because it needs the boxes and the cmdTraeger button.
        initoptionen();
    }

private:
    // Loads user, password and organisation ID from secrets 1 to 3 and the version from field 4.
    // These numbers must match those in saveoptionen.
    void initoptionen()
    {
        const ConnectionProfile p = ConnectionProfile::read(cinisect);
        txtUser->setText(p.secret(1));
        txtPasswort->setText(p.secret(2));
        txtOrgId->setText(p.secret(3));
        const qint64 v = p.number(4);
        // A version of 0 is shown as 2, the same default inittraeger uses.
        txtVersion->setText(QString::number(v == 0 ? 2 : v));
        txtOrgId->setEnabled(false);
        // The fetch button is offered only while no organisation ID is stored.
        cmdTraeger->setVisible(txtOrgId->text().isEmpty());
    }

    // Logs in with what stands in the boxes, saved or not, and fetches the organisation ID. The
    // result is placed in the box and reaches the profile when OK is pressed.
    void inittraeger()
    {
        const QString user = txtUser->text().trimmed();
        const QString pw = txtPasswort->text().trimmed();
        if (user.isEmpty() || pw.isEmpty()) {
            MsgInfo(QStringLiteral("Die Anmeldedaten sind nicht vollständig!"));
            return;
        }
        xwsconnectordorazede c;
        // Only 1 selects version 1; an empty box, 0 or 3 all give 2.
        c.nversion = int(txtVersion->text().toLongLong()) == 1 ? 1 : 2;
        c.setdorazedeparams();
        // The organisations are requested only after a successful login, and a failure of either
        // step leads to the message at the end.
        if (c.login(user, pw) && c.setorganisations()) {
            MsgInfo(QStringLiteral("ID: ") + c.corganisationid);
            txtOrgId->setEnabled(true);
            txtOrgId->setText(c.corganisationid);
            cmdTraeger->hide();
            return;
        }
        // The error text takes precedence; the service's message is shown when there is none.
        MsgInfo(c.cerrorstr.isEmpty() ? c.cnachricht : c.cerrorstr);
    }

    void saveoptionen()
    {
        ConnectionProfile p(cinisect);
        p.truncate(4);
        bool ok = p.setSecret(1, txtUser->text().trimmed());
        // The call stands before "&& ok" so that each secret is set even if an earlier one failed.
        ok = p.setSecret(2, txtPasswort->text().trimmed()) && ok;
        ok = p.setSecret(3, txtOrgId->text().trimmed()) && ok;
        const qint64 v = txtVersion->text().toLongLong();
        // An empty box or 0 is stored as an empty field, while 1 is stored as "1".
        p.setField(4, v == 0 ? QString() : QString::number(v));
        if (!ok || !p.store())
            MsgErr(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
    }

    QString cinisect;
    QLineEdit *txtUser, *txtPasswort, *txtOrgId, *txtVersion;
    QLabel *lblOrgId;
    xbutton *cmdTraeger;
};

} // namespace

// Makes both forms available by name; the QString argument of the second is the profile name its
// constructor takes.
void registerCertificateForms(FormFactory &factory)
{
    registerForm<frmPortalZertifikat>(factory, QStringLiteral("frmPortalZertifikat"));
    registerForm<frmPortalDorazedeParams, QString>(factory, QStringLiteral("frmPortalDorazedeParams"));
}

} // namespace kita
