#pragma once

// Internal: the compact builders the system and service table definitions are
// written with, and the creation of such a group of tables.

#include "data/catalogue.h"
#include "data/session.h"

#include <QStringList>

namespace kita::systabledefs {

inline FieldDef f(const char *name, char type, int width = 0, int decimals = 0)
{
    return FieldDef{QString::fromLatin1(name), QChar(type), width, decimals};
}

// A table of the system schema with its key column.
inline TableDef sys(const char *name, const char *key, QList<FieldDef> fields, QList<IndexTag> tags = {})
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.keyField = QString::fromLatin1(key);
    t.fields = std::move(fields);
    t.scope = TableScope::System;
    t.tags = std::move(tags);
    return t;
}

// The same with the usual key column idnr.
inline TableDef sys(const char *name, QList<FieldDef> fields, QList<IndexTag> tags = {})
{
    return sys(name, "idnr", std::move(fields), std::move(tags));
}

inline IndexTag tag(const char *name, const char *expr, bool unique = false)
{
    return IndexTag{QString::fromLatin1(name), QString::fromLatin1(expr), unique};
}

// A data id of a system table; server says whether its data lies on the SQL server.
inline void addSystemDataId(Catalogue &cat, const char *dataId, const char *table, bool server)
{
    DataIdDef d;
    d.id = QString::fromLatin1(dataId);
    d.table = QString::fromLatin1(table);
    d.pathMacro = QStringLiteral("%s\\");
    d.server = server;
    cat.addDataId(d);
}

// Creates the registered tables of the names in the system schema of c; false
// at the first that is unknown or cannot be created.
inline bool createSystemSchemaTables(Connection &c, const QStringList &names)
{
    for (const QString &name : names) {
        const TableDef *t = Catalogue::instance().table(name);
        if (!t || !Catalogue::createTable(c, *t, QString::fromLatin1(Session::kSystemSchema)))
            return false;
    }
    return true;
}

} // namespace kita::systabledefs
