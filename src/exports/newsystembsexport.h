#pragma once

#include "fees/feeexport.h"

#include <QString>

namespace kita {

class PipeRecord;

// The booking-interface exporter of the INFOMA newsystem finance system: a header record,
// then per payer of a voucher one booking on the payer's personal account (kind 1) with the
// payer's net, followed by one counter-booking (kind 2) per position on the fee type's
// revenue account. Fields separated by "|"; a fee schema of the area "T" books the same
// records as creditor bookings with the signs swapped.
class bobenewsystembs : public bobeitragsexport
{
public:
    bobenewsystembs();

    static constexpr int kHeadFields = 9, kBookingFields = 65, kCreditorBookingFields = 66,
                         kCounterFields = 46;

    int nlfdnr = 0;
    bool lkreditorenbuchung = false;
    QString cexternid, ckreditorexternid, cbutextformat, cbutext2format, ckreditorbutextformat,
        ckreditorbutext2format, cbelegnrformat, cbelegnrformatextern, ckreditorbelegnrformat,
        czahlungsformcode, czahlungsformcodeextern, ckreditorzahlungsformcode, cmahnmethodencode, cabgabenart,
        cgemeindenummer, ckostenstelle, ckostentraeger;
    bool lsplittnullbuchungen = false;
    QString cbelegart, cbelegnr;

    bool Init() override;
    QString validateexportpar() override;
    QString formatdebitorennr(qint64 fadnr) const override;
    bool writehead() override;
    bool writebeleg() override;
    // The first two fields of a record: the kind and the next running number with "0000".
    QString getsetkey(const QString &settype);

protected:
    bool runexport(const QString &cmode) override;

private:
    // The payer's records of the voucher: kind 1 for the amount and mark, then kind 2 for
    // each position of the slot (of that mark when one is given).
    bool writebookings(Payer slot, qint64 fadnr, bool lext, Money amount, const QString &sh,
                       const QString &positionmark);
    bool writebuchung(qint64 fadnr, Money amount, const QString &sh, bool lext);
    bool writegegenbuchung(int pos, Payer slot, qint64 fadnr);
    QString transformbuinfo(const QString &pattern, qint64 fadnr, const QString &text) const;
    QString formatamount(Money amount, bool negative) const;
    bool writerecord(const PipeRecord &r);
    bool m_failed = false;
};

} // namespace kita
