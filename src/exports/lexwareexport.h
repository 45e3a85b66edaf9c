#pragma once

#include "exports/delimitedexport.h"

#include <QString>

namespace kita {

// The Lexware export: a debtor file with a master record per payer and a booking file with
// one booking per voucher position and payer and the direct-debit balancing bookings, both
// with header lines; optionally the direct-debit payers' bookings in a file of their own
// ("-LS"). Existing files are appended to or overwritten as the user chooses. Voucher
// numbers come from the client's own counter unless the frame's numbering mode is on.
class bobelexware : public bodelimitedexport
{
public:
    bobelexware();

    bool lkostentraeger = false;
    bool llsbuchungenseparat = false;
    QString clskonto;
    bool llsausgleich = false;
    // Which payers the booking file being written takes: "" all, "L" direct debit, "N" the others.
    QString czafilter;

    // Its account column is text: an account that is no number is noted, not refused.
    QStringList validatebartkontenhinweis() const override;
    QString getfilename() override;
    bool testforexistingfiles();
    bool createdebitorenfile() override;
    bool writedebitoren() override;
    bool createbuchungenfile();
    bool writebuchungenhead();
    // With the direct debits booked apart every voucher takes two numbers.
    bool preparebelegnummer() override;
    bool writebeleg() override;
    void writeledgerbooking(const VoucherBooking &b, qint64 nbelegnr) override;
    // A text field: trimmed; where it holds the separator or a quote, those characters are
    // removed; cut to nmaxlen and trimmed again.
    QString setfield(const QString &cfield, int nmaxlen) const override;

protected:
    void readentries() override;
    bool runexport(const QString &cmode) override;
};

} // namespace kita
