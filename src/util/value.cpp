#include "util/value.h"

#include <cmath>

namespace kita {

Value Value::emptyOf(QChar type)
{
    // Asked for every field of every record made: a letter of plain ASCII is put in upper
    // case here, only another through the Unicode tables.
    const char16_t c = type.unicode();
    // Upper and lower case ASCII letters lie 32 apart, so 'm' (109) becomes 'M' (77) and both
    // cases of a letter reach the same branch.
    switch (c < 0x80 ? (c >= u'a' && c <= u'z' ? char16_t(c - 32) : c) : type.toUpper().unicode()) {
    case 'C':
        return Value(QString());
    case 'M':
        return memo(QString());
    case 'N':
    case 'F':
    case 'B':
        // Three letters share the double, so type() of the result reports 'N' for 'F' and 'B' as
        // well.
        return Value(0.0);
    case 'I':
        return Value(qint64(0));
    case 'Y':
        return Value(Money());
    case 'D':
        return Value(QDate());
    case 'T':
        return Value(QDateTime());
    case 'L':
        return Value(false);
    default:
        return Value();
    }
}

QChar Value::type() const
{
    switch (m_v.index()) {
    case 0:
        return u'X';
    case 1:
        return u'L';
    case 2:
        return u'I';
    case 3:
        return u'N';
    case 4:
        return u'Y';
    case 5:
        return u'D';
    case 6:
        return u'T';
    default:
        // C and M are stored alike as QString; only the flag tells them apart.
        return m_memo ? u'M' : u'C';
    }
}

bool Value::toBool() const
{
    switch (m_v.index()) {
    case 1:
        return std::get<bool>(m_v);
    case 2:
        return std::get<qint64>(m_v) != 0;
    case 3:
        return std::get<double>(m_v) != 0.0;
    case 4:
        return !std::get<Money>(m_v).isZero();
    // Only the listed words count as true, after trimming and upper-casing: " ja " is true, any
    // other text is false, "2" included.
    case 7: {
        const QString t = std::get<QString>(m_v).trimmed().toUpper();
        return t == u".T." || t == u"T" || t == u"1" || t == u"TRUE" || t == u"J" || t == u"JA" || t == u"Y";
    }
    default:
        return false;
    }
}

// Money::parse decides whether the text is a number at all; if it refuses, the result is 0.0.
static double textToDouble(const QString &s)
{
    const auto m = Money::parse(s);
    if (m) {
        // Keep full precision of plain numbers that Money would cut at 4 decimals.
        QString t = s.trimmed();
        if (!t.contains(u',')) {
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (ok)
                return d;
        }
        return m->toDouble();
    }
    return 0.0;
}

qint64 Value::toInt() const
{
    switch (m_v.index()) {
    case 1:
        return std::get<bool>(m_v) ? 1 : 0;
    case 2:
        return std::get<qint64>(m_v);
    case 3:
        // Cuts toward zero: 2.7 gives 2 and -2.7 gives -2.
        return qint64(std::trunc(std::get<double>(m_v)));
    case 4:
        // Integer division also drops the fraction toward zero, in line with the double case.
        return std::get<Money>(m_v).units() / Money::kScale;
    case 7:
        return qint64(std::trunc(textToDouble(std::get<QString>(m_v))));
    default:
        return 0;
    }
}

double Value::toDouble() const
{
    switch (m_v.index()) {
    case 1:
        return std::get<bool>(m_v) ? 1.0 : 0.0;
    case 2:
        return double(std::get<qint64>(m_v));
    case 3:
        return std::get<double>(m_v);
    case 4:
        return std::get<Money>(m_v).toDouble();
    case 7:
        return textToDouble(std::get<QString>(m_v));
    default:
        return 0.0;
    }
}

Money Value::toMoney() const
{
    switch (m_v.index()) {
    case 1:
        return Money::fromWhole(std::get<bool>(m_v) ? 1 : 0);
    case 2:
        return Money::fromWhole(std::get<qint64>(m_v));
    case 3:
        return Money::fromDouble(std::get<double>(m_v));
    case 4:
        return std::get<Money>(m_v);
    case 7:
        return Money::parse(std::get<QString>(m_v)).value_or(Money());
    default:
        return Money();
    }
}

QDate Value::toDate() const
{
    if (auto d = std::get_if<QDate>(&m_v))
        return *d;
    if (auto dt = std::get_if<QDateTime>(&m_v))
        return dt->date();
    if (auto s = std::get_if<QString>(&m_v)) {
        const QString t = s->trimmed();
        // Ten characters cover the date in both forms, so "2024-05-17 08:30:00" gives 2024-05-17.
        // If neither form fits, the returned date is invalid.
        QDate d = QDate::fromString(t.left(10), u"yyyy-MM-dd");
        if (!d.isValid())
            d = QDate::fromString(t.left(10), u"dd.MM.yyyy");
        return d;
    }
    return QDate();
}

QDateTime Value::toDateTime() const
{
    if (auto dt = std::get_if<QDateTime>(&m_v))
        return *dt;
    if (auto d = std::get_if<QDate>(&m_v))
        return d->isValid() ? QDateTime(*d, QTime(0, 0)) : QDateTime();
    if (auto s = std::get_if<QString>(&m_v)) {
        const QString t = s->trimmed();
        // Each format must match the whole text, so one with seconds does not accept a text
        // without them.
        for (const char16_t *fmt : {u"yyyy-MM-ddTHH:mm:ss", u"yyyy-MM-dd HH:mm:ss", u"dd.MM.yyyy HH:mm:ss",
                                    u"dd.MM.yyyy HH:mm", u"yyyy-MM-dd HH:mm"}) {
            const QDateTime dt = QDateTime::fromString(t, QString::fromUtf16(fmt));
            if (dt.isValid())
                return dt;
        }
        // Last resort: the date part alone, at midnight. "17.05.2024" becomes 2024-05-17 00:00.
        const QDate d = toDate();
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    return QDateTime();
}

QString Value::toString() const
{
    switch (m_v.index()) {
    case 0:
        return QString();
    case 1:
        return std::get<bool>(m_v) ? QStringLiteral("1") : QStringLiteral("0");
    case 2:
        return QString::number(std::get<qint64>(m_v));
    case 3:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3. From 1e15 on, 'g'
        // switches to exponent form.
        return QString::number(std::get<double>(m_v), 'g', 15);
    case 4:
        return std::get<Money>(m_v).toPlainString(4);
    case 5: {
        const QDate &d = std::get<QDate>(m_v);
        return d.isValid() ? d.toString(u"yyyy-MM-dd") : QString();
    }
    case 6: {
        const QDateTime &dt = std::get<QDateTime>(m_v);
        return dt.isValid() ? dt.toString(u"yyyy-MM-dd HH:mm:ss") : QString();
    }
    default:
        return std::get<QString>(m_v);
    }
}

QVariant Value::toVariant() const
{
    switch (m_v.index()) {
    case 0:
        return QVariant();
    case 1:
        return QVariant(std::get<bool>(m_v));
    case 2:
        return QVariant(std::get<qint64>(m_v));
    case 3:
        return QVariant(std::get<double>(m_v));
    case 4:
        // The currency kind is not kept: fromVariant turns this double into an 'N' value.
        return QVariant(std::get<Money>(m_v).toDouble());
    case 5:
        return QVariant(std::get<QDate>(m_v));
    case 6:
        return QVariant(std::get<QDateTime>(m_v));
    default:
        // The memo flag does not travel along, so a memo comes back from fromVariant as plain
        // text.
        return QVariant(std::get<QString>(m_v));
    }
}

Value Value::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Value();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return Value(qint64(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    case QMetaType::QDate:
        return Value(v.toDate());
    case QMetaType::QDateTime:
        return Value(v.toDateTime());
    default:
        // Every other type is held as its text, which is empty where QVariant cannot convert it.
        return Value(v.toString());
    }
}

} // namespace kita
