#pragma once

#include "exports/cashfile.h"
#include "exports/fixedcashexport.h"

#include <QStringList>

namespace kita {

// The four fixed-width files of the accounting system Varial: bookings (629 characters,
// 632 with 8-digit debtor numbers), person accounts (331), communication records with
// address and bank (1327, 1329 in the customer version "QVM") and SEPA mandates (183).
// Every record must have its length: a record that would not stops the export. The
// bookings are the main file; the other three are the run's side files.
class bobevarial : public FixedCashExport
{
public:
    bobevarial();

    QString csubversion = QStringLiteral("STD");
    bool lsplittbuchungen = false;
    QString cbutextformat, cfremdbelegnrformat, czuordnungformat, cbelegnrformat, cverrechnungsbelegnrformat;
    QString cdatumsformat = QStringLiteral("jjmmtt");
    QString cdezimaltrennzeichen = QStringLiteral(",");
    bool lexportfilemandate = true;
    bool llsausgleich = false;
    QString clskonto; // clearing account of the direct-debit balancing bookings
    QString czahlungskondition, csteuerschluessel, cabstimmkonto;
    QString cmandfilename, ckommfilename;
    int nmandatecount = 0;
    int mandatecount() const override { return nmandatecount; }
    QString mandatefilename() const override { return cmandfilename; }

    bool Init() override;
    QString getfilename() override;
    QString formatdebitorennr(qint64 fadnr) const override;

    bool isqvm() const { return csubversion.compare(u"QVM", Qt::CaseInsensitive) == 0; }
    bool is8() const { return ndebitorennrstellen == 8; }
    // The records: bookings (629 characters, 632 with 8-digit debtor numbers), person
    // accounts (331) and communication records (1327, 1329 in "QVM") with their standard or
    // customer tails, mandates (183).
    static const FixedLayout &bookingLayout(bool eight);
    static const FixedLayout &personLayout(bool qvm);
    static const FixedLayout &kommLayout(bool qvm);
    static const FixedLayout &mandateLayout();

    // The text field: trimmed, "_" as a blank, cut and filled to the width.
    QString setfield(const QString &text, int width);
    QString transformbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                            const QString &kindname, const QString &betbez);

protected:
    QStringList clientchecks() override;
    // The credit account field takes the account's digits, zero-filled to eight: a text
    // would be booked on account 0.
    int accountdigits() const override { return 8; }
    bool records() override;
    QList<SideFile *> sideFiles() override { return {&m_persons, &m_komm, &m_mandates}; }
    void written() override;
    // The voucher's number, then each payer's bookings (the youth office's on the main
    // payer's number where the options book it there).
    void startvoucher() override;
    std::optional<VoucherPayer> youthofficepayer(const bojugendamtprovider &ja) const override;
    void bookpayer(const VoucherPayer &who) override;

private:
    struct Booking
    {
        QString kind; // "BUC", "DIV", "SAB" or "LSA"
        Payer slot = Payer::Bz;
        int row = 0;  // row of the amount table
        QString bart; // fee type number, "JA", or "" without one
        qint64 fadnr = 0;
        QString betbez, kindname, bzname;
        bool lext = false;
    };
    void writebuchung(const Booking &b);
    void writeslot(Payer slot, qint64 fadnr, const QString &bzname, bool lext, const QString &zahlart);
    bool makedebitoren();
    QString date(const QDate &d) const;
    bool testforexistingfiles();

    QString m_lastbuart = QStringLiteral("AR ");
    SideFile m_persons, m_komm, m_mandates;
    Text1252 m_text;
    bool m_numberfailed = false;
};

} // namespace kita
