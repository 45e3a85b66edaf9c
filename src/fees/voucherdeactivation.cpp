/*
 * Sets the monthly vouchers of the chosen agreements, or single positions in them, to inactive
 * ("S") for a range of months, or makes them active again. validate() checks the input and fills
 * in an open end month, so it has to come before question() and run(). run() walks agreement by
 * agreement and month by month and hands each voucher to change(), which edits it in memory and
 * passes it to store(). The counters raised on the way are what report() turns into the closing
 * message.
 */
#include "fees/voucherdeactivation.h"

#include "data/session.h"
#include "fees/bbeleg.h"
#include "util/appcontext.h"
#include "util/dates.h"

namespace kita {

QString VoucherDeactivation::csubject() const
{
    return cbereich == u"P" ? QStringLiteral("Positionen") : QStringLiteral("Monatsbelege");
}

// An empty result means the input is valid; otherwise the text is the message to show.
QString VoucherDeactivation::validate()
{
    // run() compares against cmaxjm, so left empty it would give no months at all.
    if (cmaxjm.isEmpty())
        cmaxjm = cminjm;
    const int year = appContext().today().year();
    // An empty or non-numeric start turns into 0 here and fails the range check below. With today
    // in 2025, start years 2024 to 2027 pass.
    const int first = cminjm.left(4).toInt(), month = cminjm.mid(4, 2).toInt();
    if (first < year - 1 || first > year + 2 || month < 1 || month > 12)
        return QStringLiteral("Ungültige Auswahl des Zeitraums!");
    // Comparing the months as text works because yyyyMM has a fixed width: "202512" sorts before
    // "202601".
    if (!validJM(cminjm) || !validJM(cmaxjm) || cminjm > cmaxjm)
        return QStringLiteral("Der gewählte Zeitraum ist ungültig!");
    if (cbereich == u"P" && nbart[0] <= 0 && nbart[1] <= 0 && nbart[2] <= 0)
        return QStringLiteral("Bitte Wählen Sie eine Beitragsart aus!");
    return QString();
}

QString VoucherDeactivation::question(const QString &fromShown, const QString &toShown) const
{
    const QString period = cminjm == cmaxjm || toShown.isEmpty()
                               ? fromShown
                               : QStringLiteral("von ") + fromShown + QStringLiteral(" bis ") + toShown;
    QString object;
    if (cbereich == u"P") {
        QStringList names;
        for (int i = 0; i < 3; ++i)
            if (nbart[i] > 0)
                names << u'\'' + cbartnames[i] + u'\'';
        // names.last() needs at least one entry, which validate() ensures for "P". Three types
        // read "'A', 'B' und 'C'", two read "'A' und 'B'".
        QString types;
        if (names.size() == 1)
            types = QStringLiteral("der Beitragsart ") + names[0];
        else
            types = QStringLiteral("den Beitragsarten ") +
                    QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) +
                    QStringLiteral(" und ") + names.last();
        object =
            QStringLiteral("in den Monatsbelegen ") + period + QStringLiteral(" die Positionen mit ") + types;
    } else {
        object = (cmode == u"R" ? QStringLiteral("die inaktiven Monatsbelege ")
                                : QStringLiteral("die Monatsbelege ")) +
                 period;
    }
    return QStringLiteral("Möchten Sie wirklich bei allen markierten Beitragsvereinbarungen ") + object +
           (cmode == u"R" ? QStringLiteral(" reaktivieren?") : QStringLiteral(" auf inaktiv setzen?"));
}

