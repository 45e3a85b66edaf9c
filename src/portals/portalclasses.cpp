/*
 * Runs the installers of the portals and defines a portal object that exchanges nothing itself but
 * marks linked children for export. Its two register hooks need a changed field, a portal id and a
 * readable status before they write an "X" link through setportalsatz. If the link cannot be read,
 * nothing is written.
 */
#include "portals/portalclasses.h"

#include "portals/divaplaner.h"
#include "portals/kivanportal.h"
#include "portals/littlebirdportal.h"
#include "portals/portalbase.h"
#include "portals/webdiva.h"
#include "ui/notavailable.h"
#include "util/appcontext.h"

namespace kita {

namespace {

class boportalnamed : public boportalbase
{
public:
    boportalnamed(const char *name, const char *origin, const char *display, bool extIdAsPortalId)
    {
        verfahren = QString::fromUtf8(name);
        poid = QString::fromLatin1(origin);
        cverfahrenname = QString::fromUtf8(display);
        lsetextidasportalid = extIdAsPortalId;
    }

    // The exchange with the parent app itself comes with its own portal object; until then
    // the menu's bar says so instead of doing nothing.
    void sync(const std::optional<QString> &) override { showNotAvailable(); }

    // True only when a link was written; an unchanged child, a child without portal id and a
    // failed read all give false.
    bool registerkind(qint64 nkindnr, const Record &ds, const Record &dso) override
    {
        if (nkindnr <= 0)
            return false;
        // A link that cannot be read (told by the reader) marks nothing: its code is not known.
        const std::optional<QString> id = getportalidofkind(nkindnr);
        if (!id || id->isEmpty())
            return false;
        QString fields =
            QStringLiteral("aufndat;austrdat;name;vorname;gebdatum;strasse;lkz;plz;wohnort;ortsteil;"
                           "kindid;status;substatus");
        if (!lexportonlybasedata)
            fields += QStringLiteral(";aufnvdat;aufnvrueck;gebort;telefon");
        if (!ischange(ds, dso, fields))
            return false;
        const std::optional<QString> pending = getvorgangstatus(nkindnr);
        if (!pending)
            return false;
        // An empty, "IMP" or "NEW" status becomes "AEN"; any other pending code is written back as
        // it was, so this change does not replace it. Optional fields not named here keep their
        // stored values.
        PortalSatz s{.ctyp = QStringLiteral("X"),
                     .cvorg = pending->isEmpty() || pending == u"IMP" || pending == u"NEW"
                                  ? QStringLiteral("AEN")
                                  : *pending,
                     .nkindnr = nkindnr};
        return setportalsatz(s) > 0;
    }

    // Returns true on every path, so the result does not tell whether a link was written.
    bool registerbuchung(qint64 nkindnr, const Record &ds, const Record &dso) override
    {
        const QDate bis = ds.value(QStringLiteral("belbis")).toDate();
        // A booking ending today or earlier marks nothing: on 10 March, an end of 10 March is
        // skipped and 11 March counts. Without an end date the booking is treated as running.
        if (nkindnr <= 0 || (bis.isValid() && bis <= appContext().today()))
            return true;
        QString fields = QStringLiteral("belvon;belbis;buzeitkat");
        if (!lexportonlybasedata)
            fields += QStringLiteral(";mittagvpfl");
        if (!ischange(ds, dso, fields))
            return true;
        // A link that cannot be read (told by the reader) marks nothing: its code is not known.
        const std::optional<QString> id = getportalidofkind(nkindnr);
        if (!id || id->isEmpty())
            return true;
        const std::optional<QString> pending = getvorgangstatus(nkindnr);
        if (!pending)
            return true;
        // Same choice of code as in registerkind, but the link also carries the booking's number.
        PortalSatz s{.ctyp = QStringLiteral("X"),
                     .cvorg = pending->isEmpty() || pending == u"IMP" || pending == u"NEW"
                                  ? QStringLiteral("AEN")
                                  : *pending,
                     .nkindnr = nkindnr,
                     .nbunr = ds.value(QStringLiteral("idnr")).toInt()};
        setportalsatz(s);
        return true;
    }
};

} // namespace

// Has to run before setportal chooses a portal, since a portal part without a registered class
// gets the plain base object.
void installPortalClasses()
{
    installDivaPlanerPortal();
    installLittleBirdPortal();
    installKivanPortal();
    registerWebDivaPortal();
}

} // namespace kita
