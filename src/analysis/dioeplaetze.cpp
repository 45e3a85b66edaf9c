/*
 * Evaluates the places of the facilities, mostly by the busiest half hour of the week on the last
 * day of a month. For this, dioeslotleser prepares a query per facility, readslotkinder runs a
 * copy of it for one day and turns the bookings into DioeSlotKind records, and dioebusiestslot
 * counts these per half hour and returns the fullest one with its counters. Two evaluations follow
 * this path; writeplaetzeeingruppierunga takes monthly figures from boextbelegungsdaten instead.
 * The week has five days of 26 half hours from 6:00 to 19:00, numbered from 1.
 */
#include "analysis/dioeplaetze.h"

#include "analysis/dioeauswert.h"
#include "data/datareader.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/kindbelegung.h"
#include "kitayear/weektimes.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/options.h"

#include <QHash>
#include <cmath>
#include <vector>

namespace kita {

namespace {

// Turns a clock time written as a number into minutes since midnight: 730 gives 7 * 60 + 30 = 450.
int minutes(int hhmm)
{
    return hhmm / 100 * 60 + hhmm % 100;
}

double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

} // namespace

// Tells whether the child is booked during the given half hour; a slot number outside the week
// gives false. Slot 28 is day 1 (the second day) from 6:30 to 7:00.
bool dioeslotbelegt(const DioeSlotKind &kind, int slot)
{
    if (slot < 1 || slot > kDioeSlots)
        return false;
    const int day = (slot - 1) / 26;
    const int begin = 6 * 60 + ((slot - 1) % 26) * 30;
    const int end = begin + 30;
    const auto &t = kind.zeiten[size_t(day)];
    // A day holds up to two ranges as from, to, from, to, hence the step of 2.
    for (int r = 0; r < 4; r += 2) {
        const int from = minutes(t[size_t(r)]), to = minutes(t[size_t(r + 1)]);
        // Touching is not overlapping: a booking until 8:00 leaves the half hour from 8:00 free,
        // while one from 7:45 occupies that from 7:30. A range that does not end after it begins,
        // such as 0 to 0, counts as none.
        if (to > from && from < end && to > begin)
            return true;
    }
    return false;
}

// Returns the number of the fullest half hour, or 0 if no child is booked. The counters hold the
// weighted sum in 0, children from three on in 1, the integrative ones among them in 2, children
// under three in 3 and the integrative ones among those in 4.
int dioebusiestslot(const QList<DioeSlotKind> &kinder, DioeSlotZaehler &counters)
{
    // Element 0 stays unused so that slot numbers serve as indexes directly.
    std::vector<DioeSlotZaehler> slots(size_t(kDioeSlots) + 1, DioeSlotZaehler{});
    constexpr int perDay = kDioeSlots / 5;
    for (const DioeSlotKind &k : kinder) {
        // The weights do not add up: an integrative child under three counts 3, not 5.
        const int weight = k.integrativ ? 3 : k.unter3 ? 2 : 1;
        for (int day = 0; day < 5; ++day) {
            // The day's ranges in minutes, taken once for all its half hours (as
            // dioeslotbelegt reads them).
            const auto &t = k.zeiten[size_t(day)];
            const int from1 = minutes(t[0]), to1 = minutes(t[1]), from2 = minutes(t[2]), to2 = minutes(t[3]);
            const bool range1 = to1 > from1, range2 = to2 > from2;
            if (!range1 && !range2)
                continue;
            for (int j = 0; j < perDay; ++j) {
                const int begin = 6 * 60 + j * 30;
                const int end = begin + 30;
                // The same overlap rule as in dioeslotbelegt, so the two must be changed together.
                // Testing both ranges in one condition counts a child once even if one range ends
                // and the other begins within the same half hour.
                if (!(range1 && from1 < end && to1 > begin) && !(range2 && from2 < end && to2 > begin))
                    continue;
                // The numbering matches dioeslotbelegt: day 1 and j 1 give 26 + 1 + 1 = 28.
                DioeSlotZaehler &c = slots[size_t(day * perDay + j + 1)];
                c[0] += weight;
                if (k.unter3) {
                    ++c[3];
                    if (k.integrativ)
                        ++c[4];
                } else {
                    ++c[1];
                    if (k.integrativ)
                        ++c[2];
                }
            }
        }
    }
    int best = 0;
    // The strict comparison keeps the earliest half hour when several are equally full, and leaves
    // best at 0 when all are empty.
    for (int s = 1; s <= kDioeSlots; ++s)
        if (slots[size_t(s)][0] > (best ? slots[size_t(best)][0] : 0))
            best = s;
    // The counters are overwritten in any case, with zeros if nothing is booked, so callers need
    // not clear them.
    counters = best ? slots[size_t(best)] : DioeSlotZaehler{};
    return best;
}

namespace {

// The reader of the active facility's regular bookings with their children, its texts
// prepared once for the facility: each day looked at takes a copy and adds its date.
xdatareader dioeslotleser()
{
    xdatareader dr;
    dr.setfromfields(
        QStringLiteral("be"),
        QStringLiteral("%d\\belegung b JOIN %d\\kind k ON k.kindnr = b.kindnr AND k.mnr = b.mnr"),
        QStringLiteral("b.kindnr, b.zeiten, b.behindert, k.gebdatum, b.belvon"));
    dr.addwherestr(QStringLiteral("b.art = ?"), {Value(QStringLiteral("0"))});
    // readslotkinder relies on this order: the bookings of a child stand together, the latest
    // first.
    dr.setorder(QStringLiteral("b.kindnr, b.belvon DESC"));
    return dr;
}

using SlotZeiten = std::array<std::array<int, 4>, 5>;

// The weekday times of a booking's text. The same few texts come back for every month
// and facility, so each is taken apart once: the times depend on nothing but the text.
const SlotZeiten &slotzeiten(const QString &text)
{
    // Each thread has its own table and needs no lock. The returned reference points into the
    // table and may become invalid with the next call, so callers copy the times at once.
    thread_local QHash<QString, SlotZeiten> known;
    if (auto it = known.constFind(text); it != known.constEnd())
        return *it;
    // Limits the memory: at 4096 different texts the table starts again from empty.
    if (known.size() >= 4096)
        known.clear();
    boWeekTimes wt;
    wt.strtotimes(text);
    SlotZeiten z{};
    // The cells of boWeekTimes are counted from 1, the array from 0.
    for (int d = 0; d < 5; ++d)
        for (int c = 0; c < 4; ++c)
            z[size_t(d)][size_t(c)] = wt.celltime(d + 1, c + 1);
    return *known.insert(text, z);
}

} // namespace

// The children of the active facility with a regular booking on the day: its times, the
// integrative children by the booking's weighting as the occupancy engine reads it (the
// mark of a disabled child), under three by the age on the day.
QList<DioeSlotKind> bodioeauswert::readslotkinder(const xdatareader &leser, const QDate &day) const
{
    QList<DioeSlotKind> out;
    // The date condition goes into a copy; added to the shared reader, the conditions of all
    // months would pile up.
    xdatareader dr = leser;
    dr.addwherevalidondate(QStringLiteral("b.belvon"), QStringLiteral("b.belbis"), day);
    QueryResult r;
    if (!dr.readrows(r))
        return out;
    const int cKindnr = r.requireColumn(QStringLiteral("kindnr"));
    const int cZeiten = r.requireColumn(QStringLiteral("zeiten"));
    const int cBehindert = r.requireColumn(QStringLiteral("behindert"));
    const int cGebdatum = r.requireColumn(QStringLiteral("gebdatum"));
    auto at = [&r](int row, int column) { return column < 0 ? Value() : r.rows.at(row).value(column); };
    out.reserve(r.size());
    qint64 last = -1;
    for (int i = 0; i < r.size(); ++i) {
        const qint64 kindnr = at(i, cKindnr).toInt();
        // Two bookings of a child may both be valid on the day. With one from January and one from
        // March the March booking comes first and counts, and the other is skipped here.
        if (kindnr == last)
            continue; // the latest booking of the child counts
        last = kindnr;
        DioeSlotKind k;
        k.zeiten = slotzeiten(at(i, cZeiten).toString());
        k.integrativ = at(i, cBehindert).toBool();
        // The age is taken on the evaluated day, so the same child can count as under three in one
        // month and no longer in a later one.
        k.unter3 = getAlter(at(i, cGebdatum).toDate(), day) < 3;
        out << k;
    }
    return out;
}

// Writes a row each for October, November and December of the reference date's year, with the
// counts of the busiest half hour and the facility's places.
void bodioeauswert::writebelegungoktdez()
{
    const int year = dstichtag.year();
    const bool qarn = opt::lqarn.value().toBool();
    out.nrow = 4;
    out.nstartcol = 1;
    runfacilities([&](int) {
        const xdatareader leser = dioeslotleser();
        const double places = curDM.value(QStringLiteral("plallg")).toDouble() +
                              curDM.value(QStringLiteral("pludrei")).toDouble() +
                              curDM.value(QStringLiteral("plinteg")).toDouble() +
                              curDM.value(QStringLiteral("plregel")).toDouble() +
                              curDM.value(QStringLiteral("plschueler")).toDouble();
        for (int month = 10; month <= 12; ++month) {
            DioeSlotZaehler c;
            if (!dioebusiestslot(readslotkinder(leser, DateLastDayOfMonth(QDate(year, month, 1))), c))
                continue; // a month without any booked child gives no row
            out.startline();
            // The third caption depends on the option in the same way as the third field below;
            // both must switch together.
            out.captions({QStringLiteral("Jahr"), QStringLiteral("Monat"),
                          qarn ? QStringLiteral("Einrichtung") : QStringLiteral("Mandant"),
                          QStringLiteral("ab 3"), QStringLiteral("davon integrativ"),
                          QStringLiteral("unter 3"), QStringLiteral("davon integrativ"),
                          QStringLiteral("Plätze")});
            out.writefield(Value(qint64(year)));
            out.writefield(Value(qint64(month)));
            out.writefield(qarn ? Value(ceinrichtung) : curDM.value(QStringLiteral("mannr")));
            // The counters 1 to 4 match the caption order. The integrative children are included
            // in the count before them, as "davon" says: 20 and 2 mean 20 children in all.
            for (int i = 1; i <= 4; ++i)
                out.writefield(Value(qint64(c[size_t(i)])), false, true);
            out.writefield(Value(places), false, true);
            out.endline();
        }
    });
}

// Writes 7 fixed captions, the counts of each month and the average, 56 in all for four counts.
// The callers must write their fields in the same order, month by month.
void bodioeauswert::captionseingruppierung(const QStringList &counts)
{
    out.captions({QStringLiteral("Nr."), QStringLiteral("Träger"), QStringLiteral("Einrichtung"),
                  QStringLiteral("Ort"), QStringLiteral("Ansprechpartner"), QStringLiteral("Mandant"),
                  QStringLiteral("Einr.-Nr.")});
    for (const QString &month : monthcaptions(QString(), 1).mid(0, 12))
        for (const QString &count : counts)
            out.caption(month + u' ' + count);
    out.caption(QStringLiteral("Durchschnitt"));
}

// Writes one line per facility with the busiest half hour of each month, split into separate
// groups, and the average of the weighted sums.
void bodioeauswert::writeplaetzeeingruppierung()
{
    const int year = dstichtag.year();
    out.nrow = 3;
    out.nstartcol = 1;
    runfacilities([&](int running) {
        out.startline();
        captionseingruppierung({QStringLiteral("ab 3"), QStringLiteral("unter 3"),
                                QStringLiteral("integrativ"), QStringLiteral("gewichtet")});
        out.writefield(Value(QString::number(running)));
        out.writefield(Value((curDM.value(QStringLiteral("trname")).toString().trimmed() + u' ' +
                              curDM.value(QStringLiteral("trname2")).toString().trimmed())
                                 .trimmed()));
        out.writefield(Value(ceinrichtung));
        out.writefield(Value(curDM.value(QStringLiteral("ort")).toString().trimmed()));
        out.writefield(Value(curDM.value(QStringLiteral("ansprechp")).toString().trimmed()));
        out.writefield(curDM.value(QStringLiteral("mannr")));
        out.writefield(Value(curDM.value(QStringLiteral("einrnummer")).toString().trimmed()));
        const xdatareader leser = dioeslotleser();
        int sum = 0;
        for (int month = 1; month <= 12; ++month) {
            DioeSlotZaehler c;
            // The slot number is not needed: a month without bookings gives zeros here and stays
            // in the line, whereas writebelegungoktdez leaves it out.
            dioebusiestslot(readslotkinder(leser, DateLastDayOfMonth(QDate(year, month, 1))), c);
            // The three groups do not overlap here. Counters of 20, 2, 8 and 1 give 18 from three
            // on, 7 under three and 3 integrative; weighted that is 18 + 2 * 7 + 3 * 3 = 41, the
            // value of counter 0.
            out.writefield(Value(qint64(c[1] - c[2])), false, true);
            out.writefield(Value(qint64(c[3] - c[4])), false, true);
            out.writefield(Value(qint64(c[2] + c[4])), false, true);
            out.writefield(Value(qint64(c[0])), false, true);
            sum += c[0];
        }
        // The divisor is always 12, so empty months lower the average: a sum of 500 gives 41.67.
        out.writefield(Value(round2(sum / 12.0)), true, true);
        out.endline();
    });
}

// Fills the same layout from the monthly places of the settlement period, which may be fractions,
// instead of counting a busiest half hour.
void bodioeauswert::writeplaetzeeingruppierunga()
{
    const int year = dstichtag.year() - 1;
    out.nrow = 3;
    out.nstartcol = 1;
    int written = 0;
    runfacilities([&](int) {
        // A new occupancy object for each facility.
        boextbelegungsdaten bd;
        bd.oKB->lexcludeferienbuchungen = lohneferien;
        bd.getkitajahrbelegungsdaten(year, QStringLiteral("K"));
        out.startline();
        captionseingruppierung({QStringLiteral("Faktor 1"), QStringLiteral("Faktor 2"),
                                QStringLiteral("Faktor 3"), QStringLiteral("Gewichtet")});
        // Numbers the lines by a counter of its own, in the order they are written, and does not
        // use the number runfacilities passes.
        out.writefield(Value(QString::number(++written)));
        out.writefield(Value((curDM.value(QStringLiteral("trname")).toString().trimmed() + u' ' +
                              curDM.value(QStringLiteral("trname2")).toString().trimmed())
                                 .trimmed()));
        out.writefield(Value(ceinrichtung));
        out.writefield(Value(curDM.value(QStringLiteral("ort")).toString().trimmed()));
        out.writefield(Value(curDM.value(QStringLiteral("ansprechp")).toString().trimmed()));
        out.writefield(curDM.value(QStringLiteral("mannr")));
        out.writefield(Value(curDM.value(QStringLiteral("einrnummer")).toString().trimmed()));
        // January to December: the last twelve months of the settlement period.
        const int first = bd.nabrmonate - 11;
        double sum = 0;
        for (int m = first; m < first + 12; ++m) {
            // A month beyond the table gives zeros, so the line keeps its twelve groups of four
            // columns.
            const auto p = size_t(m) < bd.aplaetze.size() ? bd.aplaetze[size_t(m)] : std::array<double, 14>{};
            // Elements 11 to 13 hold the places with factor 1, 2 and 3: 10.5, 4 and 1 give 10.5 +
            // 8 + 3 = 21.5.
            const double weighted = p[11] + 2 * p[12] + 3 * p[13];
            out.writefield(Value(p[11]), true, true);
            out.writefield(Value(p[12]), true, true);
            out.writefield(Value(p[13]), true, true);
            out.writefield(Value(weighted), true, true);
            sum += weighted;
        }
        // Only the average is rounded; the sum is built from unrounded months so that rounding
        // errors do not add up.
        out.writefield(Value(round2(sum / 12.0)), true, true);
        out.endline();
    });
}

} // namespace kita
