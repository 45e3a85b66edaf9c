/*
 * Appends refund positions to monthly vouchers that are already billed and reports how many took
 * them. validate has to come before run, since it also counts the lines in use, and run needs that
 * count to see whether a voucher has room. run goes through the agreements inside one locked run,
 * lets refund append a position per line and stores the voucher when at least one was added. The
 * two counters it leaves are what report reads.
 */
#include "fees/feerefunds.h"

#include "data/session.h"
#include "fees/bbeleg.h"
#include "util/appcontext.h"
#include "util/strings.h"

namespace kita {

QString FeeRefunds::validate()
{
    const char *const which[3] = {"ersten", "zweiten", "dritten"};
    // All three shares are checked, also those of lines without a fee type; such a line passes
    // with its default of 100 percent.
    for (int i = 0; i < 3; ++i)
        if (positions[i].anteil <= Money() || positions[i].anteil > Money::fromWhole(200))
            return QStringLiteral("Der Wert für den Anteil der %1 Position muss > 0% und <= 200 sein!")
                .arg(QString::fromLatin1(which[i]));
    const int year = appContext().today().year();
    if (nbjahr < 2010 || nbjahr > year + 2 || nbmonat < 1 || nbmonat > 12)
        return QStringLiteral("Ungültige Auswahl des Änderungszeitraums!");
    nposcount = 0;
    for (const Line &l : positions)
        if (l.bartnr > 0)
            ++nposcount;
    if (nposcount == 0)
        return QStringLiteral("Sie haben keine vollständigen Beitragspositionen angegeben!");
    return QString();
}

Money FeeRefunds::part(Money billed, Money percent)
{
    if (billed <= Money())
        return Money();
    // Both factors carry kScale, so the product is divided by it once, and by 100 for the percent:
    // 45.50 at 50 percent gives 22.75, and 33.33 at 50 percent gives 16.665, rounded to 16.67.
    return Money::fromUnits(divRoundHalfAway(billed.units() * percent.units(), 100 * Money::kScale))
        .rounded(2);
}

bool FeeRefunds::refund(boBBeleg &bb, const Line &line) const
{
    // What the billed positions of the filtered fee types charged each payer.
    bb.lfilterabgerechnet = true;
    bb.calcsummen(line.filter);
    // Taken back at once, because the same voucher object serves the next line and is stored
    // afterwards.
    bb.lfilterabgerechnet = false;
    // Each of the other three shares counts only when the voucher's own flag for it is set, and
    // none does under lerstattungnurbz.
    const auto inbp = [&](const char *f) {
        return !lerstattungnurbz && istrue(bb.ds.value(QString::fromLatin1(f)));
    };
    const Money bz = part(bb.nsumbz, line.anteil);
    const Money abz = inbp("abzinbp") ? part(bb.nsumabz, line.anteil) : Money();
    const Money wbz = inbp("wbzinbp") ? part(bb.nsumwbz, line.anteil) : Money();
    const Money ja = inbp("jainbp") ? part(bb.nsumja, line.anteil) : Money();
    const Money total = bz + abz + wbz + ja;
    if (total <= Money() || bb.nposcount >= boBBeleg::nposmax)
        return false;
    // The price is the negated sum of the parts set below: shares of 15.00 and 10.00 give one
    // position of -25.00, split into -15.00 and -10.00.
    BelegPosition &p =
        newPosition(bb, QStringLiteral("B"), line.bartnr, line.text, Money::fromWhole(1), -total);
    p.betragbz = -bz;
    p.ebetragabz = p.betragabz = -abz;
    p.ebetragwbz = p.betragwbz = -wbz;
    p.ebetragja = p.betragja = -ja;
    return true;
}

bool FeeRefunds::run()
{
    nupdatedbelege = nupdatefailed = 0;
    lines.clear();
    const bool ok = runLocked(nbjahr, nbmonat, nbjahr, nbmonat, false, [&] {
        for (qint64 bgnr : std::as_const(agreements)) {
            QDate from, to;
            qint64 kindnr = 0;
            const ReadOutcome agreement = readAgreement(bgnr, from, to, kindnr);
            if (agreement == ReadOutcome::Failed)
                return false;
            if (agreement == ReadOutcome::None || !validInMonth(from, to, nbjahr, nbmonat))
                continue;
            QString status;
            const qint64 key = monthVoucher(bgnr, nbjahr, nbmonat, &status);
            // A negative key is a failed read and ends the whole run; 0 means there is no voucher,
            // and the agreement is passed over below.
            if (key < 0)
                return failAt(childName(kindnr),
                              QStringLiteral("Der Monatsbeleg konnte nicht gelesen werden."), QString());
            // Only what was billed is refunded; no voucher is made.
            if (key <= 0 || (status != u"A" && status != u"T"))
                continue;
            const QString child = childName(kindnr);
            boBBeleg bb;
            if (!bb.read(Value(key)))
                return failAt(child, QStringLiteral("Der Monatsbeleg konnte nicht gelesen werden."),
                              bb.cerror);
            // Either all lines in use fit or the voucher gets none: with one place free and two
            // lines it is counted as failed, logged, and the run goes on.
            if (bb.nposcount + nposcount > boBBeleg::nposmax) {
                ++nupdatefailed;
                addlog(child, QStringLiteral("Keine freie Position mehr vorhanden."), 2);
                continue;
            }
            bool any = false;
            for (const Line &l : positions)
                if (l.bartnr > 0 && refund(bb, l))
                    any = true;
            if (!any)
                continue;
            // The voucher was billed (see above): the open refund leaves it partly billed.
            reopenBilled(bb);
            if (!store(bb, child, QStringLiteral("Der Monatsbeleg konnte nicht gespeichert werden."),
                       QStringLiteral("Rückerstattung angefügt."), nupdatedbelege))
                return false;
        }
        return true;
    });
    // Vouchers counted before the failure were not kept, so they must not be reported.
    if (!ok)
        nupdatedbelege = nupdatefailed = 0;
    return ok;
}

QString FeeRefunds::report(bool &success) const
{
    // Full vouchers count here too, so success is false only when no voucher was updated or turned
    // away for lack of room.
    success = nupdatedbelege + nupdatefailed > 0;
    if (!success)
        return QStringLiteral("Die Positionen konnten auf keine Monatsbelege übertragen werden!");
    QString text =
        QStringLiteral("Die Beitragspositionen wurden auf %1 Monatsbelege übertragen!").arg(nupdatedbelege);
    if (nupdatefailed > 0)
        text += QStringLiteral("\nAuf %1 Monatsbelege konnten die Positionen nicht mehr übertragen werden")
                    .arg(nupdatefailed);
    return text;
}

} // namespace kita
