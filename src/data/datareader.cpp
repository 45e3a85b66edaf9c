#include "data/datareader.h"

#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/readoutcome.h"
#include "data/record.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/systables.h"
#include "data/tables.h"
#include "data/translator.h"
#include "data/whereitem.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/namekey.h"
#include "util/strings.h"

#include <QRegularExpression>
#include <limits>
#include <optional>

namespace kita {

namespace {

bool isJoinWord(const QString &w)
{
    static const QStringList words = {
        QStringLiteral("join"),  QStringLiteral("left"),  QStringLiteral("right"), QStringLiteral("inner"),
        QStringLiteral("outer"), QStringLiteral("cross"), QStringLiteral("full"),  QStringLiteral("natural"),
        QStringLiteral("on"),    QStringLiteral("where"), QStringLiteral(",")};
    return words.contains(w.toLower());
}

// A read that failed, told once in the program's words (the store's text, in the engine's or
// driver's language and of no use to the user, goes to the log); with byCaller, where the
// caller tells it itself (ReadFailuresToldByCaller), only logged. told: a lock or a lost link
// already said it.
void readFailed(const QString &storeText, bool told, bool byCaller = true)
{
    qCWarning(lcData, "Die Abfrage konnte nicht ausgeführt werden: %s", qUtf8Printable(storeText));
    if (!told && !(byCaller && ReadFailuresToldByCaller::active()))
        MsgErr(QStringLiteral("Die Daten konnten nicht gelesen werden. Bitte wiederholen Sie den Vorgang; "
                              "bleibt der Fehler, wenden Sie sich an Ihre Systembetreuung."));
}

} // namespace

Connection *xdatareader::connection() const
{
    // Tables on the server are read through the application's SQL connection.
    if (cmode == u"o")
        return serverConnection();
    Session *s = dataEnv().session;
    return (s && s->isOpen()) ? &s->connection() : nullptr;
}

static QString translate(const Connection *c, const QString &text)
{
    return c ? c->preparecmd(text) : translateToSqlite(text);
}

void xdatareader::clear()
{
    caddjoin.clear();
    caddwhere.clear();
    m_addParams.clear();
    cselectdesc.clear();
}

void xdatareader::clearall()
{
    clear();
    cdataid.clear();
    cfields.clear();
    cfrom.clear();
    cmainas.clear();
    m_fromParams.clear();
    m_mainTable.clear();
    cjoin.clear();
    cwhere.clear();
    m_whereParams.clear();
    cgroupby.clear();
    corder.clear();
    cinto.clear();
    csql.clear();
    m_params.clear();
}

void xdatareader::Init(const QString &dataId)
{
    clearall();
    setmode(dataId);
}

void xdatareader::setfromfields(const QString &dataId, const QString &from, const QString &fields)
{
    clearall();
    setmode(dataId);
    setfrom(from);
    setfields(fields);
}

void xdatareader::setmode(const QString &dataId)
{
    registerSystemTables();
    cmode = QStringLiteral("f");
    if (dataId.trimmed().isEmpty())
        return;
    cdataid = dataId.trimmed().toLower();
    const DataIdDef *d = Catalogue::instance().dataId(cdataid);
    if (appContext().serverMode() && d && d->server)
        cmode = QStringLiteral("o");
}

void xdatareader::setfrom(const QString &from)
{
    const QString text = from.trimmed();
    m_fromParams.clear();
    const QString prepared = preparewhere(text, &m_fromParams);
    const QString mapped = cmode == u"o" ? eliminatePath(prepared) : transformTableName(prepared);
    cfrom = translate(connection(), mapped);
    // The alias is the word after the main table as the caller wrote it.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    cmainas.clear();
    QString alias;
    if (words.size() > 1 && !isJoinWord(words.at(1))) {
        alias = words.at(1);
        if (alias.compare(QStringLiteral("as"), Qt::CaseInsensitive) == 0)
            alias = words.value(2);
        if (!alias.isEmpty() && !isJoinWord(alias))
            cmainas = alias + u'.';
        else
            alias.clear();
    }
    if (!words.isEmpty()) {
        const QString table = cmode == u"o" ? eliminatePath(words.at(0)) : transformTableName(words.at(0));
        m_mainTable = alias.isEmpty() ? table : table + u' ' + alias;
    }
}

void xdatareader::setfields(const QString &fields)
{
    const QString f = fields.trimmed();
    cfields = f.isEmpty() ? QStringLiteral("*") : translate(connection(), f);
}

// A condition with an alternative in it is enclosed, so that the items joined
// after it (the client filter among them) hold for every one of its rows.
static QString enclosed(const QString &condition)
{
    static const QRegularExpression orWord(QStringLiteral("\\bor\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!condition.contains(orWord))
        return condition;
    if (condition.startsWith(u'(') && condition.endsWith(u')')) {
        int depth = 0;
        bool closedEarly = false;
        bool inText = false;
        for (qsizetype i = 0; i < condition.size() && !closedEarly; ++i) {
            if (condition.at(i) == u'\'')
                inText = !inText;
            else if (inText)
                continue;
            else if (condition.at(i) == u'(')
                ++depth;
            else if (condition.at(i) == u')' && --depth == 0 && i + 1 < condition.size())
                closedEarly = true;
        }
        if (!closedEarly)
            return condition;
    }
    return u'(' + condition + u')';
}

void xdatareader::setwhere(const QString &condition, const Params &params)
{
    caddwhere.clear();
    m_addParams.clear();
    cwhere.clear();
    m_whereParams.clear();
    const QString t = condition.trimmed();
    if (t.isEmpty())
        return;
    Params p = params;
    cwhere = enclosed(translate(connection(), preparewhere(t, &p)));
    m_whereParams = p;
}

void xdatareader::addItem(const QString &text, const Params &params)
{
    if (text.isEmpty())
        return;
    caddwhere += enclosed(text) + QStringLiteral(" AND ");
    m_addParams += params;
}

void xdatareader::addwherestr(const QString &condition, const Params &params)
{
    const QString t = condition.trimmed();
    if (t.isEmpty())
        return;
    Params p = params;
    const QString text = translate(connection(), preparewhere(t, &p));
    addItem(text, p);
}

namespace {

// Where the value of one "?" place of a prepared condition comes from: the caller's
// values in order, or a placeholder's value at the time of the query.
enum class Source : quint8 { Given, Today, RefDate, RefEnd, ClientNumber, ClientGroup, Region };

struct Slot
{
    Source source = Source::Given;
    int given = 0; // the index among the caller's values (Given)
};

// The condition trimmed, its placeholders turned into "?" places, and where the value
// of each place comes from. Quoted literals are passed over untouched.
QString prepareSlots(const QString &condition, QList<Slot> *slots)
{
    const QString text = condition.trimmed();
    int next = 0;
    return mapOutsideQuotes(text, [&](int i, QString &result) {
        const QChar ch = text.at(i);
        if (ch == u'?') {
            slots->append({Source::Given, next++});
            result += ch;
            return i;
        }
        if (ch == u'{') {
            const int close = int(text.indexOf(u'}', i));
            const QString name = close > i ? text.mid(i + 1, close - i - 1).trimmed().toLower() : QString();
            std::optional<Source> source;
            if (name == u"date")
                source = Source::Today;
            else if (name == u"refdate")
                source = Source::RefDate;
            else if (name == u"refdatebis")
                source = Source::RefEnd;
            else if (name == u"mannr")
                source = Source::ClientNumber;
            else if (name == u"mangrunr")
                source = Source::ClientGroup;
            else if (name == u"mandioezese")
                source = Source::Region;
            if (source) {
                slots->append({*source, 0});
                result += u'?';
                return close;
            }
        }
        result += ch;
        return i;
    });
}

bool needsEnv(Source s)
{
    return s == Source::ClientNumber || s == Source::ClientGroup || s == Source::Region;
}

Value slotValue(const Slot &slot, const Params &given, const DataEnv &env)
{
    switch (slot.source) {
    case Source::Given:
        return slot.given < given.size() ? given.at(slot.given) : Value();
    case Source::Today:
        return Value(appContext().today());
    case Source::RefDate:
        return Value(boReferenceDate());
    case Source::RefEnd:
        return Value(boReferenceEndDate());
    case Source::ClientNumber:
        return Value(env.clientNumber);
    case Source::ClientGroup:
        return Value(env.clientGroupNumber);
    case Source::Region:
        return Value(env.userRegion.isNull() ? QString() : QString(env.userRegion));
    }
    return Value();
}

} // namespace

QString xdatareader::preparewhere(const QString &condition, Params *params) const
{
    // "?" places of the caller keep their values in order; placeholders become
    // further places with theirs.
    QList<Slot> slots;
    const QString prepared = prepareSlots(condition, &slots);
    if (params) {
        const Params given = *params;
        std::optional<DataEnv> env;
        Params out;
        out.reserve(slots.size());
        for (const Slot &slot : std::as_const(slots)) {
            if (!env && needsEnv(slot.source))
                env = dataEnv();
            out.append(slotValue(slot, given, env ? *env : DataEnv()));
        }
        *params = out;
    }
    return prepared;
}

QString xdatareader::buildwhereitem(const QString &fieldsIn, const QString &typeIn, const Value &value,
                                    const QString &opIn, Params *params) const
{
    // Numbers keep their decimals, "F" is false, LIKE makes a typed pattern, and the
    // case is ignored by upper() on both sides.
    WhereItemRules rules;
    rules.shortFalse = true;
    rules.likeOperator = true;
    if (lignorecase && cmode == u"f")
        rules.ignoreCase = WhereItemRules::Case::UpperPlace;
    if (const Connection *c = connection())
        rules.dialect = c->dialect();
    return buildWhereItem(fieldsIn, typeIn, value, opIn, rules, params);
}

void xdatareader::addwhere(const QString &fields, const QString &type, const Value &value, const QString &op)
{
    Params p;
    const QString item = buildwhereitem(fields, type, value, op, &p);
    addItem(item, p);
}

void xdatareader::addwherefield(const QString &field, const QString &type, const Value &value)
{
    Params p;
    addItem(buildwhereitem(field, type, value, QStringLiteral("="), &p), p);
}

void xdatareader::addwherefield(const QString &field, const Value &value)
{
    QChar t = value.type();
    if (t == u'I')
        t = u'N';
    if (t == u'X')
        t = u'C';
    addwherefield(field, QString(t), value);
}

void xdatareader::addwheredaterange(const QString &field, const QDate &from, const QDate &to)
{
    if (!isSqlFieldName(field))
        return;
    if (to.isValid()) {
        if (from.isValid())
            addwherestr(field + QStringLiteral(" >= ? and ") + field + QStringLiteral(" <= ?"), {from, to});
        else
            addwherestr(field + QStringLiteral(" <= ?"), {to});
    } else if (from.isValid()) {
        addwherestr(field + QStringLiteral(" = ?"), {from});
    }
}

void xdatareader::addwherevalidondate(const QString &b, const QString &e, const QDate &ref,
                                      const Value &refEnd, bool noOpenEnd, bool openBegin)
{
    if (!isSqlFieldName(b) || !isSqlFieldName(e))
        return;
    const QDate B = ref.isValid() ? ref : appContext().today();
    const Value N = Value(QDate());
    const bool endGiven = refEnd.isDate();
    const bool openEnd = endGiven && !refEnd.toDate().isValid();
    const QDate E = (endGiven && !openEnd) ? refEnd.toDate() : B;
    if (noOpenEnd) {
        addwherestr(QStringLiteral("((%1 >= ? and %1 <= ?) or (%1 < ? and %2 >= ?))").arg(b, e),
                    {B, E, B, B});
    } else if (openEnd) {
        addwherestr(QStringLiteral("(%1 >= ? or %1 = ?)").arg(e), {B, N});
    } else if (openBegin) {
        addwherestr(QStringLiteral("((%1 <= ? or %1 = ?) and (%2 >= ? or %2 = ?))").arg(b, e), {E, N, B, N});
    } else {
        addwherestr(QStringLiteral("(%1 <= ? and %1 != ? and (%2 >= ? or %2 = ?))").arg(b, e), {E, N, B, N});
    }
}

void xdatareader::addwherevalidonday(const QString &b, const QString &e, const QDate &day)
{
    if (!isSqlFieldName(b) || !isSqlFieldName(e))
        return;
    const QDate D = day.isValid() ? day : appContext().today();
    const Value N = Value(QDate());
    addwherestr(QStringLiteral("((%1 = ? or %1 <= ?) and (%2 >= ? or %2 = ?))").arg(b, e), {N, D, D, N});
}

void xdatareader::addwherevalidonopendaterange(const QString &b, const QString &e, const QDate &from,
                                               const QDate &to, bool flag)
{
    if (!isSqlFieldName(b) || !isSqlFieldName(e))
        return;
    const Value N = Value(QDate());
    if (flag)
        addwherestr(QStringLiteral("(%1 <= ? and %1 != ? and (%2 >= ? or %2 = ?))").arg(b, e),
                    {to, N, from, N});
    else
        addwherestr(QStringLiteral("((%1 <= ? or %1 = ?) and (%2 >= ? or %2 = ?))").arg(b, e),
                    {to, N, from, N});
}

void xdatareader::addjoinstr(const QString &join)
{
    const QString t = join.trimmed();
    if (t.isEmpty())
        return;
    const QString mapped = cmode == u"o" ? eliminatePath(t) : transformTableName(t);
    caddjoin += u' ' + translate(connection(), mapped);
}

void xdatareader::setorder(const QString &order)
{
    const QString t = order.trimmed();
    const Connection *c = connection();
    corder = t.isEmpty() ? QString() : translate(c, t);
    // The server sorts names in German order; the local tables' columns have none of
    // their own, so the list asks for it.
    if (!corder.isEmpty() && (!c || c->dialect() == u"sqlite"))
        corder = sqliteGermanOrder(corder);
}

void xdatareader::setgroupby(const QString &groupBy)
{
    const QString t = groupBy.trimmed();
    if (!t.isEmpty())
        cgroupby = translate(connection(), t);
}

QString xdatareader::whereText(Params *params) const
{
    QString w = caddwhere;
    if (params)
        *params += m_addParams;
    if (!cwhere.isEmpty()) {
        w += cwhere + QStringLiteral(" AND ");
        if (params)
            *params += m_whereParams;
    }
    return w;
}

QString xdatareader::getwherestr() const
{
    QString w = whereText(nullptr);
    if (w.endsWith(QStringLiteral(" AND ")))
        w.chop(5);
    return w;
}

void xdatareader::finishsql(QString sql, const QString &where, const Params &params)
{
    if (!cjoin.trimmed().isEmpty())
        sql += u' ' + translate(connection(), cjoin.trimmed());
    sql += caddjoin;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!cgroupby.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + cgroupby;
    if (!corder.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + corder;
    csql = sql;
    m_params = params;
}

bool xdatareader::buildsql()
{
    Params p = m_fromParams;
    QString where = whereText(&p);
    const bool filter =
        lmanfilter && !lallclients && ismantable(cdataid) && (cmode == u"o" || !boMultipleDatabases());
    if (filter) {
        where += cmainas + QStringLiteral("mnr = ? AND ");
        p.append(Value(dataEnv().clientNumber));
    }
    lmanfilter = true;
    if (where.endsWith(QStringLiteral(" AND ")))
        where.chop(5);
    if (cfrom.isEmpty() || cfields.isEmpty())
        return false;
    QString sql = QStringLiteral("SELECT ");
    if (ldistinct)
        sql += QStringLiteral("DISTINCT ");
    sql += cfields + QStringLiteral(" FROM ") + cfrom;
    finishsql(sql, where, p);
    return true;
}

bool xdatareader::buildsqlwithkeycursor(const QString &keyCursor)
{
    if (cfrom.isEmpty() || cinto.isEmpty() || m_mainTable.isEmpty())
        return false;
    const QString keys = cursor::qualified(keyCursor);
    if (keys.isEmpty() || !isSqlFieldName(ckeyalias + u'.' + ckeyfield))
        return false;
    Params p = m_fromParams;
    QString where = whereText(&p);
    if (where.endsWith(QStringLiteral(" AND ")))
        where.chop(5);
    // The joins that follow the main table and its alias.
    const int aliasWords = m_mainTable.contains(u' ') ? 1 : 0;
    static const QRegularExpression plain(QStringLiteral("^\\s*\\S+"));
    static const QRegularExpression aliased(QStringLiteral("^\\s*\\S+\\s+(?:[Aa][Ss]\\s+)?\\S+"));
    const QRegularExpressionMatch m = (aliasWords ? aliased : plain).match(cfrom);
    const QString rest = m.hasMatch() ? cfrom.mid(m.capturedEnd()).trimmed() : QString();
    QString sql = QStringLiteral("SELECT ") + (cfields.isEmpty() ? QStringLiteral("*") : cfields) +
                  QStringLiteral(" FROM ") + keys + QStringLiteral(" x JOIN ") + m_mainTable +
                  QStringLiteral(" ON x.n_id = ") + ckeyalias + u'.' + ckeyfield;
    if (!rest.isEmpty())
        sql += u' ' + rest;
    finishsql(sql, where, p);
    return true;
}

bool xdatareader::sqlselect(const QString &cursorName, bool writable)
{
    Q_UNUSED(writable); // cursors are always writable tables
    nrecordsfound = 0;
    lerror = false;
    Connection *source = connection();
    Session *s = dataEnv().session;
    Connection *c = (s && s->isOpen()) ? &s->connection() : nullptr;
    if (!source || !c || cursor::qualified(cursorName).isEmpty()) {
        lerror = true;
        return false;
    }
    QString error;
    Connection::ErrorKind kind = Connection::ErrorKind::None;
    const qint64 n = cursor::fill(*c, *source, cursorName, csql, m_params, &error, &kind);
    if (n < 0) {
        lerror = true;
        // A lock of the session's own file was shown already, a lost link to the server
        // by the server's connection; a server's lock never is.
        // A read into a cursor and a read of one field are told by the reader, as they always were.
        readFailed(error, isConnectionLoss(source) || (source == c && kind == Connection::ErrorKind::Busy),
                   false);
        return false;
    }
    nrecordsfound = n;
    return n > 0;
}

bool xdatareader::read(const QString &cursorName, bool writable)
{
    nrecordsfound = 0;
    lerror = false;
    if (!buildsql()) {
        if (Session *s = dataEnv().session; s && s->isOpen())
            cursor::drop(s->connection(), cursorName);
        return false;
    }
    return sqlselect(cursorName, writable);
}

bool xdatareader::readrows(QueryResult &rows)
{
    nrecordsfound = 0;
    lerror = false;
    rows = QueryResult();
    Connection *source = connection();
    Session *s = dataEnv().session;
    if (!source || !buildsql()) {
        lerror = !source;
        return false;
    }
    if (!source->query(csql, m_params, rows)) {
        lerror = true;
        // A lock of the session's own file was shown already, a lost link to the server
        // by the server's connection; a server's lock never is.
        const bool ownLock = s && s->isOpen() && source == &s->connection() &&
                             source->lastErrorKind() == Connection::ErrorKind::Busy;
        readFailed(source->lastError(), ownLock || isConnectionLoss(source));
        rows = QueryResult();
        return false;
    }
    cursor::nameColumns(rows);
    nrecordsfound = rows.size();
    return true;
}

Value xdatareader::readfield(const Value &def)
{
    nrecordsfound = 0;
    lerror = false;
    Connection *c = connection();
    if (!c || !buildsql()) {
        lerror = !c;
        return def;
    }
    QueryResult r;
    if (!c->query(csql, m_params, r)) {
        lerror = true;
        readFailed(c->lastError(), c->lastErrorKind() == Connection::ErrorKind::Busy || isConnectionLoss(c),
                   false);
        return def;
    }
    nrecordsfound = r.size();
    if (r.isEmpty() || r.rows.first().isEmpty() || r.rows.first().first().isNull())
        return def;
    return r.rows.first().first();
}

Value xdatareader::selectvalue(const QString &dataId, const QString &field, const QString &from,
                               const QString &condition, const Value &def)
{
    setfromfields(dataId, from, field);
    setwhere(condition);
    return readfield(def);
}

qint64 xdatareader::getrefcount(const QString &dataId, const QString &from, const QString &field,
                                const Value &value)
{
    if (isempty(value))
        return 0;
    setfromfields(dataId, from, QStringLiteral("count(*) as anz"));
    if (value.isString()) {
        if (!isSqlFieldName(field))
            return 0;
        addwherestr(QStringLiteral("trim(") + field + QStringLiteral(") = ?"), {value.toString().trimmed()});
    } else {
        addwherefield(field, value);
    }
    return readfield(Value(qint64(0))).toInt();
}

void xdatareader::adddescription(const QString &alias, const QString &field, const QString &op,
                                 const Value &value)
{
    const QString label = alias.isEmpty() ? field : alias;
    const QString text = typetostr(value).trimmed();
    QString part;
    if (label.isEmpty())
        part = text;
    else if (!op.trimmed().isEmpty())
        part = label + u' ' + op.trimmed() + QStringLiteral(" '") + text + u'\'';
    else
        part = label + u' ' + text;
    cselectdesc = cselectdesc.isEmpty() ? part : cselectdesc + QStringLiteral(", ") + part;
}

namespace {

// The statement readDataRows builds from its texts, kept for the next call with the
// same texts: building it (path macros, translation, the client filter) costs more
// than running it. Its values are taken anew at every call, from where each comes.
struct BuiltRead
{
    QString sql;
    QList<Slot> slots;
};

// The data id takes part: the reader builds its statement from it as well as from the texts.
struct ReadKey
{
    QString dataId, from, fields, where, order;
    bool clientFilter = false;
    bool operator==(const ReadKey &o) const
    {
        return clientFilter == o.clientFilter && dataId == o.dataId && from == o.from && fields == o.fields &&
               where == o.where && order == o.order;
    }
};

size_t qHash(const ReadKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.dataId, k.from, k.fields, k.where, k.order, k.clientFilter);
}

// The reader builds the statement; its places are those of the from clause (no values
// of the caller's: null), of the condition, and the client filter's last. *values
// receives the values of this call.
std::optional<BuiltRead> buildRead(const QString &dataId, const ReadKey &key, const Params &params,
                                   QString *sql, Params *values)
{
    xdatareader dr;
    dr.setfromfields(dataId, key.from, key.fields);
    dr.setwhere(key.where, params);
    dr.setorder(key.order);
    if (!dr.buildsql())
        return std::nullopt;
    *sql = dr.csql;
    *values = dr.params();
    BuiltRead b;
    b.sql = dr.csql;
    QList<Slot> from;
    prepareSlots(key.from, &from);
    for (Slot &slot : from)
        if (slot.source == Source::Given)
            slot.given = std::numeric_limits<int>::max();
    prepareSlots(key.where, &b.slots);
    b.slots = from + b.slots;
    if (key.clientFilter)
        b.slots.append({Source::ClientNumber, 0});
    // Kept only where every place is accounted for; else built at every call.
    if (b.slots.size() != values->size())
        b.sql.clear();
    return b;
}

// The rows as a cursor made of them reads them back (the declared types of their columns
// through the local storage), in a private database of the thread, so that a read of the
// server's rows never changes the session's schema.
bool typedAsCursor(const QueryResult &read, QueryResult &rows)
{
    thread_local SqliteConnection scratch;
    if (!scratch.isOpen() && !scratch.open(QStringLiteral(":memory:"))) {
        qCWarning(lcData, "Die Hilfsdatenbank der Serverzeilen kann nicht geöffnet werden: %s",
                  qUtf8Printable(scratch.lastError()));
        return false;
    }
    static const QString kRows = QStringLiteral("datarows");
    const bool ok = cursor::createFrom(scratch, kRows, read) && cursor::read(scratch, kRows, rows);
    if (!ok)
        qCWarning(lcData, "Die Serverzeilen können nicht typisiert werden: %s",
                  qUtf8Printable(scratch.lastError()));
    // Gone at once, with the memory of the rows; a table left would be replaced by the next read.
    if (!cursor::drop(scratch, kRows)) {
        qCWarning(lcData, "Die Hilfstabelle der Serverzeilen kann nicht entfernt werden: %s",
                  qUtf8Printable(scratch.lastError()));
        return false;
    }
    return ok;
}

} // namespace

ReadOutcome xdatareader::readrowsascursor(QueryResult &rows)
{
    QueryResult read;
    if (!readrows(read)) {
        rows = QueryResult();
        return ReadOutcome::Failed;
    }
    Session *s = dataEnv().session;
    if (s && s->isOpen() && connection() == &s->connection()) {
        // The session's own tables: their statement's values are those of a cursor.
        rows = std::move(read);
        return rows.isEmpty() ? ReadOutcome::None : ReadOutcome::Rows;
    }
    if (read.isEmpty()) {
        rows = QueryResult();
        return ReadOutcome::None;
    }
    if (!typedAsCursor(read, rows)) {
        rows = QueryResult();
        lerror = true;
        if (!ReadFailuresToldByCaller::active())
            MsgErr(QStringLiteral("Die vom SQL-Server gelesenen Daten konnten nicht übernommen werden."));
        return ReadOutcome::Failed;
    }
    return rows.isEmpty() ? ReadOutcome::None : ReadOutcome::Rows;
}

namespace {

ReadOutcome readRows(const QString &dataId, const QString &from, const QString &fields, const QString &where,
                     const Params &params, const QString &order, QueryResult &rows)
{
    const bool quiet = ReadFailuresToldByCaller::active();
    rows = QueryResult();
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return ReadOutcome::Failed;
    registerSystemTables();
    const QString id = dataId.trimmed().toLower();
    const DataIdDef *d = id.isEmpty() ? nullptr : Catalogue::instance().dataId(id);
    if (appContext().serverMode() && d && d->server) {
        // The server's rows are read whole and typed as a cursor of them would be, through
        // a database of this thread's own: the session's connection takes no table for them,
        // as a statement of it may be stepping (an export's voucher scan), which the engine
        // aborts when a level rolled back over a table made, and while which it refuses to
        // drop one.
        xdatareader dr;
        dr.setfromfields(dataId, from, fields);
        dr.setwhere(where, params);
        dr.setorder(order);
        QueryResult read;
        if (!dr.readrows(read))
            return ReadOutcome::Failed;
        if (read.isEmpty())
            return ReadOutcome::None;
        if (!typedAsCursor(read, rows)) {
            rows = QueryResult();
            if (!quiet)
                MsgErr(QStringLiteral("Die vom SQL-Server gelesenen Daten konnten nicht übernommen werden."));
            return ReadOutcome::Failed;
        }
        return rows.isEmpty() ? ReadOutcome::None : ReadOutcome::Rows;
    }
    // The local tables: the statement kept prepared by the session's connection and
    // stepped straight into the rows.
    ReadKey key{id, from, fields, where, order, ismantable(id) && !boMultipleDatabases()};
    thread_local QHash<ReadKey, BuiltRead> built;
    QString sql;
    Params values;
    if (auto it = built.constFind(key); it != built.constEnd()) {
        sql = it->sql;
        values.reserve(it->slots.size());
        std::optional<DataEnv> env;
        for (const Slot &slot : it->slots) {
            if (!env && needsEnv(slot.source))
                env = currentDataEnv();
            values.append(slotValue(slot, params, env ? *env : DataEnv()));
        }
    } else {
        std::optional<BuiltRead> b = buildRead(dataId, key, params, &sql, &values);
        if (!b)
            return ReadOutcome::Failed;
        // Few texts are read often; a bound keeps texts built once from piling up.
        if (built.size() >= 512)
            built.clear();
        if (!b->sql.isEmpty())
            built.insert(key, *b);
    }
    SqliteConnection &c = s->sqlite();
    if (!c.queryCached(sql, values, rows)) {
        // A lock of the session's own file was shown already.
        readFailed(c.lastError(), c.lastErrorKind() == Connection::ErrorKind::Busy);
        rows = QueryResult();
        return ReadOutcome::Failed;
    }
    cursor::nameColumns(rows);
    return rows.isEmpty() ? ReadOutcome::None : ReadOutcome::Rows;
}

} // namespace

ReadOutcome readDataRows(const QString &dataId, const QString &from, const QString &fields,
                         const QString &where, const Params &params, const QString &order, QueryResult &rows)
{
    return readRows(dataId, from, fields, where, params, order, rows);
}

std::optional<qint64> keyByThingName(const QString &dataId, const QString &from, const QString &key,
                                     const QStringList &fields, const QString &name, const QString &where,
                                     const Params &params)
{
    if (thingNameKey(name).isEmpty() || fields.isEmpty())
        return 0;
    QueryResult r;
    const ReadOutcome read = readDataRows(
        dataId, from, key + QStringLiteral(", ") + fields.join(QStringLiteral(", ")), where, params, key, r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read == ReadOutcome::None)
        return 0;
    const int found = rowNamingThing(r.rows, name, 1);
    return found < 0 ? 0 : r.rows.at(found).at(0).toInt();
}

} // namespace kita
