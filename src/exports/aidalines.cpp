// The reconciliation of one line of the line-by-line absence import with the staff
// member's existing absences around it.
#include "data/datareader.h"
#include "exports/aidaimport.h"
#include "staff/appointments.h"

namespace kita {

// A line from Monday to Friday is viewed from the Friday before it to the Monday after it. An
// absence ending on that Friday or beginning on that Monday therefore counts as a neighbour and
// can be joined with the line. Both weekday tests look only at the line's own first and last day.
void diCSVFehlzeiten::setViewZeitraum()
{
    // One day on each side, across a weekend.
    dViewBegDat = dBegDat.addDays(dBegDat.dayOfWeek() == Qt::Monday ? -3 : -1);
    dViewEndDat = dEndDat.addDays(dEndDat.dayOfWeek() == Qt::Friday ? 3 : 1);
}

// Fills afza with the person's absences in the widened period, sorted by first day;
// updateFehlzeitAbschnitte relies on that order. An outcome other than Rows is handed on with afza
// already emptied, so entries of the previous line cannot be taken for this one's.
ReadOutcome diCSVFehlzeiten::getFehlzeitenOfPerson()
{
    setViewZeitraum();
    afza.clear();
    nfzaidx = -1;
    // These seven values stand in the order of the question marks in the condition below. An
    // appointment matches if it begins inside the view, or begins before it and ends on its first
    // day or later. The text from kindCondition is appended last, so its own placeholders follow
    // these seven.
    QList<Value> params{Value(nAdrNr),      Value(false),       Value(false),      Value(dViewBegDat),
                        Value(dViewEndDat), Value(dViewBegDat), Value(dViewBegDat)};
    const QString kinds = kindCondition(params);
    // Appointments with times take part only as the same absence of a line with the same
    // times, so that a repeated line finds them; the merging and cutting walk whole days.
    QueryResult r;
    if (const ReadOutcome read = readDataRows(
            QStringLiteral("te"), QStringLiteral("%d\\termin t"),
            QStringLiteral("t.termid, t.typ, t.beginndat, t.enddat, t.beginnzeit, t.endzeit, t.ganztag"),
            QStringLiteral("t.adrnr = ? and (t.storno = ? or t.storno is null) and "
                           "(t.fix = ? or t.fix is null) and "
                           "((t.beginndat >= ? and t.beginndat <= ?) or "
                           "(t.beginndat < ? and t.enddat >= ?)) and ") +
                kinds,
            params, QStringLiteral("t.beginndat, t.termid"), r);
        read != ReadOutcome::Rows)
        return read;
    for (int i = 0; i < r.size(); ++i) {
        Entry e;
        e.termid = r.value(i, QStringLiteral("termid")).toInt();
        e.art = r.value(i, QStringLiteral("typ")).toString().trimmed();
        e.beg = r.value(i, QStringLiteral("beginndat")).toDate();
        e.end = r.value(i, QStringLiteral("enddat")).toDate();
        // Without an end date the appointment counts as one day, so the comparisons below work
        // with two valid dates.
        if (!e.end.isValid())
            e.end = e.beg;
        e.begz = r.value(i, QStringLiteral("beginnzeit")).toString().trimmed();
        e.endz = r.value(i, QStringLiteral("endzeit")).toString().trimmed();
        e.ganztag = r.value(i, QStringLiteral("ganztag")).toBool();
        // A timed appointment stays only if the line has a start time too and both days agree. Its
        // times are compared later, in isSameFehlzeit.
        if (!e.ganztag && (cBegZeit.isEmpty() || e.beg != dBegDat || e.end != dEndDat))
            continue;
        afza << e;
    }
    // The filter above can drop every row that was read, so the result depends on afza and not on
    // the query.
    return afza.isEmpty() ? ReadOutcome::None : ReadOutcome::Rows;
}

// Looks for an entry with the same days and times and leaves its index in nfzaidx, or -1 if there
// is none. The kind is not compared: updateFehlzeit deals with an entry of another kind. The first
// match wins.
bool diCSVFehlzeiten::isSameFehlzeit()
{
    nfzaidx = -1;
    for (int i = 0; i < afza.size(); ++i) {
        const Entry &e = afza.at(i);
        if (e.beg != dBegDat || e.end != dEndDat)
            continue;
        // For a whole-day line an empty start time on both sides is enough; the end times are then
        // not looked at.
        if ((cBegZeit.isEmpty() && e.begz.isEmpty()) || (cBegZeit == e.begz && cEndZeit == e.endz)) {
            nfzaidx = i;
            return true;
        }
    }
    return false;
}

void diCSVFehlzeiten::addFehlzeit()
{
    // The record is filled and written only if new_() succeeded. A failure in either step ends in
    // the red log entry and the error count below.
    const bool created = oTE->new_() && [this] {
        Record &ds = oTE->ds;
        ds.set(QStringLiteral("adrnr"), Value(nAdrNr));
        ds.set(QStringLiteral("beginndat"), Value(dBegDat));
        ds.set(QStringLiteral("beginnzeit"), Value(cBegZeit));
        ds.set(QStringLiteral("enddat"), Value(dEndDat));
        ds.set(QStringLiteral("endzeit"), Value(cEndZeit));
        // An empty start time is what makes a line a whole-day absence, here as in isSameFehlzeit.
        ds.set(QStringLiteral("ganztag"), Value(cBegZeit.isEmpty()));
        ds.set(QStringLiteral("typ"), Value(cArt));
        ds.set(QStringLiteral("fehlzeit"), Value(isFehlzeitArt(cArt)));
        ds.set(QStringLiteral("betreff"), Value(betreff()));
        ds.set(QStringLiteral("urlaubtage"), Value(nUrlaubTage));
        return oTE->write();
    }();
    if (created) {
        addPersonLog(QStringLiteral("green"), QStringLiteral("Termin angelegt: ") + getTerminBeschreibung());
        ++nFZAddCount;
        ++nFZCount;
    } else {
        addPersonLog(QStringLiteral("red"),
                     QStringLiteral("!Termin konnte nicht angelegt werden: ") + getTerminBeschreibung());
        ++nErrorCount;
    }
}

// Changes the kind of an existing appointment and leaves its dates alone. An equal kind is only
// counted as unchanged, without a write or a log entry.
void diCSVFehlzeiten::updateFehlzeit(int idx)
{
    const Entry &e = afza.at(idx);
    if (e.art == cArt) {
        ++nFZSameCount;
        return;
    }
    if (!oTE->read(Value(e.termid)))
        return;
    oTE->ds.set(QStringLiteral("typ"), Value(cArt));
    // A subtype names a code of the former kind.
    oTE->ds.set(QStringLiteral("subtyp"), Value(QString()));
    if (isFehlzeitArt(cArt))
        oTE->ds.set(QStringLiteral("fehlzeit"), Value(true));
    if (!oTE->write())
        return;
    // The list entry still holds the former kind, since only the database record was changed; that
    // gives the "von" part of the text.
    addPersonLog(QStringLiteral("gray"), QStringLiteral("Terminart geändert: von '") +
                                             getTerminArtBez(e.art) + QStringLiteral("' auf ") +
                                             getTerminBeschreibung());
    ++nFZUpdateCount;
    ++nFZCount;
}

// Writes the new period to the database only. The entry in afza keeps the dates as they were read,
// so a caller that needs the new ones must remember them itself, as updateFehlzeitAbschnitte does
// with carrierFirst.
bool diCSVFehlzeiten::updateFehlzeitZeitraum(int idx, const QDate &beg, const QDate &end)
{
    if (!oTE->read(Value(afza.at(idx).termid)))
        return false;
    oTE->ds.set(QStringLiteral("beginndat"), Value(beg));
    oTE->ds.set(QStringLiteral("enddat"), Value(end));
    if (!oTE->write())
        return false;
    ++nFZUpdateCount;
    ++nFZCount;
    return true;
}

// The entry stays in afza after the removal. Indexes therefore remain valid for the loops that
// call this method, and the entry can still be described in the log.
bool diCSVFehlzeiten::deleteFehlzeit(int idx)
{
    if (!removeAppointment(afza.at(idx).termid))
        return false;
    addPersonLog(QStringLiteral("red"), QStringLiteral("Termin entfernt: ") + getTerminBeschreibung(idx));
    ++nFZDeleteCount;
    ++nFZCount;
    return true;
}

bool diCSVFehlzeiten::copyFehlzeitAufZeitraum(int idx, const QDate &beg, const QDate &end)
{
    // The copy uses an object of its own, so the record loaded in oTE is not replaced.
    boTermin copy;
    return copy.copy(afza.at(idx).termid, nAdrNr, beg, end);
}

// Joins the line with the whole-day absences of its kind that overlap or touch it. One of them
// becomes the carrier, which holds the line's days; the others are shortened, merged into it or
// removed. Example: with a line from the 4th to the 9th, an entry from the 1st to the 5th is
// extended to the 9th and becomes the carrier. A second entry from the 8th to the 12th then
// stretches the carrier to the 1st to 12th and is deleted.
void diCSVFehlzeiten::updateFehlzeitAbschnitte()
{
    const QDate B = dBegDat, E = dEndDat;
    int carrier = -1, lastMerged = -1;
    QDate carrierFirst;
    // One letter per step that shaped the carrier: E it already contained the line, V its end was
    // extended, F its beginning was moved forward, K it was replaced by the line's period, Z
    // another entry was merged into it. They select the log text at the end.
    QString letters;
    for (int i = 0; i < afza.size(); ++i) {
        const Entry &x = afza.at(i);
        if (x.art != cArt || !x.ganztag)
            continue;
        const QDate b = x.beg, e = x.end;
        if (B >= b && E <= e) {
            carrier = i;
            carrierFirst = b;
            letters += u'E';
        } else if (B >= b && E > e) {
            if (carrier < 0) {
                updateFehlzeitZeitraum(i, b, E);
                carrier = i;
                carrierFirst = b;
                letters += u'V';
            } else if (b < B) {
                // The carrier already holds the line's days, so this entry keeps only its days
                // before the line.
                updateFehlzeitZeitraum(i, b, B.addDays(-1));
            } else {
                // It begins on the line's first day behind the carrier, which holds its days.
                deleteFehlzeit(i);
            }
        } else if (B < b && e > E) {
            if (carrier < 0) {
                updateFehlzeitZeitraum(i, B, e);
                carrier = i;
                carrierFirst = B;
                letters += u'F';
            } else {
                // The carrier's first day comes from carrierFirst, because afza still shows the
                // period it had before this run.
                updateFehlzeitZeitraum(carrier, carrierFirst, e);
                deleteFehlzeit(i);
                lastMerged = i;
                letters += u'Z';
            }
        } else {
            if (carrier < 0) {
                updateFehlzeitZeitraum(i, B, E);
                carrier = i;
                carrierFirst = B;
                letters += u'K';
            } else {
                deleteFehlzeit(i);
            }
        }
    }
    // No whole-day absence of this kind lies in or next to the period, so the line becomes a new
    // appointment.
    if (carrier < 0) {
        addFehlzeit();
        return;
    }
    const QString line = getTerminBeschreibung(), held = getTerminBeschreibung(carrier);
    QString text;
    // Z is tested first because it follows another letter: the example above yields "VZ" and must
    // be reported as a merge, not as an extension.
    if (letters.contains(u'Z')) {
        const QDate first = letters.contains(u'V') ? afza.at(carrier).beg : B;
        text = QStringLiteral("Der importierte Termin (") + line +
               QStringLiteral(") wurde mit bestehenden Terminen zusammengeführt vom ") + germanDate(first) +
               QStringLiteral(" bis ") + germanDate(afza.at(lastMerged).end) + u'.';
    } else if (letters.contains(u'K')) {
        text = QStringLiteral("Der bestehende Termin (") + held + QStringLiteral(") wurde geändert zu (") +
               line + QStringLiteral(").");
    } else if (letters.contains(u'V')) {
        text = QStringLiteral("Der bestehende Termin (") + held +
               QStringLiteral(") wurde verlängert bis zum ") + germanDate(E) + u'.';
    } else if (letters.contains(u'F')) {
        text = QStringLiteral("Der bestehende Termin (") + held + QStringLiteral(") beginnt jetzt ab ") +
               germanDate(B) + u'.';
    } else {
        text = QStringLiteral("Der importierte Termin (") + line +
               QStringLiteral(") ist im bestehenden Termin (") + held + QStringLiteral(") enthalten.");
    }
    addPersonLog(QStringLiteral("gray"), text);
}

// Takes the line's days out of the whole-day absences of its kind. An entry strictly inside the
// view is deleted, even if it lies only on the weekend beside the line; one that reaches the
// view's edge is cut by shortenFehlzeit.
void diCSVFehlzeiten::deleteFehlzeitAbschnitte()
{
    for (int i = 0; i < afza.size(); ++i) {
        const Entry &x = afza.at(i);
        if (x.art != cArt || !x.ganztag)
            continue;
        if (x.beg > dViewBegDat && x.end < dViewEndDat)
            deleteFehlzeit(i);
        else
            shortenFehlzeit(i, dBegDat, dEndDat);
    }
}

// Cuts the days d1 to d2 out of one entry. With the 8th to the 12th, an entry from the 1st to the
// 20th becomes the 1st to 7th plus a copy from the 13th to 20th, one from the 1st to the 10th ends
// on the 7th, and one from the 10th to the 20th begins on the 13th. An entry that only touches the
// days is left as it is.
void diCSVFehlzeiten::shortenFehlzeit(int idx, const QDate &d1, const QDate &d2)
{
    const QDate b = afza.at(idx).beg, e = afza.at(idx).end;
    const QString desc = getTerminBeschreibung(idx);
    if (b < d1) {
        bool shortened = false;
        if (e >= d1)
            shortened = updateFehlzeitZeitraum(idx, b, d1.addDays(-1));
        if (e > d2) {
            copyFehlzeitAufZeitraum(idx, d2.addDays(1), e);
            addPersonLog(QStringLiteral("gray"),
                         QStringLiteral("Termin ") + desc + QStringLiteral(" wurde unterbrochen vom ") +
                             germanDate(d1) + QStringLiteral(" bis ") + germanDate(d2) + u'.');
        } else if (shortened) {
            addPersonLog(QStringLiteral("gray"), QStringLiteral("Termin ") + desc +
                                                     QStringLiteral(" wurde verkürzt auf ") +
                                                     germanDate(d1.addDays(-1)) + u'.');
        }
    } else if (b <= d2 && e > d2) {
        if (updateFehlzeitZeitraum(idx, d2.addDays(1), e))
            addPersonLog(QStringLiteral("gray"), QStringLiteral("Der Beginn des Termins ") + desc +
                                                     QStringLiteral(" wurde verschoben auf den ") +
                                                     germanDate(d2.addDays(1)) + u'.');
    }
}

} // namespace kita
