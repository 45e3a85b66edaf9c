#include "data/bo.h"

#include "data/bo_p.h"
#include "data/boenv.h"
#include "data/cursors.h"
#include "data/insertreturning.h"
#include "data/odbc.h"
#include "data/readoutcome.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/storefailure.h"
#include "data/systables.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QSet>
#include <atomic>
#include <optional>

namespace kita {

namespace {

// The table's place as the user knows it: the folder of its path macro ("%d\\" the client's,
// "%s\\" the installation's) resolved, never the macro itself.
QString tablePlace(const QString &path, const QString &table)
{
    if (path.size() >= 3 && path[0] == u'%' && (path[2] == u'\\' || path[2] == u'/')) {
        const QString folder = appContext().folder(path[1].toLower());
        if (folder.isEmpty())
            return table;
        return QDir::toNativeSeparators(QDir(folder).filePath(table));
    }
    return path + table;
}

std::atomic<int> g_aliasCounter{0};

// The objects of this thread whose last read failed (as against found no record). An
// object reads on the thread of its session.
QSet<const xbo *> &failedReads()
{
    thread_local QSet<const xbo *> objects;
    return objects;
}

thread_local int t_failuresToldByCaller = 0;
// A read of this thread is under way: its refusals are the read's failure, which a caller
// that tells it itself (ReadFailuresToldByCaller) does not want shown.
thread_local int t_reading = 0;

struct Reading
{
    Reading() { ++t_reading; }
    ~Reading() { --t_reading; }
    Reading(const Reading &) = delete;
    Reading &operator=(const Reading &) = delete;
};

} // namespace

bool readFailed(const xbo &bo)
{
    return failedReads().contains(&bo);
}

ReadFailuresToldByCaller::ReadFailuresToldByCaller()
{
    ++t_failuresToldByCaller;
}

ReadFailuresToldByCaller::~ReadFailuresToldByCaller()
{
    --t_failuresToldByCaller;
}

bool ReadFailuresToldByCaller::active()
{
    return t_failuresToldByCaller > 0;
}

namespace bodetail {

QString quoteName(const QString &name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// Texts of fixed width are stored without trailing blanks and cut to their width,
// as the table engine keeps them; memos travel unchanged.
Value storageValue(const BoField &f, const Value &v)
{
    if (f.type == u'C') {
        QString s = v.isString() ? v.toString() : strtotype(v, u'C').toString();
        if (f.width > 0 && s.size() > f.width)
            s.truncate(f.width);
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1) == u' ')
            --n;
        s.truncate(n);
        return Value(s);
    }
    if (v.isNull())
        return Value::emptyOf(f.type);
    return v;
}

bool isNumericType(QChar t)
{
    return t == u'N' || t == u'I' || t == u'Y';
}

} // namespace bodetail

using namespace bodetail;

struct xbo::Statements
{
    Connection *conn = nullptr;
    quint64 generation = 0; // the connection's shape generation when they were lent
    // Lent by the connection: the next object of the table finds them prepared.
    CachedStatement s[kStmtCount];
};

xbo::xbo() : m_def(new BoTableDef), m_store(new BoTableDef), m_stmts(new Statements) {}

xbo::~xbo()
{
    failedReads().remove(this);
    if (!clockkey.isEmpty())
        freelock();
}

void xbo::define(const BoDef &def)
{
    cprimarytable = QString::fromLatin1(def.table);
    ckeyfield = QString::fromLatin1(def.key);
    cdsid = QString::fromLatin1(def.dsid);
    cname = QString::fromUtf8(def.name);
    cpath = QString::fromLatin1(def.path);
    cmode = QString::fromLatin1(def.mode);
    cautokeymode = QString::fromLatin1(def.autokeymode);
    lappendonsave = def.appendonsave;
    lbufferoriginal = def.bufferoriginal;
    llogdatachange = def.logdatachange;
    lrecallzerosets = def.recallzerosets;
    cforeignkeyfield = QString::fromLatin1(def.foreignkey);
    cforeigndsid = QString::fromLatin1(def.foreigndsid);
}

Connection *xbo::connection() const
{
    // A class in server mode stores through the application's SQL connection.
    if (onServer(cmode))
        return serverConnection();
    // Asked at every statement: only the session, not the whole environment.
    Session *s = m_env ? m_env->session : currentSession();
    if (!s || !s->isOpen())
        return nullptr;
    return &s->connection();
}

