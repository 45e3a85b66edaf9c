// The numbers of fee runs, of the running accounting voucher number and of invoices, and
// the lookups of a run's date, its highest invoice number, an invoice's child and period.
// They read and write the active client's tables and show nothing.

#include "data/dataenv.h"
#include "data/datareader.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "data/vorgnr.h"
#include "fees/calcbbelege.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/options.h"
#include "util/strings.h"

namespace kita {

namespace {

bool perClient()
{
    // An option that was never set counts as per client, so the shared system-wide counter is used
    // only where the option is explicitly false.
    const Value v = opt::belegnrjemandant.value();
    return v.isNull() || istrue(v);
}

// The counter's key: one for all years, or one per year.
QString counterName(int year)
{
    // With one counter per year, year 2024 gives the key "FIBU-BELNR-LFD2024" for a client;
    // otherwise the year is ignored and all years share the bare key. Reading and writing must
    // pass the same year, or they address different counters.
    const QString suffix = opt::belegnrprojahr() ? QString::number(year) : QString();
    return (perClient() ? QStringLiteral("FIBU-BELNR-LFD") : QStringLiteral("FIBU-BNR-LFD")) + suffix;
}

// Where the counter lives: the active client's definitions or the system-wide settings.
Connection *counterConnection()
{
    return tableConnection(perClient() ? QStringLiteral("sysmpr") : QStringLiteral("reg"));
}

// Reads without a lock. Text that is no number, such as an empty entry, becomes 0 through
// toLongLong, so 0 can also mean that no counter has been stored.
qint64 readCounter(const QString &name, bool client)
{
    if (client)
        return GetManDef(name, QStringLiteral("DEF"), true).trimmed().toLongLong();
    xregistry reg;
    return reg.getsysdef(QStringLiteral("BEITRAG"), QStringLiteral("BELEGNR"), name).trimmed().toLongLong();
}

qint64 readCounter(const QString &name)
{
    return readCounter(name, perClient());
}

// Gives -1 when the locking read fails, which callers must test before they write anything back.
qint64 readCounterLocked(const QString &name)
{
    return readVoucherCounterLocked(name, perClient());
}

bool writeCounter(const QString &name, qint64 value)
{
    if (perClient())
        return setManDef(name, QStringLiteral("DEF"), QString::number(value), true);
    xregistry reg;
    reg.setsysdef(QStringLiteral("BEITRAG"), QStringLiteral("BELEGNR"), name, QString::number(value));
    return true;
}

// failed, when given, says whether the read failed rather than found nothing.
Value first(const char *dataId, const char *from, const char *fields, const char *where, const Params &params,
            bool *failed = nullptr)
{
    QueryResult r;
    const ReadOutcome read =
        readDataRows(QString::fromLatin1(dataId), QString::fromLatin1(from), QString::fromLatin1(fields),
                     QString::fromLatin1(where), params, QString(), r);
    if (failed)
        *failed = read == ReadOutcome::Failed;
    // No row and a failed read both give a null value; only the failed flag tells them apart.
    if (read != ReadOutcome::Rows)
        return Value();
    return r.first();
}

} // namespace

// Finds the counter's row first, then reads its value again by idnr with a row lock. The lock
// belongs to the caller's transaction and lasts until that ends, so a second workstation asking
// for the same row this way waits and then sees the raised number.
qint64 readVoucherCounterLocked(const QString &name, bool client)
{
    // The counter's row: per client in its definitions, for the installation in the
    // system settings; both are read the same way.
    const QString table = client ? QStringLiteral("sysmpr") : QStringLiteral("reg");
    Connection *c = isServerTable(table) ? tableConnection(table) : nullptr;
    // A row lock is of use only inside an open transaction, because without one it would end with
    // the statement. Local tables and calls outside a transaction therefore take the plain read.
    if (!c || c->transactionDepth() == 0)
        return readCounter(name, client);
    const Value row =
        client ? c->selectValue(QStringLiteral("SELECT idnr FROM sysmpr WHERE trim(defkey) = ? AND "
                                               "trim(defgroup) = 'DEF' AND mnr = ? ORDER BY idnr"),
                                {Value(name), Value(currentDataEnv().clientNumber)}, Value(qint64(0)))
               : c->selectValue(QStringLiteral("SELECT idnr FROM reg WHERE reftype = 'S' AND refnr = 0 AND "
                                               "trim(sect) = 'BEITRAG' AND trim(grup) = 'BELEGNR' AND "
                                               "trim(name) = ? ORDER BY idnr"),
                                {Value(name)}, Value(qint64(0)));
    // Without a row there is nothing to lock, so the plain read decides the value.
    if (row.toInt() <= 0)
        return readCounter(name, client);
    const bool mssql = c->dialect() == u"mssql";
    const QString column = client ? QStringLiteral("deftext") : QStringLiteral("value");
    QueryResult r;
    // SQL Server takes the lock as a hint after the table name, the other servers as FOR UPDATE at
    // the end of the statement. A failed query returns -1 and not 0, since 0 would pass for a
    // counter value.
    if (!c->query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table +
                      (mssql ? QStringLiteral(" WITH (UPDLOCK, ROWLOCK)") : QString()) +
                      QStringLiteral(" WHERE idnr = ?") + (mssql ? QString() : QStringLiteral(" FOR UPDATE")),
                  {row}, r))
        return -1;
    return r.isEmpty() ? 0 : r.rows[0][0].toString().trimmed().toLongLong();
}

