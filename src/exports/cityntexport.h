#pragma once

#include "exports/cashfile.h"
#include "exports/exportlines.h"
#include "fees/feeexport.h"

#include <QStringList>

namespace kita {

// The two fixed-width files of the municipal cash system City: the person and address
// file "PANDAS" (224 characters per payer and child) and the booking file "UEBSOL" plus
// its number, a header and one record per fee position and payer (350 characters, 404 in
// the sub-version MPS, which adds a booking text). Payers without PK number get one here,
// with its check digit in the sub-version NT, written back into addresses and vouchers.
class bobecitynt : public bobeitragsexport
{
public:
    bobecitynt();

    QString csubversion = QStringLiteral("NT");
    QString cbutextformat;

    bool Init() override;
    QString validateexportpar() override;
    QString getfilename() override;
    bool setdebitorennr() override;
    bool writedebitoren() override;
    bool writehead() override;
    bool writebeleg() override;

    bool ismps() const { return csubversion == u"MPS"; }
    // The person record of "PANDAS" (224 characters) and the header and booking records of
    // "UEBSOL" (350, or 404 with the booking text of the sub-version MPS).
    static const FixedLayout &pandasLayout();
    static const FixedLayout &headLayout(bool mps);
    static const FixedLayout &bookingLayout(bool mps);
    QString pandasfilename();

protected:
    bool runexport(const QString &cmode) override;

private:
    void writebuchung(int pos, Payer slot, qint64 fadnr, qint64 objnr, const QString &zahlart);
    // Adds the record; the first that cannot be made is kept, with whom it is for, as the
    // export's failure.
    void add(QStringList &lines, const FixedRecord &record, const QString &who);
    bool assignslot(Payer p);

    QString m_gemeinde, m_satzart;
    QStringList m_pandas, m_lines;
    Text1252 m_text;
    QString m_failure; // the first record that could not be made, for the message
};

} // namespace kita
