#pragma once

// The client the children module's tests work on.

#include "support/clientfixture.h"

#include <QDate>

namespace kita::test {

// Client K01 with its tables and the system tables, on Monday, 6 October 2025.
inline ClientSetup childClient()
{
    return ClientSetup()
        .today(QDate(2025, 10, 6))
        .client(QStringLiteral("K01"), 1)
        .clientTables()
        .systemTables();
}

} // namespace kita::test
