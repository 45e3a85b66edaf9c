#pragma once

#include "fees/feeexport.h"

#include <QString>
#include <QStringList>

namespace kita {

// The Sage New Classic export: the booking file "Export.dif" with three records per booking
// (RAD40, RAE40, KSK40) and the debtor file "OPDebit.dif" with one V40 record per debtor row,
// comma-separated with every field quoted, in the Windows code page.
class bobesagencl : public bobeitragsexport
{
public:
    bobesagencl();

    QString cbutextformat = QStringLiteral("[GT]");
    QString cbelegnrformat = QStringLiteral("[BN]");
    QString cbumanid; // client abbreviation of the booking texts
    // The characters of the booking record's account field, filled with zeros on the right.
    static constexpr int kKontoLength = 10;

    bool Init() override;
    QString validateexportpar() override;
    QString getfilename() override;
    bool writebeleg() override;
    bool writebuchung(int nidx, Payer nbidx, qint64 nfadnr, qint64 nbartnr, const QString &cbetbez,
                      const QString &ckindname, bool lext);
    bool createdebitorenfile() override;
    bool writedebitoren() override;
    // The text trimmed, cut to nmaxlen characters (when above 0) and trimmed again, '"' as "'",
    // in double quotes.
    static QString setfield(const QString &text, int nmaxlen = 0);

protected:
    bool runexport(const QString &cmode) override;

private:
    bool writerecord(const QStringList &fields);
    // The number just drawn, kept on the voucher's rows for the run's positions.
    void keepbelegnr();
    bool m_failed = false;
};

} // namespace kita
