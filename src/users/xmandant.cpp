/*
 * Keeps track of the active client and opens, switches and closes its session. Control runs
 * through opendb: activate loads the client's SYSMAN row and sets number and id, closedb drops the
 * old session, and openlocal or openserver makes the new one current. login, changemandant,
 * setmandant and scanmandanten choose a number, store it in nmannr and then call opendb. Lookups
 * go through sys(), which can reach the system tables even while no client is open, and several
 * add the conditions of withinfilters. SystemScope provides a temporary session for forms shown
 * before a client is open.
 */
#include "users/xmandant.h"

#include "app/xapplication.h"
#include "data/clientschema.h"
#include "data/dataservices.h"
#include "data/hooks.h"
#include "data/likepattern.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "ui/formsregistry.h"
#include "users/usersettings.h"
#include "util/escape.h"
#include "util/messages.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

const QString kAllgemein = QStringLiteral("Allgemein");

// Native separators with one at the end. An empty folder stays empty, because adding a separator
// would turn it into the root directory.
QString withSep(const QString &folder)
{
    QString f = QDir::toNativeSeparators(folder);
    if (!f.isEmpty() && !f.endsWith(QDir::separator()))
        f += QDir::separator();
    return f;
}

// Counterpart of withSep for building paths with '/'. The size check keeps a lone "/" intact, so
// the root does not become an empty path.
QString withoutSep(const QString &folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f;
}

// Accepts a logical value or a text. Of a text only the first four letters count, in any case, so
// "excl" and "Exclusive" both ask for an exclusive open; null does not.
bool isExclusive(const Value &v)
{
    if (v.isNull())
        return false;
    if (v.type() == u'L')
        return v.toBool();
    return v.toString().trimmed().left(4).toUpper() == u"EXCL";
}

} // namespace

// ---------------------------------------------------------------- system scope

SystemScope::SystemScope(xapplication &app) : m_previous(currentSession())
{
    // With a session already open the scope creates nothing, m_session stays empty, and the
    // destructor has nothing to undo.
    if (m_previous && m_previous->isOpen())
        return;
    m_folder = withoutSep(app.ctmppath) + QStringLiteral("/mansystem");
    m_session = std::make_unique<Session>();
    // On failure the message is shown and the scope remains without a session; code after it runs
    // on whatever session was current before.
    if (!m_session->open(m_folder, app.csyspath)) {
        MsgErr(m_session->lastError());
        m_session.reset();
        return;
    }
    m_session->makeCurrent();
}

SystemScope::~SystemScope()
{
    if (!m_session)
        return;
    // Restores the earlier session only if this one is still current, so a session made current
    // inside the scope is not displaced.
    if (currentSession() == m_session.get())
        setCurrentSession(m_previous);
    // The session has to go before its folder, since open database files can keep the folder from
    // being deleted.
    m_session.reset();
    QDir(m_folder).removeRecursively();
}

// ---------------------------------------------------------------- client manager

namespace {
// The manager constructed last; current() returns null before the first one exists and after that
// one is destroyed.
xmandant *g_current = nullptr;
}

xmandant *xmandant::current()
{
    return g_current;
}

xmandant::xmandant(xapplication &app) : m_app(app)
{
    g_current = this;
}

xmandant::~xmandant()
{
    if (g_current == this)
        g_current = nullptr;
    // The current-session pointer does not own the session, so it is cleared before the member
    // m_session is destroyed and would leave it dangling.
    if (m_session && currentSession() == m_session.get())
        setCurrentSession(nullptr);
}

