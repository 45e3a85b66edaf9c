#pragma once

#include "fees/feeexport.h"

#include <QString>

namespace kita {

// The MICOSkonzept export: a delimited booking file with one line per voucher position and
// payer, and on request a debtor file with the payers' master, bank and mandate data. Every
// debtor number is checked against the length bounds, the child's id or the number pattern
// before anything is written; a failing number stops the run with an HTML list.
class bobemicos : public bobeitragsexport
{
public:
    bobemicos();

    QString cconn = QStringLiteral(";");
    QString cdezimaltrennzeichen = QStringLiteral(",");
    QString cformatdate = QStringLiteral("tt.mm.jjjj");
    bool lmasksinglequote = true;
    QString cbutextformat = QStringLiteral("[KN] [BP]");
    QString cbelegnrformat = QStringLiteral("[FAD] [BP]");
    qint64 nbelegdatumoffsetexternebz = 0;
    qint64 nkindnamestellen = 0;
    bool ldebitorenmitmandat = true;
    QString cabstimmkreis;

    bool Init() override;
    QString validateexportpar() override;
    bool validatedebitorennr() override;
    bool writedebitoren() override;
    bool writebeleg() override;
    // Loads the own voucher counter; false (after the message) when the run's vouchers would
    // need numbers above the range.
    bool preparebelegnummer();
    QDate getbelegdatum(bool lext) const;
    void writebuchung(int nidx, Payer nbidx, qint64 nfadnr, qint64 bartnr, const QString &cpostext,
                      const QString &ckindname, const QString &cbzname, bool lext, int payerindex);
    // Trimmed, cut to nmaxlen, trimmed; where it holds the separator, an apostrophe or a double
    // quote, double quotes become apostrophes and the value is quoted (or, with quoting off,
    // the separator becomes a blank).
    QString setfield(const QString &value, int nmaxlen) const;
    QString transformbuinfo(const QString &pattern, qint64 nfadnr, const QString &cbzname,
                            const QString &ckindname, const QString &cpostext, qint64 nbelegnr,
                            int payerindex, const QString &ckst) const;

protected:
    bool runexport(const QString &cmode) override;

private:
    bool writerecord(const QStringList &fields);
    bool m_refused = false;
};

} // namespace kita
