/*
 * Runs administrative jobs over several clients: deleting expired records, moving autumn holidays
 * of 2025 to the right week, continuing fee rates from a new date, and recalculating booking
 * categories and admission dates. A job fills a boManProvider with clients, activates them by an
 * index that starts at 1, works on the active one and calls resetmandant() after the loop. The
 * helpers take no client argument; they depend on the one active when they are called. The holiday
 * repair and the recalculation write through one GuardedRun per client, so a failure at one client
 * does not stop the next.
 */
#include "admin/allclients.h"

#include "admin/guardedrun.h"
#include "admin/retention.h"
#include "data/boenv.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "fees/feetypebos.h"
#include "io/logfile.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/weektimes.h"
#include "users/manprovider.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QRegularExpression>

namespace kita {

namespace {

// Tells the user the reason before it refuses, so callers simply return false. The jobs that go
// through several clients call it first, ahead of their questions and of any client switch.
bool adminOnly()
{
    if (currentUser().ladminmode)
        return true;
    MsgErr(QStringLiteral("Diese Funktion steht nur dem Administrator zur Verfügung!"));
    return false;
}

// The active client's record field.
QString clientField(const char *field)
{
    Connection *c = systemConnection();
    if (!c)
        return QString();
    // A column name cannot be bound as a parameter, so it becomes part of the statement text;
    // callers pass literals such as "name". The client number is read at the time of the call, so
    // the same field gives another value after a client switch.
    return c
        ->selectValue(QStringLiteral("SELECT ") + QString::fromLatin1(field) + QStringLiteral(" FROM ") +
                          systemTable(QStringLiteral("sysman")) + QStringLiteral(" WHERE mannr = ?"),
                      {Value(appContext().clientNumber())})
        .toString()
        .trimmed();
}

// One booking with holidays in the old week. An empty hj1 marks a row that is reported and not
// written, so it must be tested before an update; otherwise it holds the complete new string, not
// just the changed days. line is HTML for the log, with the name already escaped.
struct HolidayRow
{
    Value id;
    QString name, hj1, line;
};

// Characters 57 to 61 of the first half-year string: 27 to 31 October 2025; 64 to 68:
// 3 to 7 November 2025 (the string starts on 1 September 2025).
constexpr int kOld = 56, kNew = 63, kDays = 5;

// One day with one of the three letters is enough: "..F.." counts as a holiday week, an empty
// string does not.
bool isHoliday(const QString &days)
{
    for (const QChar c : days)
        if (c == u'F' || c == u'G' || c == u'H')
            return true;
    return false;
}

// Not the opposite of isHoliday(): any code other than a dot or a blank makes the week occupied,
// so "X...." is neither free nor a holiday. An empty string is free.
bool isFree(const QString &days)
{
    for (const QChar c : days)
        if (c != u'.' && c != u' ')
            return false;
    return true;
}

// The rows of the active client that the repair changes or reports.
QList<HolidayRow> holidayRows(bool removeAll, int *reported)
{
    QList<HolidayRow> out;
    Connection *c = tableConnection(QStringLiteral("kijas"));
    // A client without one of the two tables gives an empty list, which the repair passes over.
    if (!c || !tablePresent(QStringLiteral("kijas")) || !tablePresent(QStringLiteral("kind")))
        return out;
    Params p;
    // The filters may add values to p, and placeholders are bound by position. The filter of j is
    // therefore built first and also stands first in the statement.
    QString filter = serverClientFilter(QStringLiteral("kijas"), p, QStringLiteral("j"));
    filter += serverClientFilter(QStringLiteral("kind"), p, QStringLiteral("k"));
    QueryResult r;
    c->query(QStringLiteral("SELECT j.idnr, j.hj1, k.name, k.vorname FROM ") +
                 tableRef(QStringLiteral("kijas")) + QStringLiteral(" j JOIN ") +
                 tableRef(QStringLiteral("kind")) +
                 QStringLiteral(" k ON k.kindnr = j.refnr WHERE j.art = 'B' AND j.jahr = 2025") + filter +
                 QStringLiteral(" ORDER BY j.idnr"),
             p, r);
    for (int i = 0; i < r.size(); ++i) {
        QString hj1 = r.value(i, QStringLiteral("hj1")).toString();
        // Pads to 68 characters so that both weeks can be cut out in full. A string of 60
        // characters gets eight dots, and its new week then reads as free.
        if (hj1.size() < kNew + kDays)
            hj1 = hj1.leftJustified(kNew + kDays, u'.');
        const QString oldDays = hj1.mid(kOld, kDays), newDays = hj1.mid(kNew, kDays);
        if (!isHoliday(oldDays))
            continue;
        const QString name = r.value(i, QStringLiteral("name")).toString().trimmed() + u' ' +
                             r.value(i, QStringLiteral("vorname")).toString().trimmed();
        HolidayRow row{r.value(i, QStringLiteral("idnr")), name, QString(), QString()};
        if (isFree(newDays)) {
            // Seven dots clear characters 57 to 63, the old week and its weekend; the old days
            // follow at 64 to 68, so the length stays the same. "FF.F." before "....." becomes
            // "....." before "FF.F.". The five days move as a block, including other codes among
            // them.
            row.hj1 = hj1.left(kOld) + QString(7, u'.') + oldDays + hj1.mid(kNew + kDays);
            row.line = name.toHtmlEscaped() + QStringLiteral(": Ferien '") + oldDays +
                       QStringLiteral("' verschoben");
        } else {
            row.line = name.toHtmlEscaped() + QStringLiteral(": Ferien '") + oldDays +
                       QStringLiteral("' kollidieren mit '") + newDays + u'\'';
            // Both weeks are occupied. With removeAll the five old days are emptied and the new
            // week stays: "FFFFF" and "F...." become "....." and "F....". Without it hj1 stays
            // empty, so the booking is left alone and counted as reported.
            if (removeAll)
                row.hj1 = hj1.left(kOld) + QString(kDays, u'.') + hj1.mid(kOld + kDays);
            else
                ++*reported;
        }
        out.append(row);
    }
    return out;
}

} // namespace

// Works through the group with a single deleter, so one log covers all its clients. False means
// that the user is not the administrator or declined the question; true means that the loop was
// completed, even if nothing was due for deletion.
bool cleanAllData()
{
    if (!adminOnly())
        return false;
    if (!MsgNoYes(QStringLiteral(
            "Wollen Sie wirklich die Daten aller Mandanten der Gruppe bereinigen?\nKinder und "
            "Mitarbeiter, deren Aufbewahrungsfrist abgelaufen ist, werden mit allen ihren Daten "
            "gelöscht; von jedem Mandanten wird vorher eine Datensicherung erstellt.")))
        return false;
    bodatadeleter deleter;
    deleter.lbatchmode = true;
    deleter.openlog(QStringLiteral("del"), QStringLiteral("Gesamtdatenbereinigung"));
    boManProvider clients;
    clients.setmandantenofgroup();
    for (int i = 1; i <= clients.getmancount(); ++i) {
        if (!clients.setmandantbyidx(i))
            continue;
        const QString name = (clientField("name") + u' ' + clientField("name2")).trimmed();
        prompter().statusOpen(QStringLiteral("Datenbereinigung für ") + name, QString());
        // Each client is backed up before its own first deletion.
        deleter.cbackupfile.clear();
        if (deleter.somethingtodelete()) {
            deleter.adddellog(QStringLiteral("<h2>Datenbereinigung für ") + name.toHtmlEscaped() +
                              QStringLiteral("</h2>"));
            // The count is taken right before its rule runs, so it reflects what the earlier rules
            // have left; a rule with a count of 0 is skipped.
            for (const int rule : {1, 2, 4})
                if (deleter.gettodeletecount(rule) > 0)
                    deleter.delete_(rule);
        }
        prompter().statusClose();
    }
    // The loop body leaves a client with continue, not with return, so that this call is reached
    // after the switches.
    clients.resetmandant();
    const QString log = deleter.enddellog();
    if (!log.isEmpty())
        prompter().showProtocolFile(log);
    return true;
}

// For each client the rows are first collected without writing; then either the collisions are
// just listed or a guarded run writes the changes. The corrected total grows when a run has
// finished, while collisions count as reported even if that client's run does not start. The
// result is true once the loop is through, whatever the single runs gave.
bool repairFerienbuchungen2025(bool removeAll)
{
    if (!adminOnly())
        return false;
    boManProvider clients;
    clients.setmandantenofgroup();
    prompter().statusOpen(QStringLiteral("Datenprüfung"),
                          QStringLiteral("Prüfung der Ferienbuchungen nach falsch gesetzten Herbstferien"));
    int corrected = 0, reportedOnly = 0;
    for (int i = 1; i <= clients.getmancount(); ++i) {
        if (!clients.setmandantbyidx(i))
            continue;
        int reported = 0;
        const QList<HolidayRow> rows = holidayRows(removeAll, &reported);
        reportedOnly += reported;
        if (rows.isEmpty())
            continue;
        const QString facility = clientField("einrichtng");
        int changes = 0;
        // Rows with an empty hj1 are collisions that stay. Ten rows with three of them give 7
        // changes, the number named in the question.
        for (const HolidayRow &r : rows)
            changes += r.hj1.isEmpty() ? 0 : 1;
        if (changes == 0) {
            // Nothing to write: the collisions are listed without a backup.
            xlogfile log;
            log.openlog(QStringLiteral("ferienbuchungen"), true,
                        QStringLiteral("Prüfung der Ferienbuchungen nach falsch gesetzten Herbstferien"));
            log.add(QStringLiteral("<hr><b>") + facility.toHtmlEscaped() + QStringLiteral("</b><br>"));
            for (const HolidayRow &r : rows)
                log.add(r.line + QStringLiteral("<br>"));
            log.closelogandview(appContext().silent());
            continue;
        }
        GuardedRun run(QStringLiteral("Prüfung der Ferienbuchungen nach falsch gesetzten Herbstferien"),
                       QStringLiteral("ferienbuchungen"), QStringLiteral("kijas"));
        if (!run.start(QStringLiteral("Wollen Sie die Herbstferien-Buchungen von ") +
                       QString::number(changes) + QStringLiteral(" Kindern der Einrichtung ") + facility +
                       QStringLiteral(" korrigieren?")))
            continue;
        run.log().add(QStringLiteral("<hr><b>") + facility.toHtmlEscaped() + QStringLiteral("</b><br>"));
        QString why;
        int done = 0;
        for (const HolidayRow &r : rows) {
            run.log().add(r.line + QStringLiteral("<br>"));
            if (r.hj1.isEmpty())
                continue;
            // The two values belong to the placeholders in the statement text; the filter's own
            // values follow them, just as its text is appended after "idnr = ?". It is built ahead
            // of exec() so that p is complete when it is passed.
            Params p{Value(r.hj1), r.id};
            const QString filter = serverClientFilter(QStringLiteral("kijas"), p);
            if (!run.connection().exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("kijas")) +
                                           QStringLiteral(" SET hj1 = ? WHERE idnr = ?") + filter,
                                       p)) {
                // The first failing statement ends this client's rows. Its error goes to
                // run.fail() below, and the rows done so far are not added to the total.
                why = run.connection().lastError();
                break;
            }
            ++done;
        }
        if (!why.isEmpty()) {
            run.fail(why);
            continue;
        }
        const QString summary = QString::number(done) + QStringLiteral(" Ferienzeiträume korrigiert!");
        run.log().add(QStringLiteral("<b>") + summary.toHtmlEscaped() + QStringLiteral("</b><br>"));
        if (run.finish(summary))
            corrected += done;
    }
    prompter().statusClose();
    clients.resetmandant();
    MsgInfo(QString::number(corrected) + QStringLiteral(" Ferienzeiträume korrigiert, ") +
            QString::number(reportedOnly) + QStringLiteral(" Kollisionen gemeldet."));
    return true;
}

