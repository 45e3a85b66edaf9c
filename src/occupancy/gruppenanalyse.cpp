/*
 * Turns the yearly counts of the group occupancy into display lines, and names the twelve months
 * for the heads above them. Both arrays are read from index 1.
 */
#include "occupancy/gruppenanalyse.h"

#include "kitayear/gruppenbelegung.h"
#include "util/dates.h"
#include "util/strings.h"

namespace kita {

QList<GruppenanalyseZeile> gruppenanalysezeilen(const bogruppenbelegung &gb)
{
    static const char16_t *const kArten[5] = {u"kurz", u"lang", u"verlängert", u"ohne Zeitangabe", u"Summe"};
    QList<GruppenanalyseZeile> out;
    const int rows = gb.ngruppencount + 2;
    // The two rows beyond the group count are those without a group and the grand total.
    for (int i = 1; i <= rows && size_t(i) < gb.agruppen.size() && size_t(i) < gb.agz.size(); ++i) {
        if (gb.agruppen[size_t(i)][3].toInt() <= 0)
            continue;
        GruppenanalyseZeile head;
        head.label = gb.agruppen[size_t(i)][2].toString();
        head.monate = QStringList(12, QStringLiteral(" "));
        head.ueberschrift = true;
        out << head;
        const auto &z = gb.agz[size_t(i)];
        for (int s = 1; s <= 5; ++s) {
            // Each kind has 13 cells, twelve months and then their total: kind 2 uses 14 to 25,
            // with the total in 26.
            if (z[size_t(s * 13)] <= 0)
                continue;
            GruppenanalyseZeile line;
            line.label = QStringLiteral("    ") + QString::fromUtf16(kArten[s - 1]);
            int sum = 0;
            for (int m = 1; m <= 12; ++m) {
                const int n = z[size_t((s - 1) * 13 + m)];
                sum += n;
                line.monate << (n != 0 ? QString::number(n) : QString());
            }
            // Divides by twelve even when months are empty: 30 child-months average 2.5.
            line.durchschnitt = ntostr(Value(sum / 12.0), 2);
            line.summe = s == 5;
            out << line;
        }
        GruppenanalyseZeile empty;
        empty.monate = QStringList(12, QStringLiteral(" "));
        out << empty;
    }
    return out;
}

QStringList gruppenanalysemonate(int startmonat)
{
    QStringList heads;
    // Wraps at the year's end: from month 9 on, i = 4 gives 12 % 12 + 1 = 1.
    for (int i = 0; i < 12; ++i)
        heads << DateShortMonthName((startmonat - 1 + i) % 12 + 1);
    return heads;
}

} // namespace kita
