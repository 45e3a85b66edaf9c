/*
 * Describes the tables for groups, a child's dated assignments, bookings, meals and contracts, and
 * the municipalities, youth offices and schools. gruki, belegung, essenbuc and vertrag each carry
 * kindnr with a from and a to date, so a child can have several rows over time and a reader has to
 * pick the one whose period holds the day in question. No definition keeps such periods from
 * overlapping; that is left to the code that writes the rows.
 */
#include "data/schema_p.h"

namespace kita::schema {

// Lists without the "*" entry spell out mnr, anldat, aendat, anluser and aenuser themselves.
// Adding "*" to one of those would risk naming these columns twice.
QList<TableDef> groupTables()
{
    // gruppe is indexed by bez as well as by its key. klguid has room for a GUID with its hyphens,
    // 32 + 4 = 36 characters, but not for braces around it. klupdated is a plain date, so two
    // updates on one day look the same.
    QList<TableDef> t;
    // clang-format off
    t << build({"gruppe", "grunr",
                {{"grunr", 'I'},
                 {"bez", 'C', 60},
                 {"zeiten", 'C', 150},
                 {"typ", 'C', 1},
                 {"anldat", 'T'},
                 {"aendat", 'T'},
                 {"anluser", 'I'},
                 {"aenuser", 'I'},
                 {"mbnr", 'I'},
                 {"mnr", 'I'},
                 {"archiv", 'L'},
                 {"bcolor", 'I'},
                 {"extgrunr", 'N', 15, 0},
                 {"klexport", 'L'},
                 {"klid", 'I'},
                 {"klupdated", 'D'},
                 {"klguid", 'C', 36}},
                {{"ibez", "bez"}, {"igrunr", "grunr"}}});

    // The 0 in the typ entry is the decimals place, needed only to reach the null flag behind it.
    // Code reading typ must expect null as well as an empty text.
    t << build({"gruki", "gknr",
                {{"gknr", 'I'},
                 {"kindnr", 'I'},
                 {"grunr", 'I'},
                 {"gkvon", 'D'},
                 {"gkbis", 'D'},
                 {"typ", 'C', 1, 0, true}, // the one column that accepts null
                 {"bemerk", 'M'},
                 {"*"}},
                {{"igknr", "gknr"}}});

    // Widths set the ranges here: betrtage holds one digit, panteil ends at 99 and butage at 999.
    // foerdja and foerdnein are two separate flags, so a row can have neither set, and nothing in
    // the definition rules out both.
    t << build({"belegung", "idnr",
                {{"idnr", 'I'},          {"kindnr", 'I'},        {"belvon", 'D'},        {"belbis", 'D'},
                 {"zeitkat", 'C', 2},    {"gewkat", 'C', 2},     {"bemerk", 'M'},        {"zeiten", 'M'},
                 {"*"},                  {"behindert", 'L'},     {"migration", 'L'},     {"schulkind", 'L'},
                 {"krippenk", 'L'},      {"keinunter3", 'L'},    {"foerdja", 'L'},       {"foerdnein", 'L'},
                 {"art", 'C', 1},        {"bez", 'C', 40},       {"panteil", 'N', 2, 0}, {"gemnr", 'I'},
                 {"buzeitkat", 'N', 2, 0}, {"butage", 'N', 3, 0}, {"btmode", 'C', 1},    {"zkmanu", 'L'},
                 {"ferien", 'C', 8},     {"mittagvpfl", 'L'},    {"bulage", 'C', 1},     {"vorkurs", 'L'},
                 {"vorschule", 'L'},     {"vorschulk", 'L'},     {"klasse", 'N', 2, 0},  {"klassebez", 'C', 10},
                 {"schule", 'I'},        {"mbnr", 'I'},          {"betrstd", 'Y'},       {"betrtage", 'N', 1, 0},
                 {"plsplitt", 'L'},      {"einschul", 'C', 1},   {"fbezirk", 'L'},       {"fixunter3", 'L'},
                 {"keinebzus", 'L'}},
                {{"iidnr", "idnr"}, {"ibelvon", "belvon", Collation::Machine}}});

    // hj1 and hj2 are fixed-width texts of 185 characters, so code that goes through them by
    // position must stay within that length.
    t << build({"kijas", "idnr",
                {{"idnr", 'I'},
                 {"jahr", 'N', 4, 0},
                 {"refnr", 'I'},
                 {"hj1", 'C', 185},
                 {"hj2", 'C', 185},
                 {"art", 'C', 1},
                 {"par", 'C', 10},
                 {"*"}},
                {{"iidnr", "idnr"}}});

    // This table is indexed on mnr without a "*" entry, which works because mnr is in its own
    // list.
    t << build({"essenart", "eanr",
                {{"eanr", 'I'},
                 {"id", 'C', 10},
                 {"bez", 'C', 80},
                 {"mnr", 'I'},
                 {"anldat", 'T'},
                 {"aendat", 'T'},
                 {"anluser", 'I'},
                 {"aenuser", 'I'}},
                {{"ieanr", "eanr"}, {"imnr", "mnr"}}});

    // The weekdays are seven separate flags that apply within esvon to esbis. A row from Monday 2
    // to Friday 27 September 2024 with esmo and esmi set covers 4 weeks of 2 days, so 8 days.
    t << build({"essenbuc", "esnr",
                {{"esnr", 'I'},
                 {"kindnr", 'I'},
                 {"eanr", 'I'},
                 {"esvon", 'D'},
                 {"esbis", 'D'},
                 {"esmo", 'L'},
                 {"esdi", 'L'},
                 {"esmi", 'L'},
                 {"esdo", 'L'},
                 {"esfr", 'L'},
                 {"essa", 'L'},
                 {"esso", 'L'},
                 {"bemerk", 'M'},
                 {"*"}},
                {{"iesnr", "esnr"}, {"imnr", "mnr"}, {"ikindnr", "kindnr"}}});

    // Neither gruki nor belegung has a vgnr column, so a contract meets them only through kindnr
    // and the dates. A new vertragbis does not by itself end a group assignment or a booking.
    t << build({"vertrag", "vgnr",
                {{"vgnr", 'I'},
                 {"kindnr", 'I'},
                 {"mbnr", 'I'},
                 {"anmeldung", 'D'},
                 {"vertragvon", 'D'},
                 {"vertragbis", 'D'},
                 {"gedruckt", 'D'},
                 {"rueckgabe", 'D'},
                 {"kuendigung", 'D'},
                 {"status", 'C', 1},
                 {"substatus", 'C', 1},
                 {"bez", 'C', 80},
                 {"bemerk", 'M'},
                 {"austrgrund", 'M'},
                 {"*"}},
                {{"ivgnr", "vgnr"}, {"ikindnr", "kindnr"}, {"imnr", "mnr"}}});

    // belegung and bbeleg refer to a row here by gemnr. bez is 30 characters wide against 40 in
    // jugamt and schule, so a longer label fits there but not here.
    t << build({"gemeinde", "gemnr",
                {{"gemnr", 'I'},        {"mgrnr", 'I'},        {"name", 'C', 50},     {"name2", 'C', 50},
                 {"ansprechp", 'C', 50}, {"strasse", 'C', 40}, {"lkz", 'C', 3},       {"plz", 'C', 10},
                 {"wohnort", 'C', 30},  {"telefon", 'C', 30},  {"fax", 'C', 30},      {"email", 'C', 80},
                 {"bemerkung", 'M'},    {"gemkz", 'C', 7},     {"anldat", 'T'},       {"aendat", 'T'},
                 {"anluser", 'I'},      {"aenuser", 'I'},      {"bez", 'C', 30},      {"mnr", 'I'},
                 {"sitzgem", 'L'},      {"fadnr", 'N', 15, 0}, {"objnr", 'N', 5, 0},  {"fadid", 'C', 15}},
                {{"igemnr", "gemnr"}}});

    // The key janr is also stored in kindbetr and bbeleg, so deleting a row here would leave those
    // references without a target.
    t << build({"jugamt", "janr",
                {{"janr", 'I'},         {"mnr", 'I'},          {"name", 'C', 50},     {"name2", 'C', 50},
                 {"ansprechp", 'C', 50}, {"strasse", 'C', 40}, {"lkz", 'C', 3},       {"plz", 'C', 10},
                 {"wohnort", 'C', 30},  {"telefon", 'C', 30},  {"fax", 'C', 30},      {"email", 'C', 80},
                 {"bemerkung", 'M'},    {"adrnr", 'I'},        {"anldat", 'T'},       {"aendat", 'T'},
                 {"anluser", 'I'},      {"aenuser", 'I'},      {"bez", 'C', 40},      {"praefix", 'C', 10},
                 {"fadnr", 'N', 15, 0}, {"objnr", 'N', 5, 0},  {"fadid", 'C', 15}},
                {{"ijanr", "janr"}}});

    // Unlike gemeinde and jugamt, a school has no fadnr, objnr or fadid, so code shared by the
    // three must not expect these columns.
    t << build({"schule", "sunr",
                {{"sunr", 'I'},         {"mnr", 'I'},          {"name", 'C', 50},     {"name2", 'C', 50},
                 {"ansprechp", 'C', 50}, {"strasse", 'C', 40}, {"lkz", 'C', 3},       {"plz", 'C', 10},
                 {"wohnort", 'C', 30},  {"telefon", 'C', 30},  {"fax", 'C', 30},      {"email", 'C', 80},
                 {"bemerkung", 'M'},    {"anldat", 'T'},       {"aendat", 'T'},       {"anluser", 'I'},
                 {"aenuser", 'I'},      {"bez", 'C', 40}},
                {{"isunr", "sunr"}}});
    // clang-format on
    return t;
}

} // namespace kita::schema
