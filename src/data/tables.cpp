/*
 * Turns the program's table words and statement texts into SQLite names and runs them on the
 * connection of the current session. Single table words are resolved to a schema and a lower-case
 * name; whole statements have their path macros mapped and are then translated. Opened tables live
 * in the session's alias map, each entry with its own table lock and, under a foreign name, a temp
 * view that must go when the entry goes. Helpers that need the database answer false, zero, an
 * empty value or the caller's default when no session is open.
 */
#include "data/tables.h"

#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/session.h"
#include "data/sessionholds_p.h"
#include "data/sqliteconnection.h"
#include "data/translator.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/strings.h"

#include <QRegularExpression>

namespace kita {

namespace {

struct TableRef
{
    QString schema; // "main", the system schema, or "temp" for a cursor
    QString name;   // lower case
    bool valid() const { return !name.isEmpty(); }
    QString qualified() const { return schema + u'.' + name; }
};

// Schema of a path macro: client data and system; other macros have no
// database of their own here and give no schema.
QString schemaOfMacro(QChar m)
{
    switch (m.toLower().unicode()) {
    case 'd':
    case 'm':
        return QStringLiteral("main");
    case 's':
        return QString::fromLatin1(Session::kSystemSchema);
    default:
        return QString();
    }
}

// A table word ("%d\kind", "kind.dbf", "%s\sysman", "cursorname") as a table of
// the session: the name after the last separator, cut at "." (extension).
TableRef resolve(const QString &word)
{
    TableRef ref;
    Session *s = currentSession();
    QString w = word.trimmed();
    if (w.size() >= 2 && w.startsWith(u'"') && w.endsWith(u'"'))
        w = w.mid(1, w.size() - 2);
    QString macroSchema;
    bool hasMacro = false;
    if (w.size() >= 3 && w[0] == u'%' && (w[2] == u'\\' || w[2] == u'/')) {
        hasMacro = true;
        macroSchema = schemaOfMacro(w[1]);
        w = w.mid(3);
    }
    const QString name = tJustAlias(w).toLower();
    // The name is later put unquoted into SQL by qualified(), so only a plain identifier gets
    // through. Every refusal returns a ref with an empty name, which is what valid() tests.
    if (!Catalogue::isIdentifier(name) || !s || !s->isOpen())
        return ref;
    ref.name = name;
    // A macro with a schema wins outright: "%d\kind" is main.kind even while a cursor kind exists.
    // A bare "kind" means the cursor first and the stored table only after it. A macro without a
    // schema skips the cursors and takes the schema the session knows for the name.
    if (!macroSchema.isEmpty())
        ref.schema = macroSchema;
    else if (!hasMacro && s->connection().tableExists(name, QStringLiteral("temp")))
        ref.schema = QStringLiteral("temp");
    else
        ref.schema = s->schemaOf(name);
    return ref;
}

Connection *conn()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// Replaces the table words with path macros outside literals.
QString mapMacros(const QString &text, bool keepSchema)
{
    QString out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'') {
            qsizetype j = i + 1;
            // A doubled quote belongs to the literal and is stepped over as a pair, so 'O''Neil
            // %d\x' is copied whole. A literal without its closing quote runs to the end of the
            // text, which qMin keeps within bounds.
            while (j < n && !(text[j] == u'\'' && !(j + 1 < n && text[j + 1] == u'\'')))
                j += (text[j] == u'\'') ? 2 : 1;
            out += text.mid(i, qMin(j + 1, n) - i);
            i = j + 1;
            continue;
        }
        const bool quoted = c == u'"' && i + 1 < n && text[i + 1] == u'%';
        if (c == u'%' || quoted) {
            const qsizetype start = quoted ? i + 1 : i;
            // Only a percent sign followed by a letter and a slash is a path macro; any other one
            // is copied like an ordinary character.
            if (start + 2 < n && text[start + 1].isLetter() &&
                (text[start + 2] == u'\\' || text[start + 2] == u'/')) {
                qsizetype j = start + 3;
                while (j < n && !text[j].isSpace() && text[j] != u'"' && text[j] != u',' && text[j] != u')')
                    ++j;
                QString name = tJustAlias(text.mid(start + 3, j - start - 3)).toLower();
                const QString schema = schemaOfMacro(text[start + 1]);
                if (keepSchema && !schema.isEmpty())
                    out += schema + u'.' + name;
                else
                    out += name;
                // For "%d\kind" in double quotes both quotes are dropped, as main.kind in one pair
                // of quotes would be a single identifier to SQLite.
                if (quoted && j < n && text[j] == u'"')
                    ++j;
                i = j;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// A statement or condition of the program as SQLite reads it: path macros
// mapped to schemas, the local expression language translated.
QString statementText(const QString &text)
{
    // The macros go first, so that the translator is handed table names and no path words.
    return translateToSqlite(mapMacros(text, true));
}

bool identifierPath(const QString &field)
{
    // One qualifier at most: "id" and "k.id" pass, "a.b.c" and "lower(id)" do not. The conditions
    // below put the field into their text and rely on this.
    static const QRegularExpression re(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(field).hasMatch();
}

QStringList splitValues(const QString &values)
{
    QStringList out;
    for (const QString &v : values.split(u','))
        if (!v.trimmed().isEmpty())
            out.append(v.trimmed());
    return out;
}

QString likeEscaped(const QString &v)
{
    // The backslash has to be doubled before the other two, or the backslashes added for them
    // would be doubled as well. "5%_a" becomes "5\%\_a".
    QString t = v;
    t.replace(u'\\', QStringLiteral("\\\\"));
    t.replace(u'%', QStringLiteral("\\%"));
    t.replace(u'_', QStringLiteral("\\_"));
    return t;
}

bool relationHasRows(Connection &c, const TableRef &ref)
{
    // A missing relation is an ordinary answer here, so it is asked for first and no failing query
    // is sent.
    if (!c.tableExists(ref.name, ref.schema))
        return false;
    QueryResult r;
    return c.query(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(ref.qualified()), {}, r) && !r.isEmpty();
}

// Releases every alias of a table opened by this session.
void releaseTable(Session &s, const QString &schema, const QString &table)
{
    auto &aliases = s.holds().aliases;
    for (auto it = aliases.begin(); it != aliases.end();) {
        // An entry owns its lock, so erasing it also gives the lock back; the view has to be
        // dropped while the key is still at hand. erase() returns the following entry, hence the
        // step forward only in the other branch.
        if ((*it)->schema == schema && (*it)->table == table) {
            if ((*it)->view)
                s.connection().exec(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(quoteIdent(it.key())));
            it = aliases.erase(it);
        } else {
            ++it;
        }
    }
}

QString lockFileOf(Session &s, const QString &schema)
{
    // Locks of client tables and of system tables go into separate files, each beside its
    // database. Every schema but main is taken for the system one; openAlias has turned cursors
    // away before it asks.
    const QString folder = schema == u"main" ? s.clientFolder() : s.systemFolder();
    return folder + QStringLiteral("/DIDI.tlk");
}

// Shared by the four open functions. The entry reaches the alias map only as the last step: when
// the lock, the name check or the view fails, the local entry is destroyed on return and its lock
// with it.
bool openAlias(const QString &table, const QString &aliasIn, bool exclusive)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    const TableRef ref = resolve(table);
    if (!ref.valid() || ref.schema == u"temp" || !s->connection().tableExists(ref.name, ref.schema))
        return false;
    const QString alias = aliasIn.isEmpty() ? ref.name : tJustAlias(aliasIn).toLower();
    if (!Catalogue::isIdentifier(alias))
        return false;
    auto &aliases = s->holds().aliases;
    if (exclusive) {
        // The session's own shared holds would conflict with the exclusive lock, as each entry
        // locks through its own handle. They are given up first, and they stay closed when another
        // session then keeps the lock from being granted.
        releaseTable(*s, ref.schema, ref.name);
    } else if (aliases.contains(alias)) {
        return true; // the alias is open already
    }
    auto open = std::make_shared<Session::Holds::Open>();
    open->schema = ref.schema;
    open->table = ref.name;
    open->lock = std::make_unique<detail::TableLock>();
    if (!open->lock->acquire(lockFileOf(*s, ref.schema), ref.qualified(), exclusive))
        return false;
    if (alias != ref.name) {
        // The alias must not hide a cursor or table of that name.
        if (s->connection().tableExists(alias, QStringLiteral("temp")))
            return false;
        if (!s->connection().exec(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2")
                                      .arg(quoteIdent(alias), ref.qualified())))
            return false;
        open->view = true;
    }
    aliases.insert(alias, open);
    return true;
}

} // namespace

QString transformTableName(const QString &text)
{
    return mapMacros(text, true);
}

QString eliminatePath(const QString &text)
{
    return mapMacros(text, false);
}

bool tclose(const QString &aliasIn)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    // Opened aliases are looked up before cursors. A well-formed name that is neither counts as
    // closed and gives true; false is left for a missing session, an unusable name or a cursor
    // that could not be dropped.
    const QString alias = tJustAlias(aliasIn).toLower();
    if (!Catalogue::isIdentifier(alias))
        return false;
    auto &aliases = s->holds().aliases;
    const auto it = aliases.find(alias);
    if (it != aliases.end()) {
        if ((*it)->view)
            s->connection().exec(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(quoteIdent(alias)));
        aliases.erase(it);
        return true;
    }
    if (cursor::exists(s->connection(), alias))
        return cursor::drop(s->connection(), alias);
    return true;
}

bool tiscursor(const QString &aliasIn)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    const QString alias = tJustAlias(aliasIn).toLower();
    if (!Catalogue::isIdentifier(alias))
        return false;
    TableRef ref;
    ref.name = alias;
    // An opened alias is followed to its stored table; any other name is looked for among the
    // cursors only, so a stored table that was not opened gives false.
    const auto it = s->holds().aliases.constFind(alias);
    if (it != s->holds().aliases.constEnd()) {
        ref.schema = (*it)->schema;
        ref.name = (*it)->table;
    } else {
        ref.schema = QStringLiteral("temp");
    }
    if (relationHasRows(s->connection(), ref))
        return true;
    // Asking has a side effect: an alias without rows loses its lock and view, and an empty cursor
    // is dropped.
    tclose(alias);
    return false;
}

bool notemptycursor(const QString &alias)
{
    return tiscursor(alias);
}

bool tGetCursor(const QString &cursorName, const QString &query, const Params &params)
{
    Connection *c = conn();
    if (!c || !cursor::create(*c, cursorName, statementText(query), params))
        return false;
    return cursor::count(*c, cursorName) > 0;
}

bool tSQLCursor(const QString &cursorName, const QString &select, const Params &params)
{
    // A failed query and one without rows both end here with false and without a cursor, while
    // tGetCursor leaves the empty cursor standing.
    if (tGetCursor(cursorName, select, params))
        return true;
    if (Connection *c = conn())
        cursor::drop(*c, cursorName);
    return false;
}

Value tselectValue(const QString &expr, const QString &from, const QString &where, const Value &def,
                   const Params &params)
{
    Connection *c = conn();
    if (!c || expr.trimmed().isEmpty() || from.trimmed().isEmpty())
        return def;
    // The parts are joined before translation, so macros work in each of them. Bound values fill
    // the "?" places in the order of the finished text: expr, then from, then where.
    QString sql = QStringLiteral("SELECT ") + expr + QStringLiteral(" FROM ") + from;
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" LIMIT 1");
    return c->selectValue(statementText(sql), params, def);
}

