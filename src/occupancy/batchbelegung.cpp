/*
 * Changes many marked bookings in one run: sets their area or class, or ends them at a date and,
 * if asked, gives each a follow-up booking. All of this goes through a BatchRun, which is started,
 * handles each booking as a unit of its own and is committed at the end; a failed commit sets the
 * reported numbers of changes to 0. The two setters share changeBookings and hand it a function
 * that changes one booking. FollowUpBookingRun offers checkdates and question for the form, and
 * its run relies on dates already checked. It leaves its counts and the protocol's file name in
 * the object.
 */
#include "occupancy/batchbelegung.h"

#include "children/childbos.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "io/batchrun.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/strings.h"

#include <functional>

namespace kita {

namespace {

// The length of the leading digits.
qsizetype leadingDigits(const QString &text)
{
    qsizetype n = 0;
    // isDigit also accepts digits of other scripts; the bound of 128 leaves just 0 to 9.
    while (n < text.size() && text.at(n).isDigit() && text.at(n).unicode() < 128)
        ++n;
    return n;
}

void buffered(bobelegung &bo)
{
    bo.lbufferoriginal = true;
    bo.llogdatachange = true;
}

// Another booking of the child of that kind valid at some day from from to to (an empty
// to: open end): Rows when there is one.
ReadOutcome bookingInPeriod(const Value &kindnr, const Value &art, const Value &idnr, const QDate &from,
                            const QDate &to)
{
    // Two periods overlap when each begins no later than the other ends. An empty belbis is an
    // open end and therefore overlaps whatever comes after from, and a booking without a beginning
    // is left out. From 1 April to 31 August, one of 1 January to 31 March is not found, one
    // beginning on 31 August is.
    QString where = QStringLiteral(
        "b.kindnr = ? AND b.art = ? AND b.idnr <> ? AND b.belvon <> ? AND (b.belbis >= ? OR b.belbis = ?)");
    // The values stand in the order of the question marks; the one for to is appended last, as is
    // its condition.
    Params p{kindnr, art, idnr, Value(QDate()), Value(from), Value(QDate())};
    if (to.isValid()) {
        where += QStringLiteral(" AND b.belvon <= ?");
        p << Value(to);
    }
    QueryResult r;
    // The key column is enough, since the callers ask only whether there is a row or the reading
    // failed.
    return readDataRows(QStringLiteral("be"), QStringLiteral("%d\\belegung b"), QStringLiteral("b.idnr"),
                        where, p, QString(), r);
}

QString clientNames()
{
    Connection *c = systemConnection();
    QueryResult r;
    // No connection, a failed query and an unknown client all give an empty name; the protocol is
    // then written without it.
    if (!c ||
        !c->query(QStringLiteral("SELECT name, name2 FROM ") + systemTable(QStringLiteral("sysman")) +
                      QStringLiteral(" WHERE mannr = ?"),
                  {Value(appContext().clientNumber())}, r) ||
        r.isEmpty())
        return QString();
    return cwc(r.value(0, QStringLiteral("name")).toString().trimmed(),
               r.value(0, QStringLiteral("name2")).toString().trimmed());
}

// The fields a follow-up takes over from the booking it follows.
const char *const kCopied[] = {
    "art",      "bez",        "behindert", "fbezirk",  "migration", "betrtage", "betrstd",   "btmode",
    "butage",   "bulage",     "buzeitkat", "zeitkat",  "zkmanu",    "zeiten",   "gewkat",    "mittagvpfl",
    "krippenk", "keinunter3", "fixunter3", "einschul", "schulkind", "schule",   "vorschulk", "vorschule",
    "vorkurs",  "gemnr",      "mbnr",      "plsplitt", "panteil",   "foerdja",  "foerdnein", "keinebzus"};

} // namespace

int classNumber(const QString &text)
{
    const QString t = text.trimmed();
    // "3b" gives 3 and "10" gives 10; a text that does not begin with a digit gives 0.
    return t.left(leadingDigits(t)).toInt();
}

QString nextClassText(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype n = leadingDigits(t);
    const int number = t.left(n).toInt();
    // A text without a leading number, or with 0, comes back exactly as given, spaces included.
    // "3b" becomes "4b"; a leading zero is lost, so "03b" becomes "4b" too.
    if (number <= 0)
        return text;
    return QString::number(number + 1) + t.mid(n);
}

namespace {

// The marked bookings changed in one run: change sets what a booking is to take and says
// whether it needed it. A booking that cannot be written is passed over, the others stand
// together. The number of bookings changed.
int changeBookings(const QList<Value> &keys, const QString &title,
                   const std::function<bool(bobelegung &)> &change)
{
    BatchRunSetup setup;
    setup.title = title;
    setup.table = QStringLiteral("belegung");
    setup.tell = true;
    BatchRun run(std::move(setup));
    if (!run.start())
        return 0;
    // One object serves all bookings; each read replaces the fields of the booking before.
    bobelegung bo;
    buffered(bo);
    int count = 0;
    for (const Value &key : keys) {
        bool changed = false;
        const bool ok = run.unit([&] {
            // A booking that cannot be read, or for which change returns false, leaves changed
            // false: the unit then succeeds without writing. It fails just when a needed write
            // fails, and neither case is counted.
            changed = bo.read(key) && change(bo);
            return !changed || bo.write();
        });
        if (ok && changed)
            ++count;
    }
    if (!run.commit()) {
        MsgErr(QStringLiteral("Die Änderungen konnten nicht gespeichert werden:\n") + run.error());
        // The count would name changes that were not saved, so it is given up.
        return 0;
    }
    return count;
}

} // namespace

int setBookingArea(const QList<Value> &keys, qint64 area)
{
    return changeBookings(keys, QStringLiteral("Einrichtungsbereich der Buchungen setzen"),
                          [area](bobelegung &bo) {
                              // A booking already in that area is neither written nor counted.
                              if (bo.ds.value(QStringLiteral("mbnr")).toInt() == area)
                                  return false;
                              bo.ds.set(QStringLiteral("mbnr"), Value(area));
                              return true;
                          });
}

int setBookingClass(const QList<Value> &keys, const QString &klasse)
{
    const QString text = klasse.trimmed();
    return changeBookings(keys, QStringLiteral("Klasse der Buchungen setzen"), [&text](bobelegung &bo) {
        // Bookings that are not for a school child are left alone, as are those that already have
        // this text.
        if (!bo.ds.value(QStringLiteral("schulkind")).toBool() ||
            bo.ds.value(QStringLiteral("klassebez")).toString().trimmed() == text)
            return false;
        bo.ds.set(QStringLiteral("klassebez"), Value(text));
        // The number is taken from the same text, so that klassebez and klasse stay in step: "3b"
        // stores 3. An empty text clears the class and stores 0.
        bo.ds.set(QStringLiteral("klasse"), Value(qint64(classNumber(text))));
        return true;
    });
}

QString FollowUpBookingRun::checkdates() const
{
    if (!dEndDate.isValid())
        return QStringLiteral("Bitte geben Sie das Datum an, zu dem die Buchungen beendet werden sollen!");
    // The window goes by calendar years, not days. With today in 2025 every date from 1 January
    // 2025 to 31 December 2030 passes, including days already gone by. An empty text returned
    // means the dates may be used.
    const int year = appContext().today().year();
    if (dEndDate.year() < year)
        return QStringLiteral("Das Enddatum kann nur im aktuellen Jahr oder in der Zukunft liegen!");
    if (dEndDate.year() > year + 5)
        return QStringLiteral("Das gewählte Enddatum kann nicht so weit in der Zukunft liegen!");
    // A follow-up that ended before it began would be a booking of no day.
    if (lFolgeBuchung && dFolgeBis.isValid() && dFolgeBis <= dEndDate)
        return QStringLiteral("Das Ende der Folgebuchungen muss nach dem ") + fd4(dEndDate) +
               QStringLiteral(" liegen!");
    return QString();
}

QString FollowUpBookingRun::question() const
{
    // Names the same first day for the follow-ups as run works out, the day after dEndDate.
    return QStringLiteral("Möchten Sie wirklich alle markierten Buchungen zum ") + fd4(dEndDate) +
           QStringLiteral(" beenden") +
           (lFolgeBuchung ? QStringLiteral(" und eine Folgebuchung gültig ab ") + fd4(dEndDate.addDays(1)) +
                                QStringLiteral(" anlegen?")
                          : QStringLiteral("?"));
}

void FollowUpBookingRun::run(const QList<Value> &keys)
{
    // Set back first, so that the object can be run again and a run that does not start reports
    // nothing from the one before.
    nEnded = nCreated = nFailed = nSkipped = 0;
    clogfile.clear();
    const QDate next = dEndDate.addDays(1);
    // The form asked; a booking that cannot be written is passed over with a red line,
    // the others stand together.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Protokoll zur Änderung von Buchungen");
    setup.table = QStringLiteral("belegung");
    setup.protocol = true;
    BatchRun frame(setup);
    if (!frame.start()) {
        MsgErr(frame.error());
        return;
    }
    xlogfile &log = frame.log();
    log.addpar(clientNames().toHtmlEscaped() + QStringLiteral(", ") + fd4(appContext().today()));
    log.addpar(QStringLiteral("Beenden der Buchungen zum ") + fd4(dEndDate) +
               (lFolgeBuchung ? QStringLiteral(" und Anlage neuer Buchungen ab dem ") + fd4(next) +
                                    (lNextKlasse ? QStringLiteral(" mit Folgeklasse") : QString())
                              : QString()) +
               u'.');

    // Two objects are needed: the follow-up takes its fields from bo after bo has been written, so
    // bo must still hold the old booking while nb holds the new one.
    bobelegung bo;
    bobelegung nb;
    buffered(bo);
    buffered(nb);
    // One booking: ended, and given its follow-up when asked.
    const auto handle = [&](const Value &key) {
        // handle returns false for one reason, a failed read of the child or of neighbouring
        // bookings, which stops the whole run. Whatever concerns this booking alone returns true,
        // after a line or a count, and the next one follows.
        if (!bo.read(key)) {
            ++nSkipped;
            return true;
        }
        const Value kindnr = bo.ds.value(QStringLiteral("kindnr"));
        QString name;
        QDate austrdat;
        QueryResult child;
        // A booking whose child or neighbours cannot be read would be ended or followed up
        // blind (a follow-up for a child that leaves, one over a newer booking): the run stops.
        const ReadOutcome childRead =
            readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind a"),
                         QStringLiteral("a.name, a.vorname, a.austrdat"), QStringLiteral("a.kindnr = ?"),
                         {kindnr}, QString(), child);
        if (childRead == ReadOutcome::Failed)
            return false;
        // A child without a record does not stop the run: the name stays empty, and without a
        // leaving date the follow-up is not held back.
        if (childRead == ReadOutcome::Rows) {
            name = cwc(child.value(0, QStringLiteral("vorname")).toString().trimmed(),
                       child.value(0, QStringLiteral("name")).toString().trimmed());
            austrdat = child.value(0, QStringLiteral("austrdat")).toDate();
        }
        const auto line = [&log, &name](const QString &text, const char *cls) {
            // The protocol is HTML, so the name is escaped; text goes in as it is and must not
            // carry unescaped data.
            log.addline(name.toHtmlEscaped() + QStringLiteral(": ") + text, Value(QString::fromLatin1(cls)));
        };

        const QDate belvon = bo.ds.value(QStringLiteral("belvon")).toDate();
        const QDate belbis = bo.ds.value(QStringLiteral("belbis")).toDate();
        // A booking that begins on the end date itself passes and becomes a booking of one day.
        if (belvon > dEndDate) {
            line(QStringLiteral("Die gewählte Buchung beginnt erst am ") + fd4(belvon) + u'.', "gray");
            ++nSkipped;
            return true;
        }
        // Nothing to write and nothing counted, but the booking goes on to its follow-up. So a
        // later run can still create follow-ups for bookings ended before.
        if (belbis == dEndDate) {
            line(QStringLiteral("Buchung ist bereits zum ") + fd4(dEndDate) +
                     QStringLiteral(" abgeschlossen."),
                 "gray");
        } else {
            // Ending at dEndDate lengthens a booking that stops earlier, so only then are the days
            // gained checked. One ending on 31 March with end date 31 August is checked from 1
            // April to 31 August. An open or later end is merely cut short and needs no question.
            const ReadOutcome later = belbis.isValid() && belbis < dEndDate
                                          ? bookingInPeriod(kindnr, bo.ds.value(QStringLiteral("art")), key,
                                                            belbis.addDays(1), dEndDate)
                                          : ReadOutcome::None;
            if (later == ReadOutcome::Failed)
                return false;
            if (later == ReadOutcome::Rows) {
                // Carried on to the end date, the ended booking would run over the newer one.
                line(QStringLiteral("Die Buchung endet am ") + fd4(belbis) +
                         QStringLiteral(
                             "; danach beginnt bereits eine weitere Buchung. Buchung nicht geändert."),
                     "gray");
                ++nSkipped;
                return true;
            }
            bo.ds.set(QStringLiteral("belbis"), Value(dEndDate));
            if (!bo.write()) {
                line(QStringLiteral("Buchung konnte nicht zum ") + fd4(dEndDate) +
                         QStringLiteral(" abgeschlossen werden."),
                     "red");
                ++nFailed;
                return true;
            }
            line(QStringLiteral("Buchung wurde zum ") + fd4(dEndDate) + QStringLiteral(" abgeschlossen."),
                 "green");
            ++nEnded;
        }
        if (!lFolgeBuchung)
            return true;
        // Leaving on the end date leaves no day for a follow-up; leaving one day later still
        // allows it. The booking may already be in nEnded and is then counted in nSkipped as well,
        // so the counts need not add up to the number of keys.
        if (austrdat.isValid() && austrdat <= dEndDate) {
            line(QStringLiteral("Das Kind tritt bereits zum ") + fd4(austrdat) +
                     QStringLiteral(" aus der Einrichtung aus. Keine Folgebuchung angelegt."),
                 "gray");
            ++nSkipped;
            return true;
        }
        // With an empty dFolgeBis the period is open, and any later booking of this kind stands in
        // the way, however far off. This also keeps a second run with the same dates from adding a
        // second follow-up.
        const ReadOutcome following =
            bookingInPeriod(kindnr, bo.ds.value(QStringLiteral("art")), key, next, dFolgeBis);
        if (following == ReadOutcome::Failed)
            return false;
        if (following == ReadOutcome::Rows) {
            line(QStringLiteral("Es existiert bereits mindestens eine Buchung im Zeitraum ") + fd4(next) +
                     QStringLiteral(" bis ") + fd4(dFolgeBis) +
                     QStringLiteral(". Keine Folgebuchung angelegt."),
                 "gray");
            ++nSkipped;
            return true;
        }
        if (!nb.new_(kindnr)) {
            line(QStringLiteral("Folgebuchung konnte nicht angelegt werden."), "red");
            // The line and the count tell of the failure, but handle still returns true, so the
            // ending written above is not given up with it.
            ++nFailed;
            return true;
        }
        // The dates and both class fields are not in the list, as they get their own values below;
        // the child was already given to new_. A new booking field that should carry over has to
        // be added to kCopied.
        for (const char *f : kCopied)
            nb.ds.set(QString::fromLatin1(f), bo.ds.value(QString::fromLatin1(f)));
        nb.ds.set(QStringLiteral("belvon"), Value(next));
        // An empty dFolgeBis is stored as it is and means an open end, as in the search above.
        nb.ds.set(QStringLiteral("belbis"), Value(dFolgeBis));
        QString klasse = bo.ds.value(QStringLiteral("klassebez")).toString();
        // Only pupils move up a class.
        if (lNextKlasse && bo.ds.value(QStringLiteral("schulkind")).toBool())
            klasse = nextClassText(klasse);
        nb.ds.set(QStringLiteral("klassebez"), Value(klasse));
        // Worked out from the final text, after a possible move up: "3b" becomes "4b" and the
        // number 4.
        nb.ds.set(QStringLiteral("klasse"), Value(qint64(classNumber(klasse))));
        if (!nb.write()) {
            line(QStringLiteral("Folgebuchung konnte nicht gespeichert werden."), "red");
            ++nFailed;
            return true;
        }
        line(QStringLiteral("Folgebuchung ab dem ") + fd4(next) + QStringLiteral(" wurde angelegt."),
             "green");
        ++nCreated;
        return true;
    };
    bool readFailed = false;
    for (const Value &key : keys) {
        // The flag is set inside the unit because the loop must tell a failed read, which ends the
        // run, from a booking that was merely passed over.
        frame.unit([&] { return !(readFailed = !handle(key)); });
        if (readFailed)
            break;
    }
    if (readFailed) {
        // The reader told the failure; nothing of the run stands.
        frame.rollback();
        log.addline(
            QStringLiteral("Die Daten der Buchungen konnten nicht vollständig gelesen werden. Es wurde "
                           "keine Buchung geändert."),
            Value(QStringLiteral("red")));
        // Endings and follow-ups written before the failure are rolled back, so their counts go
        // too. nFailed rises by one for the stopped run, and nSkipped keeps its value.
        nEnded = nCreated = 0;
        ++nFailed;
        // The protocol is closed and its name handed over on this path as well, so that the caller
        // can show why nothing was changed.
        frame.closeProtocol(false);
        clogfile = frame.protocolFile();
        return;
    }

