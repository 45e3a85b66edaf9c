#pragma once

#include "fees/debitexport.h"
#include "fees/feeexport.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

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

    // The payer slot stands before the parts that the cut to 35 characters may shorten:
    // two direct-debit payers of one child get ids of their own.
    QString cendtoendidformat = QStringLiteral("K[KINDID]-[BZI] [MMJJ] [BSID]");
    bool Init() override;
    bool openexport() override;
    bool writebeleg() override;
    void writebuchung(Payer nidx, const QString &cbic, const QString &ciban, const QString &cbankname,
                      const QString &ckontoinh, qint64 nsmnr);

    // The run id of a fee schema's month: the schema number in six digits and the month as
    // "yyMM"; "" without a schema.
    static QString beitragslaufid(qint64 bsmanr, const QDate &date);

protected:
    bool runexport(const QString &cmode) override;

    // Whether the mandate may carry a debit now: valid, in force, and not a one-off or
    // last mandate that was already collected; nothing when it could not be read.
    std::optional<bool> ismandatusable(qint64 smnr) override;

private:
    QString formatbelegnr(qint64 nr) const;
    // Whether the fee run that wrote payment rows of this month still stands billed (0:
    // rows written before runs were recorded, which belong to any run of the month);
    // nothing when the runs could not be read.
    std::optional<bool> isbilledrun(qint64 blnr) const;
    // The debits of this run that have their payment row already, open or sent; false
    // when they could not be read.
    bool readwrittendebits();
    // A read the run needed failed (what could not be read, as the user reads it): the
    // run writes nothing further and is taken back whole.
    void notereadfailure(const QString &what);
    // Tells the failed read once, and that the run was taken back.
    void tellreadfailure();
    // Whether what the run wrote, found written already and left out is every debit the
    // month determined; else the message naming the difference.
    QString debitsmismatch() const;
    static QString debitkey(const QString &zahlart, qint64 smnr, const QString &iban);

    std::unique_ptr<xsepalastschrift> oLS;
    QString m_kindname;
    QString m_laufid;
    QHash<QString, int> m_written; // by debitkey: rows the run has already
    // Debits the run determined but could not write ("Kind: …, Zahler: …: why"): the run
    // then makes none, for a month with one debit short is booked as if whole.
    QStringList m_notwritten;
    bool m_writefailed = false;
    QString m_readfailure;   // what the first read that failed was to read
    QStringList m_accounted; // "Kind: …, Zahler: …" of each debit written, found or left out
};

} // namespace kita
