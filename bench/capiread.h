#pragma once

#include <sqlite3.h>

namespace kita::bench {

// What the C-API side of a read touched: the rows, and a sum over their values that keeps
// the compiler from leaving the reads out.
struct Stepped
{
    long long rows = 0;
    long long sum = 0;
};

// Steps the statement to its end, reading every value of every row as a reader of the
// rows would, and finalizes it.
inline Stepped stepAll(sqlite3_stmt *st)
{
    Stepped out;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            if (sqlite3_column_type(st, i) == SQLITE_INTEGER)
                out.sum += sqlite3_column_int64(st, i);
            else
                out.sum += sqlite3_column_bytes(st, i) + (sqlite3_column_text(st, i) ? 1 : 0);
        }
        ++out.rows;
    }
    sqlite3_finalize(st);
    return out;
}

} // namespace kita::bench
