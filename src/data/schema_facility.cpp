/*
 * Builds the table definitions for the facility's master data, its budget, its deficit agreements
 * and the payroll staff. Each definition goes through build and is appended to a list that the
 * caller receives by value, so nothing here queries a database itself and no list is shared
 * between calls. The payroll tables hang together through persnr: persma and persub carry the key
 * of a personal row and index it, so a member's months and interruptions can be looked up by that
 * key.
 */
#include "data/schema_p.h"

namespace kita::schema {

// Each definition gives the table name, its key column, the fields and the indexes, in that order.
// The indexes on mnr name a column that no field list here spells out; it has to come from the "*"
// entry, so dropping that entry would leave imnr without its column.
QList<TableDef> facilityTables()
{
    // Postal codes are C columns because a number would lose a leading zero: 01067 would come back
    // as 1067. In persma the year and month are not indexed, so a search should start from persnr
    // and narrow down to the month.
    QList<TableDef> t;
    // clang-format off
    // The facility's identification, operator and contact person for the yearly forms.
    t << build({"einricht", "idnr",
                {{"idnr", 'I'},          {"edvnr", 'N', 10},      {"agnr", 'C', 12},       {"name1", 'C', 50},
                 {"name2", 'C', 50},     {"strasse", 'C', 40},    {"plz", 'C', 6},         {"ort", 'C', 30},
                 {"ktname1", 'C', 50},   {"ktname2", 'C', 50},    {"ktstrasse", 'C', 40},  {"ktplz", 'C', 6},
                 {"ktort", 'C', 30},     {"kttel", 'C', 30},      {"ktfax", 'C', 30},      {"ktemail", 'C', 80},
                 {"apname", 'C', 40},    {"apvorname", 'C', 40},  {"aptitel", 'C', 20},    {"apstrasse", 'C', 40},
                 {"applz", 'C', 6},      {"aport", 'C', 30},      {"aptelefon", 'C', 30},  {"apfax", 'C', 30},
                 {"aptelmobil", 'C', 30}, {"apemail", 'C', 80},   {"*"}},
                {{"iidnr", "idnr"}, {"imnr", "mnr"}}});

    // Budget lines by year and kind: income ce1-ce10, expenses ca1-ca21.
    t << build({"haushalt", "idnr",
                {{"idnr", 'I'},  {"jahr", 'N', 4}, {"typ", 'C', 1},
                 {"ce1", 'Y'},   {"ce2", 'Y'},   {"ce3", 'Y'},   {"ce4", 'Y'},   {"ce5", 'Y'},   {"ce6", 'Y'},
                 {"ce7", 'Y'},   {"ce8", 'Y'},   {"ce9", 'Y'},   {"ce10", 'Y'},
                 {"ca1", 'Y'},   {"ca2", 'Y'},   {"ca3", 'Y'},   {"ca4", 'Y'},   {"ca5", 'Y'},   {"ca6", 'Y'},
                 {"ca7", 'Y'},   {"ca8", 'Y'},   {"ca9", 'Y'},   {"ca10", 'Y'},  {"ca11", 'Y'},  {"ca12", 'Y'},
                 {"ca13", 'Y'},  {"ca14", 'Y'},  {"ca15", 'Y'},  {"ca16", 'Y'},  {"ca17", 'Y'},  {"ca18", 'Y'},
                 {"ca19", 'Y'},  {"ca20", 'Y'},  {"ca21", 'Y'},  {"*"}},
                {{"iidnr", "idnr"}, {"ijahr", "jahr"}, {"imnr", "mnr"}}});

    // Deficit agreements: unit "P" is a percentage of the deficit.
    t << build({"einrdv", "idnr",
                {{"idnr", 'I'}, {"gueltigvon", 'D'}, {"gueltigbis", 'D'}, {"einheit", 'C', 1},
                 {"betrag", 'Y'}, {"*"}},
                {{"iidnr", "idnr"}, {"imnr", "mnr"}}});

    // The payroll's staff members, with five dated entries (date and reason code).
    t << build({"personal", "persnr",
                {{"persnr", 'I'},        {"name", 'C', 40},       {"vorname", 'C', 40},    {"gebdatum", 'D'},
                 {"eintrdat", 'D'},      {"austrdat", 'D'},       {"vertpersnr", 'I'},
                 {"wv1dat", 'D'},        {"wv1grund", 'C', 3},    {"wv2dat", 'D'},         {"wv2grund", 'C', 3},
                 {"wv3dat", 'D'},        {"wv3grund", 'C', 3},    {"wv4dat", 'D'},         {"wv4grund", 'C', 3},
                 {"wv5dat", 'D'},        {"wv5grund", 'C', 3},    {"*"}},
                {{"ipersnr", "persnr"}, {"imnr", "mnr"}}});

    // The payroll months of the staff members.
    t << build({"persma", "idnr",
                {{"idnr", 'I'},          {"persnr", 'I'},         {"jahr", 'N', 4},        {"monat", 'N', 2},
                 {"arbzeit", 'Y'},       {"bergru", 'C', 6},      {"tarifgru", 'C', 3},    {"tarifstufe", 'C', 3},
                 {"bpk", 'Y'},           {"bpkhoch", 'Y'},        {"*"}},
                {{"iidnr", "idnr"}, {"ipersnr", "persnr"}, {"imnr", "mnr"}}});

    // Interruptions of employment with their reason code.
    t << build({"persub", "idnr",
                {{"idnr", 'I'}, {"persnr", 'I'}, {"ubrbeg", 'D'}, {"ubrend", 'D'}, {"grund", 'C', 2}, {"*"}},
                {{"iidnr", "idnr"}, {"ipersnr", "persnr"}, {"imnr", "mnr"}}});
    // clang-format on
    return t;
}

} // namespace kita::schema
