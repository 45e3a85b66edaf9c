#pragma once

#include "data/connection.h"
#include "data/likepattern.h"
#include "data/whereitem.h"
#include "util/value.h"

#include <QString>
#include <functional>

namespace kita {

// The query builder: one SELECT composed from a table part, a field list, a fixed
// condition, per-search joins and items, grouping and order; run into a cursor.
// Conditions and joins are the program's own text in the local expression language;
// every value reaches the statement as a "?" place with its bound parameter (params()),
// in either mode, so typed values never become SQL text. In server mode ".T.", ".F."
// and "==" are rewritten outside quoted literals only.
class xsqlbuilder
{
public:
    explicit xsqlbuilder(const QString &dataId = QString());

    QString cmode = QStringLiteral("f"); // "f" local, "o" SQL server
    QString cdataid;
    QString cdialect = QStringLiteral("sqlite"); // of the server in mode "o"
    QString cfrom;
    QString cfields;
    QString cjoin;
    QString cwhere;
    QString caddjoin;
    QString caddwhere;
    QString cgroupby;
    QString corder;
    QString cinto;
    QString ckeyfield;
    QString ckeyalias;
    bool lignorecase = false;
    QString csql;
    qint64 nrecordsfound = 0;

    void setmode(const QString &dataId);
    void setfrom(const QString &from);
    void setfields(const QString &fields);
    void setwhere(const QString &condition, const Params &params = {});
    void addwherestr(const QString &condition, const Params &params = {});
    void addjoinstr(const QString &join);
    void addwhere(const QString &field, const QString &type, const Value &value,
                  const QString &op = QString());
    void addwheredaterange(const QString &field, const QDate &from, const QDate &to);
    void setorder(const QString &order);
    void setgroupby(const QString &groupBy);
    void setinto(const QString &into);
    void setintocursor(const QString &cursorName);
    // One item with "?" places; its values are appended to params. Empty when the field
    // or type is empty or the field is not a field expression.
    QString buildwhereitem(const QString &field, const QString &type, const Value &value, const QString &op,
                           Params *params) const;
    bool buildsql();
    bool buildsqlwithkeycursor(const QString &keyCursor);
    bool read(const QString &cursorName);
    bool sqlselect(const QString &cursorName);
    bool runsql();
    void editsql();
    void clear();
    void clearall();

    // The values of the "?" places of csql, in order.
    const Params &params() const { return m_params; }
    // The statement in the dialect it runs in (local text translated for SQLite).
    QString executableSql() const;

    // Statements are shown under the title "SQL-Ausdruck" through uiHooks().sqlViewer
    // (the window side's memo dialog), else as a message through the prompter.

private:
    QString serverText(const QString &text) const;
    // How this builder writes a condition item.
    WhereItemRules rules() const;
    // " WHERE ", the collected items and the fixed condition, each followed by " AND ",
    // closed by the rule of deleted records; their values go into params.
    QString conditionPart(bool cutOnly, Params &params) const;
    // The fixed and collected joins, the condition part, grouping and order.
    QString statementTail(const QString &where) const;
    Connection *connection() const;

    Params m_whereParams;
    Params m_addParams;
    Params m_params;
};

} // namespace kita