qint64 getLastBeitragslaufNr()
{
    return first("bl", "%d\\blauf l", "MAX(l.blnr) AS nr", "l.blnr > 0", {}).toInt();
}

QDate getAusfuehrungsDatumOfBeitragslauf(qint64 blaufnr, bool *failed)
{
    return first("bl", "%d\\blauf l", "l.ausfdatum", "l.blnr = ?", {Value(blaufnr)}, failed).toDate();
}

qint64 getMaxBelegNrOfBeitragslauf(qint64 blaufnr)
{
    // Keeps a failed read (-1) apart from a run without invoices (0); isLastBeitragslauf treats 0
    // as a case of its own.
    bool failed = false;
    const qint64 nr =
        first("re", "%d\\rechnung r", "MAX(r.belegnr) AS nr", "r.abrlaufnr = ?", {Value(blaufnr)}, &failed)
            .toInt();
    return failed ? -1 : nr;
}

qint64 getNextBelegNr(int year)
{
    // A look at the counter without drawing from it: another workstation may take this number at
    // any time. Drawing is done by setNextBelegNr.
    return readCounter(counterName(year));
}

qint64 setNextBelegNr(int year)
{
    Connection *c = counterConnection();
    if (!c)
        return 0;
    // Reading and raising the counter are one step under the write lock: no other
    // workstation can draw the same number in between.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!t.isActive())
        return 0;
    const QString name = counterName(year);
    const qint64 n = readCounterLocked(name);
    // The number is handed out only once the raised counter is committed. With the counter at 120
    // the caller gets 120 and 121 is stored; any failed step gives 0.
    if (n < 0 || !writeCounter(name, n + 1) || !t.commit())
        return 0;
    return n;
}

void storeNextBelegNr(qint64 belegnr, int year)
{
    writeCounter(counterName(year), belegnr);
}

// Opens no transaction itself: the caller must hold one on the counter's connection, and the
// number stays reserved only until that ends. The counter is not raised here; storeNextBelegNr
// sets the new value.
qint64 lockNextBelegNr(int year)
{
    const QString name = counterName(year);
    const qint64 n = readCounterLocked(name);
    // Written back as it is: locally that takes the counter's write lock where the
    // transaction has not yet taken it.
    return n < 0 || !writeCounter(name, n) ? -1 : n;
}

bool isLastBeitragslauf(qint64 blaufnr)
{
    const QDate done = getAusfuehrungsDatumOfBeitragslauf(blaufnr);
    const qint64 next = getNextBelegNr(done.isValid() ? done.year() : 0);
    const qint64 last = getMaxBelegNrOfBeitragslauf(blaufnr);
    // The counter holds the next free number, so the last run's highest is one below it: with the
    // counter at 121, a run ending at 120 is the last and one ending at 110 is not. A run without
    // invoices counts as last.
    return last == 0 || last == next - 1;
}

QString getNextRechnungsNr(const QString &sectId)
{
    return GetVorgNr(sectId, 0, false, QString(), true);
}

