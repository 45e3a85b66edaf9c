#pragma once

#include "fees/feeexport.h"

#include <QString>

namespace kita {

// The Simba export: one semicolon-separated file for Simba's import with the client and
// currency header, a "KKS" master record per payer and child with bank and mandate data,
// and a "BCH" booking per voucher position and payer, per direct-debit balancing booking
// and per youth-office booking. Voucher numbers are always drawn by the voucher scan.
// Payers whose bank data changed since their mandate get a follow-up mandate, stored only
// when the export succeeds and is no test export.
class bobesimba : public bobeitragsexport
{
public:
    bobesimba();

    QString cbutextformat = QStringLiteral("[GT] [KN] [BP]");
    QString cbelegnrformat = QStringLiteral("[FAD]-[BP]");
    bool llsausgleich = false;
    bool ldebitorenmitmandat = true;
    QString clskonto;
    QString ckostentraeger;

    // Its account column is text: an account that is no number is noted, not refused.
    QStringList validatebartkontenhinweis() const override;
    bool Init() override;
    QString validateexportpar() override;
    QString getfilename() override;
    bool writehead() override;
    bool writedebitoren() override;
    bool writebeleg() override;
    void writebuchung(int nidx, Payer nbidx, const QString &cbutyp, qint64 nfadnr, const QString &vbart,
                      const QString &cbetbez, const QString &ckindname, const QString &cbzname, bool lext);
    // Every value passed through it is quoted: trimmed, cut to nmaxlen, double quotes as
    // apostrophes.
    static QString setfield(const QString &cfield, int nmaxlen);

protected:
    bool runexport(const QString &cmode) override;

private:
    bool writerecord(const QStringList &fields);
    bool m_refused = false;
};

} // namespace kita
