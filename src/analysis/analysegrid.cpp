/*
 * Maps a year mode and a settlement year to the rows of the analysis grid, with their labels and
 * funding verdicts. The constructor fixes the number of settlement months; indexes() builds the
 * row order from it, and since the sum rows have the indexes right behind the last month,
 * isMonth() tells them apart. Cell texts are read back as numbers here, and ReportValues keeps
 * named values in the globals until it is destroyed.
 */
#include "analysis/analysegrid.h"

#include "funding/abrechnungsdaten.h"
#include "util/dates.h"
#include "util/globals.h"

namespace kita {

AnalyseLayout::AnalyseLayout(const QString &mode, int year, bool holidayRow)
    : cmode(mode), njahr(year), nabrmonate(year < 2013 ? 12 : 16), lferienzeile(holidayRow)
{
}

std::vector<int> AnalyseLayout::indexes() const
{
    // Mode "K" for 2014 gives 5 to 16, then 17; mode "B" gives 1 to 12, then 17, because the sum
    // rows count from all 16 months even where fewer are shown.
    std::vector<int> r;
    const int first = (cmode == u"K" || cmode == u"E") ? 5 : 1;
    const int last = cmode == u"B" ? 12 : nabrmonate;
    for (int i = first; i <= last; ++i)
        r.push_back(i);
    r.push_back(nabrmonate + 1);
    if (lferienzeile)
        r.push_back(nabrmonate + 2);
    return r;
}

int AnalyseLayout::indexOfRow(int row) const
{
    const std::vector<int> all = indexes();
    return row >= 1 && size_t(row) <= all.size() ? all[size_t(row - 1)] : 0;
}

int AnalyseLayout::calendarMonth(int index) const
{
    // In mode "E" index 5 gives 9 and index 9 gives 1; in the other modes index 1 gives 9, 5 gives
    // 1 and 16 gives 12.
    if (cmode == u"E")
        return index <= 8 ? index + 4 : index - 8;
    return index <= 4 ? index + 8 : (index - 5) % 12 + 1;
}

QString AnalyseLayout::rowlabel(int index) const
{
    if (isMonth(index))
        return cnmonat(calendarMonth(index));
    return index == nabrmonate + 1 ? QStringLiteral("Mittelwerte") : QStringLiteral("Mit Ferienbuchungen");
}

AnalyseVerdict foerderverdict(const boextabrechnungsdaten &ada, const AnalyseLayout &layout, int index,
                              bool district)
{
    AnalyseVerdict v{QStringLiteral("-"), QString()};
    if (!layout.isMonth(index)) {
        v.text = district ? QString() : QStringLiteral("Summe:");
        return v;
    }
    if (ada.DP->getkinder(index, QStringLiteral("N")).toDouble() > 0) {
        const bool cut = size_t(index) < ada.ad->afi.size() && ada.ad->afi[size_t(index)][1] == u"K";
        v = cut ? AnalyseVerdict{QStringLiteral("NEIN"), QStringLiteral("ROT")}
                : AnalyseVerdict{QStringLiteral("JA"), QString()};
        // Tested after the cut, so a share of exactly 50 or less turns an uncut month to "NEIN" as
        // well.
        if (!(ada.DP->getanteilkinderueber3stunden(index, QStringLiteral("N")).toDouble() > 50.0))
            v = {QStringLiteral("NEIN"), QStringLiteral("ROT")};
    }
    if (layout.cmode == u"B" && layout.njahr > 2015)
        v.text.clear();
    return v;
}

double analysecellvalue(const QString &text)
{
    QString t = text.trimmed();
    t.remove(u'.');
    int end = 0;
    if (end < t.size() && (t.at(end) == u'-' || t.at(end) == u'+'))
        ++end;
    const int digitsFrom = end;
    while (end < t.size() && t.at(end).isDigit())
        ++end;
    if (end < t.size() && t.at(end) == u',') {
        int frac = end + 1;
        while (frac < t.size() && t.at(frac).isDigit())
            ++frac;
        if (frac > end + 1)
            end = frac;
    }
    if (end == digitsFrom)
        return 0;
    return t.left(end).replace(u',', u'.').toDouble();
}

ReportValues::~ReportValues()
{
    for (const QString &n : std::as_const(m_names))
        globals().release(n);
}

void ReportValues::set(const QString &name, const Value &v)
{
    // A name set again gets its new value but is noted once, so the destructor releases it once.
    globals().declare(name, v);
    if (!m_names.contains(name))
        m_names << name;
}

} // namespace kita
