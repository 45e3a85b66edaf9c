/*
 * Moves billed fee positions to paid and back, sorts and deletes a month's vouchers, and works out
 * the period that the journal's reports read from global variables. Both status changes go through
 * mark, which runs switchStatus once per position inside one batch run and commits at the end.
 * Deleting takes two calls: monthvouchers decides which vouchers may go, and deletevouchers
 * removes what it is handed without repeating that test. period computes dates and text, publish
 * declares them under a common prefix, and release finds them again by it.
 */
#include "fees/feejournal.h"

#include "data/connection.h"
#include "data/datareader.h"
#include "data/session.h"
#include "fees/bbeleg.h"
#include "fees/feelookups.h"
#include "io/batchrun.h"
#include "util/dates.h"
#include "util/globals.h"
#include "util/messages.h"

#include <QStringList>

namespace kita::feejournal {

namespace {

// The fee list report reads the payer filter under this prefix written out as a literal, so a
// change here has to be made there too.
const QString kPrefix = QStringLiteral("dsfBeitragsjournal.");

// Switches a position from one status to the other unless its voucher has a booked payment
// received: those are changed only through the payments form.
bool switchStatus(qint64 bpnr, const QString &from, const QString &to, const QDate &paidOn)
{
    // The status is read again from the store, not taken from the list on screen: a position that
    // has left the expected status since it was marked is refused and not counted.
    boBPos p;
    if (!p.read(Value(bpnr)) || p.ds.value(QStringLiteral("pstatus")).toString().trimmed() != from ||
        isZahlungseingang(p.ds.value(QStringLiteral("parentnr")).toInt()))
        return false;
    p.ds.set(QStringLiteral("pstatus"), Value(to));
    // takeback hands in an invalid QDate, so the payment date is overwritten together with the
    // status and does not outlive it.
    p.ds.set(QStringLiteral("bezahltam"), Value(paidOn));
    return p.write();
}

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

namespace {

// A marking of the journal's positions: one run on the frame, so that the marked positions
// change together or, after a kill or a failed commit, none of them does. A position whose
// write fails is passed over. The number changed; -1, told, when the run failed.
int mark(const QString &title, const QList<qint64> &positions, const QString &from, const QString &to,
         const QDate &paidOn)
{
    BatchRunSetup setup;
    setup.title = title;
    setup.table = QStringLiteral("bpos");
    setup.tell = true;
    BatchRun run(std::move(setup));
    if (!run.start())
        return -1;
    int count = 0;
    for (qint64 bpnr : positions)
        count += run.unit([&] { return switchStatus(bpnr, from, to, paidOn); }) ? 1 : 0;
    // The count means something only once the commit has gone through; a failed commit discards it
    // and answers -1.
    if (!run.commit()) {
        MsgErr(QStringLiteral("Die Positionen konnten nicht gespeichert werden: %1").arg(run.error()));
        return -1;
    }
    return count;
}

} // namespace

int setpaid(const QList<qint64> &positions, const QDate &date)
{
    // Stops before a run is opened: without a date the positions would become paid with no day of
    // payment. The answer is 0, not the -1 of a failed run.
    if (!date.isValid())
        return 0;
    return mark(QStringLiteral("Ausgewählte Positionen als bezahlt kennzeichnen"), positions,
                QStringLiteral("A"), QStringLiteral("B"), date);
}

int takeback(const QList<qint64> &positions)
{
    return mark(QStringLiteral("Bezahlt-Status zurücknehmen"), positions, QStringLiteral("B"),
                QStringLiteral("A"), QDate());
}

QString takebackText(int count)
{
    if (count <= 0)
        return QStringLiteral("Keine markierten bezahlten Positionen gefunden!");
    // The plural ending starts at 2: 1 gives "1 Position zurückgesetzt!", 3 gives "3 Positionen
    // zurückgesetzt!".
    return QString::number(count) + QStringLiteral(" Position") +
           (count > 1 ? QStringLiteral("en") : QString()) + QStringLiteral(" zurückgesetzt!");
}

bool parsemonth(const QString &text, int currentYear, int &month, int &year)
{
    // Exactly one hyphen is accepted: "3-2024" gives two parts, "01-03-2024" gives three and is
    // refused.
    const QStringList parts = text.trimmed().split(u'-');
    if (parts.size() != 2)
        return false;
    bool okMonth = false, okYear = false;
    // Both results are written before the range is checked, so the caller may use them only when
    // the answer is true. With currentYear 2024, "12-2025" passes and "1-2026" does not.
    month = parts.at(0).trimmed().toInt(&okMonth);
    year = parts.at(1).trimmed().toInt(&okYear);
    return okMonth && okYear && month >= 1 && month <= 12 && year >= 2006 && year <= currentYear + 1;
}

MonthVouchers monthvouchers(int year, int month)
{
    MonthVouchers out;
    QueryResult r;
    switch (readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr"),
                         QStringLiteral("b.btyp = 'B' AND b.bjahr = ? AND b.bmonat = ?"),
                         {Value(qint64(year)), Value(qint64(month))}, QStringLiteral("b.bgnr"), r)) {
    case ReadOutcome::Failed:
        out.failed = true;
        return out;
    case ReadOutcome::None:
        return out;
    case ReadOutcome::Rows:
        break;
    }
    // A voucher with a billed or paid position, or with a payment received, is part of what
    // was sent to the payers and stays; one whose positions or payments cannot be counted is
    // not known to be free of them.
    const auto counted = [&out](const char *dataId, const char *from, const char *where, qint64 bgnr) {
        // A count of 0 would release the voucher for deletion, so a read error is noted beside it.
        // The "or" keeps a later good read from clearing an earlier error.
        xdatareader dr;
        dr.setfromfields(QString::fromLatin1(dataId), QString::fromLatin1(from), QStringLiteral("count(*)"));
        dr.setwhere(QString::fromLatin1(where), {Value(bgnr)});
        const qint64 n = dr.readfield(Value(qint64(0))).toInt();
        out.failed = out.failed || dr.lerror;
        return n;
    };
    for (int i = 0; i < r.rows.size() && !out.failed; ++i) {
        const qint64 bgnr = r.value(i, QStringLiteral("bgnr")).toInt();
        // Payments are counted only when no billed or paid position was found; one hit is enough
        // to keep the voucher.
        if (counted("bp", "%d\\bpos p", "p.parentnr = ? AND p.pstatus IN ('A', 'B')", bgnr) > 0 ||
            counted("ze", "%d\\zahleing z", "z.bgnr = ?", bgnr) > 0)
            out.refused << bgnr;
        else if (!out.failed)
            out.deletable << bgnr;
    }
    // Vouchers already judged deletable before the error are dropped too, so a caller that
    // overlooks failed has nothing to delete.
    if (out.failed)
        out.deletable.clear();
    return out;
}

bool deletevouchers(const QList<qint64> &vouchers)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    boBBeleg voucher;
    Transaction t(s->connection(), Connection::TransactionMode::Immediate);
    // Returning from inside the loop skips the commit, so the vouchers deleted before the refused
    // one stay in the store.
    for (qint64 bgnr : vouchers)
        if (!voucher.delete_(Value(bgnr)))
            return false;
    return t.commit();
}

