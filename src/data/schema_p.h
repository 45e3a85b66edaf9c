#pragma once

// Internal: the compact rows the client tables are written in, and the builder
// that turns them into catalogue definitions.

#include "data/catalogue.h"

#include <initializer_list>

namespace kita::schema {

// One column: name, type letter, width, decimals, and whether it accepts null.
// An integer without a width takes 4 (its storage size). The name "*" stands for
// the five common columns in their usual order: anldat, aendat, anluser, aenuser, mnr.
struct Col
{
    const char *name;
    char type = 0;
    int width = 0;
    int decimals = 0;
    bool nullable = false;
};

// One index tag: name, expression in the local expression language, and its
// collation (German unless a tag says otherwise).
struct Tag
{
    const char *name;
    const char *expression;
    Collation collation = Collation::German;
};

struct Table
{
    const char *name;
    const char *key; // "" for a table without a key column
    std::initializer_list<Col> columns;
    std::initializer_list<Tag> tags;
};

// Builds the catalogue definition of a client table.
TableDef build(const Table &t);

// The client tables of each subject, in their order of creation.
QList<TableDef> baseTables();     // BLOCK and the four name lists
QList<TableDef> childTables();    // addresses, children, guardians
QList<TableDef> groupTables();    // groups, bookings, meals, contracts, institutions
QList<TableDef> staffTables();    // staff, roster, appointments
QList<TableDef> feeTables();      // fee types, agreements, vouchers, runs
QList<TableDef> paymentTables();  // payment files, SEPA, invoices
QList<TableDef> portalTables();   // portal, analyses, archive, sent mail
QList<TableDef> facilityTables(); // facility record, budget lines, payroll staff

} // namespace kita::schema
