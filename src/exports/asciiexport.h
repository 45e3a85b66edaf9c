#pragma once

#include "fees/feeexport.h"

#include <QString>

namespace kita {

// The Standard-ASCII export: a run as two delimited text files without header lines, for any
// accounting system that imports plain records. The debtor file holds one master record per
// payer and child with bank and mandate data; the booking file one booking per voucher
// position and payer, a balancing booking per direct-debit payer when a clearing account is
// set, and the youth office's bookings. Voucher numbers come from the client's own counter
// unless the frame's numbering mode is on.
class bobeascii : public bobeitragsexport
{
public:
    bobeascii();

    QString cbutextformat = QStringLiteral("[FAD] [GT] [KN] [BP]");
    QString cbelegnrformat = QStringLiteral("[FAD] [BP]");
    QString cformatdate = QStringLiteral("ttmmjjjj");
    bool lmasksinglequote = true;
    QString cdezimaltrennzeichen;
    QString cconn = QStringLiteral(";");
    bool lveranlagungkitajahr = true;
    bool lkontoinhaberimmerausgeben = false;
    bool libanstattkontonr = true;
    bool ldebitorenmitmandat = true;
    QString clskonto;
    bool llsausgleich = false;

    bool Init() override;
    QString validateexportpar() override;
    bool writedebitoren() override;
    bool writebeleg() override;
    // Loads the own voucher counter; false (after the message) when the run's vouchers would
    // need numbers above the range.
    bool preparebelegnummer();
    void writebuchung(int nidx, Payer nbidx, const QString &cbutyp, qint64 nfadnr, const QString &vbart,
                      const QString &cbetbez, const QString &ckindname, const QString &cbzname, bool lext,
                      qint64 nbelegnr, int payerindex);
    // A text field: trimmed, cut to nmaxlen, and where it holds the separator, an apostrophe
    // or a double quote, double quotes become apostrophes and the value is quoted (or, with
    // quoting off, the separator becomes a blank).
    QString setfield(const QString &cfield, int nmaxlen) const;

protected:
    bool runexport(const QString &cmode) override;

private:
    // Writes one record; false (and the run marked failed) when a text cannot be written.
    bool writerecord(const QStringList &fields);
    QString amounttext(int row, Payer slot) const;
    bool m_refused = false;
};

} // namespace kita
