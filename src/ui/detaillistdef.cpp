/*
 * Reads a list definition from one text, whose lines end at "|" and whose items are separated by
 * "#". The first line names the subject, the second describes keys and query, and the rest are
 * columns. The other functions build on the result or serve the same lists: the field list, the
 * key's name and alias, the bound parent condition and the renumbering of rows.
 */
#include "ui/detaillistdef.h"

#include <QPair>

namespace kita {

namespace {
// The name a field has in the result, in lower case: "a.Nr as Id" gives "id" and "a.Nr" gives
// "nr".
QString nameOfField(const QString &field)
{
    const int as = field.toLower().lastIndexOf(QStringLiteral(" as "));
    if (as >= 0)
        return field.mid(as + 4).trimmed().toLower();
    const int dot = field.lastIndexOf(u'.');
    return (dot >= 0 ? field.mid(dot + 1) : field).trimmed().toLower();
}
} // namespace

QString DetailListDef::fieldList() const
{
    QStringList f;
    for (const DetailColumn &c : columns)
        if (!c.hidden)
            f << c.field;
    // Keys follow the visible fields, the same order in which parseDetailListDef appends its
    // hidden columns, so column positions agree with the query's.
    f << keyFields;
    return f.join(QStringLiteral(", "));
}

QString DetailListDef::keyField() const
{
    return keyFields.isEmpty() ? QString() : nameOfField(keyFields.first());
}

QString DetailListDef::keyAlias() const
{
    if (keyFields.isEmpty())
        return QString();
    const int dot = keyFields.first().indexOf(u'.');
    return dot > 0 ? keyFields.first().left(dot).trimmed() : QString();
}

bool parseDetailListDef(const QString &definition, DetailListDef &out)
{
    out = DetailListDef();
    QStringList lines = definition.split(u'|');
    if (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.size() < 3)
        return false;
    const auto items = [](const QString &line) {
        QStringList l = line.split(u'#');
        for (QString &s : l)
            s = s.trimmed();
        return l;
    };
    const auto item = [](const QStringList &l, int i) { return i < l.size() ? l.at(i) : QString(); };

    const QStringList head = items(lines.at(0));
    out.subject = item(head, 0);
    out.dataId = item(head, 1).toLower();

    const QStringList q = items(lines.at(1));
    QString keys = item(q, 0);
    const int semi = keys.indexOf(u';');
    if (semi >= 0) {
        out.keyType = keys.mid(semi + 1).trimmed().toUpper();
        keys = keys.left(semi);
    }
    for (const QString &k : keys.split(u',', Qt::SkipEmptyParts))
        out.keyFields << k.trimmed();
    out.from = item(q, 1);
    out.where = item(q, 2);
    out.order = item(q, 3);

    for (int i = 2; i < lines.size(); ++i) {
        const QStringList c = items(lines.at(i));
        DetailColumn col;
        QString caption = item(c, 0);
        // The "*" must come before the "_": "*_x" marks the bound column and an expression, while
        // "_*x" only marks an expression with the caption "*x".
        if (caption.startsWith(u'*')) {
            caption = caption.mid(1);
            out.boundColumn = int(out.columns.size());
        }
        if (caption.startsWith(u'_')) {
            caption = caption.mid(1);
            col.captionIsExpression = true;
        }
        col.caption = caption;
        col.width = item(c, 1).toInt();
        col.field = item(c, 2);
        col.name = nameOfField(col.field);
        const QString sort = item(c, 3);
        // A starred sort replaces the order from the second line; with several, the last column
        // wins.
        if (sort.startsWith(u'*'))
            out.order = sort.mid(1).trimmed();
        col.expression = item(c, 4);
        out.columns << col;
    }
    out.visibleCount = int(out.columns.size());
    for (const QString &k : out.keyFields) {
        DetailColumn col;
        col.field = k;
        col.name = nameOfField(k);
        col.hidden = true;
        out.columns << col;
    }
    // Without a starred column the first key is bound; it sits right after the visible columns, at
    // index visibleCount.
    if (out.boundColumn < 0 && !out.keyFields.isEmpty())
        out.boundColumn = out.visibleCount;
    return true;
}

BoundCondition detailListCondition(const QString &where, const Value &parentKey)
{
    BoundCondition c;
    c.text = where;
    const int at = where.indexOf(QStringLiteral("??"));
    if (at >= 0) {
        c.text.replace(at, 2, QStringLiteral("?"));
        c.params << (parentKey.isString() ? Value(parentKey.toString().trimmed()) : parentKey);
    }
    return c;
}

QList<QPair<int, int>> sortOrderChanges(const QList<QStringList> &rows, int sortColumn)
{
    QList<QPair<int, int>> out;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList &r = rows.at(i);
        const int shown =
            sortColumn >= 1 && sortColumn <= r.size() ? r.at(sortColumn - 1).trimmed().toInt() : 0;
        // Pairs are the row index from 0 and its new number from 1. Shown numbers 1, 3 and blank
        // give (1, 2) and (2, 3), as blank reads as 0.
        if (shown != i + 1)
            out << qMakePair(i, i + 1);
    }
    return out;
}

} // namespace kita