// Continues fee rates that end on oldEnd with copies from newBegin. It covers the clients whose
// parentnr is 0, not just those of the current group. The dates need not adjoin: 31 March and 1
// July are accepted, two equal dates are refused.
bool createNewBartBetrSets(const QDate &oldEnd, const QDate &newBegin, const QString &filter)
{
    if (!adminOnly())
        return false;
    if (!oldEnd.isValid() || !newBegin.isValid() || newBegin <= oldEnd)
        return MsgInfo(QStringLiteral("Bitte geben Sie ein Enddatum und ein späteres Beginndatum an, z. B. "
                                      "createNewBartBetrSets(\"31.03.2020\", \"01.07.2020\", \"*ESSEN*\")."));
    const QString pattern = filter.trimmed().toUpper();
    // The conversion is unanchored and the anchors are added by hand, so the pattern must cover
    // the whole name: "ESSEN" matches just that name, "*ESSEN*" also "MITTAGESSEN". Pattern and
    // name are both put in upper case, which makes the comparison ignore case. An empty filter
    // bypasses the match further down and takes every name.
    const QRegularExpression match(pattern.isEmpty()
                                       ? QString()
                                       : QRegularExpression::wildcardToRegularExpression(
                                             pattern, QRegularExpression::UnanchoredWildcardConversion)
                                             .prepend(u'^')
                                             .append(u'$'));
    if (!MsgNoYes(QStringLiteral("Wollen Sie die Beitragssätze, die am ") +
                  oldEnd.toString(QStringLiteral("dd.MM.yyyy")) +
                  QStringLiteral(" enden, in allen Mandanten mit neuen Beitragssätzen ab dem ") +
                  newBegin.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" fortführen?")))
        return false;
    Connection *sys = systemConnection();
    QueryResult all;
    if (sys)
        sys->query(QStringLiteral("SELECT mannr FROM ") + systemTable(QStringLiteral("sysman")) +
                       QStringLiteral(" WHERE parentnr = 0 ORDER BY mannr"),
                   {}, all);
    // The numbers are handed over as one text such as "1;2;5". Without a system connection the
    // list stays empty.
    QStringList numbers;
    for (int i = 0; i < all.size(); ++i)
        numbers << all.value(i, QStringLiteral("mannr")).toString();
    boManProvider clients;
    int updated = 0, copies = 0;
    if (clients.fillmanarraybystr(numbers.join(u';'))) {
        for (int i = 1; i <= clients.getmancount(); ++i) {
            if (!clients.setmandantbyidx(i))
                continue;
            Connection *c = tableConnection(QStringLiteral("bartbetr"));
            if (!c || !tablePresent(QStringLiteral("bartbetr")) || !tablePresent(QStringLiteral("beitrart")))
                continue;
            Params p{Value(oldEnd), Value(newBegin)};
            QString where = serverClientFilter(QStringLiteral("bartbetr"), p, QStringLiteral("b"));
            where += serverClientFilter(QStringLiteral("beitrart"), p, QStringLiteral("a"));
            QueryResult r;
            // Looks for rates that end exactly on oldEnd. The NOT EXISTS part leaves out a rate
            // whose fee type already has one beginning on newBegin, so the same fee type is not
            // continued twice for that date.
            c->query(QStringLiteral("SELECT b.idnr, a.bez FROM ") + tableRef(QStringLiteral("bartbetr")) +
                         QStringLiteral(" b JOIN ") + tableRef(QStringLiteral("beitrart")) +
                         QStringLiteral(" a ON a.bartnr = b.bartnr WHERE b.gueltigbis = ? AND NOT EXISTS "
                                        "(SELECT 1 FROM ") +
                         tableRef(QStringLiteral("bartbetr")) +
                         QStringLiteral(" n WHERE n.bartnr = b.bartnr AND n.gueltigvon = ?") +
                         serverClientFilter(QStringLiteral("bartbetr"), p, QStringLiteral("n")) + u')' +
                         where + QStringLiteral(" ORDER BY b.idnr"),
                     p, r);
            boBartbetr sets;
            for (int k = 0; k < r.size(); ++k) {
                if (!pattern.isEmpty() &&
                    !match.match(r.value(k, QStringLiteral("bez")).toString().trimmed().toUpper()).hasMatch())
                    continue;
                // A copy counts when the call returns a number above 0; any other result is passed
                // over and the loop goes on.
                if (sets.copy(r.value(k, QStringLiteral("idnr")).toInt(), newBegin, QDate()) > 0)
                    ++copies;
            }
            // Counts the clients that have both tables, also those in which no rate was copied.
            ++updated;
        }
        clients.resetmandant();
    }
    MsgInfo(QString::number(updated) + QStringLiteral(" Mandanten aktualisiert\n") + QString::number(copies) +
            QStringLiteral(" neue Betragssätze angelegt gesetzt"));
    return true;
}

