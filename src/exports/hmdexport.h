#pragma once

#include "fees/feeexport.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

class xsepamandat;

// The hmd-FBASC export: one ";"-separated booking file without header, one booking per
// voucher position and payer carrying the payer's master and bank data, and one
// direct-debit booking per direct-debit payer and voucher. Debtor numbers are kept per payer
// and child, voucher numbers are created per voucher and year.
class bobehmd : public bobeitragsexport
{
public:
    bobehmd();
    ~bobehmd() override;

    QString cbutextformat = QStringLiteral("[GT] [BP] [KN] [BZF]");
    QString cbelegnrformat = QStringLiteral("[VKF]");
    bool llsbuchungmitdebitor = false;
    bool llsbuchungbeginntmitdebitornr = false;
    QString cdebitorensachkonten; // ",n,n," or empty
    QString clskonto;

    bool Init() override;
    QString validateexportpar() override;
    // "Velnar-" + accounting id + "-" + yymmdd + "-" + hhmmss + ".hia"; draws no file number.
    QString getfilename() override;
    bool writebeleg() override;

    // vbart 0 for a direct-debit booking (row nsumidx).
    void writebuchung(int nidx, Payer nbidx, const QString &cbztype, const QString &cbzname, qint64 nbzfadnr,
                      qint64 nfadnr, qint64 vbart, const QString &cbetbez, const QString &ckindname);
    QStringList getbzset(const QString &cbzmode);
    QStringList getjaset();
    bool isdebitorsachkonto(qint64 nfadnr) const;
    static QString setfield(const QString &cfield, int nmaxlen = 0);

protected:
    bool runexport(const QString &cmode) override;

private:
    QString belegnummer(qint64 nfadnr, const QString &ckindname) const;

    std::unique_ptr<xsepamandat> oSEPAM;
    QStringList m_records;
    QString m_refused;
};

} // namespace kita
