#pragma once

#include "exports/exportlines.h"
#include "fees/feeexport.h"
#include "fees/jugendamtprovider.h"

#include <QList>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kita {

// The skeleton of a cash export: its records are made first, then the file is opened
// (drawing its number), the head written (writehead(), which may draw on the number) and
// the records after it, so that a run that has no record, or one that cannot be made,
// leaves no file and draws no number. The count of the run is its records. A new cash
// exporter gives its layouts, its checks (clientchecks(), accountdigits()) and its records
// by the hooks of the voucher loop (bookposition(), bookpayer()) or a pass of its own; what
// it makes goes to add(): a fixed-width record or a delimited line, never a text of its own.
// Files the run writes besides the main one (a person or a mandate file) are side files,
// written before the main file and placed with it.
class FixedCashExport : public bobeitragsexport
{
public:
    // The payers of a fee row in their order: the payer, the second payer, the one who
    // pays the share of the other.
    static constexpr std::array<Payer, 3> kPayers{Payer::Bz, Payer::Abz, Payer::Wbz};

    // The run's checks, one message a line: the exporter's of the client's interface
    // parameters (clientchecks()), then the account check of the fee types the run books,
    // for the field the files carry the account in (accountdigits()). Every cash exporter
    // passes through it: it cannot be overridden, so none leaves the account check out.
    QString validateexportpar() final;

    // One payer of a voucher as the cash files book it: its slot (Payer::Ja for the youth
    // office) and the debtor and object numbers its bookings carry.
    struct VoucherPayer
    {
        Payer payer = Payer::Bz;
        qint64 fadnr = 0, objnr = 0;
    };
    // A voucher of the scan, the same for every cash exporter: startvoucher(), then each
    // payer of the voucher row with an amount, in the order of kPayers, on its own numbers
    // or, where the exporter follows the option to book everything on the main payer
    // (allonmainpayer()), on the main payer's; then the youth office, when the run hands
    // its shares to the exports, the voucher has one and youthofficepayer() gives its
    // numbers. Each payer goes to bookpayer(). It cannot be overridden: an exporter gives
    // its hooks and writes no loop of its own.
    bool writebeleg() final;
    // Writes head() once the file is open; a head that is not ok(), or a refuse() while it
    // was made, fails the run with its message.
    bool writehead() final;

protected:
    // The file's head, made once the file is open (its number drawn); none by default.
    virtual std::optional<FixedRecord> head() { return std::nullopt; }
    // Before the payers of each voucher (a voucher number the exporter draws itself).
    virtual void startvoucher() {}
    // Whether the option to book everything on the main payer (lallaufbz) puts the other
    // payers' bookings on the main payer's numbers.
    virtual bool allonmainpayer() const { return lallaufbz; }
    // The numbers of the youth office's bookings of the voucher (its office set by the
    // scan), none when it is not booked. By default the office's own, or the main payer's
    // with the options to book everything or the youth office on the main payer, and none
    // while that number is not above 0.
    virtual std::optional<VoucherPayer> youthofficepayer(const bojugendamtprovider &ja) const;
    // One payer's bookings of the voucher: by default each position with an amount for it,
    // through bookposition().
    virtual void bookpayer(const VoucherPayer &who);
    virtual void bookposition(const VoucherPayer &who, int pos)
    {
        Q_UNUSED(who);
        Q_UNUSED(pos);
    }

    // The exporter's checks of the client's interface parameters, one message each.
    virtual QStringList clientchecks() { return {}; }
    // The most digits of a fee type's account that the field the files book it on takes
    // (a field of digits only). 0: the files carry no fee type's account in such a field
    // (a text field, or none), and no account is checked.
    virtual int accountdigits() const { return 0; }

    bool runexport(const QString &cmode) override;

