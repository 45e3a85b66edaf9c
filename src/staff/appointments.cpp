/*
 * Stores calendar entries, answers questions about their type codes, and handles overlaps and
 * transfers. boTermin does the reading and writing and keeps the export status up to date on each
 * save. For a new period, terminkonflikte finds the overlapping entries and classes each by how it
 * lies to the period, TerminKonflikt words the question for the user, and resolveterminkonflikt
 * carries out the matching change. copyterminto gives an entry to other staff members in one
 * batch. Type codes are trimmed and put in upper case before they are compared.
 */
#include "staff/appointments.h"

#include "data/datareader.h"
#include "io/batchrun.h"
#include "ui/hooks.h"

namespace kita {

namespace {

// Limits of the training rule in isfortbildungohnefehlzeit. The first two are both inside their
// range, and the third is the first day of the later rule.
const QDate kTrainingFrom(2013, 9, 1), kTrainingTo(2014, 12, 31), kRule2017(2017, 1, 1);

QString code(const QString &typ)
{
    return typ.trimmed().toUpper();
}

QString germanDate(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

boTermin::boTermin()
{
    define({.table = "termin",
            .key = "termid",
            .dsid = "te",
            .name = "Termin",
            .path = "%d\\",
            .mode = "o",
            .autokeymode = "Md",
            .appendonsave = true,
            .bufferoriginal = true});
    cautokeyname = QStringLiteral("TERMIN");
}

// Decides from the status as it was before the edit, so a value set in ds meanwhile has no
// influence. A new entry becomes "n" even if its fields were copied from one with another status;
// "x" turns into "c"; a changed entry still at "n" or "c" keeps its status.
bool boTermin::beforesavedataset()
{
    const QString was = dso.valueOr(QStringLiteral("expstatus"), Value()).toString().trimmed();
    if (lnew)
        ds.set(QStringLiteral("expstatus"), Value(QStringLiteral("n")));
    else if (was == u"x")
        ds.set(QStringLiteral("expstatus"), Value(QStringLiteral("c")));
    return true;
}

// Reads the source into a second object, so this one can hold the new record. False when the
// source cannot be read or the new record cannot be created or written.
bool boTermin::copy(qint64 termid, qint64 adrnr, const QDate &from, const QDate &to)
{
    boTermin src;
    if (!src.read(Value(termid)))
        return false;
    if (!new_())
        return false;
    // copyds brings in the source's key as well, so the new key is saved before and put back after
    // it. Otherwise the copy would carry the number of the source entry.
    const Value key = ds.value(ckeyfield);
    copyds(src.ds);
    ds.set(ckeyfield, key);
    // These fields belong to the source record itself and are emptied in the copy. Each is checked
    // first, because the table need not have it.
    for (const char *f : {"extguid", "oldterm", "anldat", "aendat", "anluser", "aenuser"})
        if (ds.has(QString::fromLatin1(f)))
            ds.set(QString::fromLatin1(f), Value());
    ds.set(QStringLiteral("beginndat"), Value(from));
    // An invalid to clears the end taken over from the source, which makes the copy an entry
    // without end.
    ds.set(QStringLiteral("enddat"), to.isValid() ? Value(to) : Value());
    if (adrnr > 0)
        ds.set(QStringLiteral("adrnr"), Value(adrnr));
    return write();
}

// ---------------------------------------------------------------- types

QString gettermtypebez(const QString &typ)
{
    // The captions come from a hook. If none is set the result is empty, just as for an empty
    // code, so callers have to cope with a missing caption.
    const QString c = code(typ);
    if (c.isEmpty())
        return QString();
    if (uiHooks().termTypeName)
        return uiHooks().termTypeName(c);
    return QString();
}

bool ismabtermintype(const QString &typ)
{
    const QString c = code(typ);
    return !c.isEmpty() && c != u"Z" && c != u"Y";
}

// The length test keeps out an empty code and codes of several letters such as "KU", which
// contains would otherwise find as part of the list.
bool isfehlzeittermintype(const QString &typ)
{
    static const QString absences = QStringLiteral("KURWFGLMBE");
    const QString c = code(typ);
    return c.size() == 1 && absences.contains(c);
}

// Both ranges turn on the begin date. F is exempt on 31.12.2014, not from 01.01.2015 to
// 31.12.2016, and exempt again from 01.01.2017. L is the other way round at that limit: exempt
// until 31.12.2016 and not after. Without a date F is exempt, but L is not.
bool isfortbildungohnefehlzeit(const QString &typ, const QDate &begin)
{
    const QString c = code(typ);
    if (c == u"A")
        return true;
    if (c == u"F")
        return !begin.isValid() || (begin >= kTrainingFrom && begin <= kTrainingTo) || begin >= kRule2017;
    if (c == u"L")
        return begin.isValid() && begin < kRule2017;
    return false;
}

// The type, the all-day flag and the date must all agree. An all-day F beginning on 10.03.2015 is
// an absence; the same entry in 2018 is not, nor is one that covers only part of the day.
bool isterminartfehlzeit(const QString &typ, bool ganztag, const QDate &begin)
{
    static const QString absences = QStringLiteral("KURWFGLMBEA");
    const QString c = code(typ);
    return c.size() == 1 && absences.contains(c) && ganztag && !isfortbildungohnefehlzeit(c, begin);
}

// ---------------------------------------------------------------- conflicts

QString TerminKonflikt::firstline() const
{
    switch (art) {
    case Verkuerzen:
        return QStringLiteral("Dieser Termin beginnt innerhalb des Zeitraums eines bestehenden Termins!");
    case Unterbrechen:
        return QStringLiteral("Dieser Termin liegt innerhalb eines bereits bestehenden Termins!");
    case BeginnAnpassen:
        return QStringLiteral("Dieser Termin reicht in den Zeitraum eines bestehenden Termins!");
    case Loeschen:
        return QStringLiteral("Dieser Termin erstreckt sich über einen bereits bestehenden Termin!");
    }
    return QString();
}

QString TerminKonflikt::question() const
{
    switch (art) {
    case Verkuerzen:
        return QStringLiteral("Soll der bestehende Termin automatisch verkürzt werden?");
    case Unterbrechen:
        return QStringLiteral("Soll der bestehende Termin automatisch unterbrochen werden?");
    case BeginnAnpassen:
        return QStringLiteral("Soll der Beginn des bestehenden Termins automatisch angepasst werden?");
    case Loeschen:
        return QStringLiteral("Soll der bestehende Termin automatisch gelöscht werden?");
    }
    return QString();
}

// An entry without end shows its begin day alone. If the subject is blank the caption of the type
// takes its place, which may be empty too.
QString TerminKonflikt::prompt() const
{
    const QString period =
        hasEnd ? germanDate(begin) + QStringLiteral(" - ") + germanDate(end) : germanDate(begin);
    const QString subject = betreff.trimmed().isEmpty() ? gettermtypebez(typ) : betreff.trimmed();
    return firstline() + QStringLiteral("\n\n") + period + u' ' + subject + QStringLiteral("\n\n") +
           question();
}

// The two kinds of empty answer differ: an empty list means no conflict, also for an invalid begin
// or a staff number that is not positive, while nullopt means the check could not be made. Callers
// must test for nullopt first.
std::optional<QList<TerminKonflikt>> terminkonflikte(qint64 adrnr, const QDate &begin, const QDate &end,
                                                     qint64 ownTermid)
{
    QList<TerminKonflikt> out;
    if (!begin.isValid() || adrnr <= 0)
        return out;
    const QDate nb = begin, ne = end.isValid() ? end : begin;
    QueryResult r;
    // Entries starting inside the period, or before it and ending on or after its first day;
    // an entry without end lasts its begin day.
    const ReadOutcome read =
        readDataRows(QStringLiteral("te"), QStringLiteral("%d\\termin t"),
                     QStringLiteral("t.termid, t.beginndat, t.enddat, t.betreff, t.typ"),
                     QStringLiteral("t.adrnr = ? AND t.ganztag = ? AND coalesce(t.storno, 0) = 0 AND "
                                    "((t.beginndat >= ? AND t.beginndat <= ?) OR "
                                    "(t.beginndat < ? AND t.enddat >= ?))"),
                     {Value(adrnr), Value(true), Value(nb), Value(ne), Value(nb), Value(nb)},
                     QStringLiteral("t.beginndat"), r);
    // Entries that cannot be read are no answer: taken for none, the check would pass.
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read == ReadOutcome::None)
        return out;
    for (const auto &row : r.rows) {
        TerminKonflikt k;
        k.termid = row.value(0).toInt();
        // When a stored entry is saved again it overlaps its own old period, so it is left out
        // here.
        if (k.termid == ownTermid)
            continue;
        k.begin = row.value(1).toDate();
        // Remembers whether an end was stored, because end is filled with the begin day below and
        // no longer shows it.
        k.hasEnd = row.value(2).toDate().isValid();
        k.end = k.hasEnd ? row.value(2).toDate() : k.begin;
        k.betreff = row.value(3).toString();
        k.typ = row.value(4).toString().trimmed();
        // The query has made sure of the overlap, so two comparisons are enough. For a new period
        // from the 10th to the 12th: 5th to 11th is Verkuerzen, 5th to 20th Unterbrechen, 11th to
        // 20th BeginnAnpassen, and 10th to 12th Loeschen. An entry that shares the first or last
        // day counts as lying inside on that side.
        if (k.begin < nb)
            k.art = k.end > ne ? TerminKonflikt::Unterbrechen : TerminKonflikt::Verkuerzen;
        else
            k.art = k.end > ne ? TerminKonflikt::BeginnAnpassen : TerminKonflikt::Loeschen;
        out << k;
    }
    return out;
}

// Expects the same period that was given to terminkonflikte, since art was chosen for it. The
// entry is read again by its number, and the change is made to that stored record.
bool resolveterminkonflikt(const TerminKonflikt &k, const QDate &newBegin, const QDate &newEnd)
{
    const QDate ne = newEnd.isValid() ? newEnd : newBegin;
    boTermin bo;
    bo.llogdatachange = true;
    if (!bo.read(Value(k.termid)))
        return false;
    switch (k.art) {
    case TerminKonflikt::Verkuerzen:
        // The old entry ends the day before the new one: 5th to 11th against a new begin on the
        // 10th becomes 5th to 9th.
        bo.ds.set(QStringLiteral("enddat"), Value(newBegin.addDays(-1)));
        return bo.write();
    case TerminKonflikt::Unterbrechen: {
        // Splits the entry around the new period: 5th to 20th against 10th to 12th leaves 5th to
        // 9th here, and the copy below runs from the 13th to the 20th.
        bo.ds.set(QStringLiteral("enddat"), Value(newBegin.addDays(-1)));
        if (!bo.write())
            return false;
        boTermin rest;
        rest.llogdatachange = true;
        // The stored end has just been shortened, so the end of the remainder comes from k, which
        // still holds the old one. The 0 leaves the copy with the same staff member.
        return rest.copy(k.termid, 0, ne.addDays(1), k.end);
    }
    case TerminKonflikt::BeginnAnpassen:
        // The entry now starts the day after the new period: 11th to 20th against an end on the
        // 12th becomes 13th to 20th.
        bo.ds.set(QStringLiteral("beginndat"), Value(ne.addDays(1)));
        return bo.write();
    case TerminKonflikt::Loeschen:
        return bo.delete_();
    }
    return false;
}

// ---------------------------------------------------------------- transfer

int copyterminto(qint64 termid, const QList<qint64> &adrnrs)
{
    boTermin src;
    if (!src.read(Value(termid)))
        return 0;
    const qint64 own = src.ds.value(QStringLiteral("adrnr")).toInt();
    boTermin bo;
    bo.lmailtriggeractive = true;
    bo.llogdatachange = true;
    int n = 0;
    // Only these fields are taken over, so anything else an entry holds is left as new_ sets it
    // up. A field that should follow the entry to other staff members has to be added here.
    static const char *const fields[] = {"beginndat", "enddat",  "beginnzeit", "endzeit", "ganztag", "typ",
                                         "kategorie", "betreff", "text",       "status",  "fehlzeit"};
    // The copies stand together: a copy that cannot be written is passed over.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Termin übertragen");
    setup.table = QStringLiteral("termin");
    setup.tell = true;
    // setup is moved into the run and must not be used after this, so its settings come first.
    BatchRun run(std::move(setup));
    if (!run.start())
        return 0;
    // The list is not checked for duplicates: a number that appears twice gets two copies.
    for (const qint64 adrnr : adrnrs) {
        if (adrnr <= 0 || adrnr == own)
            continue;
        // Each copy is a unit of its own, and new_ starts a fresh record in the shared bo each
        // time. A unit that returns false is not counted, and the loop goes on with the next
        // number.
        const bool copied = run.unit([&] {
            if (!bo.new_())
                return false;
            bo.ds.set(QStringLiteral("adrnr"), Value(adrnr));
            for (const char *f : fields)
                bo.ds.set(QString::fromLatin1(f), src.ds.value(QString::fromLatin1(f)));
            return bo.write();
        });
        if (copied)
            ++n;
    }
    // The count holds only once the batch is committed. If that fails the result is 0, however
    // many units succeeded before.
    return run.commit() ? n : 0;
}

} // namespace kita
