/*
 * Sums one month's child counts from azgki into text lines by category and weighting, and maps a
 * page to its data month.
 */
#include "analysis/monatsanalyse.h"

#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "util/strings.h"

namespace kita {

AnalysisLines monatsanalyselines(const boextbelegungsdaten &bd, const bobuchungsfaktoren &obf, int m)
{
    const auto count = [&](int c, int g) {
        // Five columns per month, counted from 1: month 3, weighting 2 is column 12. A cell
        // outside the table counts as 0.
        const size_t col = size_t((m - 1) * 5 + g);
        return size_t(c) < bd.azgki.size() && col < bd.azgki[size_t(c)].size() ? bd.azgki[size_t(c)][col] : 0;
    };
    AnalysisLines lines;
    // Index 0 holds the total of all weightings.
    std::array<qint64, 6> sums{};
    for (int c = 1; c <= 12; ++c) {
        QStringList cells{obf.getzeitkatbez(c)};
        qint64 all = 0;
        for (int g = 1; g <= 5; ++g) {
            const int n = count(c, g);
            cells << astrnn(Value(n));
            sums[size_t(g)] += n;
            all += n;
        }
        cells << astrnn(Value(all));
        sums[0] += all;
        lines << cells;
    }
    QStringList total{QStringLiteral("Summe")};
    for (int g = 1; g <= 5; ++g)
        total << astrnn(Value(sums[size_t(g)]));
    total << astrnn(Value(sums[0]));
    lines << total;
    return lines;
}

int monatsanalysedatamonth(const QString &abrmode, int nabrmonate, int page)
{
    // With 16 months in mode E, page 1 shows data month 5.
    return abrmode == u"E" && nabrmonate > 12 ? page + 4 : page;
}

} // namespace kita
