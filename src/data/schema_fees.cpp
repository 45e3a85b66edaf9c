/*
 * Lists the tables of the fee side, from fee types and their dated rates through schemes,
 * templates and agreements to billing documents, their items and the billing runs. Rows refer to
 * each other by integer keys: a bartnr in a rate, scheme, template, agreement or item is the key
 * of a beitrart row. The definitions state no foreign keys, so the code that writes the rows must
 * keep these references valid and write the row referred to first, as its key is needed.
 */
#include "data/schema_p.h"

namespace kita::schema {

// createBeitragsvorgaben and its helpers use these table, key and field names as literals.
// Renaming one here means changing it there too, also in the list of counters, where a table and
// its key column stand side by side.
QList<TableDef> feeTables()
{
    // In beitrart, barttyp tells whether the subsidy's fee type is already there:
    // addBeitragszuschuss counts the rows with "BZ". It first probes for the column itself and
    // returns true without adding anything when that is missing, so a renamed barttyp would stop
    // the addition without an error.
    QList<TableDef> t;
    // clang-format off
    t << build({"beitrart", "bartnr",
                {{"bartnr", 'I'},        {"bez", 'C', 40},        {"mnr", 'I'},            {"anldat", 'T'},
                 {"aendat", 'T'},        {"anluser", 'I'},        {"aenuser", 'I'},        {"kostenst", 'C', 25},
                 {"text", 'C', 40},      {"steuerrel", 'L'},      {"multiple", 'L'},       {"multimode", 'C', 2},
                 {"variabel", 'L'},      {"abrart", 'C', 1},      {"status", 'C', 1},      {"typ", 'C', 2},
                 {"bbereich", 'C', 1},   {"kurzbez", 'C', 20},    {"id", 'C', 15},         {"barttyp", 'C', 2},
                 {"faelligtag", 'N', 2, 0}, {"refbartnr", 'I'},   {"bedingung", 'C', 100}, {"berformel", 'C', 100}},
                {{"ibartnr", "bartnr"}}});

    // Amounts live apart from the fee type so that each can have its own period. Defaults set up
    // on 15 March 2025 get gueltigvon 1 September 2024 and leave gueltigbis unset; the subsidy's
    // betrag is -100.00, from -10000 cents. betragz12 and betragz13 come after the audit columns,
    // so code walking the category amounts must go by name, not by position.
    t << build({"bartbetr", "idnr",
                {{"idnr", 'I'},          {"bartnr", 'I'},         {"bbparent", 'I'},       {"subtyp", 'C', 2},
                 {"gueltigvon", 'D'},    {"gueltigbis", 'D'},     {"betrag", 'Y'},         {"betragz1", 'Y'},
                 {"betragz2", 'Y'},      {"betragz3", 'Y'},       {"betragz4", 'Y'},       {"betragz5", 'Y'},
                 {"betragz6", 'Y'},      {"betragz7", 'Y'},       {"betragz8", 'Y'},       {"betragz9", 'Y'},
                 {"betragz10", 'Y'},     {"betragz11", 'Y'},      {"mnr", 'I'},            {"anldat", 'T'},
                 {"aendat", 'T'},        {"anluser", 'I'},        {"aenuser", 'I'},        {"betragz12", 'Y'},
                 {"betragz13", 'Y'}},
                {{"iidnr", "idnr"}, {"ibartnr", "bartnr"}}});

    // A scheme has seven fee slots of two sorts: bartnr1 to bartnr5 hold keys of beitrart,
    // beitrart6 and beitrart7 hold text. A loop over bartnr1 to bartnr7 would ask for two columns
    // that do not exist. A row with standard set also tells createBeitragsvorgaben that the
    // defaults are there and must not be written again.
    t << build({"beitrsma", "bsmanr",
                {{"bsmanr", 'I'},        {"bez", 'C', 40},        {"rhythmus", 'C', 1},    {"monate", 'C', 1},
                 {"*"},                  {"bartnr1", 'I'},        {"bartnr2", 'I'},        {"bartnr3", 'I'},
                 {"bartnr4", 'I'},       {"bartnr5", 'I'},        {"beitrart6", 'C', 40},  {"beitrart7", 'C', 40},
                 {"standard", 'L'},      {"ba6kst", 'C', 10},     {"ba7kst", 'C', 10},     {"abrart", 'C', 1},
                 {"bbereich", 'C', 1},   {"banknr", 'I'},         {"id", 'C', 15},         {"faelligtag", 'N', 2, 0}},
                {{"ibsmanr", "bsmanr"}}});

    // There are eight key slots here against five in beitrsma and kindbetr, so bartnr6 to bartnr8
    // have no column of the same name there. The standard template is written last, since it
    // stores the keys of the scheme and of both fee types.
    t << build({"bvorlage", "idnr",
                {{"idnr", 'I'},          {"bsmanr", 'I'},         {"bez", 'C', 40},        {"standard", 'L'},
                 {"bartnr1", 'I'},       {"bartnr2", 'I'},        {"bartnr3", 'I'},        {"bartnr4", 'I'},
                 {"bartnr5", 'I'},       {"bartnr6", 'I'},        {"bartnr7", 'I'},        {"bartnr8", 'I'},
                 {"*"}},
                {{"iidnr", "idnr"}}});

    // An agreement repeats the scheme's five keys and two texts and adds the amounts beitrag1 to
    // beitrag7 beside an unnumbered beitrag. fadnr has up to 15 digits, more than a 32-bit integer
    // holds (2147483647), so it needs a 64-bit type.
    t << build({"kindbetr", "idnr",
                {{"idnr", 'I'},          {"kindnr", 'I'},         {"gueltigvon", 'D'},     {"gueltigbis", 'D'},
                 {"beitrag", 'Y'},       {"beitrag1", 'Y'},       {"beitrag2", 'Y'},       {"beitrag3", 'Y'},
                 {"beitrag4", 'Y'},      {"beitrag5", 'Y'},       {"beitrag6", 'Y'},       {"beitrag7", 'Y'},
                 {"bartnr1", 'I'},       {"bartnr2", 'I'},        {"bartnr3", 'I'},        {"bartnr4", 'I'},
                 {"bartnr5", 'I'},       {"beitrart6", 'C', 40},  {"beitrart7", 'C', 40},  {"jazahlt", 'L'},
                 {"jazahltvon", 'D'},    {"jazahltbis", 'D'},     {"jabeitrag", 'Y'},      {"geschwerm", 'L'},
                 {"mnr", 'I'},           {"anldat", 'T'},         {"aendat", 'T'},         {"anluser", 'I'},
                 {"aenuser", 'I'},       {"zahlart", 'C', 1},     {"bsmanr", 'I'},         {"standard", 'L'},
                 {"fadnr", 'N', 15, 0},  {"objnr", 'N', 5, 0},    {"janr", 'I'},           {"fadid", 'C', 15}},
                {{"iidnr", "idnr"}, {"ikindnr", "kindnr"}}});

    // One document carries its payers side by side, told apart by the prefixes bz, abz, wbz and
    // ja. The blocks are not alike: abz and wbz have a share and a period, bz has neither, and ja
    // has no status. Further columns of each block follow near the end, such as abzsmnr and
    // jazraus, so a change to a payer has to cover both places. The objnr columns are 10 digits
    // wide against 5 in kindbetr: 100000 fits here but not there.
    t << build({"bbeleg", "bgnr",
                {{"bgnr", 'I'},          {"kindnr", 'I'},         {"bvnr", 'I'},           {"bsmanr", 'I'},
                 {"btyp", 'C', 1},       {"bstatus", 'C', 1},     {"bjahr", 'N', 4, 0},    {"bmonat", 'N', 2, 0},
                 {"gueltigvon", 'D'},    {"gueltigbis", 'D'},     {"faellig", 'D'},        {"ausfdat", 'D'},
                 // payer 1
                 {"bznr", 'I'},          {"bzzahlart", 'C', 1},   {"bzfadnr", 'N', 15, 0}, {"bzfadid", 'C', 15},
                 {"bzobjnr", 'N', 10, 0}, {"bzbetrag", 'Y'},      {"bzbezahlt", 'Y'},      {"bzaz", 'C', 30},
                 {"bzstatus", 'C', 1},
                 // payer 2
                 {"abznr", 'I'},         {"abzzahlart", 'C', 1},  {"abzfadnr", 'N', 15, 0}, {"abzfadid", 'C', 15},
                 {"abzobjnr", 'N', 10, 0}, {"abzbetrag", 'Y'},    {"abzbezahlt", 'Y'},     {"abzanteil", 'N', 2, 0},
                 {"abzinbp", 'L'},       {"abzvon", 'D'},         {"abzbis", 'D'},         {"abzaz", 'C', 30},
                 {"abzstatus", 'C', 1},
                 // payer 3
                 {"wbznr", 'I'},         {"wbzzahlart", 'C', 1},  {"wbzfadnr", 'N', 15, 0}, {"wbzfadid", 'C', 15},
                 {"wbzobjnr", 'N', 10, 0}, {"wbzbetrag", 'Y'},    {"wbzbezahlt", 'Y'},     {"wbzanteil", 'N', 2, 0},
                 {"wbzinbp", 'L'},       {"wbzvon", 'D'},         {"wbzbis", 'D'},         {"wbzaz", 'C', 30},
                 {"wbzstatus", 'C', 1},
                 // youth office
                 {"janr", 'I'},          {"jafadnr", 'N', 15, 0}, {"jafadid", 'C', 15},    {"jaobjnr", 'N', 10, 0},
                 {"jazahlt", 'L'},       {"jazahltvon", 'D'},     {"jazahltbis", 'D'},     {"jabetrag", 'Y'},
                 {"jabezahlt", 'Y'},     {"jainbp", 'L'},         {"jabetvar", 'L'},       {"jaaz", 'C', 30},
                 {"bzsmnr", 'I'},        {"abzsmnr", 'I'},        {"wbzsmnr", 'I'},        {"buzeitkat", 'N', 2, 0},
                 {"gemnr", 'I'},         {"mnr", 'I'},            {"anldat", 'T'},         {"aendat", 'T'},
                 {"anluser", 'I'},       {"aenuser", 'I'},        {"abzzraus", 'L'},       {"wbzzraus", 'L'},
                 {"jazraus", 'L'},       {"bescheidam", 'D'}},
                {{"ibgnr", "bgnr"}}});

    // The payer prefixes of bbeleg return here as endings, as in betragabz and bezahltja. There is
    // no ebetragbz, only a plain ebetrag, and no bmbz, so names put together from an ending need
    // these two exceptions.
    t << build({"bpos", "bpnr",
                {{"bpnr", 'I'},          {"parentnr", 'I'},       {"vpnr", 'I'},           {"ptyp", 'C', 1},
                 {"pstatus", 'C', 1},    {"lfdnr", 'N', 2, 0},    {"bartnr", 'I'},         {"text", 'C', 40},
                 {"menge", 'Y'},         {"ebetrag", 'Y'},        {"betragbz", 'Y'},       {"betragabz", 'Y'},
                 {"betragwbz", 'Y'},     {"betragja", 'Y'},       {"bezahltbz", 'Y'},      {"bezahltabz", 'Y'},
                 {"bezahltwbz", 'Y'},    {"bezahltja", 'Y'},      {"ebetragabz", 'Y'},     {"ebetragwbz", 'Y'},
                 {"ebetragja", 'Y'},     {"faellig", 'D'},        {"ausfdat", 'D'},        {"abrlaufnr", 'I'},
                 {"belegnr", 'I'},       {"mnr", 'I'},            {"bezahltam", 'D'},      {"bmabz", 'C', 1},
                 {"bmwbz", 'C', 1},      {"bmja", 'C', 1}},
                {{"ibpnr", "bpnr"}}});

    // The totals gesbzbetr and gesjabetr are stored values, so nothing in the definition adjusts
    // them when documents change later. abrdatei ends at 200 characters, while the two memo
    // columns have no set width.
    t << build({"blauf", "blnr",
                {{"blnr", 'I'},          {"datum", 'D'},          {"anzahl", 'I'},         {"gesbzbetr", 'Y'},
                 {"gesjabetr", 'Y'},     {"ausfdatum", 'D'},      {"faellig", 'D'},        {"abrart", 'C', 1},
                 {"abrdatei", 'C', 200}, {"expnr", 'I'},          {"bsmanr", 'I'},         {"*"},
                 {"expzahler", 'M'},     {"expdateien", 'M'}},
                {{"iblnr", "blnr"}}});

    // bmonat, bjahr and buzeitkat are integers here but N columns in bbeleg, so comparing the two
    // tables crosses number types. Besides the key, kindnr and mnr are indexed; the month is not.
    t << build({"kindmff", "kmnr",
                {{"kmnr", 'I'},          {"kindnr", 'I'},         {"bmonat", 'I'},         {"bjahr", 'I'},
                 {"bereich", 'C', 1},    {"geschword", 'I'},      {"ermgrund", 'C', 3},    {"buzeitkat", 'I'},
                 {"einkkat", 'I'},       {"besgeb", 'Y'},         {"besgeberm", 'Y'},      {"verpflgeb", 'Y'},
                 {"*"}},
                {{"ikmnr", "kmnr"}, {"imnr", "mnr"}, {"ikindnr", "kindnr"}}});
    // clang-format on
    return t;
}

} // namespace kita::schema
