#pragma once

#include "fees/feeexport.h"

#include <QString>

namespace kita {

// The Lexware export: a debtor file with a master record per payer and a booking file with
// one booking per voucher position and payer and the direct-debit balancing bookings, both
// with header lines; optionally the direct-debit payers' bookings in a file of their own
// ("-LS"). Existing files are appended to or overwritten as the user chooses. Voucher
// numbers come from the client's own counter unless the frame's numbering mode is on.
class bobelexware : public bobeitragsexport
{
public:
    bobelexware();

    QString cconn = QStringLiteral(";");
    QString cdezimaltrennzeichen;
    QString cformatdate = QStringLiteral("tt.mm.jjjj");
    QString cbutextformat = QStringLiteral("[FAD] [GT] [KN] [BP]");
    QString cbelegnrformat = QStringLiteral("[FAD] [BP]");
    bool lkostentraeger = false;
    bool llsbuchungenseparat = false;
    QString clskonto;
    bool llsausgleich = false;
    // Which payers the booking file being written takes: "" all, "L" direct debit, "N" the others.
    QString czafilter;

    bool Init() override;
    QString validateexportpar() override;
    QString getfilename() override;
    bool testforexistingfiles();
    bool createdebitorenfile() override;
    bool writedebitoren() override;
    bool createbuchungenfile();
    bool writebuchungenhead();
    bool preparebelegnummer();
    bool writebeleg() override;
    void writebuchung(int nidx, Payer nbidx, const QString &cbutyp, qint64 nfadnr, const QString &vbart,
                      const QString &cbetbez, const QString &ckindname, const QString &cbzname, bool lext,
                      qint64 nbelegnr, int payerindex);
    // A text field: trimmed; where it holds the separator or a quote, those characters are
    // removed; cut to nmaxlen and trimmed again.
    QString setfield(const QString &cfield, int nmaxlen) const;

protected:
    bool runexport(const QString &cmode) override;

private:
    bool writerecord(const QString &line);
    bool m_refused = false;
};

} // namespace kita
