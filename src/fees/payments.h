#pragma once

#include "data/bo.h"
#include "fees/bbeleg.h"
#include "util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// A payment received (ZAHLEING): one row per change of what a payer has paid on a voucher.
class boZahleing : public xbo
{
public:
    boZahleing();
};

// What one payer has paid on one fee voucher: the payer's share, paid and open amount per
// billed or paid position, a payment spread over the open positions (or taken back from the
// last ones), an overpayment kept beyond the claim, a waiver of the open remainder. A store
// writes the voucher with its positions and the receipt of the change in one transaction,
// and is refused when the voucher was changed elsewhere since it was read.
class emzahlungseingang
{
public:
    // The five amounts of a position slot, or of the sum row after them.
    struct Amounts
    {
        Money betrag, anteil, bezahlt, offen, bezahltalt;
    };

    // The voucher worked on; the caller keeps it alive and sees the stored changes.
    boBBeleg *bo = nullptr;

    QString cbztype;
    QString cbzstatus;
    Money nbzbezahltbeleg;
    bool lverzicht = false;
    bool lverzichtbox = false; // the waiver box as the user has ticked it
    Money nsummeforderung, nsummebezahlt, nsummeoffen, nsummebezahltalt;
    Money nsummeueber, nsummeueberalt, nsummeminus, nsummeminusbez;
    QDate ddatum;   // the date box; today when empty
    QString cnotiz; // the note box

    // The payers of the voucher (kind letter and number); the first one selected and loaded.
    bool initdata();
    const QStringList &payers() const { return m_payers; }
    // Stores the changes of the payer shown before another one is loaded.
    bool changebeitragszahler(const QString &id);
    void getbeitraege();
    void calcbeitraege();
    // False when the user declined and nothing was spread.
    bool calczahlungseingang(Money amount, bool silent = false);
    bool setzahlungseingang(Money amount);
    void setallbezahlt();
    bool changedbeitraege() const;
    bool storebeitraege(bool onlyChanges);
    bool resetzahlungseingang();
    qint64 getadressnr() const;

    Amounts &abetrag(int row) { return m_rows[row - 1]; }
    const Amounts &abetrag(int row) const { return m_rows[row - 1]; }
    const Amounts &summen() const { return m_rows[boBBeleg::nposmax]; }
    // Whether a slot takes part in the payments (billed or paid).
    bool takesPart(int row) const;
    // Whether the paid cell of a row may be edited.
    bool editable(int row) const;
    // The paid amount of a row as the user typed it into the grid.
    bool storegridline(int row, Money paid);

    bool youthOffice() const { return cbztype == u"J"; }

private:
    Money &share(BelegPosition &p) const;
    Money &paid(BelegPosition &p) const;
    QString statusField() const;
    QString paidField() const;
    bool writeChange(Money receipt, const QString &note);
    Money receiptAmount() const;

    QStringList m_payers;
    QList<Amounts> m_rows = QList<Amounts>(boBBeleg::nposmax + 1);
};

// The message shown when a voucher was stored elsewhere since it was read.
extern const QString kVoucherChangedMeanwhile;

} // namespace kita
