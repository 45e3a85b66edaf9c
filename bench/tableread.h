#pragma once

// A baseline written by hand from what a result needs: each table it is made of read once
// through SQLite's C API (every row and value of it), as a direct program reads its data.

#include "capiread.h"

#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace kita::bench {

// Each table read whole once ("main.kind", "sys.sysman"); the rows read, -1 on an error.
inline long long readTables(sqlite3 *db, const std::vector<std::string> &tables)
{
    long long rows = 0;
    for (const std::string &t : tables) {
        const std::string sql = "SELECT * FROM " + t;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
            return -1;
        }
        rows += stepAll(st).rows;
    }
    return rows;
}

} // namespace kita::bench
