/*
 * Lays down the tables of the portal exchange, of the analyses, of the archive and of sent mail,
 * each row passed through build and appended in order. Two groups hang together by a repeated key:
 * portalm carries the ponr of portal, and the four detail tables of analyse carry its annr. Where
 * a table does not take all five common columns, or takes them in another place, they are named
 * singly instead of by "*".
 */
#include "data/schema_p.h"

namespace kita::schema {

QList<TableDef> portalTables()
{
    QList<TableDef> t;
    // clang-format off
    t << build({"portal", "ponr",
                {{"ponr", 'I'},          {"kindnr", 'I'},         {"buids", 'M'},          {"portalid", 'C', 20},
                 {"extid", 'C', 50},     {"datumzeit", 'T'},      {"importdat", 'D'},      {"importstat", 'C', 3},
                 {"importhash", 'C', 32}, {"kindname", 'C', 50},  {"exportdat", 'D'},      {"typ", 'C', 1},
                 {"vorgang", 'C', 3},    {"poid", 'C', 2},        {"anonym", 'L'},         {"vertragab", 'D'},
                 {"vertragbis", 'D'},    {"gebdatum", 'D'},       {"ursprung", 'C', 1},    {"aendatext", 'T'},
                 {"vgnr", 'I'},          {"anluser", 'I'},        {"mnr", 'I'},            {"adrnr", 'I'}},
                {{"iponr", "ponr"},
                 {"imnr", "mnr"},
                 {"ikindnr", "kindnr"},
                 {"ivgnr", "vgnr"},
                 {"iportalid", "portalid"},
                 {"iextid", "extid"}}});

    // ponr carries the key of portal. On the MS SQL Server the update drops the constraints
    // FK_portalm_kind and FK_portalm_portal from this table, so those two do not tie a row to an
    // existing child or portal record; the code that writes here has to keep kindnr and ponr
    // right.
    t << build({"portalm", "pmnr",
                {{"pmnr", 'I'},
                 {"kindnr", 'I'},
                 {"ponr", 'I'},
                 {"betreff", 'M'},
                 {"aktion", 'M'},
                 {"text", 'M'},
                 {"typ", 'C', 1},
                 {"vorgang", 'C', 3},
                 {"anldat", 'T'},
                 {"anluser", 'I'},
                 {"erledigt", 'L'},
                 {"erluser", 'I'},
                 {"mnr", 'I'}},
                {{"ipmnr", "pmnr"}, {"imnr", "mnr"}, {"ikindnr", "kindnr"}, {"iponr", "ponr"}}});

    // The head row of an analysis. angb, anki, anpe and anjy repeat annr and have a tag on it, so
    // the details of one analysis are found by a seek. No foreign key is declared here, so
    // deleting a head row does not by itself remove its details.
    t << build({"analyse", "annr",
                {{"annr", 'I'},          {"datum", 'D'},          {"name", 'C', 80},       {"info", 'M'},
                 {"anart", 'C', 1},      {"istnr", 'I'},          {"kitajahr", 'I'},       {"vip", 'L'},
                 {"defizit", 'Y'},       {"sumbpk", 'Y'},         {"sumeb", 'Y'},          {"dskinder", 'Y'},
                 {"dsas", 'Y'},          {"dsfkq", 'Y'},          {"sumfoerd", 'Y'},       {"sumfoerdl", 'Y'},
                 {"mode", 'C', 1},       {"mbnr", 'I'},           {"anldat", 'T'},         {"aendat", 'T'},
                 {"anluser", 'I'},       {"aenuser", 'I'},        {"protecuser", 'I'},     {"mnr", 'I'}},
                {{"iannr", "annr"}, {"imnr", "mnr"}}});

    // Three series of twelve amounts and six single ones. On MySQL each is a decimal(12,4), which
    // leaves eight digits before the point, so 99,999,999.9999 is the largest value; on the MS SQL
    // Server each is a money column.
    t << build({"angb", "idnr",
                {{"idnr", 'I'},  {"annr", 'I'},  {"br1", 'Y'},  {"br2", 'Y'},  {"br3", 'Y'},  {"br4", 'Y'},
                 {"br5", 'Y'},   {"br6", 'Y'},   {"br7", 'Y'},  {"br8", 'Y'},  {"br9", 'Y'},  {"br10", 'Y'},
                 {"br11", 'Y'},  {"br12", 'Y'},  {"bk1", 'Y'},  {"bk2", 'Y'},  {"bk3", 'Y'},  {"bk4", 'Y'},
                 {"bk5", 'Y'},   {"bk6", 'Y'},   {"bk7", 'Y'},  {"bk8", 'Y'},  {"bk9", 'Y'},  {"bk10", 'Y'},
                 {"bk11", 'Y'},  {"bk12", 'Y'},  {"bs1", 'Y'},  {"bs2", 'Y'},  {"bs3", 'Y'},  {"bs4", 'Y'},
                 {"bs5", 'Y'},   {"bs6", 'Y'},   {"bs7", 'Y'},  {"bs8", 'Y'},  {"bs9", 'Y'},  {"bs10", 'Y'},
                 {"bs11", 'Y'},  {"bs12", 'Y'},  {"ger", 'Y'},  {"gek", 'Y'},  {"ges", 'Y'},  {"mer", 'Y'},
                 {"mek", 'Y'},   {"mes", 'Y'},   {"*"}},
                {{"iidnr", "idnr"}, {"iannr", "annr"}, {"imnr", "mnr"}}});

    // kindname is stored beside kindnr, so a row keeps the name it was written with when the
    // child's own record changes later. anpe does the same with name beside mabid.
    t << build({"anki", "idnr",
                {{"idnr", 'I'},          {"annr", 'I'},           {"kindnr", 'I'},         {"kindname", 'C', 40},
                 {"gew", 'C', 13},       {"ber", 'C', 12},        {"zeit", 'C', 26},       {"foerd", 'C', 12},
                 {"monpar", 'C', 13},    {"ferientage", 'I'},     {"vorkurs", 'L'},        {"*"}},
                {{"iidnr", "idnr"}, {"iannr", "annr"}, {"imnr", "mnr"}}});

    t << build({"anpe", "idnr",
                {{"idnr", 'I'},          {"annr", 'I'},           {"mabid", 'I'},          {"quali", 'C', 12},
                 {"arbzeit", 'C', 60},   {"persko", 'C', 120},    {"name", 'C', 40},       {"ber", 'C', 1},
                 {"persnr", 'I'},        {"kquali", 'C', 12},     {"karbzeit", 'C', 60},   {"bergru", 'C', 6},
                 {"tarifgru", 'C', 3},   {"*"}},
                {{"iidnr", "idnr"}, {"iannr", "annr"}, {"imnr", "mnr"}}});

    // typ is in no tag: rows of one analysis are sought by annr and then told apart by reading
    // typ.
    t << build({"anjy", "idnr",
                {{"idnr", 'I'}, {"annr", 'I'}, {"typ", 'C', 2}, {"y1", 'Y'},  {"y2", 'Y'},  {"y3", 'Y'},
                 {"y4", 'Y'},   {"y5", 'Y'},   {"y6", 'Y'},     {"y7", 'Y'},  {"y8", 'Y'},  {"y9", 'Y'},
                 {"y10", 'Y'},  {"y11", 'Y'},  {"y12", 'Y'},    {"*"}},
                {{"iidnr", "idnr"}, {"iannr", "annr"}, {"imnr", "mnr"}}});

    // Here and in mailsent only anldat, anluser and mnr of the common columns appear, so a row has
    // no stamp for a later change.
    t << build({"archiv", "avnr",
                {{"avnr", 'I'},          {"kindnr", 'I'},         {"adrnr", 'I'},          {"typ", 'C', 1},
                 {"medium", 'C', 1},     {"betreff", 'C', 80},    {"anldat", 'T'},         {"datei", 'C', 120},
                 {"email", 'C', 80},     {"textformat", 'C', 1},  {"text", 'M'},           {"notiz", 'M'},
                 {"anluser", 'I'},       {"mnr", 'I'}},
                {{"iavnr", "avnr"}, {"imnr", "mnr"}, {"ikindnr", "kindnr"}, {"iadrnr", "adrnr"}}});

    t << build({"mailsent", "idnr",
                {{"idnr", 'I'},          {"tmplid", 'C', 10},     {"adrnr", 'I'},          {"betreff", 'C', 254},
                 {"anldat", 'T'},        {"empf", 'C', 120},      {"empfcc", 'C', 120},    {"sender", 'C', 120},
                 {"nachricht", 'M'},     {"text", 'M'},           {"anhang", 'C', 254},    {"anluser", 'I'},
                 {"mnr", 'I'}},
                {{"iidnr", "idnr"}, {"imnr", "mnr"}, {"iadrnr", "adrnr"}}});
    // clang-format on
    return t;
}

} // namespace kita::schema