void xbo::detachDef()
{
    if (!m_defShared)
        return;
    m_def.reset(new BoTableDef(*m_def));
    m_defShared = false;
}

// The statement texts depend on the table and its fields only; they are built
// when a statement is prepared, not at every use.
QString xbo::statementSql(int which, const Connection *c) const
{
    const QString key = quoteName(ckeyfield);
    switch (which) {
    case kSelect:
    case kSelectLocked: {
        QStringList cols;
        if (ownReadFields())
            cols << creadfields.trimmed(); // the program's own text (casts of long texts)
        else
            for (const BoField &f : m_store->fields())
                cols << quoteName(f.name);
        const QString select =
            QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + m_table;
        const QString where = QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
        // SQLite's write transaction holds the whole database already; a server locks the row.
        const QString dialect = c ? c->dialect() : QString();
        if (which == kSelectLocked && dialect == u"mssql")
            return select + QStringLiteral(" WITH (UPDLOCK, ROWLOCK)") + where;
        if (which == kSelectLocked && dialect == u"mysql")
            return select + where + QStringLiteral(" LIMIT 1 FOR UPDATE");
        return select + where + QStringLiteral(" LIMIT 1");
    }
    case kInsert: {
        // The server assigns the key of mode E itself: the key column is left out.
        const bool serverKey = serverAssignsKey();
        QStringList cols, places;
        for (int i = 0; i < m_store->fieldCount(); ++i) {
            if (serverKey && i == m_keyIndex)
                continue;
            cols << quoteName(m_store->field(i).name);
            places << QStringLiteral("?");
        }
        // A server that hands the key back with the insert saves asking for it after.
        const QString returning =
            serverKey && returnsInsertedKeys(c) ? QStringLiteral(" RETURNING ") + key : QString();
        return QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") +
               cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               places.join(QStringLiteral(", ")) + u')' + returning;
    }
    case kUpdate:
    case kUpdateKey: {
        // A key that stays is not assigned: the engine then leaves the key's indexes alone.
        QStringList sets;
        for (int i = 0; i < m_store->fieldCount(); ++i)
            if (which == kUpdateKey || i != m_keyIndex)
                sets << quoteName(m_store->field(i).name) + QStringLiteral(" = ?");
        return QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") +
               sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
    }
    case kExists:
        return QStringLiteral("SELECT 1 FROM ") + m_table + QStringLiteral(" WHERE ") + key +
               QStringLiteral(" = ? LIMIT 1");
    case kDelete:
        return QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE ") + key +
               QStringLiteral(" = ?");
    default:
        return QString();
    }
}

Statement *xbo::stmt(int which)
{
    return stmt(which, connection());
}

Statement *xbo::stmt(int which, Connection *c)
{
    if (!c)
        return nullptr;
    // Statements of another connection, of an earlier opening or of tables changed since
    // are taken anew (from the connection's kept ones where it still has them).
    if (m_stmts->conn != c || m_stmts->generation != c->shapeGeneration()) {
        for (auto &p : m_stmts->s)
            p.reset();
        m_stmts->conn = c;
        m_stmts->generation = c->shapeGeneration();
    }
    auto &p = m_stmts->s[which];
    // Every use binds each of its places again: the values bound last stay, so that
    // the engine reuses their buffers.
    if (!p || !p->isValid()) {
        // Every object of the table runs the same texts: built once per shape.
        QString sql;
        if (m_shape) {
            const QString key = QString::number(which) + u'|' + ckeyfield + u'|' +
                                (ownReadFields() ? creadfields : QString()) + u'|' +
                                (serverAssignsKey() ? u'E' : u'-');
            auto it = m_shape->statements.constFind(key);
            if (it == m_shape->statements.constEnd())
                it = m_shape->statements.insert(key, statementSql(which, c));
            sql = *it;
        } else {
            sql = statementSql(which, c);
        }
        p = c->cached(sql);
    } else
        p->reset(false);
    return p->isValid() ? p.get() : nullptr;
}

