#include "data/whereitem.h"

#include "data/likepattern.h"
#include "util/strings.h"

#include <QRegularExpression>
#include <cmath>

namespace kita {

namespace {

// A whole number, rounded half away from zero.
qint64 wholeNumber(const Value &v)
{
    if (v.isMoney())
        return v.toMoney().rounded(0).units() / 10000;
    if (v.isDouble())
        return qint64(std::llround(v.toDouble()));
    if (v.isInt())
        return v.toInt();
    const Value n = strtotype(Value(v.toString().trimmed()), u'N');
    return n.isDouble() ? qint64(std::llround(n.toDouble())) : n.toInt();
}

bool isEmptyText(const Value &v)
{
    return v.isString() && v.toString().trimmed().isEmpty();
}

// The value in the kind the field type asks for; *text tells a text item.
Value boundValue(QChar t, const Value &value, const WhereItemRules &rules, bool *text)
{
    *text = false;
    const Value source = rules.trimmedText ? Value(value.toString().trimmed()) : value;
    switch (t.unicode()) {
    case 'D':
        return value.isDate() ? value : Value(strtotype(source, u'D').toDate());
    case 'T':
        return value.isDateTime() ? value : strtotype(source, u'T');
    case 'N':
    case 'Y':
    case 'I':
        if (rules.wholeNumbers)
            return isEmptyText(value) || value.isNull() ? Value(qint64(0)) : Value(wholeNumber(value));
        if (t == u'N')
            return value.isNumeric() ? value
                                     : (isEmptyText(value) ? Value(qint64(0)) : strtotype(value, u'N'));
        if (t == u'I')
            return Value(strtotype(value, u'I'));
        return Value(value.isNumeric() ? value.toMoney() : strtotype(value, u'Y').toMoney());
    case 'L': {
        if (value.isBool())
            return value;
        const QString s = value.isString() ? value.toString().trimmed().toUpper() : QString();
        return Value(!(s == u".F." || (rules.shortFalse && s == u"F")));
    }
    default:
        *text = true;
        if (rules.localTexts)
            return Value(localValueText(value, t));
        if (value.isString())
            return Value(t == u'X' ? value.toString() : value.toString().trimmed());
        return Value(value.isNull() ? QString() : typetostr(value).trimmed());
    }
}

} // namespace

QString localValueText(const Value &value, QChar declaredType)
{
    if (value.isString())
        return declaredType == u'X' ? value.toString() : value.toString().trimmed();
    if (value.isDate())
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (value.isBool())
        return value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    if (value.isNumeric())
        return QString::number(wholeNumber(value));
    return typetostr(value).trimmed();
}

bool isSqlFieldName(const QString &field)
{
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(field).hasMatch();
}

bool isSqlFieldExpr(const QString &field)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:[A-Za-z_][A-Za-z0-9_]*\\s*\\(\\s*)?[A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-"
                       "Za-z0-9_]*)?(?:\\s*\\))?\\s*$"));
    const QString f = field.trimmed();
    if (!re.match(f).hasMatch())
        return false;
    return f.count(u'(') == f.count(u')');
}

QString buildWhereItem(const QString &fieldsIn, const QString &typeIn, const Value &value,
                       const QString &opIn, const WhereItemRules &rules, Params *params)
{
    const QString type = typeIn.trimmed().left(1).toUpper();
    const QStringList fields = fieldsIn.split(u';', Qt::SkipEmptyParts);
    if (fields.isEmpty() || type.isEmpty())
        return QString();
    for (const QString &f : fields) {
        const QString name = f.trimmed();
        if (name.isEmpty() || !(rules.functionFields ? isSqlFieldExpr(name) : isSqlFieldName(name)))
            return QString();
    }
    const QChar t = type.at(0);
    bool text = false;
    Value bound = boundValue(t, value, rules, &text);

    const WhereItemRules::Case ignoreCase = t == u'C' ? rules.ignoreCase : WhereItemRules::Case::Exact;
    if (ignoreCase == WhereItemRules::Case::UpperValue)
        bound = Value(bound.toString().toUpper());
    QString op = opIn.trimmed();
    const QString typed = bound.toString();
    // The operator LIKE, or none with a wildcard typed: a typed pattern.
    const bool like =
        text && ((rules.likeOperator && op.compare(QStringLiteral("LIKE"), Qt::CaseInsensitive) == 0) ||
                 (op.isEmpty() && (typed.contains(u'*') || typed.contains(u'?'))));
    if (!op.isEmpty())
        op = u' ' + op + u' ';
    else
        op = text ? u' ' + rules.textEquality + u' ' : QStringLiteral(" = ");
    QStringList items;
    for (const QString &raw : fields) {
        const QString name = raw.trimmed();
        QString f = name;
        if (ignoreCase == WhereItemRules::Case::UpperPlace)
            f = QStringLiteral("upper(") + name + u')';
        else if (ignoreCase == WhereItemRules::Case::UpperValue)
            f = QStringLiteral("UPPER(") + name + u')';
        if (like) {
            items << likeCondition(f,
                                   ignoreCase == WhereItemRules::Case::UpperPlace ? typed.toUpper() : typed,
                                   rules.dialect, params);
            continue;
        }
        items << (ignoreCase == WhereItemRules::Case::UpperPlace ? f + op + QStringLiteral("upper(?)")
                                                                 : f + op + u'?');
        if (params)
            params->append(bound);
    }
    if (items.size() == 1)
        return items.first();
    return u'(' + items.join(QStringLiteral(" OR ")) + u')';
}

} // namespace kita
