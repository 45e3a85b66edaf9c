/*
 * Keeps the fee positions of one voucher in numbered slots and fills, shifts and clears them in
 * memory; nothing here writes to the database. Rows come in by two ways: fetchbelegposition loads
 * a slot, finding each column by name, while BelegPosition::fromRow builds a free-standing
 * position from column places that Columns looked up once. A fee type number of 0 marks a slot as
 * empty, and both insertion and the status rely on that.
 */
#include "fees/belegpositionen.h"

#include "data/connection.h"
#include "util/messages.h"
#include "util/value.h"

namespace kita {

// The text names the number ten itself, so it has to change along with nposmax.
const QString bobelegpositionen::kFullText = QStringLiteral(
    "Es sind bereits 10 Positionen vorhanden. Eine weitere Position kann nicht eingefügt werden.");

namespace {

// The stored fields of a position, named as BPOS names its columns.
// clang-format off
#define KITA_BPOS_FIELDS(X) \
    X(bpnr) X(vpnr) X(ptyp) X(pstatus) X(lfdnr) X(bartnr) X(text) X(menge) X(ebetrag) X(betragbz) \
    X(betragabz) X(betragwbz) X(betragja) X(bezahltbz) X(bezahltabz) X(bezahltwbz) X(bezahltja) \
    X(ebetragabz) X(ebetragwbz) X(ebetragja) X(faellig) X(ausfdat) X(abrlaufnr) X(belegnr) X(bezahltam) \
    X(bmabz) X(bmwbz) X(bmja)
// clang-format on

enum Field {
// The enum counts from 0 in the order of the field list, and Columns appends its places in that
// same order, so k_menge finds the place of menge. One shared list keeps the two in step.
#define KITA_BPOS_ENUM(name) k_##name,
    KITA_BPOS_FIELDS(KITA_BPOS_ENUM)
#undef KITA_BPOS_ENUM
};

// The overload is picked by the type of the BelegPosition member, so a field of a new type needs
// its own put.
void put(qint64 &to, const Value &v)
{
    to = v.toInt();
}
void put(int &to, const Value &v)
{
    to = int(v.toInt());
}
void put(QString &to, const Value &v)
{
    to = v.toString().trimmed();
}
void put(Money &to, const Value &v)
{
    to = v.toMoney();
}
void put(QDate &to, const Value &v)
{
    to = v.toDate();
}

} // namespace

BelegPosition::Columns::Columns(const QueryResult &r)
{
#define KITA_BPOS_COLUMN(name) m_at << r.requireColumn(QStringLiteral(#name));
    KITA_BPOS_FIELDS(KITA_BPOS_COLUMN)
#undef KITA_BPOS_COLUMN
}

BelegPosition BelegPosition::fromRow(const QueryResult &r, int at, const Columns &columns)
{
    BelegPosition p;
    const QList<Value> &row = r.rows.at(at);
    // A negative place or a row that is too short yields an empty Value, which put then converts
    // like any other.
    const auto cell = [&](Field f) {
        const int c = columns.m_at.at(f);
        return c >= 0 && c < row.size() ? row.at(c) : Value();
    };
#define KITA_BPOS_PUT(name) put(p.name, cell(k_##name));
    KITA_BPOS_FIELDS(KITA_BPOS_PUT)
#undef KITA_BPOS_PUT
    return p;
}

// The slots exist from the start because opos indexes with row - 1 and checks nothing; its callers
// must keep row within 1 to nposmax.
bobelegpositionen::bobelegpositionen() : m_slots(nposmax), m_read(nposmax, 0) {}

void bobelegpositionen::initbelegpositionen()
{
    m_read.fill(0);
    nposcount = 0;
    for (int row = 1; row <= nposmax; ++row)
        initbelegposition(row);
}

void bobelegpositionen::initbelegposition(int row)
{
    if (valid(row))
        m_slots[row - 1] = BelegPosition();
}

void bobelegpositionen::fetchbelegposition(int row, const QString &type, const QueryResult &r, int at)
{
    if (!valid(row))
        return;
    BelegPosition &p = m_slots[row - 1];
    auto v = [&](const char *n) { return r.value(at, QString::fromLatin1(n)); };
    // A voucher's own row keeps its key in bpnr and in m_read. An agreement's row passes its key
    // to vpnr instead: agreement position 57 loads as vpnr 57 and bpnr 0, so it counts as not yet
    // stored with the voucher.
    if (type == u"B") {
        m_read[row - 1] = v("bpnr").toInt();
        p.bpnr = m_read[row - 1];
        p.vpnr = v("vpnr").toInt();
        // A voucher position laid over the slot of its agreement position keeps that type.
        p.ptyp = p.ptyp == u"V" ? QStringLiteral("V") : QStringLiteral("B");
    } else {
        p.bpnr = 0;
        p.vpnr = v("bpnr").toInt();
        p.ptyp = QStringLiteral("V");
    }
    p.editstat.clear();
    p.pstatus = v("pstatus").toString().trimmed();
    p.lfdnr = int(v("lfdnr").toInt());
    p.bartnr = v("bartnr").toInt();
    p.text = v("text").toString().trimmed();
    p.menge = v("menge").toMoney();
    p.ebetrag = v("ebetrag").toMoney();
    p.betragbz = v("betragbz").toMoney();
    p.betragabz = v("betragabz").toMoney();
    p.betragja = v("betragja").toMoney();
    p.faellig = v("faellig").toDate();
    p.ausfdat = v("ausfdat").toDate();
    p.abrlaufnr = v("abrlaufnr").toInt();
    p.bezahltam = v("bezahltam").toDate();
    p.abrart.clear();
}

void bobelegpositionen::movebelegposition(int from, int to)
{
    if (valid(from) && valid(to))
        m_slots[to - 1] = m_slots[from - 1];
}

bool bobelegpositionen::insertbelegposition(int row)
{
    if (!valid(row))
        return false;
    // The last slot would be pushed out and its position lost.
    if (m_slots.last().bartnr != 0)
        return MsgOk(kFullText);
    // Runs from the end upwards so that no slot is overwritten before it is copied: for row 8,
    // slot 9 goes to 10, then 8 to 9. The keys in m_read do not move with the slots.
    for (int k = nposmax - 1; k >= row; --k)
        movebelegposition(k, k + 1);
    initbelegposition(row);
    return true;
}

bool bobelegpositionen::deletebelegposition(int row)
{
    if (!valid(row))
        return false;
    for (int k = row; k <= nposmax - 1; ++k)
        movebelegposition(k + 1, k);
    // After the shift the last slot still holds a copy of the one before it, so it has to be
    // emptied.
    initbelegposition(nposmax);
    return true;
}

QString bobelegpositionen::getpositionenstatus() const
{
    int total = 0, billed = 0, inactive = 0;
    for (const BelegPosition &p : m_slots) {
        if (p.bartnr == 0)
            continue;
        ++total;
        if (p.pstatus == u"A" || p.pstatus == u"B")
            ++billed;
        else if (p.pstatus == u"S")
            ++inactive;
    }
    // Two billed and one inactive position of three give "A"; two billed and one open give "T".
    // Inactive positions alone give an empty text, since nothing is billed.
    if (billed == 0)
        return QString();
    return billed + inactive == total ? QStringLiteral("A") : QStringLiteral("T");
}

} // namespace kita
