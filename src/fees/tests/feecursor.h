#pragma once

// The fee cursor of a test made from a literal query: the cursor has every column the run
// gives it, the query fills the columns it names and the others stay empty, as a reader by
// column expects.

#include "data/cursors.h"
#include "fees/calcbbelege.h"

#include <gtest/gtest.h>

namespace kita::test {

inline void makeFeeCursor(Connection &db, const QString &select, const Params &params = {})
{
    cursor::drop(db, QStringLiteral("curBAB"));
    ASSERT_TRUE(cursor::createEmpty(db, QStringLiteral("curBAB"), bocalcbbelege::beitragscursorfields()))
        << db.lastError().toStdString();
    QStringList names;
    {
        auto st = db.prepare(select);
        ASSERT_TRUE(st->isValid()) << db.lastError().toStdString();
        for (int i = 0; i < st->columnCount(); ++i)
            names << st->column(i).name;
    }
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO ") + cursor::qualified(QStringLiteral("curBAB")) +
                            QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") ") +
                            select,
                        params))
        << db.lastError().toStdString();
}

} // namespace kita::test
