#pragma once

#include "kitayear/belegungsdaten.h"
#include "kitayear/weektimes.h"

#include <QDate>
#include <array>
#include <memory>

namespace kita {

class bobelegungsdaten;

// Children booked per half hour of a reference day (06:00 to 19:00, 26 columns) by
// weighting category, in total and weighted, against the staff on duty:
// azv[1..5] children of weighting category 1..5, [6] all, [7] weighted, [8] staff
// present minus staff needed, [9] staff needed, [10] staff present (the caller
// adds one per staff member and half hour on duty).
class bokinderbelegungsuebersicht
{
public:
    bokinderbelegungsuebersicht();
    ~bokinderbelegungsuebersicht();

    std::array<std::array<double, 27>, 11> azv{};
    boWeekTimes boWT;
    std::unique_ptr<bobelegungsdaten> boKB;

    void Init();
    void setbelegungsuebersicht(const QDate &stichtag, qint64 grunr = 0);
    void calcpersonalbedarf(int minAS = 11);
    void resetpersonal();
};

} // namespace kita