// Finds a connection to the system tables in this order: the server connection, the current open
// session, then a private connection kept in m_sysconn. May return null, which callers must check.
// The result is borrowed and, when it belongs to a session, is invalid once that session closes,
// so fetch it anew after closedb.
Connection *xmandant::sys()
{
    if (m_app.lserverdb) {
        xodbc *odbc = dataHooks().serverOdbc;
        return odbc && odbc->isConnected() ? &odbc->connection() : nullptr;
    }
    if (Session *s = currentSession(); s && s->isOpen())
        return &s->connection();
    // Checked first because opening or attaching a missing SQLite file would create an empty one.
    const QString file = withoutSep(m_app.csyspath) + u'/' + QString::fromLatin1(Session::kDatabaseFile);
    if (!QFileInfo::exists(file))
        return nullptr;
    if (!m_sysconn) {
        m_sysconn = std::make_unique<SqliteConnection>();
        // An in-memory main database with the system file attached under the system schema name
        // lets the names built by table() work here just as in a session.
        if (!m_sysconn->open(QStringLiteral(":memory:")) ||
            !m_sysconn->attach(file, QString::fromLatin1(Session::kSystemSchema))) {
            m_sysconn.reset();
            return nullptr;
        }
    }
    return m_sysconn.get();
}

// Adds the system schema for local databases and leaves the bare name for a server. The name goes
// into the SQL text unquoted, so pass fixed table names, not input.
QString xmandant::table(const char *name)
{
    const QString t = QString::fromLatin1(name);
    return m_app.lserverdb ? t : QString::fromLatin1(Session::kSystemSchema) + u'.' + t;
}

// True only when groups are in use, the filter is on, a group is chosen and SYSMGR has at least
// one row.
bool xmandant::groupfilter()
{
    if (!lmangroups || !lgroupfilteron || nmangroupnr <= 0)
        return false;
    // An installation without client groups has every client in none.
    Connection *c = sys();
    return c &&
           c->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table("sysmgr"), {}, Value(qint64(0)))
                   .toInt() > 0;
}

// Returns conditions that each begin with AND, so the caller's statement needs a WHERE already and
// must give SYSMAN the alias m. The group number is appended to params, so values for placeholders
// that stand earlier in the SQL must be in params before the call, and later ones added after it.
QString xmandant::withinfilters(Params &params, bool withmanfilter)
{
    QString where;
    // The brackets keep an OR inside cmanfilter from loosening the conditions around it.
    if (withmanfilter && !cmanfilter.trimmed().isEmpty())
        where += QStringLiteral(" AND (") + cmanfilter + u')';
    if (groupfilter()) {
        where += QStringLiteral(" AND m.mannr IN (SELECT g.mannr FROM ") + table("sysmgm") +
                 QStringLiteral(" g WHERE g.mangrpnr = ?)");
        params << Value(nmangroupnr);
    }
    return where;
}

// Numbers of the clients visible under both filters, ascending; getfirstmandant and getnextmandant
// rely on that order. A failed query gives an empty list, just like no clients.
QList<qint64> xmandant::mandanten()
{
    QList<qint64> out;
    Connection *c = sys();
    if (!c)
        return out;
    Params p;
    const QString sql = QStringLiteral("SELECT m.mannr FROM ") + table("sysman") + QStringLiteral(" m") +
                        QStringLiteral(" WHERE 1 = 1") + withinfilters(p) +
                        QStringLiteral(" ORDER BY m.mannr");
    QueryResult r;
    if (c->query(sql, p, r))
        for (const auto &row : r.rows)
            out << row.value(0).toInt();
    return out;
}

int xmandant::countmandanten()
{
    return int(mandanten().size());
}

qint64 xmandant::getfirstmandant()
{
    const QList<qint64> all = mandanten();
    return all.isEmpty() ? 0 : all.first();
}

// Queries the list afresh, and mannr itself need not be in it: with clients 2, 5 and 9, a call
// with 3 returns 5, and one with 9 returns 0.
qint64 xmandant::getnextmandant(qint64 mannr)
{
    for (qint64 n : mandanten())
        if (n > mannr)
            return n;
    return 0;
}

