#include "program/xmankita.h"

#include "admin/restore.h"
#include "app/xapplication.h"
#include "correspondence/tasks.h"
#include "data/clientschema.h"
#include "data/dataenv.h"
#include "data/serverupdate.h"
#include "data/session.h"
#include "data/upgrade.h"
#include "fees/exportunit.h"
#include "io/backupxml.h"
#include "program/menu/menudef.h"
#include "program/xapplkita.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/messages.h"
#include "util/options.h"

#include <algorithm>

namespace kita {

xmankita::xmankita(xapplication &app) : xmandant(app)
{
    lmangroups = true;
    // The controls ask whether client groups are in use through the options.
    app.optvalues.insert(opt::lmangroups.key(), Value(true));
    lcaptionmanname = true;
    cmanfilter = QStringLiteral("coalesce(m.parentnr, 0) = 0");
    cmanselectform = QStringLiteral("frmSelectDivaMandant");
}

void xmankita::afteractivate()
{
    nmanbernr = nmannr;
    const qint64 parent = ds.value(QStringLiteral("parentnr")).toInt();
    if (parent > 0) {
        const qint64 area = nmannr;
        nmannr = parent;
        app().nmannr = parent;
        activatemanbereich(area);
        lmanbereiche = true;
    } else {
        hasbereiche(nmannr);
        cmanberart.clear();
    }
    setcaption();
    if (bereichsauswahlchanged)
        bereichsauswahlchanged();
    const Value tasks = opt::ltasks.value(app());
    if (taskauswahlchanged && !tasks.isNull() && tasks.toBool())
        taskauswahlchanged();
    if (auto *kita = dynamic_cast<xapplkita *>(&app()))
        kita->lsepazv = true;
    // The central SEPA mode through the diocesan computing centre exists on a server only.
    const QString dta = ds.value(QStringLiteral("dtamodus")).toString().trimmed().toLower();
    const bool central = app().lserverdb && (dta == u"z" || dta == u"y" || dta == u"w");
    if (app().opt)
        app().opt->setvalue(QStringLiteral("dtamode"),
                            Value(central ? QStringLiteral("AZ") : QStringLiteral("A")));
    const Value procedure = opt::portalverfahren.value(app());
    if (!procedure.isNull() && procedure.toString().trimmed().toUpper() == u"VAR" && menuServices().setportal)
        menuServices().setportal(ds.value(QStringLiteral("portalverf")).toString().trimmed());
    if (menuServices().setdorazede)
        menuServices().setdorazede();
    setbankverbindung();
}

void xmankita::afteropen()
{
    if (!appContext().serverMode()) {
        // A client database that still lacks a table or column of the catalogue (made before
        // the catalogue grew, or left behind at the start) gets it now, before anything
        // writes there; so does a client whose update the start could not run because
        // another workstation was writing its file. Failing that for the same reason, the
        // user is told once and the money runs refuse with the same words rather than work
        // on the old layout. Any other client is never told it is behind.
        Session *s = currentSession();
        const QString folder = s ? s->clientFolder() : QString();
        const UpgradeOptions options = programUpgradeOptions(false);
        // A client left behind at a start that still recorded the installation's version (the
        // other workstation let go later, or this is another program run) is known by its own
        // recorded version; the start's version says nothing of it.
        const int stored = folder.isEmpty() ? 0 : storedDataVersion(false);
        const bool versionBehind = stored > 0 && stored < options.programVersion;
        if (!folder.isEmpty() && (clientLayoutPending(folder) || versionBehind || clientSchemaIncomplete())) {
            setClientLayoutPending(folder, clientLeftBehindByLock(upgradeClientDatabase(options), options));
        }
        if (!folder.isEmpty() && clientLayoutPending(folder)) {
            const QString refusal = clientLayoutFailureText();
            // A second open of the same client in one run has told it already.
            if (layoutRefusal() != refusal)
                MsgErr(refusal);
            setLayoutRefusal(refusal);
            // Nothing is written to the old layout.
            return;
        }
        setLayoutRefusal(QString());
    } else if (currentSession()) {
        // A restore whose server part committed while this workstation's did not is
        // finished before anything works on the client.
        xrestore::finishserverrestore(currentDataEnv());
    }
    createBeitragsvorgaben();
    // The files of an export cut off after its commit go under their names as soon as the
    // client is open; while another workstation exports (or a connection cut off by a kill
    // still holds the lock) they wait for the next export or open, and the user is told.
    if (!finishExportPlacements(false))
        tellUnplacedExportRuns();
}

void xmankita::aftermanchanged()
{
    // A change of client activates it while the data services are closed; the DORAZEDE
    // bar reads the client's profile once they are open again.
    if (menuServices().setdorazede)
        menuServices().setdorazede();
    const Value v = opt::showonmanchange.value(app());
    const QString mode = v.isNull() ? QString() : v.toString().trimmed().toUpper();
    const auto open = [](const QString &form, const QList<Value> &params = {}) {
        if (formFactory().contains(form))
            formsRegistry().doform(form, params);
    };
    const xuser &user = currentUser();
    if (mode == u"I" && !user.allowed(QStringLiteral("opt"), QStringLiteral("1")))
        open(QStringLiteral("frmDashboard"));
    else if (mode == u"A" && !user.allowed(QStringLiteral("analyse"), QStringLiteral("-")))
        open(QStringLiteral("frmAsAnalyse"), {Value(true)});
    else if (mode == u"F" && opt::ltasks.value().toBool() && countFaelligTasks(true) > 0)
        open(QStringLiteral("sysdsfTasks"), {Value(QStringLiteral("FAELLIG"))});
}

void xmankita::activatemanbereich(qint64 area)
{
    const QHash<QString, Value> own = sysmanrow(nmannr);
    if (!own.isEmpty())
        ds = own;
    nmanbernr = nmannr;
    cmanberart.clear();
    if (area <= 0 || area == nmannr)
        return;
    const QHash<QString, Value> row = sysmanrow(area);
    if (!row.isEmpty()) {
        if (!row.value(QStringLiteral("name")).toString().trimmed().isEmpty()) {
            ds.insert(QStringLiteral("name"), row.value(QStringLiteral("name")));
            ds.insert(QStringLiteral("name2"), row.value(QStringLiteral("name2")));
        }
        if (!row.value(QStringLiteral("ansprechp")).toString().trimmed().isEmpty())
            ds.insert(QStringLiteral("ansprechp"), row.value(QStringLiteral("ansprechp")));
        cmanberart = row.value(QStringLiteral("einrart")).toString().trimmed();
    }
    nmanbernr = area;
}

QString xmankita::getmanbername(qint64 nmbnr, bool lshort)
{
    const QHash<QString, Value> row = sysmanrow(nmbnr);
    if (row.isEmpty())
        return QString();
    if (lshort)
        return row.value(QStringLiteral("einrichtng")).toString().trimmed();
    return (row.value(QStringLiteral("name")).toString().trimmed() + u' ' +
            row.value(QStringLiteral("name2")).toString().trimmed())
        .trimmed();
}

QString xmankita::getmanberart(qint64 nmbnr)
{
    const QString kind =
        nmbnr > 0 ? sysmanrow(nmbnr).value(QStringLiteral("einrart")).toString().trimmed() : QString();
    return kind.isEmpty() ? ds.value(QStringLiteral("einrart")).toString().trimmed() : kind;
}

qint64 xmankita::getmanberofart(qint64 mannr, const QString &cart)
{
    Connection *c = sys();
    if (mannr <= 0 || cart.trimmed().isEmpty() || !c)
        return 0;
    return c
        ->selectValue(QStringLiteral("SELECT mannr FROM ") + table("sysman") +
                          QStringLiteral(" WHERE parentnr = ? AND trim(einrart) = ? ORDER BY mannr"),
                      {Value(mannr), Value(cart.trimmed())}, Value(qint64(0)))
        .toInt();
}

bool xmankita::hasbereiche(qint64 mannr)
{
    if (mannr <= 0)
        return lmanbereiche;
    Connection *c = sys();
    lmanbereiche = c && c->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table("sysman") +
                                           QStringLiteral(" WHERE parentnr = ?"),
                                       {Value(mannr)}, Value(qint64(0)))
                                .toInt() > 0;
    return lmanbereiche;
}

