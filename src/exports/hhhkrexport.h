#pragma once

#include "fees/feeexport.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

class xsepamandat;

// The H&H HKR export: one fixed-width file per client and month for the public cash system,
// one record per payer and fee position with the payer's address and bank data and a SEPA
// part with the mandate; the youth office per position or as one sum per youth office.
// Credits may go into a second file of their own ("_MINUS").
class bobehhhkr : public bobeitragsexport
{
public:
    bobehhhkr();
    ~bobehhhkr() override;

    QString cbutextformat = QStringLiteral("[BP] [GT]");
    QString caltbutextformat = QStringLiteral("[KN]");
    int nobjektstellen = 4;
    bool lplusminusseparat = false;
    QString cplusminusmode;
    int nminus = 0;
    bool lsepapart = true;
    QString cbic, ciban;
    qint64 nsmnr = 0;

    bool Init() override;
    QString validateexportpar() override;
    QString getfilename() override;
    bool writebeleg() override;
    bool writejabuchungen() override;

    // cBzType "B", "A", "W" or "JA"; vBartNr a fee type's number or "JA".
    void writebuchung(const QString &cBzType, qint64 nFadNr, qint64 nObjNr, const QString &cKindName,
                      const QString &vBartNr, Money nBetrag, const QString &cSH, const QString &cText,
                      const QString &cZahlart, bool lExt);
    // The payer block (record positions 7 to the object number) of the voucher's first ("B"),
    // second ("A") or third ("W") payer, or of the selected youth office.
    QString getbzset(const QString &cBzMode, const QString &cAA);
    QString getjaset(const QString &cAA);
    QString transformbuinfo(const QString &cMuster, qint64 nFadNr, const QString &cKindName,
                            const QString &cText, qint64 nBelegNr, const QString &cAA);
    // The length of every record of the current settings.
    int recordlength() const;

protected:
    bool runexport(const QString &cmode) override;

private:
    QString text(const QString &value, int width);
    QString zeros(const QString &value, int width) const;
    bool writefile(const QStringList &records);

    std::unique_ptr<xsepamandat> oSEPAM;
    QStringList m_records;
    QString m_refused;
    bool m_sumrecords = false; // the youth-office sums are written: no voucher in hand
};

} // namespace kita
