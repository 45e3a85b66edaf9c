/*
 * Checks, locks and stores the fee agreement or monthly voucher held by the bokindbetr passed in,
 * whose ds has the values as edited and dso the values as read. validate() also writes into the
 * record, and lockmonth() takes a lock that stays held until write(), freelock() or the destructor
 * gives it back. Before an existing record is written, takemeanwhile() reads the stored one again
 * and merges it in; a real clash stops the write and leaves the stored record in m_theirs.
 * keepconflict() then moves dso to that record, so that the next write() finds no clash in those
 * fields.
 */
#include "fees/agreementsave.h"

#include "children/childsave.h"
#include "data/datareader.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "data/readoutcome.h"
#include "fees/bokindbetr.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/strings.h"

#include <QHash>

namespace kita {

namespace {

bool option(const OptionName &name)
{
    return istrue(name.value());
}

// Fields no user changes: the key and the stamps of every store.
bool stamped(const QString &field)
{
    // These names are left out of the merge in takemeanwhile(). A stamp that differs in the stored
    // record would otherwise be copied over and set m_took, although no content changed.
    static const QStringList names{QStringLiteral("bgnr"),    QStringLiteral("anldat"),
                                   QStringLiteral("anluser"), QStringLiteral("aendat"),
                                   QStringLiteral("aenuser"), QStringLiteral("mnr")};
    return names.contains(field, Qt::CaseInsensitive);
}

// The sums the positions give: named only where the positions are not.
bool summed(const QString &field)
{
    // Used for the message only: m_conflicts still holds these fields, so keepconflict() treats
    // them like the others.
    static const QStringList names{QStringLiteral("bzbetrag"), QStringLiteral("abzbetrag"),
                                   QStringLiteral("wbzbetrag")};
    return names.contains(field, Qt::CaseInsensitive);
}

// Compares two values as field f would hold them, so both are coerced first. Trimmed text comes
// next, which makes "A  " equal to "A", and then the number. A false difference here would show up
// as a clash or as a change by another workstation.
bool same(const BoField &f, const Value &a, const Value &b)
{
    const Value x = Record::coerce(f, a), y = Record::coerce(f, b);
    if (x == y || x.toString().trimmed() == y.toString().trimmed())
        return true;
    // There is no tolerance: 10.5 equals 10.50, but 10.00 and 10.01 differ.
    return x.isNumeric() && y.isNumeric() && x.toDouble() == y.toDouble();
}

} // namespace

AgreementSave::AgreementSave(bokindbetr &voucher) : m_bo(voucher) {}

AgreementSave::~AgreementSave()
{
    freelock();
}

// Shares m_conflicts with real field names, so conflictmessage() and keepconflict() test for it
// before they look a name up in the record.
const QString AgreementSave::kPositions = QStringLiteral("bpos");

void AgreementSave::freelock()
{
    // An empty key means that no lock is held. The destructor can therefore call this again after
    // write() has already freed the lock.
    if (m_lock.isEmpty())
        return;
    applicationLock().free(m_lock);
    m_lock.clear();
}

// Stops at the first rule broken and relies on MsgInfo giving false. The status and the due day
// are set in ds on the way, so ds can be changed even when the result is false.
bool AgreementSave::validate(const QString &status, int dueDay)
{
    Record &r = m_bo.ds;
    const QString st = status.trimmed();
    // An open voucher is stored with an empty status: "O" and anything other than the three
    // letters become the empty string.
    r.set(QStringLiteral("bstatus"), Value(st == u"A" || st == u"T" || st == u"S" ? st : QString()));
    const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    const QDate von = r.value(QStringLiteral("gueltigvon")).toDate();
    const QDate bis = r.value(QStringLiteral("gueltigbis")).toDate();
    if (!von.isValid())
        return MsgInfo(QStringLiteral("Kein Beginn für die Gültigkeit des Beitragssatzes angegeben!"));
    // The end may be missing, and it may equal the start, which gives a period of one day.
    if (bis.isValid() && bis < von)
        return MsgInfo(
            QStringLiteral("Das Enddatum für die Gültigkeit kann nicht vor dem Beginndatum sein!"));
    if (agreement) {
        // The run bills an agreement by its scheme: without one it would never be billed.
        if (r.value(QStringLiteral("bsmanr")).toInt() <= 0 && !option(opt::beitragsabrechnungohneschema))
            return MsgInfo(QStringLiteral("Der Beitragsvereinbarung ist kein Beitragsschema zugeordnet!\n\n"
                                          "Bitte wählen Sie mit der Schaltfläche \"☰\" neben dem "
                                          "Beitragsschema eine Beitragsvorlage aus."));
        if (dkindaufnahme.isValid() && von < dkindaufnahme)
            return MsgInfo(QStringLiteral(
                "Der Beginn der Beitragsvereinbarung kann nicht vor dem Aufnahmedatum des Kindes liegen!"));
        // Asked only when the end differs from the one read. With a leaving date of 31.07. and a
        // stored end of 31.08., saving without touching the end asks nothing, while a new end of
        // 30.09. brings the question.
        if (dkindaustritt.isValid() && bis.isValid() && bis > dkindaustritt &&
            bis != m_bo.dso.value(QStringLiteral("gueltigbis")).toDate() &&
            !MsgYesNo(QStringLiteral(
                "Das Ende der Beitragsvereinbarung liegt hinter dem Austrittsdatum des Kindes!\n\n"
                "Möchten Sie den Gültigkeitszeitraum der Vereinbarung trotzdem so belassen?")))
            return false;
        // Only the day carries meaning. January has 31 days, so each day from 1 to 31 makes a
        // valid date: 15 is stored as 15.01.2010, and 0 as a null date.
        r.set(QStringLiteral("faellig"), Value(dueDay > 0 ? QDate(2010, 1, dueDay) : QDate()));
        if (r.value(QStringLiteral("jazahlt")).toBool()) {
            // Rounded to cents first, so 0.004 counts as no amount. With jainbp set, a zero amount
            // is accepted.
            if (r.value(QStringLiteral("jabetrag")).toMoney().rounded(2).isZero() &&
                !r.value(QStringLiteral("jainbp")).toBool())
                return MsgInfo(
                    QStringLiteral("Sie haben für den Kostenträger Jugendamt keinen Beitrag angegeben!"));
            const QDate jv = r.value(QStringLiteral("jazahltvon")).toDate();
            const QDate jb = r.value(QStringLiteral("jazahltbis")).toDate();
            // With this option on, the end of the approval period may stay empty, which is why the
            // checks below test each date before they compare it.
            if (option(opt::jugendamtendeoffen)) {
                if (!jv.isValid())
                    return MsgInfo(QStringLiteral("Bitte geben Sie den Beginn des Genehmigungszeitraums für "
                                                  "den Jugendamtsbeitrag an!"));
            } else if (!jv.isValid() || !jb.isValid()) {
                return MsgInfo(QStringLiteral(
                    "Bitte geben Sie den Genehmigungszeitraum (von - bis) für den Jugendamtsbeitrag an!"));
            }
            if (jv.isValid() && jb.isValid() && jb < jv)
                return MsgInfo(
                    QStringLiteral("Das Enddatum des Genehmigungszeitraums für den \nJugendamtsbeitrag kann "
                                   "nicht vor dem Beginn liegen!"));
            // Measured from the first of the admission month: for an admission on 15.03., a start
            // on 01.03. passes and one on 28.02. is refused.
            if (dkindaufnahme.isValid() && jv.isValid() &&
                jv < QDate(dkindaufnahme.year(), dkindaufnahme.month(), 1))
                return MsgInfo(
                    QStringLiteral("Der Beginn des Genehmigungszeitraums für den Jugendamtsbeitrag \nkann "
                                   "nicht vor dem Aufnahmemonat des Kindes liegen!"));
            if (dkindaustritt.isValid() && jb.isValid() && jb > dkindaustritt)
                return MsgInfo(
                    QStringLiteral("Das Ende des Genehmigungszeitraums für den Jugendamtsbeitrag \nkann "
                                   "nicht hinter dem Austrittsdatum des Kindes liegen!"));
        }
    }
    return m_bo.validatebelegzeitraum(von, bis, true);
}

// The lock comes before the search for an existing voucher, so no workstation that takes the same
// lock can add one between the search and the write. The lock taken here is kept only with Ok.
AgreementSave::Month AgreementSave::lockmonth(bool isnew, qint64 *other)
{
    const Record &r = m_bo.ds;
    const int y = int(r.value(QStringLiteral("bjahr")).toInt());
    const int m = int(r.value(QStringLiteral("bmonat")).toInt());
    // The key has the year and a two-digit month but no child, so one lock covers the whole month:
    // 2024 and 3 give "BA202403".
    const QString key =
        QStringLiteral("BA") + QString::number(y) + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    xlock &lock = applicationLock();
    if (!lock.set(key,
                  QStringLiteral("Dieser Beitragsbeleg kann derzeit nicht gespeichert werden, da eine andere "
                                 "Person diesen bearbeitet oder abrechnet!")))
        return Month::Refused;
    m_lock = key;
    const qint64 agreement = r.value(QStringLiteral("bvnr")).toInt();
    // A voucher already stored would find itself in this search, so only a new one is checked, and
    // only when it belongs to an agreement.
    if (isnew && agreement > 0) {
        QueryResult found;
        const ReadOutcome read = readDataRows(
            QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr"),
            QStringLiteral("b.bvnr = ? AND b.bjahr = ? AND b.bmonat = ? AND b.btyp = 'B'"),
            {Value(agreement), Value(qint64(y)), Value(qint64(m))}, QStringLiteral("b.bgnr"), found);
        // Unread, a voucher of the month written meanwhile is not none: the save waits, the
        // reader told why.
        if (read == ReadOutcome::Failed) {
            freelock();
            return Month::Refused;
        }
        if (read == ReadOutcome::Rows) {
            freelock();
            MsgInfo(QStringLiteral(
                "Dieser Monatsbeleg kann nicht gespeichert werden, da in der Zwischenzeit\nbereits "
                "ein Beleg für diesen Monat angelegt wurde!\n\nDer bereits angelegte Beleg wird "
                "jetzt angezeigt."));
            if (other)
                *other = found.value(0, QStringLiteral("bgnr")).toInt();
            return Month::TakenMeanwhile;
        }
    }
    return Month::Ok;
}

// Frees the month's lock whether the write succeeds or not. To try a monthly voucher again, the
// caller has to go through lockmonth() again.
AgreementSave::Write AgreementSave::write(bool isnew)
{
    // The stored record is compared with the one as read under the child's save lock, so
    // that of two workstations the second sees the first one's save.
    const qint64 kindnr = m_bo.ds.value(QStringLiteral("kindnr")).toInt();
    // The last refusal is forgotten here, m_theirs included, so keepconflict() has to run before
    // the next write() to have an effect.
    m_conflicts.clear();
    m_theirs.reset();
    m_took = false;
    bool ok = false;
    bool gone = false;
    {
        // The guard lives only in this block and is gone before the message about a deleted record
        // waits for the user.
        ChildSaveLock guard(m_bo, kindnr);
        if (guard.ok()) {
            // A new record has no stored version to compare with.
            const Meanwhile meanwhile = isnew ? Meanwhile::Taken : takemeanwhile();
            gone = meanwhile == Meanwhile::Gone;
            // The comparison above, under the same lock, is the one of this store.
            const bool asked = m_bo.askConflictByCaller;
            m_bo.askConflictByCaller = false;
            // The chain ends at the first step that fails: with a clash, m_bo.write() is not
            // reached, and the commit follows only a good write. Whatever falls short ends in the
            // rollback.
            ok = meanwhile == Meanwhile::Taken && m_conflicts.isEmpty() && m_bo.write() && guard.commit();
            m_bo.askConflictByCaller = asked;
            if (!ok)
                guard.rollback();
        }
    }
    freelock();
    if (gone) {
        MsgErr(xbo::deletedMessage());
        return Write::Failed;
    }
    if (!m_conflicts.isEmpty())
        return Write::ChangedMeanwhile;
    return ok ? Write::Ok : Write::Failed;
}

// Merges three versions of each field. With 100 read and 120 stored now, an own value of 100
// becomes 120, an own 120 needs nothing, and an own 130 is a clash. Values without a clash are
// taken into m_bo even when another field clashes. Has to run under the child's save lock, or the
// stored record could change again before the write.
AgreementSave::Meanwhile AgreementSave::takemeanwhile()
{
    auto theirs = std::make_unique<bokindbetr>();
    // A failed read must not pass for a deleted record, because write() tells the user about a
    // deletion only for Gone.
    if (!theirs->read(m_bo.ds.value(QStringLiteral("bgnr")), true))
        return readFailed(*theirs) ? Meanwhile::Failed : Meanwhile::Gone;
    Record &mine = m_bo.ds;
    Record &read = m_bo.dso;
    const Record &now = theirs->ds;
    QStringList both;
    for (int i = 0; i < read.count(); ++i) {
        const BoField &f = read.tableDef()->field(i);
        if (stamped(f.name) || !now.has(f.name) || !mine.has(f.name))
            continue;
        const Value was = read.at(i), stored = now.value(f.name);
        if (same(f, was, stored))
            continue; // nobody changed it meanwhile
        const Value own = mine.value(f.name);
        if (same(f, was, own)) {
            // Both sides move to the stored value. If dso stayed behind, the next comparison would
            // take the field for an edit by this user.
            mine.set(f.name, stored);
            read.set(f.name, stored);
            m_took = true;
        } else if (!same(f, own, stored)) {
            both << f.name;
        }
    }
    // Positions are compared as whole lists: if two workstations each change a different position,
    // that is a clash too.
    const QStringList wasPositions = m_bo.positionlines(true);
    const QStringList storedPositions = theirs->positionlines(true);
    if (wasPositions != storedPositions) {
        if (m_bo.positionlines(false) == wasPositions) {
            m_bo.takepositions(*theirs);
            m_took = true;
        } else if (m_bo.positionlines(false) != storedPositions)
            both.prepend(kPositions);
    }
    m_conflicts = both;
    if (!both.isEmpty())
        m_theirs = std::move(theirs);
    // Taken is also the result when fields clash, so write() looks at m_conflicts as well.
    return Meanwhile::Taken;
}

// Each name is sought in the fixed table, then from caption(), then in the label of the table
// definition. The raw field name is the last resort, so that no field drops out for want of a
// text.
QString AgreementSave::conflictmessage(const std::function<QString(const QString &)> &caption,
                                       bool reload) const
{
    QStringList names;
    const bool positions = m_conflicts.contains(kPositions);
    for (const QString &field : m_conflicts) {
        if (field == kPositions) {
            names << QStringLiteral("Beitragspositionen");
            continue;
        }
        // Skipped only beside the positions; a sum that clashes on its own is named.
        if (positions && summed(field))
            continue;
        // The period's boxes share one label, the status and the due day have none of their own.
        static const QHash<QString, QString> own{
            {QStringLiteral("gueltigvon"), QStringLiteral("Gültig von")},
            {QStringLiteral("gueltigbis"), QStringLiteral("Gültig bis")},
            {QStringLiteral("bstatus"), QStringLiteral("Belegstatus")},
            {QStringLiteral("faellig"), QStringLiteral("Zur Abrechnung fällig am")}};
        QString name = own.value(field.toLower());
        if (name.isEmpty() && caption)
            name = caption(field);
        if (name.isEmpty()) {
            const int i = m_bo.ds.tableDef() ? m_bo.ds.tableDef()->indexOf(field) : -1;
            name = i >= 0 ? m_bo.ds.tableDef()->field(i).label : QString();
        }
        names << (name.isEmpty() ? field : name);
    }
    return xbo::conflictText(names, reload);
}

// Moves what counts as read and leaves the user's fields in ds alone. With 100 read, 130 entered
// and 120 stored, dso becomes 120; the next write() then sees a change by this user only and
// stores 130. If yet another value was stored in between, that is a new clash.
void AgreementSave::keepconflict()
{
    if (!m_theirs)
        return;
    // The other workstation's values count as read: the user has seen them named and keeps
    // their own.
    for (const QString &field : std::as_const(m_conflicts))
        if (field == kPositions)
            m_bo.takepositions(*m_theirs, true);
        else if (m_bo.dso.has(field))
            m_bo.dso.set(field, m_theirs->ds.value(field));
    m_conflicts.clear();
    m_theirs.reset();
}

} // namespace kita