// Looks the client up without any filter, so a row may come back for a client outside the active
// group; login uses that difference. Keys are lower-case column names, and an empty result means
// no such client.
QHash<QString, Value> xmandant::sysmanrow(qint64 mannr)
{
    QHash<QString, Value> row;
    Connection *c = sys();
    QueryResult r;
    if (!c || mannr <= 0 ||
        !c->query(QStringLiteral("SELECT * FROM ") + table("sysman") + QStringLiteral(" WHERE mannr = ?"),
                  {Value(mannr)}, r) ||
        r.isEmpty())
        return row;
    for (int i = 0; i < r.columns.size(); ++i)
        row.insert(r.columns.at(i).name.toLower(), r.rows.first().value(i));
    return row;
}

// Loads the client's row and publishes number and id to the application, without opening a
// database. A number of 0 or less means the current nmannr. If there is no row, id and both paths
// are cleared while nmannr and ds keep their former values.
bool xmandant::activate(qint64 mannr)
{
    const qint64 n = mannr > 0 ? mannr : nmannr;
    cuserpath.clear();
    cgrouppath.clear();
    const QHash<QString, Value> row = sysmanrow(n);
    if (row.isEmpty()) {
        id.clear();
        return false;
    }
    ds = row;
    cuserpath = ds.value(QStringLiteral("mupfad")).toString().trimmed();
    cgrouppath = ds.value(QStringLiteral("mgpfad")).toString().trimmed();
    id = ds.value(QStringLiteral("id")).toString().trimmed();
    nmannr = n;
    m_app.nmannr = n;
    m_app.cmanid = id;
    afteractivate();
    return true;
}

// Uses the folder in cmanpath, or, with several clients in separate databases, a subfolder of
// cdatapath named after the client's id. That is why activate must have run before.
bool xmandant::openlocal(bool excl)
{
    QString folder = withoutSep(m_app.cmanpath);
    if (m_app.lmultiplemandant && m_app.lmultipledatabases) {
        if (id.isEmpty())
            return MsgErr(QStringLiteral("Mandant ohne ID!"));
        folder = withoutSep(m_app.cdatapath) + u'/' + id;
        // The search path is remembered before the first change and rebuilt from that copy each
        // time. Without it, every switch of client would add another system and client folder to
        // csetpath.
        if (!m_basepathknown) {
            m_basepath = m_app.csetpath.trimmed();
            m_basepathknown = true;
        }
        QStringList path;
        if (!m_basepath.isEmpty())
            path << m_basepath;
        path << QDir::toNativeSeparators(withoutSep(m_app.csyspath)) << QDir::toNativeSeparators(folder);
        m_app.csetpath = path.join(QStringLiteral(", "));
        m_app.cmanpath = withSep(folder);
    }
    const QString file =
        QDir::toNativeSeparators(folder + u'/' + QString::fromLatin1(Session::kDatabaseFile));
    auto s = std::make_unique<Session>();
    if (!QFileInfo::exists(file))
        return MsgErr(QStringLiteral("Datei nicht vorhanden: ") + file);
    if (!s->openExisting(folder, m_app.csyspath))
        return MsgErr(s->lastError());
    // The exclusive hold can only be tried on an open session. If it is refused, the session is
    // closed again, and m_session has not been touched yet.
    if (excl && !s->clientHold().change(ClientHold::Mode::Exclusive)) {
        s->close();
        return MsgErr(QStringLiteral("Der Mandant ") + getmanname() +
                      QStringLiteral(" kann nicht exclusiv geöffnet werden!"));
    }
    m_session = std::move(s);
    m_session->makeCurrent();
    m_app.cdatabase = file;
    return true;
}

bool xmandant::openserver()
{
    // The client's rows are on the server, told apart by its number; the session only
    // holds the cursors of the work, beside the system folder's own tables.
    auto s = std::make_unique<Session>();
    if (!s->openSystem(m_app.csyspath))
        return MsgErr(s->lastError());
    m_session = std::move(s);
    m_session->makeCurrent();
    return true;
}

