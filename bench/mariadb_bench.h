#pragma once

// The MariaDB server of the benchmarks' server cases: the one named by the
// environment (KITA_BENCH_MARIADB_SOCKET, with KITA_BENCH_MARIADB_USER and
// KITA_BENCH_MARIADB_PASSWORD), else a private one started with the tests' script
// in a temporary folder and stopped again at the end. Without either a case says
// that it skipped. The baseline side talks to the server through MariaDB's own
// client library (prepared statements, bound values), the program through ODBC.

#include "data/hooks.h"
#include "data/odbc.h"
#include "handwritten.h"
#include "util/appcontext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifdef KITA_HAVE_MARIADB_CLIENT
#include <mysql.h>
#endif

namespace kita::bench {

class BenchMariaDb
{
public:
    BenchMariaDb()
    {
#ifndef KITA_HAVE_MARIADB_CLIENT
        m_reason = QStringLiteral("built without MariaDB's client library (libmariadb-dev)");
#else
        m_socket = qEnvironmentVariable("KITA_BENCH_MARIADB_SOCKET");
        if (!m_socket.isEmpty()) {
            m_user = qEnvironmentVariable("KITA_BENCH_MARIADB_USER", QStringLiteral("root"));
            m_password = qEnvironmentVariable("KITA_BENCH_MARIADB_PASSWORD");
        } else if (!startPrivate()) {
            return;
        }
        if (!writeOdbcIni())
            return;
        m_ok = true;
#endif
    }
    ~BenchMariaDb()
    {
        if (m_started)
            QProcess::execute(QStringLiteral(KITA_SOURCE_DIR "/tests/server/stop-mariadb.sh"),
                              {m_dir.path() + QStringLiteral("/server")});
    }
    BenchMariaDb(const BenchMariaDb &) = delete;
    BenchMariaDb &operator=(const BenchMariaDb &) = delete;

    bool ok() const
    {
        return m_ok;
    }
    QString reason() const
    {
        return m_reason;
    }

    // The program's connection string for a database of the server.
    QString odbcConnectionString(const QString &database) const
    {
        return QStringLiteral("DRIVER={MariaDB Bench};SOCKET=") + m_socket + QStringLiteral(";UID=") +
               m_user + QStringLiteral(";PWD=") + m_password + QStringLiteral(";CHARSET=utf8mb4;DATABASE=") +
               database;
    }

#ifdef KITA_HAVE_MARIADB_CLIENT
    // A connection of the client library to a database (created when missing), or
    // nullptr.
    MYSQL *connect(const QString &database) const
    {
        MYSQL *m = mysql_init(nullptr);
        if (!m)
            return nullptr;
        const QByteArray sock = m_socket.toUtf8(), user = m_user.toUtf8(), pw = m_password.toUtf8();
        if (!mysql_real_connect(m, nullptr, user.constData(), pw.constData(), nullptr, 0, sock.constData(),
                                0)) {
            std::fprintf(stderr, "mariadb: %s\n", mysql_error(m));
            mysql_close(m);
            return nullptr;
        }
        mysql_set_character_set(m, "utf8mb4");
        const QByteArray create = QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4 "
                                                 "COLLATE utf8mb4_unicode_ci")
                                      .arg(database)
                                      .toUtf8();
        if (mysql_query(m, create.constData()) != 0 ||
            mysql_select_db(m, database.toUtf8().constData()) != 0) {
            std::fprintf(stderr, "mariadb: %s\n", mysql_error(m));
            mysql_close(m);
            return nullptr;
        }
        return m;
    }

