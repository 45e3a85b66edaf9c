/*
 * Numbers new staff records, checks employments against a leaving date and supplies names,
 * functions and periods for choices. The reads report an outcome that keeps a failed read apart
 * from one without rows. The record methods pass that difference on, while the free functions that
 * read give an empty result for both. mitarbeiterZeitraum settles the two bounds that
 * mitarbeiterImZeitraum expects to be valid dates.
 */
#include "children/stafffunctions.h"

#include "children/childsave.h"
#include "data/datareader.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/strings.h"

namespace kita {

namespace {

// Both constructors go through here, so a changed setting applies to staff records and to their
// functions alike.
void preset(xbo &bo, const char *table, const char *key, const char *dsid, const char *name)
{
    bo.define({.table = table,
               .key = key,
               .dsid = dsid,
               .name = name,
               .path = "%d\\",
               .mode = "o",
               .bufferoriginal = true,
               .logdatachange = true});
}

} // namespace

bomitarb::bomitarb()
{
    preset(*this, "mitarb", "adrnr", "mi", "Mitarbeiter");
}

bool bomitarb::beforesavedataset()
{
    // A stored record with id 0 keeps it; numbering is for new records, and an id already entered
    // is not replaced.
    if (lnew && ds.value(QStringLiteral("mabid")).toInt() == 0 && !opt::mabidmanuell()) {
        const std::optional<qint64> next = getmabid();
        // Returning here skips the base class method and leaves the record without an id.
        if (!next)
            return false;
        ds.set(QStringLiteral("mabid"), Value(*next));
    }
    return xbo::beforesavedataset();
}

std::optional<qint64> bomitarb::getmabid()
{
    QueryResult r;
    // The ids that cannot be read give no number: one begun again at 1 would be given twice.
    const ReadOutcome read = readDataRows(cdsid, QStringLiteral("%d\\mitarb m"),
                                          QStringLiteral("max(m.mabid)"), QString(), {}, QString(), r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read == ReadOutcome::None)
        return 1;
    // Gaps are not filled: with the ids 1, 2 and 7 the next one is 8.
    return r.first(Value(qint64(0))).toInt() + 1;
}

// The record of adrnr is left out of the search, so a staff member's own id does not count as
// taken. An optional tested by itself tells only whether there is an answer; a caller must look at
// the value inside to learn which.
std::optional<bool> bomitarb::isuniquemabid(qint64 id, qint64 adrnr)
{
    QueryResult r;
    switch (readDataRows(cdsid, QStringLiteral("%d\\mitarb m"), QStringLiteral("m.adrnr"),
                         QStringLiteral("m.mabid = ? AND m.adrnr <> ?"), {id, adrnr}, QString(), r)) {
    case ReadOutcome::Rows:
        return false;
    case ReadOutcome::None:
        return true;
    case ReadOutcome::Failed:
        break;
    }
    return std::nullopt;
}

std::optional<QDate> bomitarb::getdateoffirstanstellung(qint64 adrnr)
{
    if (adrnr <= 0)
        return QDate();
    QueryResult r;
    const ReadOutcome read =
        readChildRows(QStringLiteral("an"), QStringLiteral("%d\\anstell a"), QStringLiteral("a.beginndat"),
                      QStringLiteral("a.adrnr = ?"), {adrnr}, QStringLiteral("a.beginndat"), r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    // The rows come sorted by begin, and an employment without a begin may stand first. Passing
    // over invalid dates makes the first valid one the earliest.
    for (const auto &row : r.rows)
        if (row.at(0).toDate().isValid())
            return row.at(0).toDate();
    return QDate();
}

bool bomitarb::validateaustritt()
{
    const QDate leave = ds.value(QStringLiteral("austrdat")).toDate();
    const qint64 adrnr = ds.value(QStringLiteral("adrnr")).toInt();
    QueryResult r;
    // Without a leaving date or a saved person there is nothing to compare, so the check passes
    // without a query.
    if (!leave.isValid() || adrnr <= 0)
        return true;
    const ReadOutcome read = readChildRows(
        QStringLiteral("an"), QStringLiteral("%d\\anstell a"), QStringLiteral("a.beginndat, a.enddat"),
        QStringLiteral("a.adrnr = ?"), {adrnr}, QStringLiteral("a.beginndat"), r);
    // Employments that cannot be read (told) are no absence of open ones.
    if (read == ReadOutcome::Failed)
        return false;
    if (read == ReadOutcome::None)
        return true;
    int open = 0;
    for (const auto &row : r.rows) {
        const QDate end = row.at(1).toDate();
        // A missing end counts as open, an end on the leaving day does not: for leaving on
        // 2025-08-31 an employment ending that day passes and one ending 2025-09-01 counts.
        if (!end.isValid() || end > leave)
            ++open;
    }
    if (open == 0)
        return true;
    MsgInfo(QStringLiteral("Es bestehen noch Anstellungen, die über das Austrittsdatum hinaus gültig sind.\n"
                           "Bitte passen Sie das Ende dieser Anstellungen an."));
    return false;
}

QString bomitarb::getdorazedestatusinfo() const
{
    const bool linked = !ds.value(QStringLiteral("klguid")).toString().trimmed().isEmpty();
    const bool kept = ds.value(QStringLiteral("klstatus")).toString().trimmed() == u"P";
    QString text = linked ? QStringLiteral("MitarbeiterIn ist nach DORAZEDE übertragen.")
                          : QStringLiteral("MitarbeiterIn ist nicht nach DORAZEDE übertragen.");
    // The exemption is independent of the link, so its sentence can follow either of the two
    // texts.
    if (kept)
        text += QStringLiteral(" MitarbeiterIn ist vom Abgleich mit DORAZEDE ausgenommen.");
    return text;
}

bomabfun::bomabfun()
{
    preset(*this, "mabfun", "mfnr", "mf", "Funktion/Qualifikation");
    cautokeymode = QStringLiteral("Md");
    lappendonsave = true;
}

bool isFuehrungszeugnis(const QString &betreff, const QString &funktion)
{
    const QString word = QStringLiteral("Führungszeugnis");
    // The comparison heeds case: "Erweitertes Führungszeugnis" matches, "Polizeiführungszeugnis"
    // does not.
    return betreff.contains(word) || funktion.contains(word);
}

QDate newFuehrungszeugnisDate(const QDate &stored, const QDate &start)
{
    // With 2024-05-01 stored, a start of 2025-02-10 is returned, while one of 2024-05-01 or
    // earlier gives null. Null means leave the stored date alone, not clear it.
    if (!start.isValid() || (stored.isValid() && stored >= start))
        return QDate();
    return start;
}

QString getTypOfFunktion(qint64 funr)
{
    QueryResult r;
    // A type that cannot be read (told) presets none: the user sees it and chooses one.
    if (funr <= 0 ||
        readChildRows(QStringLiteral("fu"), QStringLiteral("%d\\funktion f"), QStringLiteral("f.typ"),
                      QStringLiteral("f.funr = ?"), {funr}, QString(), r) != ReadOutcome::Rows)
        return QString();
    return r.rows.at(0).at(0).toString().trimmed();
}

QList<QPair<qint64, QString>> funktionen()
{
    QList<QPair<qint64, QString>> out;
    QueryResult r;
    // A list for a choice: one that cannot be read (told) offers nothing.
    if (readChildRows(QStringLiteral("fu"), QStringLiteral("%d\\funktion f"), QStringLiteral("f.funr, f.bez"),
                      QString(), {}, QStringLiteral("f.bez"), r) == ReadOutcome::Rows)
        for (const auto &row : r.rows)
            out << qMakePair(row.at(0).toInt(), row.at(1).toString().trimmed());
    return out;
}

QPair<QDate, QDate> mitarbeiterZeitraum(const QDate &from, const QDate &to, bool stichtag)
{
    const QDate begin = from.isValid() ? from : appContext().today();
    // The open end is counted from today, not from the begin: on 2025-10-06 it is 2028-10-05. A
    // begin after that day would lie behind its own end, which the next step evens out.
    QDate end = to.isValid() ? to : stichtag ? begin : appContext().today().addDays(1095);
    if (end < begin)
        end = begin;
    return qMakePair(begin, end);
}

// Two periods overlap when each begins no later than the other ends; that is what the condition
// asks of entry and leaving date. The values are bound in the order of the question marks: to,
// none, from, none.
QList<QPair<qint64, QString>> mitarbeiterImZeitraum(const QDate &from, const QDate &to)
{
    QueryResult r;
    QList<QPair<qint64, QString>> out;
    // Staff without an entry date were never employed as far as the list knows.
    const Value none{QDate()};
    // A list for a choice: one that cannot be read (told) offers nobody.
    if (readChildRows(
            QStringLiteral("mi"), QStringLiteral("%d\\mitarb m join %d\\adressen a on a.adrnr = m.adrnr"),
            QStringLiteral("m.adrnr, a.name, a.vorname"),
            QStringLiteral("m.eintrdatum <= ? AND m.eintrdatum != ? AND (m.austrdat >= ? OR m.austrdat = ?)"),
            {to, none, from, none}, QStringLiteral("a.name, a.vorname"), r) != ReadOutcome::Rows)
        return out;
    for (const auto &row : r.rows)
        out << qMakePair(row.at(0).toInt(),
                         row.at(1).toString().trimmed() + u' ' + row.at(2).toString().trimmed());
    return out;
}

QString mitarbeiterName(qint64 adrnr)
{
    QueryResult r;
    // A name for a choice's entry: one that cannot be read (told) shows none.
    if (adrnr <= 0 || readChildRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                                    QStringLiteral("a.name, a.vorname"), QStringLiteral("a.adrnr = ?"),
                                    {adrnr}, QString(), r) != ReadOutcome::Rows)
        return QString();
    // The outcome Rows was checked above, which is what allows the access to row 0.
    return r.rows.at(0).at(0).toString().trimmed() + u' ' + r.rows.at(0).at(1).toString().trimmed();
}

} // namespace kita
