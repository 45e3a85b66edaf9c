#pragma once

#include "util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

class boBBeleg;

// The open items of a range of voucher months (each payer's share of a billed position that
// differs from what was paid on it, unless the payer's claim is waived) and the overpayments
// held on monthly vouchers, with the groupings the open-items list offers. It reads the
// active client's data once per read and writes nothing.
class booffeneposten
{
public:
    struct Item
    {
        qint64 idnr = 0;
        int bjahr = 0, bmonat = 0;
        QString kindname;
        qint64 kindnr = 0, bgnr = 0, bpnr = 0, bartnr = 0;
        QString kostenst, gebart, gebtext;
        Money menge;
        qint64 bznr = 0;
        QString bzname;
        Money betragbz, bezahltbz, offenbz;
        QStringList payerNames; // of the voucher's main, second and third payer
        qint64 bzfadnr = 0;     // the main payer's debtor number on the voucher
    };
    struct Overpayment
    {
        qint64 idnr = 0;
        int bjahr = 0, bmonat = 0;
        QString kindname;
        qint64 kindnr = 0, bgnr = 0, bznr = 0;
        QString bzname;
        Money betragbz, bezahltbz, ueberbz;
        QStringList payerNames;
        qint64 bzfadnr = 0;
    };
    // A row of a grouping: the group columns' values in their order, then the sums.
    struct Group
    {
        QStringList keys;
        Money menge, betrag, bezahlt, offen;
    };

    int noffeneposten = 0;
    int nueberzahlungen = 0;
    QDate drefdate;
    QDate drefdatebis; // empty: no end

    bool getoffeneposten(const QDate &from, const QDate &to);
    bool getueberzahlungen(const QDate &from, const QDate &to);
    // The groupings read the open items of the last read, never the database.
    void getopjekind();
    void getopjebz();
    void getopjebart();
    void getopjekostenst();
    void getopjekindundperiode();
    void getopjekindundbart();

    const QList<Item> &curOP() const { return m_op; }
    const QList<Group> &curOPS() const { return m_ops; }
    const QStringList &curOPSColumns() const { return m_opsColumns; }
    const QList<Overpayment> &curUE() const { return m_ue; }

    // The condition on bjahr and bmonat (of alias b) for the months of the two dates, with
    // its values.
    static QString monthRange(const QDate &from, const QDate &to, QList<qint64> &values);
    // What a payer slot ("B", "A", "W") of a voucher holds beyond its paid positions.
    static Money ueberzahlung(const boBBeleg &voucher, const QString &kind);

private:
    void group(const QStringList &columns);

    QList<Item> m_op;
    QList<Group> m_ops;
    QStringList m_opsColumns;
    QList<Overpayment> m_ue;
};

} // namespace kita