// Returns true also when there is nothing to do, so that run() goes on; the result of store() is
// the one that can stop the run.
bool VoucherDeactivation::change(boBBeleg &bb, const QString &child, const QString &month)
{
    const bool reactivate = cmode == u"R";
    const QString status = bb.ds.value(QStringLiteral("bstatus")).toString().trimmed();
    int changed = 0;
    if (cbereich != u"P") {
        if (reactivate) {
            if (status != u"S")
                return true;
            bb.ds.set(QStringLiteral("bstatus"), Value(QString()));
        } else {
            // The billed check comes before the check for "S", so an inactive voucher with billed
            // positions counts as failed, not as skipped.
            const QString billed = bb.getpositionenstatus();
            if (billed == u"A" || billed == u"T") {
                ++nupdatefailed;
                addlog(child,
                       QStringLiteral("Der Monatsbeleg ") + month +
                           QStringLiteral(" enthält abgerechnete Positionen und wurde nicht deaktiviert."),
                       2);
                return true;
            }
            if (status == u"S") {
                ++nupdateskipped;
                return true;
            }
            bb.ds.set(QStringLiteral("bstatus"), Value(QStringLiteral("S")));
        }
        changed = 1;
    } else {
        for (int r = 1; r <= bb.nposcount; ++r) {
            BelegPosition &p = bb.opos(r);
            // Unused entries of nbart may be 0. Without the test for bartnr <= 0, a selection of
            // 203, 0, 0 would also match positions that have no type.
            if (p.bartnr <= 0 || (p.bartnr != nbart[0] && p.bartnr != nbart[1] && p.bartnr != nbart[2]))
                continue;
            if (reactivate) {
                if (p.pstatus != u"S")
                    continue;
                p.pstatus.clear();
            } else {
                // Positions in status "A" or "B" are passed over without a count or a log line,
                // unlike a whole voucher with billed positions.
                if (p.pstatus == u"A" || p.pstatus == u"B")
                    continue;
                if (p.pstatus == u"S") {
                    ++nupdateskipped;
                    continue;
                }
                p.pstatus = QStringLiteral("S");
            }
            p.editstat = QStringLiteral("1");
            ++changed;
        }
        // A voucher made for the month in which nothing changed is not stored.
        if (changed == 0)
            return true;
    }
    return store(
        bb, child,
        QStringLiteral("Der Monatsbeleg ") + month + QStringLiteral(" konnte nicht gespeichert werden."),
        QStringLiteral("Monatsbeleg ") + month +
            (reactivate ? QStringLiteral(" wurde reaktiviert.") : QStringLiteral(" wurde deaktiviert.")),
        nupdatedbelege, changed);
}

bool VoucherDeactivation::run()
{
    nupdatedbelege = nupdatefailed = nupdateskipped = 0;
    lines.clear();
    QStringList months;
    // Both ends are included: "202511" to "202602" gives four months.
    for (QString jm = cminjm; jm <= cmaxjm; jm = nextJM(jm))
        months << jm;
    const bool ok = runLocked(cminjm, cmaxjm, [&] {
        for (qint64 bgnr : std::as_const(agreements)) {
            QDate from, to;
            qint64 kindnr = 0;
            const ReadOutcome agreement = readAgreement(bgnr, from, to, kindnr);
            if (agreement == ReadOutcome::Failed)
                return false;
            if (agreement == ReadOutcome::None)
                continue;
            const QString child = childName(kindnr);
            for (const QString &jm : std::as_const(months)) {
                const int year = jm.left(4).toInt(), month = jm.mid(4, 2).toInt();
                // Months outside the agreement's own from and to dates are left out before any
                // voucher is looked up or made.
                if (!validInMonth(from, to, year, month))
                    continue;
                // Unread, the month's voucher is not none: deactivating would make a second one.
                if (monthVoucher(bgnr, year, month) < 0)
                    return failAt(child, QStringLiteral("Der Monatsbeleg konnte nicht gelesen werden."),
                                  QString());
                boBBeleg bb;
                bool made = false;
                // Reactivating never makes a voucher.
                if (!monthBeleg(bb, bgnr, kindnr, year, month, cmode != u"R", made))
                    continue;
                if (!change(bb, child, monthText(jm)))
                    return false;
            }
        }
        return true;
    });
    // After a failure the counts gathered so far must not reach report(). The log lines are kept.
    if (!ok)
        nupdatedbelege = nupdatefailed = nupdateskipped = 0;
    return ok;
}

QString VoucherDeactivation::report() const
{
    const QString word = csubject();
    if (cmode == u"R")
        return nupdatedbelege > 0
                   ? QStringLiteral("Es wurden %1 ").arg(nupdatedbelege) + word +
                         QStringLiteral(" reaktiviert!")
                   : QStringLiteral("Es wurden keine inaktiven ") + word + QStringLiteral(" gefunden!");
    // Skipped and failed items count here too: with 0 changed and 2 already inactive, the text
    // says 0 were set and adds a line for the 2.
    if (nupdatedbelege + nupdatefailed + nupdateskipped == 0)
        return QStringLiteral("Es konnten keine ") + word + QStringLiteral(" deaktiviert werden!");
    QString text =
        QStringLiteral("Es wurden %1 ").arg(nupdatedbelege) + word + QStringLiteral(" auf inaktiv gesetzt!");
    if (nupdatefailed > 0)
        text += QStringLiteral("\n%1 ").arg(nupdatefailed) + word +
                QStringLiteral(" konnten nicht deaktiviert werden.");
    if (nupdateskipped > 0)
        text +=
            QStringLiteral("\n%1 ").arg(nupdateskipped) + word + QStringLiteral(" waren bereits inaktiv.");
    return text;
}

} // namespace kita