    // Runs a query with its values through a prepared statement of the client
    // library and fetches every row into text buffers, as a C program reads a
    // result; the number of rows, -1 on an error.
    static long long stepQuery(MYSQL *m, const QString &sql, const QList<Value> &params)
    {
        MYSQL_STMT *st = mysql_stmt_init(m);
        const QByteArray text = sql.toUtf8();
        if (!st || mysql_stmt_prepare(st, text.constData(), text.size()) != 0) {
            std::fprintf(stderr, "mariadb: %s\n", st ? mysql_stmt_error(st) : "no statement");
            if (st)
                mysql_stmt_close(st);
            return -1;
        }
        // Values as the texts the server converts by the column they are compared with.
        QList<QByteArray> texts;
        for (const Value &v : params)
            texts << (v.isNull() ? QByteArray()
                      : v.isDate()
                          ? (v.toDate().isValid() ? v.toDate().toString(Qt::ISODate).toUtf8() : QByteArray())
                      : v.isBool() ? QByteArray(v.toBool() ? "1" : "0")
                                   : v.toString().toUtf8());
        std::vector<MYSQL_BIND> in(size_t(params.size()));
        std::vector<unsigned long> inLen(size_t(params.size()));
        for (qsizetype i = 0; i < params.size(); ++i) {
            std::memset(&in[size_t(i)], 0, sizeof(MYSQL_BIND));
            inLen[size_t(i)] = (unsigned long)texts[i].size();
            in[size_t(i)].buffer_type = MYSQL_TYPE_STRING;
            in[size_t(i)].buffer = texts[i].data();
            in[size_t(i)].length = &inLen[size_t(i)];
        }
        if (!in.empty())
            mysql_stmt_bind_param(st, in.data());
        if (mysql_stmt_execute(st) != 0) {
            std::fprintf(stderr, "mariadb: %s\n", mysql_stmt_error(st));
            mysql_stmt_close(st);
            return -1;
        }
        const unsigned n = mysql_stmt_field_count(st);
        std::vector<MYSQL_BIND> out(n);
        std::vector<std::array<char, 256>> buf(n);
        std::vector<unsigned long> len(n);
        std::vector<my_bool> isNull(n), error(n);
        for (unsigned i = 0; i < n; ++i) {
            std::memset(&out[i], 0, sizeof(MYSQL_BIND));
            out[i].buffer_type = MYSQL_TYPE_STRING;
            out[i].buffer = buf[i].data();
            out[i].buffer_length = buf[i].size();
            out[i].length = &len[i];
            out[i].is_null = &isNull[i];
            out[i].error = &error[i];
        }
        mysql_stmt_bind_result(st, out.data());
        long long rows = 0;
        for (int rc = mysql_stmt_fetch(st); rc == 0 || rc == MYSQL_DATA_TRUNCATED; rc = mysql_stmt_fetch(st))
            ++rows;
        mysql_stmt_close(st);
        return rows;
    }
#endif

private:
    bool startPrivate()
    {
        if (!m_dir.isValid()) {
            m_reason = QStringLiteral("no temporary folder");
            return false;
        }
        const QString folder = m_dir.path() + QStringLiteral("/server");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The tests' server caches 64 MB of pages; the largest runs here write more than
        // that, and a run evicting its own tables would time the disk, not the program.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("KITA_MARIADB_BUFFER_POOL")))
            env.insert(QStringLiteral("KITA_MARIADB_BUFFER_POOL"), QStringLiteral("512M"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KITA_SOURCE_DIR "/tests/server/start-mariadb.sh"), {folder});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            m_reason =
                QStringLiteral("no server given (KITA_BENCH_MARIADB_SOCKET) and none could be started: ") +
                QString::fromUtf8(p.readAll()).trimmed();
            return false;
        }
        m_started = true;
        QFile f(folder + QStringLiteral("/socket"));
        if (!f.open(QIODevice::ReadOnly)) {
            m_reason = QStringLiteral("the started server left no socket");
            return false;
        }
        m_socket = QString::fromUtf8(f.readAll()).trimmed();
        m_user = QStringLiteral("kita");
        m_password = QStringLiteral("kita-test");
        return true;
    }

    // Private ODBC ini files that register the MariaDB driver for this process.
    bool writeOdbcIni()
    {
        QString driver;
        for (const char *d : {"/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so",
                              "/usr/lib/aarch64-linux-gnu/odbc/libmaodbc.so", "/usr/lib/odbc/libmaodbc.so"})
            if (QFile::exists(QString::fromLatin1(d)))
                driver = QString::fromLatin1(d);
        if (driver.isEmpty()) {
            m_reason = QStringLiteral("MariaDB's ODBC driver libmaodbc.so not found");
            return false;
        }
        const QString ini = m_dir.path() + QStringLiteral("/odbc");
        QDir().mkpath(ini);
        QFile inst(ini + QStringLiteral("/odbcinst.ini"));
        QFile dsn(ini + QStringLiteral("/odbc.ini"));
        if (!inst.open(QIODevice::WriteOnly) || !dsn.open(QIODevice::WriteOnly)) {
            m_reason = QStringLiteral("the ODBC ini files cannot be written");
            return false;
        }
        inst.write(QStringLiteral("[MariaDB Bench]\nDriver=%1\nThreading=0\n").arg(driver).toUtf8());
        qputenv("ODBCSYSINI", ini.toLocal8Bit());
        qputenv("ODBCINI", (ini + QStringLiteral("/odbc.ini")).toLocal8Bit());
        return true;
    }

    QTemporaryDir m_dir;
    QString m_socket, m_user, m_password, m_reason;
    bool m_started = false;
    bool m_ok = false;
};