bool xbo::alert(const QString &message, const QString &title)
{
    const QString t = title.isEmpty() ? QStringLiteral("Fehler: BO-") +
                                            (cname.isEmpty() ? QStringLiteral("Unbekannt") : cname)
                                      : title;
    // Batch runs must not wait for a box: silent runs write the warning to the log, and so
    // does a read whose caller tells its failure itself.
    if (t_reading > 0 && ReadFailuresToldByCaller::active())
        qCWarning(lcData, "%s: %s", qUtf8Printable(t), qUtf8Printable(message));
    else if (appContext().silent())
        appContext().silentLog(t + QStringLiteral(": ") + message);
    else
        prompter().message(Prompter::Icon::Warning, message, t);
    return false;
}

void xbo::reportError(const QString &operation, int line)
{
    Connection *c = connection();
    const QString err = c ? c->lastError() : QStringLiteral("Keine Verbindung zur Datenquelle");
    // A lock that could not be had was shown by the connection already, a lost link to
    // the server by the server's connection.
    if (c && (c->lastErrorKind() == Connection::ErrorKind::Busy || isConnectionLoss(c)))
        return;
    // Where it failed and the store's own text go to the log; the user reads what failed.
    const QString cls = (cname.isEmpty() ? cprimarytable : cname).toLower();
    qCWarning(lcData).noquote() << "Fehler in Zeile" << line << "von" << cls + u'.' + operation
                                << "Tabelle:" << cprimarytable << "-" << err;
    const QString done = operation == u"read"     ? QStringLiteral("gelesen")
                         : operation == u"delete" ? QStringLiteral("gelöscht")
                                                  : QStringLiteral("gespeichert");
    tellStoreFailure(c, QStringLiteral("Der Datensatz (%1) konnte nicht %2 werden.")
                            .arg(cname.isEmpty() ? cprimarytable : cname, done));
}

// ---------------------------------------------------------------- creation

