#pragma once

// The fee agreement page with its tables on the MariaDB server: the fixture's client files
// brought to the server, the program in server mode.

#include "agreementfixture.h"
#include "data/catalogue.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "server/mariadbenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <memory>

namespace kita::test {

// The tables of the agreement page, brought from the fixture's client files to the server.
inline const char *const kTables[] = {"kind",     "adressen", "erzber", "beitrart", "bartbetr",
                                      "beitrsma", "bvorlage", "jugamt", "bbeleg",   "bpos",
                                      "block",    "chlog",    "ids"};

class AgreementOnServer : public Agreement
{
protected:
    void SetUp() override
    {
        Agreement::SetUp();
        if (HasFatalFailure())
            return;
        // The other workstation works on the first one's database.
        QString connection = qEnvironmentVariable("KITA_AGREEMENT_SERVER");
        const bool other = !connection.isEmpty();
        if (!other) {
            kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
            KITA_REQUIRE_MARIADB(scratch);
            connection = scratch.connectionString();
        } else {
            ASSERT_TRUE(kita::testing::useFixtureOdbcIni());
        }
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = connection;
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        dataHooks().serverOdbc = odbc.get();
        if (!other) {
            QStringList failed;
            ASSERT_TRUE(createServerSchema(server(), &failed)) << failed.join(u' ').toStdString();
            for (const char *t : kTables)
                ASSERT_TRUE(server().exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t)));
            for (const char *t :
                 {"kind", "adressen", "erzber", "beitrart", "bartbetr", "beitrsma", "bvorlage", "jugamt"})
                toServer(t);
            // A payer outside Latin-1.
            ASSERT_TRUE(
                server().exec(QStringLiteral("UPDATE adressen SET vorname = 'Ayşe' WHERE adrnr = 10")));
        }
        ctx.setServerMode(true);
    }
    void TearDown() override
    {
        Agreement::TearDown();
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
        if (odbc)
            odbc->disconnect();
    }
    OdbcConnection &server() { return odbc->connection(); }
    // The table's rows of the client files on the server, each value of its field's kind
    // (amounts are kept in ten-thousandths locally, in euros on the server).
    void toServer(const char *name)
    {
        const TableDef *def = Catalogue::instance().table(QString::fromLatin1(name));
        ASSERT_NE(def, nullptr) << name;
        QueryResult r;
        ASSERT_TRUE(db().query(QStringLiteral("SELECT * FROM main.") + QString::fromLatin1(name), {}, r));
        for (const QList<Value> &row : r.rows) {
            QStringList columns, places;
            Params params;
            for (const FieldDef &f : def->fields) {
                const int i = r.columnIndex(f.name);
                Value v = i >= 0 ? row.at(i) : Value();
                if (f.type == u'M' && v.isNull())
                    v = Value(QString());
                if (v.isNull() ||
                    (v.isString() && v.toString().isEmpty() && f.type != u'C' && f.type != u'M'))
                    continue;
                // An amount the client files' schema read as one stays that amount.
                if (f.type == u'Y' && !v.isMoney())
                    v = Value(Money::fromUnits(v.toInt()));
                columns << f.name;
                places << QStringLiteral("?");
                params << v;
            }
            ASSERT_TRUE(
                server().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(QString::fromLatin1(name), columns.join(u','), places.join(u',')),
                              params))
                << name << ": " << server().lastError().toStdString();
        }
    }
    // The agreement of the fixture, stored on the server; its key.
    qint64 serverAgreement()
    {
        const qint64 key = storedAgreement();
        toServer("bbeleg");
        toServer("bpos");
        return key;
    }
    // The agreement's page of the child record, opened on the voucher key of the record
    // kept for the program's life.
    static std::unique_ptr<QWidget> openPage(KindRecordPage &p, qint64 voucher)
    {
        p = childrenHooks().recordPages.value(QStringLiteral("emKindBetr"))();
        std::unique_ptr<QWidget> own(p.widget);
        bokind kind;
        EXPECT_TRUE(kind.read(Value(qint64(1))));
        p.prepare(kind.ds, false, false, [](const QString &, const QString &) {});
        EXPECT_TRUE(p.module->beginnedit(Value(voucher), Value(qint64(1))));
        p.widget->resize(1000, 700);
        p.widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(p.widget));
        QApplication::setActiveWindow(p.widget);
        return own;
    }

    std::unique_ptr<xodbc> odbc;
};

} // namespace kita::test
