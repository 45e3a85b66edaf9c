// The school an incoming child names is found by its name trimmed and case folded with its
// marks kept, on the local tables as on an SQL server whose comparison ignores case and marks.

#include "data/clientschema.h"
#include "portals/portalcodes.h"
#include "server/backendfixture.h"
#include "util/appcontext.h"

namespace kita::test {
namespace {

class PortalSchoolOnStore : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + QStringList{"schule"}; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!onServer()) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("schule")),
                                               QStringLiteral("main")));
        }
    }
};

TEST_P(PortalSchoolOnStore, BlanksAndCaseDoNotCountButMarksDo)
{
    ASSERT_TRUE(store().exec(
        QStringLiteral("INSERT INTO ") + table(QStringLiteral("schule")) +
            QStringLiteral(" (sunr, mnr, bez, bemerkung) VALUES (7, ?, 'Grundschule am See', '')"),
        {Value(appContext().clientNumber())}))
        << store().lastError().toStdString();
    EXPECT_EQ(getschule(QStringLiteral("Grundschule am See  ")), 7);
    EXPECT_EQ(getschule(QStringLiteral("grundschule am see")), 7);
    EXPECT_EQ(getschule(QStringLiteral("Grundschule am Sée")), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, PortalSchoolOnStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
