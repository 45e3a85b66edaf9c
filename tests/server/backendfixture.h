#pragma once

// The business-object fixture on either store: the client's SQLite files, or the
// private MariaDB server with the application in server mode (the same tables
// created there from the catalogue, every client table with mnr). Cursors stay
// in the SQLite session in both cases.

#include "../../src/data/tests/bofixture.h"
#include "data/bofactory.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "server/mariadbenv.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace kita::test {

enum class Backend { Sqlite, MariaDb };

inline std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::Sqlite ? "Sqlite" : "MariaDb";
}

class BackendFixture : public BoFixture, public ::testing::WithParamInterface<Backend>
{
protected:
    void SetUp() override
    {
        BoFixture::SetUp();
        if (HasFatalFailure() || !onServer())
            return;
        kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
        KITA_REQUIRE_MARIADB(scratch);
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = scratch.connectionString();
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
        for (const QString &t : serverTables())
            ASSERT_TRUE(recreate(t)) << t.toStdString() << ": " << server().lastError().toStdString();
    }
    void TearDown() override
    {
        ctx.setServerMode(false);
        BoFixture::TearDown();
    }

    // The tables every write of a business object touches: key counters, the registry
    // and the change log.
    static QStringList serviceTables()
    {
        return {QStringLiteral("ids"), QStringLiteral("sysids"), QStringLiteral("reg"),
                QStringLiteral("chlog")};
    }
    // The tables a test needs on the server (created empty before each test).
    virtual QStringList serverTables() const
    {
        return serviceTables() +
               QStringList{QStringLiteral("bokind"), QStringLiteral("bobank"), QStringLiteral("bopos")};
    }
    bool recreate(const QString &table)
    {
        const TableDef *def = Catalogue::instance().table(table);
        if (!def || !server().exec(QStringLiteral("DROP TABLE IF EXISTS ") + table))
            return false;
        for (const QString &sql : serverCreateTableSql(SqlDialect::MySql, *def))
            if (!server().exec(sql))
                return false;
        return true;
    }

    // The client tables a test stores in, made in the client's SQLite file where it lacks them
    // (on the server serverTables() makes them afresh).
    void makeSqliteTables(const QStringList &tables)
    {
        if (onServer())
            return;
        for (const QString &t : tables) {
            if (Catalogue::instance().table(t) && !db().tableExists(t, QStringLiteral("main"))) {
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                    << t.toStdString();
            }
        }
    }
    // A record of the catalogue's data id with those values, stored through its business
    // object, so that every column gets its default on the server too; its key.
    qint64 add(const char *dataId, std::initializer_list<std::pair<const char *, Value>> values)
    {
        std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QString::fromLatin1(dataId));
        bo->cautokeymode = QStringLiteral("Md");
        EXPECT_TRUE(bo->new_()) << dataId;
        for (const auto &[field, value] : values)
            bo->ds.set(QString::fromLatin1(field), value);
        EXPECT_TRUE(bo->write()) << dataId;
        return bo->getkey().toInt();
    }

    // Rows written straight into a server table, each given as the test's own literals
    // ("1, 'Bären', 5") for the columns; the memo columns, which the server gives no
    // default, are filled with the empty text.
    bool seedRows(const QString &table, const QString &columns, const QStringList &rows)
    {
        const TableDef *def = Catalogue::instance().table(table);
        if (!def)
            return false;
        QStringList named;
        for (const QString &c : columns.split(u','))
            named << c.trimmed();
        QString names = columns, memos;
        for (const FieldDef &f : def->fields)
            if (f.type == u'M' && !named.contains(f.name)) {
                names += QStringLiteral(", ") + f.name;
                memos += QStringLiteral(", ''");
            }
        for (const QString &row : rows)
            if (!server().exec(
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (%3%4)").arg(table, names, row, memos)))
                return false;
        return true;
    }

    bool onServer() const { return GetParam() == Backend::MariaDb; }
    OdbcConnection &server() { return odbc->connection(); }
    // Where the records are stored, and a table's name there.
    Connection &store() { return onServer() ? static_cast<Connection &>(server()) : db(); }
    QString table(const QString &name) { return onServer() ? name : session.schemaOf(name) + u'.' + name; }
    // A business object of a server class works on the server in server mode.
    template <typename Bo> void serverClass(Bo &bo) { bo.cmode = QStringLiteral("o"); }

    QStringList storedRows(const QString &sql, const Params &params = {})
    {
        return queryRows(store(), sql, params);
    }
    qint64 storedCount(const QString &name)
    {
        return store().selectValue(QStringLiteral("SELECT count(*) FROM ") + table(name)).toInt();
    }

    std::unique_ptr<xodbc> odbc;
};

} // namespace kita::test
