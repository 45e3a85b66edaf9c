#include "util/money.h"

#include <cmath>
#include <cstdio>

namespace kita {

double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // Go through the shortest decimal text that round-trips at 15 significant digits,
    // so that values such as 2.675 or 1.005 round the way a person reads them.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    const double clean = std::strtod(buf, nullptr);
    const double p = std::pow(10.0, decimals);
    double scaled = clean * p;
    std::snprintf(buf, sizeof buf, "%.15g", scaled);
    scaled = std::strtod(buf, nullptr);
    const double r = std::round(scaled); // std::round rounds half away from zero
    return r / p;
}

bool Money::inRange(double value)
{
    // The currency range: +-922,337,203,685,477.5807.
    return std::isfinite(value) && std::fabs(value) < 922337203685477.0;
}

Money Money::fromDouble(double value)
{
    // An amount that is a whole number of 1/10000 as it stands is that number: the rounding
    // through its text below gives the same within far less than half a unit while the
    // number of units stays under 1e13, at the cost of two printings and two readings.
    if (const double scaled = value * kScale; std::fabs(scaled) < 1e13 && scaled == std::trunc(scaled))
        return fromUnits(qint64(scaled));
    if (!inRange(value))
        return Money();
    return fromUnits(qint64(roundHalfAway(value, 4) * kScale + (value >= 0 ? 0.5 : -0.5)));
}

std::optional<Money> Money::parse(QStringView text)
{
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        if (c.isSpace() || c == QChar(0x20AC) /* € */)
            continue;
        t.append(c);
    }
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t.remove(0, 1);
    } else if (t.startsWith(u'+')) {
        t.remove(0, 1);
    }
    if (t.isEmpty())
        return std::nullopt;
    const qsizetype lastComma = t.lastIndexOf(u',');
    const qsizetype lastPoint = t.lastIndexOf(u'.');
    qsizetype decPos = -1;
    if (lastComma >= 0 && lastPoint >= 0)
        decPos = qMax(lastComma, lastPoint);
    else if (lastComma >= 0)
        decPos = lastComma;
    else if (lastPoint >= 0) {
        // A single point with exactly three digits after it and more points before is a
        // thousands separator ("1.234.567"); a lone point is the decimal point.
        decPos = (t.count(u'.') > 1) ? -1 : lastPoint;
    }
    QString intPart = decPos >= 0 ? t.left(decPos) : t;
    QString fracPart = decPos >= 0 ? t.mid(decPos + 1) : QString();
    intPart.remove(u'.');
    intPart.remove(u',');
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    qint64 whole = 0;
    bool overflow = false;
    for (QChar c : intPart) {
        if (!c.isDigit())
            return std::nullopt;
        // Digits beyond the currency range are read to the end, then refused.
        overflow = overflow || __builtin_mul_overflow(whole, 10, &whole) ||
                   __builtin_add_overflow(whole, c.digitValue(), &whole);
    }
    qint64 frac = 0;
    int digits = 0;
    bool roundUp = false;
    for (QChar c : fracPart) {
        if (!c.isDigit())
            return std::nullopt;
        if (digits < 4) {
            frac = frac * 10 + c.digitValue();
            ++digits;
        } else if (digits == 4) {
            roundUp = c.digitValue() >= 5;
            ++digits;
        }
    }
    for (int i = qMin(digits, 4); i < 4; ++i)
        frac *= 10;
    qint64 units = 0;
    if (overflow || __builtin_mul_overflow(whole, kScale, &units) ||
        __builtin_add_overflow(units, frac + (roundUp ? 1 : 0), &units))
        return std::nullopt;
    return fromUnits(negative ? -units : units);
}

Money Money::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    return fromUnits(divRoundHalfAway(m_units, step) * step);
}

QString Money::toPlainString(int decimals) const
{
    const Money r = rounded(decimals);
    qint64 u = r.m_units < 0 ? -r.m_units : r.m_units;
    const qint64 whole = u / kScale;
    qint64 frac = u % kScale;
    QString s = QString::number(whole);
    if (decimals > 0) {
        for (int i = decimals; i < 4; ++i)
            frac /= 10;
        s += u'.' + QString::number(frac).rightJustified(decimals, u'0');
    }
    if (r.m_units < 0)
        s.prepend(u'-');
    return s;
}

Money Money::operator*(double factor) const
{
    return fromDouble(double(m_units) * factor / kScale);
}

Money Money::operator/(qint64 n) const
{
    return fromUnits(divRoundHalfAway(m_units, n));
}

double Money::operator/(Money o) const
{
    if (o.m_units == 0)
        return 0.0;
    return double(m_units) / double(o.m_units);
}

} // namespace kita
