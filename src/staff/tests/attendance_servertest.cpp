// The attendance marks on either store: a month of two children read from their
// bookings, marked and stored, and read again the same from the client's files and
// from the server.

#include "data/clientschema.h"
#include "kitayear/kitayearinstall.h"
#include "server/backendfixture.h"
#include "staff/attendance.h"

namespace kita::test {
namespace {

// Runs one round trip of attendance marks against each of two stores, the client's SQLite files
// and a MariaDB server. The fixture puts the same two children, bookings and group rows into
// whichever store is under test, so a single set of expected strings serves both. The test then
// reads September 2025, changes one day per child, stores the month, checks the raw rows and reads
// the month afresh. The fixed date set during setup must be in place before the first read,
// because the expected marks depend on it.
const QStringList kTables = {QStringLiteral("kind"),  QStringLiteral("belegung"), QStringLiteral("gruki"),
                             QStringLiteral("kijas"), QStringLiteral("termin"),   QStringLiteral("block")};

class AttendanceOnEitherStore : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or skip in the base setup returns from that function alone, so it has to
        // be checked here before any seeding starts.
        if (HasFatalFailure() || IsSkipped())
            return;
        installKitayear();
        // With today in October, all of September is past, so a booked weekday without a stored
        // mark reads as '+' and not as the '.' of a future day.
        ctx.setToday(QDate(2025, 10, 6));
        const QStringList kinder{QStringLiteral("1, 5, 'Anger', 'Mia', 'Anger, Mia', '2024-09-01', '+'"),
                                 QStringLiteral("2, 5, 'Berg', 'Leo', 'Berg, Leo', '2024-09-01', '+'")};
        // Leo's booking starts on the 15th, which leaves his first 14 cells blank.
        const QStringList buchungen{QStringLiteral("1, 5, 1, '2024-09-01', '0'"),
                                    QStringLiteral("2, 5, 2, '2025-09-15', '0'")};
        const QStringList gruppen{QStringLiteral("1, 5, 1, 1, '2020-09-01'"),
                                  QStringLiteral("2, 5, 2, 1, '2020-09-01'")};
        if (onServer()) {
            ASSERT_TRUE(seedRows(QStringLiteral("kind"),
                                 QStringLiteral("kindnr, mnr, name, vorname, fname, aufndat, status"),
                                 kinder));
            ASSERT_TRUE(seedRows(QStringLiteral("belegung"), QStringLiteral("idnr, mnr, kindnr, belvon, art"),
                                 buchungen));
            ASSERT_TRUE(seedRows(QStringLiteral("gruki"), QStringLiteral("gknr, mnr, kindnr, grunr, gkvon"),
                                 gruppen));
            return;
        }
        for (const QString &t : kTables)
            ASSERT_TRUE(
                Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")));
        for (const QString &k : kinder)
            ASSERT_TRUE(db().exec(
                QStringLiteral(
                    "INSERT INTO main.kind (kindnr, mnr, name, vorname, fname, aufndat, status) VALUES (") +
                k + u')'));
        for (const QString &b : buchungen)
            ASSERT_TRUE(db().exec(
                QStringLiteral("INSERT INTO main.belegung (idnr, mnr, kindnr, belvon, art) VALUES (") + b +
                u')'));
        for (const QString &g : gruppen)
            ASSERT_TRUE(db().exec(
                QStringLiteral("INSERT INTO main.gruki (gknr, mnr, kindnr, grunr, gkvon) VALUES (") + g +
                u')'));
    }
};

TEST_P(AttendanceOnEitherStore, AMonthIsReadMarkedStoredAndReadAgain)
{
    AnwesenheitsFilter f;
    f.grunr = 1;
    AnwesenheitsMonat m;
    ASSERT_TRUE(readanwesenheitsmonat(2025, 1, f, m));
    ASSERT_EQ(m.zeilen.size(), 2);
    EXPECT_EQ(m.zeilen[0].cells, QStringLiteral("+++++  +++++  +++++  +++++  ++"));
    EXPECT_EQ(m.zeilen[1].cells, QStringLiteral("              +++++  +++++  ++"));
    // Cells count from 0: index 1 is 2 September, index 14 is the 15th, Leo's first booked day.
    m.zeilen[0].cells[1] = u'e';
    m.zeilen[1].cells[14] = u'-';
    QString error;
    ASSERT_TRUE(storeanwesenheitsmonat(m, &error)) << error.toStdString();
    // Presence is not written out: '+' and blank days are both stored as '.', so just the two
    // changed days stand out.
    EXPECT_EQ(storedRows(QStringLiteral("SELECT refnr, jahr, art, substr(hj1, 1, 16) FROM ") +
                         table(QStringLiteral("kijas")) + QStringLiteral(" ORDER BY refnr")),
              (QStringList{QStringLiteral("1|2025|A|.e.............."),
                           QStringLiteral("2|2025|A|..............-.")}));
    AnwesenheitsMonat again;
    ASSERT_TRUE(readanwesenheitsmonat(2025, 1, f, again));
    EXPECT_EQ(again.zeilen[0].cells.left(3), QStringLiteral("+e+"));
    EXPECT_EQ(again.zeilen[1].cells.mid(14, 2), QStringLiteral("-+"));
    // September 2025 has 22 weekdays; Mia's excused day leaves 21.
    EXPECT_EQ(countanwesenheitstage(1, 2025, 1), 21);
}

INSTANTIATE_TEST_SUITE_P(Stores, AttendanceOnEitherStore,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
