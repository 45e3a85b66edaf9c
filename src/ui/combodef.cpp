/*
 * Turns the text definition of a combo box into rows and offers helpers to search rows and to
 * build date and time lists. comboDefinitionText fetches the text, parseComboDefinition decides
 * its kind, and comboRows passes it to a database read, a registered routine or the literal
 * splitter. Both database forms become a ComboReaderSource that is checked while it is parsed;
 * comboReaderRows refuses one that carries an error. The search functions return a row index from
 * 0, or -1. The codes offered by dateRangeRows are those calcDateRange resolves.
 */
#include "ui/combodef.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/rowscope.h"
#include "data/session.h"
#include "ui/displaytext.h"
#include "ui/querybuilder.h"
#include "ui/selectdefinitions.h"
#include "util/expr.h"
#include "util/strings.h"

#include <QAtomicInt>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace kita {

namespace {

// The table is created on first use, so a routine can be registered before other static objects of
// the program exist.
QHash<QString, ComboFillRoutine> &fillRoutines()
{
    static QHash<QString, ComboFillRoutine> r;
    return r;
}

// A from clause may hold table names with path macros, aliases and joins over field
// comparisons, nothing else: no literal, no sub-query, no second statement.
bool isFromClause(const QString &from)
{
    static const QRegularExpression chars(QStringLiteral("^[A-Za-z0-9_%\\\\.=,\\s]+$"));
    // Whole words are matched: a table named selection passes, one named replace is refused.
    static const QRegularExpression words(
        QStringLiteral(
            "\\b(select|union|insert|update|delete|drop|attach|detach|pragma|into|replace|create|alter)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return !from.trimmed().isEmpty() && chars.match(from).hasMatch() && !words.match(from).hasMatch();
}

// "field[ AS name]" per comma-separated part.
bool isFieldList(const QString &fields)
{
    static const QRegularExpression as(QStringLiteral("\\s+as\\s+"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QStringList parts = fields.split(u',');
    for (const QString &p : parts) {
        // "m.adrnr AS nr" gives two parts, and both must be plain field expressions. A second AS
        // in the same part is refused.
        const QStringList ab = p.split(as);
        if (ab.size() > 2 || !isSqlFieldExpr(ab.at(0)) || (ab.size() == 2 && !isSqlFieldExpr(ab.at(1))))
            return false;
    }
    return !parts.isEmpty();
}

// "field[ ASC|DESC]" per comma-separated part; "" is no order.
bool isOrderList(const QString &order)
{
    if (order.trimmed().isEmpty())
        return true;
    static const QRegularExpression dir(QStringLiteral("\\s+(asc|desc)\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (QString p : order.split(u',')) {
        // The direction is cut from a copy, so "name DESC" is tested as "name" and the order text
        // itself stays as it was.
        p.remove(dir);
        if (!isSqlFieldExpr(p))
            return false;
    }
    return true;
}

QString checkSource(ComboReaderSource &s)
{
    if (!isFromClause(s.from))
        return QStringLiteral("Tabellenangabe ungültig: ") + s.from;
    if (!isFieldList(s.fields))
        return QStringLiteral("Feldliste ungültig: ") + s.fields;
    if (!s.where.trimmed().isEmpty()) {
        const Expression e = Expression::parse(s.where);
        if (!e.isValid())
            return QStringLiteral("Bedingung ungültig: ") + e.error();
    }
    for (const QString &c : s.columns)
        if (!c.trimmed().isEmpty() && !Expression::parse(c).isValid())
            return QStringLiteral("Spaltenausdruck ungültig: ") + c;
    // An order that starts with "_" is an expression whose text is not known yet; comboReaderRows
    // checks its result before using it.
    if (!s.order.startsWith(u'_') && !isOrderList(s.order))
        return QStringLiteral("Sortierung ungültig: ") + s.order;
    if (!s.groupBy.trimmed().isEmpty() && !isOrderList(s.groupBy))
        return QStringLiteral("Gruppierung ungültig: ") + s.groupBy;
    return QString();
}

} // namespace

ComboDefinition parseComboDefinition(const QString &text)
{
    ComboDefinition d;
    // The parts are source, stored column, alternate column and widths.
    // "A,Aktiv,P,Passiv#1#2#30,120" is a literal list with stored column 1, alternate column 2 and
    // widths 30 and 120.
    const QStringList f = text.split(u'#');
    d.rowsource = f.value(0).trimmed();
    if (d.rowsource.isEmpty())
        return d;
    // The order of the tests matters: a source with "|" is a reader source even if it begins with
    // "_" or "select".
    if (d.rowsource.contains(u'|'))
        d.kind = ComboDefinition::Reader;
    else if (d.rowsource.startsWith(u'_'))
        d.kind = ComboDefinition::Command;
    else if (d.rowsource.startsWith(QStringLiteral("select"), Qt::CaseInsensitive))
        d.kind = ComboDefinition::Select;
    else
        d.kind = ComboDefinition::Literal;
    // Columns count from 1. Missing or non-numeric text converts to 0, which becomes column 1
    // here, while the alternate column may stay 0.
    d.storedColumn = qMax(1, f.value(1).trimmed().toInt());
    d.alternateColumn = qMax(0, f.value(2).trimmed().toInt());
    // Empty parts are dropped, so "30,,50" gives two widths. For literal lists that number can
    // also decide the columns per row.
    for (const QString &w : f.value(3).split(u',', Qt::SkipEmptyParts))
        d.widths << w.trimmed().toInt();
    return d;
}

QString comboDefinitionText(const QString &comboId)
{
    if (comboId.trimmed().isEmpty())
        return QString();
    return programDefinition(QStringLiteral("cbo_") + comboId.trimmed().toLower(), QStringLiteral("cbo"));
}

ComboReaderSource parseComboReaderSource(const QString &rowsource)
{
    ComboReaderSource s;
    // The parts are data id, from, fields, where, order, columns and group by; missing ones read
    // as empty. Columns are separated by ";", so an expression in them may contain commas.
    const QStringList p = rowsource.split(u'|');
    s.dataId = p.value(0).trimmed();
    s.from = p.value(1).trimmed();
    s.fields = p.value(2).trimmed();
    s.where = p.value(3).trimmed();
    s.order = p.value(4).trimmed();
    for (const QString &c : p.value(5).split(u';', Qt::SkipEmptyParts))
        s.columns << c.trimmed();
    s.groupBy = p.value(6).trimmed();
    s.error = checkSource(s);
    return s;
}

ComboReaderSource parseComboSelect(const QString &select)
{
    // The optional clauses are expected in the order where, group by, order by, into cursor, and
    // the cursor name is dropped. "select a, b from t where c = 1 order by b" gives fields "a, b",
    // from "t", where "c = 1" and order "b". No column expressions are set, so each field read
    // becomes a column.
    static const QRegularExpression re(
        QStringLiteral(
            "^\\s*select\\s+(.+?)\\s+from\\s+(.+?)(?:\\s+where\\s+(.+?))?(?:\\s+group\\s+by\\s+(.+?))?"
            "(?:\\s+order\\s+by\\s+(.+?))?(?:\\s+into\\s+cursor\\s+\\w+)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    ComboReaderSource s;
    const auto m = re.match(select);
    if (!m.hasMatch()) {
        s.error = QStringLiteral("Abfrage ungültig: ") + select;
        return s;
    }
    s.fields = m.captured(1).trimmed();
    s.from = m.captured(2).trimmed();
    s.where = m.captured(3).trimmed();
    s.groupBy = m.captured(4).trimmed();
    s.order = m.captured(5).trimmed();
    s.error = checkSource(s);
    return s;
}

ComboNameBinding comboNameBinding(const QString &name)
{
    ComboNameBinding b;
    const QStringList p = name.split(u'_');
    // "cbo_TE_typ_status" binds field "typ" of "te" to the list "status". Any other name with at
    // least two parts, such as "cbo_status", yields just its second part as the list.
    if (p.size() == 4 && p.at(0).compare(QStringLiteral("cbo"), Qt::CaseInsensitive) == 0) {
        b.dsid = p.at(1).toLower();
        b.field = p.at(2);
        b.comboId = p.at(3);
    } else if (p.size() >= 2) {
        b.comboId = p.at(1);
    }
    return b;
}

void registerComboFill(const QString &name, ComboFillRoutine routine)
{
    static QMutex m;
    QMutexLocker l(&m);
    // The key is trimmed and lower-cased just as comboRows does for its lookup. Registering a name
    // again replaces the earlier routine.
    fillRoutines().insert(name.trimmed().toLower(), std::move(routine));
}

ComboRows comboLiteralRows(const QString &list, int columnCount)
{
    ComboRows rows;
    const int n = qMax(1, columnCount);
    const QStringList items = list.split(u',');
    // Items fill the rows from left to right, and a short last row is padded: "A,Aktiv,P" in two
    // columns gives A/Aktiv and P with an empty cell.
    for (int i = 0; i < items.size(); i += n) {
        QStringList row;
        for (int c = 0; c < n; ++c)
            row << items.value(i + c).trimmed();
        rows << row;
    }
    return rows;
}

bool comboReaderRows(const ComboReaderSource &src, ComboRows *rows, QString *error, bool charFields)
{
    rows->clear();
    if (!src.error.isEmpty()) {
        *error = src.error;
        return false;
    }
    Session *s = currentSession();
    if (!s || !s->isOpen()) {
        *error = QStringLiteral("Keine Datenbank geöffnet.");
        return false;
    }
    xdatareader dr;
    dr.setfromfields(src.dataId, src.from, src.fields);
    if (!src.where.isEmpty())
        dr.setwhere(src.where);
    QString order = src.order;
    // The rest of the text is evaluated at each fill, so the order can depend on current values.
    // If evaluation fails, the order is empty and the list is read unsorted.
    if (order.startsWith(u'_')) {
        const ExprResult r = evaluate(order.mid(1));
        order = r.ok ? r.value.toString().trimmed() : QString();
        if (!isOrderList(order)) {
            *error = QStringLiteral("Sortierung ungültig: ") + order;
            return false;
        }
    }
    dr.setorder(order);
    dr.setgroupby(src.groupBy);
    static QAtomicInt counter;
    // Each read takes a new number, so lists filled one inside the other do not share a cursor.
    const QString cur = QStringLiteral("curucb%1").arg(counter.fetchAndAddRelaxed(1));
    // An empty result reads as no cursor; a failing statement has been reported by the reader.
    if (!dr.read(cur))
        return true;
    QueryResult r;
    const bool ok = cursor::read(s->connection(), cur, r);
    // The rows are in memory by now, so the cursor is dropped before the result is tested and does
    // not remain after a failed read.
    cursor::drop(s->connection(), cur);
    if (!ok) {
        *error = QStringLiteral("Die Liste konnte nicht gelesen werden.");
        return false;
    }
    // Column expressions replace the fields read: the row then holds one cell per expression. They
    // are parsed once, not per row, and charFields has no effect on them.
    QList<Expression> exprs;
    for (const QString &c : src.columns)
        exprs << Expression::parse(c);
    for (int i = 0; i < r.size(); ++i) {
        QStringList row;
        if (exprs.isEmpty()) {
            for (const Value &v : r.rows.at(i))
                row << displayText(v, charFields ? TextStyle::Raw : TextStyle::Stored);
        } else {
            const QueryRowScope scope(r, i);
            for (const Expression &e : exprs) {
                const ExprResult er = e.evaluate(scope);
                // A failed expression leaves an empty cell, because dropping it would shift the
                // later columns.
                row << (er.ok ? displayText(er.value, TextStyle::Stored) : QString());
            }
        }
        *rows << row;
    }
    return true;
}

QList<QPair<Value, QString>> comboCodeRows(const QString &comboId)
{
    // The blank pair comes first and is all that is returned when the list cannot be filled.
    QList<QPair<Value, QString>> out{{Value(QString()), QString()}};
    const ComboDefinition def = parseComboDefinition(comboDefinitionText(comboId));
    ComboRows rows;
    QString error;
    if (!comboRows(def, 0, &rows, &error, true))
        return out;
    // The code comes from the stored column and the text from the first. With stored column 2, the
    // row Aktiv/A gives code "A" and text "Aktiv".
    for (const QStringList &row : rows)
        out.append({Value(row.value(def.storedColumn - 1).trimmed()), row.value(0).trimmed()});
    return out;
}

bool comboRows(const ComboDefinition &def, int columnCount, ComboRows *rows, QString *error, bool charFields)
{
    rows->clear();
    switch (def.kind) {
    case ComboDefinition::Reader:
        return comboReaderRows(parseComboReaderSource(def.rowsource), rows, error, charFields);
    case ComboDefinition::Select:
        return comboReaderRows(parseComboSelect(def.rowsource), rows, error, charFields);
    case ComboDefinition::Command: {
        // The leading "_" marks the kind and is not part of the registered name.
        const auto it = fillRoutines().constFind(def.rowsource.mid(1).trimmed().toLower());
        if (it == fillRoutines().constEnd()) {
            *error = QStringLiteral("Unbekannte Füllroutine: ") + def.rowsource;
            return false;
        }
        return (*it)(*rows);
    }
    case ComboDefinition::Literal: {
        // The caller's count goes first, then the number of widths, then the stored column, which
        // is the least that still contains the stored value.
        int n = columnCount;
        if (n <= 0)
            n = def.widths.isEmpty() ? def.storedColumn : int(def.widths.size());
        *rows = comboLiteralRows(def.rowsource, n);
        return true;
    }
    case ComboDefinition::None:
        break;
    }
    *error = QStringLiteral("Keine Zeilenquelle.");
    return false;
}

int comboTypeAhead(const ComboRows &rows, const QString &search)
{
    // Every text starts with an empty one, so without this test an empty search would pick the
    // first row.
    if (search.isEmpty())
        return -1;
    const QString s = search.toUpper();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).value(0).toUpper().startsWith(s))
            return i;
    return -1;
}

int comboFindColumn(const ComboRows &rows, int column, const QString &text)
{
    // The column counts from 1. A cell the row does not have reads as empty, so empty text can
    // match a short row.
    const QString t = text.trimmed().toUpper();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).value(column - 1).trimmed().toUpper() == t)
            return i;
    return -1;
}

int comboFindDisplay(const ComboRows &rows, const QString &text)
{
    // Unlike the other searches, this one respects upper and lower case.
    const QString t = text.trimmed();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).value(0).trimmed() == t)
            return i;
    return -1;
}

int comboFindCode(const ComboRows &rows, QChar key)
{
    // The key is compared with the whole second column, so "D" does not find the code "DH".
    const QString k = QString(key).toUpper();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).value(1).trimmed().toUpper() == k)
            return i;
    return -1;
}