bool xbo::init()
{
    m_initTried = true;
    // Statements prepared for an earlier table or field list are not used again.
    for (auto &p : m_stmts->s)
        p.reset();
    m_shape.reset();
    linitialised = false;
    ltableopened = false;
    lactive = false;
    lnew = false;
    registerSystemTables();

    // The server mode of a class applies only where the application runs on a server.
    const bool server = appContext().serverMode() && cmode.trimmed().toLower() == u"o";
    cmode = server ? QStringLiteral("o") : QStringLiteral("f");
    if (cprimarykey.isEmpty() && !ckeyfield.isEmpty())
        cprimarykey = QStringLiteral("i") + ckeyfield.trimmed().toLower();
    if (ckeyfield.isEmpty() && cprimarykey.size() > 1)
        ckeyfield = cprimarykey.mid(1);
    ckeyfield = ckeyfield.trimmed().toLower();
    cprimarytable = cprimarytable.trimmed().toLower();
    if (cname.isEmpty())
        cname = cprimarytable;
    if (cautokeyname.isEmpty())
        cautokeyname = cprimarytable.toUpper().left(8);
    if (cautokeymode.trimmed().isEmpty())
        cautokeymode = QStringLiteral("U");
    cautokeymode = cautokeymode.trimmed();
    if (cautokeymode.contains(u'M'))
        cautokeymode = server ? QStringLiteral("E") : QString(cautokeymode).replace(u'M', u'I');
    if (cautokeymode.startsWith(u'U'))
        lappendonsave = true;
    if (boLogDataChange() || llogdatachange)
        lbufferoriginal = true;

    if (cprimarytable.isEmpty() || ckeyfield.isEmpty())
        return alert(QStringLiteral("Klasse ") + cname + QStringLiteral(" ist nicht definiert!"));

    // The group folder is the system folder unless a group keeps its own tables.
    m_session = dataEnv().session;
    Connection *c = connection();
    const QString p = cpath.trimmed().toLower();
    QString schema;
    if (p.startsWith(u"%s") || p.startsWith(u"%g"))
        schema = QString::fromLatin1(Session::kSystemSchema);
    else if (p.startsWith(u"%d") || p.startsWith(u"%m"))
        schema = QStringLiteral("main");
    else if (m_session)
        schema = m_session->schemaOf(cprimarytable);
    if (cmode == u"o")
        schema.clear(); // one server database holds every table
    // The table's shape is read once per connection and shared by every object of it.
    const std::shared_ptr<TableShape> shape =
        c && Catalogue::isIdentifier(cprimarytable) ? c->tableShape(cprimarytable, schema) : nullptr;
    if (!shape || !shape->exists) {
        // A table not reached for a lost link is opened at the next use; the loss was told.
        if (isConnectionLoss(c))
            return false;
        // A look-up the store refused is no missing table: it is told as the failed read it is.
        if (c && c->lastErrorKind() != Connection::ErrorKind::None)
            return tellStoreFailure(
                c, QStringLiteral("Die Tabelle %1 konnte nicht gelesen werden.").arg(cprimarytable));
        return alert(QStringLiteral("Tabelle ") + tablePlace(cpath, cprimarytable) +
                     QStringLiteral(" kann nicht geöffnet werden!"));
    }
    m_table = schema.isEmpty() ? cprimarytable : schema + u'.' + cprimarytable;
    calias = QStringLiteral("C") + cdsid.trimmed() + QString::number(++g_aliasCounter);
    ltableopened = true;

    // The stored table's fields, from its declared column types.
    if (!shape->fields) {
        QSharedPointer<BoTableDef> store(new BoTableDef);
        for (const ColumnInfo &ci : shape->columns) {
            BoField f;
            f.name = ci.name.toLower();
            f.type = ci.type.isNull() ? QChar(u'C') : (ci.type == u'X' ? QChar(u'M') : ci.type);
            f.width = ci.width;
            f.decimals = ci.decimals;
            store->append(f);
        }
        shape->fields = store;
    }
    m_store = shape->fields;
    m_shape = shape;
    m_def.reset(new BoTableDef);
    m_defShared = false;
    // The stamped fields are looked up once, not at every record stored.
    const auto stampAt = [this](const char *name, bool number) {
        const int i = m_store->indexOf(QString::fromLatin1(name));
        if (i < 0)
            return -1;
        const QChar t = m_store->field(i).type;
        return (number ? isNumericType(t) : (t == u'T' || t == u'D')) ? i : -1;
    };
    m_stampAt[0] = stampAt("anldat", false);
    m_stampAt[1] = stampAt("anluser", true);
    m_stampAt[2] = stampAt("aendat", false);
    m_stampAt[3] = stampAt("aenuser", true);
    m_stampAt[4] = stampAt("mnr", true);
    if (!createtabledef() || m_def->fieldCount() == 0 || m_store->fieldCount() == 0)
        return alert(QStringLiteral("Tabellenstruktur der Tabelle ") + cprimarytable +
                     QStringLiteral(" ist nicht definiert!"));
    m_keyIndex = m_store->indexOf(ckeyfield);
    if (m_keyIndex < 0)
        return alert(QStringLiteral("Klasse ") + cname + QStringLiteral(" ist nicht definiert!"));

    linitialised = true;
    const int di = m_def->indexOf(ckeyfield);
    ckeytype = QString(di >= 0 ? m_def->field(di).type : m_store->field(m_keyIndex).type);
    ds = createdsobject();
    dso = createdsobject();
    m_hasDso = false;
    return true;
}

bool xbo::createtabledef()
{
    m_def.reset(new BoTableDef(*m_store));
    m_defShared = false;
    m_def->setColumns(3);
    return true;
}

bool xbo::ensure()
{
    // An object on the server whose table could not be opened (the link was lost) tries
    // again at each use, so that it works once the link is back.
    if (!m_initTried || (!linitialised && cmode == u"o"))
        init();
    return true;
}

bool xbo::checkObject()
{
    if (!linitialised) {
        if (cmode == u"o" && isConnectionLoss(connection()))
            return false;
        return alert(QStringLiteral("Objekt ist nicht eingerichtet!"));
    }
    if (!ltableopened)
        return alert(QStringLiteral("Tabelle für dieses Objekt ist nicht geöffnet!"));
    lactive = false;
    return true;
}

void xbo::close()
{
    ltableopened = false;
    for (auto &p : m_stmts->s)
        p.reset();
}

// ---------------------------------------------------------------- lifecycle

