/*
 * Builds the dialog in which the connection data and transfer options of a Little Bird profile are
 * edited, and registers it with the form factory. The constructor settles the profile's name
 * first, because loading and saving both find the profile by it, then creates the controls and
 * fills them last. Saving checks the server and the path before it opens the profile, so a refused
 * input leaves the stored data alone. The three transfer options are kept as flags in fields 13 to
 * 15 for both directions.
 */
#include "portals/forms/littlebirdform.h"

#include "portals/connprofile.h"
#include "portals/forms/connboxes.h"
#include "portals/portalsettings.h"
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

using connform::box;
using connform::check;
using connform::digitsBox;
using connform::flag;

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
        // A name handed in by the caller wins. Without one the active portal decides: instance
        // "nord" gives "LITTLEBIRD-NORD", an empty instance plain "LITTLEBIRD".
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
        // The boxes are assigned by position, and all six targets have the same type, so a swapped
        // pair would compile and put values into the wrong box.
        std::tie(txtServer, txtPort, txtToken, txtPfad, txtCP, txtVersion) =
            connform::addWebServiceBoxes(this, lay);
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
        connform::addSaveRow(*this, lay, [this] { return saveoptionen(); });
        // Must stay behind the creation of the controls: it writes to the boxes and check boxes,
        // whose pointers have no value before that.
        initoptionen();
    }

private:
    void initoptionen()
    {
        const ConnectionProfile p = ConnectionProfile::read(cinisect);
        connform::loadWebServiceBoxes({txtServer, txtPort, txtToken, txtPfad, txtCP, txtVersion}, p);
        chkNurBasis->setChecked(p.field(13) == u"1");
        chkKeinExport->setChecked(p.field(14) == u"1");
        chkKeinImport->setChecked(p.field(15) == u"1");
        // A server or a token marks a profile that is already set up. It keeps its values as read,
        // even where a port or path is empty.
        if (!txtServer->text().isEmpty() || !txtToken->text().isEmpty())
            return;
        // A new profile: the service's defaults; the server is the profile's own name
        // under the installation's Little Bird domain, when one is set.
        const QString domain =
            portalText(portalSettingDefs().littlebirddomain, appContext().ini(IniScope::System)).toLower();
        // The part behind the first "-" becomes the host: for "LITTLEBIRD-NORD" that is "nord",
        // followed by a dot and the domain.
        if (!domain.isEmpty())
            txtServer->setText(cinisect.section(u'-', 1, 1).toLower() + u'.' + domain);
        txtPort->setText(QStringLiteral("443"));
        txtPfad->setText(QStringLiteral("/api/2.1"));
        txtCP->setText(QStringLiteral("9"));
        txtVersion->setText(QStringLiteral("2"));
    }

    bool saveoptionen()
    {
        if (!connform::serverAllowed(txtServer->text()))
            return false;
        // The fields are joined by "|": a path holding one would shift the fields behind
        // it, so it is refused rather than stored changed.
        if (txtPfad->text().contains(u'|')) {
            MsgErr(QStringLiteral("Der Pfad darf das Zeichen \"|\" nicht enthalten."));
            return false;
        }
        ConnectionProfile p(cinisect);
        p.truncate(15);
        bool ok = p.setSecret(1, hostOf(txtServer->text()));
        // Text that is no number, an empty box included, is passed on as 0.
        p.setNumber(2, txtPort->text().trimmed().toLongLong());
        p.setField(3, txtPfad->text().trimmed());
        // The call stands before "&& ok" so that the token is set even when setting the server has
        // failed. The other way round it would be skipped.
        ok = p.setSecret(4, txtToken->text().trimmed()) && ok;
        p.setNumber(5, txtCP->text().trimmed().toLongLong());
        p.setNumber(6, txtVersion->text().trimmed().toLongLong());
        p.setField(13, flag(chkNurBasis));
        p.setField(14, flag(chkKeinExport));
        p.setField(15, flag(chkKeinImport));
        // After a failed secret store() is not called at all, so no half-filled profile is
        // written.
        if (!ok || !p.store())
            MsgErr(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
        return true;
    }

    // The upper-case name under which the profile is read and stored. It is settled once in the
    // constructor.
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
