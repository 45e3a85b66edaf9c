/*
 * Collects the parts of one SELECT and joins them in buildsql() in a fixed order. Joins and
 * conditions accumulate over calls, while the other setters replace their part. Conditions go
 * through appendCondition(), and its callers add the matching values to m_whereParams in the same
 * order, because the places are positional. buildsql() then copies these values to m_params, so
 * csql and params() belong together and a condition added later takes effect with the next build.
 */
#include "ui/sqlbuilder.h"

#include "ui/querybuilder.h"
#include "util/strings.h"

#include <cmath>

namespace kita {

void xsql::clear()
{
    cselect.clear();
    cfrom.clear();
    cjoin.clear();
    cwhere.clear();
    cgroupby.clear();
    corder.clear();
    cinto.clear();
    csql.clear();
    m_whereParams.clear();
    m_params.clear();
}

void xsql::setselect(const QString &selectFields)
{
    const QString f = selectFields.trimmed();
    cselect = f.isEmpty() ? QStringLiteral("SELECT *") : QStringLiteral("SELECT ") + f;
}

void xsql::setfrom(const QString &fromTables)
{
    // A blank argument keeps the part set before. setgroupby(), setorder() and the two INTO
    // setters do the same, so clear() is the way to drop a part.
    if (!fromTables.trimmed().isEmpty())
        cfrom = QStringLiteral(" FROM ") + fromTables.trimmed();
}

void xsql::addjoin(const QString &joinTable, const QString &keyField, const QString &joinField)
{
    if (joinTable.trimmed().isEmpty() || keyField.trimmed().isEmpty() || joinField.trimmed().isEmpty())
        return;
    cjoin += QStringLiteral(" JOIN ") + joinTable.trimmed() + QStringLiteral(" ON ") + keyField.trimmed() +
             QStringLiteral(" == ") + joinField.trimmed();
}

void xsql::addleftjoin(const QString &joinTable, const QString &keyField, const QString &joinField)
{
    if (joinTable.trimmed().isEmpty() || keyField.trimmed().isEmpty() || joinField.trimmed().isEmpty())
        return;
    cjoin += QStringLiteral(" LEFT OUTER JOIN ") + joinTable.trimmed() + QStringLiteral(" ON ") +
             keyField.trimmed() + QStringLiteral(" == ") + joinField.trimmed();
}

void xsql::appendCondition(const QString &text)
{
    cwhere += (cwhere.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND")) + u' ' + text;
}

void xsql::addwhere(const QString &fieldName, const QString &fieldType, const Value &value,
                    const QString &compareType)
{
    const QString type = fieldType.trimmed().left(1).toUpper();
    // The field name becomes part of the statement text, so a name that isSqlFieldExpr() refuses
    // adds no condition, and the caller gets no signal.
    if (fieldName.trimmed().isEmpty() || type.isEmpty() || isempty(value) || !isSqlFieldExpr(fieldName))
        return;
    // The value as text by its own kind, then bound as the field type wants it.
    const QChar t = type.at(0);
    const QString text = localValueText(value, t);

    Value bound;
    bool textual = false;
    if (t == u'D') {
        bound = value.isDate() ? value : Value(strtotype(Value(text), u'D').toDate());
    } else if (t == u'N' || t == u'Y') {
        // Bound as a whole number, halves rounded away from zero: "2.5" becomes 3.
        bound = text.isEmpty() ? Value(qint64(0)) : Value(qint64(std::llround(text.toDouble())));
    } else if (t == u'L') {
        const QString u = text.toUpper();
        bound = Value(u != u".F.");
    } else {
        textual = true;
        bound = Value(text);
    }

    QString op = compareType.trimmed();
    QString place = QStringLiteral("?");
    // A given operator compares the text as it stands. Without one, a textual "Mei*" turns into a
    // LIKE pattern, while "Mei" is compared with "==".
    if (!op.isEmpty()) {
        op = u' ' + op + u' ';
    } else if (textual && (text.contains(u'*') || text.contains(u'?'))) {
        bound = Value(likePattern(text));
        op = QStringLiteral(" LIKE ");
        place += likeEscapeClause();
    } else {
        op = QStringLiteral(" == ");
    }
    appendCondition(fieldName.trimmed() + op + place);
    // Appended right after its place, so that the n-th "?" of cwhere takes the n-th value.
    m_whereParams.append(bound);
}

void xsql::addwherestring(const QString &whereString, const Params &params)
{
    if (whereString.trimmed().isEmpty())
        return;
    appendCondition(whereString.trimmed());
    // params must hold one value for each "?" in whereString, in order; otherwise the values of
    // later conditions shift to the wrong places.
    m_whereParams += params;
}

void xsql::addwheredaterange(const QString &fieldName, const QDate &from, const QDate &to)
{
    // With an invalid from and a valid to, addwhere() drops the empty lower bound and just the
    // "<=" condition remains. Two invalid dates add nothing.
    if (to.isValid()) {
        addwhere(fieldName, QStringLiteral("D"), Value(from), QStringLiteral(">="));
        addwhere(fieldName, QStringLiteral("D"), Value(to), QStringLiteral("<="));
    } else {
        addwhere(fieldName, QStringLiteral("D"), Value(from));
    }
}

void xsql::setgroupby(const QString &groupField)
{
    if (!groupField.trimmed().isEmpty())
        cgroupby = QStringLiteral(" GROUP BY ") + groupField.trimmed();
}

void xsql::setorder(const QString &orderFields)
{
    if (!orderFields.trimmed().isEmpty())
        corder = QStringLiteral(" ORDER BY ") + orderFields.trimmed();
}

void xsql::setinto(const QString &into)
{
    if (!into.trimmed().isEmpty())
        cinto = QStringLiteral(" INTO ") + into.trimmed();
}

void xsql::setintocursor(const QString &cursorName)
{
    if (!cursorName.trimmed().isEmpty())
        cinto = QStringLiteral(" INTO CURSOR ") + cursorName.trimmed();
}

bool xsql::buildsql()
{
    if (cselect.isEmpty() || cfrom.isEmpty())
        return false;
    // cwhere itself is left unchanged, so a second buildsql() does not add the test for deleted
    // records twice.
    const QString where = cwhere.isEmpty() ? QStringLiteral(" WHERE NOT DELETED()")
                                           : cwhere + QStringLiteral(" AND NOT DELETED()");
    csql = cselect + cfrom + cjoin + where + cgroupby + corder + cinto;
    m_params = m_whereParams;
    return true;
}

} // namespace kita
