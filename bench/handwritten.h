#pragma once

// A baseline written by hand from what an import's result needs: each record it made
// inserted once, one prepared statement a table, in one transaction, through SQLite's C API.
// The records are taken, as stored, from a run of the import before the measured runs.

#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace kita::bench {

// The one prepared INSERT of a table's records, its column names quoted with quote.
inline std::string insertStatement(const std::string &table, const std::vector<std::string> &columns,
                                   const std::string &quote)
{
    std::string sql = "INSERT INTO " + table + " (", marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + quote + columns[i] + quote;
        marks += i ? ",?" : "?";
    }
    return sql + ") VALUES (" + marks + ")";
}

class HandWritten
{
public:
    // The tables ("main.kind", "sys.chlog": the change log from chlogFrom on).
    explicit HandWritten(std::vector<std::string> tables) : m_names(std::move(tables)) {}
    HandWritten(const HandWritten &) = delete;
    HandWritten &operator=(const HandWritten &) = delete;
    ~HandWritten() { clear(); }

    // The records of the run just made (the change log's from its rowid on), as stored.
    bool take(sqlite3 *db, long long chlogFrom)
    {
        clear();
        for (const std::string &table : m_names) {
            const bool log = table == "sys.chlog";
            const std::string sql = "SELECT * FROM " + table + (log ? " WHERE rowid > ?" : "");
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
                return false;
            if (log)
                sqlite3_bind_int64(st, 1, chlogFrom);
            Table out{table, {}, {}};
            const int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i)
                out.columns.push_back(sqlite3_column_name(st, i));
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<sqlite3_value *> row;
                for (int i = 0; i < n; ++i)
                    row.push_back(sqlite3_value_dup(sqlite3_column_value(st, i)));
                out.rows.push_back(std::move(row));
            }
            sqlite3_finalize(st);
            m_tables.push_back(std::move(out));
        }
        return true;
    }
    // Every record inserted once; false on an error.
    bool run(sqlite3 *db) const
    {
        if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        for (const Table &t : m_tables) {
            if (t.rows.empty())
                continue;
            const std::string sql = insertStatement(t.name, t.columns, "\"");
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
                return false;
            }
            for (const auto &row : t.rows) {
                for (size_t i = 0; i < row.size(); ++i)
                    sqlite3_bind_value(st, int(i) + 1, row[i]);
                if (sqlite3_step(st) != SQLITE_DONE) {
                    std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
                    sqlite3_finalize(st);
                    return false;
                }
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
        }
        return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // "kind 2000, adressen 3000, ..."
    std::string counts() const
    {
        std::string out;
        for (const Table &t : m_tables)
            out += (out.empty() ? "" : ", ") + t.name.substr(t.name.find('.') + 1) + " " +
                   std::to_string(t.rows.size());
        return out;
    }

private:
    struct Table
    {
        std::string name;
        std::vector<std::string> columns;
        std::vector<std::vector<sqlite3_value *>> rows;
    };
    void clear()
    {
        for (Table &t : m_tables)
            for (auto &row : t.rows)
                for (sqlite3_value *v : row)
                    sqlite3_value_free(v);
        m_tables.clear();
    }
    std::vector<std::string> m_names;
    std::vector<Table> m_tables;
};

} // namespace kita::bench
