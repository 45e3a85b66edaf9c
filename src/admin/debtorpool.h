#pragma once

#include "io/xlsxreader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// The pool of free debtor numbers (system table nxtdebnr) refilled by the administrator:
// from the per-client list "FreieDebitorennummern.csv" of the program folder, which
// replaces the pool, or from a workbook of numbers marked free, which adds to it.

struct DebtorRange
{
    qint64 from = 0;
    qint64 to = 0; // 0 for a range of the single number from
    QString owner;
    bool operator==(const DebtorRange &) const = default;
};

struct DebtorRanges
{
    QList<DebtorRange> ranges;
    int lines = 0; // lines read after the header
    QString error; // why the list cannot be taken; the pool is then left alone
};

// The ranges of the list's lines (header first): consecutive numbers of one client code
// (its first four characters) and one prefix (the number's first three characters) form
// one range. A number that is not made of digits refuses the whole list.
DebtorRanges debtorRangesOfList(const QStringList &lines);
// The ranges of the workbook's first sheet: column A from row 4 down, numbers marked
// "löschen" in column D are free; row 4 always opens the first range.
DebtorRanges debtorRangesOfSheet(const XlsxCells &sheet, const std::function<void(int)> &progress = {});

// Writes the ranges into the pool in one transaction, after emptying it when replace is
// set; the rows are numbered on from firstId, or past the pool's highest number when
// that is higher. False, with the pool as it was, when the pool is held elsewhere or a
// write fails.
bool storeDebtorRanges(const QList<DebtorRange> &ranges, bool replace, qint64 firstId);

// Replaces the pool by the list of the program folder, after the file was read whole;
// reports the outcome.
bool ImportVKHMDebNr();

} // namespace kita
