/*
 * Turns the monthly place figures in aplaetze into the text lines of two tables: occupancy against
 * a given number of licensed places, and places weighted by kind. licensedplaces reads that number
 * for the client.
 */
#include "analysis/platzanalyse.h"

#include "data/datareader.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/engineoptions.h"
#include "util/dates.h"
#include "util/moneytext.h"
#include "util/strings.h"

namespace kita {

namespace {

double place(const boextbelegungsdaten &obd, int m, int column)
{
    return size_t(m) < obd.aplaetze.size() ? obd.aplaetze[size_t(m)][size_t(column)] : 0.0;
}

} // namespace

std::optional<double> licensedplaces()
{
    QueryResult r;
    const ReadOutcome read =
        readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
                     QStringLiteral("s.plallg, s.plregel, s.plinteg, s.plschueler, s.pludrei"),
                     QStringLiteral("s.mannr = ?"), {engineopt::mannr()}, QString(), r);
    // A failed read gives no value, so it can be told from a client without a row, which has 0
    // places.
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read != ReadOutcome::Rows || r.isEmpty())
        return 0.0;
    double p = 0;
    for (const char *f : {"plallg", "plregel", "plinteg", "plschueler", "pludrei"})
        p += r.value(0, QString::fromLatin1(f)).toDouble();
    return p;
}

int calendarmonthofdatamonth(const boextbelegungsdaten &obd, int m)
{
    const int first = obd.cmode == u"E" ? 5 : 9;
    // Month 9 of mode E gives (4 + 8) % 12 + 1 = 1, January; the other modes reach January with
    // month 5.
    return (first - 1 + m - 1) % 12 + 1;
}

AnalysisLines platzauslastunglines(const boextbelegungsdaten &obd, double places)
{
    AnalysisLines lines;
    for (int m = 1; m <= 12; ++m) {
        QStringList cells{cnmonat(calendarmonthofdatamonth(obd, m))};
        // Column 1 is shown last and is the one the percentage is taken from; without licensed
        // places the percentage stays empty.
        for (int c : {2, 3, 4, 5, 1})
            cells << ntostr(Value(place(obd, m, c)));
        cells << ntostr(Value(places));
        cells << (places > 0 ? YToC(Value(place(obd, m, 1) * 100.0 / places)) + u'%' : QString());
        lines << cells;
    }
    return lines;
}

AnalysisLines platzeingruppierunglines(const boextbelegungsdaten &obd)
{
    AnalysisLines lines;
    double sum = 0;
    // In mode E these data months are September to August.
    for (int m = 5; m <= 16; ++m) {
        const double regular = place(obd, m, 11), under3 = place(obd, m, 12), integrative = place(obd, m, 13);
        // 10 regular, 2 under three and 1 integrative give 10 + 4 + 3 = 17.
        const double w = regular + 2 * under3 + 3 * integrative;
        sum += w;
        lines << QStringList{cnmonat(calendarmonthofdatamonth(obd, m)), ntostr(Value(regular)),
                             ntostr(Value(under3)), ntostr(Value(integrative)), ntostr(Value(w))};
    }
    // The divisor is fixed at 12, so months without data lower the average.
    lines << QStringList{QStringLiteral("Jahresdurchschnitt"), QString(), QString(), QString(),
                         ntostr(Value(sum / 12.0), 2)};
    return lines;
}

} // namespace kita
