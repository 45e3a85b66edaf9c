#pragma once

#include "exports/cashfile.h"
#include "exports/fixedcashexport.h"

#include <QStringList>

namespace kita {

// The booking file of the municipal cash system Cipkom: one TAB-separated line of 19
// fields per fee position and payer of every voucher, the youth offices' shares either per
// position or summed per youth office after the vouchers. Payers are known to the cash
// system by their PK number and object number. The cost centre is a text field: the run
// checks no fee type's account; the client's youth-office parameter, read as a number, is
// checked (clientchecks()).
class bobecipkom : public FixedCashExport
{
public:
    bobecipkom();

    bool ljafadaufbzfad = false; // youth-office position lines on the main payer's PK number
    bool lsetfadofbz = false;    // missing numbers are taken from the payers' addresses
    bool lfortlaufend = false;   // numbered file names

    bool Init() override;
    QString getfilename() override;
    bool writejabuchungen() override;

    // The numbers of the payers without one, taken from the external numbers of their
    // addresses and written into their vouchers; no number is drawn.
    bool setadressnummern();

protected:
    QStringList clientchecks() override;
    bool records() override;
    // The youth office's position lines, where its shares are booked one by one.
    std::optional<VoucherPayer> youthofficepayer(const bojugendamtprovider &ja) const override;
    void bookpayer(const VoucherPayer &who) override;

private:
    struct Line
    {
        qint64 fadnr = 0, objnr = 0;
        bool ja = false; // fee type "JA"
        int pos = 0;     // the position, 0 for a youth office's sum
        Money amount;    // signed
        QString postext, kindname, zahlart, blz, konto, iban, bic;
        qint64 smnr = 0;
        bool lext = false;
    };
    void writebuchung(const Line &l);

    bool m_mitobjekt = true;
    bool m_jafadjekind = false, m_jaobjjekind = false;
    QString m_kunde, m_einrichtung, m_glaeubigerid, m_jakst;
    Text1252 m_text;
};

} // namespace kita