QList<QPair<QString, QString>> dateRangeRows(const DateRangeOptions &o)
{
    // The first row is blank and stands for no range.
    QList<QPair<QString, QString>> r{{QString(), QString()}};
    auto add = [&r](const char *label, const char *code) {
        r.append({QString::fromUtf8(label), QString::fromUtf8(code)});
    };
    // The half-year list is complete in itself; nofuture and kitajahre do not change it.
    if (o.halbjahre) {
        add("Dieses Halbjahr", "DH");
        add("Letztes Halbjahr", "LH");
        add("Nächstes Halbjahr", "NH");
        add("Dieses Jahr", "DJ");
        add("Letztes Jahr", "LJ");
        add("Nächstes Jahr", "NJ");
        return r;
    }
    add("Heute", "HH");
    add("Diese Woche", "DW");
    add("Letzte Woche", "LW");
    if (!o.nofuture)
        add("Nächste Woche", "NW");
    add("Dieser Monat", "DM");
    add("Letzter Monat", "LM");
    if (!o.nofuture)
        add("Nächster Monat", "NM");
    add("Dieses Jahr", "DJ");
    add("Letztes Jahr", "LJ");
    if (!o.nofuture)
        add("Nächstes Jahr", "NJ");
    if (o.kitajahre) {
        add("Dieses Kitajahr", "DK");
        add("Letztes Kitajahr", "LK");
        add("Nächstes Kitajahr", "NK");
    }
    return r;
}

