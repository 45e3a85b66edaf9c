#include "util/precisemoney.h"

#include <algorithm>
#include <cmath>

namespace kita {

namespace {

using Wide = __int128;

// Integer division of wide numbers rounding half away from zero.
qint64 divRound(Wide num, Wide den)
{
    if (den == 0)
        return 0;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Wide q = num / den;
    const Wide r = num % den;
    if (r != 0) {
        if (num > 0 && 2 * r >= den)
            ++q;
        else if (num < 0 && -2 * r >= den)
            --q;
    }
    return qint64(q);
}

constexpr qint64 kFactorScale = 1000000000; // decimals of a factor

qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Money PreciseMoney::toMoney(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const qint64 step = pow10(8 - decimals);
    return Money::fromUnits(divRound(m_units, step) * (step / (kScale / Money::kScale)));
}

PreciseMoney PreciseMoney::rounded(int decimals) const
{
    decimals = std::clamp(decimals, 0, 8);
    const qint64 step = pow10(8 - decimals);
    return fromUnits(divRound(m_units, step) * step);
}

PreciseMoney PreciseMoney::operator*(double factor) const
{
    if (!std::isfinite(factor))
        return PreciseMoney();
    const qint64 f = std::llround(factor * double(kFactorScale));
    return fromUnits(divRound(Wide(m_units) * f, kFactorScale));
}

PreciseMoney PreciseMoney::operator/(qint64 n) const
{
    return fromUnits(divRound(m_units, n));
}

PreciseMoney PreciseMoney::muldiv(qint64 num, qint64 den) const
{
    return fromUnits(divRound(Wide(m_units) * num, den));
}

} // namespace kita