    // The run's records: by default the voucher scan over the run's rows (writebuchungen(),
    // which calls writebeleg() per voucher) and then the youth offices' records
    // (writejabuchungen()). False stops the run without a message of its own.
    virtual bool records();
    // Each row of the run's cursor with a payer of that slot (its number above 0), with
    // the row's typed columns, in the cursor's order: the payers' pass of an exporter that
    // does not book per voucher. False when the cursor could not be read.
    bool payerRows(const std::function<void(const babcursorrows &row, Payer payer)> &each);
    // One payer's total of one voucher, with the numbers it is booked on.
    struct VoucherTotal
    {
        Payer payer = Payer::Bz;
        qint64 fadnr = 0, objnr = 0;
        Money total;
    };
    // Each voucher's total per payer, the vouchers in the cursor's order, of the rows whose
    // payer takes() accepts (with its numbers from the first of them): in a run the payer's
    // sum of the voucher that its first position's row carries; in a repeat ("Export
    // wiederholen"), whose rows carry the positions' shares and no voucher sums, the sum of
    // those shares, so that a repeat books what the run booked. Each payer taken is noted
    // (notepayer), for a repeat to be compared with the run. False when the cursor could
    // not be read.
    bool voucherTotals(const std::function<bool(const babcursorrows &row, Payer payer)> &takes,
                       std::vector<VoucherTotal> &out);
    // The run's youth offices, when the run hands them to its exports.
    void youthOffices(const std::function<void(const bojugendamtprovider::Office &office)> &each) const;

    // A file of the run besides its main one. Its records are made with the run's; it is
    // written once every record of the run could be made, before the main file is opened,
    // and put under its name with the main file (after the run's commit), so that a run
    // that fails leaves none of them. With lappend set it keeps what the file held.
    class SideFile
    {
    public:
        QString path;         // set by records()
        QString failure;      // told when the file cannot be written
        bool required = true; // false: told, and the run goes on without the file
        bool wanted = true;   // false: records() found nothing to write it for
        bool written = false; // after the run: the file waits with the main file
        // The records added (add(file, record)).
        int count() const { return int(m_lines.size()); }
        bool isEmpty() const { return m_lines.isEmpty(); }

    private:
        friend class FixedCashExport;
        QStringList m_lines;
    };
    // The run's side files in the order they are written (each cleared before records()).
    virtual QList<SideFile *> sideFiles() { return {}; }
    // Whether a file can be made under path: asked before the run gives numbers that only
    // that file would carry to the cash system.
    static bool creatable(const QString &path);
    // Called once every file of the run is written: the counts and names the caller reads.
    virtual void written() {}

    // A record made: it goes into the file after the head. One that is not ok() stops the
    // run with its error (the first one is told), after who it is for when given.
    void add(const FixedRecord &record, const QString &who = QString());
    // A line of a delimited cash file.
    void add(const DelimitedLine &line);
    // The same for a side file.
    void add(SideFile &file, const FixedRecord &record, const QString &who = QString());
    // The records of a side file added to the main file after the others (a side file
    // that turns out to be the run's only one); the side file keeps them.
    void addall(const SideFile &file);
    // A record that cannot be made for a reason of the exporter's own: told as a record's
    // failure is (the first one is told).
    void fail(const QString &why);
    // Stops the run with why before any record's failure (a text the code page lacks).
    void refuse(const QString &why) { m_refused = why; }
    int recordCount() const { return int(m_lines.size()); }

private:
    // A file of the run gets records only: its exporters cannot write a line of their own
    // into it, where a padding of their own would escape the records' checks.
    using bobeitragsexport::addexternbuchung;
    using bobeitragsexport::aexternbuchungen;
    using bobeitragsexport::writeexternbuchungen;
    using xfileio::addtobuffer;
    using xfileio::append;
    using xfileio::cbuffer;
    using xfileio::fwrite;
    using xfileio::setbuffer;
    using xfileio::write;
    using xfileio::writeband;
    using xfileio::writebandline;
    using xfileio::writebuffer;
    using xfileio::writebytes;
    using xfileio::writecr;
    using xfileio::writecrlf;
    using xfileio::writeint;
    using xfileio::writelf;
    using xfileio::writespace;
    using xfileio::writetofile;

    void note(const FixedRecord &record, const QString &who);
    bool writeside(const SideFile &file, QString &why);
    void dropsides();

    QStringList m_lines;
    QString m_failure; // the first record that could not be made
    QString m_refused;
    QList<std::pair<QString, QString>> m_temps; // finished side files: temporary, final name
};

} // namespace kita