// activate comes first because openlocal needs the id, and because a client without a SYSMAN row
// then returns before the open session is closed. lnoafteropen leaves out the afteropen step.
bool xmandant::opendb(const Value &vexcl, bool lnoafteropen)
{
    if (!activate(nmannr))
        return false;
    closedb();
    // Every form of the client reads its table definitions from the catalogue, also on a
    // start that brought no schema up to date.
    registerClientSchema();
    if (m_app.lserverdb ? !openserver() : !openlocal(isExclusive(vexcl)))
        return false;
    setcaption();
    if (m_app.opt)
        m_app.opt->readman();
    if (!lnoafteropen)
        afteropen();
    return true;
}

// May be called with nothing open. The session stops being current before it is closed, so no code
// picks up a closed one through currentSession().
bool xmandant::closedb()
{
    if (m_session) {
        if (currentSession() == m_session.get())
            setCurrentSession(nullptr);
        m_session->close();
        m_session.reset();
    }
    // On a server it names the server's database, which stays.
    if (!m_app.lserverdb)
        m_app.cdatabase.clear();
    return true;
}

qint64 xmandant::selectmandant(const QString &clabel)
{
    SystemScope scope(m_app);
    return formsRegistry().doform(cmanselectform, {Value(clabel)}).toInt();
}

void xmandant::createmandant()
{
    SystemScope scope(m_app);
    formsRegistry().doform(cmaneditform, {Value(QStringLiteral("~NEW~"))});
}

// Picks the client to open: number 1 in a single-client installation, the first visible one with
// automatic login, otherwise the user's default, the sole client or the one selected in the form.
// If there are none, the form for a new client is offered once. Returns false when no number
// results or opening fails.
bool xmandant::login()
{
    qint64 n = 0;
    if (!m_app.lmultiplemandant) {
        n = 1;
    } else if (m_app.lautologin) {
        n = getfirstmandant();
    } else {
        int count = countmandanten();
        if (count == 0) {
            createmandant();
            count = countmandanten();
            if (count == 0)
                return false;
        }
        n = settingValue(userSettingDefs().defaultmandant, SettingStores(&m_app)).toInt();
        // A default outside the active group is not opened: the group decides what the
        // user may see. One that names no client at all fails below.
        if (n > 0 && !sysmanrow(n).isEmpty() && !ismannr(n))
            n = 0;
        // A default of 0 or one dropped above lands here; with one visible client there is nothing
        // to choose, so the form is skipped.
        if (n <= 0)
            n = count == 1 ? getfirstmandant() : selectmandant();
    }
    if (n <= 0)
        return false;
    nmannr = n;
    return opendb();
}

void xmandant::change()
{
    if (!m_app.lmultiplemandant)
        return;
    if (m_app.host && !m_app.host->closeallforms()) {
        MsgInfo(QStringLiteral("Schließen Sie bitte zuerst alle offenen Fenster!"));
        return;
    }
    // A cancelled form has to yield 0 or less, or the current number, to leave the client as it
    // is.
    const qint64 chosen = selectmandant();
    if (chosen > 0 && chosen != nmannr)
        changemandant(chosen, nmangroupnr);
}

// The data services belong to the client being left, so they are closed before the switch and
// opened again only once a client is open. On failure the old client and group are restored and
// reopened, and aftermanchanged is not called.
void xmandant::changemandant(qint64 mannr, qint64 mangroupnr)
{
    const qint64 oldman = nmannr;
    const qint64 oldgroup = nmangroupnr;
    closedb();
    closeDataServices();
    nmannr = mannr;
    nmangroupnr = mangroupnr;
    // The group must be copied to the application by hand, here and on the way back; the client
    // number is copied by activate.
    m_app.nmangroupnr = mangroupnr;
    if (opendb()) {
        openDataServices();
        aftermanchanged();
        return;
    }
    MsgInfo(QStringLiteral("Der gewählte Mandant kann nicht geöffnet werden!"));
    nmannr = oldman;
    nmangroupnr = oldgroup;
    m_app.nmangroupnr = oldgroup;
    if (opendb())
        openDataServices();
}

