/*
 * Lays down the payment files, SEPA runs, mandates and invoices as compact rows, which build turns
 * into catalogue definitions one at a time; the list keeps the order of the rows. Tables refer to
 * each other by carrying another table's key under the same name, such as dtanr in zahlung or
 * sepanr in szahlung, and no foreign key is declared. A tag has to name columns of its own row:
 * the server code makes an index only when each part is a known column and passes over other tags
 * without a message.
 */
#include "data/schema_p.h"

namespace kita::schema {

QList<TableDef> paymentTables()
{
    QList<TableDef> t;
    // clang-format off
    t << build({"dta", "dtanr",
                {{"dtanr", 'I'},         {"datum", 'D'},          {"zahlungen", 'I'},      {"gesbetrag", 'Y'},
                 {"geskonto", 'C', 20},  {"gesblz", 'C', 20},     {"volume", 'C', 10},     {"zahlart", 'C', 1},
                 {"dmeuro", 'C', 1},     {"banknr", 'I'},         {"name", 'C', 27},       {"bank", 'C', 27},
                 {"blz", 'C', 10},       {"kontonr", 'C', 15},    {"*"},                   {"ausfdatum", 'D'}},
                {{"idtanr", "dtanr"}}});

    // The common columns are written out because "*" would put them side by side: here anldat
    // stands before ausfdatum and the other four follow splitt. laufid has no tag, unlike in
    // szahlung, so a search by it cannot seek.
    t << build({"zahlung", "zahlnr",
                {{"zahlnr", 'I'},        {"name", 'C', 27},       {"bankname", 'C', 27},   {"blz", 'C', 10},
                 {"kontonr", 'C', 15},   {"betrag", 'Y'},         {"verwzw1", 'C', 27},    {"verwzw2", 'C', 27},
                 {"dmeuro", 'C', 1},     {"banknr", 'I'},         {"anldat", 'T'},         {"ausfdatum", 'D'},
                 {"faellig", 'D'},       {"zahlart", 'C', 2},     {"dtanr", 'I'},          {"status", 'N', 1, 0},
                 {"splitt", 'M'},        {"aendat", 'T'},         {"anluser", 'I'},        {"aenuser", 'I'},
                 {"mnr", 'I'},           {"laufid", 'C', 10}},
                {{"izahlnr", "zahlnr"}}});

    // bic and iban have the greatest length their standards allow, 11 and 34 characters, so a
    // valid value is not cut. The payments of a run carry its sepanr in szahlung.
    t << build({"sepa", "sepanr",
                {{"sepanr", 'I'},        {"datum", 'D'},          {"zahlungen", 'I'},      {"gesbetrag", 'Y'},
                 {"zahlart", 'C', 1},    {"status", 'C', 10},     {"banknr", 'I'},         {"name", 'C', 27},
                 {"bank", 'C', 27},      {"bic", 'C', 11},        {"iban", 'C', 34},       {"*"},
                 {"ausfdatum", 'D'},     {"hashcode", 'C', 64},   {"msgid", 'C', 35},      {"lsart", 'C', 1},
                 {"parentnr", 'I'},      {"dateien", 'M'}},
                {{"isepanr", "sepanr"}, {"imnr", "mnr"}}});

    // On the server mnr+mandnr becomes one index on two columns in that order. It helps a search
    // by client and then number, but not one by mandnr alone, so imandnr stands beside it. ismnr
    // makes no index there, as the primary key covers smnr.
    t << build({"smandat", "smnr",
                {{"smnr", 'I'},          {"mandnr", 'I'},         {"kindnr", 'I'},         {"adrnr", 'I'},
                 {"gueltigab", 'D'},     {"gueltigbis", 'D'},     {"gueltig", 'L'},        {"letztels", 'D'},
                 {"vletztels", 'D'},     {"vorankuend", 'D'},     {"referenz", 'C', 35},   {"bic", 'C', 11},
                 {"iban", 'C', 34},      {"art", 'C', 1},         {"prevsmnr", 'I'},       {"*"}},
                // A new mandate asks for the highest number and whether its reference is taken:
                // both seek, in a client's own file (no client filter) and where the client filter
                // comes first (server, shared file). The reference is compared as stored.
                {{"ismnr", "smnr"}, {"imnr", "mnr"}, {"imandnr", "mandnr"}, {"imnrmandnr", "mnr+mandnr"},
                 {"ireferenz", "referenz", Collation::Machine}}});

    t << build({"szahlung", "sznr",
                {{"sznr", 'I'},          {"name", 'C', 50},       {"bankname", 'C', 27},   {"bic", 'C', 11},
                 {"iban", 'C', 34},      {"betrag", 'Y'},         {"verwzw", 'C', 140},    {"lsart", 'C', 1},
                 {"banknr", 'I'},        {"ausfdatum", 'D'},      {"faellig", 'D'},        {"zahlart", 'C', 1},
                 {"sepanr", 'I'},        {"status", 'N', 1, 0},   {"smnr", 'I'},           {"e2eid", 'C', 35},
                 {"*"},                  {"laufid", 'C', 10},     {"blnr", 'I'}},
                {{"isznr", "sznr"}, {"imnr", "mnr"}, {"ilaufid", "laufid"}, {"isepanr", "sepanr"}}});

    t << build({"zahleing", "zenr",
                {{"zenr", 'I'},          {"datum", 'D'},          {"notiz", 'C', 80},      {"zeart", 'C', 1},
                 {"kindnr", 'I'},        {"adrnr", 'I'},          {"bgnr", 'I'},           {"betrag", 'Y'},
                 {"status", 'C', 1},     {"expdatum", 'D'},       {"*"}},
                {{"izenr", "zenr"}, {"imnr", "mnr"}, {"ikindnr", "kindnr"}, {"iadrnr", "adrnr"}, {"ibgnr", "bgnr"}}});

    // The top of three levels: rechnblk repeats renr, and rechnpos repeats the rbnr of rechnblk.
    // The positions of an invoice are reached through its blocks, first by irenr and then by
    // irbnr, because rechnpos has no renr.
    t << build({"rechnung", "renr",
                {{"renr", 'I'},          {"belegnr", 'I'},        {"renummer", 'C', 20},   {"redatum", 'D'},
                 {"zahlbarbis", 'D'},    {"zahlart", 'C', 1},     {"rebetrag", 'Y'},       {"rebetplus", 'Y'},
                 {"rebetminus", 'Y'},    {"abrlaufnr", 'I'},      {"adrnr", 'I'},          {"fadnr", 'N', 15, 0},
                 {"objnr", 'N', 5, 0},   {"fadid", 'C', 15},      {"*"}},
                {{"irenr", "renr"}, {"imnr", "mnr"}, {"iadrnr", "adrnr"}, {"iabrlaufnr", "abrlaufnr"}}});

    // Of the common columns only mnr is kept, here and in rechnpos. The width steers the server
    // type: bjahr with 4 digits becomes an int, bmonat with 2 a tinyint.
    t << build({"rechnblk", "rbnr",
                {{"rbnr", 'I'},          {"renr", 'I'},           {"kindnr", 'I'},         {"bjahr", 'N', 4, 0},
                 {"bmonat", 'N', 2, 0},  {"az", 'C', 30},         {"buzeitkat", 'N', 2, 0}, {"bgnr", 'I'},
                 {"smnr", 'I'},          {"blkbetrag", 'Y'},      {"mnr", 'I'}},
                {{"irbnr", "rbnr"}, {"imnr", "mnr"}, {"ikindnr", "kindnr"}, {"irenr", "renr"}}});

    t << build({"rechnpos", "rpnr",
                {{"rpnr", 'I'},          {"rbnr", 'I'},           {"bpnr", 'I'},           {"bartnr", 'I'},
                 {"ebetrag", 'Y'},       {"menge", 'Y'},          {"betrag", 'Y'},         {"postext", 'C', 80},
                 {"mnr", 'I'}},
                {{"irpnr", "rpnr"}, {"imnr", "mnr"}, {"irbnr", "rbnr"}}});
    // clang-format on
    return t;
}

} // namespace kita::schema