QDate mondayOf(const QDate &d)
{
    return d.addDays(1 - d.dayOfWeek());
}

QPair<QDate, QDate> calcDateRange(const QString &code, const QDate &t, int w, bool nofuture)
{
    const int y = t.year();
    // The limits belong to the earlier period: 30 June is still the first half-year, 31 August
    // still the old Kitajahr.
    const bool secondHalf = t > QDate(y, 6, 30);
    const bool newKita = t > QDate(y, 8, 31);
    const QDate monday = mondayOf(t);
    auto month = [](const QDate &first) {
        return QPair<QDate, QDate>(first, first.addMonths(1).addDays(-1));
    };
    // w moves the start back and lengthens the range by as much, so the end stays on Sunday. For
    // the Monday 11 March 2024 and w = 1, "DW" runs from 10 to 17 March.
    auto week = [w](const QDate &begin) { return QPair<QDate, QDate>(begin, begin.addDays(6 + w)); };
    QPair<QDate, QDate> r;
    // Case and outer blanks do not matter; an unknown or empty code returns two invalid dates.
    const QString c = code.trimmed().toUpper();
    if (c == u"HH")
        r = {t, t};
    else if (c == u"DW")
        r = week(monday.addDays(-w));
    else if (c == u"LW")
        r = week(monday.addDays(-7 - w));
    else if (c == u"NW")
        r = week(monday.addDays(7 - w));
    else if (c == u"DM")
        r = month(QDate(y, t.month(), 1));
    else if (c == u"LM")
        r = month(QDate(y, t.month(), 1).addMonths(-1));
    else if (c == u"NM")
        r = month(QDate(y, t.month(), 1).addMonths(1));
    else if (c == u"DJ")
        r = {QDate(y, 1, 1), QDate(y, 12, 31)};
    else if (c == u"LJ")
        r = {QDate(y - 1, 1, 1), QDate(y - 1, 12, 31)};
    else if (c == u"NJ")
        r = {QDate(y + 1, 1, 1), QDate(y + 1, 12, 31)};
    else if (c == u"DH")
        r = secondHalf ? QPair<QDate, QDate>(QDate(y, 7, 1), QDate(y, 12, 31))
                       : QPair<QDate, QDate>(QDate(y, 1, 1), QDate(y, 6, 30));
    else if (c == u"LH")
        r = secondHalf ? QPair<QDate, QDate>(QDate(y, 1, 1), QDate(y, 6, 30))
                       : QPair<QDate, QDate>(QDate(y - 1, 7, 1), QDate(y - 1, 12, 31));
    else if (c == u"NH")
        r = secondHalf ? QPair<QDate, QDate>(QDate(y + 1, 1, 1), QDate(y + 1, 6, 30))
                       : QPair<QDate, QDate>(QDate(y, 7, 1), QDate(y, 12, 31));
    else if (c == u"DK" || c == u"LK" || c == u"NK") {
        // On 15 March 2024 "DK" starts in 2023, "LK" in 2022 and "NK" in 2024.
        const int start = (newKita ? y : y - 1) + (c == u"LK" ? -1 : c == u"NK" ? 1 : 0);
        r = {QDate(start, 9, 1), QDate(start + 1, 8, 31)};
    } else
        return {};
    // Only the end is cut: "DM" on 15 March gives 1 to 15 March.
    if (nofuture && r.second > t)
        r.second = t;
    return r;
}