// Switches without touching the data services or the group. Asking for the client that is already
// open is a success without reopening. If the new one fails, the old one is opened again and the
// result is still false.
bool xmandant::setmandant(qint64 mannr)
{
    if (mannr <= 0)
        return false;
    if (mannr == nmannr && (m_session || m_app.lserverdb))
        return true;
    const qint64 old = nmannr;
    closedb();
    nmannr = mannr;
    if (opendb())
        return true;
    nmannr = old;
    if (old > 0)
        opendb();
    return false;
}

// Changes the active client's data, caption and options but leaves the open session alone, unlike
// setmandant.
bool xmandant::setactivemandant(qint64 mannr)
{
    if (!activate(mannr))
        return false;
    setcaption();
    if (m_app.opt)
        m_app.opt->readman();
    return true;
}

void xmandant::changemangroup(qint64 mangroupnr)
{
    if (mangroupnr <= 0 || mangroupnr == nmangroupnr)
        return;
    const qint64 old = nmangroupnr;
    // The group is set before login, because the client list and the check of the default number
    // in login are filtered by it. If login fails, the old group is restored and login runs again.
    nmangroupnr = mangroupnr;
    m_app.nmangroupnr = mangroupnr;
    closeDataServices();
    if (!login()) {
        nmangroupnr = old;
        m_app.nmangroupnr = old;
        login();
    }
    openDataServices();
}

void xmandant::changemangroup()
{
    if (m_app.host && !m_app.host->closeallforms()) {
        MsgInfo(QStringLiteral("Schließen Sie bitte zuerst alle offenen Fenster!"));
        return;
    }
    QString picked;
    {
        // The inner block ends the temporary session, if there is one, before changemandant opens
        // a client's own.
        SystemScope scope(m_app);
        picked = formsRegistry().doform(QStringLiteral("sysdpfMandanten")).toString();
    }
    // The form answers with client and group as "12#3", giving client 12 and group 3. An empty
    // answer makes both 0, and nothing changes.
    const qint64 mannr = picked.section(u'#', 0, 0).trimmed().toLongLong();
    const qint64 group = picked.section(u'#', 1, 1).trimmed().toLongLong();
    if (mannr > 0 && group > 0)
        changemandant(mannr, group);
}

// Ends a scan and reopens the client that was active when it began, or the last one scanned if
// there was none. The reopening is an ordinary, non-exclusive one.
void xmandant::restorescanned(qint64 last)
{
    m_scan = false;
    const qint64 back = nscanmannr > 0 ? nscanmannr : last;
    nscanmannr = 0;
    nmannr = back;
    if (back > 0)
        opendb();
}

// Call it in a loop: each true leaves the next client open, and false ends the scan with the
// starting client reopened. With clients 2, 5 and 9 and 5 active, the calls open 2, 5 and 9, then
// return false and go back to 5. Clients that cannot be opened are skipped.
bool xmandant::scanmandanten(const QString &cexcl, bool lforcedscan)
{
    const bool excl = cexcl.left(4).toUpper() == u"EXCL";
    // The maintenance that asks for exclusive opens works on the database before the
    // program's own steps of an opening run on it.
    const Value mode(excl);
    if (!m_scan) {
        nscanmannr = nmannr;
        const QList<qint64> candidates = m_app.lmultiplemandant ? mandanten() : QList<qint64>{1};
        if (candidates.isEmpty())
            return false;
        closedb();
        for (qint64 n : candidates) {
            nmannr = n;
            if (opendb(mode, excl)) {
                m_scan = true;
                return true;
            }
        }
        nmannr = nscanmannr;
        restorescanned(0);
        return false;
    }
    const qint64 last = nmannr;
    closedb();
    // Where clients share one database, the first pass has already covered it, so the scan stops
    // after one client unless lforcedscan asks for each of them.
    if (!lforcedscan && (!m_app.lmultiplemandant || !m_app.lmultipledatabases)) {
        restorescanned(last);
        return false;
    }
    for (qint64 n = getnextmandant(last); n > 0; n = getnextmandant(n)) {
        nmannr = n;
        if (opendb(mode, excl))
            return true;
    }
    restorescanned(last);
    return false;
}

