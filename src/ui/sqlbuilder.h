#pragma once

#include "data/connection.h"
#include "util/value.h"

#include <QString>

namespace kita {

// The simple statement builder of the local engine: a SELECT assembled from parts
// that each carry their keyword, so that the statement is their concatenation. It
// writes the local expression language ("==", "NOT DELETED()") and always leaves out
// deleted records. Values never enter the text: each condition value is a "?" place
// whose value is in params(), in order.
class xsql
{
public:
    xsql() { clear(); }

    QString cselect;
    QString cfrom;
    QString cjoin;
    QString cwhere;
    QString cgroupby;
    QString corder;
    QString cinto;
    QString csql;

    void clear();
    void setselect(const QString &selectFields);
    void setfrom(const QString &fromTables);
    void addjoin(const QString &joinTable, const QString &keyField, const QString &joinField);
    void addleftjoin(const QString &joinTable, const QString &keyField, const QString &joinField);
    // Nothing for an empty field, type or value (0, false, an empty date or text).
    void addwhere(const QString &fieldName, const QString &fieldType, const Value &value,
                  const QString &compareType = QString());
    void addwherestring(const QString &whereString, const Params &params = {});
    void addwheredaterange(const QString &fieldName, const QDate &from, const QDate &to);
    void setgroupby(const QString &groupField);
    void setorder(const QString &orderFields);
    void setinto(const QString &into);
    void setintocursor(const QString &cursorName);
    bool buildsql();

    // The values of the "?" places of csql (after buildsql), and of cwhere now.
    const Params &params() const { return m_params; }
    const Params &whereParams() const { return m_whereParams; }

private:
    void appendCondition(const QString &text);
    Params m_whereParams;
    Params m_params;
};

} // namespace kita