QString xmankita::geteinrnummer() const
{
    QString digits;
    for (const QChar ch : ds.value(QStringLiteral("einrnummer")).toString())
        if (ch.isDigit())
            digits += ch;
    return digits;
}

QString xmankita::geteinrartbez(const QString &ceinrart)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("K"), QStringLiteral("Kinderkrippe")},
        {QStringLiteral("G"), QStringLiteral("Kindergarten")},
        {QStringLiteral("H"), QStringLiteral("Hort")},
        {QStringLiteral("S"), QStringLiteral("Haus für Kinder")},
        {QStringLiteral("N"), QStringLiteral("Netz für Kinder")},
        {QStringLiteral("V"), QStringLiteral("Vorschulkindergarten")},
        {QStringLiteral("M"), QStringLiteral("Mittagsbetreuung")}};
    return names.value(ceinrart.trimmed().toUpper());
}

QString xmankita::geteinrartbez() const
{
    return geteinrartbez(ds.value(QStringLiteral("einrart")).toString());
}

bool xmankita::iseinrnr(const QString &ceinrnr)
{
    Connection *c = sys();
    if (ceinrnr.trimmed().isEmpty() || !c)
        return false;
    return c->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table("sysman") +
                              QStringLiteral(" WHERE trim(einrnummer) = ?"),
                          {Value(ceinrnr.trimmed())}, Value(qint64(0)))
               .toInt() > 0;
}