bool xbo::new_(const Value &arg)
{
    ensure();
    if (isforeignkey()) {
        if (isKeyEmpty(arg) || !keyiscompatible(arg, cforeignkeyfield))
            return alert(QStringLiteral("Zur Neuaufnahme ist ein Fremdschlüssel notwendig!"));
        vforeignkey = arg;
    }
    if (!checkObject())
        return false;
    lnew = false;
    m_hasRead = false;
    m_conflicts.clear();
    m_gone = false;
    if (lbufferoriginal) {
        dso = createdsobject();
        m_hasDso = true;
    }
    // A record for every new one: the last one's room is taken again when nobody else
    // holds it.
    if (ds.tableDef() == (m_store->fieldCount() > 0 ? m_store.data() : m_def.data()))
        ds.clear();
    else
        ds = createdsobject();
    if (isforeignkey())
        ds.set(cforeignkeyfield, vforeignkey);
    if (lappendonsave) {
        if (!setautokey())
            return false;
    } else {
        Connection *c = connection();
        if (!c) {
            reportError(QStringLiteral("new"), __LINE__);
            return false;
        }
        Transaction t(*c, Connection::TransactionMode::Immediate);
        if (!t.isActive()) {
            reportError(QStringLiteral("new"), __LINE__);
            return false;
        }
        // The running number and the record that uses it are taken in one step.
        if (isforeignkey() && !csequencefield.isEmpty())
            ds.set(csequencefield, Value(sequenceFor(vforeignkey)));
        if (!setautokey())
            return false;
        if (modeStarts(cautokeymode, u'E') && !serverAssignsKey()) {
            const Value next = c->selectValue(QStringLiteral("SELECT coalesce(max(") + quoteName(ckeyfield) +
                                              QStringLiteral("), 0) + 1 FROM ") + m_table);
            ds.setAt(m_keyIndex, next);
        }
        if (!insertRow(ds, true) || !t.commit()) {
            reportError(QStringLiteral("new"), __LINE__);
            return false;
        }
        m_pendingKey = ds.at(m_keyIndex);
    }
    lactive = true;
    lnew = true;
    if (modeStarts(cautokeymode, u'E') || modeHas(cautokeymode, u'I') || !lappendonsave)
        vkey = ds.at(m_keyIndex);
    else
        vkey = getkeytype() == u'C' ? Value(QStringLiteral("~NEW~")) : Value(qint64(0));
    setautofields(u'N');
    setdefaultvalues();
    if (arg.isString() && arg.toString().startsWith(u'_'))
        setcallervalues(arg.toString());
    afternewdataset();
    return true;
}

bool xbo::read(const Value &key, bool reread)
{
    const Reading reading;
    failedReads().remove(this);
    ensure();
    // An object whose table could not be opened reads nothing: a failure, not a missing record.
    if (!linitialised || !ltableopened)
        failedReads().insert(this);
    if (isKeyEmpty(key) || !keyiscompatible(key))
        return alert(QStringLiteral("Ungültiger Schlüssel für Read-Operation"));
    const Value k = transformkey(key);
    if (!reread && isactiverecord(k))
        return true;
    if (!checkObject()) {
        failedReads().insert(this);
        return false;
    }
    lnew = false;
    lactive = false;
    m_hasRead = false;
    m_conflicts.clear();
    m_gone = false;
    Record rec;
    bool found = false;
    if (!loadRow(k, rec, &found)) {
        failedReads().insert(this);
        if (!ReadFailuresToldByCaller::active()) {
            reportError(QStringLiteral("read"), __LINE__);
        } else if (Connection *c = connection()) {
            qCWarning(lcData, "Lesen aus %s fehlgeschlagen: %s", qUtf8Printable(cprimarytable),
                      qUtf8Printable(c->lastError()));
        }
        return false;
    }
    if (!found)
        return false;
    ds = rec;
    m_read = rec;
    m_hasRead = true;
    if (lbufferoriginal) {
        dso = rec;
        m_hasDso = true;
    }
    vkey = ds.at(m_keyIndex);
    if (isforeignkey())
        vforeignkey = ds.value(cforeignkeyfield);
    // What the record reads beside its row (a voucher's positions) is part of it: a record read
    // without them is no record read, and a failure, not a missing record.
    if (!afterreaddataset()) {
        failedReads().insert(this);
        m_hasRead = false;
        return false;
    }
    lactive = true;
    return lactive;
}

