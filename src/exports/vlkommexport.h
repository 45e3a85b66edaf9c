#pragma once

#include "exports/cashfile.h"
#include "exports/fixedcashexport.h"

namespace kita {

// The fixed-width booking file of the municipal finance product vlKOMM: one record per
// fee position and payer of every voucher, then one per youth office with a summed share.
// Layout 1.00 has 470 characters, 1.10 349 (with the month of the due date and the day of
// the export).
class bobevlkomm : public FixedCashExport
{
public:
    bobevlkomm();

    QString csubversion = QStringLiteral("1.00");

    bool Init() override;
    QString getfilename() override;
    bool writejabuchungen() override;

    bool isv110() const { return csubversion == u"1.10"; }
    // The record of layout 1.00 (470 characters) or 1.10 (349).
    static const FixedLayout &recordLayout(bool v110);

protected:
    // The municipality code, and the budget key (4 characters) and cost centre (3) of every
    // booked fee type: the record would cut a longer one.
    QStringList clientchecks() override;
    bool records() override;
    // Every payer on its own numbers; the youth offices' records are their own
    // (writejabuchungen()).
    bool allonmainpayer() const override { return false; }
    std::optional<VoucherPayer> youthofficepayer(const bojugendamtprovider &) const override
    {
        return std::nullopt;
    }
    void bookpayer(const VoucherPayer &who) override;

private:
    struct Record
    {
        qint64 fadnr = 0;
        QString kst;  // the cost-centre text ("budget key/cost centre")
        Money amount; // signed
        QString postext, kindname, zahlart, blz, konto, name, iban, bic;
        qint64 smnr = 0;
    };
    void writebuchung(const Record &r);

    Text1252 m_text;
};

} // namespace kita
