#include "app/settings.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/fadnr.h"
#include "fees/feelookups.h"
#include "fees/feesettings.h"
#include "util/appcontext.h"

#include <algorithm>
#include <optional>

namespace kita {

namespace {

// The highest value of the field in the client's table, as a running number: the stored
// numbers end in their check digit. None when the table cannot be read: a number held there
// would be handed out again.
std::optional<qint64> highestRunning(const QString &dataId, const QString &from, const QString &field)
{
    QueryResult r;
    switch (readDataRows(dataId, from, QStringLiteral("max(") + field + QStringLiteral(") AS m"), QString(),
                         {}, QString(), r)) {
    case ReadOutcome::Failed:
        return std::nullopt;
    case ReadOutcome::None:
        return 0;
    case ReadOutcome::Rows:
        break;
    }
    return r.value(0, QStringLiteral("m")).toInt() / 10;
}

// The PK-number range agreed with the town's cash office, as the client settings keep it in
// the client group's ini; the end of the range bounds nothing.
const IniProfile &groupIni()
{
    return appContext().ini(IniScope::Group);
}

qint64 storedNumber(const SettingDef &d)
{
    return IniRows(groupIni()).text(d, QString()).trimmed().toLongLong();
}

qint64 storedNext()
{
    return storedNumber(exportSettingDefs().pknrnext);
}

bool storeNext(qint64 next)
{
    // A counter that is not stored hands out its numbers again: the caller must know.
    const SettingDef &d = exportSettingDefs().pknrnext;
    return IniRows(groupIni()).write(d, Value(QString::number(next))) && storedNext() == next;
}

} // namespace

bool bofadnrcitynt::preparefadnr()
{
    const ExportSettingDefs &x = exportSettingDefs();
    const qint64 first = storedNumber(x.pknrfirst);
    // No range end: the cash office's range has no last number that stops the allocation.
    nmaxfadnr = 0;
    nvonfadnr = first;
    const qint64 stored = storedNext();
    // Only the main payers' numbers count.
    const std::optional<qint64> vouchers =
        highestRunning(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bzfadnr"));
    if (!vouchers)
        return false;
    const std::optional<qint64> addresses =
        highestRunning(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.extadrnr"));
    if (!addresses)
        return false;
    nnextfadnr = std::max({stored, first, *addresses + 1, *vouchers + 1});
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
    // The counter is read, advanced and stored in one step under the write lock of the
    // client's definitions, so that two workstations of the group never hand out the same
    // number although the counter lives in the shared ini.
    nfadnr = 0;
    Connection *c = tableConnection(QStringLiteral("sysmpr"));
    if (!c)
        return false;
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!t.isActive())
        return false;
    nnextfadnr = std::max(nnextfadnr, storedNext());
    getnextfadnr();
    if (!storeNext(nnextfadnr)) {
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
    if (nnextfadnr <= nminfadnr || nnextfadnr <= storedNext())
        return;
    storeNext(nnextfadnr);
}

} // namespace kita
