#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace kita {

struct FieldDef;

// Everything about a child in one flat row, for data sheets, lists and letters that print
// facility, child, guardians, payer, booking and fee agreement together.

// The columns of the full child data: all text, "long" ones with width 0.
const QList<FieldDef> &fullChildDataFields();

// Replaces the rows of the cursor (at least kindnr and fname, in print order) by one row
// of the full child data per child, read through the contract data for the reference
// date. A child without contract data (no readable record, no guardian) is left out.
// True with the cursor filled when a row was written; false with the cursor dropped, so
// that the evaluation prints nothing.
bool createFullKindDatenCursor(const QString &cursorName, const QDate &stichtag);

// One difference of a long text between a copy of the child table and the children now.
struct KindMemoDiff
{
    int lfdnr = 0;
    qint64 kindid = 0;
    QString adresse; // the child's full name
    QString feld;
    QString wertalt; // the copy's value, at most 250 characters
    QString wertneu; // the current value, at most 250 characters
};

// The long texts compared, in this order.
const QStringList &kindMemoFields();

// Compares the children of the client database file `copyFile` with the current client's
// children of the same number and full name. False with *error when the file cannot be read
// as a child table.
bool compareKindMemoFile(const QString &copyFile, QList<KindMemoDiff> &diffs, QString *error);

// The prompt's support tool: asks for the copy, writes the differences into the cursor
// "diff" and shows them; nothing is shown when there are none.
void compareKindMemos();

} // namespace kita