namespace {

// The conversion of the active client inside its guarded run; "" or the failing statement's error.
QString selvaroM(GuardedRun &run, int *bookings, int *children)
{
    Connection &c = run.connection();
    const QString bel = tableRef(QStringLiteral("belegung")), kind = tableRef(QStringLiteral("kind"));
    // p is taken by value, so the filter's values are added to a copy and the caller's list stays
    // unchanged. The filter is appended to the text, so the statement must end within its WHERE
    // clause.
    const auto exec = [&c](const QString &sql, Params p, const QString &table) {
        return c.exec(sql + serverClientFilter(table, p), p);
    };
    prompter().statusOpen(QStringLiteral("Buchungen werden aktualisiert"), QString());
    Params p;
    QueryResult b;
    // Takes the bookings whose buzeitkat is still 0. Once a booking has received another category,
    // a later run no longer picks it up.
    c.query(QStringLiteral("SELECT idnr, zeiten FROM ") + bel + QStringLiteral(" WHERE buzeitkat = 0") +
                serverClientFilter(QStringLiteral("belegung"), p) + QStringLiteral(" ORDER BY idnr"),
            p, b);
    bobuchungsfaktoren factors;
    for (int i = 0; i < b.size(); ++i) {
        boWeekTimes times;
        times.Init();
        times.strtotimes(b.value(i, QStringLiteral("zeiten")).toString());
        const int minutes = times.summinutes();
        // Both categories come from the same weekly sum of minutes, but through different lookups:
        // zeitkat from the booking's times, buzeitkat from the factors.
        if (!exec(QStringLiteral("UPDATE ") + bel +
                      QStringLiteral(" SET zeitkat = ?, buzeitkat = ? WHERE idnr = ?"),
                  {Value(times.getbelzeitid(minutes)), Value(factors.getzeitkat(minutes, 12)),
                   b.value(i, QStringLiteral("idnr"))},
                  QStringLiteral("belegung")))
            return c.lastError();
        ++*bookings;
    }
    prompter().statusClose();
    run.log().addline(QString::number(*bookings) + QStringLiteral(" Buchungen aktualisiert"));

    prompter().statusOpen(QStringLiteral("Kinder werden aktualisiert"), QString());
    Params q;
    // An empty text would sort before every date and become the minimum, so it is excluded. This
    // filter is built before the one of k because the subquery stands in the select list, ahead of
    // the WHERE clause, and the values are bound in that order.
    QString first =
        QStringLiteral("(SELECT MIN(b.belvon) FROM ") + bel +
        QStringLiteral(" b WHERE b.kindnr = k.kindnr AND b.belvon IS NOT NULL AND b.belvon <> ''") +
        serverClientFilter(QStringLiteral("belegung"), q, QStringLiteral("b")) + u')';
    QueryResult k;
    c.query(QStringLiteral("SELECT k.kindnr, k.name, k.vorname, k.aufndat, k.aufnvdat, k.anmdat, ") + first +
                QStringLiteral(" AS erste FROM ") + kind + QStringLiteral(" k WHERE 1 = 1") +
                serverClientFilter(QStringLiteral("kind"), q, QStringLiteral("k")) +
                QStringLiteral(" ORDER BY k.kindnr"),
            q, k);
    for (int i = 0; i < k.size(); ++i) {
        const QDate aufn = k.value(i, QStringLiteral("aufndat")).toDate();
        QDate newAufn = aufn, vertrag = k.value(i, QStringLiteral("aufnvdat")).toDate(),
              anm = k.value(i, QStringLiteral("anmdat")).toDate();
        const QDate firstBooking = Value(k.value(i, QStringLiteral("erste"))).toDate();
        const bool noContractDate = !vertrag.isValid();
        // The missing contract date takes the admission date as stored, before the next step may
        // move it. With admission on 1 September, first booking on 1 August, registration on 15
        // August and no contract date, the contract becomes 1 September, and admission and
        // registration become 1 August.
        if (noContractDate)
            vertrag = aufn;
        // The admission date only moves back: a first booking after it changes nothing, and a
        // child without an admission date does not get one from the booking.
        if (firstBooking.isValid() && aufn.isValid() && firstBooking < aufn)
            newAufn = firstBooking;
        const bool anmLater = newAufn.isValid() && anm.isValid() && newAufn < anm;
        if (anmLater)
            anm = newAufn;
        // Unchanged children are neither written nor logged. A missing contract date alone is no
        // reason to write when there is no admission date to fill it from.
        if (!(noContractDate && vertrag.isValid()) && newAufn == aufn && !anmLater)
            continue;
        // The three dates are written together. Where one is not valid, the value read from the
        // row is put back, so the update does not replace it with a null date.
        if (!exec(QStringLiteral("UPDATE ") + kind +
                      QStringLiteral(" SET aufnvdat = ?, aufndat = ?, anmdat = ? WHERE kindnr = ?"),
                  {vertrag.isValid() ? Value(vertrag) : k.value(i, QStringLiteral("aufnvdat")),
                   newAufn.isValid() ? Value(newAufn) : k.value(i, QStringLiteral("aufndat")),
                   anm.isValid() ? Value(anm) : k.value(i, QStringLiteral("anmdat")),
                   k.value(i, QStringLiteral("kindnr"))},
                  QStringLiteral("kind")))
            return c.lastError();
        run.log().addline((k.value(i, QStringLiteral("name")).toString().trimmed() + QStringLiteral(", ") +
                           k.value(i, QStringLiteral("vorname")).toString().trimmed())
                              .toHtmlEscaped() +
                          QStringLiteral(": Aufnahme ") + newAufn.toString(QStringLiteral("dd.MM.yyyy")));
        ++*children;
    }
    prompter().statusClose();
    return QString();
}

// Converts the active client in one guarded run: bookings and children succeed or fail together as
// far as the run is concerned, since an error in either part goes to run.fail() and finish() is
// not reached. A run that does not start gives false.
bool selvaroMOfActiveClient()
{
    GuardedRun run(QStringLiteral("Buchungen und Aufnahmedaten aktualisiert"), QStringLiteral("selvarom"),
                   QStringLiteral("kind"));
    const QString name = (clientField("name") + u' ' + clientField("name2")).trimmed();
    if (!run.start(
            QStringLiteral("Wollen Sie die Buchungszeitkategorien und die Aufnahmedaten des Mandanten ") +
            name + QStringLiteral(" aktualisieren?")))
        return false;
    int bookings = 0, children = 0;
    const QString why = selvaroM(run, &bookings, &children);
    if (!why.isEmpty())
        return run.fail(why);
    return run.finish(QString::number(bookings) + QStringLiteral(" Buchungen und ") +
                      QString::number(children) + QStringLiteral(" Kinder aktualisiert."));
}

} // namespace

// Works on the client that is active already and switches none.
bool updateSelvaroM()
{
    return selvaroMOfActiveClient();
}

bool updateAllSelvaroM()
{
    if (!adminOnly())
        return false;
    boManProvider clients;
    clients.setmandantenofgroup();
    int done = 0;
    // The conversion runs only if the switch succeeded; otherwise it would work on a client other
    // than the one meant. Each client has its own question, so declining one leaves the others to
    // be asked.
    for (int i = 1; i <= clients.getmancount(); ++i)
        if (clients.setmandantbyidx(i) && selvaroMOfActiveClient())
            ++done;
    clients.resetmandant();
    MsgInfo(QString::number(done) + QStringLiteral(" Mandanten aktualisiert!"));
    // False when no client was converted, for example because every question was declined.
    return done > 0;
}

} // namespace kita