#ifdef KITA_HAVE_MARIADB_CLIENT
// A baseline written by hand on the server: the records an import made, taken as texts
// (null kept) from the tables it wrote, each inserted once again through the client
// library, one prepared INSERT a table, in one transaction. The key tables (ids, sysids,
// reg) are no records of the result and are left out.
class ServerHandWritten
{
public:
    explicit ServerHandWritten(QStringList tables) : m_names(std::move(tables)) {}

    bool take(MYSQL *m)
    {
        m_tables.clear();
        for (const QString &t : std::as_const(m_names)) {
            if (t == u"ids" || t == u"sysids" || t == u"reg")
                continue;
            const QByteArray sql = ("SELECT * FROM " + t).toUtf8();
            if (mysql_query(m, sql.constData()) != 0)
                return false;
            MYSQL_RES *res = mysql_store_result(m);
            if (!res)
                return false;
            Table out;
            out.name = t.toStdString();
            const unsigned n = mysql_num_fields(res);
            for (unsigned i = 0; i < n; ++i)
                out.columns.push_back(mysql_fetch_field_direct(res, i)->name);
            while (MYSQL_ROW row = mysql_fetch_row(res)) {
                const unsigned long *len = mysql_fetch_lengths(res);
                std::vector<std::optional<std::string>> values;
                for (unsigned i = 0; i < n; ++i)
                    values.push_back(row[i] ? std::optional<std::string>(std::string(row[i], len[i]))
                                            : std::nullopt);
                out.rows.push_back(std::move(values));
            }
            mysql_free_result(res);
            m_tables.push_back(std::move(out));
        }
        return true;
    }
    bool run(MYSQL *m) const
    {
        if (mysql_query(m, "START TRANSACTION") != 0)
            return false;
        for (const Table &t : m_tables) {
            if (t.rows.empty())
                continue;
            const std::string sql = insertStatement(t.name, t.columns, "`");
            MYSQL_STMT *st = mysql_stmt_init(m);
            if (!st || mysql_stmt_prepare(st, sql.c_str(), sql.size()) != 0)
                return false;
            std::vector<MYSQL_BIND> b(t.columns.size());
            std::vector<unsigned long> len(t.columns.size());
            std::vector<my_bool> isNull(t.columns.size());
            for (const auto &row : t.rows) {
                for (size_t i = 0; i < row.size(); ++i) {
                    std::memset(&b[i], 0, sizeof(MYSQL_BIND));
                    b[i].buffer_type = MYSQL_TYPE_STRING;
                    isNull[i] = !row[i];
                    len[i] = row[i] ? (unsigned long)row[i]->size() : 0;
                    b[i].buffer = row[i] ? const_cast<char *>(row[i]->data()) : nullptr;
                    b[i].length = &len[i];
                    b[i].is_null = &isNull[i];
                }
                if (mysql_stmt_bind_param(st, b.data()) != 0 || mysql_stmt_execute(st) != 0) {
                    std::fprintf(stderr, "%s: %s\n", t.name.c_str(), mysql_stmt_error(st));
                    mysql_stmt_close(st);
                    return false;
                }
            }
            mysql_stmt_close(st);
        }
        return mysql_query(m, "COMMIT") == 0;
    }
    std::string counts() const
    {
        std::string out;
        for (const Table &t : m_tables)
            out += (out.empty() ? "" : ", ") + t.name + " " + std::to_string(t.rows.size());
        return out;
    }

private:
    struct Table
    {
        std::string name;
        std::vector<std::string> columns;
        std::vector<std::vector<std::optional<std::string>>> rows;
    };
    QStringList m_names;
    std::vector<Table> m_tables;
};
#endif

// The server of a benchmark program, started at its first server case, so that
// the start does not weigh on the SQLite cases run before.
class LazyMariaDb
{
public:
    BenchMariaDb *get()
    {
        if (!m_db)
            m_db = std::make_unique<BenchMariaDb>();
        return m_db.get();
    }
    bool started() const { return m_db != nullptr; }
    void stop() { m_db.reset(); }

private:
    std::unique_ptr<BenchMariaDb> m_db;
};

// The program's server connection for the time of a case: server mode on, the
// application's ODBC connection installed.
class ServerMode
{
public:
    ServerMode(SimpleContext &ctx, const QString &connectionString) : m_ctx(ctx)
    {
        m_odbc = std::make_unique<xodbc>();
        m_odbc->cconnstring = connectionString;
        m_ok = m_odbc->connect();
        if (!m_ok)
            return;
        dataHooks().serverOdbc = m_odbc.get();
        m_ctx.setServerMode(true);
    }
    ~ServerMode()
    {
        m_ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
    }
    bool ok() const { return m_ok; }
    OdbcConnection &connection() { return m_odbc->connection(); }

private:
    SimpleContext &m_ctx;
    std::unique_ptr<xodbc> m_odbc;
    bool m_ok = false;
};

} // namespace kita::bench
