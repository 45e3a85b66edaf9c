/*
 * Lays down the staff records, their functions and contracts, the duty roster and the
 * appointments, each row passed through build and appended in order. adrnr is the thread through
 * the staff part: it is the key of mitarb and a plain column in the tables that may hold several
 * rows for one person. The roster tables join through dpnr and dznr instead. The tags decide which
 * of these columns can be sought, since the server code makes its indexes from them.
 */
#include "data/schema_p.h"

namespace kita::schema {

QList<TableDef> staffTables()
{
    QList<TableDef> t;
    // clang-format off
    t << build({"mitarb", "adrnr",
                {{"adrnr", 'I'},          {"eintrdatum", 'D'},     {"funktion", 'C', 40},   {"austrdat", 'D'},
                 {"status", 'C', 20},     {"initialen", 'C', 3},   {"*"},                   {"mabid", 'I'},
                 {"stellung", 'C', 2},    {"ausbildung", 'C', 2},  {"ordnr", 'I'},          {"mbnr", 'I'},
                 {"bcolor", 'I'},         {"persid", 'C', 20},     {"ausbabsdat", 'D'},     {"ausbabschl", 'M'},
                 {"bemerkung", 'M'},      {"nachwmimpf", 'L'},     {"ismmelddat", 'D'},     {"ismstatdat", 'D'},
                 {"ismmoeglab", 'D'},     {"ism1dat", 'D'},        {"ism2dat", 'D'},        {"ismzweifel", 'M'},
                 {"ismfrist", 'I'},       {"ismstatus", 'C', 10},  {"klexport", 'L'},       {"klid", 'I'},
                 {"klupdated", 'D'},      {"klstatus", 'C', 1},    {"klguid", 'C', 36},     {"fuehrzeugn", 'D'}},
                {{"iadrnr", "adrnr"}}});

    // Not to be confused with the column funktion of mitarb and grultg: those hold a text of up to
    // 40 characters, while mabfun refers to this table by funr.
    t << build({"funktion", "funr", {{"funr", 'I'}, {"bez", 'C', 80}, {"typ", 'C', 1}, {"*"}}, {{"ifunr", "funr"}}});

    // Joins adrnr of mitarb with funr of funktion. The key is the row's own mfnr, so the same pair
    // may occur more than once, for example with different dates in fuvon and fubis.
    t << build({"mabfun", "mfnr",
                {{"mfnr", 'I'},
                 {"adrnr", 'I'},
                 {"funr", 'I'},
                 {"fuvon", 'D'},
                 {"fubis", 'D'},
                 {"vorlagedat", 'D'},
                 {"betreff", 'C', 80},
                 {"typ", 'C', 1},
                 {"bemerk", 'M'},
                 {"*"}},
                {{"imfnr", "mfnr"}, {"iadrnr", "adrnr"}}});

    // Keyed by idnr and not by adrnr, so one person can have several rows here, against a single
    // one in mitarb. iadrnr gathers them.
    t << build({"anstell", "idnr",
                {{"idnr", 'I'},          {"adrnr", 'I'},          {"beginndat", 'D'},      {"enddat", 'D'},
                 {"arbzeit", 'Y'},       {"urlaub", 'N', 2, 0},   {"qualifik", 'C', 1},    {"bemerk", 'M'},
                 {"status", 'C', 1},     {"vertragart", 'C', 1},  {"taetigkeit", 'C', 40}, {"*"},
                 {"zeiten", 'M'},        {"ersatzkr", 'L'},       {"nebenberuf", 'L'},     {"arbbereich", 'C', 2},
                 {"arbzeitab2", 'Y'},    {"arbbereic2", 'C', 2},  {"beginnmode", 'C', 1},  {"endmode", 'C', 1},
                 {"mbnr1", 'I'},         {"mbnr2", 'I'},          {"mbnr3", 'I'},          {"mbstd2", 'Y'},
                 {"mbstd3", 'Y'},        {"arbzeitb", 'Y'},       {"persbonus", 'L'},      {"stathide", 'L'}},
                {{"iidnr", "idnr"}, {"iadrnr", "adrnr"}}});

    // Only the key has a tag. A search by adrnr or grunr therefore finds no index from this row
    // and reads through the table.
    t << build({"grultg", "idnr",
                {{"idnr", 'I'},
                 {"lfdnr", 'I'},
                 {"adrnr", 'I'},
                 {"grunr", 'I'},
                 {"funktion", 'C', 40},
                 {"glvon", 'D'},
                 {"glbis", 'D'},
                 {"*"}},
                {{"iidnr", "idnr"}}});

    t << build({"diensta", "idnr",
                {{"idnr", 'I'},
                 {"typ", 'C', 2},
                 {"bcolor", 'I'},
                 {"bez", 'C', 40},
                 {"id", 'C', 4},
                 {"ordnr", 'I'},
                 {"begzeit", 'C', 5},
                 {"endzeit", 'C', 5},
                 {"*"}},
                {{"iidnr", "idnr"}, {"imnr", "mnr"}}});

    // The common columns are written out because mnr comes first here, while "*" would put it
    // last. The same holds for dienstwt and dienstz.
    t << build({"dienstp", "dpnr",
                {{"dpnr", 'I'},
                 {"dpvnr", 'I'},
                 {"von", 'D'},
                 {"bis", 'D'},
                 {"typ", 'C', 1},
                 {"bez", 'C', 80},
                 {"mnr", 'I'},
                 {"anldat", 'T'},
                 {"aendat", 'T'},
                 {"anluser", 'I'},
                 {"aenuser", 'I'}},
                {{"idpnr", "dpnr"}, {"idpvnr", "dpvnr"}, {"imnr", "mnr"}}});

    // Carries the keys of both dienstp (dpnr) and dienstz (dznr), each with a tag. When an
    // existing server table lacks dpnr, the update adds the column and at once an index on it.
    t << build({"dienstwt", "dwtnr",
                {{"dwtnr", 'I'},
                 {"dznr", 'I'},
                 {"dpnr", 'I'},
                 {"typ", 'C', 1},
                 {"von", 'D'},
                 {"bis", 'D'},
                 {"adrnr", 'I'},
                 {"wot", 'N', 1, 0},
                 {"info", 'M'},
                 {"mnr", 'I'},
                 {"anldat", 'T'},
                 {"aendat", 'T'},
                 {"anluser", 'I'},
                 {"aenuser", 'I'}},
                {{"idwtnr", "dwtnr"}, {"iadrnr", "adrnr"}, {"idznr", "dznr"}, {"idpnr", "dpnr"}, {"imnr", "mnr"}}});

    // A row can be sought by dhash alone, without comparing the ten columns d1 to d10. The index
    // made from the tag is not unique, so the same dhash may stand in several rows.
    t << build({"dienstz", "dznr",
                {{"dznr", 'I'},
                 {"d1", 'C', 35},
                 {"d2", 'C', 35},
                 {"d3", 'C', 35},
                 {"d4", 'C', 35},
                 {"d5", 'C', 35},
                 {"d6", 'C', 35},
                 {"d7", 'C', 35},
                 {"d8", 'C', 35},
                 {"d9", 'C', 35},
                 {"d10", 'C', 35},
                 {"dhash", 'C', 16},
                 {"mnr", 'I'},
                 {"anldat", 'T'},
                 {"aendat", 'T'},
                 {"anluser", 'I'},
                 {"aenuser", 'I'}},
                {{"idznr", "dznr"}, {"idhash", "dhash"}, {"imnr", "mnr"}}});

    // "*" stands in the middle, so the columns from azstunden on follow mnr. itermid yields no
    // server index, since the primary key covers termid; beginndat and extguid get one each.
    t << build({"termin", "termid",
                {{"termid", 'I'},        {"beginndat", 'D'},      {"enddat", 'D'},         {"beginnzeit", 'C', 5},
                 {"endzeit", 'C', 5},    {"ganztag", 'L'},        {"typ", 'C', 1},         {"adrnr", 'I'},
                 {"kategorie", 'M'},     {"einrid", 'I'},         {"gruppeid", 'I'},       {"betreff", 'C', 100},
                 {"text", 'M'},          {"status", 'C', 1},      {"*"},                   {"azstunden", 'Y'},
                 {"urlaubtage", 'Y'},    {"fix", 'L'},            {"storno", 'L'},         {"expstatus", 'C', 1},
                 {"oldterm", 'C', 32},   {"subtyp", 'C', 4},      {"fehlzeit", 'L'},       {"extguid", 'C', 36}},
                {{"ibeginndat", "beginndat"}, {"iextguid", "extguid"}, {"itermid", "termid"}}});
    // clang-format on
    return t;
}

} // namespace kita::schema
