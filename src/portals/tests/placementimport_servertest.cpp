// A placement portal's file of ten demand registrations on the local tables and on an
// SQL server: the known children are linked, the new ones made with their persons and
// bookings, and the same file again finds each child unchanged.

#include "data/clientschema.h"
#include "io/logfile.h"
#include "portals/placementimport.h"
#include "portals/portallink.h"
#include "server/backendfixture.h"

#include <QDir>

namespace kita::test {
namespace {

// Each test runs once per backend with the same expectations, so a difference between the local
// tables and the server shows as a failure of one instance.
class PlacementOnStore : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        // The bookings read the municipalities and schools they name.
        return serviceTables() + QStringList{"kind",   "portal",   "portalm",  "adressen",
                                             "erzber", "belegung", "gemeinde", "schule"};
    }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        installPortalRecords();
        BackendFixture::SetUp();
        // A fatal failure or skip in the base class only leaves that function. Without this check
        // the set-up would go on with a store that is not there.
        if (HasFatalFailure() || IsSkipped())
            return;
        ctx.setPath(Folder::Tmp, clientDir() + QStringLiteral("/tmp"));
        QDir().mkpath(clientDir() + QStringLiteral("/tmp"));
        if (onServer())
            return;
        // On the server the tables come from serverTables(); locally they are made here. A table
        // added to one list has to be added to the other as well.
        for (const char *t :
             {"kind", "portal", "portalm", "adressen", "erzber", "belegung", "gemeinde", "schule"})
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                               QStringLiteral("main")));
    }
    // Stores one known child and returns its number. The checks are EXPECT and not ASSERT because
    // ASSERT can only be used in a function returning void.
    qint64 child(const QString &name, const QString &vorname, const QDate &geb, const QString &plz)
    {
        bokind k;
        EXPECT_TRUE(k.new_());
        k.ds.set(QStringLiteral("name"), Value(name));
        k.ds.set(QStringLiteral("vorname"), Value(vorname));
        k.ds.set(QStringLiteral("gebdatum"), Value(geb));
        k.ds.set(QStringLiteral("plz"), Value(plz));
        k.ds.set(QStringLiteral("status"), Value(QStringLiteral("+")));
        EXPECT_TRUE(k.write());
        return k.getkey().toInt();
    }
    // One run of the file; the import's counters as "read/new/linked/unchanged".
    QString run(qint64 moved)
    {
        boportalplacement portal(PlacementFormat::Qarn);
        portal.clogpath = portal.getpath(QStringLiteral("log"));
        portal.startlog();
        // The import keeps a pointer to the portal, so the portal is declared first and outlives
        // it. The log path has to be set before the log is started.
        boportalplacementimport imp(PlacementFormat::Qarn, &portal);
        // Stands in for the matching window and answers with the same child for any record that
        // asks. That fits a file in which one record is in doubt.
        imp.selectdialog = [moved](boportalimport &) { return QString::number(moved); };
        EXPECT_TRUE(imp.import(QStringLiteral(KITA_SOURCE_DIR "/src/portals/tests/data/qarn_zehn.xml")));
        portal.oLog->closelog();
        portal.oLog.reset();
        return QStringLiteral("%1/%2/%3/%4")
            .arg(imp.nimportcount)
            .arg(imp.nnewcount)
            .arg(imp.nconnectedcount)
            .arg(imp.nunchangedcount);
    }
};

TEST_P(PlacementOnStore, TenRegistrationsLandWholeAndAgainChangeNothing)
{
    // Three children agree with their registrations and are linked directly. Dorn is stored with
    // 84028 while the file says 84030, so he is the one the selection is asked about.
    child(QStringLiteral("Amsel"), QStringLiteral("Ida"), QDate(2021, 2, 4), QStringLiteral("84028"));
    child(QStringLiteral("Brandl"), QStringLiteral("Leo"), QDate(2021, 6, 11), QStringLiteral("84028"));
    child(QStringLiteral("Christ"), QStringLiteral("Mia"), QDate(2020, 9, 23), QStringLiteral("84028"));
    const qint64 dorn =
        child(QStringLiteral("Dorn"), QStringLiteral("Tom"), QDate(2020, 12, 30), QStringLiteral("84028"));
    // Ten read, of which six are new and four linked; 4 stored children and 6 new ones make the 10
    // below.
    EXPECT_EQ(run(dorn), QStringLiteral("10/6/4/0"));
    EXPECT_EQ(storedCount(QStringLiteral("kind")), 10);
    EXPECT_EQ(storedCount(QStringLiteral("portal")), 10);
    // Eder has three reference persons, the other new children two each.
    EXPECT_EQ(storedCount(QStringLiteral("erzber")), 13);
    // Only the six new children get a booking; the four linked ones get neither persons nor
    // bookings from the file.
    EXPECT_EQ(storedCount(QStringLiteral("belegung")), 6);
    EXPECT_EQ(storedRows(QStringLiteral("SELECT kindnr FROM ") + table(QStringLiteral("portal")) +
                         QStringLiteral(" WHERE extid = 'Q-4'")),
              QStringList{QString::number(dorn)});
    // The counters belong to a new import object and start from zero, so the ten unchanged records
    // are those of this run alone.
    EXPECT_EQ(run(dorn), QStringLiteral("10/0/0/10"));
    EXPECT_EQ(storedCount(QStringLiteral("kind")), 10);
    // There are as many addresses as there are links to persons, 3 + 5 * 2 = 13, so no address is
    // shared and the second run adds none.
    EXPECT_EQ(storedCount(QStringLiteral("adressen")), 13);
    EXPECT_EQ(storedCount(QStringLiteral("belegung")), 6);
}

// Both stores have to be named here; a backend left out of the list is not tested at all.
INSTANTIATE_TEST_SUITE_P(Stores, PlacementOnStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