namespace {

bool isKind(const QString &kind, QChar code)
{
    return kind.trimmed().toUpper() == QString(code);
}

} // namespace

bool xmankita::iskrippe(const QString &ceinrart)
{
    return isKind(ceinrart, u'K');
}

bool xmankita::iskrippe() const
{
    return iskrippe(ds.value(QStringLiteral("einrart")).toString());
}

bool xmankita::ishort(const QString &ceinrart)
{
    return isKind(ceinrart, u'H');
}

bool xmankita::ishort() const
{
    return ishort(ds.value(QStringLiteral("einrart")).toString());
}

bool xmankita::ismittagsbetreuung(const QString &ceinrart)
{
    return isKind(ceinrart, u'M');
}

bool xmankita::ismittagsbetreuung() const
{
    return ismittagsbetreuung(ds.value(QStringLiteral("einrart")).toString());
}

bool xmankita::iskindertagespflege(const QString &ceinrart)
{
    return isKind(ceinrart, u'T');
}

bool xmankita::iskindertagespflege() const
{
    return iskindertagespflege(ds.value(QStringLiteral("einrart")).toString());
}

bool xmankita::hasbeitragsmappe() const
{
    return ds.value(QStringLiteral("traegernr")).toInt() > 0 &&
           !ds.value(QStringLiteral("beitrmappe")).toString().trimmed().isEmpty();
}

QString xmankita::getmannamewithort(bool lshort, qint64 mannr)
{
    const QString name = getmanname(lshort, mannr);
    const QString ort = (mannr > 0 ? sysmanrow(mannr) : ds).value(QStringLiteral("ort")).toString().trimmed();
    if (ort.isEmpty() || name.contains(ort, Qt::CaseInsensitive))
        return name;
    return name + QStringLiteral(", ") + ort;
}

Value xmankita::findclient(const QString &condition, const Value &value, bool ingroup)
{
    Connection *c = sys();
    if (!c)
        return Value();
    Params p{value};
    QString sql =
        QStringLiteral("SELECT m.mannr FROM ") + table("sysman") + QStringLiteral(" m WHERE ") + condition;
    // The group of the user, when the installation has client groups.
    if (ingroup && lmangroups && nmangroupnr > 0 &&
        c->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table("sysmgr"), {}, Value(qint64(0)))
                .toInt() > 0) {
        sql += QStringLiteral(" AND m.mannr IN (SELECT g.mannr FROM ") + table("sysmgm") +
               QStringLiteral(" g WHERE g.mangrpnr = ?)");
        p << Value(nmangroupnr);
    }
    return c->selectValue(sql + QStringLiteral(" ORDER BY m.mannr"), p);
}

qint64 xmankita::getmannrofkurzname(const QString &cname)
{
    if (cname.trimmed().isEmpty())
        return 0;
    return findclient(QStringLiteral("trim(m.kname) = ?"), Value(cname.trimmed()), groupfilter()).toInt();
}

qint64 xmankita::getmannrofklid(qint64 nklid, bool lsearchglobal)
{
    if (nklid == 0)
        return 0;
    return findclient(QStringLiteral("m.klid = ?"), Value(nklid), !lsearchglobal).toInt();
}

qint64 xmankita::getmannrofklguid(const QString &cklguid, bool lsearchglobal)
{
    if (cklguid.trimmed().isEmpty())
        return 0;
    return findclient(QStringLiteral("trim(m.klguid) = ?"), Value(cklguid.trimmed()), !lsearchglobal).toInt();
}

Value xmankita::manvalue(qint64 mannr, const QString &column)
{
    if (mannr <= 0 || mannr == nmannr)
        return ds.value(column);
    if (groupfilter() && !ismannr(mannr))
        return Value();
    return sysmanrow(mannr).value(column);
}

qint64 xmankita::getmanklid(qint64 mannr)
{
    return manvalue(mannr, QStringLiteral("klid")).toInt();
}

QString xmankita::getmanklguid(qint64 mannr)
{
    return manvalue(mannr, QStringLiteral("klguid")).toString().trimmed();
}

