#pragma once

#include "exports/fixedcashexport.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

class xsepamandat;

// The H&H HKR export: one fixed-width file per client and month for the public cash system,
// one record per payer and fee position with the payer's address and bank data and a SEPA
// part with the mandate; the youth office per position or as one sum per youth office.
// Credits may go into a second file of their own ("_MINUS").
class bobehhhkr : public FixedCashExport
{
public:
    bobehhhkr();
    ~bobehhhkr() override;

    QString cbutextformat = QStringLiteral("[BP] [GT]");
    QString caltbutextformat = QStringLiteral("[KN]");
    int nobjektstellen = 4;
    bool lplusminusseparat = false;
    bool lsepapart = true;
    QString cbic, ciban;
    qint64 nsmnr = 0;

    // The record of 498 characters, 765 with the SEPA part, one less with object numbers of
    // three digits.
    static const FixedLayout &recordLayout(bool sepa, int objektstellen);

    bool Init() override;
    QString getfilename() override;
    bool writejabuchungen() override;

    // cBzType "B", "A", "W" or "JA"; vBartNr a fee type's number or "JA".
    void writebuchung(const QString &cBzType, qint64 nFadNr, qint64 nObjNr, const QString &cKindName,
                      const QString &vBartNr, Money nBetrag, const QString &cSH, const QString &cText,
                      const QString &cZahlart, bool lExt);
    QString transformbuinfo(const QString &cMuster, qint64 nFadNr, const QString &cKindName,
                            const QString &cText, qint64 nBelegNr, const QString &cAA);
    // The length of every record of the current settings.
    int recordlength() const;

protected:
    // The booking account (positions 264 to 266) has three digits, the external payers' one
    // (the part after "/") as well, and so has the account of the youth offices' sums.
    QStringList clientchecks() override;
    // The bookings, then the youth offices' sums where they are not booked per position;
    // with credits apart, the credits go to their own file.
    bool records() override;
    QList<SideFile *> sideFiles() override { return {&m_credits}; }
    // Every payer on its own numbers; the youth office per position on the office's, where
    // its shares are booked one by one.
    bool allonmainpayer() const override { return false; }
    std::optional<VoucherPayer> youthofficepayer(const bojugendamtprovider &ja) const override;
    void bookposition(const VoucherPayer &who, int pos) override;
    // Both files named when the credits have their own; the count is every record.
    void written() override;

private:
    // The payer block (record positions 7 to the object number) of the voucher's first ("B"),
    // second ("A") or third ("W") payer, or of the selected youth office.
    void setbzset(FixedRecord &r, const QString &cBzMode, const QString &cAA);
    void setjaset(FixedRecord &r, const QString &cAA);
    // The file's name, of the credits' file or the main one.
    QString filename(bool credits);
    QString text(const QString &value);

    std::unique_ptr<xsepamandat> oSEPAM;
    SideFile m_credits;
    bool m_creditsonly = false; // the run has credits only: its one file is theirs
    QString m_refused;
    bool m_sumrecords = false; // the youth-office sums are written: no voucher in hand
};

} // namespace kita
