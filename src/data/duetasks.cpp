/*
 * Builds the SQL test for tasks due to a viewer and runs it for the active client.
 * dueTaskCondition() grows text and bound values side by side, so each ? needs its value appended
 * in the same order. dueTaskRows() embeds that test in its own query.
 */
#include "data/duetasks.h"

#include "data/boenv.h"
#include "data/odbc.h"
#include "util/appcontext.h"

namespace kita {

namespace {

// An empty date is the empty text (or null) in the system folder and the zero date on
// a MySQL server: a set date is one from 1000-01-01 on.
QString isSet(const QString &column)
{
    return QStringLiteral("(") + column + QStringLiteral(" >= '1000-01-01')");
}

QString isEmptyDate(const QString &column)
{
    // Null becomes '', which sorts before '1000-01-01' as the zero date does, so all three forms
    // count as empty.
    return QStringLiteral("(coalesce(") + column + QStringLiteral(", '') < '1000-01-01')");
}

} // namespace

QString dueTaskCondition(const TaskViewer &viewer, Params &params, const QString &alias)
{
    const auto c = [&alias](const char *name) { return alias + QString::fromLatin1(name); };
    QString sql = QStringLiteral("coalesce(") + c("erl") + QStringLiteral(", 0) = 0 AND ((") +
                  isEmptyDate(c("vorlage")) + QStringLiteral(" AND ") + isEmptyDate(c("faellig")) +
                  QStringLiteral(") OR (") + isSet(c("vorlage")) + QStringLiteral(" AND ") + c("vorlage") +
                  QStringLiteral(" <= ?) OR (") + isSet(c("faellig")) + QStringLiteral(" AND ") +
                  c("faellig") + QStringLiteral(" <= ?)) AND (");
    // One value for each date limit above: a vorlage of yesterday makes a task due though its
    // faellig is next week.
    params << Value(viewer.today) << Value(viewer.today);
    // A task with vorluser 0 and mgnr 7 passes here only when the group is ignored; otherwise it
    // needs a later branch.
    if (viewer.ignoreGroup)
        sql += QStringLiteral("coalesce(") + c("vorluser") + QStringLiteral(", 0) = 0");
    else
        sql += QStringLiteral("(coalesce(") + c("vorluser") + QStringLiteral(", 0) = 0 AND coalesce(") +
               c("mgnr") + QStringLiteral(", 0) = 0)");
    sql += QStringLiteral(" OR ") + c("vorluser") + QStringLiteral(" = ? OR ") + c("ccuser") +
           QStringLiteral(" = ?");
    params << Value(viewer.user) << Value(viewer.user);
    // Group 0 adds no branch, since mgnr = 0 would let in other users' tasks that carry no group.
    if (!viewer.ignoreGroup && viewer.group > 0) {
        sql += QStringLiteral(" OR ") + c("mgnr") + QStringLiteral(" = ?");
        params << Value(viewer.group);
    }
    return sql + u')';
}

TaskViewer currentTaskViewer()
{
    return TaskViewer{boUserNumber(), boClientGroupNumber(), appContext().today()};
}

QueryResult dueTaskRows(const TaskViewer &viewer)
{
    QueryResult r;
    Connection *c = systemConnection();
    if (!c || !c->tableExists(QStringLiteral("tasks"), systemSchema()))
        return r;
    Params params;
    const QString sql = QStringLiteral("SELECT tasknr, faellig, betreff, prio FROM ") +
                        systemTable(QStringLiteral("tasks")) + QStringLiteral(" WHERE ") +
                        dueTaskCondition(viewer, params) +
                        QStringLiteral(" AND mannr = ? ORDER BY faellig DESC, vorlage");
    // Appended after the condition's values because its ? stands last.
    params << Value(appContext().clientNumber());
    if (!c->query(sql, params, r))
        r = QueryResult();
    return r;
}

} // namespace kita
