/*
 * Fills a new client database with rows computed from the loop counters alone, so the same n gives
 * the same facility in every run. makeFundingFacility creates the database, opens a session and a
 * transaction, lets writeFundingFacility insert children, bookings, staff and employments, and
 * commits only if each insert succeeded. The absences come from a callback run once per staff
 * member. A caller that needs further rows in the same transaction opens it itself and calls
 * writeFundingFacility directly.
 */
#pragma once

// The facility of the funding benchmarks: n children in three municipalities with one or
// two bookings each (one from February 2025), n / 10 staff members with one to three
// employments; each benchmark adds the staff's absences it needs.
#include "data/clientschema.h"
#include "data/connection.h"
#include "data/session.h"
#include "util/money.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace kita {

// A booking of the same times on the five weekdays.
inline QString fundingWeek(const char *from, const char *to)
{
    // Five equal day entries joined by #: 07:00 and 12:00 give 07:00|12:00||#07:00|12:00|| and so
    // on, with no # after the fifth.
    QStringList rows;
    for (int d = 0; d < 5; ++d)
        rows << QString::fromLatin1(from) + u'|' + QString::fromLatin1(to) + QStringLiteral("||");
    return rows.join(u'#');
}

// Writes the facility's rows into an open transaction; absences(p, termin) adds staff
// member p's absences, termin counting their keys.
inline bool writeFundingFacility(Connection &c, int n, const std::function<bool(int, qint64 &)> &absences)
{
    // &= still runs its right side when ok is already false, so after a failed insert the rest of
    // that child or staff member is tried and the loop ends at its next check.
    bool ok = true;
    for (int g = 1; g <= 3; ++g)
        ok &= c.exec(
            QStringLiteral("INSERT INTO main.gemeinde (gemnr, bez, name, strasse, plz, wohnort, gemkz, "
                           "sitzgem) VALUES (?, ?, ?, 'Platz 1', '85000', 'Ort', '09181', ?)"),
            {qint64(g), QStringLiteral("G%1").arg(g), QStringLiteral("Gemeinde %1").arg(g), g == 1});
    const char *times[][2] = {{"07:00", "12:00"}, {"07:30", "13:30"}, {"07:00", "15:00"}, {"08:00", "11:30"}};
    qint64 idnr = 0;
    for (int i = 1; i <= n && ok; ++i) {
        // The remainders keep each date valid: months run from 1 to 12 and days from 1 to 28, so
        // February fits too. Child 5 is born on 2023-06-01, child 7 on 2020-08-08.
        const QDate geb = i % 5 == 0 ? QDate(2023, 1 + i % 12, 1) : QDate(2020, 1 + i % 12, 1 + i % 28);
        ok &= c.exec(
            QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, aufndat, "
                           "austrdat, status, ebe2020, altid) VALUES (?, ?, ?, 'Kind', ?, ?, ?, ?, '+', "
                           "'', '')"),
            {i, i, QStringLiteral("Kind %1").arg(i), QStringLiteral("KIND %1").arg(i), geb, QDate(2023, 9, 1),
             i % 11 == 0 ? QDate(2025, 3, 31) : QDate()});
        const auto &t = times[i % 4];
        ok &= c.exec(
            QStringLiteral("INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten, gemnr, "
                           "behindert, migration) VALUES (?, ?, '0', ?, ?, ?, ?, ?, ?)"),
            {++idnr, i, QDate(2023, 9, 1), i % 3 == 0 ? QDate(2025, 1, 31) : QDate(), fundingWeek(t[0], t[1]),
             qint64(1 + i % 3), i % 17 == 0, i % 6 == 0});
        // The second booking starts the day after the first ends, so every third child changes
        // times without a gap. idnr counts bookings, not children: child 3 takes keys 3 and 4,
        // child 4 takes 5.
        if (i % 3 == 0)
            ok &= c.exec(
                QStringLiteral("INSERT INTO main.belegung (idnr, kindnr, art, belvon, belbis, zeiten, gemnr) "
                               "VALUES (?, ?, '0', ?, ?, ?, ?)"),
                {++idnr, i, QDate(2025, 2, 1), QDate(), fundingWeek("07:00", "14:00"), qint64(1 + i % 3)});
    }
    const char *codes = "AEKGSPBZ";
    qint64 anstell = 0, termin = 0;
    for (int p = 1; p <= n / 10 && ok; ++p) {
        ok &= c.exec(
            QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, fname, mitarb) VALUES (?, ?, "
                           "'Eva', ?, 1)"),
            {p, QStringLiteral("Kraft %1").arg(p), QStringLiteral("Kraft %1, Eva").arg(p)});
        ok &= c.exec(QStringLiteral(
                         "INSERT INTO main.mitarb (adrnr, eintrdatum, austrdat, mabid) VALUES (?, ?, ?, ?)"),
                     {p, QDate(2015, 1, 1), QDate(), p});
        auto employ = [&](const QDate &von, const QDate &bis, double h, QChar q, const char *endmode) {
            ok &= c.exec(
                QStringLiteral("INSERT INTO main.anstell (idnr, adrnr, beginndat, enddat, arbzeit, "
                               "qualifik, endmode, zeiten) VALUES (?, ?, ?, ?, ?, ?, ?, '')"),
                {++anstell, p, von, bis, Money::fromDouble(h), QString(q), QString::fromLatin1(endmode)});
        };
        const QChar q = QChar::fromLatin1(codes[p % 8]);
        // The hours follow p % 4: 39, 34, 29 or 24. An even p stops at the end of January and goes
        // on with 30 hours in February. Staff member 10 has 29 hours, then 30, and alongside both
        // the 10 hours every fifth one gets.
        employ(QDate(2020, 9, 1), p % 2 ? QDate() : QDate(2025, 1, 31), 39 - p % 4 * 5, q, p % 3 ? "" : "2");
        if (p % 2 == 0)
            employ(QDate(2025, 2, 1), QDate(), 30, q, "");
        if (p % 5 == 0)
            employ(QDate(2024, 9, 1), QDate(), 10, u'Z', "");
        // termin is passed by reference and never reset, so a callback that raises it before each
        // insert gets keys that are unique across the staff.
        ok &= absences(p, termin);
    }
    return ok;
}

