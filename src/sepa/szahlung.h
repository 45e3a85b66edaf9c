#pragma once

#include "data/bo.h"
#include "sepa/remittancetext.h"
#include "util/money.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace kita {

// The business object of the SEPA payment rows (SZAHLUNG), the queue between a fee run
// and the bank.
class boszahlung : public xbo
{
public:
    boszahlung();
    // The completeness check of the current row; with lMsg the missing items are shown.
    bool isvalidzahlung(bool lMsg);

protected:
    bool afternewdataset() override;
    bool createtabledef() override;
};

// The business object of the SEPA runs (SEPA): deleting a run undoes its mandates'
// last collection when asked and removes its payment rows.
class bosepa : public xbo
{
public:
    bosepa();
    // Undoes the mandates' collection of this run when the user agrees; false on No.
    bool removezahlungen();

protected:
    bool beforedeletedataset() override;
};

// The state of the active client's payment rows in one text, read in one statement: it
// changes when a row is added, removed, edited, written to a file or set back; "" when the
// rows cannot be read. Lists compare it to see a change made on another workstation.
QString szahlungstate();

// Writes the payment rows of the fee exports and cost collections.
class xsepalastschrift : public RemittanceText
{
public:
    qint64 nbanknr = 0;
    QDate dfaellig;
    QString claufid;
    // The fee run that makes the rows (0 outside a fee run): an undone run takes only
    // its own rows along.
    qint64 nblaufnr = 0;
    QString cverwzw1, cverwzw2;
    QString cendtoendid;
    int nlscount = 0;
    int ngscount = 0;
    qint64 nzahlnr = 0;
    // Why the last addlastschrift made no row: what the payer lacks, or, with
    // lwritefailed, the store refused the row (the run it belongs to must not go on).
    QString cfehler;
    bool lwritefailed = false;
    boszahlung boZahlung;

    void setfaellig(const QDate &dFaellig);
    QString preparevwz(const QString &cText) const;
    bool addlastschrift(const QString &cBIC, const QString &cIBAN, const QString &cBankname,
                        const QString &cName, const Money &nBetrag, const QString &cVwz, qint64 nSmNr,
                        const QString &cSplit = QString());
    // With billed, "Ja" to deleting the open rows of the run id deletes only those whose
    // fee run (the row's blnr, 0 for rows written before runs were recorded) no longer
    // stands billed: the debits of a billed run would else never be collected.
    bool resetlslauf(const QString &cLaufId, const std::function<bool(qint64 blnr)> &billed = {});
};

// A house-bank account of the client (SYSMBA).
class xhausbank
{
public:
    qint64 nbanknr = 0;
    QString cname, ciban, cbic, cblz;
    QString cmsg;
    qint64 nmannr = 0; // the client whose accounts are looked up; 0 the active one

    qint64 getbankbyiban(const QString &cIBAN);
    bool setbank(qint64 nBankNr);
    bool validatebank();
};

} // namespace kita
