// The links, messages and the import of portal sets on the local tables and on an SQL
// server: the lookups compare trimmed ids, a match by name, postcode and birth date
// takes the newest candidate, and each imported child lands whole.

#include "data/clientschema.h"
#include "importset.h"
#include "portals/portalbase.h"
#include "portals/portallink.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

// Runs the same tests on the local tables and on a server. serverTables names what a server has to
// hold; for the local backend SetUp creates the same six record tables itself.
class PortalOnStore : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        return serviceTables() + QStringList{"kind", "portal", "portalm", "adressen", "erzber", "belegung"};
    }
    void SetUp() override
    {
        // Registered ahead of the base SetUp, so that the table definitions are known by the time
        // a table is created.
        ASSERT_TRUE(registerClientSchema());
        installPortalRecords();
        BackendFixture::SetUp();
        // A fatal failure or a skip inside the base SetUp returns from that function alone.
        // Without this check the code below would go on without a usable store.
        if (HasFatalFailure() || IsSkipped())
            return;
        if (onServer())
            return;
        for (const char *t : {"kind", "portal", "portalm", "adressen", "erzber", "belegung"})
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                               QStringLiteral("main")));
    }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. The first name
    // is fixed to Ida, so namesakes differ by aufn, which decides which one is the newest.
    qint64 child(const QString &name, const QDate &geb, const QString &plz, const QDate &aufn)
    {
        bokind k;
        EXPECT_TRUE(k.new_());
        k.ds.set(QStringLiteral("name"), Value(name));
        k.ds.set(QStringLiteral("vorname"), Value(QStringLiteral("Ida")));
        k.ds.set(QStringLiteral("gebdatum"), Value(geb));
        k.ds.set(QStringLiteral("plz"), Value(plz));
        k.ds.set(QStringLiteral("aufndat"), Value(aufn));
        EXPECT_TRUE(k.write());
        return k.getkey().toInt();
    }
};

TEST_P(PortalOnStore, LinksAreFoundByTrimmedIdsAndGoWithTheirMessages)
{
    boportalbase portal;
    portal.verfahren = QStringLiteral("Kivan");
    const qint64 a =
        child(QStringLiteral("Amsel"), QDate(2021, 2, 4), QStringLiteral("84028"), QDate(2024, 9, 1));
    // The outer id is stored with blanks around it; the lookup by "E-1" below must find it all the
    // same.
    const qint64 ponr = portal.setportalsatz({.ctyp = QStringLiteral("X"),
                                              .cvorg = QStringLiteral("AEN"),
                                              .nkindnr = a,
                                              .cextid = QStringLiteral(" E-1 ")});
    ASSERT_GT(ponr, 0);
    // A second call for the same child returns the number of the existing link and makes no new
    // one. It passes no outer id, and the one stored before stays.
    EXPECT_EQ(
        portal.setportalsatz({.ctyp = QStringLiteral("I"), .cvorg = QStringLiteral("IMP"), .nkindnr = a}),
        ponr);
    EXPECT_EQ(portal.getkindbyextid(QStringLiteral("E-1")), a);
    EXPECT_EQ(portal.getkindbyportalid(portal.getportalidofkind(a).value() + QStringLiteral("  ")), a);
    EXPECT_EQ(portal.ismarkedtoexport(a), true);
    EXPECT_TRUE(portal.hasexportdata());
    portal.setportalmessage(ponr, QStringLiteral("I"), QStringLiteral("IMP"), a, QStringLiteral("neu"));
    EXPECT_TRUE(portal.hasopenmessages());
    EXPECT_EQ(portal.getkindbynameplzgebdatum(QStringLiteral("Amsel"), QStringLiteral("Ida"),
                                              QStringLiteral("84028"), QDate(2021, 2, 4)),
              a);
    boPortal po;
    ASSERT_TRUE(po.delete_(Value(ponr)));
    // The message set above goes with its link, though only the link was deleted.
    EXPECT_EQ(storedCount(QStringLiteral("portalm")), 0);
    EXPECT_EQ(storedCount(QStringLiteral("portal")), 0);
}

TEST_P(PortalOnStore, AnImportLinksTheNewestNamesakeAndMakesTheNewChildWhole)
{
    const qint64 older =
        child(QStringLiteral("Eder"), QDate(2022, 1, 2), QStringLiteral("84032"), QDate(2023, 9, 1));
    // Like the older child in all but the admission date, so 2024-09-01 against 2023-09-01 alone
    // decides the match.
    const qint64 newer =
        child(QStringLiteral("Eder"), QDate(2022, 1, 2), QStringLiteral("84032"), QDate(2024, 9, 1));
    boportalbase portal;
    // R-5 fits both stored children by name, postcode and birth date. R-6 fits none and is not
    // similar to one either, so it is made new without asking.
    SetImport imp({setLine("R-5", "Eder", "Ida", "02.01.2022", "Am Bach 5", "84032", "Altdorf"),
                   setLine("R-6", "Fuchs", "Lena", "03.02.2022", "Am Bach 6", "84032", "Altdorf")},
                  &portal);
    imp.selectdialog = [](boportalimport &) {
        ADD_FAILURE() << "both sets are decided without the dialog";
        return QString();
    };
    EXPECT_TRUE(imp.import());
    EXPECT_EQ(portal.getkindbyextid(QStringLiteral("R-5")), newer);
    EXPECT_NE(portal.getkindbyextid(QStringLiteral("R-5")), older);
    const qint64 fuchs = portal.getkindbyextid(QStringLiteral("R-6")).value();
    // A number above the last one given out shows that a new child was made.
    ASSERT_GT(fuchs, newer);
    EXPECT_EQ(storedRows(QStringLiteral("SELECT count(*) FROM ") + table(QStringLiteral("erzber")) +
                             QStringLiteral(" WHERE kindnr = ?"),
                         {Value(fuchs)}),
              QStringList{"2"});
    // One booking in the whole table: the new child has it, and the child that was merely linked
    // got none.
    EXPECT_EQ(storedCount(QStringLiteral("belegung")), 1);
    EXPECT_EQ(imp.nnewcount, 1);
    EXPECT_EQ(imp.nconnectedcount, 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, PortalOnStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