bool xbo::write(const Value &key)
{
    ensure();
    if (!key.isNull() && (!keyiscompatible(key) || !isactiverecord(transformkey(key))))
        return alert(QStringLiteral("Ungültiger Schlüssel für Write-Operation!"));
    if (!lactive)
        return alert(QStringLiteral("Kein aktiver Datensatz für Write-Operation!"));
    if (!lnobeforesavedataset && !beforesavedataset())
        return false;
    if (!ltableopened)
        return alert(QStringLiteral("Tabelle für dieses Objekt ist nicht geöffnet!"));
    Connection *c = connection();
    if (!c)
        return alert(QStringLiteral("Tabelle für dieses Objekt ist nicht geöffnet!"));
    const Value oldKey = vkey;
    const bool logOn = boChangeLogOn() && llogdatachange;
    // The store and its change-log entries commit together or not at all. A new
    // record that is one INSERT and nothing else is atomic by itself: inside a
    // caller's transaction (a run or an import writing thousands) it takes no
    // savepoint of its own. So is one whose key the server gives (the key read after it is
    // no change), and one whose table's fields make no entry of a new record (only the
    // declared tables of five columns do).
    const bool logsNew = logOn && afields().columns() == 5;
    const bool oneStatement = lnew && lappendonsave && !logsNew && !modeStarts(cautokeymode, u'U') &&
                              (!modeStarts(cautokeymode, u'E') || serverAssignsKey()) &&
                              c->transactionDepth() > 0;
    // A store that fails puts the record back as it was. Before its INSERT the one
    // statement changes the fields stamped at each store only: these alone are kept then,
    // not a copy of the whole record that the first stamp would have to part from.
    std::optional<Record> before, dsoBefore;
    Value stampedBefore[3];
    if (oneStatement) {
        for (int j = 0; j < 3; ++j)
            if (m_stampAt[j + 2] >= 0)
                stampedBefore[j] = ds.at(m_stampAt[j + 2]);
    } else {
        before = ds;
    }
    const auto restore = [&]() {
        vkey = oldKey;
        if (dsoBefore)
            dso = *dsoBefore;
        if (before) {
            ds = *before;
            return;
        }
        for (int j = 0; j < 3; ++j)
            if (m_stampAt[j + 2] >= 0)
                ds.setAt(m_stampAt[j + 2], stampedBefore[j]);
    };
    std::optional<Transaction> t;
    if (!oneStatement) {
        t.emplace(*c, Connection::TransactionMode::Immediate);
        if (!t->isActive()) {
            reportError(QStringLiteral("write"), __LINE__);
            return false;
        }
    }
    // Rolled back before the message, which must not wait with the lock held.
    const auto fail = [&](const QString &message) {
        const bool sqlError = message.isEmpty();
        if (sqlError)
            reportError(QStringLiteral("write"), __LINE__);
        if (t)
            t->rollback();
        restore();
        if (!sqlError)
            alert(message, QStringLiteral("Ungültige Eingabe"));
        return false;
    };
    m_conflicts.clear();
    m_gone = false;
    // A record a user edited (the caller asks them): the stored row, locked, is compared
    // with the record as read before anything is logged. What another workstation changed
    // meanwhile is kept where this user left the field alone (and is then no change of this
    // store); a field both changed refuses it. A store of the program's own works under the
    // locks of its run and sets its fields as it means them, as it did.
    std::optional<Record> lockedRow;
    if (!lnew && m_hasRead && askConflictByCaller) {
        if (m_hasDso)
            dsoBefore = dso;
        Record row;
        switch (takeMeanwhile(row)) {
        case Meanwhile::Failed:
            return fail(QString());
        case Meanwhile::Gone:
            t->rollback();
            restore();
            m_gone = true;
            return false;
        case Meanwhile::Conflict:
            t->rollback();
            restore();
            return false;
        case Meanwhile::Unchanged:
            lockedRow = std::move(row);
            break;
        }
    }
    if (logOn && !lnew && !logEntry(QStringLiteral("FCH"), difftoxml()))
        return fail(QString());
    setautofields(u'U');
    if (lnew && lappendonsave) {
        if (modeStarts(cautokeymode, u'U')) {
            const Value k = ds.at(m_keyIndex);
            if (isKeyEmpty(k) || (k.isNumeric() && k.toDouble() == 0 && getkeytype() != u'C'))
                return fail(cmsgmissingkey);
            bool exists = false;
            if (!keyExists(k, &exists))
                return fail(QString());
            if (exists)
                return fail(cmsginvalidkey);
            if (!insertRow(ds, false))
                return fail(QString());
        } else {
            if (modeStarts(cautokeymode, u'E') && !serverAssignsKey()) {
                const Value next =
                    c->selectValue(QStringLiteral("SELECT coalesce(max(") + quoteName(ckeyfield) +
                                   QStringLiteral("), 0) + 1 FROM ") + m_table);
                ds.setAt(m_keyIndex, next);
            }
            if (!insertRow(ds, true))
                return fail(QString());
        }
        vkey = ds.at(m_keyIndex);
        if (logOn && !logEntry(QStringLiteral("NEW"), alltoxml(true)))
            return fail(QString());
    } else {
        if (lnew) {
            vkey = ds.at(m_keyIndex);
            if (logOn && !logEntry(QStringLiteral("NEW"), alltoxml(true)))
                return fail(QString());
        }
        // A record added at new is found under the key it was added with.
        const Value rowKey = lnew ? m_pendingKey : vkey;
        // A row that has gone meanwhile is not stored again: the write fails and
        // leaves nothing behind.
        const auto vanished = [&]() {
            t->rollback();
            restore();
            m_gone = true;
            return false;
        };
        // The stored row is read only for the values it keeps (the typed key, the
        // running number); otherwise the update itself tells whether the row is there.
        const bool keepsStored =
            modeStarts(cautokeymode, u'U') || (!csequencefield.isEmpty() && ds.has(csequencefield));
        if (keepsStored) {
            Record stored;
            bool found = lockedRow.has_value();
            if (found)
                stored = *lockedRow;
            else if (!loadRow(rowKey, stored, &found))
                return fail(QString());
            if (!found)
                return vanished();
            if (modeStarts(cautokeymode, u'U'))
                ds.setAt(m_keyIndex, stored.at(m_keyIndex));
            else
                ds.set(csequencefield, stored.value(csequencefield));
        }
        restorefields();
        // A key changed in ds must not take the place of another record.
        const Value newKey = ds.at(m_keyIndex);
        if (!(newKey == rowKey ||
              (newKey.isNumeric() && rowKey.isNumeric() && newKey.toDouble() == rowKey.toDouble()))) {
            bool taken = false;
            if (!keyExists(newKey, &taken))
                return fail(QString());
            if (taken)
                return fail(cmsginvalidkey);
        }
        bool missing = false;
        if (!updateRow(rowKey, ds, &missing))
            return missing ? vanished() : fail(QString());
    }
    if (t && !t->commit()) {
        reportError(QStringLiteral("write"), __LINE__);
        restore();
        return false;
    }
    // What is stored now is what the next store is compared with.
    m_read = ds;
    m_hasRead = true;
    // The record is stored; a step after it that fails (and has undone what it could)
    // still tells the caller.
    const bool after = aftersavedataset();
    if (lbufferoriginal) {
        dso = ds;
        m_hasDso = true;
    }
    lnew = false;
    return after;
}

