/*
 * Shortens the dated records of the open client so that none of the handled periods begins before
 * a given date. Both public functions go through cut, which asks and opens one guarded run, then
 * works through a list of tables with two SQL statements each. Fee agreements come first and take
 * their own path, because their monthly vouchers depend on them and both are changed through
 * boBBeleg objects. The first step that fails ends the run with its reason.
 */
#include "admin/cutperiods.h"

#include "admin/guardedrun.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "fees/bbeleg.h"
#include "io/logfile.h"

#include <span>

namespace kita {

namespace {

// One table with its begin and end column. The caption is read as UTF-8 since it may hold umlauts;
// the other names are plain ASCII.
struct Period
{
    const char *table;
    const char *begin;
    const char *end;
    const char *caption;
};

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Deletes the periods that ended before the date and lets the others begin at it; an
// appointment without an end is one day long.
bool cutTable(GuardedRun &run, const Period &p, const QDate &date, bool openEndIsOneDay)
{
    Connection &c = run.connection();
    const QString table = QString::fromLatin1(p.table);
    const QString ref = tableRef(table);
    const QString begin = QString::fromLatin1(p.begin), end = QString::fromLatin1(p.end);
    // An empty date is stored as NULL, the empty text or the server's zero date.
    const QString set = QStringLiteral("(%1 IS NOT NULL AND %1 >= '1000-01-01')");
    // The text above is a template: filled in with a column name it tests whether that column
    // holds a real date.
    Params params{Value(date)};
    QString gone = set.arg(end) + QStringLiteral(" AND ") + end + QStringLiteral(" < ?");
    if (openEndIsOneDay) {
        // For a NULL end the IS NOT NULL part makes the test false rather than unknown, so NOT
        // turns it into true and the row is found. With the date 01.08.2024 an open appointment of
        // 31.07.2024 goes and one of 01.08.2024 stays. In the other tables a period without an end
        // counts as running on.
        gone = u'(' + gone + QStringLiteral(") OR (NOT ") + set.arg(end) + QStringLiteral(" AND ") +
               set.arg(begin) + QStringLiteral(" AND ") + begin + QStringLiteral(" < ?)");
        params << Value(date);
    }
    QString filter = serverClientFilter(table, params);
    // The brackets around the condition keep its OR apart from the client filter; without them the
    // filter would bind to the second half only.
    if (!c.exec(QStringLiteral("DELETE FROM ") + ref + QStringLiteral(" WHERE (") + gone + u')' + filter,
                params))
        return false;
    // Has to be read before the UPDATE, which sets the number of changed rows anew.
    const qint64 deleted = c.changes();
    params = {Value(date), Value(date)};
    filter = serverClientFilter(table, params);
    // The deletion must come first. Moved beforehand, an open appointment would begin at the date
    // and no longer match the DELETE, and the rows about to go would be counted as moved. A row
    // without a begin is left as it is.
    if (!c.exec(QStringLiteral("UPDATE ") + ref + QStringLiteral(" SET ") + begin +
                    QStringLiteral(" = ? WHERE ") + set.arg(begin) + QStringLiteral(" AND ") + begin +
                    QStringLiteral(" < ?") + filter,
                params))
        return false;
    run.log().addline(QString::fromUtf8(p.caption) + QStringLiteral(": ") + QString::number(deleted) +
                      QStringLiteral(" gelöscht, ") + QString::number(c.changes()) +
                      QStringLiteral(" beginnen am ") + dateText(date));
    return true;
}

// The agreements that began before the date: an ended one goes with its monthly
// vouchers, a running one loses the vouchers of the months before and begins at it.
bool cutAgreements(GuardedRun &run, const QDate &date, QString *why)
{
    Connection &c = run.connection();
    // Agreements (btyp V) and monthly vouchers (btyp B) share the table bbeleg; a voucher names
    // its agreement in bvnr.
    Params params{Value(date)};
    const QString filter = serverClientFilter(QStringLiteral("bbeleg"), params);
    QueryResult r;
    if (!c.query(QStringLiteral("SELECT bgnr, gueltigbis FROM ") + tableRef(QStringLiteral("bbeleg")) +
                     QStringLiteral(
                         " WHERE btyp = 'V' AND gueltigvon IS NOT NULL AND gueltigvon >= '1000-01-01' AND "
                         "gueltigvon < ?") +
                     filter + QStringLiteral(" ORDER BY gueltigvon, bgnr"),
                 params, r)) {
        *why = c.lastError();
        return false;
    }
    // Year and month as one comparable number: any day in August 2024 gives 202408.
    const int month = date.year() * 100 + date.month();
    int deleted = 0, moved = 0, vouchers = 0;
    for (const QList<Value> &row : std::as_const(r.rows)) {
        const qint64 key = row.value(0).toInt();
        const QDate until = row.value(1).toDate();
        // No end means the agreement runs on, and one that ends on the date itself is still
        // running.
        const bool ended = until.isValid() && until < date;
        Params vp{Value(key)};
        const QString vf = serverClientFilter(QStringLiteral("bbeleg"), vp);
        QueryResult months;
        // Without its vouchers the agreement must stay as it is: deleted, it would leave
        // them behind; moved, it would keep the months before the date.
        if (!c.query(QStringLiteral("SELECT bgnr, bjahr, bmonat FROM ") + tableRef(QStringLiteral("bbeleg")) +
                         QStringLiteral(" WHERE btyp = 'B' AND bvnr = ?") + vf,
                     vp, months)) {
            *why = QStringLiteral(
                       "Die Monatsbelege der Beitragsvereinbarung %1 konnten nicht gelesen werden: %2")
                       .arg(key)
                       .arg(c.lastError());
            return false;
        }
        for (const QList<Value> &m : std::as_const(months.rows)) {
            // A running agreement keeps the vouchers from the month of the date onwards: for
            // 15.08.2024 the voucher 202407 goes and 202408 stays whole. An ended agreement skips
            // this test and loses them all.
            if (!ended && m.value(1).toInt() * 100 + m.value(2).toInt() >= month)
                continue;
            boBBeleg voucher;
            if (!voucher.delete_(m.value(0))) {
                *why = QStringLiteral("Der Monatsbeleg %1 konnte nicht gelöscht werden.")
                           .arg(m.value(0).toInt());
                return false;
            }
            ++vouchers;
        }
        boBBeleg agreement;
        // Its vouchers are gone by now, so none is left pointing to a deleted agreement.
        if (ended) {
            if (!agreement.delete_(Value(key))) {
                *why = QStringLiteral("Die Beitragsvereinbarung %1 konnte nicht gelöscht werden.").arg(key);
                return false;
            }
            ++deleted;
            continue;
        }
        // Set before the read, so that it holds for the read as well as for the write below.
        agreement.lpositionen = false;
        if (!agreement.read(Value(key))) {
            *why = QStringLiteral("Die Beitragsvereinbarung %1 konnte nicht gelesen werden.").arg(key);
            return false;
        }
        agreement.ds.set(QStringLiteral("gueltigvon"), Value(date));
        if (!agreement.write()) {
            *why = QStringLiteral("Die Beitragsvereinbarung %1 konnte nicht gespeichert werden: %2")
                       .arg(key)
                       .arg(agreement.geterror());
            return false;
        }
        ++moved;
    }
    // Reached only when every agreement went through; the early returns leave the reason in why
    // instead.
    run.log().addline(QStringLiteral("Beitragsvereinbarungen: ") + QString::number(deleted) +
                      QStringLiteral(" gelöscht, ") + QString::number(moved) +
                      QStringLiteral(" beginnen am ") + dateText(date) + QStringLiteral(", ") +
                      QString::number(vouchers) + QStringLiteral(" Monatsbelege gelöscht"));
    return true;
}

// The common path of both public functions; children selects the tables, the wording and whether
// agreements are cut.
bool cut(const QDate &date, bool children)
{
    // An invalid date is turned away before a run is created or a question asked.
    if (!date.isValid())
        return false;
    // The tables are worked through in this order. bbeleg is absent because cutAgreements deals
    // with it.
    static const Period kChildren[] = {{"belegung", "belvon", "belbis", "Buchungen"},
                                       {"vertrag", "vertragvon", "vertragbis", "Verträge"},
                                       {"essenbuc", "esvon", "esbis", "Essensbuchungen"},
                                       {"gruki", "gkvon", "gkbis", "Gruppenzuordnungen"}};
    static const Period kStaff[] = {{"anstell", "beginndat", "enddat", "Anstellungen"},
                                    {"termin", "beginndat", "enddat", "Termine"},
                                    {"grultg", "glvon", "glbis", "Gruppenleitungen"},
                                    {"mabfun", "fuvon", "fubis", "Funktionen"}};
    const QString what =
        children ? QStringLiteral("die Beitragsvereinbarungen mit ihren Monatsbelegen, Buchungen, Verträge, "
                                  "Essensbuchungen und Gruppenzuordnungen")
                 : QStringLiteral("die Anstellungen, Termine, Gruppenleitungen und Funktionen");
    GuardedRun run(children ? QStringLiteral("Zeiträume der Kinder ab dem %1 gekürzt").arg(dateText(date))
                            : QStringLiteral("Zeiträume des Personals ab dem %1 gekürzt").arg(dateText(date)),
                   QStringLiteral("zeitraeume"),
                   children ? QStringLiteral("belegung") : QStringLiteral("anstell"));
    // The two texts are put in together, filling %1 and both places of %2 in one pass.
    if (!run.start(QStringLiteral("Wollen Sie wirklich %1 des aktiven Mandanten, die vor dem %2 enden, "
                                  "unwiederbringlich löschen und alle früher beginnenden Zeiträume am %2 "
                                  "beginnen lassen?")
                       .arg(what, dateText(date))))
        return false;
    QString why;
    if (children && !cutAgreements(run, date, &why))
        return run.fail(why);
    // Only termin gets the one-day rule for a missing end. The connection's error text is fetched
    // directly after the failed statement, before another one can replace it.
    for (const Period &p : children ? std::span<const Period>(kChildren) : std::span<const Period>(kStaff))
        if (!cutTable(run, p, date, QString::fromLatin1(p.table) == u"termin"))
            return run.fail(QString::fromUtf8(p.caption) + QStringLiteral(": ") +
                            run.connection().lastError());
    return run.finish(QStringLiteral("Alle Zeiträume beginnen frühestens am ") + dateText(date) + u'.');
}

} // namespace

bool clearBuchungen(const QDate &dDate)
{
    return cut(dDate, true);
}

bool clearAnstellungen(const QDate &dDate)
{
    return cut(dDate, false);
}

} // namespace kita