qint64 tselectTally(const QString &fields, const QString &from, const QString &where, const Params &params)
{
    Connection *c = conn();
    if (!c || from.trimmed().isEmpty())
        return 0;
    QString inner = QStringLiteral("SELECT ") + (fields.trimmed().isEmpty() ? QStringLiteral("*") : fields) +
                    QStringLiteral(" FROM ") + from;
    if (!where.trimmed().isEmpty())
        inner += QStringLiteral(" WHERE ") + where;
    // Counting around the select lets "distinct x" work unchanged: the values 3, 3, 5 give two
    // inner rows and thus 2. A null is counted as a row too, unlike in count(distinct x).
    return c
        ->selectValue(QStringLiteral("SELECT count(*) FROM (") + statementText(inner) + u')', params,
                      qint64(0))
        .toInt();
}

bool tsqlexec(const QString &dataId, const QString &command, const Params &params)
{
    Connection *c = conn();
    // The data id only has to be known to the catalogue; the table changed is the one named in the
    // command itself.
    if (!c || !Catalogue::instance().dataId(dataId) || command.trimmed().isEmpty())
        return false;
    return c->exec(statementText(command), params) && c->changes() > 0;
}

bool topen(const QString &table)
{
    return openAlias(table, QString(), false);
}

bool topenexcl(const QString &table)
{
    return openAlias(table, QString(), true);
}

