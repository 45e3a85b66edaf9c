// The real program on an SQL server: the start connects to the server the system ini
// names and brings its database to this version once.

#include "data/upgrade.h"
#include "support/serverprogram.h"
#include "util/identity.h"

using namespace kita;
using namespace kita::testing;

namespace {

class ServerStart : public kita::test::ProgramOnServer
{
protected:
    ServerStart() : ProgramOnServer(QStringLiteral("start"), QStringLiteral("kita-start")) {}

    QString dataVersion()
    {
        OdbcConnection c;
        if (!c.open(db.connectionString()))
            return QStringLiteral("no connection");
        return c
            .selectValue("SELECT value FROM reg WHERE sect = 'SYSTEM' AND grup = 'PROFILE' AND "
                         "name = 'DATAVERSION'",
                         {}, Value(QString()))
            .toString()
            .trimmed();
    }
    int tableCount()
    {
        OdbcConnection c;
        if (!c.open(db.connectionString()))
            return -1;
        return int(c.selectValue("SELECT count(*) FROM information_schema.tables WHERE table_schema = ?",
                                 {Value(db.name())}, Value(qint64(-1)))
                       .toInt());
    }
};

TEST_F(ServerStart, TheStartUpdatesTheServerDatabaseOnceAndMarksItsVersion)
{
    ASSERT_EQ(tableCount(), 0);
    EXPECT_EQ(run({"/s", "/update"}), 0) << output.constData() << silentLog().toStdString();
    EXPECT_EQ(dataVersion(), QString::number(kProgramDataVersion));
    const int tables = tableCount();
    EXPECT_GT(tables, 40);
    EXPECT_EQ(ini(home + QStringLiteral("/system")).get("Allgemein", "VersionsNr"),
              identity::versionNumber.toString());
    // The next start finds the database current.
    EXPECT_EQ(run({"/s", "backup:"}), 0) << output.constData();
    EXPECT_EQ(tableCount(), tables);
}

TEST_F(ServerStart, AServerThatCannotBeReachedEndsTheStart)
{
    setServer(QStringLiteral("kita-nirgends"));
    EXPECT_EQ(run({"/s", "/update"}), 3) << output.constData();
    EXPECT_TRUE(silentLog().contains(QStringLiteral("kann nicht aufgebaut werden")))
        << silentLog().toStdString();
    EXPECT_EQ(tableCount(), 0);
}

} // namespace
