/*
 * Reads and rewrites lists kept as one text. Each call splits the text afresh and keeps no state,
 * except that delimitedsubstr moves the position its caller passes in. The typed readers go
 * through GetParam, so they share its trimming and its empty result for an item that is not there.
 */
#include "util/params.h"

#include "util/strings.h"

namespace kita {

using namespace detail;

namespace {

QString effectiveSep(const QString &sep, bool fixedSep)
{
    return (sep.isEmpty() && !fixedSep) ? QStringLiteral("#") : sep;
}

// The raw items; an empty separator leaves the whole text as one item.
QStringList rawItems(const QString &text, const QString &sep)
{
    if (sep.isEmpty())
        return QStringList{text};
    return text.split(sep, Qt::KeepEmptyParts);
}

} // namespace

QString GetParam(const QString &text, int n, const QString &sep, int width, bool fixedSep)
{
    QString item;
    if (n >= 1) {
        const QStringList items = rawItems(text, effectiveSep(sep, fixedSep));
        if (n <= items.size())
            item = trimBlanks(items.at(n - 1));
    }
    // This also runs for an item that is not there, which then comes back as width blanks.
    if (width > 0)
        item = item.leftJustified(width, u' ', true);
    return item;
}

int GetParamCount(const QString &text, const QString &rawSep)
{
    if (isBlankText(text))
        return 0;
    const QString sep = effectiveSep(rawSep, false);
    // "a#b#" has two separators, so 3, less one for the separator at the end: 2. An empty last
    // item is therefore not counted, though GetParam can still be asked for it.
    int count = int(text.count(sep)) + 1;
    if (text.endsWith(sep))
        --count;
    return count;
}

double GetNumParam(const QString &text, int n, const QString &sep)
{
    return leadingNumber(GetParam(text, n, sep), nullptr);
}

QDate GetDateParam(const QString &text, int n, const QString &sep)
{
    const QString item = GetParam(text, n, sep);
    const QStringList parts = item.split(u'.');
    // The year needs four digits, while day and month may have one: "1.2.2024" is read, "01.02.24"
    // is not.
    if (parts.size() != 3 || parts[2].size() != 4)
        return QDate();
    bool okD = false, okM = false, okY = false;
    const QDate d(parts[2].toInt(&okY), parts[1].toInt(&okM), parts[0].toInt(&okD));
    return (okD && okM && okY && d.isValid()) ? d : QDate();
}

Money GetBetParam(const QString &text, int n, const QString &sep)
{
    QString item = GetParam(text, n, sep);
    // Points go only when a comma is present: "1.234,56" becomes "1234,56", but in "1234.56" the
    // point is the decimal one and has to stay.
    if (item.contains(u','))
        item.remove(u'.'); // thousands points
    return Money::fromDouble(leadingNumber(item, nullptr));
}

QString SetParam(const QString &text, const Value &item, int n, const QString &rawSep)
{
    const QString sep = effectiveSep(rawSep, false);
    QStringList items = rawItems(text, sep);
    if (n < 1)
        return trimBlanks(text);
    // Setting item 3 of "a" to "x" fills up to three items and gives "a##x".
    while (items.size() < n)
        items.append(QString());
    for (QString &i : items)
        i = trimBlanks(i);
    items[n - 1] = textOf(item);
    return trimBlanks(items.join(sep));
}

QString deleteParam(const QString &text, const Value &itemOrPos, const QString &rawSep)
{
    const QString sep = effectiveSep(rawSep, false);
    const int count = GetParamCount(text, sep);
    // The type of the value decides, not its look: a numeric 2 drops the second item, a text "2"
    // drops the items that read "2".
    const bool byPos = itemOrPos.isNumeric();
    const qint64 pos = byPos ? itemOrPos.toInt() : 0;
    const QString what = textOf(itemOrPos);
    QStringList kept;
    for (int i = 1; i <= count; ++i) {
        const QString it = GetParam(text, i, sep);
        if (byPos ? (i == pos) : (it == what))
            continue;
        kept.append(it);
    }
    return trimBlanks(kept.join(sep));
}

QString delimitedsubstr(const QString &text, int &pos, const QString &rawSep)
{
    const QString sep = effectiveSep(rawSep, false);
    const qsizetype from = std::max(pos, 1) - 1;
    if (from >= text.size()) {
        pos = int(text.size()) + 1;
        return QString();
    }
    const qsizetype at = text.indexOf(sep, from);
    if (at < 0) {
        pos = int(text.size()) + 1;
        return text.mid(from);
    }
    // On "ab#c" from 1 this returns "ab" and sets pos to 4; the next call returns "c" and sets pos
    // to 5, one past the end, where a loop can stop.
    pos = int(at + sep.size()) + 1;
    return text.mid(from, at - from);
}

} // namespace kita
