#include "exports/skippedchildren.h"

#include "data/datareader.h"
#include "util/strings.h"

#include <QStringList>

namespace kita {

SkippedChild skippedChild(qint64 kindnr)
{
    SkippedChild s;
    s.kindnr = kindnr;
    s.name = QStringLiteral("Kind ") + QString::number(kindnr);
    QueryResult k;
    if (kindnr <= 0 ||
        readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                     QStringLiteral("k.name, k.vorname, k.kindid"), QStringLiteral("k.kindnr = ?"),
                     {Value(kindnr)}, QString(), k) != ReadOutcome::Rows ||
        k.isEmpty()) {
        s.reason = ChildSkip::Unreadable;
        return s;
    }
    const QString name = k.value(0, QStringLiteral("name")).toString().trimmed();
    const QString vorname = k.value(0, QStringLiteral("vorname")).toString().trimmed();
    s.name = vorname.isEmpty() ? name : name + QStringLiteral(", ") + vorname;
    s.kindid = k.value(0, QStringLiteral("kindid")).toInt();
    // The reader gives no rows and a failed read alike: the count tells them apart.
    const QString from = QStringLiteral("%d\\erzber e JOIN %d\\adressen a ON a.adrnr = e.adrnr");
    QueryResult n, e;
    if (readDataRows(QStringLiteral("eb"), from, QStringLiteral("count(*) AS anzahl"),
                     QStringLiteral("e.kindnr = ?"), {Value(kindnr)}, QString(), n) != ReadOutcome::Rows ||
        n.isEmpty()) {
        s.reason = ChildSkip::GuardiansUnreadable;
        return s;
    }
    s.reason = ChildSkip::NoGuardian;
    if (n.value(0, QStringLiteral("anzahl")).toInt() == 0)
        return s;
    // A guardian found now, or addresses that cannot be read, were not readable a moment ago.
    if (readDataRows(QStringLiteral("eb"), from, QStringLiteral("e.erzber"), QStringLiteral("e.kindnr = ?"),
                     {Value(kindnr)}, QString(), e) != ReadOutcome::Rows)
        s.reason = ChildSkip::GuardiansUnreadable;
    for (int i = 0; i < e.size(); ++i)
        if (istrue(e.value(i, QStringLiteral("erzber"))))
            s.reason = ChildSkip::GuardiansUnreadable;
    return s;
}

QString childSkipText(ChildSkip reason)
{
    switch (reason) {
    case ChildSkip::Unreadable:
        return QStringLiteral("die Daten des Kindes konnten nicht gelesen werden");
    case ChildSkip::GuardiansUnreadable:
        return QStringLiteral("die Erziehungsberechtigten konnten nicht gelesen werden");
    case ChildSkip::NoGuardian:
        break;
    }
    return QStringLiteral("kein Erziehungsberechtigter erfasst");
}

QString skippedChildrenText(const QString &heading, const QList<SkippedChild> &children)
{
    if (children.isEmpty())
        return QString();
    QStringList lines{heading};
    for (const SkippedChild &c : children) {
        QStringList where;
        if (c.kindid > 0)
            where << QStringLiteral("Nr. ") + QString::number(c.kindid);
        if (!c.facility.isEmpty())
            where << c.facility;
        lines << c.name +
                     (where.isEmpty() ? QString()
                                      : QStringLiteral(" (") + where.join(QStringLiteral(", ")) + u')') +
                     QStringLiteral(": ") + childSkipText(c.reason);
    }
    return lines.join(u'\n');
}

} // namespace kita
