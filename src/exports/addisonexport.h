#pragma once

#include "fees/feeexport.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

class xsepamandat;

// The addison export: one ";"-separated import file with a configuration block that
// declares the record types, a debtor record "K" per payer and child (with the payer's SEPA
// mandate "SM" in the sub-versions "FS" and "QLTZ"), then the bookings "B" of every voucher:
// sum and position bookings, or single bookings, and the balancing bookings of direct-debit
// payers.
class bobeaddison : public bobeitragsexport
{
public:
    bobeaddison();
    ~bobeaddison() override;

    QString csubversion = QStringLiteral("STD");
    QString cbutextformat;
    bool leinzelbuchungen = false;
    bool lexportonlygutschriftausgleich = false;

    bool Init() override;
    QString validateexportpar() override;
    bool writehead() override;
    bool writedebitoren() override;
    bool writebeleg() override;
    void writemandat(qint64 nfadnr, qint64 nsmnr);

    // cbutyp "B" sum, "G" position, "E" single booking; nbartnr 0 for a sum booking.
    void writebuchung(int nidx, Payer nbidx, const QString &cbutyp, qint64 nfadnr, qint64 nbartnr,
                      const QString &cbetbez, const QString &ckindname, const QString &cbzname, bool lext,
                      qint64 nbelegnr, const QString &cbzprefix, const QString &cbzzahlart);
    void writeausgleichsbuchung(int nidx, Payer nbidx, qint64 nfadnr, const QString &ckindname);
    static QString setfield(const QString &cfield, int nmaxlen = 0);
    QString transformbuinfo(const QString &cmuster, qint64 nfadnr, const QString &cbzname,
                            const QString &ckindname, const QString &cbetbez, qint64 nbelegnr, int nbzidx);

protected:
    bool runexport(const QString &cmode) override;

private:
    bool fs() const { return csubversion == u"FS" || csubversion == u"QLTZ"; }
    bool qltz() const { return csubversion == u"QLTZ"; }
    void add(const QStringList &fields);

    std::unique_ptr<xsepamandat> oSEPAM;
    QStringList m_records;
    QString m_refused;
};

} // namespace kita
