#pragma once

// What the import benchmarks' server cases share: the tables an import reads and writes on
// the server, made there from the catalogue, and emptied of what a run added before the next.

#include "data/catalogue.h"
#include "data/serverupdate.h"
#include "mariadb_bench.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <string>

namespace kita::bench {

// The tables the imports read and write on the server.
inline const QStringList &importServerTables()
{
    static const QStringList tables = {
        QStringLiteral("ids"),      QStringLiteral("sysids"),   QStringLiteral("reg"),
        QStringLiteral("chlog"),    QStringLiteral("kind"),     QStringLiteral("adressen"),
        QStringLiteral("erzber"),   QStringLiteral("bbeleg"),   QStringLiteral("bpos"),
        QStringLiteral("beitrart"), QStringLiteral("beitrsma"), QStringLiteral("gemeinde"),
        QStringLiteral("smandat"),  QStringLiteral("gruki"),    QStringLiteral("gruppe"),
        QStringLiteral("belegung"), QStringLiteral("kindbetr"), QStringLiteral("bartbetr"),
        QStringLiteral("konfess"),  QStringLiteral("stangeh"),  QStringLiteral("merkmal"),
        QStringLiteral("kijas")};
    return tables;
}

// What an import adds to them, emptied before every run.
inline const QStringList &importServerWritten()
{
    static const QStringList tables = {
        QStringLiteral("gemeinde"), QStringLiteral("gruppe"), QStringLiteral("kind"),
        QStringLiteral("adressen"), QStringLiteral("erzber"), QStringLiteral("gruki"),
        QStringLiteral("bbeleg"),   QStringLiteral("bpos"),   QStringLiteral("smandat"),
        QStringLiteral("belegung"), QStringLiteral("chlog"),  QStringLiteral("ids"),
        QStringLiteral("sysids"),   QStringLiteral("reg")};
    return tables;
}

// The server, or the case skips saying why.
inline BenchMariaDb *serverOrSkip(LazyMariaDb &server, benchmark::State &state)
{
    BenchMariaDb *m = server.get();
    if (m && m->ok())
        return m;
    state.SkipWithError(
        ("MariaDB skipped: " + (m ? m->reason().toStdString() : std::string("no server"))).c_str());
    return nullptr;
}

// The import's tables made afresh on the server.
inline bool makeImportServerTables(OdbcConnection &c)
{
    for (const QString &t : importServerTables()) {
        if (!c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + t))
            return false;
        for (const QString &sql : serverCreateTableSql(SqlDialect::MySql, *Catalogue::instance().table(t)))
            if (!c.exec(sql))
                return false;
    }
    return true;
}

inline void clearImportServerTables(OdbcConnection &c)
{
    for (const QString &t : importServerWritten())
        c.exec(QStringLiteral("DELETE FROM ") + t);
}

} // namespace kita::bench
