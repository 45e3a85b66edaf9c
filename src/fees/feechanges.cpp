/*
 * Appends extra fee positions to billing records in two ways: FeeChanges writes up to four
 * positions into the month vouchers of one agreement over a range of months, and
 * FeeBatchAddPositions appends its positions to many agreements or to their vouchers of one month.
 * For FeeChanges, open() presets child, payers and months, validate() counts the complete
 * positions, check() tests the records against that count, and write() changes them. The batch
 * class has the same order: validate() sets the nposcount that append() relies on during run().
 * Both writers work inside runLocked(), so a failed record undoes the whole run and the counters
 * go back to zero.
 */
#include "fees/feechanges.h"

#include "data/datareader.h"
#include "data/session.h"
#include "fees/bbeleg.h"
#include "kitayear/kindbelegung.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/options.h"
#include "util/strings.h"

namespace kita {

namespace {

// An invalid date gives an empty string, which sorts before any yyyymm text in the string
// comparisons below.
QString jmOf(const QDate &d)
{
    return d.isValid() ? formatJM(d) : QString();
}

} // namespace

// Lists the months from..to inclusive: "202411" to "202502" gives 202411, 202412, 202501 and
// 202502. An invalid month or a reversed range gives an empty list, which write() takes as a
// reason to stop before locking anything.
QStringList FeeChanges::months(const QString &from, const QString &to)
{
    QStringList list;
    if (!validJM(from) || !validJM(to))
        return list;
    // Comparing the months as text is correct because yyyymm has a fixed width with the year
    // first. The validity check above has to come before it, since the loop ends only when jm
    // sorts after to.
    for (QString jm = from; jm <= to; jm = nextJM(jm))
        list << jm;
    return list;
}

// Reads the vouchers (btyp B) of the agreement nbvnr whose month lies in from..to, so nbvnr must
// be set before the call. An empty optional means the read failed, an empty list means there are
// none. Callers must keep the two apart, because a month without a voucher gets a new one.
std::optional<QList<FeeChanges::Voucher>> FeeChanges::vouchers(const QString &from, const QString &to) const
{
    QList<Voucher> list;
    QueryResult r;
    // The order by year and month matters to open(), which takes the first and last billed voucher
    // simply from their place in the list.
    switch (readDataRows(QStringLiteral("bb"), QStringLiteral("%d\\bbeleg b"),
                         QStringLiteral("b.bgnr, b.bjahr, b.bmonat, b.bstatus"),
                         QStringLiteral("b.bvnr = ? AND b.btyp = 'B'"), {Value(nbvnr)},
                         QStringLiteral("b.bjahr, b.bmonat"), r)) {
    case ReadOutcome::Failed:
        return std::nullopt;
    case ReadOutcome::None:
        return list;
    case ReadOutcome::Rows:
        break;
    }
    for (int i = 0; i < r.size(); ++i) {
        const QString jm = formatJM(int(r.value(i, QStringLiteral("bjahr")).toInt()),
                                    int(r.value(i, QStringLiteral("bmonat")).toInt()));
        // The query fetches the vouchers of all months and the range is applied here on the
        // composed yyyymm: with from 202501, a voucher of year 2024 and month 12 becomes 202412
        // and is passed over.
        if (jm < from || jm > to)
            continue;
        list.append({jm, r.value(i, QStringLiteral("bgnr")).toInt(),
                     r.value(i, QStringLiteral("bstatus")).toString().trimmed()});
    }
    return list;
}

// Accepts the key of an agreement or of one of its vouchers and presets months, payers and the
// takeover from the agreement. Returns false when a record is not found or a read fails; the
// fields set up to then keep their new values, so the object must not be used after false.
bool FeeChanges::open(qint64 bgnr)
{
    const char *fields = "b.btyp, b.bvnr, b.kindnr, b.gueltigvon, b.gueltigbis, b.bznr, b.abznr, b.wbznr, "
                         "b.janr, b.jazahltvon, b.jazahltbis, b.jabetrag, k.austrdat";
    // The inner join on the child means that an agreement whose child record is missing counts as
    // not found.
    const auto readRecord = [&](qint64 key, QueryResult &r) {
        return readDataRows(QStringLiteral("bb"),
                            QStringLiteral("%d\\bbeleg b JOIN %d\\kind k ON k.kindnr = b.kindnr"),
                            QString::fromLatin1(fields), QStringLiteral("b.bgnr = ?"), {Value(key)},
                            QString(), r) == ReadOutcome::Rows &&
               !r.isEmpty();
    };
    QueryResult r;
    if (bgnr <= 0 || !readRecord(bgnr, r))
        return false;
    nbvnr = bgnr;
    if (r.value(0, QStringLiteral("btyp")).toString().trimmed() == u"B") {
        // Everything is preset from the voucher's agreement, never from the voucher's month.
        nbvnr = r.value(0, QStringLiteral("bvnr")).toInt();
        // The result is emptied before the second read, so that nothing of the voucher's row can
        // be mistaken for the agreement's.
        r = QueryResult();
        if (nbvnr <= 0 || !readRecord(nbvnr, r)) {
            nbvnr = 0;
            return false;
        }
    }
    // Holds r by reference and so reads the agreement's row, also when the first read had found a
    // voucher.
    auto v = [&](const char *n) { return r.value(0, QString::fromLatin1(n)); };
    nkindnr = v("kindnr").toInt();
    payers = {v("bznr").toInt(), v("abznr").toInt(), v("wbznr").toInt(), v("janr").toInt()};
    jabetrag = v("jabetrag").toMoney();
    jazahltvon = v("jazahltvon").toDate();
    jazahltbis = v("jazahltbis").toDate();

    const QDate today = appContext().today();
    const QDate begin = v("gueltigvon").toDate();
    const QDate end = v("gueltigbis").toDate();
    const QDate leaving = v("austrdat").toDate();
    if (begin.isValid()) {
        cminjm = jmOf(begin);
        // For an agreement that begins in the future the preset is its first month, not the
        // current one.
        caktjm = qMax(jmOf(today), cminjm);
        // The last month comes from the agreement's end, else from the child's leaving date, else
        // from getEndOfDivaJahr(). A date before the beginning is ignored. Example: begin 1 Sep
        // 2024, no end, leaving 31 Jul 2025 offers 202409 to 202507; opened in October 2025, the
        // preset 202510 is then cut back to 202507.
        if (end.isValid() && end >= begin)
            cmaxjm = jmOf(end);
        else if (leaving.isValid() && leaving >= begin)
            cmaxjm = jmOf(leaving);
        else
            cmaxjm = jmOf(getEndOfDivaJahr(today));
        // The fallback can lie before the beginning of a future agreement; the range then shrinks
        // to that one month instead of being reversed.
        if (cminjm > cmaxjm)
            cmaxjm = cminjm;
        // The preset month lies within the months offered.
        caktjm = qMin(caktjm, cmaxjm);
    } else {
        cminjm = cmaxjm = caktjm = jmOf(today);
    }

    // The youth office takes the fee over: what it pays is claimed from it and refunded to
    // the main payer over the months it pays, narrowed to the months already billed.
    takeover = Takeover();
    // A takeover needs an amount above zero, a youth office to claim it from and a main payer to
    // refund it to; without one of them the takeover stays reset.
    if (jabetrag > Money() && payers.janr > 0 && payers.bznr > 0) {
        QString from = jazahltvon.isValid() ? jmOf(jazahltvon) : cminjm;
        QString to = jazahltbis.isValid() ? jmOf(jazahltbis) : cmaxjm;
        QString firstBilled, lastBilled;
        // Unread, the billed months are not none; the reader told it, and nothing is preset.
        const std::optional<QList<Voucher>> found = vouchers(from, to);
        if (!found)
            return false;
        // Finds the span from the first to the last billed voucher. Months in between that are not
        // billed stay within it.
        for (const Voucher &b : *found)
            if (b.bstatus == u"A") {
                if (firstBilled.isEmpty())
                    firstBilled = b.jm;
                lastBilled = b.jm;
            }
        // Example: the office pays 202409 to 202508 and the vouchers 202410 to 202502 are billed,
        // so 202410 to 202502 is preset. With nothing billed the whole paying period stays.
        if (!firstBilled.isEmpty()) {
            from = qMax(from, firstBilled);
            to = qMin(to, lastBilled);
        }
        bobarten types;
        takeover = {true, from, to, types.getbartnrbyname(QStringLiteral("Beitragsänderung")), jabetrag};
    }
    return true;
}

// Returns the first problem as a message, or an empty string when the input is complete. It also
// sets nposcount, which check() uses for the room needed, so it has to run before check() and
// again after the positions change.
QString FeeChanges::validate()
{
    if (!validJM(cvonjm) || !validJM(cbisjm) || cvonjm > cbisjm)
        return QStringLiteral("Der gewählte Zeitraum ist ungültig!");
    nposcount = nposcounta = nposcountb = 0;
    for (int i = 0; i < 4; ++i)
        if (positions[i].complete()) {
            ++nposcount;
            // The first two positions belong to payer1, the last two to payer2; write() splits
            // them in the same way.
            ++(i < 2 ? nposcounta : nposcountb);
        }
    if (nposcount == 0)
        return QStringLiteral("Sie haben keine vollständigen Beitragspositionen angegeben!");
    // Ensures that a payer is given for each pair in use, since addLine() reads the first
    // character of the payer without testing for an empty string.
    if ((nposcounta > 0 && payer1.isEmpty()) || (nposcountb > 0 && payer2.isEmpty()))
        return QStringLiteral("Bitte geben Sie den Beitragszahler für die Beitragsänderungen an!");
    return QString();
}

// A payer is a letter followed by its number, such as "B1234": B, A and W choose a payer field,
// any other letter the youth office. The record fits when that field is empty (0 or less) or
// already holds 1234.
bool FeeChanges::payerFits(const boBBeleg &bb, const QString &payer)
{
    if (payer.isEmpty())
        return true;
    const QChar kind = payer.at(0);
    const char *field = kind == u'B' ? "bznr" : kind == u'A' ? "abznr" : kind == u'W' ? "wbznr" : "janr";
    const qint64 held = bb.ds.value(QString::fromLatin1(field)).toInt();
    return held <= 0 || held == payer.mid(1).toLongLong();
}

// Returns why the record cannot take count more positions, or an empty string when it can. The
// sentence starts with what, so the same test serves vouchers and the agreement.
QString FeeChanges::whyNot(const boBBeleg &bb, int count, const QString &what) const
{
    if (boBBeleg::nposmax - bb.nposcount < count)
        return what + QStringLiteral(" hat nicht genügend freie Positionen (%1 von %2 belegt, %3 benötigt).")
                          .arg(bb.nposcount)
                          .arg(boBBeleg::nposmax)
                          .arg(count);
    // A record holds one number per kind of payer and addLine() overwrites it. Without this test
    // the positions already there would pass to another payer.
    for (const QString &payer : {payer1, payer2})
        if (!payerFits(bb, payer)) {
            const QChar kind = payer.at(0);
            const QString other = kind == u'B'   ? QStringLiteral("einen anderen Beitragszahler")
                                  : kind == u'A' ? QStringLiteral("einen anderen zweiten Beitragszahler")
                                  : kind == u'W' ? QStringLiteral("einen anderen dritten Beitragszahler")
                                                 : QStringLiteral("ein anderes Jugendamt");
            return what + QStringLiteral(" hat bereits ") + other + u'.';
        }
    return QString();
}

QString FeeChanges::refusal() const
{
    return QStringLiteral("Die Beitragsänderungen können nicht übernommen werden:\n\n") +
           arefused.join(u'\n');
}

// Tests the records write() would change, without writing. It goes on after a refusal, so that
// refusal() can show the reasons for all months together. It relies on nposcount from validate().
bool FeeChanges::check()
{
    ninvalidbelege = 0;
    arefused.clear();
    const auto refuse = [this](const QString &why) {
        ++ninvalidbelege;
        arefused << why;
    };
    std::optional<QList<Voucher>> read;
    {
        // Unread, the months' vouchers are not missing: they would be made a second time.
        ReadFailuresToldByCaller toldAsTheRefusal;
        read = vouchers(cvonjm, cbisjm);
    }
    if (!read) {
        refuse(QStringLiteral("Die Monatsbelege der Beitragsvereinbarung konnten nicht gelesen werden."));
        return false;
    }
    const QList<Voucher> found = *read;
    bool missing = false;
    for (const QString &jm : months(cvonjm, cbisjm)) {
        const auto it =
            std::find_if(found.begin(), found.end(), [&](const Voucher &b) { return b.jm == jm; });
        // A month without a voucher is no refusal in itself; it is remembered, and the agreement
        // is tested once for all such months after the loop.
        if (it == found.end()) {
            missing = true;
            continue;
        }
        const QString what = QStringLiteral("Der Monatsbeleg ") + monthText(jm);
        boBBeleg bb;
        if (!bb.read(Value(it->bgnr)))
            refuse(what + QStringLiteral(" konnte nicht gelesen werden."));
        else if (const QString why = whyNot(bb, nposcount, what); !why.isEmpty())
            refuse(why);
    }
    if (missing) {
        // The missing months' vouchers are made from the agreement.
        const QString what = QStringLiteral("Die Beitragsvereinbarung (Vorlage der fehlenden Monatsbelege)");
        boBBeleg bb;
        if (!bb.read(Value(nbvnr)))
            refuse(what + QStringLiteral(" konnte nicht gelesen werden."));
        else if (const QString why = whyNot(bb, nposcount, what); !why.isEmpty())
            refuse(why);
    }
    return ninvalidbelege == 0;
}

// Adds one position with quantity 1 and books its amount to the share of the given payer, whose
// number is entered in the record. The payer must not be empty.
void FeeChanges::addLine(boBBeleg &bb, const Line &line, const QString &payer) const
{
    BelegPosition &p =
        newPosition(bb, QStringLiteral("B"), line.bartnr, line.text, Money::fromWhole(1), line.betrag);
    const QChar kind = payer.at(0);
    const qint64 number = payer.mid(1).toLongLong();
    if (kind == u'B') {
        p.betragbz = line.betrag;
        bb.ds.set(QStringLiteral("bznr"), Value(number));
    } else if (kind == u'A') {
        p.betragabz = p.ebetragabz = line.betrag;
        bb.ds.set(QStringLiteral("abznr"), Value(number));
    } else if (kind == u'W') {
        p.betragwbz = p.ebetragwbz = line.betrag;
        bb.ds.set(QStringLiteral("wbznr"), Value(number));
    } else {
        p.betragja = p.ebetragja = line.betrag;
        bb.ds.set(QStringLiteral("janr"), Value(number));
    }
}

// Adds the positions to each month's voucher from cvonjm to cbisjm, making those that are missing.
// It does not repeat the payer test, so check() has to have accepted the same input before.
bool FeeChanges::write()
{
    nupdatedbelege = 0;
    lines.clear();
    const QStringList range = months(cvonjm, cbisjm);
    if (range.isEmpty())
        return false;
    const QString child = childName(nkindnr);
    std::optional<QList<Voucher>> read;
    {
        // Unread, the months' vouchers are not missing: they would be made a second time.
        ReadFailuresToldByCaller toldByTheBatch;
        read = vouchers(cvonjm, cbisjm);
    }
    if (!read)
        return failAt(child, QStringLiteral("Die Monatsbelege konnten nicht gelesen werden."), QString());
    const QList<Voucher> found = *read;
    const bool ok = runLocked(cvonjm, cbisjm, [&] {
        for (const QString &jm : range) {
            // The lookup is the same as in check(), so the voucher tested there is the one changed
            // here.
            const auto it =
                std::find_if(found.begin(), found.end(), [&](const Voucher &b) { return b.jm == jm; });
            boBBeleg bb;
            const QString month = monthText(jm);
            if (it != found.end()) {
                if (!bb.read(Value(it->bgnr)))
                    return failAt(child,
                                  QStringLiteral("Der Monatsbeleg ") + month +
                                      QStringLiteral(" konnte nicht gelesen werden."),
                                  bb.cerror);
            } else {
                // Type, month and agreement are set before new_(), which gets only the child as
                // its argument.
                bb.cbtyp = QStringLiteral("B");
                bb.cjahrmonat = jm;
                bb.nbvnr = nbvnr;
                if (!bb.new_(Value(nkindnr)))
                    return failAt(child,
                                  QStringLiteral("Der Monatsbeleg ") + month +
                                      QStringLiteral(" konnte nicht angelegt werden."),
                                  bb.cerror);
            }
            for (int i = 0; i < 4; ++i)
                if (positions[i].complete() && bb.nposcount < boBBeleg::nposmax)
                    addLine(bb, positions[i], i < 2 ? payer1 : payer2);
            // Comes after the positions are added and before store(), so that the reopened state
            // is written together with them.
            reopenBilled(bb);
            if (!store(bb, child,
                       QStringLiteral("Der Monatsbeleg ") + month +
                           QStringLiteral(" konnte nicht gespeichert werden."),
                       QStringLiteral("Monatsbeleg ") + month + QStringLiteral(" wurde geändert."),
                       nupdatedbelege))
                return false;
        }
        return true;
    });
    // The vouchers stored before the failure were undone with the transaction, so the count must
    // not report them.
    if (!ok)
        nupdatedbelege = 0;
    return ok;
}

// ---- positions appended to many agreements or their vouchers of a month ----

QString FeeBatchAddPositions::validate()
{
    const int year = appContext().today().year();
    // Month and year matter only when vouchers are changed. In 2025 the years 2010 to 2027 are
    // accepted.
    if (lbelegmode && (nbjahr < 2010 || nbjahr > year + 2 || nbmonat < 1 || nbmonat > 12))
        return QStringLiteral("Ungültige Auswahl des Änderungszeitraums!");
    nposcount = 0;
    for (const Line &l : positions)
        if (l.bartnr > 0)
            ++nposcount;
    if (nposcount == 0)
        return QStringLiteral("Sie haben keine vollständigen Beitragspositionen angegeben!");
    return QString();
}

// Tells whether the child's subsidy has begun by the date, today when the date is invalid. A
// missing start date means no.
bool FeeBatchAddPositions::zuschussberechtigt(qint64 kindnr, const QDate &date)
{
    const QDate day = date.isValid() ? date : appContext().today();
    boextkindbelegung kb;
    kb.getbuchungsdatenfuerbeitrag(kindnr, day, opt::beitragmitferienbuchung(), 0);
    if (!kb.dzuschussberechtigtab.isValid() || kb.dzuschussberechtigtab > day)
        return false;
    // A pre-school child that had the subsidy in March 2019 has it no longer from April to
    // August 2019.
    if (day >= QDate(2019, 4, 1) && day < QDate(2019, 8, 31) && kb.lvorschulkind) {
        // Example for a pre-school child on 10 May 2019: if the booking data of 31 March shows a
        // start of 1 September 2018, the answer is false; if it shows none, or one after 31 March,
        // it stays true.
        const QDate march(2019, 3, 31);
        boextkindbelegung before;
        before.getbuchungsdatenfuerbeitrag(kindnr, march, opt::beitragmitferienbuchung(), 0);
        if (before.dzuschussberechtigtab.isValid() && before.dzuschussberechtigtab <= march)
            return false;
    }
    return true;
}

// Returns the number of positions added, 0 when there was nothing to add, or -1 when there is no
// room. The room is tested for all positions before the first is added, so on -1 the record is
// unchanged and never half filled.
int FeeBatchAddPositions::append(boBBeleg &bb) const
{
    if (bb.nposcount + nposcount > boBBeleg::nposmax)
        return -1;
    int added = 0;
    for (const Line &l : positions) {
        if (l.bartnr <= 0 || bb.nposcount >= boBBeleg::nposmax)
            continue;
        // With this option a fee type the record already has is not added a second time. The
        // record's positions are numbered from 1.
        if (lincludebartifnotpresent) {
            bool present = false;
            for (int r = 1; r <= bb.nposcount; ++r)
                present = present || bb.opos(r).bartnr == l.bartnr;
            if (present)
                continue;
        }
        // The position type follows the record: B on a voucher, V on an agreement.
        newPosition(bb,
                    bb.ds.value(QStringLiteral("btyp")).toString().trimmed() == u"B" ? QStringLiteral("B")
                                                                                     : QStringLiteral("V"),
                    l.bartnr, l.text, l.menge, l.betrag)
            .betragbz = l.betrag;
        ++added;
    }
    return added;
}

// Goes through the agreements under one lock and transaction. A record that does not match a
// filter or has no room is passed over and the rest stands; a record that cannot be read or
// written ends the batch and undoes it all.
bool FeeBatchAddPositions::run()
{
    nupdatedbelege = nupdatefailed = 0;
    lines.clear();
    const QDate today = appContext().today();
    const int year = lbelegmode ? nbjahr : today.year();
    const int month = lbelegmode ? nbmonat : today.month();
    // Vouchers need the lock of their one month. A changed agreement affects the billing from the
    // current month on, so there the lock is open ended.
    const bool ok = runLocked(year, month, year, month, !lbelegmode, [&] {
        for (qint64 bgnr : std::as_const(agreements)) {
            QDate from, to;
            qint64 kindnr = 0;
            const ReadOutcome agreement = readAgreement(bgnr, from, to, kindnr);
            if (agreement == ReadOutcome::Failed)
                return false;
            if (agreement == ReadOutcome::None)
                continue;
            const QString child = childName(kindnr);
            boBBeleg bb;
            if (lbelegmode) {
                if (!validInMonth(from, to, nbjahr, nbmonat))
                    continue;
                if (lfilterzuschussberechtigt && !zuschussberechtigt(kindnr, dstichtag))
                    continue;
                QString status;
                // The status is asked for before the voucher is loaded or made, so that billed
                // ones can be left alone. A result of 0 means the month has none, and monthBeleg()
                // then makes it from the agreement.
                if (monthVoucher(bgnr, nbjahr, nbmonat, &status) < 0)
                    return failAt(child, QStringLiteral("Der Monatsbeleg konnte nicht gelesen werden."),
                                  QString());
                if (status == u"A" && !lfilterincludeabgerechnetebelege)
                    continue;
                bool made = false;
                if (!monthBeleg(bb, bgnr, kindnr, nbjahr, nbmonat, true, made))
                    return failAt(child, QStringLiteral("Der Monatsbeleg konnte nicht gelesen werden."),
                                  bb.cerror);
            } else {
                bool read = false;
                {
                    // Unread, the agreement is not gone: the batch would pass over it.
                    ReadFailuresToldByCaller toldByTheBatch;
                    read = bb.read(Value(bgnr));
                }
                // Separates a failed read, which must stop the batch, from an agreement that no
                // longer exists, which is skipped.
                if (!read && readFailed(bb))
                    return failAt(QStringLiteral("Beitragsvereinbarung ") + QString::number(bgnr),
                                  QStringLiteral("Die Beitragsvereinbarung konnte nicht gelesen werden."),
                                  QString());
                if (!read)
                    continue;
                if (lfilterzuschussberechtigt && !zuschussberechtigt(kindnr, dstichtag))
                    continue;
            }
            const int added = append(bb);
            // A full record is no error of the batch: it gets a gray line and is counted, and the
            // next agreement follows.
            if (added < 0) {
                ++nupdatefailed;
                addlog(child, QStringLiteral("Keine freie Position mehr vorhanden."), 2);
                continue;
            }
            if (added == 0)
                continue;
            if (!lbelegmode) {
                // The order matters: takeBookings() reads the child's data for the reference date
                // set here, and setbelegpositionen() comes last so that it works with the new
                // positions and these bookings.
                bb.setbezugsdatum(dstichtag.isValid() ? dstichtag : today);
                if (!takeBookings(bb, kindnr))
                    return failAt(child,
                                  QStringLiteral("Das Beitragsschema der Vereinbarung konnte nicht gelesen "
                                                 "werden."),
                                  QString());
                bb.setbelegpositionen();
            } else {
                reopenBilled(bb);
            }
            if (!store(bb, child,
                       lbelegmode
                           ? QStringLiteral("Der Monatsbeleg konnte nicht gespeichert werden.")
                           : QStringLiteral("Die Beitragsvereinbarung konnte nicht gespeichert werden."),
                       QStringLiteral("Positionen angefügt."), nupdatedbelege))
                return false;
        }
        return true;
    });
    if (!ok)
        nupdatedbelege = nupdatefailed = 0;
    return ok;
}

// Builds the closing message and sets success. For vouchers, full ones count as handled: 0 written
// and 2 full gives a text with both numbers. For agreements at least one must have been written.
QString FeeBatchAddPositions::report(bool &success) const
{
    const QString word =
        lbelegmode ? QStringLiteral("Monatsbelege") : QStringLiteral("Beitragsvereinbarungen");
    success = lbelegmode ? nupdatedbelege + nupdatefailed > 0 : nupdatedbelege > 0;
    if (!success)
        return QStringLiteral("Die Positionen konnten auf keine ") + word +
               QStringLiteral(" übertragen werden!");
    QString text = QStringLiteral("Die Beitragspositionen wurden auf %1 ").arg(nupdatedbelege) + word +
                   QStringLiteral(" übertragen!");
    if (nupdatefailed > 0)
        text += QStringLiteral("\nAuf %1 ").arg(nupdatefailed) + word +
                QStringLiteral(" konnten die Positionen nicht mehr übertragen werden");
    return text;
}

} // namespace kita
