#pragma once

#include "fees/feeexport.h"
#include "io/xmlfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kita {

// The exporter to the XML interface of the mpsFS accounting system (All for One): a debtor
// file with one DEBTOR per payer and a booking file with one BOOKING per voucher and payer
// (a head on the payer's debtor account, a SPLIT per fee position), direct-debit offsets to
// a bank clearing account and the youth-office bookings. Both files declare ISO-8859-1 and
// hold only Latin-1 bytes: a character outside it is written as its character reference.
class bobeallfor1 : public bobeitragsexport
{
public:
    bobeallfor1();

    QString cgeschaeftsbereich;
    qint64 nlskonto = 0;
    bool llsausgleich = false;
    QString cbelegnrformat;
    QString czahlungskondition = QStringLiteral("1");
    QString csubversion = QStringLiteral("STD");
    QString ckontokorrentinfo = QStringLiteral("57,0110600");
    QString cexternkontokorrentinfo;
    QString custeigenschaft;
    QString cbutextformat = QStringLiteral("Elternbeitrag [BP]|[KN]");
    bool lsplittnullbuchungen = true;
    bool lkindalsname3 = false;
    bool lexportnurlsausgleich = false;
    bool lexportnurgsrepair = false;
    bool lexportnurjabuchungen = false;
    qint64 ngsrepairfaktor = 2;
    bool ljaexportatend = true;
    // Digits of a debtor number; 0 switches a bound off.
    qint64 nfadnrminlen = 4, nfadnrmaxlen = 10;

    bool Init() override;
    QString validateexportpar() override;
    QStringList exporthinweise() override;

    bool createdebitorenfile() override;
    bool writedebitoren() override;
    bool validatedebitorennummern();
    bool writehead() override;
    bool writefoot() override;
    bool writebeleg() override;
    bool writejabuchungen() override;
    // cbzid the payer digit "1" to "4", cbtyp "D" (debtor booking) or "S" (direct-debit
    // offset); false when the booking is refused (nothing is written then).
    bool writebuchunghead(const QString &cbzid, const QString &cbtyp, Money nbetrag, const QString &csh,
                          qint64 nfadnr, qint64 nbzfadnr, const QString &ckindname, qint64 nbelegnr,
                          const QString &cbzname);
    void writebuchung(int nidx, Payer nbidx, const QString &cshfilter, const QString &cbetbez, qint64 nfadnr,
                      qint64 nbzfadnr, const QString &ckindname, bool lext);
    void writebuchungfoot();
    QString transformbuinfo(const QString &cmuster, qint64 nfadnr, qint64 nbzfadnr, const QString &cbzname,
                            const QString &ckindname, const QString &cbetbez, qint64 nbelegnr, int nbzidx);
    QString getkontokorrentkz(qint64 nfadnr) const;
    QString getkontokorrentkonto(qint64 nfadnr) const;
    // Trimmed, cut to nmaxlen characters (when above 0), trimmed again and escaped for XML.
    static QString setfield(const QString &value, int nmaxlen = 0);
    // The text as ISO-8859-1 bytes: what Latin-1 lacks (the euro sign, typographic quotes)
    // becomes its character reference.
    static QByteArray latin1bytes(const QString &text);

protected:
    bool runexport(const QString &cmode) override;

private:
    QString textpattern(int n) const;
    QString splittext(int n, qint64 nfadnr, qint64 nbzfadnr, const QString &ckindname, const QString &cbetbez,
                      int nbzidx);
    // A pass over the run that writes nothing and gathers the payers whose debtor number the
    // accounting system refuses, so that the export stops before any booking is made.
    bool checkbuchungsdebitoren();
    bool placefiles();

    xfilexml m_deb, m_buch; // the two documents, collected in memory until the run succeeds
    xfilexml *m_out = nullptr;
    bool m_checkonly = false;
    QStringList m_refused;
    QString m_headcode;
};

} // namespace kita
