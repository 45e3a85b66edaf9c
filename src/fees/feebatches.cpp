/*
 * Applies changes to many fee agreements in one run that is kept or undone as a whole: new
 * agreements for marked children, ended agreements with an optional follow-up, and a recalculation
 * at a reference date. Each batch hands its loop to runLocked, which takes the month locks, then
 * commits when the loop returns true and rolls back when it returns false. Inside the loop,
 * records are saved through store and a failure goes out through failAt. The protocol lines and
 * cerror are filled during the run and read by the log writers, so a log is written after its
 * batch.
 */
#include "fees/feebatches.h"

#include "data/connection.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/bbeleg.h"
#include "io/batchrun.h"
#include "io/logfile.h"
#include "kitayear/kindbelegung.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/options.h"
#include "util/strings.h"

#include <optional>

namespace kita {

namespace {

QString lockKey(int year, int month)
{
    // March 2024 gives "BA202403". The month is padded to two digits because runLocked reads year
    // and month back from fixed positions of the key and accepts only keys of eight characters.
    return QStringLiteral("BA%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

// Numbers the months without a gap at the turn of the year, so that ranges can be compared and
// counted: December 2023 is 24287, January 2024 is 24288. The way back is index / 12 for the year
// and index % 12 + 1 for the month.
int monthIndex(int year, int month)
{
    return year * 12 + month - 1;
}

// An open-ended change takes the locks of the year from its first month: those are the
// months a billing run can be at.
constexpr int kOpenEndedMonths = 12;

// Gives an empty string when there is no system connection, the query fails or the client has no
// row; the protocols are still written then, and their first paragraph starts with the comma
// before the date.
QString clientNames()
{
    Connection *c = systemConnection();
    if (!c)
        return QString();
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT name, name2 FROM ") + systemTable(QStringLiteral("sysman")) +
                      QStringLiteral(" WHERE mannr = ?"),
                  {Value(appContext().clientNumber())}, r) ||
        r.isEmpty())
        return QString();
    return cwc(r.value(0, QStringLiteral("name")).toString().trimmed(),
               r.value(0, QStringLiteral("name2")).toString().trimmed());
}

bool option(const OptionName &name)
{
    return istrue(name.value());
}

// The day drops out on purpose of the format: 31 March 2024 is told as its month and year only,
// since a billed month counts as a whole.
QString endOfMonthText(const QDate &d)
{
    return formatDate(d, QStringLiteral("MMM jjjj"));
}

} // namespace

// Pairs the template's number with a label of scheme and template name, sorted by scheme first.
// The join on bsmanr leaves out a template whose scheme does not exist.
QList<QPair<qint64, QString>> feeTemplateList()
{
    QList<QPair<qint64, QString>> list;
    QueryResult r;
    // Only the form's choice: unread, it stays empty after the reader's box and nothing is run.
    if (readDataRows(QStringLiteral("bv"), QStringLiteral("%d\\bvorlage v, %d\\beitrsma s"),
                     QStringLiteral("v.idnr, v.bez AS vbez, s.bez AS sbez"),
                     QStringLiteral("v.bsmanr = s.bsmanr"), {}, QStringLiteral("s.bez, v.bez"),
                     r) != ReadOutcome::Rows)
        return list;
    for (int i = 0; i < r.size(); ++i)
        list.append({r.value(i, QStringLiteral("idnr")).toInt(),
                     cwc(r.value(i, QStringLiteral("sbez")).toString().trimmed(),
                         r.value(i, QStringLiteral("vbez")).toString().trimmed(), QStringLiteral(" - "))});
    return list;
}

// Tells "nothing marked" from "not readable": an existing but empty cursor gives true with an
// empty list, while a missing name, session or cursor or a failed read gives false. The keys are
// emptied first, so the caller's earlier ones never survive a failure.
bool readMarkedKeys(const QString &name, QList<qint64> &keys)
{
    keys.clear();
    Session *s = currentSession();
    if (name.isEmpty() || !s || !s->isOpen() || !cursor::exists(s->connection(), name))
        return false;
    QueryResult r;
    if (!cursor::read(s->connection(), name, r))
        return false;
    for (int i = 0; i < r.size(); ++i)
        keys.append(r.value(i, QStringLiteral("n_id")).toInt());
    return true;
}

// Wraps a batch body in locks and one run. The body returns true to keep its changes and false to
// undo them all; it may set cerror to say why. Both end months belong to the range, and for an
// open-ended change toYear and toMonth are ignored, so callers may pass zeros or the parts of an
// invalid date.
bool FeeBatch::runLocked(int fromYear, int fromMonth, int toYear, int toMonth, bool openEnded,
                         const std::function<bool()> &body)
{
    // The log writers take a filled cerror as "nothing was saved", so a message left from an
    // earlier run must not survive into this one.
    cerror.clear();
    Session *s = currentSession();
    if (!s || !s->isOpen()) {
        cerror = QStringLiteral("Es ist keine Datenbank geöffnet.");
        return false;
    }
    const int first = monthIndex(fromYear, fromMonth);
    // An open-ended change from March 2024 has the index 24290 and ends at 24301, which is
    // February 2025: twelve locks with the first month included.
    const int last = openEnded ? first + kOpenEndedMonths - 1 : monthIndex(toYear, toMonth);
    xlock &lock = applicationLock();
    // A month being billed anywhere in the range (also past the locks taken below) refuses
    // the whole batch.
    for (const xlock::HeldLock &held : lock.heldlocks()) {
        // Other kinds of locks are held in the same list. Only keys of the form built by lockKey
        // go on, because the fixed positions read below would give nonsense for others.
        if (!held.key.startsWith(QStringLiteral("BA")) || held.key.size() != 8)
            continue;
        const int m = monthIndex(held.key.mid(2, 4).toInt(), held.key.mid(6, 2).toInt());
        // With an open end each billing month from the first on refuses the batch. For a batch
        // from March 2024, a lock on June 2026 stops it although only the months to February 2025
        // are locked below; a lock on February 2024 does not matter.
        if (m >= first && (openEnded || m <= last)) {
            cerror = lockHeldText(QStringLiteral("Die Änderung ist derzeit nicht möglich, da der Monat %1 "
                                                 "bearbeitet oder abgerechnet wird.")
                                      .arg(held.key.mid(6, 2) + u'/' + held.key.mid(2, 4)),
                                  held);
            return false;
        }
    }
    BatchRunSetup setup;
    // The changes belong where the vouchers are stored: on the server in server mode.
    setup.table = QStringLiteral("bbeleg");
    // Turns the running index back into year and month: 24290 / 12 is 2024 and 24290 % 12 + 1 is
    // 3, so the key is "BA202403". A range whose end lies before its start adds no key.
    for (int m = first; m <= last; ++m)
        setup.locks << lockKey(m / 12, m % 12 + 1);
    // The check above sees only the locks held at that moment. Another workstation can take a
    // month before the run starts, and this text is for that case; "BA202403" is shown as
    // "03/2024".
    setup.lockRefused = [](const QString &key) {
        return QStringLiteral("Die Änderung ist derzeit nicht möglich, da der Monat %1 bearbeitet oder "
                              "abgerechnet wird.")
            .arg(key.mid(6, 2) + u'/' + key.mid(2, 4));
    };
    BatchRun run(setup);
    if (!run.start()) {
        cerror = run.error();
        return false;
    }
    if (!body()) {
        run.rollback();
        // A message set by the body, mostly through failAt, names the child and is kept. The
        // connection's own error only fills in when the body gave up without a word.
        if (cerror.isEmpty())
            cerror = run.connection().lastError();
        return false;
    }
    // The body's success is not yet the batch's: until the commit has worked the changes are not
    // kept, and a failed commit is reported like a failed batch so that callers reset their
    // counters.
    if (!run.commit()) {
        cerror = run.error();
        return false;
    }
    return true;
}

// Takes months as "yyyyMM" and always a closed range: "202403" to "202405" locks three months. The
// texts are cut without a test, so they have to pass validJM first; letters would become year or
// month 0.
bool FeeBatch::runLocked(const QString &fromJM, const QString &toJM, const std::function<bool()> &body)
{
    return runLocked(fromJM.left(4).toInt(), fromJM.mid(4, 2).toInt(), toJM.left(4).toInt(),
                     toJM.mid(4, 2).toInt(), false, body);
}

// Accepts exactly six characters with a year after 1900 and a month from 1 to 12: "202403" passes,
// "202413", "20243" and "190012" do not. The conversion flags are needed because toInt gives 0 for
// text that is no number.
bool FeeBatch::validJM(const QString &jm)
{
    if (jm.size() != 6)
        return false;
    bool y = false, m = false;
    const int year = jm.left(4).toInt(&y);
    const int month = jm.mid(4, 2).toInt(&m);
    return y && m && year > 1900 && month >= 1 && month <= 12;
}

QString FeeBatch::monthText(const QString &jm)
{
    return formatDate(QDate(jm.left(4).toInt(), jm.mid(4, 2).toInt(), 1), QStringLiteral("MMM jjjj"));
}

// Appends a position at the end of the voucher. Positions count from 1, so the counter is raised
// before the slot is fetched: with three positions the new one is number 4, in opos as well as in
// lfdnr. The reference returned points into the voucher, and the caller can fill further fields
// before storing.
BelegPosition &FeeBatch::newPosition(boBBeleg &bb, const QString &ptyp, qint64 bartnr, const QString &text,
                                     Money menge, Money ebetrag)
{
    BelegPosition &p = bb.opos(++bb.nposcount);
    // The slot may still hold values of a position used earlier; resetting it first keeps fields
    // that are not set below from carrying over.
    p = BelegPosition();
    p.editstat = QStringLiteral("1");
    p.ptyp = ptyp;
    p.lfdnr = bb.nposcount;
    p.bartnr = bartnr;
    p.text = text;
    p.menge = menge;
    p.ebetrag = ebetrag;
    return p;
}

// Only the states "A" and "T", which stand for billed in the queries below, are replaced by the
// state derived from the positions; any other state stays. The change is made in the record only,
// so it has to come before store.
void FeeBatch::reopenBilled(boBBeleg &bb)
{
    if (const QString st = bb.ds.value(QStringLiteral("bstatus")).toString().trimmed();
        st == u"A" || st == u"T")
        bb.ds.set(QStringLiteral("bstatus"), Value(bb.getpositionenstatus()));
}

// The common end of each change: totals, writing, counting, protocol line. A failure is passed
// through failAt and returns false, which the body hands on to undo the whole batch. The count
// rises only after a successful write, by the number of changes the caller made to this one
// record.
bool FeeBatch::store(boBBeleg &bb, const QString &child, const QString &failed, const QString &done,
                     int &count, int changes)
{
    // Positions or booking times may have changed since the last calculation; without this step
    // the record would be written with totals that do not fit them.
    bb.calcsummen();
    if (!bb.write())
        return failAt(child, failed, bb.cerror);
    count += changes;
    addlog(child, done, 1);
    return true;
}

// Sets name and leaving only when the child was read; with None or Failed they keep what the
// caller had in them. An invalid leaving date means that no leaving is entered.
ReadOutcome FeeBatch::readChild(qint64 kindnr, QString &name, QDate &leaving)
{
    QueryResult r;
    const ReadOutcome read = readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                                          QStringLiteral("k.name, k.vorname, k.austrdat"),
                                          QStringLiteral("k.kindnr = ?"), {Value(kindnr)}, QString(), r);
    if (read != ReadOutcome::Rows)
        return read;
    name = cwc(r.value(0, QStringLiteral("vorname")).toString().trimmed(),
               r.value(0, QStringLiteral("name")).toString().trimmed());
    leaving = r.value(0, QStringLiteral("austrdat")).toDate();
    return ReadOutcome::Rows;
}

