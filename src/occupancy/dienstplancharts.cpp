/*
 * Turns the presence counters of the care plan into the series its charts plot, one value for each
 * half-hour slot. The single public function walks the slots once, weighs the children, and
 * derives from that the staff required and the ratio, so all lists grow in step.
 */
#include "occupancy/dienstplancharts.h"

#include <cmath>

namespace kita {

namespace {

double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

} // namespace

DienstplanChartWerte dienstplanchartwerte(const std::array<std::array<int, 27>, 11> &azv, double nminas,
                                          bool lshowgewichtungen, bool lshowpersonalerforderlich,
                                          int ncountzeitabschnitte)
{
    // Indexed by the counter rows 1 to 5; entry 0 is only a filler.
    static constexpr double kFaktor[] = {0, 1.0, 1.2, 1.3, 2.0, 4.5};
    // Column 0 of the counters is no slot, so 26 is the highest valid column.
    const int n = qBound(0, ncountzeitabschnitte, 26);
    DienstplanChartWerte w;
    w.nminas = nminas;
    w.kinder.resize(lshowgewichtungen ? 5 : 2);
    w.personal.resize(2);
    for (int s = 1; s <= n; ++s) {
        const auto at = [&azv, s](int row) { return double(azv[size_t(row)][size_t(s)]); };
        double weighted = 0;
        for (int r = 1; r <= 5; ++r)
            weighted += kFaktor[r] * at(r);
        if (lshowgewichtungen) {
            for (int r = 1; r <= 5; ++r)
                w.kinder[r - 1] << round2(kFaktor[r] * at(r));
        } else {
            w.kinder[0] << at(6);
            // The surcharge is each factor less 1, so count plus surcharge equals the weighted
            // sum: 10 regular and 4 under three give 14 + 4 = 18.
            w.kinder[1] << round2(0.2 * at(2) + 0.3 * at(3) + 1.0 * at(4) + 3.5 * at(5));
        }
        // A requirement is a whole member of staff; without a minimum ratio there is none.
        const double required = nminas > 0 ? std::ceil(weighted / nminas - 1e-9) : 0;
        // With 18 weighted and a minimum of 12.5, 1.44 becomes 2 required and the ratio is 9.
        const double staff = lshowpersonalerforderlich ? required : at(7) + at(8);
        if (lshowpersonalerforderlich) {
            w.personal[0] << required;
            w.personal[1] << 0;
        } else {
            w.personal[0] << at(7);
            w.personal[1] << at(8);
        }
        w.anstellungsschluessel << (staff > 0 ? round2(weighted / staff) : 0);
    }
    return w;
}

} // namespace kita
