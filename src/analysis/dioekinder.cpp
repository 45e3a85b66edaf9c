// Children across facilities by facility area: per month of a calendar year the children
// of each area and their booked hours.

#include "analysis/dioeauswert.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/kindbelegung.h"

namespace kita {

void bodioeauswert::writekindernachbereichen()
{
    const int year = dstichtag.year();
    boextbelegungsdaten bd;
    bd.oKB->lexcludeferienbuchungen = lohneferien;
    out.nrow = 4;
    out.nstartcol = 2;
    runfacilities([&](int) {
        bd.getkitajahrbelegungsdaten(year - 1, QStringLiteral("K"));
        // January to December: the last twelve months of the settlement period.
        const int first = bd.nabrmonate - 11;
        for (int month = 1; month <= 12; ++month) {
            const int m = first + month - 1;
            out.startline();
            out.writefield(Value(qint64(month)));
            out.writefield(Value(qint64(year)));
            out.writefield(curDM.value(QStringLiteral("einrnrkir")));
            const struct
            {
                KiCol kinder;
                StdCol stunden;
            } areas[] = {{KiCol::Bereich2, StdCol::StundenBereich2},
                         {KiCol::Bereich1, StdCol::StundenBereich1},
                         {KiCol::Bereich3, StdCol::StundenBereich3}};
            for (const auto &a : areas) {
                out.writefield(Value(bd.kinder(m, a.kinder)), false, true);
                out.writefield(Value(bd.stunden(m, a.stunden)), true, true);
            }
            out.endline();
        }
    });
}

} // namespace kita