void xmandant::setcaption()
{
    if (!m_app.lmultiplemandant)
        return;
    const QString base = m_app.cappname;
    if (lcaptionmanname && !id.isEmpty())
        m_app.setCaption(base + QStringLiteral(" - ") + getmanname() + QStringLiteral(" (") + id + u')');
    else
        m_app.setCaption(base + QStringLiteral(" - ") + id);
}

// For a positive mannr the name comes from the database, and a client outside the active group
// gives an empty text; otherwise the loaded row ds is used. The space between name and name2 is
// added only if both are filled.
QString xmandant::getmanname(bool lshort, qint64 mannr)
{
    QHash<QString, Value> row;
    if (mannr > 0) {
        if (groupfilter() && !ismannr(mannr))
            return QString();
        row = sysmanrow(mannr);
        if (row.isEmpty())
            return QString();
    } else {
        row = ds;
    }
    if (lshort)
        return row.value(QStringLiteral("einrichtng")).toString().trimmed();
    const QString name = row.value(QStringLiteral("name")).toString().trimmed();
    const QString name2 = row.value(QStringLiteral("name2")).toString().trimmed();
    return name.isEmpty() || name2.isEmpty() ? name + name2 : name + u' ' + name2;
}

// Tests the number against the group filter but not against cmanfilter, so a client missing from
// mandanten() can still pass.
bool xmandant::ismannr(qint64 mannr)
{
    if (mannr <= 0)
        return false;
    Connection *c = sys();
    if (!c)
        return false;
    Params p{Value(mannr)};
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table("sysman") + QStringLiteral(" m") +
                        QStringLiteral(" WHERE m.mannr = ?") + withinfilters(p, false);
    return c->selectValue(sql, p, Value(qint64(0))).toInt() > 0;
}

qint64 xmandant::getmannrofid(const QString &cid)
{
    const QString v = cid.trimmed();
    Connection *c = sys();
    if (v.isEmpty() || !c)
        return 0;
    Params p{Value(v)};
    const QString sql = QStringLiteral("SELECT m.mannr FROM ") + table("sysman") +
                        QStringLiteral(" m WHERE trim(m.id) = ?") + withinfilters(p, false) +
                        QStringLiteral(" ORDER BY m.mannr");
    return c->selectValue(sql, p, Value(qint64(0))).toInt();
}

// Compares with einrichtng, the short name that getmanname returns for lshort, not with name. Of
// several matches the lowest number is taken; 0 means none.
qint64 xmandant::getmannrofname(const QString &cname)
{
    const QString v = cname.trimmed();
    Connection *c = sys();
    if (v.isEmpty() || !c)
        return 0;
    Params p{Value(v)};
    const QString sql = QStringLiteral("SELECT m.mannr FROM ") + table("sysman") +
                        QStringLiteral(" m WHERE trim(m.einrichtng) = ?") + withinfilters(p, false) +
                        QStringLiteral(" ORDER BY m.mannr");
    return c->selectValue(sql, p, Value(qint64(0))).toInt();
}

