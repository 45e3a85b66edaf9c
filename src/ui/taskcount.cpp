/*
 * Takes the text before the first ";" as the reference and counts its open tasks over the current
 * session's connection, answering 0 early when there is no reference, open session or task table.
 */
#include "ui/taskcount.h"

#include "data/session.h"

namespace kita {

int openTaskCount(const QString &references)
{
    const QString ref = references.section(u';', 0, 0).trimmed();
    Session *s = currentSession();
    if (ref.isEmpty() || !s || !s->isOpen())
        return 0;
    Connection &c = s->connection();
    const QString schema = QString::fromLatin1(Session::kSystemSchema);
    if (!c.tableExists(QStringLiteral("tasks"), schema))
        return 0;
    // A NULL erl counts as open, and a task that holds the reference in two fields counts once.
    return c
        .selectValue(
            QStringLiteral("SELECT count(*) FROM ") + schema +
                QStringLiteral(".tasks WHERE coalesce(erl, 0) = 0 AND (did1 = ? OR did2 = ? OR did3 = ?)"),
            {Value(ref), Value(ref), Value(ref)}, Value(qint64(0)))
        .toInt();
}

} // namespace kita
