#include "imports/importmatch.h"

#include "data/datareader.h"

namespace kita {

ChildOfDebtor childOfDebtor(const QString &name, const QString &vorname, qint64 extadrnr)
{
    QueryResult children, addresses;
    if (extadrnr <= 0 || name.trimmed().isEmpty() ||
        !readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                      QStringLiteral("trim(k.name) = ? AND trim(k.vorname) = ?"),
                      {Value(name.trimmed()), Value(vorname.trimmed())}, QStringLiteral("k.kindnr"),
                      children) ||
        !readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.adrnr"),
                      QStringLiteral("a.extadrnr = ?"), {Value(extadrnr)}, QStringLiteral("a.adrnr"),
                      addresses))
        return {};
    for (const auto &child : children.rows)
        for (const auto &address : addresses.rows)
            if (hasGuardianLink(child.at(0).toInt(), address.at(0).toInt()))
                return {child.at(0).toInt(), address.at(0).toInt()};
    return {};
}

bool hasGuardianLink(qint64 kindnr, qint64 adrnr)
{
    QueryResult r;
    return readDataRows(QStringLiteral("eb"), QStringLiteral("%d\\erzber e"), QStringLiteral("e.idnr"),
                        QStringLiteral("e.kindnr = ? AND e.adrnr = ?"), {Value(kindnr), Value(adrnr)},
                        QStringLiteral("e.idnr"), r) &&
           !r.isEmpty();
}

} // namespace kita
