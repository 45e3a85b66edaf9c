#pragma once

#include "exports/cashfile.h"
#include "exports/fixedcashexport.h"

#include <QStringList>

namespace kita {

// The two fixed-width files of the municipal cash system City: the person and address
// file "PANDAS" (224 characters per payer and child) and the booking file "UEBSOL" plus
// its number, a header and one record per fee position and payer (350 characters, 404 in
// the sub-version MPS, which adds a booking text). Payers without PK number get one here,
// with its check digit in the sub-version NT, written back into addresses and vouchers.
// "PANDAS" is the run's side file; the cost centre is its digits, as the format gives it,
// so that no fee type's account is checked.
class bobecitynt : public FixedCashExport
{
public:
    bobecitynt();

    QString csubversion = QStringLiteral("NT");
    QString cbutextformat;

    bool Init() override;
    QString getfilename() override;
    bool setdebitorennr() override;
    bool writedebitoren() override;

    bool ismps() const { return csubversion == u"MPS"; }
    // The person record of "PANDAS" (224 characters) and the header and booking records of
    // "UEBSOL" (350, or 404 with the booking text of the sub-version MPS).
    static const FixedLayout &pandasLayout();
    static const FixedLayout &headLayout(bool mps);
    static const FixedLayout &bookingLayout(bool mps);
    QString pandasfilename();

protected:
    std::optional<FixedRecord> head() override;
    QStringList clientchecks() override;
    bool records() override;
    QList<SideFile *> sideFiles() override { return {&m_pandas}; }
    // Every payer on its own numbers; no youth office's shares.
    bool allonmainpayer() const override { return false; }
    std::optional<VoucherPayer> youthofficepayer(const bojugendamtprovider &) const override
    {
        return std::nullopt;
    }
    void bookposition(const VoucherPayer &who, int pos) override;

private:
    void writebuchung(int pos, Payer slot, qint64 fadnr, qint64 objnr, const QString &zahlart);
    bool assignslot(Payer p);

    QString m_gemeinde, m_satzart;
    SideFile m_pandas;
    Text1252 m_text;
};

} // namespace kita
