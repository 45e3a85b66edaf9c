/*
 * Fills the schedule model with the appointments and absences of all staff for one period.
 * showanstellungen sets the period first, since the queries, the clipping of the bars and
 * getbetriebstage all rely on dbegdate and denddate. It then adds the closing days as shades and
 * walks the entries sorted by person, opening a row at each change of person and summing the
 * working days as it goes. The sum is written to a row when the next person begins or the list
 * ends.
 */
#include "staff/staffoverviews.h"

#include "data/datareader.h"
#include "kitayear/kijas.h"
#include "kitayear/kitajahr.h"

namespace kita {

int fehlzeitenuebersicht::kitajahrof(const QDate &d)
{
    // September to December belong to the care year just begun, the months before to the previous
    // one: 31 August 2024 gives 2023, 1 September 2024 gives 2024.
    return d.month() >= 9 ? d.year() : d.year() - 1;
}

int fehlzeitenuebersicht::getbetriebstage(const QDate &begIn, const QDate &endIn) const
{
    QDate beg = qMax(begIn, dbegdate);
    // Without an end, or with one before the begin, the span is a single day.
    QDate end = !endIn.isValid() || endIn < begIn ? beg : qMin(endIn, denddate);
    int n = 0;
    // Each round counts up to the end of one care year and goes on the day after. In a calendar
    // year a span from 28 August to 3 September therefore takes two rounds. The validity test is
    // needed because an invalid date compares as earlier than a valid one and would keep the loop
    // running.
    while (beg.isValid() && beg <= end) {
        boextkitajahr kj;
        kj.initkitajahr(kitajahrof(beg), QStringLiteral("B"));
        const QDate last = qMin(end, kj.dkitajahrend);
        n += kj.getbetriebstage(beg, last, true);
        beg = kj.dkitajahrend.addDays(1);
    }
    return n;
}

void fehlzeitenuebersicht::showanstellungen()
{
    if (lkalenderjahr) {
        dbegdate = QDate(nkitayear, 1, 1);
        denddate = QDate(nkitayear, 12, 31);
    } else {
        dbegdate = QDate(nkitayear, 9, 1);
        denddate = QDate(nkitayear + 1, 8, 31);
    }
    model.clear();
    model.dstartdate = dbegdate;
    model.dviewenddate = denddate;
    model.weekendcolor = 235 + 256 * 235 + 65536 * 235;
    // Four values in the order of the placeholders in overlap. Where a query puts its own
    // conditions before overlap, their values must go before these too.
    const Params period{Value(dbegdate), Value(denddate), Value(dbegdate), Value(dbegdate)};
    const QString overlap = QStringLiteral("coalesce(t.storno, 0) = 0 AND ((t.beginndat >= ? AND t.beginndat "
                                           "<= ?) OR (t.beginndat < ? AND t.enddat >= ?))");

    QueryResult z;
    if (readDataRows(QStringLiteral("te"), QStringLiteral("%d\\termin t"),
                     QStringLiteral("t.beginndat, t.enddat"),
                     QStringLiteral("(t.typ = ? OR t.typ = ?) AND ") + overlap,
                     Params{Value(QStringLiteral("Z")), Value(QStringLiteral("Y"))} + period,
                     QStringLiteral("t.beginndat"), z) == ReadOutcome::Rows)
        for (const auto &row : z.rows) {
            const QDate b = row.value(0).toDate(), e = row.value(1).toDate();
            model.shades << StaffScheduleShade{0,
                                               qMax(b, dbegdate),
                                               e.isValid() ? qMin(e, denddate) : b,
                                               1,
                                               1440,
                                               153 + 256 * 153 + 65536 * 153};
        }

    // Further conditions are added behind overlap, and their values in the same order behind the
    // period.
    QString where = QStringLiteral("t.adrnr > 0 AND ") + overlap;
    Params params = period;
    if (!cfiltertermtyp.trimmed().isEmpty()) {
        where += QStringLiteral(" AND t.typ = ?");
        params << Value(cfiltertermtyp.trimmed());
    }
    if (lfilterfehlzeit) {
        where += QStringLiteral(" AND t.fehlzeit = ?");
        params << Value(true);
    }
    QueryResult r;
    // When no entry is found the model keeps its period and the closing days. Sorting by person is
    // required, because a change of address number starts a new row.
    if (readDataRows(
            QStringLiteral("te"),
            QStringLiteral("%d\\termin t JOIN %d\\adressen a ON a.adrnr = t.adrnr AND a.mnr = t.mnr"),
            QStringLiteral("t.termid, t.typ, t.beginndat, t.enddat, t.adrnr, a.fname"), where, params,
            QStringLiteral("a.fname, t.adrnr, t.beginndat, t.typ DESC"), r) != ReadOutcome::Rows)
        return;
    const bokaltermtypes tt;
    qint64 last = -1;
    int row = 0, n = 0, tage = 0;
    // Closes the current person's row. Rows count from 1, so row 0 means that no person has been
    // opened yet; a sum of 0 writes nothing.
    const auto finish = [&] {
        if (row > 0 && tage > 0)
            model.rows[row - 1].tage = QString::number(tage);
    };
    for (const auto &rec : r.rows) {
        const qint64 adrnr = rec.value(4).toInt();
        if (adrnr != last) {
            finish();
            last = adrnr;
            tage = 0;
            row = model.addrow(QString::number(++n), rec.value(5).toString().trimmed());
        }
        const QString typ = rec.value(1).toString().trimmed();
        const QDate b = rec.value(2).toDate(), e = rec.value(3).toDate();
        const QDate from = qMax(b, dbegdate), to = e.isValid() ? qMin(e, denddate) : b;
        model.bars << StaffScheduleBar{
            row, from, to, 1, 1439, tt.gettermtypecolor(typ), typ, QString::number(rec.value(0).toInt())};
        // The stored dates go in uncut, as getbetriebstage clips them to the period itself.
        tage += getbetriebstage(b, e);
    }
    finish();
}

} // namespace kita
