// The client record's operator link stored at once on two workstations sharing the MariaDB
// server (the cases in operatorlink.h): the other workstation is this program started again
// on the same installation and server.

#include "admin/tests/operatorlink.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "server/mariadbenv.h"

#include <memory>

namespace kita::test {
namespace {

class OperatorLinkOnServer : public OperatorLink
{
protected:
    void SetUp() override
    {
        OperatorLink::SetUp();
        if (HasFatalFailure())
            return;
        kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
        KITA_REQUIRE_MARIADB(scratch);
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = scratch.connectionString();
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        QStringList failed;
        ASSERT_TRUE(createServerSchema(server(), &failed)) << failed.join(u' ').toStdString();
        // The tables the link touches start empty.
        for (const char *t : {"sysman", "sysmgm", "traeger", "ids", "sysids", "reg", "chlog"}) {
            const TableDef *def = Catalogue::instance().table(QString::fromLatin1(t));
            ASSERT_NE(def, nullptr) << t;
            ASSERT_TRUE(server().exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(t)));
            for (const QString &sql : serverCreateTableSql(SqlDialect::MySql, *def))
                ASSERT_TRUE(server().exec(sql)) << server().lastError().toStdString();
        }
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
    }
    void TearDown() override
    {
        OperatorLink::TearDown();
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
        if (odbc)
            odbc->disconnect();
    }
    OdbcConnection &server() { return odbc->connection(); }
    Connection &systemStore() override { return server(); }
    QString systemTable(const char *name) const override { return QString::fromLatin1(name); }
    QString otherServer() const override { return odbc ? odbc->cconnstring : QString(); }

    std::unique_ptr<xodbc> odbc;
};

TEST_F(OperatorLinkOnServer, TheLinkKeepsTheOthersFieldsAndLeavesTheUnsavedEditsToTheSave)
{
    linkOnTwoWorkstations(QStringLiteral("ClientOtherWorkstationOnServer.DISABLED_Changes"));
}

// The other workstation: runs only when started by the test above, on its installation.
TEST(ClientOtherWorkstationOnServer, DISABLED_Changes)
{
    changeAsOtherWorkstation<bomandant>(QStringLiteral("jetzt wirklich entfernen?"));
}

} // namespace
} // namespace kita::test
