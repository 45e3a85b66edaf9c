#include "analysis/fehlzeitentage.h"

#include <cmath>

namespace kita {

namespace {

// Stored sums carry floating noise in the last places, which must not lift 2.0 to 3
// when rounding up.
double cleanHours(double h)
{
    return std::round(h * 100.0) / 100.0;
}

} // namespace

QString analyseperiodmode(int year, const QString &mode)
{
    QString m = mode.trimmed().toUpper();
    if (m.isEmpty())
        m = QStringLiteral("B");
    if (year < 2013)
        return QStringLiteral("B");
    if (year > 2013 && m == u"V")
        return QStringLiteral("K");
    return m;
}

QString fehlzeitentext(int mode, const std::array<double, 8> &afz)
{
    switch (mode) {
    case 2:
    case 3: {
        const double h = std::ceil(cleanHours(afz[mode == 2 ? 3 : 4]));
        return h > 0 ? QString::number(qint64(h)) : QString();
    }
    case 4:
    case 5: {
        const double h = std::floor(cleanHours(afz[mode == 4 ? 6 : 7]));
        return h > 0 ? QStringLiteral("+") + QString::number(qint64(h)) : QString();
    }
    default:
        return QString();
    }
}

} // namespace kita