ReadOutcome billedspan(const QDate &today, QDate &from, QDate &to)
{
    // Cleared first, so that a failed or empty read leaves no dates of an earlier call in the
    // caller's variables.
    from = to = QDate();
    QueryResult r;
    const ReadOutcome read = readDataRows(
        QStringLiteral("bp"), QStringLiteral("%d\\bpos p JOIN %d\\bbeleg b ON b.bgnr = p.parentnr"),
        QStringLiteral("b.bjahr, b.bmonat"), QStringLiteral("p.pstatus IN ('A', 'B')"), {},
        QStringLiteral("b.bjahr, b.bmonat"), r);
    if (read != ReadOutcome::Rows)
        return read;
    // Months outside the calendar or before 2001 are damaged data, not billed months.
    for (int i = 0; i < r.rows.size(); ++i) {
        const int y = int(r.value(i, QStringLiteral("bjahr")).toInt());
        const int m = int(r.value(i, QStringLiteral("bmonat")).toInt());
        if (m < 1 || m > 12 || y <= 2000)
            continue;
        // The rows come sorted by year and month: the first usable one sets the start, and each
        // later one moves the end. For February 2024 the end is 1 March less one day, 29 February.
        if (!from.isValid())
            from = QDate(y, m, 1);
        to = QDate(y, m, 1).addMonths(1).addDays(-1);
    }
    if (!from.isValid() || !to.isValid())
        return ReadOutcome::None;
    const QDate earliest(today.year() - 2, 1, 1);
    if (from < earliest)
        from = earliest;
    return ReadOutcome::Rows;
}

Period period(const QDate &from, const QDate &to, int feeYear)
{
    Period p{from, to, QString()};
    // The fee year counts only when both dates are missing; a single given date is kept and the
    // other stays open.
    if (feeYear > 0 && !from.isValid() && !to.isValid()) {
        p.from = QDate(feeYear, 1, 1);
        p.to = QDate(feeYear, 12, 31);
    }
    if (!p.from.isValid())
        return p;
    // 1 March to 31 May 2024 gives "01.03.2024 bis 31.05.2024". A span inside one month, or one
    // without an end, is named by month and year alone, even when it covers only some days.
    if (p.to.isValid() && (p.to.month() != p.from.month() || p.to.year() != p.from.year()))
        p.text = dateText(p.from) + QStringLiteral(" bis ") + dateText(p.to);
    else
        p.text = cnmonat(p.from.month()) + u' ' + QString::number(p.from.year());
    return p;
}

void publish(const Period &p, const QString &payer, bool withText)
{
    Globals &g = globals();
    g.declare(kPrefix + QStringLiteral("DatumVon"), Value(p.from));
    g.declare(kPrefix + QStringLiteral("DatumBis"), Value(p.to));
    if (withText)
        g.declare(kPrefix + QStringLiteral("Zeitraum"), Value(p.text));
    g.declare(kPrefix + QStringLiteral("BZahler"), Value(payer.trimmed()));
}

void release()
{
    Globals &g = globals();
    // Going by the prefix, not by a list of names, also releases a variable that publish gains
    // later.
    for (const QString &name : g.declaredNames())
        if (name.startsWith(kPrefix, Qt::CaseInsensitive))
            g.release(name);
}

} // namespace kita::feejournal