// Carries the child's booking data for the voucher's reference date into the voucher. The scheme
// and setbezugsdatum must therefore be set before the call, and the positions must be calculated
// after it. False means that the fee months could not be read; the voucher has then not been given
// any booking data.
bool FeeBatch::takeBookings(boBBeleg &bb, qint64 kindnr)
{
    std::optional<int> months;
    {
        // Unread, the scheme's fee months are not twelve: the agreement would be priced on a
        // guess. The batch names the child.
        ReadFailuresToldByCaller toldByTheBatch;
        months = bb.getbeitragsmonate();
    }
    if (!months)
        return false;
    boextkindbelegung kb;
    kb.lincludezeiten = true;
    kb.getbuchungsdatenfuerbeitrag(kindnr, bb.getbezugsdatum(), option(opt::beitragmitferienbuchung),
                                   *months);
    bb.setbuchungszeitkat(kb.nbuzeitkat, kb.nfbzeitfaktor, kb.nfbmonate, kb.nbuabrmonate, kb.cferienabrmode,
                          kb.nbuzeitstd);
    return true;
}

// Compares whole months, not days, and treats an invalid date as no limit. An agreement from 20
// March to 2 May is valid in March, April and May; one without an end is valid in every month from
// its first.
bool FeeBatch::validInMonth(const QDate &from, const QDate &to, int year, int month)
{
    const int m = monthIndex(year, month);
    return (!from.isValid() || monthIndex(from.year(), from.month()) <= m) &&
           (!to.isValid() || monthIndex(to.year(), to.month()) >= m);
}

