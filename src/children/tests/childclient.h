#pragma once

// The client the children module's tests work on.

#include "support/clientfixture.h"

#include <QDate>

namespace kita::test {

// Client K01 with its tables and the system tables; today is Monday, 6 October 2025
// unless a test needs another day.
inline ClientSetup childClient(const QDate &today = QDate(2025, 10, 6))
{
    return ClientSetup().today(today).client(QStringLiteral("K01"), 1).clientTables().systemTables();
}

} // namespace kita::test
