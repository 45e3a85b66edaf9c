#pragma once

// The client the children module's tests work on, and rows put into it.

#include "children/childbos.h"
#include "data/bofactory.h"
#include "support/clientfixture.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <memory>

namespace kita::test {

// Client K01 with its tables and the system tables; today is Monday, 6 October 2025
// unless a test needs another day.
inline ClientSetup childClient(const QDate &today = QDate(2025, 10, 6))
{
    return ClientSetup().today(today).client(QStringLiteral("K01"), 1).clientTables().systemTables();
}

// A row of the data dataId through its business object, so that the key counters know
// it; its key.
inline qint64 addRecord(const QString &dataId, const QList<QPair<QString, Value>> &fields)
{
    std::unique_ptr<xbo> bo = dataId == u"ki" ? std::make_unique<bokind>() : BoFactory::catalogueBo(dataId);
    bo->cautokeymode = QStringLiteral("Md");
    EXPECT_TRUE(bo->new_());
    for (const auto &f : fields)
        bo->ds.set(f.first, f.second);
    EXPECT_TRUE(bo->write());
    return bo->getkey().toInt();
}

} // namespace kita::test