// Reads an agreement's validity and child. On Failed the protocol line and cerror are already set,
// so the caller only has to stop; on None nothing is logged and the three output values stay
// untouched.
ReadOutcome FeeBatch::readAgreement(qint64 bgnr, QDate &from, QDate &to, qint64 &kindnr)
{
    QueryResult r;
    ReadOutcome read = ReadOutcome::Failed;
    {
        // Unread, the agreement is not gone: the batch would go on without it.
        ReadFailuresToldByCaller toldByTheBatch;
        read = readDataRows(QStringLiteral("bb"), QStringLiteral("%d\\bbeleg b"),
                            QStringLiteral("b.gueltigvon, b.gueltigbis, b.kindnr"),
                            QStringLiteral("b.bgnr = ?"), {Value(bgnr)}, QString(), r);
    }
    if (read == ReadOutcome::Failed) {
        // The child is not known without the record, so the message names the agreement by its
        // number instead.
        failAt(QStringLiteral("Beitragsvereinbarung ") + QString::number(bgnr),
               QStringLiteral("Die Beitragsvereinbarung konnte nicht gelesen werden."), QString());
        return read;
    }
    if (read != ReadOutcome::Rows || r.isEmpty())
        return ReadOutcome::None;
    from = r.value(0, QStringLiteral("gueltigvon")).toDate();
    to = r.value(0, QStringLiteral("gueltigbis")).toDate();
    kindnr = r.value(0, QStringLiteral("kindnr")).toInt();
    return ReadOutcome::Rows;
}

