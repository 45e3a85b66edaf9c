#pragma once

#include "exports/exportlines.h"
#include "fees/feeexport.h"
#include "fees/jugendamtprovider.h"

#include <QStringList>
#include <array>
#include <functional>

namespace kita {

// The skeleton of a fixed-width cash export: its records are made first, then the file is
// opened (drawing its number), the head written (writehead(), which may draw on the number)
// and the records after it, so that a run that has no record, or one that cannot be made,
// leaves no file and draws no number. The count of the run is its records. A new cash
// exporter gives its layouts, its checks (validateexportpar()) and one function per record
// kind; what it makes goes to add().
class FixedCashExport : public bobeitragsexport
{
public:
    // The payers of a fee row in their order: the payer, the second payer, the one who
    // pays the share of the other.
    static constexpr std::array<Payer, 3> kPayers{Payer::Bz, Payer::Abz, Payer::Wbz};

protected:
    bool runexport(const QString &cmode) override;

    // The run's records: by default the voucher scan over the run's rows (writebuchungen(),
    // which calls writebeleg() per voucher) and then the youth offices' records
    // (writejabuchungen()). False stops the run without a message of its own.
    virtual bool records();
    // Each row of the run's cursor with a payer of that slot (its number above 0), with
    // the row's typed columns, in the cursor's order: the payers' pass of an exporter that
    // does not book per voucher. False when the cursor could not be read.
    bool payerRows(const std::function<void(const babcursorrows &row, Payer payer)> &each);
    // The run's youth offices, when the run hands them to its exports.
    void youthOffices(const std::function<void(const bojugendamtprovider::Office &office)> &each) const;

    // A record made: it goes into the file after the head. One that is not ok() stops the
    // run with its error (the first one is told).
    void add(const FixedRecord &record);
    // Stops the run with why before any record's failure (a text the code page lacks).
    void refuse(const QString &why) { m_refused = why; }
    int recordCount() const { return int(m_lines.size()); }

private:
    QStringList m_lines;
    QString m_failure; // the first record that could not be made
    QString m_refused;
};

} // namespace kita
