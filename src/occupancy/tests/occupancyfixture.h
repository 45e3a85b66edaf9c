/*
 * Gives the occupancy tests one facility whose figures can be worked out by hand. The constructor
 * fixes the date and the client, SetUp then creates the base tables and the kitayear part, and
 * build() fills in groups, children and staff through the add helpers, which all write through
 * exec(). The booked and working times are passed as week strings from occupancyWeek(). Tests
 * derive from the fixture and may add rows of their own after its SetUp, but the expected sums in
 * them depend on the numbers set in build().
 */
#pragma once

#include "data/connection.h"
#include "kitayear/kitayearinstall.h"
#include "support/clientfixture.h"
#include "util/money.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

namespace kita::test {

// Five weekdays alike: one period, or two.
inline QString occupancyWeek(const char *b1, const char *e1, const char *b2 = "", const char *e2 = "")
{
    // Four fields per day, with days joined by "#". One period leaves the last two empty: 07:00 to
    // 12:00 gives "07:00|12:00||" five times.
    QStringList rows;
    for (int d = 0; d < 5; ++d)
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(QString::fromLatin1(b1), QString::fromLatin1(e1), QString::fromLatin1(b2),
                         QString::fromLatin1(e2));
    return rows.join(u'#');
}

// The facility of the care plan, a Monday in March 2025 (Didi year 2024, month 7):
// 60 four-year-olds, 20 each booked 07:00-12:00 (5 hours a day), 07:30-12:00 and
// 13:00-15:00 (6.5 hours), and 07:00-14:00 (7 hours); of the first twenty four have a
// migration background and one is integrative. Group 1 "Igel" holds children 1-30,
// group 2 "Bären" 31-60. Six staff:
//   1 Amsel  A specialist      39 h, Igel,  07:00-15:00
//   2 Buche  G supplementary   30 h, Igel,  07:30-13:30
//   3 Dachs  S specialist      39 h, Bären, 07:00-11:00 and 12:00-16:00
//   4 Eibe   K supplementary   20 h, Bären, 08:00-12:00
//   5 Fink   P replacement     39 h, Bären, 07:00-15:00
//   6 Gams   Z additional      10 h, Igel,  10:00-12:00
class OccupancyFixture : public ClientFixture
{
protected:
    // The Monday of the week that holds the fixture's today, Wednesday 19 March 2025.
    static inline const QDate kMonday{2025, 3, 17};

    OccupancyFixture()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 19)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        // The tables must exist before build() inserts into them.
        ClientFixture::SetUp();
        installKitayear();
        build();
    }

    void exec(const QString &sql, const Params &p)
    {
        // A failing statement is reported with its SQL and the database's message, but does not
        // stop the remaining inserts.
        EXPECT_TRUE(db().exec(sql, p)) << sql.toStdString() << ": " << db().lastError().toStdString();
    }
    void addGroup(qint64 nr, const QString &bez)
    {
        exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (?, ?, '1')"), {nr, bez});
    }
    // The child's number also serves as the key of its booking and of its group membership, so it
    // must be unique, and a test can address the booking of child 61 by idnr 61.
    void addChild(qint64 nr, qint64 grunr, const QString &zeiten, bool migration = false,
                  bool behindert = false)
    {
        // Padded to two digits, so that sorting by name equals sorting by number: Kind02 comes
        // before Kind10.
        const QString name = QStringLiteral("Kind%1").arg(nr, 2, 10, QChar(u'0'));
        exec(QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, "
                            "status) VALUES (?, ?, ?, ?, ?, ?, ?, '+')"),
             {nr, nr, name, QStringLiteral("Kim"), name.toUpper(), QDate(2020, 3, 1), QDate(2024, 9, 1)});
        exec(QStringLiteral(
                 "INSERT INTO main.belegung (idnr, kindnr, art, belvon, zeiten, migration, behindert) "
                 "VALUES (?, ?, '0', ?, ?, ?, ?)"),
             {nr, nr, QDate(2024, 9, 1), zeiten, migration, behindert});
        // Group 0 writes no membership, which leaves the child visible only where all groups are
        // shown.
        if (grunr > 0)
            exec(QStringLiteral(
                     "INSERT INTO main.gruki (gknr, kindnr, grunr, gkvon, typ) VALUES (?, ?, ?, ?, '1')"),
                 {nr, nr, grunr, QDate(2024, 9, 1)});
    }
    // One number again links all four rows: address, staff record, employment with the working
    // times, and group assignment.
    void addStaff(qint64 adrnr, const QString &name, const char *qualifik, double hours, qint64 grunr,
                  const QString &zeiten, bool ersatz = false)
    {
        exec(QStringLiteral(
                 "INSERT INTO main.adressen (adrnr, name, vorname, fname, mitarb) VALUES (?, ?, ?, ?, ?)"),
             {adrnr, name, QStringLiteral("Eva"), name + QStringLiteral(", Eva"), true});
        exec(QStringLiteral("INSERT INTO main.mitarb (adrnr, eintrdatum, mabid, persid) VALUES (?, ?, ?, ?)"),
             {adrnr, QDate(2015, 1, 1), adrnr, QStringLiteral("P%1").arg(adrnr)});
        exec(QStringLiteral("INSERT INTO main.anstell (idnr, adrnr, beginndat, arbzeit, arbzeitb, qualifik, "
                            "ersatzkr, zeiten) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {adrnr, adrnr, QDate(2020, 9, 1), Money::fromDouble(hours), Money::fromDouble(0),
              QString::fromLatin1(qualifik), ersatz, zeiten});
        exec(QStringLiteral(
                 "INSERT INTO main.grultg (idnr, lfdnr, adrnr, grunr, funktion, glvon) VALUES (?, 1, "
                 "?, ?, 'Betreuung', ?)"),
             {adrnr, adrnr, grunr, QDate(2020, 9, 1)});
    }
    void build()
    {
        addGroup(1, QStringLiteral("Igel"));
        addGroup(2, QStringLiteral("Bären"));
        const QString shortWeek = occupancyWeek("07:00", "12:00"),
                      split = occupancyWeek("07:30", "12:00", "13:00", "15:00"),
                      longWeek = occupancyWeek("07:00", "14:00");
        // The times change after 20 and 40 but the group after 30. Igel therefore gets 20 short
        // and 10 split bookings, Bären 10 split and 20 long ones. Children 1 to 4 have the
        // migration mark and child 5 the integrative one, all within Igel.
        for (qint64 nr = 1; nr <= 60; ++nr) {
            const QString &z = nr <= 20 ? shortWeek : nr <= 40 ? split : longWeek;
            addChild(nr, nr <= 30 ? 1 : 2, z, nr <= 4, nr == 5);
        }
        addStaff(1, QStringLiteral("Amsel"), "A", 39, 1, occupancyWeek("07:00", "15:00"));
        addStaff(2, QStringLiteral("Buche"), "G", 30, 1, occupancyWeek("07:30", "13:30"));
        addStaff(3, QStringLiteral("Dachs"), "S", 39, 2, occupancyWeek("07:00", "11:00", "12:00", "16:00"));
        addStaff(4, QStringLiteral("Eibe"), "K", 20, 2, occupancyWeek("08:00", "12:00"));
        // The only one of the six with the replacement mark set.
        addStaff(5, QStringLiteral("Fink"), "P", 39, 2, occupancyWeek("07:00", "15:00"), true);
        addStaff(6, QStringLiteral("Gams"), "Z", 10, 1, occupancyWeek("10:00", "12:00"));
    }
};

} // namespace kita::test