// Returns the number of the agreement's monthly voucher, 0 when there is none and -1 when it could
// not be read. Callers must tell the last two apart, since only 0 permits making a new one. With
// several vouchers for the month the lowest number is taken, and status is emptied unless one was
// found.
qint64 FeeBatch::monthVoucher(qint64 agreement, int year, int month, QString *status)
{
    QueryResult r;
    ReadOutcome read = ReadOutcome::Failed;
    {
        // Unread, the month's voucher is not none: a second one would be made. The batch
        // names the child.
        ReadFailuresToldByCaller toldByTheBatch;
        read = readDataRows(
            QStringLiteral("bb"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr, b.bstatus"),
            QStringLiteral("b.bvnr = ? AND b.btyp = 'B' AND b.bjahr = ? AND b.bmonat = ?"),
            {Value(agreement), Value(qint64(year)), Value(qint64(month))}, QStringLiteral("b.bgnr"), r);
    }
    if (read != ReadOutcome::Rows || r.isEmpty()) {
        if (status)
            status->clear();
        return read == ReadOutcome::Failed ? -1 : 0;
    }
    if (status)
        *status = r.value(0, QStringLiteral("bstatus")).toString().trimmed();
    return r.value(0, QStringLiteral("bgnr")).toInt();
}

// Loads the month's voucher into bb, or starts a new one when there is none and create is set. The
// result true with made false means an existing voucher. False covers three cases: unreadable,
// absent without create, and a failed read or creation of the record.
bool FeeBatch::monthBeleg(boBBeleg &bb, qint64 agreement, qint64 kindnr, int year, int month, bool create,
                          bool &made)
{
    made = false;
    const qint64 key = monthVoucher(agreement, year, month);
    if (key > 0)
        return bb.read(Value(key));
    if (key < 0 || !create)
        return false;
    // Type, month and agreement are set before new_, which gets only the child as its argument.
    bb.cbtyp = QStringLiteral("B");
    bb.cjahrmonat = formatJM(year, month);
    bb.nbvnr = agreement;
    made = bb.new_(Value(kindnr));
    return made;
}

// Gives a label in any case: the child's name, or "Kind 4711" for number 4711 when the child is
// gone or could not be read.
QString FeeBatch::childName(qint64 kindnr)
{
    QString name;
    QDate leaving;
    // Only the protocol's label: the reader's box has told a failure.
    return readChild(kindnr, name, leaving) == ReadOutcome::Rows
               ? name
               : QStringLiteral("Kind ") + QString::number(kindnr);
}

QString FeeBatch::childUnread()
{
    return QStringLiteral("Das Kind konnte nicht gelesen werden.");
}

// Always returns false, so that a body can end with "return failAt(...)" and thereby start the
// rollback. The protocol gets one line with status 3, and cerror gets the longer text with the
// note that nothing was saved. An empty reason leaves out the brackets and the extra line.
bool FeeBatch::failAt(const QString &child, const QString &what, const QString &why)
{
    // The record's own error box has told the database's reason already, when it had one.
    const QString reason = why.trimmed();
    addlog(child, reason.isEmpty() ? what : what + QStringLiteral(" (") + reason + u')', 3);
    // Both texts go into one arg call, which replaces the places in a single pass; in two calls a
    // "%2" inside a child's name would be taken for the second place.
    cerror = QStringLiteral("Bei %1 ist ein Fehler aufgetreten: %2\n").arg(child, what);
    if (!reason.isEmpty())
        cerror += reason + u'\n';
    cerror += QStringLiteral("\nEs wurden keine Änderungen gespeichert.");
    return false;
}

// The closing line depends on cerror: once it is filled, the result passed in is dropped, because
// counts collected before a rollback would describe changes that no longer exist.
void FeeBatch::writeprotocol(xlogfile &log, const QString &head, const QString &result) const
{
    log.addpar(clientNames().toHtmlEscaped() + QStringLiteral(", ") + formatDate(appContext().today()));
    log.addpar(head.toHtmlEscaped());
    writeLines(log);
    const QString end = cerror.isEmpty() ? result : QStringLiteral("Es wurden keine Änderungen gespeichert.");
    // Escaping comes before the line breaks are put in. The other way round the inserted tags
    // would themselves be escaped and appear as text.
    log.addpar(QStringLiteral("<b>") + end.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
               QStringLiteral("</b>"));
}

void FeeBatch::writeLines(xlogfile &log) const
{
    // Child names and messages are plain text and are escaped here for the HTML protocol; the
    // status goes along as a value of its own: 1 for done, 2 for skipped or already ended, 3 for
    // failed.
    for (const FeeBatchLine &l : lines)
        log.addline((l.child + QStringLiteral(": ") + l.text).toHtmlEscaped(), Value(qint64(l.status)));
}

// ---- new agreements for marked children ----

QString FeeBatchCreate::validate() const
{
    // The checks run in order and the first objection is returned; an empty string means the
    // entries can be used. The years are measured from today: in 2024 a start from 2023 to 2025 is
    // accepted, and an end up to 2034.
    const int year = appContext().today().year();
    if (nbsvnr <= 0)
        return QStringLiteral("Bitte wählen die ein Schema / eine Vorlage für die Beitragsvereinbarung aus!");
    if (!dbegdate.isValid())
        return QStringLiteral("Bitte geben Sie an, ab wann die Beitragsvereinbarungen gültig sein sollen!");
    if (dbegdate.year() < year - 1 || dbegdate.year() > year + 1)
        return QStringLiteral("Das gewählte Gültigkeitsdatum kann nicht gesetzt werden!");
    // An end on the very day of the start is refused too. An invalid end date is allowed and means
    // an agreement without an end.
    if (denddate.isValid() && denddate <= dbegdate)
        return QStringLiteral("Das Enddatum der Gültigkeit kann nicht vor dem Beginndatum sein!");
    if (denddate.isValid() && (denddate.year() < year - 1 || denddate.year() > year + 10))
        return QStringLiteral("Das gewählte Ende der Gültigkeit kann nicht gesetzt werden!");
    return QString();
}

QString FeeBatchCreate::question() const
{
    QString q =
        QStringLiteral("Möchten Sie wirklich für alle markierten Kinder eine Beitragsvereinbarung mit dem "
                       "Schema '") +
        ctemplate + QStringLiteral("', beginnend zum ") + formatDate(dbegdate);
    if (denddate.isValid())
        q += QStringLiteral(", endend zum ") + formatDate(denddate);
    return q + QStringLiteral(", anlegen?");
}

// Makes one agreement per marked child. Children already leaving or already provided for are
// skipped with a protocol line and the loop goes on; a failure at one child undoes the agreements
// of all the others.
bool FeeBatchCreate::createbv()
{
    nupdatedbv = nupdatefailed = nupdateskipped = 0;
    lines.clear();
    QueryResult tmpl;
    qint64 scheme = 0;
    const ReadOutcome read =
        readDataRows(QStringLiteral("bv"), QStringLiteral("%d\\bvorlage v"), QStringLiteral("v.bsmanr"),
                     QStringLiteral("v.idnr = ?"), {Value(nbsvnr)}, QString(), tmpl);
    // Unread (told by the reader), the template's scheme is not none: the check for an
    // agreement already there would be passed over and a second one made.
    if (read == ReadOutcome::Failed)
        return false;
    // A template that does not exist leaves the scheme at 0, and the test for an agreement already
    // there is then not made.
    if (read == ReadOutcome::Rows)
        scheme = tmpl.value(0, QStringLiteral("bsmanr")).toInt();
    // With an end date only the months of the validity are locked: August 2024 to July 2025 are
    // twelve. Without one the range is open, and the year 0 of the invalid date is not used.
    const bool ok = runLocked(
        dbegdate.year(), dbegdate.month(), denddate.year(), denddate.month(), !denddate.isValid(), [&] {
            for (qint64 kindnr : std::as_const(children)) {
                QString name;
                QDate leaving;
                ReadOutcome child;
                {
                    // Unread, the child is not gone: the batch would go on without it.
                    ReadFailuresToldByCaller toldByTheBatch;
                    child = readChild(kindnr, name, leaving);
                }
                if (child == ReadOutcome::Failed)
                    return failAt(QStringLiteral("Kind ") + QString::number(kindnr), childUnread(),
                                  QString());
                // A marked child that no longer exists is passed over without a line and without
                // being counted.
                if (child == ReadOutcome::None)
                    continue;
                // Leaving on the start day still gives an agreement; only an earlier leaving date
                // skips the child. For a start on 1 August, a leaving on 31 July is skipped and
                // one on 1 August is not.
                if (leaving.isValid() && leaving < dbegdate) {
                    ++nupdateskipped;
                    addlog(name,
                           QStringLiteral("Das Kind tritt bereits zum ") + formatDate(leaving) +
                               QStringLiteral(" aus der Einrichtung aus. Keine "
                                              "Beitragsvereinbarung angelegt."),
                           2);
                    continue;
                }
                boBBeleg check;
                if (scheme > 0 && check.getvaliddataset(kindnr, dbegdate, scheme) > 0) {
                    ++nupdateskipped;
                    addlog(name,
                           QStringLiteral("Es existiert bereits eine Vereinbarung zum ") +
                               formatDate(dbegdate) + u'.',
                           2);
                    continue;
                }
                boBBeleg bb;
                bb.cbtyp = QStringLiteral("V");
                if (!bb.new_(Value(kindnr)))
                    return failAt(name,
                                  QStringLiteral("Beitragsvereinbarung konnte nicht angelegt "
                                                 "werden."),
                                  bb.cerror);
                // Validity is entered before payer, template and bookings are set. An invalid
                // denddate is written as it is and leaves the agreement open.
                bb.ds.set(QStringLiteral("gueltigvon"), Value(dbegdate));
                bb.ds.set(QStringLiteral("gueltigbis"), Value(denddate));
                bool payerRead = false, templateRead = false;
                {
                    // Unread, the payer and the template are not none: the agreement would be
                    // written without them. The batch names the child.
                    ReadFailuresToldByCaller toldByTheBatch;
                    // The template is tried only when the payer could be read, so templateRead
                    // alone tells whether both steps worked.
                    payerRead = bb.setbeitragszahler();
                    templateRead = payerRead && bb.setbeitragsschema(nbsvnr);
                }
                if (!templateRead)
                    return failAt(
                        name,
                        QStringLiteral("Der Beitragszahler oder die Vorlage der Vereinbarung konnte "
                                       "nicht gelesen werden."),
                        QString());
                // The order from here on matters: the reference date decides which bookings
                // takeBookings reads, the bookings are handed to the voucher, and the positions
                // are calculated afterwards. Store then totals and writes them.
                bb.setbezugsdatum(dbegdate);
                if (!takeBookings(bb, kindnr))
                    return failAt(
                        name,
                        QStringLiteral("Das Beitragsschema der Vereinbarung konnte nicht gelesen werden."),
                        QString());
                bb.setbelegpositionen();
                if (!store(bb, name, QStringLiteral("Beitragsvereinbarung konnte nicht gespeichert werden."),
                           QStringLiteral("Beitragsvereinbarung ab dem ") + formatDate(dbegdate) +
                               QStringLiteral(" wurde angelegt."),
                           nupdatedbv))
                    return false;
            }
            return true;
        });
    // The failure counts as one, however many children were marked, and only when the loop had got
    // somewhere: a batch refused by a lock has no lines and adds 0. The test needs nupdatedbv, so
    // it stands before the reset. Skipped children stay counted.
    if (!ok) {
        // Nothing of the batch stays: no agreement counts as made.
        nupdatefailed += nupdatedbv > 0 || !lines.isEmpty() ? 1 : 0;
        nupdatedbv = 0;
    }
    return ok;
}

void FeeBatchCreate::writelog(xlogfile &log) const
{
    log.addpar(clientNames().toHtmlEscaped() + QStringLiteral(", ") + formatDate(appContext().today()));
    QString head =
        QStringLiteral("Anlage einer neuen Vereinbarung, beginnend ab dem ") + formatDate(dbegdate);
    if (denddate.isValid())
        head += QStringLiteral(", endend zum ") + formatDate(denddate);
    log.addpar(
        (head + QStringLiteral(", mit dem Schema '") + ctemplate + QStringLiteral("'.")).toHtmlEscaped());
    writeLines(log);
    // If all children were skipped, the sum is above zero and the log says that 0 agreements were
    // made; the other sentence is for a failed batch or one that did not touch a child.
    if (cerror.isEmpty() && nupdatedbv + nupdatefailed + nupdateskipped > 0)
        log.addpar(QStringLiteral("<b>Es wurden %1 Beitragsvereinbarungen angelegt.</b>").arg(nupdatedbv));
    else
        log.addpar(QStringLiteral("<b>Es wurden keine Beitragsvereinbarungen angelegt!</b>"));
}

// ---- ending agreements with follow-ups ----

QString FeeBatchEnd::validate() const
{
    // The end may lie in last year, this year or next year. The date's validity is tested first,
    // since an invalid date has the year 0 and would get the wrong message.
    const int year = appContext().today().year();
    if (!denddate.isValid())
        return QStringLiteral(
            "Bitte geben Sie das Datum an, zu dem die Beitragsvereinbarungen beendet werden "
            "sollen!");
    if (denddate.year() < year - 1 || denddate.year() > year + 1)
        return QStringLiteral("Das gewählte Enddatum kann nicht gesetzt werden!");
    // A copy takes its contents from the ended agreement, so a template is required only for a
    // follow-up that is not a copy.
    if (lfolgebv && !lcopy && nbsvnr <= 0)
        return QStringLiteral("Bitte wählen die ein Schema / eine Vorlage für die Folgevereinbarung aus!");
    return QString();
}

QString FeeBatchEnd::question() const
{
    QString q = QStringLiteral("Möchten Sie wirklich alle markierten Beitragsvereinbarungen zum ") +
                formatDate(denddate) + QStringLiteral(" beenden");
    if (copies())
        q += QStringLiteral(" und eine Kopie gültig ab ") + formatDate(denddate.addDays(1)) +
             QStringLiteral(" anlegen?");
    else if (lfolgebv)
        q += QStringLiteral(" und jeweils eine Folgevereinbarung mit dem Schema '") + ctemplate +
             QStringLiteral("' anlegen?");
    else
        q += u'?';
    return q;
}

// Runs handle for each marked agreement; its false stops the loop and undoes the agreements
// handled before.
bool FeeBatchEnd::updatebv()
{
    nclosedbv = nupdatedbv = nupdatefailed = nupdateskipped = 0;
    lines.clear();
    const QDate next = denddate.addDays(1);
    // The locks begin with the month of the first day after the end. An end on 31 March locks from
    // April, so March may be in billing meanwhile; an end on 15 March locks March as well. The
    // range is open because vouchers of later months can be deleted or moved.
    const bool ok = runLocked(next.year(), next.month(), 0, 0, true, [&] {
        for (qint64 bgnr : std::as_const(agreements))
            if (!handle(bgnr))
                return false;
        return true;
    });
    // Both counts of completed work go back to 0 because the rollback has taken it back. A batch
    // refused by a lock counts as failed here too.
    if (!ok) {
        nclosedbv = nupdatedbv = 0;
        ++nupdatefailed;
    }
    return ok;
}

// Drops the agreement's unbilled monthly vouchers of the months after a date: the
// agreement no longer covers them.
static bool correctbelege(qint64 agreement, const QDate &after, QString &error)
{
    QueryResult r;
    ReadOutcome read = ReadOutcome::Failed;
    {
        // Unread, the vouchers are not none: they would stay and be billed after the end.
        ReadFailuresToldByCaller toldByTheBatch;
        // The comparison is by month, so the voucher of the month in which the date lies stays:
        // for 15 March 2024 the vouchers from April 2024 on are dropped. Those in the states "A"
        // and "T" are left alone.
        read = readDataRows(
            QStringLiteral("bb"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr"),
            QStringLiteral("b.bvnr = ? AND b.btyp = 'B' AND (b.bjahr > ? OR (b.bjahr = ? AND b.bmonat > "
                           "?)) AND b.bstatus <> 'A' AND b.bstatus <> 'T'"),
            {Value(agreement), Value(qint64(after.year())), Value(qint64(after.year())),
             Value(qint64(after.month()))},
            QStringLiteral("b.bgnr"), r);
    }
    if (read == ReadOutcome::Failed) {
        error = QStringLiteral("sie konnten nicht gelesen werden");
        return false;
    }
    if (read == ReadOutcome::None)
        return true;
    // Each voucher is deleted through its own record object instead of by one statement. The first
    // failure ends the loop, and the caller turns it into a failure of the batch, so a partial
    // deletion is rolled back.
    for (int i = 0; i < r.size(); ++i) {
        boBBeleg v;
        if (!v.delete_(r.value(i, QStringLiteral("bgnr")))) {
            error = v.cerror;
            return false;
        }
    }
    return true;
}

// The last day of the latest month of the agreement with a billed voucher; null when none,
// nothing when the vouchers cannot be read (told by the caller).
static std::optional<QDate> maxbelegend(qint64 agreement)
{
    QueryResult r;
    ReadFailuresToldByCaller toldByTheBatch;
    switch (readDataRows(
        QStringLiteral("bb"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bjahr, b.bmonat"),
        QStringLiteral("b.bvnr = ? AND b.btyp = 'B' AND (b.bstatus = 'A' OR b.bstatus = 'T')"),
        {Value(agreement)}, QStringLiteral("b.bjahr DESC, b.bmonat DESC"), r)) {
    case ReadOutcome::Failed:
        return std::nullopt;
    case ReadOutcome::None:
        return QDate();
    case ReadOutcome::Rows:
        break;
    }
    // Going one month on and one day back finds the last day for any length of month: February
    // 2024 gives 1 March and then 29 February. The sort order of the query puts the latest month
    // in row 0.
    const QDate first(int(r.value(0, QStringLiteral("bjahr")).toInt()),
                      int(r.value(0, QStringLiteral("bmonat")).toInt()), 1);
    return first.addMonths(1).addDays(-1);
}

// Ends one agreement and makes its follow-up. True means "go on with the next", also when this one
// was skipped; false means a failure already noted through failAt. The tests that can skip an
// agreement for its start or its billed months come before the first change to the data.
bool FeeBatchEnd::handle(qint64 bgnr)
{
    boBBeleg bb;
    bool read = false;
    {
        // Unread, the agreement is not gone: the batch would go on without ending it.
        ReadFailuresToldByCaller toldByTheBatch;
        read = bb.read(Value(bgnr));
    }
    // A false from read has two meanings: a failed read stops the batch, while an agreement that
    // no longer exists is passed over below without a line.
    if (!read && readFailed(bb))
        return failAt(QStringLiteral("Beitragsvereinbarung ") + QString::number(bgnr),
                      QStringLiteral("Die Beitragsvereinbarung konnte nicht gelesen werden."), QString());
    if (!read)
        return true;
    const qint64 kindnr = bb.ds.value(QStringLiteral("kindnr")).toInt();
    ReadOutcome child;
    {
        // Unread, the child is not gone: the batch would go on without it.
        ReadFailuresToldByCaller toldByTheBatch;
        child = readChild(kindnr, m_child, m_leaving);
    }
    if (child == ReadOutcome::Failed)
        return failAt(QStringLiteral("Kind ") + QString::number(kindnr), childUnread(), QString());
    if (child == ReadOutcome::None)
        return true;
    const QDate from = bb.ds.value(QStringLiteral("gueltigvon")).toDate();
    const QDate next = denddate.addDays(1);
    // May it be ended?
    if (from.isValid() && from > denddate) {
        // An end on the start day itself is allowed and leaves an agreement of one day.
        ++nupdateskipped;
        addlog(m_child,
               QStringLiteral("Die gewählte Vereinbarung beginnt erst am ") + formatDate(from) + u'.', 2);
        return true;
    }
    // Unread, the billed months are not none: the agreement could end before one of them.
    const std::optional<QDate> billed = maxbelegend(bgnr);
    if (!billed)
        return failAt(m_child,
                      QStringLiteral("Die abgerechneten Monatsbelege der Vereinbarung konnten nicht gelesen "
                                     "werden."),
                      QString());
    const QDate billedTo = *billed;
    // When the vouchers move to the follow-up, billed months after the end date do no harm, as
    // they go along; the limit is then the end of the follow-up, and an open follow-up has none.
    // Otherwise the end date is the limit: with March billed, billedTo is 31 March, so an end on
    // 15 March is refused and one on 31 March is accepted.
    if (moves()) {
        if (billedTo.isValid() && dfolgebis.isValid() && billedTo > dfolgebis) {
            ++nupdateskipped;
            addlog(m_child,
                   QStringLiteral("Die Belege können nicht auf eine Folgevereinbarung bis zum ") +
                       formatDate(dfolgebis) + QStringLiteral(" übertragen werden, weil bis zum ") +
                       endOfMonthText(billedTo) + QStringLiteral(" Belege abgerechnet sind."),
                   2);
            return true;
        }
    } else if (billedTo.isValid() && billedTo > denddate) {
        ++nupdateskipped;
        addlog(m_child,
               QStringLiteral("Die gewählte Vereinbarung kann nicht zum ") + formatDate(denddate) +
                   QStringLiteral(" abgeschlossen werden, weil bis zum ") + endOfMonthText(billedTo) +
                   QStringLiteral(" Belege abgerechnet sind."),
               2);
        return true;
    }
    QString error;
    // Vouchers that are to move must not be deleted here; they are needed further down, where the
    // follow-up takes them over.
    if (!moves() && !correctbelege(bgnr, denddate, error))
        return failAt(m_child,
                      QStringLiteral("Die Monatsbelege nach dem Enddatum konnten nicht gelöscht werden."),
                      error);
    // End it.
    // An agreement that already ends before the date is not drawn out to it: the months
    // after its end would be billed again.
    const QDate ends = bb.ds.value(QStringLiteral("gueltigbis")).toDate();
    // An agreement that ended on 31 January stays as it is when the batch ends at 31 March. The
    // line has status 2 but does not raise nupdateskipped, and the follow-up from 1 April is still
    // considered below.
    if (ends.isValid() && ends <= denddate) {
        addlog(m_child,
               QStringLiteral("Vereinbarung ist bereits zum ") + formatDate(ends) +
                   QStringLiteral(" abgeschlossen."),
               2);
    } else {
        bb.ds.set(QStringLiteral("gueltigbis"), Value(denddate));
        // The closing record is calculated as of its last day, so the bookings valid on the end
        // date are the ones that go into its totals.
        bb.setbezugsdatum(denddate);
        if (!takeBookings(bb, kindnr))
            return failAt(m_child,
                          QStringLiteral("Das Beitragsschema der Vereinbarung konnte nicht gelesen werden."),
                          QString());
        if (!store(bb, m_child, QStringLiteral("Die Vereinbarung konnte nicht abgeschlossen werden."),
                   QStringLiteral("Vereinbarung wurde zum ") + formatDate(denddate) +
                       QStringLiteral(" abgeschlossen."),
                   nclosedbv))
            return false;
    }
    if (!lfolgebv)
        return true;
    // The follow-up would begin the day after denddate, so a child leaving on or before denddate
    // has no day left in it. The end already stored is kept.
    if (m_leaving.isValid() && m_leaving <= denddate) {
        ++nupdateskipped;
        addlog(m_child,
               QStringLiteral("Das Kind tritt bereits zum ") + formatDate(m_leaving) +
                   QStringLiteral(" aus der Einrichtung aus. Keine Folgevereinbarung angelegt."),
               2);
        return true;
    }
    const qint64 scheme = bb.ds.value(QStringLiteral("bsmanr")).toInt();
    boBBeleg check;
    // The lookup asks for an agreement valid on the first day after the end. The new end has to be
    // stored before it, otherwise the agreement being ended could itself be found and block its
    // own follow-up.
    if (check.getvaliddataset(kindnr, next, scheme) > 0) {
        ++nupdateskipped;
        addlog(m_child,
               QStringLiteral("Es existiert bereits eine Vereinbarung zum ") + formatDate(next) + u'.', 2);
        return true;
    }
    // The follow-up ends at the earlier of the chosen date and the child's leaving. With no chosen
    // end and a leaving on 31 July it is 31 July; with 30 June chosen it stays 30 June; with
    // neither it is open.
    QDate until = dfolgebis;
    if (m_leaving.isValid() && (!until.isValid() || until > m_leaving))
        until = m_leaving;
    boBBeleg nb;
    nb.cbtyp = QStringLiteral("V");
    if (copies()) {
        // In this branch nbvnr is the only pointer to the agreement to be copied, so it must be
        // set before new_ is called.
        nb.nbvnr = bgnr;
        if (!nb.new_(Value(kindnr)))
            return failAt(m_child,
                          QStringLiteral("Kopie für Folgevereinbarung konnte nicht gespeichert werden."),
                          nb.cerror);
        nb.ds.set(QStringLiteral("kindnr"), Value(kindnr));
    } else {
        if (!nb.new_(Value(kindnr)))
            return failAt(m_child, QStringLiteral("Folgevereinbarung konnte nicht angelegt werden."),
                          nb.cerror);
        // A follow-up from a template is a new record, and the payer fields are taken over from
        // the ended agreement one by one instead of being looked up again.
        for (const char *f : {"bznr", "bzzahlart", "bzfadnr", "bzfadid", "bzobjnr"})
            nb.ds.set(QString::fromLatin1(f), bb.ds.value(QString::fromLatin1(f)));
        // Either the flag or a number in janr is enough to count as paying.
        const bool pays =
            istrue(bb.ds.value(QStringLiteral("jazahlt"))) || bb.ds.value(QStringLiteral("janr")).toInt() > 0;
        const QDate jaTo = bb.ds.value(QStringLiteral("jazahltbis")).toDate();
        // The ja fields go along only if the payment reaches the follow-up's first day. For a
        // follow-up from 1 April, a jazahltbis of 31 March is left behind and one of 1 April or
        // later is carried over. Without an end date the option decides.
        if (pays &&
            ((jaTo.isValid() && jaTo >= next) || (!jaTo.isValid() && option(opt::jugendamtendeoffen))))
            for (const char *f : {"jazahlt", "janr", "jazahltvon", "jazahltbis", "jabetrag", "jabetvar"})
                nb.ds.set(QString::fromLatin1(f), bb.ds.value(QString::fromLatin1(f)));
        bool templateRead = false;
        {
            // Unread, the template is not none: the follow-up would be written without it.
            ReadFailuresToldByCaller toldByTheBatch;
            templateRead = nb.setbeitragsschema(nbsvnr);
        }
        if (!templateRead)
            return failAt(m_child,
                          QStringLiteral("Die Vorlage der Folgevereinbarung konnte nicht gelesen werden."),
                          QString());
    }
    // Set for copies and template follow-ups alike, after both branches, so that dates brought in
    // by a copy are replaced by the new validity.
    nb.ds.set(QStringLiteral("gueltigvon"), Value(next));
    nb.ds.set(QStringLiteral("gueltigbis"), Value(until));
    nb.setbezugsdatum(next);
    if (!takeBookings(nb, kindnr))
        return failAt(m_child,
                      QStringLiteral("Das Beitragsschema der Vereinbarung konnte nicht gelesen werden."),
                      QString());
    nb.setbelegpositionen();
    if (!store(nb, m_child,
               copies() ? QStringLiteral("Kopie für Folgevereinbarung konnte nicht gespeichert werden.")
                        : QStringLiteral("Folgevereinbarung konnte nicht gespeichert werden."),
               QStringLiteral("Folgevereinbarung ab dem ") + formatDate(next) +
                   QStringLiteral(" wurde angelegt."),
               nupdatedbv))
        return false;
    if (!copies())
        return true;
    // The new key is taken after store has succeeded, and is what the moved vouchers will refer
    // to.
    nnewbvnr = nb.vkey.toInt();
    if (moves()) {
        boBBeleg mover;
        // The values stand in the order of the placeholders: new agreement, old agreement, year,
        // first month, year again for the later years. The month of the first follow-up day moves
        // as well: for an end on 15 March 2024, the March voucher goes along with the later ones.
        Params p{Value(nnewbvnr), Value(bgnr), Value(qint64(next.year())), Value(qint64(next.month())),
                 Value(qint64(next.year()))};
        // The filter is given the same parameter list and its condition is appended last in the
        // statement, so it is built after the five values and before the update uses them.
        const QString own = serverClientFilter(mover.cprimarytable, p, QString(), mover.dataEnv());
        // A move that fails undoes the batch: the vouchers would stay with the ended agreement.
        if (!mover.sqlupdate(
                QStringLiteral("bvnr = ?"),
                QStringLiteral("bvnr = ? AND btyp = 'B' AND ((bjahr = ? AND bmonat >= ?) OR bjahr > ?)") +
                    own,
                p))
            return failAt(
                m_child,
                QStringLiteral("Die Monatsbelege konnten nicht auf die Folgevereinbarung übertragen "
                               "werden."),
                mover.cerror);
        // This runs after the move, because it looks the vouchers up by the number of the
        // follow-up. Unbilled ones past the follow-up's end are dropped here; billed ones past it
        // were ruled out by the test against dfolgebis above.
        if (dfolgebis.isValid() && !correctbelege(nnewbvnr, dfolgebis, error))
            return failAt(m_child,
                          QStringLiteral("Die Monatsbelege nach dem Enddatum konnten nicht gelöscht werden."),
                          error);
    }
    return true;
}

void FeeBatchEnd::writelog(xlogfile &log) const
{
    log.addpar(clientNames().toHtmlEscaped() + QStringLiteral(", ") + formatDate(appContext().today()));
    QString head = QStringLiteral("Beenden der Beitragsvereinbarung zum ") + formatDate(denddate);
    if (lfolgebv) {
        head +=
            QStringLiteral(" und Anlage einer neuen Vereinbarung ab dem ") + formatDate(denddate.addDays(1));
        if (!lcopy)
            head += QStringLiteral(" mit dem Schema '") + ctemplate + u'\'';
    }
    log.addpar((head + u'.').toHtmlEscaped());
    writeLines(log);
    // Skipped agreements alone are enough for the counting sentence, which then tells 0 ended
    // ones. A filled cerror means a rollback, and the log then says that nothing was changed.
    if (cerror.isEmpty() && nclosedbv + nupdatedbv + nupdatefailed + nupdateskipped > 0) {
        QString end = QStringLiteral("Es wurden %1 Beitragsvereinbarungen zum %2 beendet.")
                          .arg(nclosedbv)
                          .arg(formatDate(denddate));
        if (lfolgebv)
            end += QStringLiteral("<br>Es wurden %1 Folgevereinbarungen dazu angelegt.").arg(nupdatedbv);
        log.addpar(QStringLiteral("<b>") + end + QStringLiteral("</b>"));
    } else {
        log.addpar(QStringLiteral("<b>Es wurden keine Beitragsvereinbarungen geändert!</b>"));
    }
}

// ---- agreements brought up to the reference date ----

bool FeeBatchRefresh::refresh()
{
    nupdatedbv = 0;
    lines.clear();
    // Without a reference date today is used, and the same day serves for the locks, the bookings
    // and the protocol.
    const QDate day = dstichtag.isValid() ? dstichtag : appContext().today();
    const bool ok = runLocked(day.year(), day.month(), 0, 0, true, [&] {
        for (qint64 bgnr : std::as_const(agreements)) {
            boBBeleg bb;
            if (!bb.read(Value(bgnr)))
                continue;
            const qint64 kindnr = bb.ds.value(QStringLiteral("kindnr")).toInt();
            const QString child = childName(kindnr);
            // The four totals that decide whether an agreement has changed. The record is captured
            // by reference, so each call reads its current state, once before and once after the
            // recalculation.
            const auto sums = [&bb] {
                return QList<Money>{bb.ds.value(QStringLiteral("bzbetrag")).toMoney(),
                                    bb.ds.value(QStringLiteral("abzbetrag")).toMoney(),
                                    bb.ds.value(QStringLiteral("wbzbetrag")).toMoney(), bb.njabetrag};
            };
            // The totals are calculated anew before they are noted, so that old and new values
            // come from the same calculation. Compared with the stored ones, a difference in them
            // could pass for a change made by the new date.
            bb.calcsummen();
            const QList<Money> before = sums();
            bb.setbezugsdatum(day);
            if (!takeBookings(bb, kindnr))
                return failAt(
                    child, QStringLiteral("Das Beitragsschema der Vereinbarung konnte nicht gelesen werden."),
                    QString());
            // Positions count from 1 to nposcount. They are recalculated after takeBookings, since
            // that is what gives the voucher the bookings of the reference day.
            for (int r = 1; r <= bb.nposcount; ++r)
                bb.setbelegposition(r, true);
            bb.calcsummen();
            // Equal totals leave the stored agreement untouched, without a protocol line or a
            // count. If 120.00 becomes 135.00 in one of the four, the record is written.
            if (sums() == before)
                continue;
            if (!store(bb, child, QStringLiteral("Die Beitragsvereinbarung konnte nicht gespeichert werden."),
                       QStringLiteral("Beitragsvereinbarung zum ") + formatDate(day) +
                           QStringLiteral(" aktualisiert."),
                       nupdatedbv))
                return false;
        }
        return true;
    });
    // The agreements counted before the failure were rolled back with it, and report would
    // otherwise announce them.
    if (!ok)
        nupdatedbv = 0;
    return ok;
}

QString FeeBatchRefresh::report() const
{
    // The same sentence covers a failed batch and one where nothing had changed; only cerror tells
    // them apart.
    return nupdatedbv > 0
               ? QStringLiteral("Beitragsvereinbarungen überprüft\n%1 Beitragsvereinbarungen aktualisiert")
                     .arg(nupdatedbv)
               : QStringLiteral("Keine Beitragsvereinbarungen aktualisiert");
}

} // namespace kita