void xmankita::setcaption()
{
    // Parts that are empty (a client without a facility number) leave no "-  -".
    QStringList parts;
    for (const QString &part : {app().cappname, geteinrnummer(), getmannamewithort()})
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    QString caption = parts.join(QStringLiteral(" - "));
    if (!id.isEmpty())
        caption += QStringLiteral(" (") + id + u')';
    app().setCaption(caption);
    if (captionchanged)
        captionchanged(caption);
}

bool xmankita::deletemandantrows(qint64 mannr)
{
    if (mannr <= 0 || (!app().lserverdb && app().lmultipledatabases))
        return true;
    DataEnv env = currentDataEnv();
    env.clientNumber = mannr;
    env.clientId = sysmanrow(mannr).value(QStringLiteral("id")).toString().trimmed();
    return deleteallmansets(true, &env);
}

bool xmankita::cleardb()
{
    // Rows of several clients in one database: only this client's go, table by table.
    if (app().lserverdb || !app().lmultipledatabases)
        return deleteallmansets();
    closedb();
    if (!opendb(Value(QStringLiteral("EXCLUSIVE")), true)) {
        // Another workstation has it open: its rows go one table at a time, the keys stay.
        if (!opendb())
            return false;
        deleteallmansets();
        return true;
    }
    Session *s = session();
    if (!s)
        return false;
    Connection &c = s->connection();
    QStringList tables = {"adressen", "aktgru",   "anstell", "archiv",   "bartbetr", "bbeleg",   "beitrart",
                          "beitrsma", "belegung", "blauf",   "bpos",     "bvorlage", "dta",      "erzber",
                          "gemeinde", "gruki",    "grultg",  "gruppe",   "jugamt",   "kategori", "portalm",
                          "portal",   "kind",     "kijas",   "kindbetr", "merkmal",  "mitarb",   "schule",
                          "sprache",  "termin",   "zahlung", "zahleing", "szahlung", "smandat",  "sepa",
                          "analyse",  "angb",     "anjy",    "anki",     "anpe"};
    const BackupSwitches sw = BackupSwitches::current();
    if (sw.lessen)
        tables << QStringLiteral("essenbuc") << QStringLiteral("essenart");
    if (sw.lrechnungen)
        tables << QStringLiteral("rechnpos") << QStringLiteral("rechnblk") << QStringLiteral("rechnung");
    if (sw.ldienstplan)
        tables << QStringLiteral("dienstwt") << QStringLiteral("dienstz") << QStringLiteral("dienstp")
               << QStringLiteral("diensta");
    tables << QStringLiteral("mabfun") << QStringLiteral("funktion");
    bool ok = true;
    for (const QString &t : tables)
        if (c.tableExists(t, QStringLiteral("main")))
            ok = c.exec(QStringLiteral("DELETE FROM main.") + t) && ok;
    if (c.tableExists(QStringLiteral("ids"), QStringLiteral("main")))
        ok = c.exec(QStringLiteral("DELETE FROM main.ids")) &&
             c.exec(QStringLiteral("INSERT INTO main.ids (tablename, nextid, returnids) "
                                   "VALUES ('AUSWERT', 1000, '')")) &&
             ok;
    // The client's rows of the system tables: tasks, bank accounts, definitions, areas.
    if (sw.ltasks)
        tabledeletemansets(QStringLiteral("boTask"));
    tabledeletemansets(QStringLiteral("boSysmba"));
    tabledeletemansets(QStringLiteral("boSysmpr"));
    tabledeletemansets(QStringLiteral("boSysman"), QStringLiteral("parentnr"));
    if (!ok)
        MsgErr(c.lastError());
    ManUpdate();
    closedb();
    return opendb(Value(), true);
}

// ---------------------------------------------------------------- backup directory

ManClientDirectory::ManClientDirectory(xmandant &man, const QString &systemFolder, const QString &dataFolder)
    : LocalClientDirectory(systemFolder, dataFolder), m_man(man)
{
}

QList<BackupClient> ManClientDirectory::clients(int group)
{
    QList<BackupClient> all = LocalClientDirectory::clients(group);
    if (group > 0)
        return all;
    // All clients means those the client manager offers: within its filters.
    const QList<qint64> within = m_man.mandanten();
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&within](const BackupClient &b) { return !within.contains(b.mannr); }),
              all.end());
    return all;
}

bool ManClientDirectory::activate(qint64 mannr)
{
    return m_man.setmandant(mannr);
}

qint64 ManClientDirectory::choose(const QString &label)
{
    return m_man.selectmandant(label);
}

} // namespace kita
