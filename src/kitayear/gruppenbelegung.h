#pragma once

#include "kitayear/kindbelegung.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace kita {

// Child-months of the active client per main group and booking-time class over a
// care year ("B") or calendar year ("K"). Sections of agz (13 columns each): 1
// category 2, 2 category 3, 3 category 4, 4 any other category, 5 all; column
// (s - 1) * 13 + m for month m and s * 13 for the section's total.
class bogruppenbelegung
{
public:
    bogruppenbelegung();

    std::unique_ptr<boextkindbelegung> oKB;
    int ngruppencount = 0;
    int nzkcount = 3;
    int nabryear = 2020;
    QString cmode;
    int nkinder = 0;
    // agruppen[row][1..3]: number (empty for the two closing rows), name, child-months.
    std::vector<std::array<Value, 4>> agruppen;
    std::vector<std::array<int, 66>> agz;
    // A child's group could not be read (told by the reader): the figures are not shown.
    bool lunread = false;

    bool getgruppenbelegung(int year, const QString &mode);
    void fillgruppenarray(const QDate &von, const QDate &bis);
    bool readgruppen(const QDate &von, const QDate &bis);
    void addkind(qint64 kindnr);
    int getgruppenidx(qint64 grunr) const;
};

} // namespace kita
