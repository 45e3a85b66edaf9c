#pragma once

#include "fees/feeexport.h"

#include <QString>

namespace kita {

// The Diamant export: a debtor file with a master record per payer row and a bank-data
// record for foreign accounts, and a booking file with an open-item booking per payer and
// voucher, its counter-bookings on the revenue accounts with cost-centre records, and the
// payer's SEPA mandates with their assignment. Voucher numbers are drawn by the voucher
// scan. Follow-up mandates of changed accounts are stored only by an export that succeeds
// and is no test export.
class bobediamant : public bobeitragsexport
{
public:
    bobediamant();

    QString cconn = QStringLiteral(",");
    QString cmahnart = QStringLiteral("Velnar");
    QString czahlungskondition = QStringLiteral("Zk001");
    QString cbelegart = QStringLiteral("ARAD;AGAD");
    QString csteuerschluessel = QStringLiteral("30");
    bool lbelegdatumdate = true;
    bool linternebelegnummerausgeben = false;
    bool lkindalskontobezeichnung2 = false;
    QString cdebnrpost, csknrpost, cexternefads;
    QString cbutextformat = QStringLiteral("[KIND] [BP]");
    QString cgebutextformat = QStringLiteral("[GT] [BP]");
    QString cbelegnr2format, coptextformat, coptext1format, coptext2format, coptext3format, coptext4format;
    QString cmandref;
    QString cshfilter;
    // Only in test mode: the copy of the run's fee rows for checking the export, kept in
    // the user's temporary folder and removed at the end of the run unless the user keeps it.
    QString ctestcopy;

    // Its account column is text: an account that is no number is noted, not refused.
    QStringList validatebartkontenhinweis() const override;
    bool Init() override;
    QString validateexportpar() override;
    QString getfilename() override;
    bool writedebitoren() override;
    bool writebuchungen() override;
    bool writebeleg() override;
    bool isexternfad(qint64 fadnr) const;
    void writebankdaten(qint64 fadnr, const QString &iban, const QString &bic, const QString &bankname,
                        const QString &kontoinh);
    void writebuchung(int nidx, Payer nbidx, qint64 nfadnr, const QString &ckindname, const QString &cbzname,
                      bool lext, qint64 nbelegnr, const QString &cbzprefix);
    void writegegenbuchung(int nidx, Payer nbidx, qint64 nfadnr, qint64 nbartnr, const QString &cpostext,
                           const QString &ckindname, const QString &cbzname, bool lext, qint64 nbelegnr);
    void writemandat(qint64 nfadnr, qint64 nsmnr, const QString &czahlart);
    QString getmandatset(qint64 nfadnr, qint64 nsmnr, bool lcurrent);
    void writemandatszuordnung();
    QString transformbuinfo(const QString &pattern, qint64 nfadnr, const QString &ckindname,
                            const QString &cbzname, const QString &cpostext, qint64 nbelegnr, int payerindex,
                            const QString &ckst);
    // Text fields: trimmed and cut; quoted (double quotes as apostrophes) where they hold a
    // comma, an apostrophe or a double quote.
    static QString setfield(const QString &value, int maximum);

protected:
    bool runexport(const QString &cmode) override;

private:
    bool writerecord(const QStringList &fields);
    void writeslot(Payer slot, qint64 fadnr, const QString &name, bool ext, const QString &prefix,
                   bool mandates, qint64 smnr, const QString &zahlart);
    QString fad(qint64 fadnr) const { return QString::number(fadnr) + cdebnrpost; }
    void removetestcopy();
    int m_payerindex = 1;
    bool m_markk = false;
    bool m_refused = false;
};

} // namespace kita
