#include "users/manprovider.h"

#include "data/boenv.h"
#include "data/datareader.h"
#include "ui/hooks.h"
#include "users/sysbos.h"
#include "users/xuser.h"
#include "util/appcontext.h"

namespace kita {

boManProvider::Listed boManProvider::fillmanarray()
{
    lsameeinrnummern = false;
    amannr.clear();
    norgmannr = appContext().clientNumber();
    // An installation without client groups (a new one) has its clients in the base group,
    // in none of the table: every client of it is the installation's, of its one region.
    const bool groups = clientGroupsInUse();
    QString where = QStringLiteral("m.parentnr = 0");
    Params p;
    if (groups && nmgrnr != 0) {
        where += QStringLiteral(" AND g.mangrpnr = ?");
        p << Value(nmgrnr);
    } else if (groups) {
        where += QStringLiteral(" AND r.dioezese = ?");
        p << Value(currentUser().cdioezese.trimmed());
    }
    if (lexcludehiddenmandanten)
        where += QStringLiteral(" AND (m.zenthide IS NULL OR m.zenthide = 0)");
    QueryResult r;
    const ReadOutcome read = readDataRows(
        QStringLiteral("xm"),
        groups ? QStringLiteral("%s\\sysman m JOIN %s\\sysmgm g ON g.mannr = m.mannr JOIN %s\\sysmgr r "
                                "ON r.mangrpnr = g.mangrpnr")
               : QStringLiteral("%s\\sysman m"),
        QStringLiteral("m.mannr, m.einrnummer, m.betriebvon, m.betriebbis"), where, p,
        lsortbyname ? QStringLiteral("m.einrichtng, m.mannr")
                    : QStringLiteral("m.ort, m.plz, m.name, m.mannr"),
        r);
    if (read == ReadOutcome::Failed)
        return Listed::Unread;
    QStringList numbers;
    for (int i = 0; i < r.size(); ++i) {
        const qint64 n = r.value(i, QStringLiteral("mannr")).toInt();
        if (n <= 0 || amannr.contains(n))
            continue; // a client in two groups of the diocese comes once
        if (dactivebeg.isValid()) {
            // An empty first or last day of operation leaves the period open.
            const QDate end = dactiveend.isValid() ? dactiveend : dactivebeg;
            const QDate from = r.value(i, QStringLiteral("betriebvon")).toDate();
            const QDate to = r.value(i, QStringLiteral("betriebbis")).toDate();
            if ((from.isValid() && from > end) || (to.isValid() && to < dactivebeg))
                continue;
        }
        amannr << n;
        numbers << r.value(i, QStringLiteral("einrnummer")).toString().trimmed();
    }
    if (numbers.size() > 1 && !numbers.first().isEmpty())
        lsameeinrnummern = numbers.count(numbers.first()) == numbers.size();
    return amannr.isEmpty() ? Listed::None : Listed::Clients;
}

bool boManProvider::fillmanarraybystr(const QString &ids)
{
    lsameeinrnummern = false;
    amannr.clear();
    norgmannr = appContext().clientNumber();
    for (const QString &item : ids.split(u';')) {
        bool ok = false;
        const qint64 n = item.trimmed().toLongLong(&ok);
        if (ok && n > 0)
            amannr << n;
    }
    return !amannr.isEmpty();
}

void boManProvider::setmandantenofgroup()
{
    nmgrnr = boClientGroupNumber();
    dactivebeg = dactiveend = QDate();
    lsortbyname = true;
    // A list that cannot be read (told) stays empty: the run visits no client.
    std::ignore = fillmanarray();
}

void boManProvider::setactivemandantenofgroup(int year)
{
    setactivemandantenofgroup(QDate(year, 1, 1), QDate(year, 12, 31));
}

void boManProvider::setactivemandantenofgroup(const QDate &from, const QDate &to)
{
    dactivebeg = from;
    dactiveend = to;
    nmgrnr = boClientGroupNumber();
    lsortbyname = true;
    // A list that cannot be read (told) stays empty: the run visits no client.
    std::ignore = fillmanarray();
}

qint64 boManProvider::mannrbyidx(int idx) const
{
    return idx >= 1 && idx <= amannr.size() ? amannr.at(idx - 1) : 0;
}

bool boManProvider::setmandant(qint64 mannr)
{
    if (mannr <= 0)
        return false;
    nmannr = mannr;
    if (appContext().clientNumber() == mannr)
        return true;
    const auto &activate = uiHooks().clientActivator;
    if (!activate)
        return false;
    activate(mannr);
    // The client manager tells the user when a client cannot be opened and keeps the
    // one it had.
    return appContext().clientNumber() == mannr;
}

bool boManProvider::setmandantbyidx(int idx)
{
    const qint64 n = mannrbyidx(idx);
    return n > 0 && setmandant(n);
}

void boManProvider::resetmandant()
{
    if (norgmannr > 0)
        setmandant(norgmannr);
}

bool boManProvider::scanmandanten(qint64 group)
{
    if (!m_scan) {
        nmgrnr = group;
        if (fillmanarray() != Listed::Clients)
            return false;
        m_scan = true;
        m_scanidx = 0;
    }
    // A client that cannot be opened is passed over: no work is done without its data.
    while (m_scanidx < amannr.size()) {
        ++m_scanidx;
        if (setmandantbyidx(m_scanidx))
            return true;
    }
    resetmandant();
    m_scan = false;
    return false;
}

boManRestore::~boManRestore()
{
    try {
        m_mp.resetmandant();
    } catch (...) {
        // Nothing may leave a destructor; the client manager has said what failed.
    }
}

} // namespace kita
