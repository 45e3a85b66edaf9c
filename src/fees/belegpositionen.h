#pragma once

#include "util/money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kita {

struct QueryResult;

// One fee position (a row of BPOS) as a voucher holds it in a slot, with the two fields
// that are not stored: editstat ("1" = changed or to be written) and abrart (the billing
// kind, from the fee type).
struct BelegPosition
{
    qint64 bpnr = 0;  // 0 = not stored with this voucher yet
    qint64 vpnr = 0;  // the agreement position it stems from
    QString ptyp;     // "V" agreement position, "B" monthly voucher only
    QString editstat; // "1" changed
    QString pstatus;  // "" open, "S" inactive, "A" billed, "B" paid
    int lfdnr = 0;
    qint64 bartnr = 0; // 0 = empty slot
    QString text;
    Money menge, ebetrag;
    Money betragbz, betragabz, betragwbz, betragja;
    Money bezahltbz, bezahltabz, bezahltwbz, bezahltja;
    Money ebetragabz, ebetragwbz, ebetragja;
    QString bmabz, bmwbz, bmja; // split modes of second payer, third payer, youth office
    QDate faellig, ausfdat, bezahltam;
    QString abrart;
    qint64 abrlaufnr = 0;
    qint64 belegnr = 0;

    // Where the stored fields stand in a result with the BPOS columns, looked up once for
    // all its rows; a column the result lacks is logged as a misspelt name.
    class Columns
    {
    public:
        explicit Columns(const QueryResult &r);

    private:
        friend struct BelegPosition;
        QList<int> m_at;
    };
    // The stored fields of row `at` of such a result (texts trimmed); editstat and abrart
    // stay empty.
    static BelegPosition fromRow(const QueryResult &r, int at, const Columns &columns);
};

// The positions of one voucher or agreement in a fixed number of slots kept packed:
// positions fill the slots from the first on, an empty slot has fee type 0, inserting
// and deleting shift the slots below. Slots are numbered 1 to nposmax.
class bobelegpositionen
{
public:
    static constexpr int nposmax = 10;
    // Said when a position is inserted into a voucher whose ten slots are taken.
    static const QString kFullText;

    bobelegpositionen();

    int nposcount = 0; // kept by the owner; the slot operations leave it alone

    BelegPosition &opos(int row) { return m_slots[row - 1]; }
    const BelegPosition &opos(int row) const { return m_slots[row - 1]; }
    qint64 abpnr(int row) const { return valid(row) ? m_read[row - 1] : 0; }

    void initbelegpositionen();
    void initbelegposition(int row);
    // Loads the slot from row `at` of a result with the BPOS columns; type "B" for a
    // position stored with this monthly voucher, any other for an agreement's position
    // taken over into a monthly voucher.
    void fetchbelegposition(int row, const QString &type, const QueryResult &r, int at);
    void movebelegposition(int from, int to);
    // False for a row outside 1 to nposmax, and, with a message, when the last slot is
    // taken.
    bool insertbelegposition(int row);
    bool deletebelegposition(int row);
    // "" nothing billed, "A" every active position billed or paid, "T" some.
    QString getpositionenstatus() const;

    static bool valid(int row) { return row >= 1 && row <= nposmax; }

private:
    QList<BelegPosition> m_slots;
    QList<qint64> m_read;
};

} // namespace kita
