#pragma once

// The baselines of runs over a facility's data: the statements a run sent, recorded once
// by SQLite's trace on the run's own connection, then sent again directly through the
// C API (each text prepared once, its values bound, every row and value read, or the
// rows written); and the file the run wrote, written again with QFile or
// QXmlStreamWriter. Neither side goes through the program's own readers or writers.
#include "data/connection.h"
#include "data/sqliteconnection.h"
#include "data/translator.h"

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace kita::bench {

class SqlReplay
{
public:
    // What is recorded: the reads of the stored data (SELECT and WITH, and the query that
    // fills a cursor), and with writes the inserts, updates and deletes of stored tables
    // too. The program's own cursors (TEMP tables, filled and read back), transaction
    // statements, schema look-ups (PRAGMA) and the trigger programs SQLite runs itself
    // are left out: a direct implementation needs none of them.
    explicit SqlReplay(bool writes = false) : m_writes(writes) {}

    // Only the writes, each kept with the unit (the run's own savepoint inside its
    // transaction) it was made in; a write undone by a rollback is dropped with it. The
    // replay makes every unit a savepoint of its own inside one transaction, as the run did.
    static SqlReplay unitWrites()
    {
        SqlReplay r(true);
        r.m_reads = false;
        r.m_units = true;
        return r;
    }

    // Records what the connection sends until stop.
    bool start(Connection &c)
    {
        auto *s = dynamic_cast<SqliteConnection *>(&c);
        if (!s || !s->handle())
            return false;
        m_db = s->handle();
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &SqlReplay::trace, this);
        return true;
    }
    void stop()
    {
        if (m_db)
            sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
        m_db = nullptr;
    }
    size_t statements() const { return m_execs.size(); }
    int units() const { return m_unitCount; }
    size_t texts() const { return m_texts.size(); }
    bool empty() const { return m_execs.empty(); }

    // Sends every recorded statement again on db (the facility with the system database
    // attached as "sys"), writes inside one transaction that is committed; the rows read,
    // or -1 when a statement failed (the transaction is then rolled back).
    long long run(sqlite3 *db) const
    {
        std::vector<sqlite3_stmt *> st(m_texts.size(), nullptr);
        for (size_t i = 0; i < m_texts.size(); ++i)
            if (sqlite3_prepare_v2(db, m_texts[i].c_str(), -1, &st[i], nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "replay: %s: %s\n", m_texts[i].c_str(), sqlite3_errmsg(db));
                for (sqlite3_stmt *s : st)
                    sqlite3_finalize(s);
                return -1;
            }
        if (m_writes)
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        long long rows = 0, sum = 0;
        bool ok = true;
        int unit = -1;
        const auto endUnit = [&] {
            if (unit >= 0)
                ok &= sqlite3_exec(db, "RELEASE unit", nullptr, nullptr, nullptr) == SQLITE_OK;
            unit = -1;
        };
        for (const Exec &e : m_execs) {
            if (m_units && e.unit != unit) {
                endUnit();
                if (e.unit >= 0 && sqlite3_exec(db, "SAVEPOINT unit", nullptr, nullptr, nullptr) == SQLITE_OK)
                    unit = e.unit;
            }
            sqlite3_stmt *s = st[size_t(e.text)];
            for (size_t a = 0; a < e.args.size(); ++a) {
                const Arg &v = e.args[a];
                const int p = int(a) + 1;
                switch (v.type) {
                case SQLITE_INTEGER:
                    sqlite3_bind_int64(s, p, v.i);
                    break;
                case SQLITE_FLOAT:
                    sqlite3_bind_double(s, p, v.d);
                    break;
                case SQLITE_TEXT:
                    sqlite3_bind_text(s, p, v.s.data(), int(v.s.size()), SQLITE_STATIC);
                    break;
                case SQLITE_BLOB:
                    sqlite3_bind_blob(s, p, v.s.data(), int(v.s.size()), SQLITE_STATIC);
                    break;
                default:
                    sqlite3_bind_null(s, p);
                    break;
                }
            }
            const int n = sqlite3_column_count(s);
            int rc;
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                for (int i = 0; i < n; ++i) {
                    if (sqlite3_column_type(s, i) == SQLITE_INTEGER)
                        sum += sqlite3_column_int64(s, i);
                    else
                        sum += sqlite3_column_bytes(s, i) + (sqlite3_column_text(s, i) ? 1 : 0);
                }
                ++rows;
            }
            if (rc != SQLITE_DONE && ok)
                std::fprintf(stderr, "replay: %s: %s\n", m_texts[size_t(e.text)].c_str(), sqlite3_errmsg(db));
            ok &= rc == SQLITE_DONE;
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
        endUnit();
        if (m_writes)
            sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        for (sqlite3_stmt *s : st)
            sqlite3_finalize(s);
        return ok ? rows + (sum & 0) : -1;
    }

private:
    struct Arg
    {
        int type = SQLITE_NULL;
        long long i = 0;
        double d = 0;
        std::string s;
    };
    struct Exec
    {
        int text = 0;
        int unit = -1;
        std::vector<Arg> args;
    };

    static int trace(unsigned type, void *ctx, void *p, void *x)
    {
        if (type != SQLITE_TRACE_STMT)
            return 0;
        auto *self = static_cast<SqlReplay *>(ctx);
        auto *st = static_cast<sqlite3_stmt *>(p);
        const char *text = static_cast<const char *>(x);
        if (!text || (text[0] == '-' && text[1] == '-'))
            return 0; // a trigger's program
        self->add(st);
        return 0;
    }

    static std::string firstWord(const char *sql)
    {
        while (*sql == ' ' || *sql == '\n' || *sql == '\t' || *sql == '\r')
            ++sql;
        std::string w;
        while ((*sql >= 'A' && *sql <= 'Z') || (*sql >= 'a' && *sql <= 'z'))
            w += char(*sql++ & ~0x20);
        return w;
    }

    void add(sqlite3_stmt *st)
    {
        const char *sql = sqlite3_sql(st);
        const std::string w = firstWord(sql);
        const std::string text(sql);
        if (m_units && transaction(w, text))
            return;
        size_t from = 0;
        if (w == "INSERT" && text.find("INSERT INTO temp.") == 0) {
            if (!m_reads)
                return;
            // A cursor filled from a query: its query is a read of the stored data, the
            // cursor itself the program's own.
            from = text.find(" SELECT ");
            if (from == std::string::npos)
                from = text.find(" WITH ");
            if (from == std::string::npos)
                return;
            ++from;
        } else if (w == "SELECT" || w == "WITH") {
            // Reading its own cursors back is the program's own work too.
            if (!m_reads || text.find("temp.") != std::string::npos)
                return;
        } else if (!(m_writes && (w == "INSERT" || w == "UPDATE" || w == "DELETE" || w == "REPLACE")) ||
                   text.find("temp.") != std::string::npos) {
            return;
        }
        char *expanded = sqlite3_expanded_sql(st);
        if (!expanded)
            return;
        const std::string body = text.substr(from);
        Exec e;
        e.unit = m_marks.size() >= 2 ? m_unitCount - 1 : -1;
        const auto it = m_index.find(body);
        if (it != m_index.end()) {
            e.text = it->second;
        } else {
            e.text = int(m_texts.size());
            m_texts.push_back(body);
            m_index.emplace(body, e.text);
        }
        if (std::strlen(expanded) >= from && args(body.c_str(), expanded + from, e.args))
            m_execs.push_back(std::move(e));
        else
            std::fprintf(stderr, "replay: values not read: %s\n", expanded);
        sqlite3_free(expanded);
    }

    // Follows the transaction's depth: the number of writes kept when each level began,
    // so that a rollback to it drops what came after. A level under the outermost is a unit.
    bool transaction(const std::string &w, const std::string &text)
    {
        if (w == "BEGIN" || w == "SAVEPOINT") {
            if (m_marks.size() == 1)
                ++m_unitCount;
            m_marks.push_back(m_execs.size());
        } else if (w == "RELEASE" || w == "COMMIT" || w == "END") {
            if (w == "RELEASE" && m_marks.size() > 1)
                m_marks.pop_back();
            else
                m_marks.clear();
        } else if (w == "ROLLBACK") {
            if (m_marks.empty())
                return true;
            if (text.find(" TO ") != std::string::npos) {
                m_execs.resize(m_marks.back()); // RELEASE follows
            } else {
                m_execs.resize(m_marks.front());
                m_marks.clear();
            }
        } else {
            return false;
        }
        return true;
    }

    // The bound values: where the text has a "?" outside a literal, the expanded text
    // has the value's literal (NULL, a number, 'text' with '' for a quote, x'hex').
    static bool args(const char *sql, const char *ex, std::vector<Arg> &out)
    {
        while (*sql) {
            if (*sql == '\'') {
                // A literal of the text itself, the same in both: to its closing quote.
                const char *q = sql + 1;
                while (*q) {
                    if (*q == '\'' && q[1] == '\'')
                        q += 2;
                    else if (*q++ == '\'')
                        break;
                }
                const size_t n = size_t(q - sql);
                if (std::strncmp(sql, ex, n) != 0)
                    return false;
                sql += n;
                ex += n;
                continue;
            }
            if (*sql != '?') {
                if (*sql != *ex)
                    return false;
                ++sql, ++ex;
                continue;
            }
            ++sql;
            while (*sql >= '0' && *sql <= '9')
                ++sql; // ?NNN
            Arg a;
            if (std::strncmp(ex, "NULL", 4) == 0) {
                ex += 4;
            } else if ((*ex == 'x' || *ex == 'X') && ex[1] == '\'') {
                ex += 2;
                a.type = SQLITE_BLOB;
                while (*ex && *ex != '\'') {
                    const auto hex = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
                    a.s += char(hex(ex[0]) * 16 + hex(ex[1]));
                    ex += 2;
                }
                ++ex;
            } else if (*ex == '\'') {
                a.type = SQLITE_TEXT;
                ++ex;
                for (;;) {
                    if (!*ex)
                        return false;
                    if (*ex == '\'') {
                        if (ex[1] == '\'') {
                            a.s += '\'';
                            ex += 2;
                            continue;
                        }
                        ++ex;
                        break;
                    }
                    a.s += *ex++;
                }
            } else {
                char *end = nullptr;
                const char *b = ex;
                bool real = false;
                for (const char *q = ex; *q && (std::strchr("+-0123456789.eE", *q)); ++q)
                    real |= *q == '.' || *q == 'e' || *q == 'E';
                if (real) {
                    a.type = SQLITE_FLOAT;
                    a.d = std::strtod(b, &end);
                } else {
                    a.type = SQLITE_INTEGER;
                    a.i = std::strtoll(b, &end, 10);
                }
                if (end == b)
                    return false;
                ex = end;
            }
            out.push_back(std::move(a));
        }
        return *ex == '\0';
    }

    bool m_writes;
    bool m_reads = true;
    bool m_units = false;
    int m_unitCount = 0;
    std::vector<size_t> m_marks;
    sqlite3 *m_db = nullptr;
    std::vector<std::string> m_texts;
    std::map<std::string, int> m_index;
    std::vector<Exec> m_execs;
};

