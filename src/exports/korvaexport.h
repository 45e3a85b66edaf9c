#pragma once

#include "fees/feeexport.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kita {

// The KORVA export: one "|"-separated transfer file for the municipal finance system, a
// header record and one assessment record per payer and fee position with the payer's
// debtor and object number, cash reference, assessment year, kind of assessment, due date,
// signed amount and, for direct-debit payers, their bank data. Youth-office shares go per
// child and position or as one sum record per youth office. No debtor file, no debtor
// numbers assigned.
class bobekorva : public bobeitragsexport
{
public:
    bobekorva();

    QString cintegrationsart = QStringLiteral("DIDI");
    QString cbutextformat = QStringLiteral("[FAD] [GT] [KN] [BP]");
    QString cbutext2format = QStringLiteral("[BZ]");
    QString cbutextformatessen;
    QString ckassenzeichen;
    bool ljafadaufbzfad = false;
    bool lveranlagungkitajahr = true;
    bool lveranlagungnachfaelligkeit = false;
    int nsachkontenlaenge = 4;
    bool lsetfadofbz = false;
    bool lexportmitobjekt = false;
    QDate dbelegfaellig;

    bool Init() override;
    QString validateexportpar() override;
    // The current file number; the next one (0 after 9999) is stored.
    int getnextfilenr() override;
    // The file of the number drawn: "DIDI" and the number's last three digits, no extension.
    QString getfilename() override;
    bool writehead() override;
    bool writebeleg() override;
    bool writejabuchungen() override;

    // One assessment record; vbart is the fee type's number, or "JA" for a youth-office sum.
    void writebuchung(Payer nbidx, qint64 nfadnr, qint64 nobjektnr, const QString &vbart, Money nbetrag,
                      const QString &csh, const QString &cbetbez, const QString &ckindname,
                      const QString &czahlart, const QString &cbzname, const QString &ciban,
                      const QString &cbic, qint64 nsmnr, bool lext, const QString &cbzprefix);
    QString transformbuinfo(const QString &cmuster, qint64 nfadnr, const QString &cbzname,
                            const QString &ckindname, const QString &cbetbez, Payer nbzidx);
    QString geteinrichtungsnummer() const;
    int getveranlagungsjahr() const;
    QString getfestsetzungsart(const QString &vbart) const;

    // The records of the last run, header first, as written.
    const QStringList &records() const { return m_records; }

protected:
    bool runexport(const QString &cmode) override;

private:
    // Debtor and object numbers of the payers' addresses into the run's vouchers.
    void setfadofbz();
    void restorefilenr();
    QString field(const QString &text);

    QStringList m_records;
    QString m_refused; // characters no record can hold
    int m_count = 0;
};

} // namespace kita
