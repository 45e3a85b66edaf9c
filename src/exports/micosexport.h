#pragma once

#include "exports/delimitedexport.h"

#include <QString>

namespace kita {

// The MICOSkonzept export: a delimited booking file with one line per voucher position and
// payer, and on request a debtor file with the payers' master, bank and mandate data. Every
// debtor number is checked against the length bounds, the child's id or the number pattern
// before anything is written; a failing number stops the run with an HTML list.
class bobemicos : public bodelimitedexport
{
public:
    bobemicos();

    qint64 nbelegdatumoffsetexternebz = 0;
    qint64 nkindnamestellen = 0;
    bool ldebitorenmitmandat = true;
    QString cabstimmkreis;

    // Its account column is text: an account that is no number is noted, not refused.
    QStringList validatebartkontenhinweis() const override;
    bool validatedebitorennr() override;
    bool writedebitoren() override;
    bool writebeleg() override;
    QDate getbelegdatum(bool lext) const;
    void writebuchung(int nidx, Payer nbidx, qint64 nfadnr, qint64 bartnr, const QString &cpostext,
                      const QString &ckindname, const QString &cbzname, bool lext, int payerindex);
    QString transformbuinfo(const QString &pattern, qint64 nfadnr, const QString &cbzname,
                            const QString &ckindname, const QString &cpostext, qint64 nbelegnr,
                            int payerindex, const QString &ckst) const;

protected:
    void readentries() override;
    bool runexport(const QString &cmode) override;
};

} // namespace kita
