// The replacement of a period's appointments by the absences of a period file: every
// existing appointment of the mapped kinds that touches the period is taken up first,
// each absence then finds its identical appointment, a protected one covering it, an
// appointment it continues, or waits as new; afterwards the appointments reaching beyond
// the period are cut or extended, those inside it that no absence matched are reused for
// the waiting absences or deleted, and the rest of the waiting absences are created.
#include "data/datareader.h"
#include "exports/periodimport.h"
#include "staff/appointments.h"
#include "util/appcontext.h"
#include "util/messages.h"

namespace kita {

namespace {

bool exported(const QString &state)
{
    return state == u"x" || state == u"c";
}

} // namespace

// The text of the file's code is preferred, as it is finer than the kind: 20 gives "unbezahlt
// krank" where the kind is just K.
QString diCSVFehlzeitenP::subjectOf(const QString &code, const QString &kind) const
{
    const QString text = getFZBez(code, true);
    return text.isEmpty() ? getTerminArtBez(kind) : text;
}

bool diCSVFehlzeitenP::readFehlzeiten()
{
    aterm.clear();
    anewterm.clear();
    // The values follow the order of the question marks below. kindCondition gets the list
    // afterwards, because its condition stands last in the query.
    QList<Value> params{Value(false), Value(dImportBeg), Value(dImportEnd), Value(dImportBeg),
                        Value(dImportBeg)};
    const QString kinds = kindCondition(params);
    QueryResult r;
    // For a period of May, 28 Apr to 3 May is found by the second date condition; a single day on
    // 28 Apr without an end is not. Protected appointments and those of staff the file does not
    // name are read too and sorted out later. The order matters, since the searches below take the
    // first match.
    if (readDataRows(
            QStringLiteral("te"),
            QStringLiteral("%d\\termin t LEFT JOIN %d\\adressen a ON a.adrnr = t.adrnr AND a.mnr = t.mnr"),
            QStringLiteral("t.termid, t.adrnr, t.typ, t.beginndat, t.enddat, t.fix, t.betreff, "
                           "t.expstatus, a.fname"),
            QStringLiteral("(t.storno = ? or t.storno is null) and "
                           "((t.beginndat >= ? and t.beginndat <= ?) or "
                           "(t.beginndat < ? and t.enddat >= ?)) and ") +
                kinds,
            params, QStringLiteral("t.beginndat, t.termid"), r) == ReadOutcome::Failed)
        return false;
    for (int i = 0; i < r.size(); ++i) {
        Row row;
        row.termid = r.value(i, QStringLiteral("termid")).toInt();
        row.adrnr = r.value(i, QStringLiteral("adrnr")).toInt();
        row.typ = r.value(i, QStringLiteral("typ")).toString().trimmed();
        row.sbegStored = r.value(i, QStringLiteral("beginndat")).toDate();
        row.sendStored = r.value(i, QStringLiteral("enddat")).toDate();
        const QDate e = row.sendStored.isValid() ? row.sendStored : row.sbegStored;
        // The absences of the file are cut to the period too, so the days can be compared for
        // equality. An appointment of 28 Apr to 3 May counts as 1 to 3 May in a period of May,
        // with reach L.
        row.pbeg = std::max(row.sbegStored, dImportBeg);
        row.pend = std::min(e, dImportEnd);
        const bool left = row.sbegStored<dImportBeg, right = e> dImportEnd;
        row.reach = left && right ? QStringLiteral("B")
                    : left        ? QStringLiteral("L")
                    : right       ? QStringLiteral("R")
                                  : QString();
        // 0 is unmatched and 9 protected. Matching sets 4 when the front is continued, 5 for the
        // end, 6 for both in one, 7 when a second part was added, and 8 for identical days.
        row.state = r.value(i, QStringLiteral("fix")).toBool() ? 9 : 0;
        row.name = r.value(i, QStringLiteral("fname")).toString().trimmed();
        row.subject = r.value(i, QStringLiteral("betreff")).toString().trimmed();
        row.expstatus = r.value(i, QStringLiteral("expstatus")).toString().trimmed();
        aterm << row;
    }
    return true;
}

// False means that nothing may be written, either because the appointments could not be read or
// because the user refused; m_termsunread tells the two apart.
bool diCSVFehlzeitenP::getAlteFehlzeiten()
{
    {
        // Not read, the appointments are not none: the file's would be written beside them.
        // Told in the protocol, which names the file.
        ReadFailuresToldByCaller told;
        if (!readFehlzeiten()) {
            m_termsunread = true;
            addLog(QStringLiteral("Die vorhandenen Termine konnten nicht gelesen werden. Aus der Datei wurde "
                                  "nichts übernommen."),
                   QStringLiteral("red"));
            return false;
        }
    }
    // Only the unprotected appointments of the staff the file names can change.
    int touched = 0;
    // Counted before the matching, so appointments that later prove identical are part of the
    // number shown.
    for (const Row &r : std::as_const(aterm))
        if (r.state != 9 && afilestaff.contains(r.adrnr))
            ++touched;
    if (touched == 0 || !lAskForRewrite || lSilent || appContext().silent())
        return true;
    return MsgYesNo(
        QStringLiteral("Für den Importzeitraum von ") + germanDate(dImportBeg) + QStringLiteral(" bis ") +
        germanDate(dImportEnd) + QStringLiteral(" sind bereits ") + QString::number(touched) +
        QStringLiteral(" Termine vorhanden.") +
        QStringLiteral("\n\nSollen diese Termine durch den nachfolgenden Import ersetzt werden?"));
}

// The order of the tests decides: an identical appointment comes first, even a protected one, then
// a protected one covering the absence, then one to continue across an edge of the period. What is
// left waits in anewterm and is written by rewriteExistingTermine. All four outcomes count in
// nFZCount.
void diCSVFehlzeitenP::addFehlzeit()
{
    nfixidx = -1;
    if (isIdenticFehlzeit()) {
    } else if (isFixCovered()) {
        const Row &f = aterm.at(nfixidx);
        addLogTermin(QString(),
                     QStringLiteral("<span class=\"orange\">überlagert von geschütztem Termin von ") +
                         germanDate(f.pbeg) + QStringLiteral(" bis ") + germanDate(f.pend) +
                         QStringLiteral("</span>"));
    } else if (!((isStartTermin() || isEndTermin()) && enlargeExistingTermin())) {
        pushNewTermin();
        addLogTermin(QStringLiteral("NEU:"), QString(), QStringLiteral("green"));
    }
    ++nFZCount;
}

bool diCSVFehlzeitenP::isIdenticFehlzeit()
{
    // The kind is compared and not the code, so a change from 05 to 11 leaves the record and its
    // subject as they are.
    for (Row &r : aterm)
        if (r.adrnr == nAdrNr && r.typ == cTerminArt && r.pbeg == dBegDat && r.pend == dEndDat) {
            ++nFZSameCount;
            // Without a reach and with state 8, rewriteExistingTermine passes the row by. An
            // appointment of 28 Apr to 3 May matched by 1 to 3 May thus keeps its April days.
            // State 9 stays, so that isFixCovered still finds the row.
            r.reach.clear();
            if (r.state != 9)
                r.state = 8;
            return true;
        }
    return false;
}

bool diCSVFehlzeitenP::isFixCovered()
{
    for (int i = 0; i < aterm.size(); ++i) {
        const Row &r = aterm.at(i);
        // The protected appointment must hold all days of the absence; a partial overlap does not
        // count.
        if (r.state == 9 && r.adrnr == nAdrNr && r.typ == cTerminArt && r.pbeg <= dBegDat &&
            dEndDat <= r.pend) {
            nfixidx = i;
            return true;
        }
    }
    return false;
}

bool diCSVFehlzeitenP::enlargeExistingTermin()
{
    Row *row = nullptr;
    // State 4 is still open, because an appointment continued at the start of the period may also
    // take an absence at its end.
    for (Row &r : aterm)
        if ((r.state == 0 || r.state == 4) && r.adrnr == nAdrNr && r.typ == cTerminArt) {
            row = &r;
            break;
        }
    if (!row)
        return false;
    const QDate b = row->sbegStored, e = row->sendStored.isValid() ? row->sendStored : b;
    // Example for May: an appointment of 20 Apr to 10 Jun was continued by 1 to 5 May and now
    // meets 27 to 31 May. It keeps 20 Apr to 5 May and gets 27 May to 10 Jun as its second part.
    // Tested first, since the branch for the end alone would overwrite nbeg and lose the front.
    if (e > dImportEnd && isEndTermin() && row->nend.isValid() && row->nend < dImportEnd) {
        row->sbeg = dBegDat;
        row->send = e;
        row->state = 7;
    } else if (b < dImportBeg && isStartTermin()) {
        row->nbeg = b;
        if (e > dImportEnd && isEndTermin()) {
            row->nend = e;
            row->state = 6;
        } else {
            // The end follows the file and may move either way: 28 Apr to 3 May with an absence of
            // 1 to 8 May becomes 28 Apr to 8 May.
            row->nend = dEndDat;
            row->state = 4;
        }
    } else if (e > dImportEnd && isEndTermin()) {
        // 29 May to 10 Jun with an absence of 27 to 31 May becomes 27 May to 10 Jun.
        row->nbeg = dBegDat;
        row->nend = e;
        row->state = 5;
    } else {
        return false;
    }
    addLogTermin(QStringLiteral("AENDERUNG:"),
                 QStringLiteral("<span class=\"grey\">Bestehender Termin wird fortgeführt ") + germanDate(b) +
                     QStringLiteral(" bis ") + germanDate(e) + QStringLiteral("</span>"));
    return true;
}

void diCSVFehlzeitenP::pushNewTermin()
{
    anewterm << NewTerm{nAdrNr, cTerminArt, dBegDat, dEndDat, cArt, cName, cAdrPersonID};
}

bool diCSVFehlzeitenP::popNewTermin()
{
    if (anewterm.isEmpty())
        return false;
    // Overwrites the current absence fields, which writeTermin and the log read. It takes the same
    // entry that rewriteExistingTermine has just checked with last().
    const NewTerm t = anewterm.takeLast();
    nAdrNr = t.adrnr;
    cTerminArt = t.kind;
    dBegDat = t.beg;
    dEndDat = t.end;
    cArt = t.code;
    cName = t.name;
    cAdrPersonID = t.personId;
    return true;
}

void diCSVFehlzeitenP::rewriteExistingTermine()
{
    const QDate p1 = dImportBeg, p2 = dImportEnd;
    for (int i = 0; i < aterm.size(); ++i) {
        const Row &r = aterm.at(i);
        // Protected appointments and those of staff the file does not name keep their days.
        if (r.state == 9 || !afilestaff.contains(r.adrnr))
            continue;
        const QDate b = r.sbegStored, e = r.sendStored.isValid() ? r.sendStored : b;
        // Appointments crossing an edge of the period. Without new days, the part inside the
        // period is cut out. Take 20 Apr to 10 Jun and a period of May: continued only from 27
        // May, the record keeps 20 to 30 Apr and a copy gets 27 May to 10 Jun; continued only up
        // to 5 May, the record becomes 1 to 10 Jun and the copy gets 20 Apr to 5 May.
        if (!r.reach.isEmpty()) {
            if (!r.nbeg.isValid() || !r.nend.isValid())
                shortenTermin(r.termid);
            else if (b < p1 && r.nbeg > p1)
                rewriteExTermin(r.termid, b, p1.addDays(-1), r.nbeg, r.nend);
            else if (e > p2 && r.nend < p2)
                r.sbeg.isValid() ? rewriteExTermin(r.termid, b, r.nend, r.sbeg, r.send)
                                 : rewriteExTermin(r.termid, p2.addDays(1), e, r.nbeg, r.nend);
            else
                rewriteExTermin(r.termid, r.nbeg, r.nend);
        } else if (r.state == 0) {
            // Logged as removed even when the record is then reused, because its old content is
            // gone either way.
            addLog(QStringLiteral("ENTFERNT: ") + getIntTerminInfo(i), QStringLiteral("red"));
            // A record payroll has seen keeps its staff member: for another one it is
            // cancelled, so that payroll hears of it, and the absence gets a new record.
            const bool reusable =
                !anewterm.isEmpty() && (!exported(r.expstatus) || anewterm.last().adrnr == r.adrnr);
            if (reusable && popNewTermin())
                rewriteTermin(r.termid);
            else
                deleteTermin(r.termid);
        }
    }
    // Runs after the loop, so that free records are used up before new ones are created.
    while (popNewTermin())
        newTermin();
}

// Takes the period out of an appointment: 20 Apr to 10 Jun becomes 20 to 30 Apr, with a copy for 1
// to 10 Jun. The days come from the record itself and not from the row.
void diCSVFehlzeitenP::shortenTermin(qint64 termid)
{
    if (!oTE->read(Value(termid)))
        return;
    const QDate b = oTE->ds.value(QStringLiteral("beginndat")).toDate();
    const QDate end = oTE->ds.value(QStringLiteral("enddat")).toDate();
    const QDate e = end.isValid() ? end : b;
    if (b < dImportBeg) {
        if (end.isValid() && end >= dImportBeg) {
            // If this write fails, no copy is made; it would lie beside the uncut appointment. The
            // old end was kept in e before it is overwritten here.
            oTE->ds.set(QStringLiteral("enddat"), Value(dImportBeg.addDays(-1)));
            if (!oTE->write())
                return;
        }
        if (e > dImportEnd) {
            boTermin copy;
            copy.copy(termid, 0, dImportEnd.addDays(1), e);
        }
    } else if (b <= dImportEnd && e > dImportEnd) {
        // Begins inside the period and goes on after it: the record stays and starts on the day
        // after the period.
        oTE->ds.set(QStringLiteral("beginndat"), Value(dImportEnd.addDays(1)));
        oTE->write();
    }
}

void diCSVFehlzeitenP::rewriteExTermin(qint64 termid, const QDate &beg, const QDate &end, const QDate &beg2,
                                       const QDate &end2)
{
    if (!oTE->read(Value(termid)))
        return;
    // Unchanged days are not written: a write would mark an exported absence as changed.
    if (oTE->ds.value(QStringLiteral("beginndat")).toDate() != beg ||
        oTE->ds.value(QStringLiteral("enddat")).toDate() != end) {
        oTE->ds.set(QStringLiteral("beginndat"), Value(beg));
        oTE->ds.set(QStringLiteral("enddat"), Value(end));
        if (!oTE->write())
            return;
    }
    // Reached only when the first part has its days, so that the two parts do not overlap.
    if (beg2.isValid()) {
        boTermin copy;
        copy.copy(termid, 0, beg2, end2);
    }
}

bool diCSVFehlzeitenP::rewriteTermin(qint64 termid)
{
    return oTE->read(Value(termid)) && writeTermin();
}

bool diCSVFehlzeitenP::newTermin()
{
    return oTE->new_() && writeTermin();
}

bool diCSVFehlzeitenP::deleteTermin(qint64 termid)
{
    // Only a successful removal is counted; a reused record does not appear in this number.
    if (termid <= 0 || !removeAppointment(termid))
        return false;
    ++nFZDeleteCount;
    return true;
}

// Writes the current absence into the record held by oTE, be it new or reused. Every field that
// could carry something of a former appointment is therefore set, including the times and the
// vacation days.
bool diCSVFehlzeitenP::writeTermin()
{
    static const QString kinds = QStringLiteral("SLKURWFGMCBEA");
    Record &ds = oTE->ds;
    ds.set(QStringLiteral("adrnr"), Value(nAdrNr));
    ds.set(QStringLiteral("beginndat"), Value(dBegDat));
    ds.set(QStringLiteral("enddat"), Value(dEndDat));
    ds.set(QStringLiteral("beginnzeit"), Value(QString()));
    ds.set(QStringLiteral("endzeit"), Value(QString()));
    ds.set(QStringLiteral("ganztag"), Value(true));
    // The length is checked as well, because contains would also accept an empty text or a run of
    // letters such as LK. With another kind, typ, subtyp and fehlzeit stay as they are.
    if (cTerminArt.size() == 1 && kinds.contains(cTerminArt)) {
        // Has to be compared before typ is set, or the change of kind would go unnoticed.
        if (ds.value(QStringLiteral("typ")).toString().trimmed() != cTerminArt)
            ds.set(QStringLiteral("subtyp"), Value(QString())); // a code of the former kind
        ds.set(QStringLiteral("typ"), Value(cTerminArt));
        // A reused record of another kind must not keep counting as an absence.
        ds.set(QStringLiteral("fehlzeit"), Value(isFehlzeitArt(cTerminArt)));
    }
    ds.set(QStringLiteral("betreff"), Value(subjectOf(cArt, cTerminArt)));
    ds.set(QStringLiteral("urlaubtage"), Value(0.0));
    if (!oTE->write())
        return false;
    // A reused record counts as added as well.
    ++nFZAddCount;
    return true;
}

// prefix and suffix go into the log unescaped, since callers pass markup in them; the texts from
// file and database are escaped by the info methods.
void diCSVFehlzeitenP::addLogTermin(const QString &prefix, const QString &suffix, const QString &cls)
{
    addLog((prefix.isEmpty() ? QString() : prefix + u' ') + getExtTerminInfo() +
               (suffix.isEmpty() ? QString() : u' ' + suffix),
           cls);
}

QString diCSVFehlzeitenP::getExtTerminInfo(bool onlyDays) const
{
    QString days = germanDate(dBegDat);
    if (dEndDat.isValid() && dEndDat != dBegDat)
        days += QStringLiteral(" bis ") + germanDate(dEndDat);
    if (onlyDays)
        return days;
    return days + QStringLiteral(", ") + subjectOf(cArt, cTerminArt).toHtmlEscaped() + QStringLiteral(" (") +
           cName.toHtmlEscaped() + QStringLiteral(", ") + cAdrPersonID.toHtmlEscaped() + u')';
}

QString diCSVFehlzeitenP::getIntTerminInfo(int idx, bool onlyDays) const
{
    const Row &r = aterm.at(idx);
    // Shows the stored days and not those cut to the period, so the log names the whole
    // appointment.
    QString days = germanDate(r.sbegStored);
    if (r.sendStored.isValid() && r.sendStored != r.sbegStored)
        days += QStringLiteral(" bis ") + germanDate(r.sendStored);
    if (onlyDays)
        return days;
    return days + QStringLiteral(", ") + r.subject.toHtmlEscaped() + QStringLiteral(" (") +
           r.name.toHtmlEscaped() + u')';
}

} // namespace kita
