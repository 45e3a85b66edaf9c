/*
 * Keeps the autotext entries of the system folder and looks up an entry's text by its abbreviation
 * over the system connection.
 */
#include "correspondence/autotext.h"

#include "data/odbc.h"
#include "data/sysids.h"

namespace kita {

bosysatt::bosysatt()
{
    define({.table = "sysatt", .key = "idnr", .dsid = "", .path = "%s\\", .appendonsave = true});
    cname = QStringLiteral("Autotext");
    lgenerickey = false;
}

bool bosysatt::setdefaultvalues()
{
    ds.set(QStringLiteral("idnr"), NewIntSysID(QStringLiteral("AUTOTEXT")));
    return true;
}

QString autotextFor(const QString &id)
{
    Connection *c = systemConnection();
    // Without a system connection, or for an empty id, the answer is an empty string and no query
    // runs.
    if (!c || id.isEmpty())
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT text FROM ") + systemTable(QStringLiteral("sysatt")) +
                          QStringLiteral(" WHERE id = ?"),
                      {Value(id)}, Value(QString()))
        .toString();
}

} // namespace kita
