/*
 * Defines the tables adressen, kind and erzber as data: columns, key and indexes are written out
 * as lists and handed to build, which turns each into a TableDef. The three belong together
 * through their numbers, since erzber carries both adrnr and kindnr, the key columns of the other
 * two. The same table and key names appear in the list of reorgTables, whose key is the one pack
 * uses to delete rows, so a renamed key has to be changed in both places.
 */
#include "data/schema_p.h"

namespace kita::schema {

// Returns a new list on each call, in the order adressen, kind, erzber. A column is given as name,
// type letter and, for 'C', a length; 'N' takes two numbers, as in 15, 0. The entry "*" has a name
// only and is left to build.
QList<TableDef> childTables()
{
    // In adressen, the flags erzber, mitarb, arzt, bzahler and others are separate 'L' columns, so
    // one row can carry several of them at once. The indexes on name and fname are built over
    // upper(...), and a search profits from them only if it compares the same expression.
    QList<TableDef> t;
    // clang-format off
    t << build({"adressen", "adrnr",
                {{"adrnr", 'I'},         {"adrid", 'I'},         {"einrichtng", 'M'},    {"anrede", 'C', 30},
                 {"titel", 'C', 25},     {"name", 'C', 35},      {"vorname", 'C', 35},   {"gebdatum", 'D'},
                 {"gebname", 'C', 30},   {"gebort", 'C', 30},    {"beruf", 'C', 80},     {"strasse", 'C', 30},
                 {"lkz", 'C', 3},        {"plz", 'C', 10},       {"wohnort", 'C', 30},   {"ortsteil", 'M'},
                 {"telefon", 'C', 30},   {"fax", 'C', 30},       {"telbez", 'M'},        {"telnum", 'M'},
                 {"email", 'M'},         {"email2", 'M'},        {"kontonr", 'C', 15},   {"bankname", 'M'},
                 {"blz", 'C', 10},       {"famstand", 'C', 2},   {"konfess", 'C', 2},    {"staatsang", 'C', 3},
                 {"doppstaat", 'C', 3},  {"geschlecht", 'C', 1}, {"bemerkung", 'M'},     {"fname", 'C', 50},
                 {"aktiv", 'L'},         {"wegfall", 'L'},       {"wegfallam", 'D'},     {"wegfgrund", 'M'},
                 {"var1", 'M'},          {"var2", 'M'},          {"var3", 'M'},          {"var4", 'M'},
                 {"var5", 'M'},          {"var6", 'M'},          {"var7", 'M'},          {"var8", 'M'},
                 {"var9", 'M'},          {"var10", 'M'},         {"erzber", 'L'},        {"mitarb", 'L'},
                 {"kategorien", 'M'},    {"arzt", 'L'},          {"kontoinh", 'M'},      {"briefanr", 'M'},
                 {"website", 'M'},       {"sonstige", 'L'},      {"*"},                  {"herkunft", 'C', 3},
                 {"extadrid", 'C', 15},  {"extadrpar", 'C', 12}, {"extadrnr", 'N', 15, 0}, {"arbeitgeb", 'I'},
                 {"arbgeb", 'L'},        {"bic", 'C', 11},       {"iban", 'C', 34},      {"bzahler", 'L'},
                 {"fachdienst", 'L'},    {"klstatus", 'C', 1},   {"klguid", 'C', 36},    {"klupdated", 'D'},
                 {"smnr", 'I'},          {"bexpnr", 'I'},        {"einrichtn2", 'M'},    {"sammelrec", 'L'},
                 {"jugendamt", 'L'},     {"praefix", 'C', 10},   {"ehrenamtl", 'L'},     {"ehrenamt", 'C', 40}},
                {{"iname", "upper(name)"}, {"iadrnr", "adrnr"}, {"ifname", "upper(fname)"}}});

    // Name, birth date and address are columns of kind itself, not a reference to adressen. The
    // shared ones mostly agree in width, such as name with 35 and fname with 50, but ortsteil is
    // 'M' there and 30 characters here, so a longer text does not fit when carried across. The
    // index names iname and ifname occur in both tables and identify an index only together with
    // its table.
    t << build({"kind", "kindnr",
                {{"kindnr", 'I'},         {"aufndat", 'D'},        {"austrdat", 'D'},       {"grunr", 'I'},
                 {"geschw1vn", 'C', 20},  {"geschw2vn", 'C', 20},  {"geschw3vn", 'C', 20},  {"geschw1gd", 'D'},
                 {"geschw2gd", 'D'},      {"geschw3gd", 'D'},      {"weitgeschw", 'M'},     {"abholer", 'M'},
                 {"hausarzt", 'I'},       {"krankkasse", 'M'},     {"gesbesond", 'M'},      {"geswastun", 'M'},
                 {"anzgeschw", 'N', 2, 0}, {"merkmale", 'M'},      {"besueinr", 'M'},       {"austrgrund", 'M'},
                 {"aktiv", 'L'},          {"sorgerecht", 'M'},     {"name", 'C', 35},       {"vorname", 'C', 35},
                 {"gebdatum", 'D'},       {"gebort", 'C', 30},     {"strasse", 'C', 30},    {"lkz", 'C', 3},
                 {"plz", 'C', 10},        {"wohnort", 'C', 30},    {"ortsteil", 'C', 30},   {"telefon", 'C', 30},
                 {"konfess", 'C', 2},     {"staatsang", 'C', 3},   {"doppstaat", 'C', 3},   {"geschlecht", 'C', 1},
                 {"bemerkung", 'M'},      {"fname", 'C', 50},      {"var1", 'M'},           {"var2", 'M'},
                 {"var3", 'M'},           {"var4", 'M'},           {"var5", 'M'},           {"var6", 'M'},
                 {"hilfeart", 'C', 2},    {"schulart", 'C', 2},    {"anmdat", 'D'},         {"tetanus", 'D'},
                 {"behbesch", 'L'},       {"behbdat", 'D'},        {"sprache", 'C', 30},    {"aktgruppen", 'M'},
                 {"*"},                   {"aufnvdat", 'D'},       {"symbol", 'C', 30},     {"gemnr", 'I'},
                 {"alleinheim", 'L'},     {"namenstag", 'C', 4},   {"status", 'C', 1},      {"extkindid", 'C', 14},
                 {"kindid", 'I'},         {"famsprnd", 'L'},       {"eihsgb12", 'L'},       {"eihsgb8", 'L'},
                 {"erzhsgb8", 'L'},       {"nachweisu", 'L'},      {"mbnr", 'I'},           {"wlwuneinr", 'I'},
                 {"wlalteinr", 'I'},      {"wlalt2einr", 'I'},     {"wlvorleinr", 'I'},     {"wlnotiz", 'M'},
                 {"wlstatus", 'C', 9},    {"eihkoerpb", 'L'},      {"eihgeistb", 'L'},      {"gekinr", 'I'},
                 {"altid", 'C', 12},      {"substatus", 'C', 1},   {"aufnvrueck", 'D'},     {"nachwimpf", 'L'},
                 {"nachwmimpf", 'L'},     {"ismmelddat", 'D'},     {"ismstatdat", 'D'},     {"ismmoeglab", 'D'},
                 {"ism1dat", 'D'},        {"ism2dat", 'D'},        {"ismzweifel", 'M'},     {"ismfrist", 'I'},
                 {"ismstatus", 'C', 10},  {"ebe2020", 'C', 10},    {"gebnotiz", 'M'},       {"klid", 'I'},
                 {"fdnr", 'I'},           {"kuendigung", 'D'},     {"klupdated", 'D'},      {"klstatus", 'C', 1},
                 {"klguid", 'C', 36}},
                {{"ifname", "upper(fname)"}, {"iname", "upper(name)"}, {"ikindnr", "kindnr"}}});

    // Each row ties one adrnr to one kindnr, so an address can belong to several children and a
    // child to several addresses. The row has its own key idnr, and nothing in this definition
    // makes the pair unique; code that adds a row must look for an existing one itself if it wants
    // no duplicates. The flags alleinerz, alleinsorg and beitrzahl sit here, so they hold for the
    // pair and not for the address as a whole.
    t << build({"erzber", "idnr",
                {{"idnr", 'I'},
                 {"lfdnr", 'I'},
                 {"adrnr", 'I'},
                 {"kindnr", 'I'},
                 {"alleinerz", 'L'},
                 {"alleinsorg", 'L'},
                 {"erzber", 'L'},
                 {"beitrzahl", 'L'},
                 {"bezzukind", 'C', 20},
                 {"abholer", 'L'},
                 {"*"},
                 {"post", 'L'},
                 {"klids", 'C', 80},
                 {"klguid", 'C', 36}},
                {{"iidnr", "idnr"}}});
    // clang-format on
    return t;
}

} // namespace kita::schema
