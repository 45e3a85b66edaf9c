#include "portals/forms/littlebirdform.h"

#include "portals/connprofile.h"
#include "portals/webservice.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kita {

namespace {

QLineEdit *box(QWidget *parent, const char *name, int maxLen, bool masked = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLen);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QLineEdit *digits(QWidget *parent, const char *name, int n)
{
    auto *e = box(parent, name, n);
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(n)), e));
    return e;
}

QCheckBox *check(QWidget *parent, const char *name, const char *caption)
{
    auto *c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The bare host name: lower case, without scheme and without any "/".
QString hostOf(const QString &text)
{
    QString h = text.trimmed().toLower();
    h.remove(QStringLiteral("https://")).remove(QStringLiteral("http://")).remove(u'/');
    return h;
}

class frmPortalLittleBirdParams : public xform
{
public:
    explicit frmPortalLittleBirdParams(const QString &name = QString())
    {
        cinisect = name.trimmed().toUpper();
        if (cinisect.isEmpty()) {
            const ActivePortalInfo p = activePortalInfo();
            cinisect = p.instanz.trimmed().isEmpty()
                           ? QStringLiteral("LITTLEBIRD")
                           : QStringLiteral("LITTLEBIRD-") + p.instanz.trimmed().toUpper();
        }
        presetDialog(*this, QStringLiteral("frmPortalLittleBirdParams"),
                     QStringLiteral("Optionen zur Anbindung an LittleBird"));
        lescapecloses = true;
        auto *lay = new QVBoxLayout(this);
        auto *group = new QGroupBox(QStringLiteral("WebService-Parameter"), this);
        lay->addWidget(group);
        FormBuilder b(group);
        txtServer = &b.field(QStringLiteral("Server"), box(this, "txtServer", 100));
        txtPort = &b.field(QStringLiteral("Port"), digits(this, "txtPort", 4));
        txtToken = &b.field(QStringLiteral("Token"), box(this, "txtToken", 50, true));
        txtPfad = &b.field(QStringLiteral("Pfad"), box(this, "txtPfad", 100));
        txtCP = &b.field(QStringLiteral("CP-Transform"), digits(this, "txtCP", 2));
        txtVersion = &b.field(QStringLiteral("Version"), digits(this, "txtVersion", 4));
        auto *options = new QGroupBox(QStringLiteral("Optionen"), this);
        lay->addWidget(options);
        auto *ol = new QVBoxLayout(options);
        chkNurBasis = check(this, "chkNurBasis", "Nur Basisangaben von VelnarDIVA zu LittleBird übertragen");
        chkKeinExport = check(this, "chkKeinExport", "Keine Daten von VelnarDIVA zu LittleBird übertragen");
        chkKeinImport = check(this, "chkKeinImport", "Keine Daten von LittleBird zu VelnarDIVA übertragen");
        for (QCheckBox *c : {chkNurBasis, chkKeinExport, chkKeinImport})
            ol->addWidget(c);
        lblZertifikatinfo = new QLabel(this);
        lblZertifikatinfo->setObjectName(QStringLiteral("lblZertifikatinfo"));
        const QString v = HttpSession::version();
        lblZertifikatinfo->setText(QStringLiteral("libcurl ") +
                                   (v.isEmpty() ? QStringLiteral("nicht vorhanden!") : v));
        lay->addWidget(lblZertifikatinfo);
        OkCancelRow row;
        row.cancel.caption = QStringLiteral("Abbruch");
        const OkCancel oc = addOkCancel(lay, this, row);
        connect(oc.ok, &QPushButton::clicked, this, [this] {
            if (saveoptionen())
                closeForm();
        });
        connect(oc.cancel, &QPushButton::clicked, this, [this] { closeForm(); });
        initoptionen();
    }

private:
    void initoptionen()
    {
        const ConnectionProfile p = ConnectionProfile::read(cinisect);
        txtServer->setText(p.secret(1));
        txtPort->setText(QString::number(p.number(2)));
        txtPfad->setText(p.field(3));
        txtToken->setText(p.secret(4));
        txtCP->setText(QString::number(p.number(5)));
        txtVersion->setText(QString::number(p.number(6)));
        chkNurBasis->setChecked(p.field(13) == u"1");
        chkKeinExport->setChecked(p.field(14) == u"1");
        chkKeinImport->setChecked(p.field(15) == u"1");
        if (!txtServer->text().isEmpty() || !txtToken->text().isEmpty())
            return;
        // A new profile: the service's defaults; the server is the profile's own name
        // under the installation's Little Bird domain, when one is set.
        const QString domain = appContext()
                                   .ini(IniScope::System)
                                   .get(QStringLiteral("Portal"), QStringLiteral("LittleBirdDomain"))
                                   .trimmed()
                                   .toLower();
        if (!domain.isEmpty())
            txtServer->setText(cinisect.section(u'-', 1, 1).toLower() + u'.' + domain);
        txtPort->setText(QStringLiteral("443"));
        txtPfad->setText(QStringLiteral("/api/2.1"));
        txtCP->setText(QStringLiteral("9"));
        txtVersion->setText(QStringLiteral("2"));
    }

    static QString flag(const QCheckBox *c)
    {
        return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }

    bool saveoptionen()
    {
        if (const QString refusal = plainHttpRefusal(txtServer->text()); !refusal.isEmpty()) {
            MsgErr(refusal);
            return false;
        }
        // The fields are joined by "|": a path holding one would shift the fields behind
        // it, so it is refused rather than stored changed.
        if (txtPfad->text().contains(u'|')) {
            MsgErr(QStringLiteral("Der Pfad darf das Zeichen \"|\" nicht enthalten."));
            return false;
        }
        ConnectionProfile p(cinisect);
        p.truncate(15);
        bool ok = p.setSecret(1, hostOf(txtServer->text()));
        p.setNumber(2, txtPort->text().trimmed().toLongLong());
        p.setField(3, txtPfad->text().trimmed());
        ok = p.setSecret(4, txtToken->text().trimmed()) && ok;
        p.setNumber(5, txtCP->text().trimmed().toLongLong());
        p.setNumber(6, txtVersion->text().trimmed().toLongLong());
        p.setField(13, flag(chkNurBasis));
        p.setField(14, flag(chkKeinExport));
        p.setField(15, flag(chkKeinImport));
        if (!ok || !p.store())
            MsgErr(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
        return true;
    }

    QString cinisect;
    QLineEdit *txtServer, *txtPort, *txtToken, *txtPfad, *txtCP, *txtVersion;
    QCheckBox *chkNurBasis, *chkKeinExport, *chkKeinImport;
    QLabel *lblZertifikatinfo;
};

} // namespace

void registerLittleBirdForm(FormFactory &factory)
{
    registerForm<frmPortalLittleBirdParams, QString>(factory, QStringLiteral("frmPortalLittleBirdParams"));
}

} // namespace kita
