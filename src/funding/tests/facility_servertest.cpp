// The facility of the funding figures on either store: the same children, bookings,
// municipalities, staff and absences on the client's SQLite files or on the MariaDB
// server give the same table of months.
#include "data/clientschema.h"
#include "facilitycheck.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

// Tables the seed writes to. The server run adds them to serverTables(); the SQLite run creates
// them in SetUp.
const QStringList kTables = {QStringLiteral("kind"),     QStringLiteral("belegung"),
                             QStringLiteral("gemeinde"), QStringLiteral("adressen"),
                             QStringLiteral("mitarb"),   QStringLiteral("anstell"),
                             QStringLiteral("termin")};

class FundingOnEitherStore : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        // The tables must be in the catalogue before createTable and the seed's writer look them
        // up by name.
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function alone; without
        // this check the seeding would go on with no store behind it.
        if (HasFatalFailure() || IsSkipped())
            return;
        ctx.setToday(QDate(2025, 3, 20));
        if (!onServer()) {
            for (const QString &t : kTables)
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")));
        }
        // The seed knows neither store: it passes table, columns and values, and this writer fits
        // them to the backend in use.
        FacilitySeed seed([this](const QString &t, const QStringList &columns, const Params &values) {
            QStringList names = columns;
            Params all = values;
            if (onServer()) {
                // Every client table on the server carries the client; memo columns
                // have no default there.
                names << QStringLiteral("mnr");
                all << qint64(5);
                for (const FieldDef &f : Catalogue::instance().table(t)->fields)
                    if (f.type == u'M' && !names.contains(f.name)) {
                        // Names and values grow in step, since the values are bound by position; a
                        // memo column the seed fills itself is not added twice.
                        names << f.name;
                        all << QString();
                    }
            }
            QStringList places;
            // Counted after the additions, so that there is one placeholder for each column in the
            // statement.
            for (qsizetype i = 0; i < names.size(); ++i)
                places << QStringLiteral("?");
            const bool ok = store().exec(QStringLiteral("INSERT INTO ") + table(t) + QStringLiteral(" (") +
                                             names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                             places.join(QStringLiteral(", ")) + u')',
                                         all);
            // An ASSERT cannot stand in a lambda that returns a value. The failure is recorded
            // here, and seed.ok stops the set-up afterwards.
            EXPECT_TRUE(ok) << t.toStdString() << ": " << store().lastError().toStdString();
            return ok;
        });
        seed.build();
        seed.joinerAndMover();
        ASSERT_TRUE(seed.ok);
    }
};

TEST_P(FundingOnEitherStore, EveryMonthOfTheDidiYearEqualsTheTableWrittenByHand)
{
    checkFacilityYear();
}

INSTANTIATE_TEST_SUITE_P(Stores, FundingOnEitherStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
