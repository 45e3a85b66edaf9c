#include "data/schema_p.h"

namespace kita::schema {

// The lock table and the four name lists of a client. The name lists have no
// key: the name itself identifies the entry.
QList<TableDef> baseTables()
{
    QList<TableDef> t;
    // clang-format off
    t << build({"block", "",
                {{"lkey", 'C', 20}, {"lstat", 'I'}, {"ldat", 'T'}, {"mnr", 'I'}, {"usernr", 'I'}},
                {{"ilkey", "upper(lkey)"}}});
    t << build({"kategori", "", {{"bez", 'C', 40}, {"*"}}, {}});
    t << build({"merkmal", "", {{"bez", 'C', 40}, {"fix", 'L'}, {"*"}}, {}});
    t << build({"aktgru", "", {{"bez", 'C', 40}, {"*"}}, {}});
    t << build({"sprache", "",
                {{"bez", 'C', 40}, {"mnr", 'I'}, {"anldat", 'T'}, {"aendat", 'T'}, {"anluser", 'I'}, {"aenuser", 'I'}},
                {}});
    // clang-format on
    return t;
}

} // namespace kita::schema
