#pragma once

#include "data/datareader.h"

#include <QString>
#include <map>
#include <utility>
#include <vector>

namespace kita {

// The client's valid mandates by payer and reference, read once for a client's rows: a
// payer an earlier row made pays its siblings by the mandate of that reference. The rows'
// own mandates are noted, a refused row's taken back.
struct RunMandates
{
    bool load()
    {
        // The reader gives no rows as it gives a failure: the count tells them apart.
        QueryResult n, r;
        const QString valid = QStringLiteral("s.gueltig = ?");
        if (readDataRows(QStringLiteral("sm"), QStringLiteral("%d\\smandat s"),
                         QStringLiteral("count(*) AS n"), valid, {Value(true)}, QString(),
                         n) != ReadOutcome::Rows)
            return false;
        if (n.rows.at(0).at(0).toInt() == 0)
            return true;
        if (readDataRows(QStringLiteral("sm"), QStringLiteral("%d\\smandat s"),
                         QStringLiteral("s.smnr, s.adrnr, s.referenz"), valid, {Value(true)},
                         QStringLiteral("s.smnr"), r) != ReadOutcome::Rows)
            return false;
        for (const auto &row : r.rows)
            byPayer.emplace(std::pair{row.at(1).toInt(), row.at(2).toString().trimmed()}, row.at(0).toInt());
        return true;
    }
    qint64 find(qint64 adrnr, const QString &referenz) const
    {
        const auto it = byPayer.find({adrnr, referenz.trimmed()});
        return it == byPayer.end() ? 0 : it->second;
    }
    void add(qint64 adrnr, const QString &referenz, qint64 smnr)
    {
        if (byPayer.emplace(std::pair{adrnr, referenz.trimmed()}, smnr).second)
            unit.push_back({adrnr, referenz.trimmed()});
    }
    void keep() { unit.clear(); }
    void undo()
    {
        for (const auto &k : unit)
            byPayer.erase(k);
        unit.clear();
    }

    std::map<std::pair<qint64, QString>, qint64> byPayer; // the first mandate of each
    std::vector<std::pair<qint64, QString>> unit;
};

} // namespace kita
