#include "data/schema_p.h"

namespace kita::schema {

// The lock table, the four name lists and the two code tables of a client. The name
// lists have no key: the name itself identifies the entry. The code tables
// (denominations, nationalities) are keyed by the code the user enters; they carry no
// client number, so that on the SQL server all clients share one list.
QList<TableDef> baseTables()
{
    QList<TableDef> t;
    // clang-format off
    t << build({"block", "",
                {{"lkey", 'C', 20}, {"lstat", 'I'}, {"ldat", 'T'}, {"mnr", 'I'}, {"usernr", 'I'}, {"lproc", 'C', 100}},
                {{"ilkey", "upper(lkey)"}}});
    t << build({"kategori", "", {{"bez", 'C', 40}, {"*"}}, {}});
    t << build({"merkmal", "", {{"bez", 'C', 40}, {"fix", 'L'}, {"*"}}, {}});
    t << build({"aktgru", "", {{"bez", 'C', 40}, {"*"}}, {}});
    t << build({"sprache", "",
                {{"bez", 'C', 40}, {"mnr", 'I'}, {"anldat", 'T'}, {"aendat", 'T'}, {"anluser", 'I'}, {"aenuser", 'I'}},
                {}});
    t << build({"konfess", "id",
                {{"id", 'C', 2}, {"bez", 'C', 40}, {"anldat", 'T'}, {"aendat", 'T'}, {"anluser", 'I'}, {"aenuser", 'I'}},
                {{"iid", "id"}}});
    t << build({"stangeh", "id",
                {{"id", 'C', 3}, {"bez", 'C', 40}, {"anldat", 'T'}, {"aendat", 'T'}, {"anluser", 'I'}, {"aenuser", 'I'}},
                {{"iid", "id"}}});
    // clang-format on
    return t;
}

} // namespace kita::schema
