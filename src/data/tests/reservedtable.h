#pragma once

#include "data/catalogue.h"
#include "data/sqliteconnection.h"

#include <QString>
#include <gtest/gtest.h>

namespace kita::test {

// A local database file with the table "bandcopy", whose columns are named like
// reserved words as the parameters' "group" and the report bands' "else", and one
// row: 1, "Kopf", "sonst".
inline void writeReservedWordsTable(const QString &file)
{
    SqliteConnection c;
    ASSERT_TRUE(c.open(file));
    TableDef t;
    t.name = QStringLiteral("bandcopy");
    t.keyField = QStringLiteral("id");
    t.fields = {FieldDef{QStringLiteral("id"), u'I', 4}, FieldDef{QStringLiteral("group"), u'C', 20},
                FieldDef{QStringLiteral("else"), u'M', 4}};
    for (const QString &sql : Catalogue::sqliteDdl(t, QStringLiteral("main")))
        ASSERT_TRUE(c.exec(sql)) << c.lastError().toStdString();
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO bandcopy VALUES (1, 'Kopf', 'sonst')")));
}

} // namespace kita::test