bool xbo::deleteStep(const Value &key)
{
    Connection *c = connection();
    bool exists = false;
    if (!c || !keyExists(key, &exists)) {
        reportError(QStringLiteral("delete"), __LINE__);
        return false;
    }
    if (!exists)
        return false;
    if (!lnobeforedeletedataset && !beforedeletedataset())
        return false;
    const bool wasNew = lnew;
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!t.isActive()) {
        reportError(QStringLiteral("delete"), __LINE__);
        return false;
    }
    Record rec;
    bool found = false;
    if (!loadRow(key, rec, &found) || !found) {
        if (!found && c->lastError().isEmpty())
            return false;
        reportError(QStringLiteral("delete"), __LINE__);
        return false;
    }
    Statement *st = stmt(kDelete);
    bool ok = st != nullptr;
    if (ok) {
        st->bind(1, storageValue(m_store->field(m_keyIndex), key));
        ok = st->exec();
        st->reset(false);
    }
    // The numbers of the parent's other records close the gap in the same step.
    if (ok && isforeignkey() && !csequencefield.isEmpty() && rec.has(csequencefield)) {
        const QString seq = quoteName(csequencefield.toLower());
        const int fi = m_store->indexOf(cforeignkeyfield);
        ok = fi >= 0 &&
             c->exec(
                 QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + seq + QStringLiteral(" = ") +
                     seq + QStringLiteral(" - 1 WHERE ") + quoteName(cforeignkeyfield.toLower()) +
                     QStringLiteral(" = ? AND ") + seq + QStringLiteral(" > ?"),
                 {storageValue(m_store->field(fi), rec.value(cforeignkeyfield)), rec.value(csequencefield)});
    }
    if (ok && !wasNew && boChangeLogOn() && llogdatadelete) {
        const Record keep = ds;
        const Value keepKey = vkey;
        const Value keepParent = vforeignkey;
        ds = rec;
        vkey = rec.at(m_keyIndex);
        if (isforeignkey())
            vforeignkey = rec.value(cforeignkeyfield);
        ok = logEntry(QStringLiteral("DEL"), alltoxml(true));
        ds = keep;
        vkey = keepKey;
        vforeignkey = keepParent;
    }
    if (!ok || !t.commit()) {
        reportError(QStringLiteral("delete"), __LINE__);
        return false;
    }
    return true;
}