// A negative number asks for the active group, and only then is a missing name replaced by the
// standard text; an unknown explicit number gives an empty one.
QString xmandant::getmangroupname(qint64 mangroupnr)
{
    const bool active = mangroupnr < 0;
    const qint64 n = active ? nmangroupnr : mangroupnr;
    Connection *c = sys();
    QString name;
    if (c)
        name = c->selectValue(QStringLiteral("SELECT name FROM ") + table("sysmgr") +
                                  QStringLiteral(" WHERE mangrpnr = ?"),
                              {Value(n)})
                   .toString()
                   .trimmed();
    if (name.isEmpty() && active)
        return QStringLiteral("STANDARD-GRUPPE");
    return name;
}

qint64 xmandant::getmangroupnrbyname(const QString &cname)
{
    const QString v = cname.trimmed();
    Connection *c = sys();
    if (v.isEmpty() || !c)
        return 0;
    return c
        ->selectValue(QStringLiteral("SELECT mangrpnr FROM ") + table("sysmgr") +
                          QStringLiteral(" WHERE trim(name) = ? ORDER BY mangrpnr"),
                      {Value(v)}, Value(qint64(0)))
        .toInt();
}

QString xmandant::getmaindioezese()
{
    Connection *c = sys();
    if (!c)
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT dioezese FROM ") + table("sysmgr") +
                      QStringLiteral(" GROUP BY dioezese ORDER BY COUNT(*), dioezese"))
        .toString()
        .trimmed();
}

qint64 xmandant::getmainmangroupnr()
{
    Connection *c = sys();
    if (!c)
        return 0;
    // Of groups with as many clients, the lowest number.
    return c
        ->selectValue(QStringLiteral("SELECT mangrpnr FROM ") + table("sysmgm") +
                          QStringLiteral(" GROUP BY mangrpnr ORDER BY COUNT(*) DESC, mangrpnr"),
                      {}, Value(qint64(0)))
        .toInt();
}

void xmandant::setbankverbindung()
{
    // Reset first, so that a client without a bank account does not keep the details of the one
    // before. The account with the lowest lfdnr is used, then the lowest banknr.
    mb = Bankverbindung();
    Connection *c = sys();
    QueryResult r;
    if (!c || nmannr <= 0 ||
        !c->tableExists(QStringLiteral("sysmba"), m_app.lserverdb ? QString() : QStringLiteral("sys")) ||
        !c->query(QStringLiteral("SELECT name, kontonr, blz, iban, bic FROM ") + table("sysmba") +
                      QStringLiteral(" WHERE mannr = ? ORDER BY lfdnr, banknr"),
                  {Value(nmannr)}, r) ||
        r.isEmpty())
        return;
    const QList<Value> &row = r.rows.first();
    mb.name = row.value(0).toString().trimmed();
    mb.kontonr = row.value(1).toString().trimmed();
    mb.blz = row.value(2).toString().trimmed();
    mb.iban = formatIBAN(row.value(3).toString().trimmed());
    mb.bic = row.value(4).toString().trimmed();
}

// Builds one entry per group with its client numbers as text. The sort by group matters, since a
// new entry starts whenever the number changes: rows (1,3), (1,7), (2,7) become "3;7;" for group 1
// and "7;" for group 2. The functions below read this array, so call it first.
bool xmandant::fillmgmarray()
{
    amgm.clear();
    nmgmcount = 0;
    cmgmnumbers.clear();
    Connection *c = sys();
    QueryResult r;
    if (!c || !c->query(QStringLiteral("SELECT mangrpnr, mannr FROM ") + table("sysmgm") +
                            QStringLiteral(" ORDER BY mangrpnr, mannr"),
                        {}, r))
        return false;
    for (const auto &row : r.rows) {
        const qint64 group = row.value(0).toInt();
        if (amgm.isEmpty() || amgm.last().group != group)
            amgm.append({group, QString()});
        amgm.last().numbers += QString::number(row.value(1).toInt()) + u';';
    }
    nmgmcount = int(amgm.size());
    // The leading ';' puts a separator on both sides of each number, which the search in
    // isgroupinaktgroup depends on.
    cmgmnumbers = u';' + getmannummernofgroup(nmangroupnr);
    return nmgmcount > 0;
}

