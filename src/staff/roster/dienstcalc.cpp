/*
 * Keeps running minute totals for a roster, booking each duty on its staff row and on the sums
 * over all staff in one step. A duty must pass the filter held in oDienst, then setdienstart picks
 * its column and working-time form, and addvalue books the minutes. As addvalue takes the form
 * from cdartform, setdienstart has to run before plusvalue or minusvalue.
 */
#include "staff/roster/dienstcalc.h"

namespace kita {

bodienstcalc::bodienstcalc() : ndartcount(oDA.getdartcount())
{
    initcalcarray(0);
}

void bodienstcalc::initcalcarray(int count)
{
    nmabcount = count > 0 ? count : 1;
    nmabsumidx = nmabcount + 1;
    amabda = QList<QList<qint64>>(nmabcount, QList<qint64>(ndartcount + 2, 0));
    asumda = QList<qint64>(ndartcount + 2, 0);
    // One row more than the staff: the last holds the sums over all staff, so with 5 staff it is
    // row 6.
    amabwt = QList<QList<qint64>>(nmabsumidx, QList<qint64>(16, 0));
}

void bodienstcalc::setdienstart(const QString &code)
{
    const int i = oDA.getidxofid(code);
    if (i > 0) {
        ndartidx = i;
        cdartform = oDA.adart.at(i - 1).typ;
    } else {
        // Unknown codes share the column after the last kind, and the column after that is the
        // total: with 10 kinds, columns 11 and 12.
        ndartidx = ndartcount + 1;
        cdartform.clear();
    }
}

void bodienstcalc::adddienst(int row, int, const QString &duty, const QString &quali)
{
    if (!oDienst.set(duty) || !oDienst.isinfilter())
        return;
    setdienstart(oDienst.cart);
    plusvalue(row, ndartidx, oDienst.ndauer, quali);
}

void bodienstcalc::adddienst(int row, const bodienst &duty, const QString &quali)
{
    if (duty.ndauer <= 0 || !duty.isinfilter(oDienst.cfiltertyp, oDienst.cfilter))
        return;
    setdienstart(duty.cart);
    plusvalue(row, ndartidx, duty.ndauer, quali);
}

void bodienstcalc::removedienst(int row, int, const QString &duty, const QString &quali)
{
    if (!oDienst.set(duty) || !oDienst.isinfilter())
        return;
    setdienstart(oDienst.cart);
    minusvalue(row, ndartidx, oDienst.ndauer, quali);
}

void bodienstcalc::changedienst(int row, int weekday, const QString &olddienst, const QString &newdienst,
                                const QString &quali)
{
    removedienst(row, weekday, olddienst, quali);
    adddienst(row, weekday, newdienst, quali);
}

void bodienstcalc::plusvalue(int row, int column, int minutes, const QString &quali)
{
    addvalue(row, column, minutes, quali);
}

void bodienstcalc::minusvalue(int row, int column, int minutes, const QString &quali)
{
    addvalue(row, column, -qint64(minutes), quali);
}

void bodienstcalc::addvalue(int row, int column, qint64 minutes, const QString &quali)
{
    if (row < 1 || row > nmabcount || column < 1 || column > ndartcount + 2)
        return;
    const int all = ndartcount + 2;
    amabda[row - 1][column - 1] += minutes;
    asumda[column - 1] += minutes;
    amabda[row - 1][all - 1] += minutes;
    asumda[all - 1] += minutes;
    QList<qint64> &r = amabwt[row - 1];
    QList<qint64> &s = amabwt[nmabsumidx - 1];
    auto both = [&](int c) {
        r[c - 1] += minutes;
        s[c - 1] += minutes;
    };
    const QString q = quali.trimmed();
    if (cdartform == u"P") {
        // Form P goes to column 12 alone and stays out of column 8, which getmabarbeitsstunden
        // reports.
        both(12);
        return;
    }
    both(8);
    if (cdartform == u"AK") {
        both(9);
        // The split by qualification exists in the sum row only: AK uses columns 13 (F) and 15
        // (E), VZ 14 and 16.
        if (q == u"F")
            s[12] += minutes;
        else if (q == u"E")
            s[14] += minutes;
    } else if (cdartform == u"VZ") {
        both(10);
        if (q == u"F")
            s[13] += minutes;
        else if (q == u"E")
            s[15] += minutes;
    } else {
        both(11);
    }
}

} // namespace kita