// The facility's database with the system database attached as "sys", as a run sees them:
// with the database's own collations and functions, which its statements name (a list's
// ORDER BY ... COLLATE de_list) and without which they do not compile.
inline sqlite3 *openFacility(const QString &facility, const QString &system)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(facility + QStringLiteral("/DIDI.db")).constData(), &db,
                        SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return db;
    registerSqliteFunctions(db);
    const QByteArray attach = "ATTACH DATABASE '" +
                              QFile::encodeName(system + QStringLiteral("/DIDI.db")).replace('\'', "''") +
                              "' AS sys";
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    return db;
}

// A file the run wrote, to be written again: an XML file as its elements, attributes
// and texts through QXmlStreamWriter, any other file as its lines through QFile.
class FileCopy
{
public:
    bool load(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray all = f.readAll();
        m_xml = all.startsWith("<?xml");
        m_lines = all.split('\n');
        m_events.clear();
        if (!m_xml)
            return true;
        QXmlStreamReader r(all);
        while (!r.atEnd()) {
            switch (r.readNext()) {
            case QXmlStreamReader::StartElement:
                m_events.push_back({Event::Start, r.qualifiedName().toString(), r.attributes(), {}});
                break;
            case QXmlStreamReader::EndElement:
                m_events.push_back({Event::End, {}, {}, {}});
                break;
            case QXmlStreamReader::Characters:
                if (!r.isWhitespace())
                    m_events.push_back({Event::Text, {}, {}, r.text().toString()});
                break;
            default:
                break;
            }
        }
        return !r.hasError();
    }
    bool write(const QString &path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        if (!m_xml) {
            bool ok = true;
            for (const QByteArray &l : m_lines)
                ok &= f.write(l) == l.size() && f.write("\n", 1) == 1;
            return ok;
        }
        QXmlStreamWriter w(&f);
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(2);
        w.writeStartDocument();
        for (const Event &e : m_events) {
            switch (e.type) {
            case Event::Start:
                w.writeStartElement(e.name);
                w.writeAttributes(e.attributes);
                break;
            case Event::End:
                w.writeEndElement();
                break;
            case Event::Text:
                w.writeCharacters(e.text);
                break;
            }
        }
        w.writeEndDocument();
        return !w.hasError() && f.flush();
    }

private:
    struct Event
    {
        enum Type { Start, End, Text } type;
        QString name;
        QXmlStreamAttributes attributes;
        QString text;
    };
    bool m_xml = false;
    QList<QByteArray> m_lines;
    std::vector<Event> m_events;
};

} // namespace kita::bench