bool deleteRechnungen(qint64 renr, qint64 blaufnr)
{
    QueryResult r;
    // A run number above 0 takes precedence: all the run's invoices go and renr is ignored.
    // Finding nothing to delete counts as success and leaves the counter alone.
    const bool byRun = blaufnr > 0;
    switch (readDataRows(QStringLiteral("re"),
                         QStringLiteral("%d\\rechnung r JOIN %d\\rechnblk b ON b.renr = r.renr"),
                         QStringLiteral("r.renr, r.belegnr, b.rbnr"),
                         byRun ? QStringLiteral("r.abrlaufnr = ?") : QStringLiteral("r.renr = ?"),
                         {Value(byRun ? blaufnr : renr)}, QStringLiteral("r.belegnr, r.renr, b.rbnr"), r)) {
    case ReadOutcome::Failed:
        return false;
    case ReadOutcome::None:
        return true;
    case ReadOutcome::Rows:
        break;
    }
    Connection *c = tableConnection(QStringLiteral("rechnung"));
    if (!c)
        return false;
    // The rows are sorted by belegnr, so the first one holds the lowest number.
    const qint64 lowest = r.value(0, QStringLiteral("belegnr")).toInt();
    auto remove = [c](const char *table, const char *key, const Value &v) {
        Params p{v};
        const QString t = QString::fromLatin1(table);
        return c->exec(QStringLiteral("DELETE FROM ") + tableRef(t) + QStringLiteral(" WHERE ") +
                           QString::fromLatin1(key) + QStringLiteral(" = ?") + serverClientFilter(t, p),
                       p);
    };
    // The invoices with their blocks and positions go together, or none of them.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    bool ok = t.isActive();
    qint64 previous = -1;
    for (int i = 0; ok && i < r.size(); ++i) {
        ok = remove("rechnpos", "rbnr", r.value(i, QStringLiteral("rbnr")));
        const qint64 invoice = r.value(i, QStringLiteral("renr")).toInt();
        // The join gives one row per block, and the sorting keeps an invoice's rows together. For
        // invoice 7 with blocks 31 and 32, the positions of 31 go first, then both blocks and the
        // invoice, then the positions of 32, whose number is still known from the rows read
        // beforehand.
        if (ok && invoice != previous) {
            previous = invoice;
            ok = remove("rechnblk", "renr", Value(invoice)) && remove("rechnung", "renr", Value(invoice));
        }
    }
    // Deleting a run sets the counter back to its lowest number: after removing 101 to 120, the
    // next one drawn is 101. This presumes that no later run has used higher numbers, which is not
    // checked here; isLastBeitragslauf answers that.
    if (ok && byRun) {
        const QDate done = getAusfuehrungsDatumOfBeitragslauf(blaufnr);
        storeNextBelegNr(lowest, done.isValid() ? done.year() : 0);
    }
    if (ok && t.commit())
        return true;
    t.rollback();
    return false;
}

qint64 getSingleKindNrOfBeleg(qint64 belegnr)
{
    QueryResult r;
    if (readDataRows(QStringLiteral("re"),
                     QStringLiteral("%d\\rechnung r JOIN %d\\rechnblk b ON b.renr = r.renr"),
                     QStringLiteral("b.kindnr"), QStringLiteral("r.belegnr = ?"), {Value(belegnr)}, QString(),
                     r) != ReadOutcome::Rows)
        return 0;
    // There is one row per block, so a child is named only when the voucher has exactly one block;
    // otherwise the result is 0, as after a failed read.
    return r.size() == 1 ? r.value(0, QStringLiteral("kindnr")).toInt() : 0;
}

QString getBeitragsZeitraum(qint64 renr)
{
    if (renr <= 0)
        return QString();
    QueryResult r;
    if (readDataRows(QStringLiteral("rb"), QStringLiteral("%d\\rechnblk b"),
                     QStringLiteral("b.bjahr, b.bmonat"), QStringLiteral("b.renr = ?"), {Value(renr)},
                     QStringLiteral("b.bjahr, b.bmonat"), r) != ReadOutcome::Rows)
        return QString();
    auto month = [&r](int i) {
        return cnmonat(int(r.value(i, QStringLiteral("bmonat")).toInt())) + u' ' +
               QString::number(r.value(i, QStringLiteral("bjahr")).toInt());
    };
    const QString from = month(0);
    const QString to = month(r.size() - 1);
    // Sorting by year and month puts the period's ends in the first and last row. Several blocks
    // of one month give that month once; months missing in between are not shown, so January and
    // March read as one range.
    return r.size() == 1 || from == to ? from : from + QStringLiteral(" bis ") + to;
}

QString getAbrArtBez(const QString &type)
{
    if (type == u"D")
        return QStringLiteral("DTA");
    if (type == u"S")
        return QStringLiteral("SEPA");
    if (type == u"E")
        return QStringLiteral("Export");
    if (type == u"I")
        return QStringLiteral("Intern");
    // The codes are compared exactly, in upper case; any other code gives an empty text.
    return QString();
}

} // namespace kita
