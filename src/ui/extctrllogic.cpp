/*
 * Checks and converts the texts of input controls and builds the rows of month combos, without
 * shared state. itemNames does the splitting for itemsStored, while itemsShown goes the other way;
 * validateemailadress relies on onlyOf for its character sets.
 */
#include "ui/extctrllogic.h"

#include "app/feeprocedures.h"
#include "util/dates.h"

namespace kita {

namespace {

// Only unaccented letters, digits and the extras pass, so "ü" fails. An empty text passes, and
// callers must check for that.
bool onlyOf(const QString &s, const QString &extra)
{
    for (const QChar c : s) {
        const ushort u = c.unicode();
        const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        const bool digit = u >= '0' && u <= '9';
        if (!letter && !digit && !extra.contains(c))
            return false;
    }
    return true;
}

} // namespace

bool validateemailadress(const QString &address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return true;
    if (a.count(u'@') != 1 || a.contains(u' '))
        return false;
    const QString local = a.section(u'@', 0, 0);
    const QString host = a.section(u'@', 1);
    if (local.isEmpty() || !onlyOf(local, QStringLiteral("-_.")) || local.startsWith(u'.') ||
        local.endsWith(u'.'))
        return false;
    const qsizetype dot = host.lastIndexOf(u'.');
    if (dot <= 0 || host.startsWith(u'.'))
        return false;
    const QString domain = host.left(dot);
    const QString tld = host.mid(dot + 1);
    if (!onlyOf(domain, QStringLiteral("-.")) || domain.startsWith(u'.') || domain.endsWith(u'.'))
        return false;
    return onlyOf(tld, QString()) && tld.size() >= 2 && tld.size() <= 10;
}

QString phoneTypeToStore(const QString &shown, const QString &defaultType)
{
    const QString t = shown.trimmed();
    return t == defaultType.trimmed() ? QString() : t;
}

QStringList itemNames(const QString &shown)
{
    QString t = shown;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    QStringList names;
    for (const QString &part : t.split(u';')) {
        const QString n = part.trimmed();
        if (!n.isEmpty())
            names << n;
    }
    return names;
}

QString itemsShown(const QString &stored)
{
    QString t = stored.trimmed();
    while (t.startsWith(u';') || t.startsWith(u' '))
        t.remove(0, 1);
    while (t.endsWith(u';') || t.endsWith(u' '))
        t.chop(1);
    // Example: ";A;B;" is stripped to "A;B" and becomes "A; B".
    return t.replace(u';', QStringLiteral("; "));
}

QString itemsStored(const QString &shown)
{
    const QStringList names = itemNames(shown);
    return names.isEmpty() ? QString() : u';' + names.join(u';') + u';';
}

int kstLength(const QString &beitragsverfahren)
{
    return procedureTraits(beitragsverfahren).costCentreLength;
}

KeyRows yearMonthRows(int fromYear, int fromMonth, int toYear, int toMonth)
{
    KeyRows rows;
    if (fromYear > toYear || (fromYear == toYear && fromMonth > toMonth))
        return rows;
    // From 2020 to 2035 the end becomes 2030, with toMonth kept.
    toYear = qMin(toYear, fromYear + 10);
    int y = fromYear;
    int m = fromMonth;
    const QString last = formatJM(toYear, toMonth);
    if (last.isEmpty() || formatJM(y, m).isEmpty())
        return rows;
    // Text comparison follows time because the year comes first and the month has two digits:
    // "202412" is below "202501".
    while (formatJM(y, m) <= last) {
        rows.append({cnmonat(m) + u' ' + QString::number(y), formatJM(y, m)});
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return rows;
}

KeyRows monthRows(int startMonth, int endMonth)
{
    KeyRows rows;
    if (startMonth < 1 || startMonth > 12 || endMonth < 1 || endMonth > 12)
        return rows;
    // Starting at 11 and ending at 2 gives 11, 12, 1, 2, since 12 % 12 + 1 is 1. The loop stops
    // only on equality, so the range check above is needed to end it.
    for (int m = startMonth;; m = m % 12 + 1) {
        rows.append({cnmonat(m), QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'))});
        if (m == endMonth)
            break;
    }
    return rows;
}

} // namespace kita
