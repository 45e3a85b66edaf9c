#pragma once

#include "fees/feeexport.h"

#include <QString>
#include <QStringList>

namespace kita {

// The exporter to sage Office Line: a debtor file and a booking file, semicolon-separated
// with texts in double quotes, Windows-1252. Accounts carry letter prefixes ("D" debtors,
// "S" revenue accounts, "T" cost centres). The standard sub-version writes a header line,
// 11-field bookings and 13- or 22-field debtors filtered by payment method; "VKHOBB" writes
// short file names with a year letter, 18-field bookings and one 47-field record per debtor
// number.
class bobesage : public bobeitragsexport
{
public:
    bobesage();

    QString cbutextformat = QStringLiteral("[KN], [GT]");
    QString cbelegnrformat = QStringLiteral("[ZPM]");
    QString copnrformat = QStringLiteral("[ZPM]");
    QString csammelkonto;
    QString ckostentraeger;
    QString czahlungskonditionen = QStringLiteral("BEZ KUNDE;20");
    QString czahlungsfilter = QStringLiteral("LÜ_");
    QString csubversion = QStringLiteral("STD");
    bool lkindalsdebitor = false;
    QString copkennzeichen;

    // Its account column is text: an account that is no number is noted, not refused.
    QStringList validatebartkontenhinweis() const override;
    bool Init() override;
    QString validateexportpar() override;
    QString getfilename() override;
    bool createdebitorenfile() override;
    bool writedebitoren() override;
    bool writevkhdebitoren();
    bool writehead() override;
    bool writebeleg() override;
    void writebuchung(int nidx, Payer nbidx, qint64 nfadnr, const QString &czahlart, const QString &cbzname,
                      bool lext, const QString &cbzprefix);
    QString transformbuinfo(const QString &cmuster, qint64 nfadnr, const QString &cbetbez);
    QString formatdebitorennr(qint64 nfadnr) const override;
    QString getmanberparam(qint64 nmbnr, const QString &cparamname) const override;
    // Trimmed, cut, trimmed, its double quotes turned into single ones, in double quotes.
    static QString setfield(const QString &cfield, int nmaxlen = 0);
    bool isvkh() const { return csubversion == u"VKHOBB"; }

protected:
    bool runexport(const QString &cmode) override;

private:
    bool passesfilter(const QString &zahlart) const;
    QString zahlungskondition(const QString &zahlart) const;
    QString filename(const QChar &kind) const;
    QStringList m_deb, m_buch; // the lines of both files until the run has succeeded
    bool m_overflow = false;
};

} // namespace kita
