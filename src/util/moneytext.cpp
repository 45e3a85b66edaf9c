/*
 * Formats amounts in two steps: centsOf turns a value of any type into whole cents, and
 * formatCents or a plain number conversion writes them. The public functions differ in how they
 * treat zero, separators, currency and padding. Because they test the rounded cents, an amount
 * such as 0.004 counts as zero throughout.
 */
#include "util/moneytext.h"

#include "util/appcontext.h"
#include "util/options.h"

#include <cmath>

namespace kita {

namespace {

// Whole cents of any value, rounded half away from zero. A double is rounded straight
// to cents so that 0.004999 does not first become 0.0050.
qint64 centsOf(const Value &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // NaN and infinity pass through roundHalfAway unchanged and have no usable integer value,
        // so they count as 0.
        if (!std::isfinite(d))
            return 0;
        // 2.675 becomes 2.68, then about 268; llround removes any binary remainder that a plain
        // cast would cut down to 267.
        return qint64(std::llround(roundHalfAway(d, 2) * 100.0));
    }
    if (v.isNumeric() || v.isBool() || v.isString())
        return v.toMoney().cents();
    return 0;
}

// Cents as text with two decimals; groups of three digits separated when thousands
// is not null.
QString formatCents(qint64 cents, QChar decimal, QChar thousands = QChar())
{
    const bool negative = cents < 0;
    // Magnitude as unsigned so that the smallest qint64 does not overflow.
    const quint64 mag = negative ? quint64(0) - quint64(cents) : quint64(cents);
    QString whole = QString::number(mag / 100);
    if (!thousands.isNull()) {
        // Works from right to left so that an insertion does not shift the positions still to
        // come: "1234567" gets a separator at 4, then at 1, giving "1.234.567".
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, thousands);
    }
    const quint64 frac = mag % 100;
    // Writing both digits singly keeps the leading zero: 5 cents give "0,05".
    QString t = whole + decimal + QChar(u'0' + int(frac / 10)) + QChar(u'0' + int(frac % 10));
    if (negative)
        t.prepend(u'-');
    return t;
}

bool isEmptyArgument(const Value &v)
{
    return v.isNull() || (v.isString() && v.toString().trimmed().isEmpty());
}

} // namespace

QString YToC(const Value &amount, bool showNull, bool noTS)
{
    const qint64 cents = centsOf(amount);
    if (cents == 0 && !showNull)
        return QString();
    return formatCents(cents, u',', noTS ? QChar() : QChar(u'.'));
}

QString YToDMES(const Value &amount, const QString &currency, bool showNull)
{
    // Must come before YToC, where a missing amount counts as 0 and with showNull would print
    // "0,00 €".
    if (isEmptyArgument(amount))
        return QString();
    const QString t = YToC(amount, showNull);
    if (t.isEmpty())
        return t;
    // A blank currency falls back to the option; whatever is not "DM" in any case ends up as euro.
    const QString cur = currency.trimmed().isEmpty() ? opt::dmeuro.value().toString() : currency;
    if (cur.trimmed().compare(QStringLiteral("DM"), Qt::CaseInsensitive) == 0)
        return t + QStringLiteral(" DM");
    return t + QStringLiteral(" €");
}

QString YToES(const Value &amount)
{
    return YToC(amount, true) + QStringLiteral(" €");
}

QString YToCP(const Value &amount, bool showNull)
{
    const qint64 cents = centsOf(amount);
    if (cents == 0 && !showNull)
        return QString();
    return formatCents(cents, u'.');
}

QString YToLC(const Value &amount, int places)
{
    // With places 10 the width is 18. 1234.50 has 6 digits, so 4 are missing: 8 blanks, 7
    // characters of text, then 3 blanks. A longer text is not cut.
    const int width = qMax(0, 2 * places - 2);
    const qint64 cents = centsOf(amount);
    if (cents == 0)
        return QString(width, u' ');
    const QString t = formatCents(cents, u',');
    int digits = 0;
    for (QChar c : t)
        if (c.isDigit())
            ++digits;
    const int missing = qMax(0, places - digits);
    return (QString(2 * missing, u' ') + t).leftJustified(width, u' ');
}

QString YToCFix(const Value &amount, int len, bool hideComma)
{
    const qint64 cents = centsOf(amount);
    QString t = formatCents(cents < 0 ? -cents : cents, u',');
    if (hideComma)
        t.remove(u',');
    // The sign goes before the zeros and takes one place of len: -12.5 with len 8 gives
    // "-0012,50". An amount too long for the field widens it.
    if (cents < 0)
        return u'-' + t.rightJustified(len - 1, u'0');
    return t.rightJustified(len, u'0');
}

QString ytocents(const Value &amount)
{
    const qint64 cents = centsOf(amount);
    return cents == 0 ? QString() : QString::number(cents);
}

QString astry(const Value &number)
{
    return formatCents(centsOf(number), u',');
}

QString astryk(const Value &number)
{
    return astry(number).trimmed();
}

QString astrynn(const Value &number, int len)
{
    const qint64 cents = centsOf(number);
    // Zero still fills the column, with len blanks, so the fields after it stay aligned.
    const QString t = cents == 0 ? QString() : formatCents(cents, u',');
    return t.leftJustified(len, u' ');
}

QString astryp(const Value &number, int len)
{
    return formatCents(centsOf(number), u'.').leftJustified(len, u' ');
}

QString astryfix(const Value &number, int len)
{
    const QString t = astry(number);
    if (len <= 0)
        return QString();
    // Cuts from the left: "1234,50" with len 5 gives "34,50".
    if (t.size() > len)
        return t.right(len);
    return t.rightJustified(len, u'0');
}

QString getZABez(const QString &payKind)
{
    // Blanks around the kind are ignored but case counts: "l" gives the three blanks.
    const QString k = payKind.trimmed();
    if (k == u"L")
        return QStringLiteral("LS");
    if (k == u"Ü")
        return QStringLiteral("ÜW");
    if (k == u"B")
        return QStringLiteral("bar");
    return QStringLiteral("   ");
}

} // namespace kita