QStringList timeComboRows(int start, int end)
{
    // Times are numbers of the form hhmm, 730 for 07:30. An end before the start means up to
    // 24:00.
    if (end < start)
        end = 2400;
    int h = start / 100;
    int m = start % 100;
    // The start is rounded up to the next half hour: 710 becomes 730, 740 becomes 800.
    if (m >= 1 && m <= 30)
        m = 30;
    else if (m > 30) {
        m = 0;
        ++h;
    }
    QStringList rows{QStringLiteral(" ")};
    // The step has to skip from minute 30 to the next full hour, as 730 + 30 would be 760.
    for (int t = h * 100 + m; t <= end; t = (t % 100 == 30) ? (t / 100 + 1) * 100 : t + 30)
        rows << QStringLiteral("%1:%2").arg(t / 100, 2, 10, QChar(u'0')).arg(t % 100, 2, 10, QChar(u'0'));
    return rows;
}

QString normaliseTimeEntry(const QString &text)
{
    const QString s = text.left(5).trimmed();
    if (s.isEmpty())
        return QString();
    QString hs;
    QString ms;
    // The colon is looked for before the dot. Minutes are read as a number, so "7.5" means 07:05.
    int sep = s.indexOf(u':');
    if (sep < 0)
        sep = s.indexOf(u'.');
    if (sep >= 0) {
        hs = s.left(sep);
        ms = s.mid(sep + 1);
    } else if (s.size() <= 2) {
        hs = s;
    } else if (s.size() == 3) {
        hs = s.left(1);
        ms = s.mid(1, 2);
    } else {
        hs = s.left(2);
        ms = s.mid(2, 2);
    }
    // Text that is no number counts as 0.
    const int h = hs.trimmed().toInt();
    const int m = ms.trimmed().toInt();
    // Values out of range, such as "7:75", return the same empty text as an empty entry.
    if (h > 24 || m > 59 || h < 0 || m < 0)
        return QString();
    return QStringLiteral("%1:%2").arg(h, 2, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0'));
}

} // namespace kita
