/*
 * Sorts booking kinds by comparing the trimmed code with short fixed lists; the lists overlap, so
 * one booking can answer true to several questions.
 */
#include "kitayear/buchungsarten.h"

#include <algorithm>
#include <initializer_list>

namespace kita {

namespace {

bool isOneOf(const QString &art, std::initializer_list<const char16_t *> kinds)
{
    // Trimming lets a blank-padded code match; the comparison is case-sensitive, and an empty code
    // matches none of the lists here.
    const QString a = art.trimmed();
    return std::any_of(kinds.begin(), kinds.end(), [&](const char16_t *k) { return a == QStringView(k); });
}

} // namespace

bool isStandardBuchung(const QString &art)
{
    return isOneOf(art, {u"0"});
}
bool isAlternativBuchung(const QString &art)
{
    return isOneOf(art, {u"A", u"B"});
}
bool isKurzzeitBuchung(const QString &art)
{
    return isOneOf(art, {u"K", u"P"});
}
bool isFerienBuchung(const QString &art)
{
    return isOneOf(art, {u"F", u"G", u"H"});
}
bool isKurzzeitOrFerienBuchung(const QString &art)
{
    return isKurzzeitBuchung(art) || isFerienBuchung(art);
}
bool isBasisBuchung(const QString &art)
{
    return isOneOf(art, {u"0", u"K", u"P"});
}

} // namespace kita
