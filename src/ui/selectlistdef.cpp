/*
 * Parses a list definition and derives the query's field list and order from it.
 * parseListDefinition reads the subject line and the source line, then turns the remaining lines
 * into columns, evaluating their conditions and computed captions as it goes. fieldList and
 * orderWithKeys work on the parsed result and bring the key fields in, so that each row can be
 * identified and ties are sorted the same way. Both leave out a name that is already there,
 * compared without regard to case.
 */
#include "ui/selectlistdef.h"

#include "ui/displaytext.h"
#include "util/expr.h"
#include "util/strings.h"

#include <QRegularExpression>
#include <cmath>

namespace kita {

namespace {

// The ";"-separated parts of a column's sort expression are its sort fields in turn
// ("a.name;a.vorname": by name, then by first name). Handed on as one text, a server
// refuses the statement at the ";" and the local engine reads it only up to there.
QString sortFields(const QString &sort)
{
    QStringList parts;
    // Empty parts are skipped: "a.name;;a.vorname;" gives "a.name, a.vorname" without a stray
    // comma.
    for (const QString &part : sort.split(u';'))
        if (!part.trimmed().isEmpty())
            parts << part.trimmed();
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString SelectListDefinition::bareField(const QString &field)
{
    const QString f = field.trimmed();
    // A column named in the list ("g.name AS gruppe") is read under that name.
    static const QRegularExpression named(QStringLiteral("\\s+as\\s+(\\w+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = named.match(f); m.hasMatch())
        return m.captured(1);
    const int dot = int(f.indexOf(u'.'));
    if (dot < 0)
        return f;
    const int next = int(f.indexOf(u'.', dot + 1));
    return next < 0 ? f.mid(dot + 1) : f.mid(dot + 1, next - dot - 1);
}

QString SelectListDefinition::fieldList() const
{
    QStringList fields;
    // Checks the key fields too, since they are appended at the end anyway. Columns a.name, a.id
    // and A.Name with the key a.id give "a.name, a.id".
    auto has = [&](const QString &f) {
        for (const QString &g : fields)
            if (g.compare(f, Qt::CaseInsensitive) == 0)
                return true;
        for (const QString &k : keyfields)
            if (k.compare(f, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const SelectListColumn &c : columns)
        for (const QString &f : c.fields)
            if (!has(f))
                fields << f;
    return (fields + keyfields).join(QStringLiteral(", "));
}

QString SelectListDefinition::orderWithKeys(const QString &order) const
{
    static const QRegularExpression direction(QStringLiteral("\\s+(asc|desc)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList named;
    int depth = 0;
    qsizetype from = 0;
    // Runs one step past the end, where an assumed comma closes the last item. Commas inside
    // brackets don't split: "coalesce(a.x, a.y) desc, a.id" has two items, named "coalesce(a.x,
    // a.y)" and "a.id".
    for (qsizetype i = 0; i <= order.size(); ++i) {
        const QChar c = i < order.size() ? order.at(i) : QChar(u',');
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth <= 0) {
            QString item = order.mid(from, i - from).trimmed();
            // The direction is cut off for the comparison only; the order text itself is passed on
            // unchanged. With "a.id desc" the key a.id counts as named and is not added again.
            item.remove(direction);
            named << item.toLower();
            from = i + 1;
        }
    }
    QStringList out;
    if (!order.trimmed().isEmpty())
        out << order.trimmed();
    for (const QString &k : keyfields)
        if (!k.trimmed().isEmpty() && !named.contains(k.trimmed().toLower()))
            out << k.trimmed();
    return out.join(QStringLiteral(", "));
}

SelectListDefinition parseListDefinition(const QString &textIn, double scale)
{
    SelectListDefinition d;
    QString text = textIn;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    const QStringList lines = text.trimmed().split(u'|');
    // Too few lines leave valid at false and the rest at its defaults; callers tell by valid.
    if (lines.size() < 3)
        return d;
    d.valid = true;
    auto items = [](const QString &line) {
        QStringList it = line.split(u'#');
        for (QString &s : it)
            s = s.trimmed();
        return it;
    };
    // value() gives an empty string past the end, so a line may stop early and its missing items
    // count as empty.
    const QStringList l1 = items(lines.at(0));
    d.subject = l1.value(0);
    d.dataid = l1.value(1).toLower();
    d.singular = l1.value(2);
    d.plural = l1.value(3);
    const QStringList l2 = items(lines.at(1));
    QString keys = l2.value(0);
    // The key type follows a semicolon: "a.id, a.nr; c" gives the key fields a.id and a.nr and the
    // type "C".
    const int semi = int(keys.indexOf(u';'));
    if (semi >= 0) {
        d.keytype = keys.mid(semi + 1).trimmed().toUpper();
        keys.truncate(semi);
    }
    for (const QString &k : keys.split(u',', Qt::SkipEmptyParts))
        d.keyfields << k.trimmed();
    d.from = l2.value(1);
    d.where = l2.value(2);
    d.rowsource = l2.value(3);
    d.groupby = l2.value(4);
    d.action = l2.value(5);
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList c = items(lines.at(i));
        const QString condition = c.value(5);
        if (!condition.isEmpty()) {
            // Evaluated once, at parsing, with no row at hand. A condition that fails to evaluate
            // drops the column just like a false one.
            const ExprResult r = evaluate(condition);
            if (!r.ok || !r.value.toBool())
                continue;
        }
        SelectListColumn col;
        QString caption = c.value(0);
        // The star must be taken off before the underscore is looked for, so that "*_" marks a
        // bound column with a computed caption.
        if (caption.startsWith(u'*')) {
            col.bound = true;
            caption.remove(0, 1);
        }
        if (caption.startsWith(u'_')) {
            const ExprResult r = evaluate(caption.mid(1));
            // A failed caption expression leaves the caption empty, and the check below then drops
            // the column.
            caption = r.ok ? displayText(r.value) : QString();
        }
        col.caption = caption;
        // Text that is no number reads as 0, which drops the column too. A width of 80 at scale
        // 1.25 becomes 100.
        col.width = int(std::lround(c.value(1).toDouble() * scale));
        // Fields are split at the double comma because a single one may belong to a call: "f(a.x,
        // a.y),,a.z" gives two fields.
        for (const QString &f : c.value(2).split(QStringLiteral(",,"), Qt::SkipEmptyParts))
            if (!f.trimmed().isEmpty())
                col.fields << f.trimmed();
        QString sort = c.value(3);
        if (sort.startsWith(u'*')) {
            sort.remove(0, 1);
            // Only the first sort field becomes the initial order: "*a.name;a.vorname" starts with
            // "a.name", while the column still sorts by both. A later starred column replaces it.
            d.initialorder = sort.section(u';', 0, 0).trimmed();
        }
        col.sortexpr = sort.isEmpty() ? c.value(2) : sortFields(sort);
        col.display = c.value(4);
        if (col.caption.isEmpty() || col.width <= 0 || col.fields.isEmpty())
            continue;
        // The size before appending is the index this column is about to get. Dropped columns are
        // not counted, and the first bound column wins.
        if (col.bound && d.boundColumn < 0)
            d.boundColumn = int(d.columns.size());
        d.columns << col;
    }
    return d;
}

} // namespace kita
