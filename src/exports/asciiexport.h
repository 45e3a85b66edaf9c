#pragma once

#include "exports/delimitedexport.h"

#include <QString>

namespace kita {

// The Standard-ASCII export: a run as two delimited text files without header lines, for any
// accounting system that imports plain records. The debtor file holds one master record per
// payer and child with bank and mandate data; the booking file one booking per voucher
// position and payer, a balancing booking per direct-debit payer when a clearing account is
// set, and the youth office's bookings. Voucher numbers come from the client's own counter
// unless the frame's numbering mode is on.
class bobeascii : public bodelimitedexport
{
public:
    bobeascii();

    bool lveranlagungkitajahr = true;
    bool lkontoinhaberimmerausgeben = false;
    bool libanstattkontonr = true;
    bool ldebitorenmitmandat = true;
    QString clskonto;
    bool llsausgleich = false;

    // Its account column is text: an account that is no number is noted, not refused.
    QStringList validatebartkontenhinweis() const override;
    bool writedebitoren() override;
    bool writebeleg() override;
    void writeledgerbooking(const VoucherBooking &b, qint64 nbelegnr) override;

protected:
    void readentries() override;
    bool runexport(const QString &cmode) override;
};

} // namespace kita