bool topenagain(const QString &table, const QString &alias)
{
    return openAlias(table, alias, false);
}

bool topenalias(const QString &table, const QString &alias)
{
    return openAlias(table, alias, false);
}

Value lookfor(const QString &table, const Value &key, const QString &field, const QString &keyField,
              QChar type)
{
    const QChar wanted = type.toUpper();
    Connection *c = conn();
    const TableRef ref = resolve(table);
    // Both names are put into the statement as text, so they must be identifiers. The column list
    // is not read yet, so the empty value can only follow the requested type, or 'C' without one.
    if (!c || !ref.valid() || !Catalogue::isIdentifier(field) || !Catalogue::isIdentifier(keyField))
        return Value::emptyOf(wanted.isNull() ? u'C' : wanted);
    QChar fieldType = wanted;
    bool hasField = false, hasKey = false;
    for (const ColumnInfo &ci : c->tableColumns(ref.name, ref.schema)) {
        if (ci.name.compare(field, Qt::CaseInsensitive) == 0) {
            hasField = true;
            // Without a requested type the column's own decides which empty value is returned; a
            // column of type 'X' counts as text.
            if (fieldType.isNull())
                fieldType = ci.type == u'X' ? u'C' : ci.type;
        }
        hasKey = hasKey || ci.name.compare(keyField, Qt::CaseInsensitive) == 0;
    }
    const Value empty = Value::emptyOf(fieldType.isNull() ? u'C' : fieldType);
    if (!hasField || !hasKey || isempty(key))
        return empty;
    QString sql;
    Value bound = key;
    if (key.isString()) {
        // Stored fixed-width values may carry trailing blanks; leading ones count.
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE rtrim(%3) = ? LIMIT 1");
        // Key and column are trimmed on the right alike: "ab " finds a stored "ab   ", but " ab"
        // finds neither.
        QString k = key.toString();
        while (k.endsWith(u' '))
            k.chop(1);
        bound = Value(k);
    } else {
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1");
    }
    QueryResult r;
    if (!c->query(sql.arg(field.toLower(), ref.qualified(), keyField.toLower()), {bound}, r) || r.isEmpty())
        return empty;
    const Value v = r.rows.first().first();
    if (v.isNull())
        return empty;
    return wanted.isNull() ? v : strtotype(v, wanted);
}

