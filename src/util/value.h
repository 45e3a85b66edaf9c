#pragma once

#include "util/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <type_traits>
#include <utility>
#include <variant>

namespace kita {

// The dynamic value of a field, a parameter or an expression. Field types:
//   C text, M memo, N number, I whole number, Y currency, D date, T date-time,
//   L logical; 'X' is the null value. An empty date is a null QDate.
class Value
{
public:
    using Storage = std::variant<std::monostate, bool, qint64, double, Money, QDate, QDateTime, QString>;

    Value() = default;
    // Values are copied, moved and assigned by the kind they hold, without the variant's
    // general visit: every field of every record set, emptied and bound comes here. A
    // value of the kind already held is assigned in place.
    Value(const Value &o) : m_memo(o.m_memo) { takeFrom<false>(o.m_v); }
    Value(Value &&o) noexcept : m_memo(o.m_memo) { takeFrom<false>(std::move(o.m_v)); }
    Value &operator=(const Value &o)
    {
        if (m_v.index() == o.m_v.index())
            takeFrom<true>(o.m_v);
        else
            takeFrom<false>(o.m_v);
        m_memo = o.m_memo;
        return *this;
    }
    Value &operator=(Value &&o) noexcept
    {
        if (m_v.index() == o.m_v.index())
            takeFrom<true>(std::move(o.m_v));
        else
            takeFrom<false>(std::move(o.m_v));
        m_memo = o.m_memo;
        return *this;
    }
    Value(bool b) : m_v(b) {}
    Value(int n) : m_v(qint64(n)) {}
    Value(long n) : m_v(qint64(n)) {}
    Value(long long n) : m_v(qint64(n)) {}
    Value(unsigned n) : m_v(qint64(n)) {}
    Value(double d) : m_v(d) {}
    Value(Money m) : m_v(m) {}
    Value(const QDate &d) : m_v(d) {}
    Value(const QDateTime &dt) : m_v(dt) {}
    Value(const QString &s) : m_v(s) {}
    Value(QString &&s) : m_v(std::move(s)) {}
    Value(const char *utf8) : m_v(QString::fromUtf8(utf8)) {}
    Value(const char16_t *s) : m_v(QString::fromUtf16(s)) {}
    template <typename T> Value(T *) = delete; // no accidental pointer-to-bool

    static Value null() { return Value(); }
    // A text that is stored as a memo (type 'M').
    static Value memo(const QString &s)
    {
        Value v(s);
        v.m_memo = true;
        return v;
    }
    // The empty value of a field type: "" for C/M, 0 for N/I, 0,00 for Y, empty date,
    // false; null for unknown letters.
    static Value emptyOf(QChar type);

    // Empties the value where it is, in the kind it holds: a text to "", a number to 0,
    // a date or time to the empty one, a logical to false (a record is emptied so for
    // every new row).
    void clearInKind()
    {
        switch (m_v.index()) {
        case 1:
            *std::get_if<1>(&m_v) = false;
            break;
        case 2:
            *std::get_if<2>(&m_v) = 0;
            break;
        case 3:
            *std::get_if<3>(&m_v) = 0.0;
            break;
        case 4:
            *std::get_if<4>(&m_v) = Money();
            break;
        case 5:
            *std::get_if<5>(&m_v) = QDate();
            break;
        case 6:
            *std::get_if<6>(&m_v) = QDateTime();
            break;
        case 7:
            std::get_if<7>(&m_v)->clear();
            break;
        default:
            break;
        }
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_v); }
    bool isBool() const { return std::holds_alternative<bool>(m_v); }
    bool isInt() const { return std::holds_alternative<qint64>(m_v); }
    bool isDouble() const { return std::holds_alternative<double>(m_v); }
    bool isMoney() const { return std::holds_alternative<Money>(m_v); }
    bool isDate() const { return std::holds_alternative<QDate>(m_v); }
    bool isDateTime() const { return std::holds_alternative<QDateTime>(m_v); }
    bool isString() const { return std::holds_alternative<QString>(m_v); }
    bool isNumeric() const { return isInt() || isDouble() || isMoney(); }
    bool isMemo() const { return isString() && m_memo; }

    // Type letter: X null, L, I, N, Y, D, T, C, M.
    QChar type() const;

    // Raw conversions; they never fail (a text is read as a number where it holds one).
    bool toBool() const;
    qint64 toInt() const; // numbers truncated toward zero after rounding half away
    double toDouble() const;
    Money toMoney() const;
    QDate toDate() const;
    QDateTime toDateTime() const;
    // A text value itself; other values in a plain technical form (not for users:
    // use typetostr and friends for that).
    QString toString() const;

    const Storage &storage() const { return m_v; }

    // Exact equality of type and value (a memo equals the same text).
    bool operator==(const Value &o) const { return m_v == o.m_v; }
    bool operator!=(const Value &o) const { return !(*this == o); }

    QVariant toVariant() const;
    static Value fromVariant(const QVariant &v);

private:
    // Takes the content of o's alternative I: assigned in place where this value holds the
    // same kind (inPlace), else made anew.
    template <std::size_t I, bool InPlace, typename S> void put(S &&o)
    {
        auto *from = std::get_if<I>(&o);
        if constexpr (InPlace) {
            if constexpr (std::is_lvalue_reference_v<S>)
                *std::get_if<I>(&m_v) = *from;
            else
                *std::get_if<I>(&m_v) = std::move(*from);
        } else {
            if constexpr (std::is_lvalue_reference_v<S>)
                m_v.template emplace<I>(*from);
            else
                m_v.template emplace<I>(std::move(*from));
        }
    }
    // Takes o's kind and content (o is another value's storage; with inPlace, of the kind
    // this one holds).
    template <bool InPlace, typename S> void takeFrom(S &&o)
    {
        switch (o.index()) {
        case 0:
            if constexpr (!InPlace)
                m_v.template emplace<0>();
            break;
        case 1:
            put<1, InPlace>(std::forward<S>(o));
            break;
        case 2:
            put<2, InPlace>(std::forward<S>(o));
            break;
        case 3:
            put<3, InPlace>(std::forward<S>(o));
            break;
        case 4:
            put<4, InPlace>(std::forward<S>(o));
            break;
        case 5:
            put<5, InPlace>(std::forward<S>(o));
            break;
        case 6:
            put<6, InPlace>(std::forward<S>(o));
            break;
        case 7:
            put<7, InPlace>(std::forward<S>(o));
            break;
        default: // a variant left without a value
            if constexpr (!InPlace)
                m_v = std::forward<S>(o);
            break;
        }
    }

    Storage m_v;
    bool m_memo = false;
};

} // namespace kita
