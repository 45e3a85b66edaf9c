/*
 * Writes children, bookings, groups and group assignments into a temporary client database with
 * plain INSERT statements, so a test starts from known rows. A test calls addKind for a child
 * number and passes that number, with a BookingRow or a group number, to the other inserts. One
 * BookingRow can serve several bookings: addBuchung reads it without changing it, so fields set
 * for one child stay set for the next until the test resets them. The session's today is fixed at
 * 20 March 2025.
 */
#pragma once

#include "support/clientfixture.h"
#include "util/money.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

namespace kita::test {

// A five-day week, Monday to Friday, with one period per day.
inline QString weekOf(const char *from, const char *to)
{
    QStringList rows;
    // Four cells a day, the second period left empty: weekOf("07:00", "12:00") joins
    // "07:00|12:00||" five times with "#", 25 hours a week.
    for (int d = 0; d < 5; ++d)
        rows << QString::fromLatin1(from) + u'|' + QString::fromLatin1(to) + QStringLiteral("||");
    return rows.join(u'#');
}

struct BookingRow
{
    QString art = QStringLiteral("0");
    QDate von, bis;
    QString zeiten;
    // A category takes part as one set by hand when zkmanu is true as well; the tests use 7 with
    // zkmanu for eight hours a day.
    int buzeitkat = 0;
    bool zkmanu = false;
    bool schulkind = false, krippenk = false, behindert = false, migration = false;
    qint64 gemnr = 0;
    bool vorschule = false, vorkurs = false, fixunter3 = false;
    int butage = 0;
    QString btmode;
    double betrstd = 0;
    int betrtage = 0;
};

// A client database in a temporary folder, opened as the current session, into
// which a test puts children, bookings and group assignments.
class FacilityDb : public TestClient
{
public:
    FacilityDb()
        : TestClient(ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }

    qint64 addKind(const QString &name, const QDate &geb, const QDate &aufn, const QDate &austr = QDate(),
                   const QString &status = QStringLiteral("+"), const QString &konfess = QString())
    {
        const qint64 nr = ++lastKind;
        db().exec(
            QStringLiteral(
                "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, "
                "austrdat, status, konfess, ebe2020, altid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '')"),
            {nr, nr, name, QStringLiteral("Kind"), name.toUpper(), geb, aufn, austr, status, konfess});
        return nr;
    }
    qint64 addBuchung(qint64 kindnr, const BookingRow &b)
    {
        const qint64 nr = ++lastBuchung;
        // Values are bound by position and vorkurs comes before vorschule here, the reverse of
        // BookingRow. Columns without a field in BookingRow, such as panteil or mbnr, are written
        // as 0.
        db().exec(QStringLiteral(
                      "INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten, buzeitkat, "
                      "zkmanu, schulkind, krippenk, behindert, migration, gemnr, butage, btmode, panteil, "
                      "betrstd, betrtage, foerdja, foerdnein, fbezirk, fixunter3, keinunter3, keinebzus, "
                      "mittagvpfl, vorkurs, vorschule, vorschulk, plsplitt, mbnr) VALUES (?, ?, ?, ?, ?, ?, "
                      "?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 0, 0, 0, ?, 0, 0, 0, ?, ?, 0, 0, 0)"),
                  {nr,          kindnr,      b.art,       b.von,
                   b.bis,       b.zeiten,    b.buzeitkat, b.zkmanu,
                   b.schulkind, b.krippenk,  b.behindert, b.migration,
                   b.gemnr,     b.butage,    b.btmode,    Money::fromDouble(b.betrstd),
                   b.betrtage,  b.fixunter3, b.vorkurs,   b.vorschule});
        return nr;
    }
    // The standard bookings of the Didi year 2024/25 worked through by hand: the
    // first child 07:00-12:00 from 15.10.2024 and 07:00-13:00 from 1.2.2025, the
    // second 07:00-14:00 from 1.9.2023, the third and fourth 07:00-11:00 from
    // 1.9.2024 (Monday to Friday).
    void addYearBookings(qint64 first, qint64 second, qint64 third, qint64 fourth)
    {
        BookingRow b;
        b.von = QDate(2024, 10, 15);
        b.zeiten = weekOf("07:00", "12:00");
        addBuchung(first, b);
        // The end date stays null throughout, so the October booking is still open in the table
        // when this newer one begins.
        b.von = QDate(2025, 2, 1);
        b.zeiten = weekOf("07:00", "13:00");
        addBuchung(first, b);
        b.von = QDate(2023, 9, 1);
        b.zeiten = weekOf("07:00", "14:00");
        addBuchung(second, b);
        b.von = QDate(2024, 9, 1);
        b.zeiten = weekOf("07:00", "11:00");
        addBuchung(third, b);
        addBuchung(fourth, b);
    }
    void addGruppe(qint64 grunr, const QString &bez, const QString &typ = QStringLiteral("1"))
    {
        db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (?, ?, ?)"),
                  {grunr, bez, typ});
    }
    void addGruki(qint64 kindnr, qint64 grunr, const QDate &von, const QDate &bis = QDate(),
                  const QString &typ = QStringLiteral("1"))
    {
        // Assignments are numbered here, but the group number is the one the test gave to
        // addGruppe. Type "2" makes an activity group instead of a main group.
        const qint64 nr = ++lastGruki;
        db().exec(
            QStringLiteral("INSERT INTO main.gruki (gknr, kindnr, grunr, gkvon, gkbis, typ) VALUES (?, ?, ?, "
                           "?, ?, ?)"),
            {nr, kindnr, grunr, von, bis, typ});
    }

    // Raised before use, so the first number in each table is 1.
    qint64 lastKind = 0, lastBuchung = 0, lastGruki = 0;
};

} // namespace kita::test
