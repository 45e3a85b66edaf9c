/*
 * Numbers new text blocks, fills in missing texts and looks up single blocks. setdefaultvalues
 * takes the number from getnextidnr, and beforesavedataset completes the record before it is
 * stored. GetTextBS needs no botextbs object and queries the current session directly.
 */
#include "data/textbs.h"

#include "data/connection.h"
#include "data/services_tables.h"
#include "data/session.h"

namespace kita {

botextbs::botextbs()
{
    registerServiceTables();
    define({.table = "textbs", .key = "idnr", .name = "Textbaustein", .path = "%g\\", .foreignkey = "group"});
}

qint64 botextbs::getnextidnr()
{
    if (!linitialised)
        init();
    Session *s = currentSession();
    if (!s || !s->isOpen() || qualifiedTable().isEmpty())
        return 1;
    // max() over an empty table is NULL, which coalesce turns into 0, so numbering starts at 1; a
    // largest key of 7 gives 8, and gaps below it stay unused.
    return s->connection()
        .selectValue(QStringLiteral("SELECT coalesce(max(idnr), 0) + 1 FROM ") + qualifiedTable(), {},
                     Value(qint64(1)))
        .toInt();
}

bool botextbs::setdefaultvalues()
{
    ds.set(QStringLiteral("idnr"), getnextidnr());
    return true;
}

bool botextbs::beforesavedataset()
{
    if (ds.value(QStringLiteral("text")).toString().trimmed().isEmpty())
        ds.set(QStringLiteral("text"), ds.value(QStringLiteral("name")));
    return true;
}

QString GetTextBS(qint64 n, const QString &field)
{
    registerServiceTables();
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return QString();
    // A column name cannot be bound like idnr, so it is chosen from two fixed names; a field other
    // than "NAME" gives the text.
    const QString column = field.trimmed().compare(u"NAME", Qt::CaseInsensitive) == 0
                               ? QStringLiteral("name")
                               : QStringLiteral("text");
    return s->connection()
        .selectValue(QStringLiteral("SELECT \"") + column + QStringLiteral("\" FROM ") +
                         QString::fromLatin1(Session::kSystemSchema) +
                         QStringLiteral(".textbs WHERE idnr = ?"),
                     {n}, Value(QString()))
        .toString()
        .trimmed();
}

} // namespace kita
