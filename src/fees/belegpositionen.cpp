#include "fees/belegpositionen.h"

#include "data/connection.h"
#include "util/messages.h"
#include "util/value.h"

namespace kita {

const QString bobelegpositionen::kFullText = QStringLiteral(
    "Es sind bereits 10 Positionen vorhanden. Eine weitere Position kann nicht eingefügt werden.");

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
    if (billed == 0)
        return QString();
    return billed + inactive == total ? QStringLiteral("A") : QStringLiteral("T");
}

} // namespace kita
