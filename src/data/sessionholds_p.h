#pragma once

#include "data/session.h"
#include "data/tablelock_p.h"

#include <QHash>
#include <QString>
#include <memory>

namespace kita {

// What the table facades keep per session: the aliases opened with topen and
// friends, each with the table it shows and its hold on that table.
struct Session::Holds
{
    struct Open
    {
        QString schema;    // "main" or the system schema
        QString table;     // lower case
        bool view = false; // the alias is a TEMP view over the table
        std::unique_ptr<detail::TableLock> lock;
    };
    QHash<QString, std::shared_ptr<Open>> aliases; // alias (lower case) -> open table
};

} // namespace kita
