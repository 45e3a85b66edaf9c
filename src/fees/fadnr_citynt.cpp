#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/fadnr.h"
#include "fees/feelookups.h"

#include <algorithm>

namespace kita {

namespace {

// The highest value of the field in the client's table, as a running number: the stored
// numbers end in their check digit.
qint64 highestRunning(const QString &dataId, const QString &from, const QString &field)
{
    QueryResult r;
    if (!readDataRows(dataId, from, QStringLiteral("max(") + field + QStringLiteral(") AS m"), QString(), {},
                      QString(), r))
        return 0;
    return r.value(0, QStringLiteral("m")).toInt() / 10;
}

} // namespace

bool bofadnrcitynt::preparefadnr()
{
    getminmaxfadnr();
    const qint64 first = nminfadnr;
    const qint64 stored = readstored(cfadnextkey, 0).trimmed().toLongLong();
    // Only the main payers' numbers count.
    const qint64 vouchers =
        highestRunning(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bzfadnr"));
    const qint64 addresses =
        highestRunning(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.extadrnr"));
    nnextfadnr = std::max({stored, first, addresses + 1, vouchers + 1});
    nminfadnr = nnextfadnr;
    return true;
}

qint64 bofadnrcitynt::getnextfadnr(const QString &)
{
    nfadnr = getPandaNr(nnextfadnr, true);
    ++nnextfadnr;
    return nfadnr;
}

bool bofadnrcitynt::setnextfadnr(qint64, const QString &)
{
    // The counter is read, advanced and stored in one step under the write lock of its
    // store, so that two workstations never hand out the same number.
    nfadnr = 0;
    Connection *c = tableConnection(lfadnrjemandant ? QStringLiteral("sysmpr") : QStringLiteral("reg"));
    if (!c)
        return false;
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!t.isActive())
        return false;
    nnextfadnr = std::max(nnextfadnr, readstored(cfadnextkey, 0).trimmed().toLongLong());
    getnextfadnr();
    if (!writestored(cfadnextkey, QString::number(nnextfadnr), 0)) {
        nfadnr = 0;
        return false;
    }
    if (!t.commit()) {
        nfadnr = 0;
        return false;
    }
    return true;
}

void bofadnrcitynt::storenextfadnr(qint64, qint64)
{
    if (nnextfadnr <= nminfadnr || nnextfadnr <= readstored(cfadnextkey, 0).trimmed().toLongLong())
        return;
    writestored(cfadnextkey, QString::number(nnextfadnr), 0);
}

} // namespace kita