bool tcopyStructure(const QString &src, const QString &dest, bool closeSrc, const QString &msg)
{
    Connection *c = conn();
    const TableRef ref = resolve(src);
    QList<FieldDef> fields;
    if (c && ref.valid())
        for (const ColumnInfo &ci : c->tableColumns(ref.name, ref.schema))
            fields.append({ci.name, ci.type.isNull() ? u'X' : ci.type, ci.width, ci.decimals});
    // fields is filled only when there is a connection, so the emptiness test also guards the
    // dereference of c.
    const bool ok = !fields.isEmpty() && cursor::createEmpty(*c, tJustAlias(dest), fields);
    if (!ok && !msg.isEmpty())
        MsgOk(msg);
    // The source is closed whether or not the copy succeeded.
    if (closeSrc && ref.valid())
        tclose(ref.name);
    return ok;
}

bool tDrop(const QString &table)
{
    Session *s = currentSession();
    const TableRef ref = resolve(table);
    if (!s || !ref.valid())
        return false;
    // Aliases go before the table, since their views would otherwise select from something that no
    // longer exists. For a cursor tclose has already done the drop, and IF EXISTS lets the
    // statement below succeed all the same.
    tclose(ref.name);
    releaseTable(*s, ref.schema, ref.name);
    return s->connection().exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(ref.qualified()));
}

SqlCondition BuildWhereIn(const QString &values, const QString &field)
{
    SqlCondition out;
    const QStringList vs = splitValues(values);
    // A field that is no plain column name gives the same empty condition as an empty list, so a
    // caller must look at text before joining it with AND.
    if (vs.isEmpty() || !identifierPath(field.trimmed()))
        return out;
    if (vs.size() == 1) {
        out.text = field.trimmed() + QStringLiteral(" = ?");
    } else {
        QStringList places;
        for (int i = 0; i < vs.size(); ++i)
            places.append(QStringLiteral("?"));
        out.text = field.trimmed() + QStringLiteral(" IN (") + places.join(QStringLiteral(", ")) + u')';
    }
    // One value per place and in the same order: "3, ,5" on k.id gives "k.id IN (?, ?)" with "3"
    // and "5", bound as texts.
    for (const QString &v : vs)
        out.params.append(v);
    return out;
}

SqlCondition BuildWhereOr(const QString &values, const QString &field)
{
    SqlCondition out;
    const QStringList vs = splitValues(values);
    if (vs.isEmpty() || !identifierPath(field.trimmed()))
        return out;
    QStringList items;
    for (const QString &v : vs) {
        items.append(field.trimmed() + QStringLiteral(" LIKE ? ESCAPE '\\'"));
        out.params.append(u'%' + likeEscaped(v) + u'%');
    }
    // The parentheses keep the OR together when the condition is joined to others with AND. "a_b"
    // is bound as "%a\_b%", and so finds "xa_by" but not "xacby".
    out.text = vs.size() == 1 ? items.first() : u'(' + items.join(QStringLiteral(" OR ")) + u')';
    return out;
}

} // namespace kita

namespace kita {

QStringList getopenfiles()
{
    QStringList out;
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return out;
    // Cursors do not appear, as they are not in the alias map. A line reads "kind: main.kind
    // (exklusiv)".
    for (auto it = s->holds().aliases.cbegin(); it != s->holds().aliases.cend(); ++it) {
        const auto &open = *it.value();
        const bool exclusive = open.lock && open.lock->isHeld() && open.lock->isExclusive();
        out << it.key() + QStringLiteral(": ") + open.schema + u'.' + open.table +
                   (exclusive ? QStringLiteral(" (exklusiv)") : QString());
    }
    out.sort();
    return out;
}

} // namespace kita