// No staff member away.
inline bool noneAway(Connection &, int, qint64 &)
{
    return true;
}

// Every fourth staff member away from October to December 2024.
inline bool everyFourthAway(Connection &c, int p, qint64 &termin)
{
    // For the others the first operand is already true: nothing is inserted and termin stays as it
    // is. Staff member 4 is away from 2024-10-05 to 2024-12-14, 71 days.
    return p % 4 != 0 ||
           c.exec(QStringLiteral("INSERT INTO main.termin (termid, adrnr, beginndat, enddat, typ, fehlzeit, "
                                 "storno) VALUES (?, ?, ?, ?, 'K', 1, 0)"),
                  {++termin, p, QDate(2024, 10, 1 + p % 20), QDate(2024, 12, 10 + p % 15)});
}

// A new client database in folder holding the facility of n children.
inline bool makeFundingFacility(const QString &folder, const QString &system, int n,
                                const std::function<bool(Connection &, int, qint64 &)> &absences)
{
    if (!data_create_db(folder))
        return false;
    Session s;
    if (!s.open(folder, system))
        return false;
    Connection &c = s.connection();
    c.begin(Connection::TransactionMode::Immediate);
    // The lambda binds the connection, because writeFundingFacility's callback takes only p and
    // termin.
    const bool ok =
        writeFundingFacility(c, n, [&c, &absences](int p, qint64 &termin) { return absences(c, p, termin); });
    return ok && c.commit();
}

} // namespace kita
