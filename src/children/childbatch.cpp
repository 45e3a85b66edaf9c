/*
 * Applies bulk changes to child records: leaving dates, edits of one field, group assignments and
 * reimbursement marks. Two transaction shapes exist side by side: austrittkinder treats the
 * children as units of one BatchRun that commits at the end, while editEach and assignChild commit
 * child by child through a ChildSaveLock. The field edits pass editEach a callback that alters the
 * loaded record and returns false when there is nothing to store. Dated periods come from
 * childPeriods, which keeps a failed read apart from an empty list, and the runs built on it stop
 * at such a failure. A child enters BatchResult once its own changes are written, and a failed
 * leaving run empties that list again.
 */
#include "children/childbatch.h"

#include "children/addresscategory.h"
#include "children/childbos.h"
#include "children/childsave.h"
#include "data/boenv.h"
#include "data/bofactory.h"
#include "data/changelog.h"
#include "data/cursors.h"
#include "data/session.h"
#include "data/sysids.h"
#include "io/batchrun.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/strings.h"

namespace kita {

namespace {

QString trimmedField(const Record &r, const char *field)
{
    return r.value(QString::fromLatin1(field)).toString().trimmed();
}

QString childName(const Record &r)
{
    // With both parts present the result reads "name, vorname"; with one of them empty the other
    // stands alone, without a comma.
    const QString name = trimmedField(r, "name");
    const QString vorname = trimmedField(r, "vorname");
    return name.isEmpty() || vorname.isEmpty() ? name + vorname : name + QStringLiteral(", ") + vorname;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The change-log entries of a child's batch change, written in its transaction:
// the changed fields of the child as a field-change entry, each further change as a
// line of text.
QString childKey(qint64 kindnr)
{
    // Both kinds of log entry use this key, so a child's field changes and text lines are found
    // together: child 42 gives "ki42".
    return QStringLiteral("ki") + QString::number(kindnr);
}

bool logFields(qint64 kindnr, const Record &before, const Record &after, const QStringList &fields)
{
    QString xml;
    for (const QString &f : fields) {
        // Values are compared as the text typetostr makes of them, so a field whose text stays the
        // same adds nothing even if it was set again.
        const QString o = typetostr(before.value(f)), n = typetostr(after.value(f));
        if (o != n)
            xml += QStringLiteral("<fc><fn>") + f + QStringLiteral("</fn><ov>") + fsXMLIntern(Value(o)) +
                   QStringLiteral("</ov><nv>") + fsXMLIntern(Value(n)) + QStringLiteral("</nv></fc>");
    }
    // True also when no field differs or the change log is off; false means that add failed, and
    // the callers then give up the child's changes.
    return xml.isEmpty() || !boChangeLogOn() || changeLog().add(childKey(kindnr), QStringLiteral("FCH"), xml);
}

bool logText(qint64 kindnr, const QString &text)
{
    // An empty text counts as success, so a child without any period to close does not fail here.
    return text.isEmpty() || !boChangeLogOn() ||
           changeLog().add(childKey(kindnr), QStringLiteral("INS"), text);
}

// One period of a child, as stored.
struct StoredPeriod
{
    // Key of the stored record, handed back to read or delete_ when the period is changed.
    Value key;
    // An invalid von means no first day is stored, an invalid bis that the period is open-ended.
    QDate von, bis;
    qint64 ref = 0; // group
    QString typ;
};

// The child's periods of a table, by first day; the empty dates are read as they
// are stored on either engine, so the comparisons run here. Nullopt when they cannot be
// read: they are no absence of periods.
std::optional<QList<StoredPeriod>> childPeriods(const QString &dataId, const QString &table,
                                                const QString &key, const QString &vonField,
                                                const QString &bisField, const QString &refField,
                                                const QString &typField, qint64 kindnr)
{
    QueryResult r;
    QList<StoredPeriod> out;
    // The order of this field list must match the row.at(0) to row.at(4) reads below, as the
    // columns are picked by position.
    const QString fields = QStringLiteral("p.") + key + QStringLiteral(", p.") + vonField +
                           QStringLiteral(", p.") + bisField + QStringLiteral(", p.") + refField +
                           QStringLiteral(", p.") + typField;
    const ReadOutcome read =
        readChildRows(dataId, QStringLiteral("%d\\") + table + QStringLiteral(" p"), fields,
                      QStringLiteral("p.kindnr = ?"), {kindnr}, QStringLiteral("p.") + vonField, r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    for (const auto &row : r.rows)
        out << StoredPeriod{row.at(0), row.at(1).toDate(), row.at(2).toDate(), row.at(3).toInt(),
                            row.at(4).toString().trimmed()};
    // A period without first day counts as the earliest.
    const auto first = [](const StoredPeriod &p) { return p.von.isValid() ? p.von : QDate(1, 1, 1); };
    // Sorted again in memory because the database may place empty dates first or last. The stable
    // sort leaves periods with the same first day in the order they were read.
    std::stable_sort(out.begin(), out.end(),
                     [&](const StoredPeriod &a, const StoredPeriod &b) { return first(a) < first(b); });
    return out;
}

// Ends the periods that run past the date on it and removes those that begin after
// it; one line per change in message. False when a change could not be written.
bool closePeriods(xbo &bo, qint64 kindnr, const QList<StoredPeriod> &periods, const QString &bisField,
                  const QDate &date, const QString &what, QString &message)
{
    QStringList lines;
    for (const StoredPeriod &p : periods) {
        const QString period = formatZeitraumExt(p.von, p.bis);
        // Strictly after: with a closing date of 31 July a period starting on 1 August is deleted,
        // while one starting on 31 July stays and becomes a single day.
        if (p.von.isValid() && p.von > date) {
            if (!bo.delete_(p.key))
                return false;
            lines << what + u' ' + period + QStringLiteral(" entfernt");
            continue;
        }
        // Periods already over by the date keep their end, so closing never lengthens one. An open
        // end does not match here and is set to the date below.
        if (p.bis.isValid() && p.bis <= date)
            continue;
        // The record is loaded first so that write stores it with only the end field altered.
        if (!bo.read(p.key))
            return false;
        bo.ds.set(bisField, Value(date));
        if (!bo.write())
            return false;
        lines << what + u' ' + period + QStringLiteral(" endet am ") + DateToC(date);
    }
    // The joined lines serve as the change-log text and as the caller's protocol text, where
    // austrittkinder turns the line breaks into HTML ones. After an early return above, message is
    // left as it was.
    message = lines.join(u'\n');
    return logText(kindnr, message);
}

} // namespace

// ---------------------------------------------------------------- operations of the objects

bool bokind::setaustritt(qint64 kindnr, const QDate &datum, const QString &grund, bool override_)
{
    cmessage.clear();
    if (!datum.isValid() || !read(Value(kindnr)))
        return false;
    const QDate old = ds.value(QStringLiteral("austrdat")).toDate();
    // Without override only an earlier date replaces a stored one. With 31 July stored, 30 June is
    // accepted, while 31 July and 31 August are refused with the message.
    if (old.isValid() && datum >= old && !override_) {
        cmessage =
            childName(ds) + QStringLiteral(": bereits zum ") + DateToC(old) + QStringLiteral(" ausgetreten");
        return false;
    }
    // The copy has to be taken before the two set calls, as logFields needs the old values to
    // compare with.
    const Record before = ds;
    ds.set(QStringLiteral("austrdat"), Value(datum));
    ds.set(QStringLiteral("austrgrund"), Value::memo(grund));
    // A failed log entry counts like a failed write. cmessage is then still empty, as the success
    // text is built only below.
    if (!write() ||
        !logFields(kindnr, before, ds, {QStringLiteral("austrdat"), QStringLiteral("austrgrund")}))
        return false;
    cmessage = childName(ds) + QStringLiteral(": Austritt am ") + DateToC(datum) +
               (grund.isEmpty() ? QString() : QStringLiteral(", Grund: ") + grund);
    return true;
}

bool bobelegung::abschliessen(qint64 kindnr, const QDate &datum)
{
    cmessage.clear();
    const std::optional<QList<StoredPeriod>> periods = childPeriods(
        QStringLiteral("be"), QStringLiteral("belegung"), QStringLiteral("idnr"), QStringLiteral("belvon"),
        QStringLiteral("belbis"), QStringLiteral("kindnr"), QStringLiteral("art"), kindnr);
    // Tells the caller why false came back: true for periods that could not be read, false for a
    // change that could not be written. austrittkinder stops the run on the first and only skips
    // the child on the second.
    lunread = !periods;
    return periods && closePeriods(*this, kindnr, *periods, QStringLiteral("belbis"), datum,
                                   QStringLiteral("Buchung"), cmessage);
}

bool bogruki::abschliessen(qint64 kindnr, const QDate &datum)
{
    cmessage.clear();
    const std::optional<QList<StoredPeriod>> periods = childPeriods(
        QStringLiteral("gk"), QStringLiteral("gruki"), QStringLiteral("gknr"), QStringLiteral("gkvon"),
        QStringLiteral("gkbis"), QStringLiteral("grunr"), QStringLiteral("typ"), kindnr);
    // Set on each call, before the result is known, with the same meaning as in
    // bobelegung::abschliessen.
    lunread = !periods;
    return periods && closePeriods(*this, kindnr, *periods, QStringLiteral("gkbis"), datum,
                                   QStringLiteral("Gruppenzuordnung"), cmessage);
}

namespace {
// The child's fee agreements (vouchers of type V); unread is set when they cannot be read.
bool closeFeeAgreements(xbo &bo, qint64 kindnr, const QDate &datum, QString &message, bool &unread)
{
    const std::optional<QList<StoredPeriod>> vouchers = childPeriods(
        QStringLiteral("bg"), QStringLiteral("bbeleg"), QStringLiteral("bgnr"), QStringLiteral("gueltigvon"),
        QStringLiteral("gueltigbis"), QStringLiteral("kindnr"), QStringLiteral("btyp"), kindnr);
    unread = !vouchers;
    if (!vouchers)
        return false;
    QList<StoredPeriod> agreements;
    // The table holds other voucher types too; without this filter they would be ended or deleted
    // along with the agreements.
    for (const StoredPeriod &p : *vouchers)
        if (p.typ == u"V")
            agreements << p;
    return closePeriods(bo, kindnr, agreements, QStringLiteral("gueltigbis"), datum,
                        QStringLiteral("Beitragsvereinbarung"), message);
}

QString clientTitle()
{
    QueryResult r;
    // The protocol's heading: a client whose name cannot be read (told) heads it without one.
    if (readChildRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman m"), QStringLiteral("m.name, m.name2"),
                      QStringLiteral("m.mannr = ?"), {appContext().clientNumber()}, QString(),
                      r) != ReadOutcome::Rows)
        return QString();
    const QString name = r.rows.at(0).at(0).toString().trimmed();
    const QString name2 = r.rows.at(0).at(1).toString().trimmed();
    return name.isEmpty() || name2.isEmpty() ? name + name2 : name + u' ' + name2;
}
} // namespace

// ---------------------------------------------------------------- marked children

bool batchChildren(const QString &cursorName, QList<qint64> &kinder)
{
    kinder.clear();
    Session *s = currentSession();
    // The list is cleared before these checks, so a false return leaves it empty and not filled
    // from an earlier call.
    if (!s || !s->isOpen() || cursorName.trimmed().isEmpty() || !cursor::exists(s->connection(), cursorName))
        return false;
    QueryResult r;
    if (!cursor::read(s->connection(), cursorName, r))
        return false;
    const int col = r.columnIndex(QStringLiteral("n_id"));
    if (col < 0)
        return false;
    // Rows without a positive number are passed over, so true can come back with an empty list.
    for (const auto &row : r.rows)
        if (row.at(col).toInt() > 0)
            kinder << row.at(col).toInt();
    return true;
}

QString addmerkmal(const QString &merkmale, const QString &name)
{
    // The same name list as an address's categories.
    return addkategorie(merkmale, name);
}

QString removemerkmal(const QString &merkmale, const QString &name)
{
    // The semicolons on both sides make the match a whole-name one: removing "A" from ";AB;B;"
    // finds no ";A;" and changes nothing.
    const QString token = u';' + name.trimmed() + u';';
    if (name.trimmed().isEmpty() || !merkmale.contains(token))
        return merkmale;
    QString out = merkmale;
    // One semicolon is put back to keep the neighbours separated: ";A;B;C;" without "B" becomes
    // ";A;C;". When the last feature goes, a lone ";" is left, which the next line turns into an
    // empty text.
    out.replace(token, QStringLiteral(";"));
    return out.trimmed() == u";" ? QString() : out;
}

// ---------------------------------------------------------------- leaving

BatchResult austrittkinder(const QList<qint64> &kinder, const AustrittRun &run, QString *protocolFile)
{
    BatchResult result;
    // Each child keeps all its changes or none; a kill at any write keeps none of the run.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Protokoll zum Setzen des Austrittsdatums bei Kindern");
    setup.logType = QStringLiteral("Austritt");
    setup.table = QStringLiteral("kind");
    setup.protocol = true;
    BatchRun frame(setup);
    if (!frame.start()) {
        MsgErr(frame.error());
        return result;
    }
    xlogfile &log = frame.log();
    log.addpar(escaped(clientTitle()) + QStringLiteral(", ") + DateToC(appContext().today()));
    log.add(QStringLiteral("<p>"));
    // One set of business objects serves all children; their cmessage and lunread values are
    // therefore read straight after each call, before the next child overwrites them.
    bokind kind;
    bobelegung belegung;
    bogruki gruki;
    std::unique_ptr<xbo> beleg = BoFactory::catalogueBo(QStringLiteral("bg"));
    beleg->lbufferoriginal = true;
    beleg->llogdatachange = true;
    // A child whose bookings, assignments or agreements cannot be read (told by the reader)
    // stops the run and undoes it whole: it would stay in care and be billed past its leaving.
    bool unread = false;
    // The protocol's lines, written once the run is kept.
    QList<QPair<QString, int>> kept;
    for (qint64 kindnr : kinder) {
        // Collected per child and dropped with it, so the protocol shows no lines for a child
        // whose unit failed.
        QList<QPair<QString, int>> lines;
        const bool changed = frame.unit([&] {
            ChildSaveLock lock(kind, kindnr);
            if (!lock.ok())
                return false;
            // Runs first, as it can refuse the child. A child that has already left is then
            // skipped before its bookings, assignments or agreements are touched.
            if (!kind.setaustritt(kindnr, run.datum, run.grund, run.override_))
                return false;
            lines << qMakePair(kind.cmessage, 1);
            bool ok = true;
            const auto closed = [&](const QString &message) {
                if (!message.isEmpty())
                    lines << qMakePair(message, 6);
            };
            if (run.buchungen) {
                ok = belegung.abschliessen(kindnr, run.datum);
                closed(belegung.cmessage);
                // Short-circuits, so the group assignments are not touched once closing the
                // bookings has failed.
                ok = ok && gruki.abschliessen(kindnr, run.datum);
                closed(gruki.cmessage);
                unread = belegung.lunread || gruki.lunread;
            }
            // Needs ok from the step before, which also keeps closeFeeAgreements from resetting an
            // unread flag that the bookings or assignments raised.
            if (ok && run.beitraege) {
                QString message;
                ok = closeFeeAgreements(*beleg, kindnr, run.datum, message, unread);
                closed(message);
            }
            // Nothing of a child stays unless all of its changes are written.
            return ok && lock.commit();
        });
        // Tested before changed, because an unread child also returns false from its unit and
        // would otherwise be passed over like an ordinary refusal.
        if (unread)
            break;
        if (!changed)
            continue;
        kept << lines;
        result.changed << kindnr;
    }
    if (unread) {
        // Also takes back the children already finished in this run, which is why the result list
        // is emptied with it.
        frame.rollback();
        result.changed.clear();
        frame.line(
            QStringLiteral("Die Buchungen, Gruppenzuordnungen oder Beitragsvereinbarungen eines Kindes "
                           "konnten nicht gelesen werden; der Lauf wurde abgebrochen."),
            LineColour::Red);
    } else {
        // The text is escaped before the line breaks become br tags; the other way round the tags
        // themselves would be escaped and shown as text.
        for (const auto &l : std::as_const(kept))
            frame.line(escaped(l.first).replace(u'\n', QStringLiteral("<br />")), LineColour(l.second));
    }
    // The units of the children last only if this commit succeeds. When it fails the list is
    // cleared, so the closing line below reports that no leaving dates were set.
    if (!unread && !frame.commit()) {
        MsgErr(QStringLiteral("Die Änderungen konnten nicht gespeichert werden:\n") + frame.error());
        result.changed.clear();
    }
    log.add(QStringLiteral("</p>"));
    log.addpar(QStringLiteral("<b>") +
               (result.count() > 0 ? QStringLiteral("Bei ") + QString::number(result.count()) +
                                         QStringLiteral(" Kindern wurden die Austrittsdaten gesetzt!")
                                   : QStringLiteral("Es konnten keine Austrittsdaten gesetzt werden!")) +
               QStringLiteral("</b>"));
    frame.closeProtocol(true);
    if (protocolFile)
        *protocolFile = frame.protocolFile();
    return result;
}

// ---------------------------------------------------------------- batch edit

namespace {
// Reads each child, lets change set the field and writes the changed ones with
// their change-log entry, each in a transaction of its own.
BatchResult editEach(const QList<qint64> &kinder, const QString &field,
                     const std::function<bool(bokind &)> &change)
{
    BatchResult result;
    bokind kind;
    for (qint64 kindnr : kinder) {
        // Created anew for each child and before the record is read, so the value that change sees
        // and the write belong to the same locked step. A child whose lock or read fails is
        // skipped without ending the batch.
        ChildSaveLock lock(kind, kindnr);
        if (!lock.ok() || !kind.read(Value(kindnr)))
            continue;
        const Record before = kind.ds;
        // False means the child already has the wanted value: no write, no log entry, and it is
        // not counted.
        if (!change(kind))
            continue;
        // The order matters: the commit comes last, so a failed write or log entry leaves the
        // child uncommitted.
        if (kind.write() && logFields(kindnr, before, kind.ds, {field}) && lock.commit())
            result.changed << kindnr;
    }
    return result;
}
} // namespace

BatchResult batchmerkmal(const QList<qint64> &kinder, const QString &name, bool remove)
{
    return editEach(kinder, QStringLiteral("merkmale"), [&](bokind &kind) {
        const QString before = kind.ds.value(QStringLiteral("merkmale")).toString();
        const QString after = remove ? removemerkmal(before, name) : addmerkmal(before, name);
        if (after == before)
            return false;
        kind.ds.set(QStringLiteral("merkmale"), Value::memo(after));
        return true;
    });
}

BatchResult batchstatus(const QList<qint64> &kinder, const QString &status)
{
    return editEach(kinder, QStringLiteral("status"), [&](bokind &kind) {
        if (kind.ds.value(QStringLiteral("status")).toString().trimmed() == status)
            return false;
        kind.ds.set(QStringLiteral("status"), Value(status));
        return true;
    });
}

BatchResult batchkindid(const QList<qint64> &kinder)
{
    // The children that exist, then one block of ids for them: the counter moves
    // past the block, so no later run or new child gets one of these ids again.
    QList<qint64> found;
    // Counting the existing children first keeps the block to the size needed; numbers in the list
    // that cannot be read draw no id.
    bokind kind;
    for (qint64 kindnr : kinder)
        if (kind.read(Value(kindnr)))
            found << kindnr;
    if (found.isEmpty())
        return {};
    qint64 next = NewIntIDBlock(QStringLiteral("KINDID"), found.size(), QStringLiteral("kind"),
                                QStringLiteral("kindid"));
    // Without a valid block no child is changed.
    if (next <= 0)
        return {};
    // The counter runs across the children through the reference capture: three children and a
    // block starting at 101 get 101, 102 and 103. An id a child already has is replaced, since the
    // callback returns true in every case. A child skipped before the callback uses no number,
    // while one whose write fails has used its number up.
    return editEach(found, QStringLiteral("kindid"), [&](bokind &k) {
        k.ds.set(QStringLiteral("kindid"), Value(next++));
        return true;
    });
}

QList<QPair<QString, QString>> batchstatusRows(const QString &criteria, bool admin)
{
    QList<QPair<QString, QString>> rows{{QStringLiteral("-"), QStringLiteral("- offen")}};
    const QStringList names = criteria.split(u'|');
    for (int i = 1; i <= 9; ++i) {
        // value() yields an empty text past the end of the list, so fewer than nine criteria are
        // fine. "Geschwister||Beruf" gives "1 WL: Geschwister", "2 Warteliste", "3 WL: Beruf" and
        // plain "Warteliste" for 4 to 9.
        const QString name = names.value(i - 1).trimmed();
        rows << qMakePair(QString::number(i), QString::number(i) + u' ' +
                                                  (name.isEmpty() ? QStringLiteral("Warteliste")
                                                                  : QStringLiteral("WL: ") + name));
    }
    rows << qMakePair(QStringLiteral("A"), QStringLiteral("A abgesagt"));
    if (admin)
        rows << qMakePair(QStringLiteral("+"), QStringLiteral("+ aufgenommen"));
    return rows;
}

// ---------------------------------------------------------------- group assignment

namespace {

// Places one child; false when it is skipped, with unread set when its assignments cannot
// be read.
bool assignChild(bogruki &gk, qint64 kindnr, qint64 grunr, const QString &typ, const QDate &s, const QDate &e,
                 bool extend, bool &unread)
{
    bokind kind;
    if (!kind.read(Value(kindnr)))
        return false;
    const QDate a = kind.ds.value(QStringLiteral("aufndat")).toDate();
    const QDate l = kind.ds.value(QStringLiteral("austrdat")).toDate();
    if (l.isValid() && s > l)
        return false;
    // An admission after the end would make a period that ends before it begins.
    if (a.isValid() && e.isValid() && a > e)
        return false;
    // The wanted period is cut to the child's time in care. For 1 August with an open end, an
    // admission on 15 August and a leaving date of 30 June next year, s1 is 15 August and e1 is 30
    // June. e1 stays invalid, meaning open, when neither an end nor a leaving date exists.
    const QDate s1 = a.isValid() && s < a ? a : s;
    const QDate e1 = l.isValid() && (!e.isValid() || e > l) ? l : e;

    ChildSaveLock lock(gk, kindnr);
    if (!lock.ok())
        return false;
    const std::optional<QList<StoredPeriod>> stored = childPeriods(
        QStringLiteral("gk"), QStringLiteral("gruki"), QStringLiteral("gknr"), QStringLiteral("gkvon"),
        QStringLiteral("gkbis"), QStringLiteral("grunr"), QStringLiteral("typ"), kindnr);
    // Assignments that cannot be read (told) are no absence of overlapping ones.
    if (!stored) {
        unread = true;
        return false;
    }
    QList<StoredPeriod> overlapping;
    for (const StoredPeriod &p : *stored) {
        // The end day belongs to the period, so one that ends on the very first day asked for
        // still overlaps.
        const bool endsAfterStart = !p.bis.isValid() || p.bis >= s;
        const bool overlaps = e.isValid() ? p.von.isValid() && p.von <= e && endsAfterStart : endsAfterStart;
        // A child has one main group at a time, so a main group competes with any other main
        // group. Another kind of group competes only with earlier assignments to itself and may
        // run beside the rest.
        const bool sameKind = typ == u"1" ? p.typ == u"1" : p.ref == grunr;
        if (overlaps && sameKind)
            overlapping << p;
    }
    const auto store = [&](const Value &key, const std::function<void(Record &)> &set) {
        if (!gk.read(key))
            return false;
        set(gk.ds);
        return gk.write();
    };
    const auto add = [&](qint64 group, const QString &t, const QString &bemerk, const QDate &von,
                         const QDate &bis) {
        if (!gk.new_(Value(kindnr)))
            return false;
        gk.ds.set(QStringLiteral("kindnr"), Value(kindnr));
        gk.ds.set(QStringLiteral("grunr"), Value(group));
        gk.ds.set(QStringLiteral("typ"), Value(t));
        gk.ds.set(QStringLiteral("bemerk"), Value::memo(bemerk));
        gk.ds.set(QStringLiteral("gkvon"), Value(von));
        gk.ds.set(QStringLiteral("gkbis"), Value(bis));
        return gk.write();
    };
    // Becomes true once a stored record covers the wanted period; from then on no other record may
    // take that role, and nothing is added after the loop.
    bool placed = false;
    bool ok = true;
    for (const StoredPeriod &r : overlapping) {
        if (!ok)
            break;
        // True when the stored period has an end date after e1, so that part of it outlasts the
        // new assignment.
        const bool beyond = r.bis.isValid() && e1.isValid() && r.bis > e1;
        const bool mine = extend && !placed && r.ref == grunr;
        if (!r.von.isValid() || r.von < s1) {
            // Extending an assignment to the same group that began earlier: its end moves to e1,
            // or the record stays untouched if it already runs beyond e1.
            if (mine) {
                if (!beyond)
                    ok = store(r.key, [&](Record &d) { d.set(QStringLiteral("gkbis"), Value(e1)); });
                placed = true;
                continue;
            }
            // The older period ends the day before s1, and a part beyond e1 goes on as a second
            // record. Stored 1 January to 31 December and new 1 March to 30 June leaves January to
            // February and July to December in the old group. The remark is copied out while the
            // record is loaded, because add then works on the same gk.
            QString bemerk;
            ok = store(r.key, [&](Record &d) {
                bemerk = d.value(QStringLiteral("bemerk")).toString();
                d.set(QStringLiteral("gkbis"), Value(s1.addDays(-1)));
            });
            if (ok && beyond)
                ok = add(r.ref, r.typ, bemerk, e1.addDays(1), r.bis);
            continue;
        }
        // The period starts within the new one and outlasts it. When extending the same group its
        // start moves back to s1 and it serves as the assignment; otherwise it is cut to begin the
        // day after e1.
        if (beyond) {
            const bool take = mine;
            ok = store(r.key,
                       [&](Record &d) { d.set(QStringLiteral("gkvon"), Value(take ? s1 : e1.addDays(1))); });
            placed = placed || take;
            continue;
        }
        // Lies wholly inside a period that another record already covers, so it is dropped.
        if (placed) {
            ok = gk.delete_(r.key);
            continue;
        }
        // The first such period is reused instead of deleted: it takes over the new dates, group
        // and type, and its remark stays.
        ok = store(r.key, [&](Record &d) {
            d.set(QStringLiteral("gkvon"), Value(s1));
            d.set(QStringLiteral("gkbis"), Value(e1));
            d.set(QStringLiteral("grunr"), Value(grunr));
            d.set(QStringLiteral("typ"), Value(typ));
        });
        placed = true;
    }
    // Reached when nothing overlapped or the overlapping periods were only cut back.
    if (ok && !placed)
        ok = add(grunr, typ, QString(), s1, e1);
    return ok && lock.commit();
}

} // namespace

BatchResult gruppenzuordnung(const QList<qint64> &kinder, qint64 grunr, const QDate &von, const QDate &bis,
                             bool extend)
{
    BatchResult result;
    QueryResult g;
    // A group that cannot be read (told) places nobody; nothing is written.
    if (grunr <= 0 || !von.isValid() ||
        readChildRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"), QStringLiteral("g.typ"),
                      QStringLiteral("g.grunr = ?"), {grunr}, QString(), g) != ReadOutcome::Rows)
        return result;
    const QString typ =
        g.rows.at(0).at(0).toString().trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("A");
    bogruki gk;
    // The first child whose assignments cannot be read ends the run, told once by the
    // reader; the children placed before it stay placed, each in its own transaction.
    bool unread = false;
    // A child that assignChild skips for its dates, lock or a failed write does not end the loop;
    // only unread does.
    for (qint64 kindnr : kinder) {
        if (assignChild(gk, kindnr, grunr, typ, von, bis, extend, unread))
            result.changed << kindnr;
        if (unread)
            break;
    }
    return result;
}

// ---------------------------------------------------------------- reimbursement marks

namespace {
const QString k2020 = QStringLiteral("AMJ");
const QString k2021 = QStringLiteral("12345");

QString marksOf(const QString &field, const QString &order)
{
    // Walks order and not field, so the result comes out sorted and without duplicates or foreign
    // characters: "JAxA" against "AMJ" gives "AJ".
    QString out;
    for (const QChar c : order)
        if (field.contains(c))
            out += c;
    return out;
}
} // namespace

QString ebe2020target(const QString &stored, const QString &chosen, bool keep)
{
    const QString existing = marksOf(stored, k2020);
    // keep has no effect unless a month of 2020 is chosen; with none chosen the 2020 marks are
    // cleared, whatever keep says.
    const QString kept = keep && !marksOf(chosen, k2020).isEmpty() ? existing : QString();
    const QString target = marksOf(chosen + kept, k2020);
    // Returns the stored text itself when the marks agree, so that setMarks sees no difference and
    // writes nothing.
    if (target == existing)
        return stored;
    // Both years share one field, so the 2021 marks are put back behind the new ones. Stored "M1"
    // with "JA" chosen gives "AJ1", or "AMJ1" with keep.
    return target + marksOf(stored, k2021);
}

QString ebe2021target(const QString &stored, const QString &chosen, bool keep, const QDate &aufndat,
                      const QDate &austrdat,
                      const std::function<int(const QDate &, const QDate &)> &presentDays)
{
    const QDate first2021(2021, 1, 1), last2021(2021, 5, 31);
    // Zero means no month in care: first stays 0 for an admission after 31 May 2021, last for a
    // leaving date before 2021. Missing dates open the range on their side.
    int first = 0, last = 0;
    if (!aufndat.isValid() || aufndat < first2021)
        first = 1;
    else if (aufndat <= last2021)
        first = aufndat.month();
    if (!austrdat.isValid() || austrdat > last2021)
        last = 5;
    else if (austrdat >= first2021)
        last = austrdat.month();
    const QString existing = marksOf(stored, k2021);
    const QString picked = marksOf(chosen, k2021);
    QString target;
    if (presentDays) {
        for (int m = 1; m <= 5; ++m) {
            const QChar mark = QChar(u'0' + m);
            const QDate from(2021, m, 1);
            if (picked.contains(mark)) {
                // Attendance decides for a chosen month even if it is marked already: 5 days
                // present sets or keeps the mark, 6 days take it away. keep is not consulted in
                // this branch.
                if (presentDays(from, from.addMonths(1).addDays(-1)) <= 5)
                    target += mark;
            } else if (existing.contains(mark)) {
                target += mark;
            }
        }
    } else {
        const QString kept = keep && !picked.isEmpty() ? existing : QString();
        target = marksOf(picked + kept, k2021);
    }
    QString inCare;
    // Applies to kept marks as well as chosen ones. Admission on 15 February and leaving on 10
    // April give months 2 to 4, so "1235" shrinks to "23".
    for (const QChar c : target)
        if (first > 0 && last >= first && c.digitValue() >= first && c.digitValue() <= last)
            inCare += c;
    if (inCare == existing)
        return stored;
    return marksOf(stored, k2020) + inCare;
}

namespace {
BatchResult setMarks(const QList<qint64> &kinder,
                     const std::function<QString(bokind &, const QString &)> &target)
{
    return editEach(kinder, QStringLiteral("ebe2020"), [&](bokind &kind) {
        // Trimmed before the comparison, so padding around the stored marks does not count as a
        // change.
        const QString stored = kind.ds.value(QStringLiteral("ebe2020")).toString().trimmed();
        const QString after = target(kind, stored);
        if (after == stored)
            return false;
        kind.ds.set(QStringLiteral("ebe2020"), Value(after));
        return true;
    });
}
} // namespace

BatchResult eberstattung2020(const QList<qint64> &kinder, const QString &chosen, bool keep)
{
    return setMarks(kinder,
                    [&](bokind &, const QString &stored) { return ebe2020target(stored, chosen, keep); });
}

BatchResult eberstattung2021(const QList<qint64> &kinder, const QString &chosen, bool keep, bool attendance,
                             const std::function<int(qint64, const QDate &, const QDate &)> &presentDays)
{
    return setMarks(kinder, [&](bokind &kind, const QString &stored) {
        const qint64 kindnr = kind.ds.value(QStringLiteral("kindnr")).toInt();
        std::function<int(const QDate &, const QDate &)> days;
        // days stays empty without attendance or without a counter, and ebe2021target then follows
        // keep instead. The references captured here outlive the call, as days is used only within
        // ebe2021target.
        if (attendance && presentDays)
            days = [&](const QDate &von, const QDate &bis) { return presentDays(kindnr, von, bis); };
        return ebe2021target(stored, chosen, keep, kind.ds.value(QStringLiteral("aufndat")).toDate(),
                             kind.ds.value(QStringLiteral("austrdat")).toDate(), days);
    });
}

} // namespace kita
