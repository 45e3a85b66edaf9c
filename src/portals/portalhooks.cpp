/*
 * Connects the program's other parts with the portal module by filling their callback slots. The
 * callbacks hold no portal object but ask activePortal() at each call, so they work with whichever
 * portal is active then. A portal named "Base" stands for a client without a portal procedure.
 * Saved records are passed on by table name, and actions asked for by the pages are passed on by
 * action name.
 */
#include "portals/portalhooks.h"

#include "children/childbos.h"
#include "children/hooks.h"
#include "portals/dorazede.h"
#include "portals/kivanportal.h"
#include "portals/portalbase.h"
#include "portals/portalclasses.h"
#include "portals/portallink.h"
#include "portals/webservice.h"

namespace kita {

void installPortalHooks()
{
    installPortalRecords();
    installPortalClasses();
    // The connectors take name, instance, switches and log of the client's portal object.
    setActivePortalSource([] {
        boportalbase &p = activePortal();
        if (p.verfahren == u"Base")
            return clientRecordPortalInfo();
        ActivePortalInfo info;
        info.verfahren = p.verfahren;
        info.instanz = p.instanz;
        info.ldebug = p.ldebug;
        info.ldatalog = p.ldatalog;
        info.clogpath = p.clogpath;
        // The lines go through addlog, not through debuglog, so the portal's ldebug does not
        // filter them here; the connector gets that switch in the info.
        info.debuglog = [](const QString &html) { activePortal().addlog(html); };
        return info;
    });
    ChildrenHooks &h = childrenHooks();
    h.portalProcedure = [] {
        const boportalbase &p = activePortal();
        return p.verfahren == u"Base" ? QString() : p.verfahren;
    };
    h.portalRegister = [](const QString &table, qint64 kindnr, const Record &ds, const Record &dso) {
        boportalbase &p = activePortal();
        // The table name is compared in lower case, and a table not in the chain is ignored
        // without a word.
        const QString t = table.toLower();
        if (t == u"kind")
            p.registerkind(kindnr, ds, dso);
        else if (t == u"belegung")
            p.registerbuchung(kindnr, ds, dso);
        else if (t == u"gruki")
            p.registergruppe(kindnr, ds, dso);
        else if (t == u"erzber")
            p.registererzber(kindnr, ds, dso);
        else if (t == u"adressen")
            p.registerebadresse(kindnr, ds, dso);
    };
    // The child and guardian pages show DORAZEDE by the rule of the program's bar: the
    // client has a DORAZEDE profile.
    h.dorazedeActive = [] { return dorazedeProfileActive(); };
    // Two actions are known by name, in any letter case; every other text means a sync of the
    // child. False tells that the action could not be done, but "exportkind" reports true whatever
    // the export achieved.
    h.portalExchange = [](const QString &action, qint64 kindnr) {
        boportalbase &p = activePortal();
        if (action.compare(QStringLiteral("sendconfirm"), Qt::CaseInsensitive) == 0) {
            // The confirmation exists only for this class of portal; with another one active the
            // cast gives null and the action is refused.
            auto *kivan = dynamic_cast<boportalkivan *>(&p);
            if (!kivan)
                return false;
            // Unread (told by the reader), no confirmation goes without the contract's number.
            const std::optional<QString> number = p.getextidofkind(kindnr);
            return number && kivan->sendconfirm(kindnr, *number);
        }
        if (action.compare(QStringLiteral("exportkind"), Qt::CaseInsensitive) == 0) {
            p.exportkind(kindnr);
            return true;
        }
        bokind kind;
        if (!kind.read(Value(kindnr)))
            return false;
        // The stored child is passed as both records, since no edit lies behind this call that
        // could supply an older state.
        p.synckind(kindnr, kind.ds, kind.ds);
        return true;
    };
}

} // namespace kita
