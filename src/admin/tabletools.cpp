/*
 * Turns the administrator's table operations into SQLite statements on the open session. An
 * operation first resolves the table name with tableRef, whose non-empty answer also proves that a
 * session is open. It then finds the field among the table's columns, compiles the condition or
 * reads the typed text as a value, and runs the statement last, so wrong input ends it before the
 * table is touched. Failures put their text into *error, so that pointer must not be null. pack
 * and rebuild also hold the table exclusively, from topenexcl to tclose.
 */
#include "admin/tabletools.h"

#include "data/catalogue.h"
#include "data/conditionsql.h"
#include "data/session.h"
#include "data/tables.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

namespace kita::tabletools {

namespace {

// Null stands for no session as well as for a closed one. The public functions dereference the
// result without a test of their own, which holds only after tableRef has returned a name.
Session *session()
{
    Session *s = currentSession();
    return (s && s->isOpen()) ? s : nullptr;
}

// Used for column names taken from the table's own column list, not for the name as typed. The
// quotes let a column whose name is an SQL keyword still work.
QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

// The qualified name of a table of the open session; "" when it has none such.
QString tableRef(const QString &table, QString *error)
{
    // Without a session q stays empty, and the || below then stops before s is dereferenced.
    Session *s = session();
    const QString q = s ? s->qualified(table.trimmed()) : QString();
    if (q.isEmpty() ||
        !s->connection().tableExists(table.trimmed().toLower(), s->schemaOf(table.trimmed()))) {
        *error = QStringLiteral("Die Tabelle '%1' ist nicht vorhanden!").arg(table.trimmed());
        return QString();
    }
    return q;
}

// The result points into cols, so the list must outlive it. Callers therefore keep the list in a
// local variable instead of passing the result of fields() directly.
const ColumnInfo *findField(const QList<ColumnInfo> &cols, const QString &name)
{
    for (const ColumnInfo &c : cols)
        if (c.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The name the compiled condition calls the table by.
QString alias(const QString &table)
{
    return table.trimmed().toLower();
}

// The table is registered under the same trimmed lower-case name that alias() returns. replace
// relies on this when it names the table in its subquery.
CompiledCondition compileFor(const QString &table, const QString &condition)
{
    ConditionCompiler cc(QStringLiteral("sqlite"));
    cc.addTable(table.trimmed().toLower(), table.trimmed().toLower());
    return cc.compile(condition);
}

// A typed text read as a value of the field's type; false when it is none.
bool typedValue(const QString &text, QChar type, Value *out)
{
    const QString t = text.trimmed();
    bool ok = true;
    switch (type.toUpper().unicode()) {
    case u'N':
    case u'I': {
        // An emptied number field means zero, not an error.
        if (t.isEmpty()) {
            *out = Value(qint64(0));
            return true;
        }
        // A decimal comma is accepted: "12,5" gives 12.5 and "3,0" the integer 3. A thousands
        // point fails, as "1.234,5" becomes "1.234.5". Whole numbers from 9e15 on stay doubles,
        // since a double soon stops holding every integer exactly there.
        const double d = QString(t).replace(u',', u'.').toDouble(&ok);
        if (ok)
            *out = (d == std::floor(d) && std::fabs(d) < 9e15) ? Value(qint64(d)) : Value(d);
        return ok;
    }
    case u'Y': {
        const double d = t.isEmpty() ? 0.0 : QString(t).replace(u',', u'.').toDouble(&ok);
        if (ok)
            *out = Value(Money::fromDouble(d));
        return ok;
    }
    case u'D': {
        if (t.isEmpty()) {
            *out = Value(QDate());
            return true;
        }
        // Day and month are checked against the calendar, so "31.02.2026" is refused. *out is
        // written even then, so callers must go by the result.
        const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        *out = Value(d);
        return d.isValid();
    }
    // Empty text counts as false; a word outside the two lists is refused and leaves *out alone.
    case u'L': {
        const QString u = t.toUpper();
        if (u == u".T." || u == u"1" || u == u"J" || u == u"TRUE")
            *out = Value(true);
        else if (u == u".F." || u == u"0" || u == u"N" || u == u"FALSE" || u.isEmpty())
            *out = Value(false);
        else
            return false;
        return true;
    }
    // Takes text, not the trimmed t, so leading and trailing blanks are stored too. A column
    // without a type also ends here.
    default:
        *out = Value(text); // texts as typed
        return true;
    }
}

// The value of "Durch": a literal, or the name of another field (sql set to it).
bool replacementValue(const QString &expr, const ColumnInfo &target, const QList<ColumnInfo> &cols,
                      Value *value, QString *fieldSql)
{
    // The forms are tried from the most explicit to the least: delimited text, date, logical,
    // number, field name. A column whose name looks like a number can therefore not be named here.
    const QString e = expr.trimmed();
    if (e.size() >= 2 &&
        ((e.front() == u'\'' && e.back() == u'\'') || (e.front() == u'"' && e.back() == u'"') ||
         (e.front() == u'[' && e.back() == u']'))) {
        // The text between the delimiters is still read as the target's type: '12,5' for a number
        // field gives 12.5, and 'abc' is refused.
        return typedValue(e.mid(1, e.size() - 2), target.type.isNull() ? u'C' : target.type, value);
    }
    // "{}" leaves an empty text, which typedValue turns into an empty date.
    if (e.front() == u'{' && e.back() == u'}')
        return typedValue(e.mid(1, e.size() - 2), u'D', value);
    if (e.compare(u".T.", Qt::CaseInsensitive) == 0 || e.compare(u".F.", Qt::CaseInsensitive) == 0)
        return typedValue(e, u'L', value);
    // Only a decimal point is allowed without quotes. "12,5" does not match, is then looked up as
    // a field name and normally ends as an expression that cannot be evaluated.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (number.match(e).hasMatch())
        return typedValue(e, target.type == u'Y' ? u'Y' : u'N', value);
    // *value stays unset here; a filled *fieldSql tells replace to copy from the column instead.
    if (const ColumnInfo *other = findField(cols, e)) {
        *fieldSql = quoted(other->name);
        return true;
    }
    return false;
}

} // namespace

QString exclusiveText()
{
    return QStringLiteral("Datei kann nicht exclusiv geöffnet werden!");
}

QList<ColumnInfo> fields(const QString &table)
{
    Session *s = session();
    QString error;
    if (!s || tableRef(table, &error).isEmpty())
        return {};
    return s->connection().tableColumns(table.trimmed().toLower(), s->schemaOf(table.trimmed()));
}

bool search(const QString &table, const QString &field, const QString &rest, QueryResult &rows,
            QString *error)
{
    // Emptied first, so that a failure does not leave the rows of an earlier search with the
    // caller.
    rows = QueryResult();
    const QString ref = tableRef(table, error);
    if (ref.isEmpty())
        return false;
    const QList<ColumnInfo> cols = fields(table);
    const ColumnInfo *f = findField(cols, field);
    if (!f) {
        *error = QStringLiteral("Das Feld '%1' ist nicht vorhanden!").arg(field);
        return false;
    }
    // Field and rest are compiled as one condition: field "NAME" with rest "= 'Alt'" becomes "name
    // = 'Alt'" if the column is spelled name.
    const CompiledCondition cond = compileFor(table, f->name + u' ' + rest.trimmed());
    if (!cond.ok) {
        *error = cond.error;
        return false;
    }
    if (!session()->connection().query(QStringLiteral("SELECT rowid, * FROM ") + ref +
                                           QStringLiteral(" WHERE ") + cond.sql +
                                           QStringLiteral(" ORDER BY rowid"),
                                       cond.params, rows)) {
        *error = session()->connection().lastError();
        return false;
    }
    return true;
}

bool allRows(const QString &table, QueryResult &rows, QString *error)
{
    rows = QueryResult();
    const QString ref = tableRef(table, error);
    if (ref.isEmpty())
        return false;
    if (!session()->connection().query(
            QStringLiteral("SELECT rowid, * FROM ") + ref + QStringLiteral(" ORDER BY rowid"), {}, rows)) {
        *error = session()->connection().lastError();
        return false;
    }
    return true;
}

qint64 countMatching(const QString &table, const QString &condition, QString *error)
{
    const QString ref = tableRef(table, error);
    if (ref.isEmpty())
        return -1;
    const CompiledCondition cond = compileFor(table, condition);
    if (!cond.ok) {
        *error = cond.error;
        return -1;
    }
    // Zero is a valid count, so failure needs the separate value -1.
    QueryResult r;
    if (!session()->connection().query(QStringLiteral("SELECT COUNT(*) FROM ") + ref +
                                           QStringLiteral(" WHERE ") + cond.sql,
                                       cond.params, r) ||
        r.isEmpty()) {
        *error = session()->connection().lastError();
        return -1;
    }
    return r.rows.at(0).at(0).toInt();
}

bool replace(const QString &table, const QString &field, const QString &value, const QString &condition,
             qint64 *changed, QString *error)
{
    *changed = 0;
    const QString ref = tableRef(table, error);
    if (ref.isEmpty())
        return false;
    const QList<ColumnInfo> cols = fields(table);
    const ColumnInfo *f = findField(cols, field);
    if (!f) {
        *error = QStringLiteral("Das Feld '%1' ist nicht vorhanden!").arg(field);
        return false;
    }
    Value v;
    QString fieldSql;
    if (!replacementValue(value, *f, cols, &v, &fieldSql)) {
        *error = QStringLiteral("Der Ausdruck '%1' kann nicht ausgewertet werden!").arg(value.trimmed());
        return false;
    }
    const CompiledCondition cond = compileFor(table, condition);
    if (!cond.ok) {
        *error = cond.error;
        return false;
    }
    Params params;
    // An empty fieldSql means a literal. Its value must be appended before the condition's
    // parameters, because the placeholder in SET comes before those in WHERE.
    if (fieldSql.isEmpty()) {
        fieldSql = QStringLiteral("?");
        params.append(v);
    }
    params.append(cond.params);
    Connection &c = session()->connection();
    Transaction t(c);
    // The condition runs in a subquery because it calls the table by its alias, which is given
    // there. The outer UPDATE then goes by rowid alone.
    if (!c.exec(QStringLiteral("UPDATE ") + ref + QStringLiteral(" SET ") + quoted(f->name) +
                    QStringLiteral(" = ") + fieldSql + QStringLiteral(" WHERE rowid IN (SELECT rowid FROM ") +
                    ref + u' ' + alias(table) + QStringLiteral(" WHERE ") + cond.sql + u')',
                params)) {
        *error = c.lastError();
        return false;
    }
    *changed = c.changes();
    // The count was taken before the commit, so a failed commit has to set it back to 0.
    if (!t.commit()) {
        *error = c.lastError();
        *changed = 0;
        return false;
    }
    return true;
}

bool setCell(const QString &table, qint64 rowid, const QString &field, const QString &text, QString *error)
{
    const QString ref = tableRef(table, error);
    if (ref.isEmpty())
        return false;
    const QList<ColumnInfo> cols = fields(table);
    const ColumnInfo *f = findField(cols, field);
    Value v;
    // An unknown field and an unsuitable text share one message. The test of f comes first, since
    // typedValue needs its type.
    if (!f || !typedValue(text, f->type, &v)) {
        *error = QStringLiteral("Der Wert '%1' passt nicht zum Feld '%2'!").arg(text, field);
        return false;
    }
    Connection &c = session()->connection();
    if (!c.exec(QStringLiteral("UPDATE ") + ref + QStringLiteral(" SET ") + quoted(f->name) +
                    QStringLiteral(" = ? WHERE rowid = ?"),
                {v, Value(rowid)})) {
        *error = c.lastError();
        return false;
    }
    return true;
}

bool pack(const QString &table, QString *error)
{
    const QString ref = tableRef(table, error);
    if (ref.isEmpty())
        return false;
    if (!topenexcl(table.trimmed())) {
        *error = exclusiveText();
        return false;
    }
    Connection &c = session()->connection();
    // SQLite refuses VACUUM inside a transaction, so an open one is reported as exclusive access
    // not being possible. VACUUM takes a schema, not a table: from "sys.sysmgr" the part "sys" is
    // used, and that whole database is compacted.
    const bool ok = c.transactionDepth() == 0 && c.exec(QStringLiteral("VACUUM ") + ref.section(u'.', 0, 0));
    if (!ok)
        *error = c.transactionDepth() ? exclusiveText() : c.lastError();
    // Reached on success and failure alike; a return added between topenexcl and here would keep
    // the table locked.
    tclose(table.trimmed());
    return ok;
}

bool rebuild(const QString &table, qint64 *count, QString *error)
{
    *count = 0;
    const QString ref = tableRef(table, error);
    if (ref.isEmpty())
        return false;
    if (!topenexcl(table.trimmed())) {
        *error = exclusiveText();
        return false;
    }
    Connection &c = session()->connection();
    bool ok;
    {
        Transaction t(c);
        // A leftover copy is dropped first, or CREATE would fail. The rowid is saved under a name
        // of its own, because the copy numbers its rows afresh. The table is emptied only once the
        // copy exists.
        ok = c.exec(QStringLiteral("DROP TABLE IF EXISTS temp.kita_rebuild")) &&
             c.exec(QStringLiteral("CREATE TEMP TABLE kita_rebuild AS SELECT rowid AS kita_rowid, * FROM ") +
                    ref) &&
             c.exec(QStringLiteral("DELETE FROM ") + ref);
        if (ok) {
            QStringList names;
            for (const ColumnInfo &col : fields(table))
                names << quoted(col.name);
            const QString list = names.join(u',');
            // Writes the saved rowids back, so rows keep the numbers by which setCell addresses
            // them. changes() must be read before another statement that changes rows.
            ok = c.exec(QStringLiteral("INSERT INTO ") + ref + QStringLiteral(" (rowid,") + list +
                        QStringLiteral(") SELECT kita_rowid,") + list +
                        QStringLiteral(" FROM temp.kita_rebuild"));
            *count = ok ? c.changes() : 0;
        }
        // The commit comes last in the chain and is reached only when every step before it has
        // succeeded.
        ok = ok && c.exec(QStringLiteral("DROP TABLE temp.kita_rebuild")) &&
             c.exec(QStringLiteral("REINDEX ") + ref) && t.commit();
    }
    if (!ok) {
        *error = c.lastError();
        *count = 0;
    }
    tclose(table.trimmed());
    return ok;
}

} // namespace kita::tabletools
