#include "data/bo.h"

#include "data/boenv.h"
#include "data/changelog.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/sysids.h"
#include "data/systables.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <atomic>

namespace kita {

namespace {

std::atomic<int> g_aliasCounter{0};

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

} // namespace

enum StmtId { kSelect, kInsert, kUpdate, kExists, kDelete, kStmtCount };

struct xbo::Statements
{
    Connection *conn = nullptr;
    void *handle = nullptr;
    std::unique_ptr<Statement> s[kStmtCount];
};

xbo::xbo() : m_def(new BoTableDef), m_store(new BoTableDef), m_stmts(new Statements) {}

xbo::~xbo()
{
    if (!clockkey.isEmpty())
        freelock();
}

Connection *xbo::connection() const
{
    // A class in server mode stores through the application's SQL connection.
    if (cmode == u"o")
        return serverConnection();
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return nullptr;
    return &s->connection();
}

// The statement texts depend on the table and its fields only; they are built
// when a statement is prepared, not at every use.
QString xbo::statementSql(int which) const
{
    const QString key = quoteName(ckeyfield);
    switch (which) {
    case kSelect: {
        QStringList cols;
        for (const BoField &f : m_store->fields())
            cols << quoteName(f.name);
        return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + m_table
               + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ? LIMIT 1");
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
        return QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
               + QStringLiteral(") VALUES (") + places.join(QStringLiteral(", ")) + u')';
    }
    case kUpdate: {
        QStringList sets;
        for (const BoField &f : m_store->fields())
            sets << quoteName(f.name) + QStringLiteral(" = ?");
        return QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
               + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
    }
    case kExists:
        return QStringLiteral("SELECT 1 FROM ") + m_table + QStringLiteral(" WHERE ") + key
               + QStringLiteral(" = ? LIMIT 1");
    case kDelete:
        return QStringLiteral("DELETE FROM ") + m_table + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
    default:
        return QString();
    }
}

Statement *xbo::stmt(int which)
{
    Connection *c = connection();
    if (!c)
        return nullptr;
    void *handle = nullptr;
    if (auto *sq = dynamic_cast<SqliteConnection *>(c))
        handle = sq->handle();
    if (m_stmts->conn != c || m_stmts->handle != handle) {
        for (auto &p : m_stmts->s)
            p.reset();
        m_stmts->conn = c;
        m_stmts->handle = handle;
    }
    auto &p = m_stmts->s[which];
    if (!p || !p->isValid())
        p = c->prepare(statementSql(which));
    else
        p->reset(true);
    return p->isValid() ? p.get() : nullptr;
}

bool xbo::alert(const QString &message, const QString &title)
{
    const QString t = title.isEmpty()
                          ? QStringLiteral("Fehler: BO-") + (cname.isEmpty() ? QStringLiteral("Unbekannt") : cname)
                          : title;
    // Batch runs must not wait for a box: silent runs write the warning to the log.
    if (appContext().silent())
        appContext().silentLog(t + QStringLiteral(": ") + message);
    else
        prompter().message(Prompter::Icon::Warning, message, t);
    return false;
}

void xbo::reportError(const QString &operation, int line)
{
    Connection *c = connection();
    const QString err = c ? c->lastError() : QStringLiteral("Keine Verbindung zur Datenquelle");
    // A lock that could not be had was shown by the connection already.
    if (c && c->lastErrorKind() == Connection::ErrorKind::Busy)
        return;
    const int code = c ? int(c->lastErrorKind()) : 0;
    const QString cls = (cname.isEmpty() ? cprimarytable : cname).toLower();
    MsgErr(QStringLiteral("Es ist ein Fehler aufgetreten!\n\nFehler: ") + QString::number(code).rightJustified(10)
           + u' ' + err + QStringLiteral("\n\nIn Zeile: ") + QString::number(line).rightJustified(10)
           + QStringLiteral(" von ") + cls + u'.' + operation + QStringLiteral("\n\nTabelle: ") + cprimarytable);
}

// ---------------------------------------------------------------- creation

bool xbo::init()
{
    m_initTried = true;
    // Statements prepared for an earlier table or field list are not used again.
    for (auto &p : m_stmts->s)
        p.reset();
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
    m_session = currentSession();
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
    const QString path = cpath + cprimarytable;
    if (!c || !Catalogue::isIdentifier(cprimarytable) || !c->tableExists(cprimarytable, schema))
        return alert(QStringLiteral("Tabelle ") + path + QStringLiteral(" kann nicht geöffnet werden!"));
    m_table = schema.isEmpty() ? cprimarytable : schema + u'.' + cprimarytable;
    calias = QStringLiteral("C") + cdsid.trimmed() + QString::number(++g_aliasCounter);
    ltableopened = true;

    // The stored table's fields, read from its declared column types.
    m_store.reset(new BoTableDef);
    for (const ColumnInfo &ci : c->tableColumns(cprimarytable, schema)) {
        BoField f;
        f.name = ci.name.toLower();
        f.type = ci.type.isNull() ? QChar(u'C') : (ci.type == u'X' ? QChar(u'M') : ci.type);
        f.width = ci.width;
        f.decimals = ci.decimals;
        m_store->append(f);
    }
    m_def.reset(new BoTableDef);
    if (!createtabledef() || m_def->fieldCount() == 0 || m_store->fieldCount() == 0)
        return alert(QStringLiteral("Tabellenstruktur der Tabelle ") + cprimarytable
                     + QStringLiteral(" ist nicht definiert!"));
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
    m_def->setColumns(3);
    return true;
}

bool xbo::ensure()
{
    if (!m_initTried)
        init();
    return true;
}

bool xbo::checkObject()
{
    if (!linitialised)
        return alert(QStringLiteral("Objekt ist nicht eingerichtet!"));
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

// ---------------------------------------------------------------- field table

void xbo::settabledefdimension(int count)
{
    if (count > 0)
        m_def->resize(count);
}

void xbo::settabledef(int row, const QString &name, QChar type, int width, const QString &status,
                      const QString &label)
{
    if (row < 1 || row > m_def->fieldCount())
        return;
    BoField f = m_def->field(row - 1);
    f.name = name.trimmed().toLower();
    f.type = type.toUpper();
    f.width = width;
    const int si = m_store->indexOf(f.name);
    if (si >= 0)
        f.decimals = m_store->field(si).decimals;
    if (!status.isNull())
        f.status = status;
    const QString n = name.trimmed();
    f.label = label.isEmpty() ? (n.isEmpty() ? n : n.left(1).toUpper() + n.mid(1)) : label;
    m_def->set(row - 1, f);
}

void xbo::finalizetabledef()
{
    if (m_def->columns() != 5)
        return;
    static const QStringList audit = {QStringLiteral("aendat"), QStringLiteral("aenuser"), QStringLiteral("anldat"),
                                      QStringLiteral("anluser"), QStringLiteral("mnr")};
    for (int i = 0; i < m_def->fieldCount(); ++i) {
        BoField f = m_def->field(i);
        if (i == 0 || audit.contains(f.name)) {
            f.status = QStringLiteral("-");
            m_def->set(i, f);
        }
    }
}

QString xbo::getfieldname(const QString &field) const
{
    const int i = m_def->indexOf(field);
    if (i < 0)
        return field.trimmed();
    const BoField &f = m_def->field(i);
    return (m_def->columns() == 5 && !f.label.isEmpty()) ? f.label : f.name;
}

QString xbo::getfieldname(int position) const
{
    if (position < 1 || position > m_def->fieldCount())
        return QString();
    const BoField &f = m_def->field(position - 1);
    return (m_def->columns() == 5 && !f.label.isEmpty()) ? f.label : f.name;
}

Record xbo::createdsobject() const
{
    // On local tables the record carries every stored field, declared or not.
    return Record(m_store->fieldCount() > 0 ? QSharedPointer<const BoTableDef>(m_store)
                                            : QSharedPointer<const BoTableDef>(m_def));
}

void xbo::emptyds(Record &record) const
{
    for (const BoField &f : m_def->fields())
        record.set(f.name, Value::emptyOf(f.type));
}

void xbo::copyds(const Record &source, Record &target, int mode) const
{
    for (const BoField &f : m_def->fields()) {
        if (!source.has(f.name) || !target.has(f.name))
            continue;
        const Value v = source.value(f.name);
        if (mode == 1 && isEmptyFieldValue(v))
            continue;
        if (mode == 2 && isEmptyFieldValue(target.value(f.name)))
            continue;
        target.set(f.name, v);
    }
}

QChar xbo::getkeytype() const
{
    return ckeytype.isEmpty() ? QChar(u'U') : ckeytype.at(0);
}

QChar xbo::getfieldtype(const QString &field) const
{
    int i = m_def->indexOf(field);
    if (i >= 0)
        return m_def->field(i).type;
    i = m_store->indexOf(field);
    return i >= 0 ? m_store->field(i).type : QChar(u'U');
}

int xbo::getfieldlen(const QString &field) const
{
    int i = m_def->indexOf(field);
    if (i >= 0)
        return m_def->field(i).width;
    i = m_store->indexOf(field);
    return i >= 0 ? m_store->field(i).width : 0;
}

Value xbo::transformkey(const Value &key) const
{
    const QChar t = getkeytype();
    if ((t == u'N' || t == u'I') && key.isString())
        return Value(qint64(strtotype(key, u'I').toInt()));
    return key;
}

bool xbo::keyiscompatible(const Value &value, const QString &field) const
{
    if (cmode == u"o")
        return true;
    const QChar t = field.isEmpty() ? getkeytype() : getfieldtype(field);
    switch (t.unicode()) {
    case 'C':
    case 'M':
        return value.isString();
    case 'N':
    case 'I':
    case 'Y':
        return value.isNumeric();
    case 'D':
        return value.isDate();
    case 'T':
        return value.isDateTime();
    case 'L':
        return value.isBool();
    default:
        return false;
    }
}

bool xbo::isactiverecord(const Value &key) const
{
    if (!lactive)
        return false;
    if (vkey.isNumeric() && key.isNumeric())
        return vkey.toDouble() == key.toDouble();
    return vkey == key;
}

bool xbo::serverAssignsKey() const
{
    return cmode == u"o" && cautokeymode.startsWith(u'E');
}

bool xbo::isKeyEmpty(const Value &key) const
{
    return key.isNull() || (key.isString() && key.toString().trimmed().isEmpty());
}

// ---------------------------------------------------------------- storage steps

bool xbo::loadRow(const Value &key, Record &rec, bool *found)
{
    *found = false;
    Statement *st = stmt(kSelect);
    if (!st)
        return false;
    st->bind(1, storageValue(m_store->field(m_keyIndex), key));
    if (!st->exec())
        return false;
    if (st->next()) {
        rec = createdsobject();
        for (int i = 0; i < m_store->fieldCount(); ++i)
            rec.setAt(i, st->value(i));
        *found = true;
    }
    st->reset(true);
    return true;
}

bool xbo::keyExists(const Value &key, bool *exists)
{
    *exists = false;
    Statement *st = stmt(kExists);
    if (!st)
        return false;
    st->bind(1, storageValue(m_store->field(m_keyIndex), key));
    if (!st->exec())
        return false;
    *exists = st->next();
    st->reset(true);
    return true;
}

bool xbo::insertRow(const Record &rec, bool reuseZero)
{
    Connection *c = connection();
    if (!c)
        return false;
    if (reuseZero && lrecallzerosets && isNumericType(m_store->field(m_keyIndex).type)) {
        bool zero = false;
        if (!keyExists(Value(qint64(0)), &zero))
            return false;
        if (zero)
            return updateRow(Value(qint64(0)), rec);
    }
    // The statement leaves out the key column the server assigns itself (mode E).
    const bool serverKey = serverAssignsKey();
    Statement *st = stmt(kInsert);
    if (!st)
        return false;
    int place = 0;
    for (int i = 0; i < m_store->fieldCount(); ++i)
        if (!(serverKey && i == m_keyIndex))
            st->bind(++place, storageValue(m_store->field(i), rec.at(i)));
    const bool ok = st->exec();
    st->reset(true);
    if (ok && serverKey) {
        // The key the server gave the row; 0 (reported) when it gave none.
        const qint64 key = c->lastInsertId();
        if (key <= 0)
            MsgErr(QStringLiteral("ODBC-Fehler\rKeine gültige Datensatznummer generiert"));
        ds.setAt(m_keyIndex, Value(qint64(qMax<qint64>(0, key))));
    }
    return ok;
}

bool xbo::updateRow(const Value &key, const Record &rec)
{
    Statement *st = stmt(kUpdate);
    if (!st)
        return false;
    const int n = m_store->fieldCount();
    for (int i = 0; i < n; ++i)
        st->bind(i + 1, storageValue(m_store->field(i), rec.at(i)));
    st->bind(n + 1, storageValue(m_store->field(m_keyIndex), key));
    const bool ok = st->exec() && st->changes() > 0;
    st->reset(true);
    return ok;
}

Value xbo::storedValue(const Value &key, const QString &field, bool *found)
{
    *found = false;
    Record rec;
    if (!loadRow(key, rec, found) || !*found)
        return Value();
    return rec.value(field);
}

qint64 xbo::sequenceFor(const Value &parent)
{
    Connection *c = connection();
    const int fi = m_store->indexOf(cforeignkeyfield);
    if (!c || fi < 0 || !m_store->contains(csequencefield))
        return 1;
    const Value max = c->selectValue(QStringLiteral("SELECT max(") + quoteName(csequencefield.toLower())
                                         + QStringLiteral(") FROM ") + m_table + QStringLiteral(" WHERE ")
                                         + quoteName(cforeignkeyfield.toLower()) + QStringLiteral(" = ?"),
                                     {storageValue(m_store->field(fi), parent)}, Value(qint64(0)));
    return max.toInt() + 1;
}

qint64 xbo::getsequencenumber()
{
    ensure();
    if (!linitialised)
        return 1;
    return sequenceFor(vforeignkey);
}

bool xbo::setautokey()
{
    if (!cautokeymode.contains(u'I') || cautokeymode.contains(u'x'))
        return true;
    const bool sys = cautokeymode.contains(u's');
    const BoField &kf = m_store->field(m_keyIndex);
    Value key;
    if (kf.type == u'C' || kf.type == u'M')
        key = sys ? NewSysID(cautokeyname, kf.width > 0 ? kf.width : 6)
                  : NewID(cautokeyname, kf.width > 0 ? kf.width : 6);
    else
        key = sys ? NewIntSysID(cautokeyname) : NewIntID(cautokeyname);
    // A counter that could not be had gives no key: a record must not be stored under 0.
    if (isEmptyFieldValue(key))
        return alert(QStringLiteral("Es konnte kein neuer Schlüssel vergeben werden!"));
    ds.setAt(m_keyIndex, key);
    vkey = ds.at(m_keyIndex);
    return true;
}

void xbo::setautofields(QChar mode)
{
    const auto stamp = [this](const QString &name, bool user) {
        const int i = m_store->indexOf(name);
        if (i < 0)
            return;
        const QChar t = m_store->field(i).type;
        if (user) {
            if (isNumericType(t))
                ds.setAt(i, Value(boUserNumber()));
        } else if (t == u'T') {
            ds.setAt(i, Value(appContext().now()));
        } else if (t == u'D') {
            ds.setAt(i, Value(appContext().today()));
        }
    };
    if (!lnotimestamp) {
        if (mode == u'N') {
            stamp(QStringLiteral("anldat"), false);
            stamp(QStringLiteral("anluser"), true);
        }
        stamp(QStringLiteral("aendat"), false);
        stamp(QStringLiteral("aenuser"), true);
    }
    const int m = m_store->indexOf(QStringLiteral("mnr"));
    if (m >= 0 && isNumericType(m_store->field(m).type))
        ds.setAt(m, Value(appContext().clientNumber()));
}

bool xbo::logEntry(const QString &kind, const QString &value)
{
    QString key = getkeyid().trimmed();
    const QString parent = getforeignkeyid().trimmed();
    if (!key.isEmpty() && !parent.isEmpty())
        key += u';' + parent;
    return changeLog().addkeyvalue(key, kind, value);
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
    if (lbufferoriginal) {
        dso = createdsobject();
        m_hasDso = true;
    }
    ds = createdsobject();
    if (isforeignkey())
        ds.set(cforeignkeyfield, vforeignkey);
    if (lappendonsave) {
        if (!setautokey())
            return false;
    } else {
        Connection *c = connection();
        if (!c || !c->begin(Connection::TransactionMode::Immediate)) {
            reportError(QStringLiteral("new"), __LINE__);
            return false;
        }
        // The running number and the record that uses it are taken in one step.
        if (isforeignkey() && !csequencefield.isEmpty())
            ds.set(csequencefield, Value(sequenceFor(vforeignkey)));
        if (!setautokey()) {
            c->rollback();
            return false;
        }
        if (cautokeymode.startsWith(u'E') && !serverAssignsKey()) {
            const Value next = c->selectValue(QStringLiteral("SELECT coalesce(max(") + quoteName(ckeyfield)
                                                  + QStringLiteral("), 0) + 1 FROM ") + m_table);
            ds.setAt(m_keyIndex, next);
        }
        if (!insertRow(ds, true) || !c->commit()) {
            reportError(QStringLiteral("new"), __LINE__);
            c->rollback();
            return false;
        }
        m_pendingKey = ds.at(m_keyIndex);
    }
    lactive = true;
    lnew = true;
    if (cautokeymode.startsWith(u'E') || cautokeymode.contains(u'I') || !lappendonsave)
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
    ensure();
    if (isKeyEmpty(key) || !keyiscompatible(key))
        return alert(QStringLiteral("Ungültiger Schlüssel für Read-Operation"));
    const Value k = transformkey(key);
    if (!reread && isactiverecord(k))
        return true;
    if (!checkObject())
        return false;
    lnew = false;
    lactive = false;
    Record rec;
    bool found = false;
    if (!loadRow(k, rec, &found)) {
        reportError(QStringLiteral("read"), __LINE__);
        return false;
    }
    if (!found)
        return false;
    ds = rec;
    if (lbufferoriginal) {
        dso = rec;
        m_hasDso = true;
    }
    vkey = ds.at(m_keyIndex);
    if (isforeignkey())
        vforeignkey = ds.value(cforeignkeyfield);
    afterreaddataset();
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
    const Record before = ds;
    // The store and its change-log entries commit together or not at all.
    if (!c->begin(Connection::TransactionMode::Immediate)) {
        reportError(QStringLiteral("write"), __LINE__);
        return false;
    }
    const auto fail = [&](const QString &message) {
        const bool sqlError = message.isEmpty();
        if (sqlError)
            reportError(QStringLiteral("write"), __LINE__);
        c->rollback();
        vkey = oldKey;
        ds = before;
        if (!sqlError)
            alert(message, QStringLiteral("Ungültige Eingabe"));
        return false;
    };
    const bool logOn = boChangeLogOn() && llogdatachange;
    if (logOn && !lnew)
        logEntry(QStringLiteral("FCH"), difftoxml());
    setautofields(u'U');
    if (lnew && lappendonsave) {
        if (cautokeymode.startsWith(u'U')) {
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
            if (cautokeymode.startsWith(u'E') && !serverAssignsKey()) {
                const Value next = c->selectValue(QStringLiteral("SELECT coalesce(max(") + quoteName(ckeyfield)
                                                      + QStringLiteral("), 0) + 1 FROM ") + m_table);
                ds.setAt(m_keyIndex, next);
            }
            if (!insertRow(ds, true))
                return fail(QString());
        }
        vkey = ds.at(m_keyIndex);
        if (logOn)
            logEntry(QStringLiteral("NEW"), alltoxml(true));
    } else {
        if (lnew) {
            vkey = ds.at(m_keyIndex);
            if (logOn)
                logEntry(QStringLiteral("NEW"), alltoxml(true));
        }
        // A record added at new is found under the key it was added with.
        const Value rowKey = lnew ? m_pendingKey : vkey;
        Record stored;
        bool found = false;
        if (!loadRow(rowKey, stored, &found))
            return fail(QString());
        if (!found) {
            c->rollback();
            vkey = oldKey;
            ds = before;
            return false;
        }
        if (cautokeymode.startsWith(u'U'))
            ds.setAt(m_keyIndex, stored.at(m_keyIndex));
        else if (!csequencefield.isEmpty() && ds.has(csequencefield))
            ds.set(csequencefield, stored.value(csequencefield));
        restorefields();
        // A key changed in ds must not take the place of another record.
        const Value newKey = ds.at(m_keyIndex);
        if (!(newKey == rowKey || (newKey.isNumeric() && rowKey.isNumeric() && newKey.toDouble() == rowKey.toDouble()))) {
            bool taken = false;
            if (!keyExists(newKey, &taken))
                return fail(QString());
            if (taken)
                return fail(cmsginvalidkey);
        }
        if (!updateRow(rowKey, ds))
            return fail(QString());
    }
    if (!c->commit()) {
        reportError(QStringLiteral("write"), __LINE__);
        vkey = oldKey;
        ds = before;
        return false;
    }
    aftersavedataset();
    if (lbufferoriginal) {
        dso = ds;
        m_hasDso = true;
    }
    lnew = false;
    return true;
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
    if (!c->begin(Connection::TransactionMode::Immediate)) {
        reportError(QStringLiteral("delete"), __LINE__);
        return false;
    }
    Record rec;
    bool found = false;
    if (!loadRow(key, rec, &found) || !found) {
        if (!found && c->lastError().isEmpty()) {
            c->rollback();
            return false;
        }
        reportError(QStringLiteral("delete"), __LINE__);
        c->rollback();
        return false;
    }
    Statement *st = stmt(kDelete);
    bool ok = st != nullptr;
    if (ok) {
        st->bind(1, storageValue(m_store->field(m_keyIndex), key));
        ok = st->exec();
        st->reset(true);
    }
    // The numbers of the parent's other records close the gap in the same step.
    if (ok && isforeignkey() && !csequencefield.isEmpty() && rec.has(csequencefield)) {
        const QString seq = quoteName(csequencefield.toLower());
        const int fi = m_store->indexOf(cforeignkeyfield);
        ok = fi >= 0
             && c->exec(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + seq + QStringLiteral(" = ")
                            + seq + QStringLiteral(" - 1 WHERE ") + quoteName(cforeignkeyfield.toLower())
                            + QStringLiteral(" = ? AND ") + seq + QStringLiteral(" > ?"),
                        {storageValue(m_store->field(fi), rec.value(cforeignkeyfield)),
                         rec.value(csequencefield)});
    }
    if (ok && !wasNew && boChangeLogOn() && llogdatadelete) {
        const Record keep = ds;
        const Value keepKey = vkey;
        const Value keepParent = vforeignkey;
        ds = rec;
        vkey = rec.at(m_keyIndex);
        if (isforeignkey())
            vforeignkey = rec.value(cforeignkeyfield);
        logEntry(QStringLiteral("DEL"), alltoxml(true));
        ds = keep;
        vkey = keepKey;
        vforeignkey = keepParent;
    }
    if (!ok || !c->commit()) {
        reportError(QStringLiteral("delete"), __LINE__);
        c->rollback();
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
        afterdeletedataset();
    }
    return ok;
}

void xbo::blankdataset()
{
    ensure();
    lactive = false;
    lnew = false;
    ds = createdsobject();
}

bool xbo::insertds()
{
    ensure();
    if (!linitialised || !ltableopened)
        return false;
    Connection *c = connection();
    if (!c || !c->begin(Connection::TransactionMode::Immediate)) {
        reportError(QStringLiteral("insertds"), __LINE__);
        return false;
    }
    if (cautokeymode.contains(u'I') && !setautokey()) {
        c->rollback();
        return false;
    }
    if (cautokeymode.startsWith(u'E') && !serverAssignsKey()) {
        const Value next = c->selectValue(QStringLiteral("SELECT coalesce(max(") + quoteName(ckeyfield)
                                              + QStringLiteral("), 0) + 1 FROM ") + m_table);
        ds.setAt(m_keyIndex, next);
        vkey = ds.at(m_keyIndex);
    }
    if (!insertRow(ds, false) || !c->commit()) {
        reportError(QStringLiteral("insertds"), __LINE__);
        c->rollback();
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
    if (!c->exec(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + quoteName(m_store->field(fi).name)
                     + QStringLiteral(" = ? WHERE ") + quoteName(ckeyfield) + QStringLiteral(" = ?"),
                 {storageValue(m_store->field(fi), Record::coerce(m_store->field(fi), value)),
                  storageValue(m_store->field(m_keyIndex), k)})) {
        reportError(QStringLiteral("setfield"), __LINE__);
        return false;
    }
    return c->changes() > 0;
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

void xbo::setcallervalues(const QString &text)
{
    ensure();
    const QStringList items = text.mid(1).split(u'|');
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            continue;
        const QStringList parts = item.split(u'=');
        const QString name = parts.value(0).trimmed().toLower();
        const QString value = parts.value(1).trimmed();
        if (!m_def->contains(name) || !ds.has(name))
            continue;
        ds.set(name, strtotype(Value(value), getfieldtype(name)));
    }
}

void xbo::cursortods(Record &record, const QString &cursorName) const
{
    // Cursors are tables of the session's local connection, whatever the source.
    Session *s = currentSession();
    Connection *c = (s && s->isOpen()) ? &s->connection() : nullptr;
    const QString q = cursor::qualified(cursorName);
    if (!c || q.isEmpty() || !cursor::exists(*c, cursorName))
        return;
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT * FROM ") + q + QStringLiteral(" LIMIT 1"), {}, r) || r.isEmpty())
        return;
    for (const BoField &f : m_def->fields()) {
        const int ci = r.columnIndex(f.name);
        if (ci < 0 || !record.has(f.name))
            continue;
        Value v = r.rows.at(0).at(ci);
        if (f.type == u'D') {
            const QDate d = v.isDate() ? v.toDate() : strtotype(v, u'D').toDate();
            record.set(f.name, (!d.isValid() || d == QDate(1, 1, 1)) ? Value(QDate()) : Value(d));
            continue;
        }
        if (f.type == u'L' && v.isNumeric())
            v = Value(v.toDouble() != 0);
        record.set(f.name, v);
    }
}

QString xbo::formatfieldvalue(const QString &field, const Value &value)
{
    Q_UNUSED(field);
    return typetodispstr(value);
}

} // namespace kita
