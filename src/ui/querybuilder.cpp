/*
 * Assembles a SELECT from separately set parts and runs it on the local session or on the server.
 * setmode picks the side, and the setters for table and conditions rewrite their text for it as it
 * arrives, so the mode must be settled before them. buildsql or buildsqlwithkeycursor joins the
 * parts into csql with its parameters, and executableSql turns that into what the connection gets.
 * sqlselect then fills a local cursor, while runsql only counts rows.
 */
#include "ui/querybuilder.h"

#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/tables.h"
#include "data/translator.h"
#include "ui/hooks.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QRegularExpression>

namespace kita {

namespace {

std::function<void(const QString &)> &sqlViewer()
{
    return uiHooks().sqlViewer;
}

// Rewrites the local logical literals and "==" outside quoted literals.
QString rewriteOutsideLiterals(const QString &text)
{
    // The callback returns the index of the last character it used up. "a == .T." becomes "a = 1":
    // "==" uses two characters and ".T." three. A dot counts only if another follows two places
    // on, so "k.name" stays as it is.
    return mapOutsideQuotes(text, [&text](int i, QString &out) {
        const QChar ch = text.at(i);
        if (ch == u'=' && i + 1 < text.size() && text.at(i + 1) == u'=') {
            out += u'=';
            return i + 1;
        }
        if (ch == u'.' && i + 2 < text.size() && text.at(i + 2) == u'.') {
            const QChar l = text.at(i + 1).toUpper();
            if (l == u'T' || l == u'F') {
                out += l == u'T' ? u'1' : u'0';
                return i + 2;
            }
        }
        out += ch;
        return i;
    });
}

} // namespace

xsqlbuilder::xsqlbuilder(const QString &dataId)
{
    clearall();
    setmode(dataId);
}

// Null when the session isn't open in local mode; callers must check.
Connection *xsqlbuilder::connection() const
{
    if (cmode == u"o")
        return serverConnection();
    Session *s = currentSession();
    return (s && s->isOpen()) ? &s->connection() : nullptr;
}

// Starts from local mode each time and goes to the server only if the program runs in server mode
// and the catalogue marks the data id as server data. An empty id keeps the earlier cdataid but
// still sets local mode.
void xsqlbuilder::setmode(const QString &dataId)
{
    cmode = QStringLiteral("f");
    cdialect = QStringLiteral("sqlite");
    if (dataId.trimmed().isEmpty())
        return;
    cdataid = dataId.trimmed().toLower();
    const DataIdDef *d = Catalogue::instance().dataId(cdataid);
    if (appContext().serverMode() && d && d->server) {
        cmode = QStringLiteral("o");
        if (Connection *c = serverConnection())
            cdialect = c->dialect();
    }
}

QString xsqlbuilder::serverText(const QString &text) const
{
    return cmode == u"o" ? rewriteOutsideLiterals(text) : text;
}

// The table name is fixed for the mode at this moment; a later setmode doesn't convert it again.
void xsqlbuilder::setfrom(const QString &from)
{
    const QString t = from.trimmed();
    cfrom = cmode == u"o" ? eliminatePath(t) : transformTableName(t);
}

void xsqlbuilder::setfields(const QString &fields)
{
    const QString f = fields.trimmed();
    cfields = f.isEmpty() ? QStringLiteral("*") : f;
}

// Replaces the earlier condition together with its parameters. An empty text is ignored rather
// than clearing it.
void xsqlbuilder::setwhere(const QString &condition, const Params &params)
{
    const QString t = condition.trimmed();
    if (t.isEmpty())
        return;
    cwhere = serverText(t);
    m_whereParams = params;
}

void xsqlbuilder::addwherestr(const QString &condition, const Params &params)
{
    const QString t = condition.trimmed();
    if (t.isEmpty())
        return;
    // Each added condition carries its trailing " AND ", which conditionPart later cuts or
    // completes; code that appends here must keep to that form.
    caddwhere += serverText(t) + QStringLiteral(" AND ");
    m_addParams += params;
}

void xsqlbuilder::addjoinstr(const QString &join)
{
    const QString t = join.trimmed();
    if (!t.isEmpty())
        caddjoin += u' ' + t;
}

QString xsqlbuilder::buildwhereitem(const QString &field, const QString &typeIn, const Value &value,
                                    const QString &opIn, Params *params) const
{
    // One field (alternatives come through addwhere); numbers as whole numbers, texts
    // as the local engine writes them, "==" for local texts, the case ignored by a
    // value in upper case.
    if (!isSqlFieldExpr(field))
        return QString();
    return buildWhereItem(field, typeIn, value, opIn, rules(), params);
}

// Texts are compared with "==" locally and "=" on the server, and lignorecase has an effect only
// locally.
WhereItemRules xsqlbuilder::rules() const
{
    const bool local = cmode != u"o";
    WhereItemRules r;
    r.functionFields = true;
    r.trimmedText = true;
    r.wholeNumbers = true;
    r.localTexts = true;
    r.textEquality = local ? QStringLiteral("==") : QStringLiteral("=");
    if (lignorecase && local)
        r.ignoreCase = WhereItemRules::Case::UpperValue;
    r.dialect = local ? QStringLiteral("sqlite") : cdialect;
    return r;
}

// Several fields separated by ";" form one alternative condition. Parameters are collected apart
// and added only with their text, so a refused item leaves no value without a place in the
// statement.
void xsqlbuilder::addwhere(const QString &field, const QString &type, const Value &value, const QString &op)
{
    const QStringList fields = field.split(u';', Qt::SkipEmptyParts);
    if (fields.size() <= 1) {
        Params p;
        const QString item = buildwhereitem(field, type, value, op, &p);
        if (!item.isEmpty()) {
            caddwhere += item + QStringLiteral(" AND ");
            m_addParams += p;
        }
        return;
    }
    // One unusable field spoils the whole alternative.
    Params p;
    const QString item = buildWhereItem(field, type, value, op, rules(), &p);
    if (item.isEmpty())
        return;
    caddwhere += item + QStringLiteral(" AND ");
    m_addParams += p;
}

// Both dates give ">=" and "<=", an end date alone gives "<=". A start date alone is no open
// range: it is passed without an operator, so the default of addwhere applies.
void xsqlbuilder::addwheredaterange(const QString &field, const QDate &from, const QDate &to)
{
    if (to.isValid()) {
        if (from.isValid())
            addwhere(field, QStringLiteral("D"), Value(from), QStringLiteral(">="));
        addwhere(field, QStringLiteral("D"), Value(to), QStringLiteral("<="));
    } else if (from.isValid()) {
        addwhere(field, QStringLiteral("D"), Value(from));
    }
}

void xsqlbuilder::setorder(const QString &order)
{
    if (!order.trimmed().isEmpty())
        corder = order.trimmed();
}

void xsqlbuilder::setgroupby(const QString &groupBy)
{
    if (!groupBy.trimmed().isEmpty())
        cgroupby = groupBy.trimmed();
}

void xsqlbuilder::setinto(const QString &into)
{
    if (!into.trimmed().isEmpty())
        cinto = into.trimmed();
}

void xsqlbuilder::setintocursor(const QString &cursorName)
{
    // Writes the target in the form that follows INTO; executableSql later looks for exactly this
    // text at the end of the statement.
    if (!cursorName.trimmed().isEmpty())
        cinto = QStringLiteral("CURSOR ") + cursorName.trimmed();
}

// Parameters are put in the order of the text, added conditions first. With "a = ? AND " added and
// "b = ?" set, the result is " WHERE a = ? AND b = ? AND NOT DELETED()", or the same without the
// last condition when cutOnly is set. With cutOnly there must be at least one condition, since the
// cut expects a trailing " AND ".
QString xsqlbuilder::conditionPart(bool cutOnly, Params &params) const
{
    params = m_addParams;
    QString where = QStringLiteral(" WHERE ") + caddwhere;
    if (!cwhere.isEmpty()) {
        where += cwhere + QStringLiteral(" AND ");
        params += m_whereParams;
    }
    // Records marked deleted are left out unless the condition speaks of them itself.
    if (cutOnly || where.contains(QStringLiteral("DELETED"), Qt::CaseInsensitive))
        where.chop(5);
    else
        where += QStringLiteral("NOT DELETED()");
    return where;
}

// The order of the clauses is the one SQL demands; where brings its own leading blank or is empty.
QString xsqlbuilder::statementTail(const QString &where) const
{
    QString sql;
    if (!cjoin.isEmpty())
        sql += u' ' + cjoin;
    sql += caddjoin + where;
    if (!cgroupby.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + cgroupby;
    if (!corder.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + corder;
    return sql;
}

// The server gets no DELETED() condition, as that is a local function. Without any condition there
// is no WHERE part at all. A failed build keeps the previous csql and parameters.
bool xsqlbuilder::buildsql()
{
    if (cfrom.isEmpty() || cfields.isEmpty())
        return false;
    Params p;
    QString where;
    if (!cwhere.isEmpty() || !caddwhere.isEmpty())
        where = conditionPart(cmode == u"o", p);
    csql = QStringLiteral("SELECT ") + cfields + QStringLiteral(" FROM ") + cfrom + statementTail(where);
    m_params = p;
    return true;
}

// Restricts the query to the keys in a cursor with a column n_id. The cursor name is pasted into
// the text, so it must be a plain identifier. A target must have been set, and the alias x is
// taken by the key cursor.
bool xsqlbuilder::buildsqlwithkeycursor(const QString &keyCursor)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (cfrom.isEmpty() || cinto.isEmpty() || !ident.match(keyCursor.trimmed()).hasMatch())
        return false;
    Params p;
    const QString where = conditionPart(false, p);
    // The main table and its alias end at the second blank; its joins follow.
    const int first = int(cfrom.indexOf(u' '));
    // For "kind k LEFT JOIN adr a ON ..." the blanks are at 4 and 6, so main is "kind k" and the
    // join follows after the ON condition. The main table therefore needs its alias whenever joins
    // follow.
    const int second = first < 0 ? -1 : int(cfrom.indexOf(u' ', first + 1));
    const QString main = second < 0 ? cfrom : cfrom.left(second);
    const QString rest = second < 0 ? QString() : cfrom.mid(second + 1).trimmed();
    QString sql = QStringLiteral("SELECT ") + (cfields.isEmpty() ? QStringLiteral("*") : cfields) +
                  QStringLiteral(" FROM ") + keyCursor.trimmed() + QStringLiteral(" x JOIN ") + main +
                  QStringLiteral(" ON x.n_id = ") + ckeyalias + u'.' + ckeyfield;
    if (!rest.isEmpty())
        sql += u' ' + rest;
    sql += statementTail(where) + QStringLiteral(" INTO ") + cinto;
    csql = sql;
    m_params = p;
    return true;
}

QString xsqlbuilder::executableSql() const
{
    QString sql = csql;
    // The target isn't part of what the engine runs. It is cut only if the statement ends with
    // cinto, so an " INTO " elsewhere in the text stays.
    const int into = int(sql.lastIndexOf(QStringLiteral(" INTO ")));
    if (into >= 0 && !cinto.isEmpty() && sql.endsWith(cinto))
        sql.truncate(into);
    if (cmode == u"o")
        return sql;
    // The local functions (deleted(), upper ...) are registered on the session's connection.
    return translateToSqlite(sql);
}

// Runs csql as it was last built, and the rows land in the local session even if they come from
// the server. False covers both an error and an empty result; nrecordsfound is 0 in either case.
bool xsqlbuilder::sqlselect(const QString &cursorName)
{
    nrecordsfound = 0;
    Session *s = currentSession();
    Connection *local = (s && s->isOpen()) ? &s->connection() : nullptr;
    Connection *source = connection();
    if (!local || !source || cursor::qualified(cursorName).isEmpty())
        return false;
    const qint64 n = cursor::fill(*local, *source, cursorName, executableSql(), m_params);
    nrecordsfound = qMax<qint64>(0, n);
    return n > 0;
}

bool xsqlbuilder::read(const QString &cursorName)
{
    nrecordsfound = 0;
    if (!buildsql())
        return false;
    return sqlselect(cursorName);
}

// Keeps only the number of rows. A failing query offers to show the statement; an empty result
// returns false without a question.
bool xsqlbuilder::runsql()
{
    nrecordsfound = 0;
    if (!buildsql())
        return false;
    Connection *c = connection();
    QueryResult r;
    if (!c || !c->query(executableSql(), m_params, r)) {
        if (MsgYesNo(QStringLiteral("Die Datenabfrage ist fehlerhaft!\rWollen Sie den Ausdruck überprüfen?")))
            editsql();
        return false;
    }
    nrecordsfound = r.size();
    return nrecordsfound > 0;
}

// Shows csql as built, before the INTO part is cut and the text is translated.
void xsqlbuilder::editsql()
{
    if (sqlViewer())
        sqlViewer()(csql);
    else
        prompter().message(Prompter::Icon::Information, csql, QStringLiteral("SQL-Ausdruck"));
}

// Drops only the added joins and conditions, so the same table, fields and setwhere condition can
// serve another query.
void xsqlbuilder::clear()
{
    caddjoin.clear();
    caddwhere.clear();
    m_addParams.clear();
}

// Mode, dialect and data id survive, so the next parts are still rewritten for the same side.
void xsqlbuilder::clearall()
{
    clear();
    cfields.clear();
    cfrom.clear();
    cjoin.clear();
    cwhere.clear();
    m_whereParams.clear();
    cgroupby.clear();
    corder.clear();
    cinto.clear();
    csql.clear();
    m_params.clear();
}

} // namespace kita
