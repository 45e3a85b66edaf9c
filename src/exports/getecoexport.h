#pragma once

#include "fees/feeexport.h"

#include <QString>

namespace kita {

// The GETECO contura exporter: one XML data set "buchungen-kita-<n>.xml" of nested data
// nodes and name/value entries, the run's debtors as account records ("Konten"), then the
// bookings ("Erfassungen"): one per fee position and payer, a direct-debit offset per payer
// paying by direct debit, one per position for the youth office's share. Windows-1252 bytes
// under an ISO-8859-1 declaration: what Latin-1 lacks (€ among them) is a character reference.
class bobegeteco : public bobeitragsexport
{
public:
    bobegeteco();

    // The length the accounting system takes for a voucher number.
    static constexpr int kBelegNrLength = 8;
    // The digits of the client's direct-debit account (its third parameter).
    static constexpr int kLastschriftkontoDigits = 6;

    QString cbuchhaltungsstamm, clskonto;
    QString cbutextformat, cukonto;
    int ninset = 0;

    bool Init() override;
    QString validateexportpar() override;
    QString getfilename() override;
    bool writehead() override;
    bool writefoot() override;
    bool writedebitoren() override;
    bool writebeleg() override;

    // A value as the file takes it: cut to maxlen (when above 0), trimmed, escaped.
    static QString setfield(const QString &field, int maxlen);
    // The voucher number of the youth office's bookings of a voucher: "JA" and the number,
    // "J" and the number where "JA" would not fit.
    static QString youthofficebelegnr(qint64 belegnr);

protected:
    bool runexport(const QString &cmode) override;

private:
    bool writebuchungenhead();
    bool writebuchungenfoot();
    bool writebuchung(int row, Payer slot, const QString &butyp, qint64 fadnr, const QString &kindname,
                      const QString &bzname, const QString &belegnr, bool lext, const QString &bzprefix);
    bool writepayer(Payer slot, qint64 fadnr);
    QString transformbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                            const QString &kindname, const QString &betbez, const QString &belegnr,
                            Payer slot, int pos, const QString &kst);
    bool opendatanode(const QString &name, const QString &id = QString());
    bool closedatanode();
    bool writeentry(const QString &name, const QString &value, int maxlen = 0, bool lmust = false);
    bool writeline(const QString &text, int indent);
    bool m_failed = false;
};

} // namespace kita
