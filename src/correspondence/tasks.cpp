/*
 * Counts and lists the due tasks of the current user and turns record references, two letters
 * followed by a number, into the form that opens them. Both task readers start from
 * currentTaskViewer(): countFaelligTasks builds its own count query around dueTaskCondition, while
 * dashboardTasks takes the rows of dueTaskRows and cuts them itself. taskRefId and taskRefKey take
 * apart what taskRef puts together, and referenceTarget reads its arguments through them.
 */
#include "correspondence/tasks.h"

#include "data/boenv.h"
#include "data/odbc.h"
#include "util/appcontext.h"

namespace kita {

namespace {

bool onServer()
{
    return systemSchema().isEmpty();
}

} // namespace

int countFaelligTasks(bool filterMan)
{
    Connection *c = systemConnection();
    if (!c)
        return 0;
    Params params;
    QString sql = QStringLiteral("SELECT count(*) FROM ") + systemTable(QStringLiteral("tasks")) +
                  QStringLiteral(" WHERE ") + dueTaskCondition(currentTaskViewer(), params);
    // dueTaskCondition has already put its values into params, so the client number must come
    // after them: the placeholders are filled by position and this one is the last.
    if (!onServer() || filterMan) {
        sql += QStringLiteral(" AND mannr = ?");
        params << Value(appContext().clientNumber());
    }
    return c->selectValue(sql, params, Value(qint64(0))).toInt();
}

QString getTaskPrio(const QString &prio)
{
    const QString p = prio.trimmed();
    QString s;
    if (p == u"0")
        s = QStringLiteral("Niedrig");
    else if (p == u"1")
        s = QStringLiteral("Normal");
    else if (p == u"2")
        s = QStringLiteral("Hoch");
    return s.leftJustified(7, u' ');
}

QList<DueTask> dashboardTasks(int limit, int *total)
{
    QList<DueTask> out;
    if (total)
        *total = 0;
    TaskViewer viewer = currentTaskViewer();
    viewer.ignoreGroup = true;
    const QueryResult r = dueTaskRows(viewer);
    if (total)
        *total = r.size();
    // The cut comes after total is set: 12 rows with a limit of 5 give a total of 12 and 5
    // entries.
    const int n = limit > 0 ? qMin(limit, r.size()) : r.size();
    for (int i = 0; i < n; ++i) {
        const auto &row = r.rows.at(i);
        out << DueTask{row.value(0).toInt(), row.value(1).toDate(), row.value(2).toString().trimmed(),
                       row.value(3).toString().trimmed()};
    }
    return out;
}

QString taskRefId(const QString &did)
{
    return did.trimmed().left(2).toLower();
}

qint64 taskRefKey(const QString &did)
{
    // "ki0000000012" gives 12; text without a number gives 0, which referenceTarget answers with
    // an empty target.
    return did.trimmed().mid(2).toLongLong();
}

QString taskRef(const QString &dataId, qint64 key)
{
    return dataId + QString::number(key).rightJustified(10, u'0');
}

ReferenceTarget referenceTarget(const QString &did, const QString &did1, bool forNote, const QString &boName)
{
    const QString id = taskRefId(did);
    const qint64 key = taskRefKey(did);
    const qint64 owner = taskRefKey(did1);
    // Here the form is opened on the owner from did1, and the record itself goes into the page
    // key: did "be0000000012" with did1 "ki0000000007" gives frmKind, 7, "b12".
    const auto page = [&](const char *form, const char *letter) {
        return ReferenceTarget{QString::fromLatin1(form), owner,
                               QString::fromLatin1(letter) + QString::number(key)};
    };
    if (key <= 0)
        return {};
    if (id == u"ki")
        return {QStringLiteral("frmKind"), key, QString()};
    if (id == u"mi")
        return {QStringLiteral("frmMitarb"), key, QString()};
    if (id == u"eb")
        return forNote ? ReferenceTarget{QStringLiteral("demerzber"), key, QString()} : page("frmKind", "e");
    if (id == u"be")
        return page("frmKind", "b");
    if (id == u"bg")
        return page("frmKind", "g");
    if (id == u"gk")
        return page("frmKind", "u");
    if (id == u"an")
        return page("frmMitarb", "a");
    if (id == u"gl")
        return page("frmMitarb", "g");
    QString name = boName.trimmed();
    if (name.isEmpty())
        return {};
    // The prefix is dropped in either case, so "boGruppe" and "Gruppe" both lead to "demGruppe".
    if (name.startsWith(QStringLiteral("bo"), Qt::CaseInsensitive))
        name = name.mid(2);
    return {QStringLiteral("dem") + name, key, QString()};
}

} // namespace kita