bool xbo::delete_(const Value &key)
{
    ensure();
    bool ok = false;
    if (key.isNull() || (lactive && isactiverecord(transformkey(key)))) {
        if (!lactive)
            return alert(QStringLiteral("Kein Datensatz aktiv für Delete-Operation"));
        if (lnew && lappendonsave)
            ok = true; // never stored: nothing to remove
        else
            ok = deleteStep(lnew ? m_pendingKey : vkey);
    } else {
        if (!read(key))
            return false;
        ok = deleteStep(vkey);
    }
    if (ok) {
        lnew = false;
        lactive = false;
        m_hasRead = false;
        afterdeletedataset();
    }
    return ok;
}

void xbo::blankdataset()
{
    ensure();
    lactive = false;
    lnew = false;
    m_hasRead = false;
    m_conflicts.clear();
    m_gone = false;
    ds = createdsobject();
}

bool xbo::insertds()
{
    ensure();
    if (!linitialised || !ltableopened)
        return false;
    Connection *c = connection();
    if (!c) {
        reportError(QStringLiteral("insertds"), __LINE__);
        return false;
    }
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!t.isActive()) {
        reportError(QStringLiteral("insertds"), __LINE__);
        return false;
    }
    if (cautokeymode.contains(u'I') && !setautokey())
        return false;
    if (cautokeymode.startsWith(u'E') && !serverAssignsKey()) {
        const Value next = c->selectValue(QStringLiteral("SELECT coalesce(max(") + quoteName(ckeyfield) +
                                          QStringLiteral("), 0) + 1 FROM ") + m_table);
        ds.setAt(m_keyIndex, next);
        vkey = ds.at(m_keyIndex);
    }
    if (!insertRow(ds, false) || !t.commit()) {
        reportError(QStringLiteral("insertds"), __LINE__);
        return false;
    }
    if (serverAssignsKey())
        vkey = ds.at(m_keyIndex);
    return true;
}

bool xbo::setfield(const Value &key, const QString &field, const Value &value)
{
    ensure();
    const Value k = transformkey(key);
    if (isKeyEmpty(k) || !keyiscompatible(k))
        return alert(QStringLiteral("Ungültiger Schlüssel für SetField-Operation"));
    const int fi = m_store->indexOf(field);
    Connection *c = connection();
    if (!linitialised || !c || fi < 0) {
        reportError(QStringLiteral("setfield"), __LINE__);
        return false;
    }
    if (!c->exec(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") +
                     quoteName(m_store->field(fi).name) + QStringLiteral(" = ? WHERE ") +
                     quoteName(ckeyfield) + QStringLiteral(" = ?"),
                 {storageValue(m_store->field(fi), Record::coerce(m_store->field(fi), value)),
                  storageValue(m_store->field(m_keyIndex), k)})) {
        reportError(QStringLiteral("setfield"), __LINE__);
        return false;
    }
    return c->changes() > 0;
}

Value xbo::readValue(const QString &field) const
{
    return lnew || !m_hasRead || !m_read.has(field) ? Value() : m_read.value(field);
}

bool xbo::restorefield(const QString &field)
{
    ensure();
    if (!linitialised || !ds.has(field))
        return false;
    bool found = false;
    const Value v = storedValue(vkey, field, &found);
    if (found)
        ds.set(field, v);
    return found;
}

} // namespace kita