QString xmandant::getmannummernofgroup(qint64 ngroupnr) const
{
    if (ngroupnr <= 0)
        return QString();
    for (const Membership &m : amgm)
        if (m.group == ngroupnr)
            return m.numbers;
    return QString();
}

// True when every client of the group is also in cmgmnumbers. Searching for ";7;" keeps 7 from
// matching 17. A group without clients is not counted as contained.
bool xmandant::isgroupinaktgroup(qint64 ngroupnr) const
{
    const QStringList numbers = getmannummernofgroup(ngroupnr).split(u';', Qt::SkipEmptyParts);
    if (numbers.isEmpty())
        return false;
    for (const QString &n : numbers)
        if (!cmgmnumbers.contains(u';' + n + u';'))
            return false;
    return true;
}

// Replaces cmgmnumbers with the clients of ngroupnr and leaves it so; later calls of
// isgroupinaktgroup compare with that group until fillmgmarray runs again.
bool xmandant::includessubgroups(qint64 ngroupnr)
{
    cmgmnumbers = u';' + getmannummernofgroup(ngroupnr);
    for (const Membership &m : amgm)
        if (m.group != ngroupnr && isgroupinaktgroup(m.group))
            return true;
    return false;
}

QList<xmandant::Choice> xmandant::selectchoices(const QString &searchIn, const QString &sort, bool reader)
{
    QList<Choice> out;
    Connection *c = sys();
    if (!c)
        return out;
    Params p;
    QString sql = QStringLiteral("SELECT m.mannr, m.einrichtng, m.ort, m.id FROM ") + table("sysman") +
                  QStringLiteral(" m WHERE trim(coalesce(m.status, '')) = ''") + withinfilters(p);
    const QString search = searchIn.trimmed();
    // A single character is ignored as a search and the list stays unrestricted. From two on, any
    // of the three fields may contain the text, each with its own placeholder, added after the
    // group number.
    if (search.size() >= 2) {
        QStringList any;
        for (const char *field : {"m.einrichtng", "m.ort", "m.id"}) {
            any << QStringLiteral("upper(%1) LIKE upper(?)").arg(QString::fromLatin1(field)) +
                       likeEscapeClause();
            p << Value(containsPattern(search, c->dialect()));
        }
        sql += QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + u')';
    }
    if (reader)
        sql += QStringLiteral(" AND coalesce(m.zenthide, 0) = 0");
    const QString mode = sort.trimmed().toUpper();
    if (mode == u"ID")
        sql += QStringLiteral(" ORDER BY m.id, m.einrichtng");
    else if (mode == u"ORT")
        sql += QStringLiteral(" ORDER BY m.ort, m.einrichtng");
    else
        sql += QStringLiteral(" ORDER BY m.einrichtng");
    QueryResult r;
    if (!c->query(sql, p, r))
        return out;
    for (const auto &row : r.rows)
        out.append({row.value(0).toInt(), row.value(1).toString().trimmed(),
                    row.value(2).toString().trimmed(), row.value(3).toString().trimmed()});
    return out;
}

// Compares trimmed and in upper case; an empty region finds the groups whose dioezese is blank or
// null.
QList<QPair<qint64, QString>> xmandant::groupsofregion(const QString &region)
{
    QList<QPair<qint64, QString>> out;
    Connection *c = sys();
    QueryResult r;
    if (!c || !c->query(QStringLiteral("SELECT mangrpnr, name FROM ") + table("sysmgr") +
                            QStringLiteral(" WHERE upper(trim(coalesce(dioezese, ''))) = ? ORDER BY name, "
                                           "mangrpnr"),
                        {Value(region.trimmed().toUpper())}, r))
        return out;
    for (const auto &row : r.rows)
        out.append({row.value(0).toInt(), row.value(1).toString().trimmed()});
    return out;
}

} // namespace kita
