// Two workstations on one SQL server save bookings of the same child: the second
// checks against what the first stored, not against the list it read when it
// opened the booking, and its overlapping booking is refused with nothing stored.

#include "children/bookingrules.h"
#include "children/childbos.h"
#include "data/clientschema.h"
#include "server/backendfixture.h"

namespace kita::test {
namespace {

// With the server backend there are two connections to one database. With the local store there is
// one for both workstations, and at() changes nothing; the refusal must come either way, since it
// depends on the stored rows and not on the connection.
class TwoWorkstations : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        return serviceTables() + QStringList{QStringLiteral("kind"), QStringLiteral("belegung")};
    }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A failed ASSERT or a skip in the base SetUp leaves only that function, so it has to be
        // asked for here before the steps below use the store.
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!onServer()) {
            for (const char *t : {"kind", "belegung"})
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   QStringLiteral("main")));
        }
        if (onServer()) {
            second = std::make_unique<xodbc>();
            // The same connection string leads to the same database through a separate session, so
            // whatever the first workstation stores reaches the second only through the server.
            second->cconnstring = odbc->cconnstring;
            ASSERT_TRUE(second->connect()) << second->connection().lastError().toStdString();
        }
        bokind kind;
        ASSERT_TRUE(kind.new_());
        kind.ds.set(QStringLiteral("name"), Value(QStringLiteral("Winter")));
        kind.ds.set(QStringLiteral("vorname"), Value(QStringLiteral("Paul")));
        kind.ds.set(QStringLiteral("aufndat"), Value(QDate(2025, 9, 1)));
        ASSERT_TRUE(kind.write());
        kindnr = kind.getkey().toInt();
    }
    void TearDown() override
    {
        // The hook holds a plain pointer and may still point to the second connection, which is
        // destroyed with this fixture. It goes back to the base's connection before the base tears
        // down.
        if (onServer())
            dataHooks().serverOdbc = odbc.get();
        BackendFixture::TearDown();
    }
    // The workstation whose connection the next steps use.
    void at(int workstation)
    {
        if (onServer())
            dataHooks().serverOdbc = workstation == 1 ? odbc.get() : second.get();
    }
    void fill(bobelegung &b, const QDate &von, const QDate &bis)
    {
        // An ASSERT that fails here ends fill() and not the test that called it.
        ASSERT_TRUE(b.new_(Value(kindnr)));
        b.ds.set(QStringLiteral("art"), Value(QStringLiteral("0")));
        b.ds.set(QStringLiteral("belvon"), Value(von));
        b.ds.set(QStringLiteral("belbis"), Value(bis));
    }

    std::unique_ptr<xodbc> second;
    qint64 kindnr = 0;
};

TEST_P(TwoWorkstations, TheSecondOverlappingSaveIsRefusedWithTheOverlapMessage)
{
    // Both open a new booking of the child: neither list knows a booking yet.
    at(1);
    bobelegung first;
    bokindbelegungen listFirst;
    // Both lists are read before either booking is written. Read after the first save, the second
    // list would already show the conflict and the test would no longer cover the outdated one.
    listFirst.getbuchungsdaten(kindnr);
    fill(first, QDate(2025, 9, 1), QDate(2025, 12, 31));
    at(2);
    bobelegung other;
    bokindbelegungen listOther;
    listOther.getbuchungsdaten(kindnr);
    // Open from 1 October and so overlapping the first booking from October to December.
    fill(other, QDate(2025, 10, 1), QDate());
    EXPECT_EQ(bookingConflictMessage(listOther, QDate(2025, 10, 1), QDate(), QStringLiteral("0"), 0, false),
              QString());

    at(1);
    ASSERT_TRUE(writeBookingChecked(first, false));
    at(2);
    // Announced before the save that triggers it; satisfied() then tells of a message that did not
    // come as well as of one too many.
    prompter.expectMessage(
        QStringLiteral("Ungültiger Buchungszeitraum:\nBuchung beginnt im Zeitraum einer anderen "
                       "Buchung"));
    EXPECT_FALSE(writeBookingChecked(other, false));
    EXPECT_TRUE(prompter.satisfied())
        << prompter.unexpected().join(u'\n').toStdString() << prompter.pending().join(u'\n').toStdString();
    // Counts the rows as well as comparing them: a refused booking stored all the same would
    // appear as a second entry.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT belvon, belbis FROM ") + table(QStringLiteral("belegung"))),
              QStringList{"2025-09-01|2025-12-31"});
}

INSTANTIATE_TEST_SUITE_P(Stores, TwoWorkstations, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
