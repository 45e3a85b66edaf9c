#pragma once

#include "fees/feeexport.h"

#include <QString>
#include <QStringList>

namespace kita {

// The exporter to the tl1 KRediT municipal cash system: a debtor file of person accounts
// (comma-separated) and a booking file (semicolon-separated), both Windows-1252 without a
// header line. Per voucher and payer one debtor booking of the payer's total and one counter
// booking per position, which points to its debtor booking by that booking's running
// number. The vouchers are numbered from the client's voucher counter, one per voucher.
class bobetl1 : public bobeitragsexport
{
public:
    bobetl1();

    QString cbutextformat = QStringLiteral("[FAD] [GT] [KN] [BP]");
    QString cbelegnrformat = QStringLiteral("[FN]");
    QString cformatdate = QStringLiteral("tt.mm.jjjj");
    QString cvfverrechnung = QStringLiteral("J");
    qint64 nzahlungskondition = 0;
    qint64 npersonenkontenart = 1;
    qint64 npersonenkontengruppe = 1;
    qint64 nfadnrminlen = 7, nfadnrmaxlen = 7;

    // Its account column is text: an account that is no number is noted, not refused.
    QStringList validatebartkontenhinweis() const override;
    bool Init() override;
    QString validateexportpar() override;
    QString getfilename() override;
    bool createdebitorenfile() override;
    bool writedebitoren() override;
    bool writebeleg() override;
    // cbuart "B" debtor booking (its split position 0), "G" counter booking.
    void writebuchung(int nidx, Payer nbidx, const QString &cbuart, qint64 nfadnr, const QString &cbetbez,
                      const QString &ckindname, int nsplittpos);
    QString transformbuinfo(const QString &cmuster, qint64 nfadnr, const QString &ckindname,
                            const QString &cbetbez);
    // Trimmed, cut, trimmed; a text that is not empty in double quotes, its own double quotes
    // turned into single ones.
    static QString setfield(const QString &cfield, int nmaxlen);
    // The voucher counter of the client: false when its next number lies beyond the range.
    bool preparebelegnummer();
    bool validatedebitorennummern();

protected:
    bool runexport(const QString &cmode) override;

private:
    QString filename(const char *prefix) const;
    QStringList m_deb, m_buch; // the lines of both files until the run has succeeded
    bool m_overflow = false;
};

} // namespace kita