    // Bookings that already ended on the date and ask for no follow-up raise no count. A run of
    // nothing else therefore ends with the sentence that no bookings were changed.
    if (nEnded > 0 || nCreated > 0 || nFailed > 0 || nSkipped > 0) {
        QString text = QStringLiteral("Es wurden ") + QString::number(nEnded) +
                       QStringLiteral(" Buchungen zum ") + fd4(dEndDate) + QStringLiteral(" beendet.");
        if (lFolgeBuchung)
            text += QStringLiteral("<br />Es wurden ") + QString::number(nCreated) +
                    QStringLiteral(" Folgebuchungen dazu angelegt.");
        log.add(QStringLiteral("<p><b>") + text + QStringLiteral("</b></p>"));
    } else {
        log.add(QStringLiteral("<p><b>Es wurden keine Buchungen geändert!</b></p>"));
    }
    // Commits before the protocol is closed, so that a failure can still be added below the
    // summary, whose numbers were written before the outcome was known.
    if (!frame.commit()) {
        log.addline(QStringLiteral("Die Änderungen konnten nicht gespeichert werden: ") +
                        frame.error().toHtmlEscaped(),
                    Value(QStringLiteral("red")));
        MsgErr(QStringLiteral("Die Änderungen konnten nicht gespeichert werden:\n") + frame.error());
        nEnded = nCreated = 0;
    }
    frame.closeProtocol(false);
    clogfile = frame.protocolFile();
}

} // namespace kita
