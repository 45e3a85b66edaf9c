#pragma once

#include "fees/debitexport.h"
#include "fees/feeexport.h"

#include <QDate>
#include <QString>
#include <memory>

namespace kita {

class xsepalastschrift;

// The SEPA direct-debit exporter: turns the vouchers of a determined fee run into SEPA
// payment rows (SZAHLUNG, status 0), one per payer of a voucher who pays by direct debit,
// a credit transfer where the payer's balance is a credit. It writes no file: the SEPA
// file run picks the rows up by house bank, due date and run id and writes the pain files,
// advancing the mandates only then.
class bobesepa : public bobeitragsexport, public LastschriftExport
{
public:
    bobesepa();
    ~bobesepa() override;

    QString cendtoendidformat = QStringLiteral("K[KINDID] [MMJJ] [BSID]");
    bool Init() override;
    bool openexport() override;
    bool writebeleg() override;
    void writebuchung(int nidx, const QString &cbic, const QString &ciban, const QString &cbankname,
                      const QString &ckontoinh, qint64 nsmnr);

    // The run id of a fee schema's month: the schema number in six digits and the month as
    // "yyMM"; "" without a schema.
    static QString beitragslaufid(qint64 bsmanr, const QDate &date);

protected:
    bool runexport(const QString &cmode) override;

private:
    // Whether the mandate may carry a debit now: valid, in force, and not a one-off or
    // last mandate that was already collected.
    bool ismandatusable(qint64 smnr);
    QString formatbelegnr(qint64 nr) const;

    std::unique_ptr<xsepalastschrift> oLS;
    QString m_kindname;
};

} // namespace kita
