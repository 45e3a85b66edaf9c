#pragma once

#include "app/settings.h"
#include "exports/voucherbookings.h"
#include "fees/feeexport.h"

#include <QString>
#include <QStringList>

namespace kita {

// The rows of an exporter's table of entries (defs gives the table, Rows names its members),
// for the registry of tables; the rows must name every member once.
template <auto Defs, const auto &Rows> QList<const SettingDef *> tableRows()
{
    static_assert(everyMemberOnce(Rows), "the rows do not name every member of the table once");
    return settingRows(Defs(), Rows);
}

// Base of the delimited cash exporters (Standard-ASCII, Lexware, MICOSkonzept): the entries
// they read alike, the check of the accounting client's number, the fields and records of
// their files and the reservation of the run's own voucher numbers. An exporter gives what
// differs as data: its defaults, its message and its checks of the payers' data.
class bodelimitedexport : public bobeitragsexport
{
public:
    QString cconn = QStringLiteral(";");
    QString cdezimaltrennzeichen;
    QString cformatdate;
    QString cbutextformat;
    QString cbelegnrformat = QStringLiteral("[FAD] [BP]");
    bool lmasksinglequote = true;

    // The frame's Init, then the exporter's entries (readentries).
    bool Init() override;
    // Refused while no accounting client's number is entered.
    QString validateexportpar() override;
    // A text field: trimmed, cut to nmaxlen, and where it holds the separator, an apostrophe
    // or a double quote, double quotes become apostrophes and the value is quoted (or, with
    // quoting off, the separator becomes a blank).
    virtual QString setfield(const QString &cfield, int nmaxlen) const;
    // Loads the own voucher counter; false (after the message) when the run's vouchers would
    // need numbers above the range.
    virtual bool preparebelegnummer();

protected:
    struct Traits
    {
        const char *nomandant; // the message while no client's number is entered
        bool withPayerData;    // the payers' bank data and addresses are checked
        const char *dezimal;   // the defaults of the entries
        const char *formatdate;
        const char *butextformat;
    };
    explicit bodelimitedexport(const Traits &traits);

    // The exporter's own entries, read by Init after the frame's; it starts with startentries.
    virtual void readentries() = 0;
    // The fee section's stores and the entries every delimited exporter reads, from the
    // exporter's table.
    template <class Table> DelimitedStart<Table> startentries(const Table &table)
    {
        return DelimitedStart<Table>(
            *this, table, {cconn, cdezimaltrennzeichen, cformatdate, cbutextformat, cbelegnrformat});
    }
    // A payer's amount in a row of the amount table as the ledger files write it: two places
    // after the entries' decimal separator, "-" before a credit.
    QString amounttext(int row, Payer slot) const;
    // The accounts of a booking of a fee type: the payer's debtor number in debit, the
    // fee type's revenue account in credit with its cost centre (the standard one where it
    // names none) and cost unit; a balancing booking debits the clearing account and
    // credits the debtor number, without a cost centre.
    struct LedgerAccounts
    {
        QString soll, haben, kst, costUnit;
    };
    LedgerAccounts ledgeraccounts(const VoucherBooking &b, const QString &clearing) const;
    // One booking of the voucher's list written to the ledger file under the voucher's number;
    // the base writes none.
    virtual void writeledgerbooking(const VoucherBooking &b, qint64 nbelegnr);
    // The voucher's bookings by rule that take accepts (every one without take), each through
    // writeledgerbooking under the voucher's number: the frame's where it numbers the vouchers,
    // else the run's own, which steps on after the voucher.
    bool writevoucherbookings(const VoucherBookingRule &rule,
                              const std::function<bool(const VoucherBooking &)> &take = {});
    // The debtor file's records as Standard-ASCII and MICOSkonzept write them: the client's
    // number with withClient, the address fields, the direct-debit mark, bank code and
    // account (BIC and IBAN with ibanForAccount), the account holder (for a direct debit, or
    // always with holderAlways) and the mark of other payers; then IBAN and BIC with bankTail
    // and the mandate fields with mandate.
    struct DebtorLayout
    {
        bool withClient = false;
        QString client;
        bool ibanForAccount = false;
        bool holderAlways = false;
        bool bankTail = false;
        bool mandate = false;
    };
    bool writedebtorrecords(const DebtorLayout &layout);
    // Writes one record of fields between separators, or one line; false (and the run marked
    // refused) when a text cannot be written.
    bool writerecord(const QStringList &fields) { return writerecord(fields.join(cconn)); }
    bool writerecord(const QString &line);
    bool m_refused = false;

private:
    const char *m_nomandant;
};

} // namespace kita
