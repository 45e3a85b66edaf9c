#pragma once

#include "fees/feeexport.h"

#include <QString>

namespace kita {

// The VIA-S exporter: a fee run as one fixed-width transfer file (no separators, one
// record per line, Windows code page): head "01", the debtors "50" (two records each),
// per payer and voucher an open-item booking "20" with its revenue lines "21" and
// cost-centre lines "22", a direct-debit settlement where asked, and the foot "90" with
// the number of records.
class bobevias : public bobeitragsexport
{
public:
    bobevias();

    // Client parameters.
    QString canwendernr, cmandant, cabrechnungsbereich, ckontengruppe, clskonto;
    bool llsausgleich = false;

    // Settings.
    bool lnumnullempty = false;
    QString cbutextformat = QStringLiteral("[KN] [BP]");
    QString cbutext2format;
    QString cbelegnrformat = QStringLiteral("[BP]-[FAD]");
    QString copnrformat = QStringLiteral("[BP]");
    QString custschluessel = QStringLiteral("00");

    // The records of the file block so far, head included.
    int nlfdnr = 0;

    bool Init() override;
    QString validateexportpar() override;
    QString getfilename() override;
    bool writehead() override;
    bool writedebitoren() override;
    void writedebitor(const DebRow &row, const QString &subkind);
    bool writefoot() override;
    bool writebeleg() override;
    void writebuchung(int row, Payer slot, const QString &kind, qint64 fadnr, const QString &kindname,
                      qint64 belegnr);
    void writegegenbuchung(int row, Payer slot, const QString &kind, qint64 fadnr, qint64 bartnr,
                           const QString &postext, const QString &kindname);
    // The text rule: the first width characters, blanks to width (characters the code
    // page lacks transliterated first).
    QString setfield(const QString &value, int width) const;
    // The number rule: a value of 0 or empty gives zeros (blanks with NumFelderLeer), any
    // other its digits zero-filled to width.
    QString setnumfield(const Value &value, int width) const;
    // Cents in 11 characters, a negative amount "-" and 10 digits.
    static QString amountfield(Money amount);
    QString transformbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                            const QString &kindname, const QString &postext, qint64 belegnr);

protected:
    bool runexport(const QString &cmode) override;

private:
    // One record: its characters in the code page, its length as the format has it.
    void putrecord(const QString &record, int length);

    bool m_failed = false;
    mutable QString m_refused; // letters the code page cannot hold
};

} // namespace kita
