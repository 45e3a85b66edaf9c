#pragma once

#include "staff/roster/dienst.h"
#include "staff/roster/dienstarten.h"

#include <QList>

namespace kita {

// The minutes of a roster week summed per staff row and duty kind, per staff row and
// working-time form, and over all staff. Rows and columns count from 1.
class bodienstcalc
{
public:
    bodienstcalc();

    void initcalcarray(int count);
    void adddienst(int row, int weekday, const QString &duty, const QString &quali);
    // The same for a duty already read from its text.
    void adddienst(int row, const bodienst &duty, const QString &quali);
    void removedienst(int row, int weekday, const QString &duty, const QString &quali);
    void changedienst(int row, int weekday, const QString &olddienst, const QString &newdienst,
                      const QString &quali);
    void setdienstart(const QString &code);
    void plusvalue(int row, int column, int minutes, const QString &quali);
    void minusvalue(int row, int column, int minutes, const QString &quali);
    qint64 getmabarbeitsstunden(int row) const { return mabwt(row, 8); }

    qint64 mabda(int row, int column) const { return amabda.value(row - 1).value(column - 1); }
    qint64 sumda(int column) const { return asumda.value(column - 1); }
    qint64 mabwt(int row, int column) const { return amabwt.value(row - 1).value(column - 1); }

    bodienstarten oDA;
    bodienst oDienst;
    int ndartcount = 0;
    int nmabcount = 1;
    int nmabsumidx = 2;
    QList<QList<qint64>> amabda;
    QList<qint64> asumda;
    QList<QList<qint64>> amabwt;
    int ndartidx = 0;
    QString cdartform;

private:
    void addvalue(int row, int column, qint64 minutes, const QString &quali);
};

} // namespace kita
