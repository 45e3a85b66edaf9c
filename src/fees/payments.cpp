/*
 * Books payments of one payer onto the positions of a monthly voucher, holds any surplus as an
 * overpayment and writes receipt and voucher together. initdata lists the payers and selects the
 * first; getbeitraege then copies that payer's shares and payments into working rows, which the
 * booking methods change in memory. calcbeitraege must follow each change, as the decisions rest
 * on its sums. storebeitraege and resetzahlungseingang end in writeChange, which alone carries the
 * rows back to the voucher and stores them. The "alt" values hold the state last loaded or stored,
 * and the receipt is the difference from them.
 */
#include "fees/payments.h"

#include "children/childsave.h"
#include "fees/feebo_p.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/moneytext.h"

namespace kita {

const QString kVoucherChangedMeanwhile = QStringLiteral(
    "Dieser Beleg wurde in der Zwischenzeit anderweitig geändert!\nIhre Änderungen können daher nicht "
    "übernommen werden!\n\nDer anderweitig geänderte Beleg wird jetzt angezeigt.");

namespace {

QString money(Money m)
{
    return YToC(Value(m), true);
}

} // namespace

boZahleing::boZahleing()
{
    detail::presetFeeBo(*this, "zahleing", "zenr", "ze", "Zahlungseingang");
    // Ties a receipt to its voucher by bgnr; writeChange creates receipts with the voucher's key.
    cforeignkeyfield = QStringLiteral("bgnr");
    cforeigndsid = QStringLiteral("bg");
}

// Returns a reference into the position passed in, so assigning to the result changes the position
// itself. Any type other than A, W or J means the main payer; paid() follows the same pattern.
Money &emzahlungseingang::share(BelegPosition &p) const
{
    if (cbztype == u"A")
        return p.betragabz;
    if (cbztype == u"W")
        return p.betragwbz;
    if (cbztype == u"J")
        return p.betragja;
    return p.betragbz;
}

Money &emzahlungseingang::paid(BelegPosition &p) const
{
    if (cbztype == u"A")
        return p.bezahltabz;
    if (cbztype == u"W")
        return p.bezahltwbz;
    if (cbztype == u"J")
        return p.bezahltja;
    return p.bezahltbz;
}

// Empty for the youth office, which has no status on the voucher. Callers must ask youthOffice()
// before using the name.
QString emzahlungseingang::statusField() const
{
    if (cbztype == u"A")
        return QStringLiteral("abzstatus");
    if (cbztype == u"W")
        return QStringLiteral("wbzstatus");
    return cbztype == u"J" ? QString() : QStringLiteral("bzstatus");
}

QString emzahlungseingang::paidField() const
{
    if (cbztype == u"A")
        return QStringLiteral("abzbezahlt");
    if (cbztype == u"W")
        return QStringLiteral("wbzbezahlt");
    return cbztype == u"J" ? QStringLiteral("jabezahlt") : QStringLiteral("bzbezahlt");
}

bool emzahlungseingang::takesPart(int row) const
{
    // Rows without a fee type and positions in other statuses stay out of booking and storing. The
    // voucher must be set.
    const BelegPosition &p = bo->opos(row);
    return p.bartnr != 0 && (p.pstatus == u"A" || p.pstatus == u"B");
}

bool emzahlungseingang::editable(int row) const
{
    // A position in which this payer has no share offers nothing to pay.
    return takesPart(row) && !abetrag(row).anteil.isZero();
}

qint64 emzahlungseingang::getadressnr() const
{
    if (!bo)
        return 0;
    if (cbztype == u"A")
        return bo->ds.value(QStringLiteral("abznr")).toInt();
    if (cbztype == u"W")
        return bo->ds.value(QStringLiteral("wbznr")).toInt();
    // The youth office gives 0, so its receipts are stored with adrnr 0.
    return cbztype == u"J" ? 0 : bo->ds.value(QStringLiteral("bznr")).toInt();
}

bool emzahlungseingang::initdata()
{
    if (!bo)
        return false;
    m_payers.clear();
    const Record &r = bo->ds;
    for (const auto &[kind, field] :
         {std::pair{"B", "bznr"}, std::pair{"A", "abznr"}, std::pair{"W", "wbznr"}, std::pair{"J", "janr"}}) {
        const qint64 nr = r.value(QString::fromLatin1(field)).toInt();
        // An id is the slot letter followed by the number, such as "A123". The main payer is
        // listed even with number 0, which guarantees the first entry used below.
        if (nr > 0 || kind[0] == 'B')
            m_payers << QString::fromLatin1(kind) + QString::number(nr);
    }
    // With the type empty, the change below neither returns early nor stores amounts left from the
    // voucher shown before.
    cbztype.clear();
    return changebeitragszahler(m_payers.first());
}

bool emzahlungseingang::changebeitragszahler(const QString &id)
{
    const QString kind = id.left(1);
    if (kind == cbztype)
        return true;
    // Pending changes of the current payer are stored before the rows are reloaded for the next.
    // If that fails, the payer stays selected.
    if (!cbztype.isEmpty() && !storebeitraege(true))
        return false;
    cbztype = kind;
    getbeitraege();
    return true;
}

void emzahlungseingang::getbeitraege()
{
    const Record &r = bo->ds;
    cbzstatus = youthOffice() ? QString() : r.value(statusField()).toString().trimmed();
    nbzbezahltbeleg = r.value(paidField()).toMoney();
    lverzicht = cbzstatus == u"E";
    lverzichtbox = lverzicht;
    for (int row = 1; row <= boBBeleg::nposmax; ++row) {
        BelegPosition &p = bo->opos(row);
        Amounts &a = abetrag(row);
        a = Amounts();
        if (p.bartnr == 0)
            continue;
        // Quantity times unit price, rounded to cents: 2 times 12.50 gives 25.00. Status S counts
        // as zero.
        a.betrag = p.pstatus == u"S" ? Money() : (p.menge * p.ebetrag.toDouble()).rounded(2);
        if (takesPart(row)) {
            a.anteil = share(p);
            // A position in status B counts as fully paid whatever its paid field says. Under a
            // waiver B can also mean that the rest was given up, so the amount really paid is
            // taken.
            a.bezahlt = p.pstatus == u"B" && !lverzicht ? a.anteil : paid(p);
        }
        // Taken before the excess is spread below, so that this move shows up as a change and gets
        // stored.
        a.bezahltalt = a.bezahlt;
    }
    nsummeueber = Money();
    calcbeitraege();
    // The overpayment held on the voucher is what the voucher's paid amount exceeds the
    // positions by; it first pays positions billed since, silently. The youth office has no
    // status, so its excess counts whenever it is there.
    const Money excess = nbzbezahltbeleg - nsummebezahlt;
    nsummeueberalt = Money();
    // An excess of 50.00 against 30.00 open pays 30.00 onto positions and keeps 20.00. As
    // nsummeueberalt holds the full 50.00, receiptAmount gives 30.00 + (20.00 - 50.00) = 0, so the
    // move creates no receipt.
    if ((cbzstatus == u"G" || youthOffice()) && excess > Money()) {
        nsummeueberalt = excess;
        calczahlungseingang(excess, true);
    }
}

void emzahlungseingang::calcbeitraege()
{
    Amounts sum;
    nsummeminus = Money();
    nsummeminusbez = Money();
    for (int row = 1; row <= boBBeleg::nposmax; ++row) {
        Amounts &a = abetrag(row);
        a.offen = a.anteil - a.bezahlt;
        sum.betrag += a.betrag;
        sum.anteil += a.anteil;
        sum.bezahlt += a.bezahlt;
        sum.offen += a.offen;
        sum.bezahltalt += a.bezahltalt;
        // The overpaid part is summed apart as a positive figure, because nsummeoffen nets it
        // against the open positions: 80.00 open and 20.00 too much give 60.00.
        if (a.offen.isNegative())
            nsummeminus -= a.offen;
        if (a.bezahlt.isNegative())
            nsummeminusbez -= a.bezahlt;
    }
    // The entry after the last position holds the totals.
    m_rows[boBBeleg::nposmax] = sum;
    nsummeforderung = sum.anteil;
    nsummebezahlt = sum.bezahlt;
    nsummeoffen = sum.offen;
    nsummebezahltalt = sum.bezahltalt;
}

// Spreads an amount over the positions in memory: a positive one from the first row down, a
// negative one from the last row up. The result is false only when the user declines a question,
// and that happens before any row is changed. With silent set no question is asked.
bool emzahlungseingang::calczahlungseingang(Money amount, bool silent)
{
    calcbeitraege();
    if (amount > Money()) {
        Money x = amount;
        if (x > nsummeoffen) {
            // What exceeds the open sum becomes overpayment: 100.00 against 60.00 open leaves
            // 40.00.
            const Money u = x - nsummeoffen;
            x = nsummeoffen;
            if (!silent &&
                !MsgYesNo(QStringLiteral("Der angegebene Betrag ist höher als die Offenen Posten!\nSoll "
                                         "die Differenz in Höhe von ") +
                          money(u) + QStringLiteral(" € als Überzahlung hinterlegt werden?")))
                return false;
            nsummeueber += u;
        }
        // Overpaid rows are cut back to their share below, and the money freed there is spread as
        // well. Row 1 with share 100.00 and 120.00 paid, row 2 with share 80.00 and nothing paid,
        // amount 50.00: 70.00 are spread, row 1 ends at 100.00, row 2 at 70.00, and the paid sum
        // rises by exactly 50.00.
        x += nsummeminus;
        if (x > Money()) {
            Money rest = x;
            for (int row = 1; row <= boBBeleg::nposmax; ++row) {
                if (!takesPart(row))
                    continue;
                Amounts &a = abetrag(row);
                Money open = a.anteil - a.bezahlt;
                if (open.isNegative()) {
                    open = Money();
                } else {
                    const Money take = std::min(rest, open);
                    open -= take;
                    rest -= take;
                }
                a.bezahlt = a.anteil - open;
            }
        }
    } else if (amount.isNegative()) {
        Money rest = -amount;
        const Money paidSum = nsummebezahlt;
        if (rest > paidSum + nsummeueber && !silent &&
            !MsgYesNo(QStringLiteral(
                "Der angegebene Minus-Betrag ist höher als der bisher bezahlte Betrag!\nSollen "
                "alle Zahlungseingänge der Forderung zurückgesetzt werden?")))
            return false;
        // A reduction uses up the held overpayment first and only then touches positions. With
        // 20.00 held and rows paid 60.00 and 40.00, an amount of -50.00 clears the 20.00 and
        // lowers the second row to 10.00.
        if (rest > nsummeueber) {
            rest -= nsummeueber;
            nsummeueber = Money();
        } else {
            nsummeueber -= rest;
            rest = Money();
        }
        // No more can be taken back than was paid.
        rest = std::min(rest, paidSum);
        // Taking back everything sets each row to zero directly, which also clears negative
        // payments; the loop in the other branch passes those over.
        if (rest > Money() && rest == paidSum) {
            for (int row = 1; row <= boBBeleg::nposmax; ++row)
                if (takesPart(row))
                    abetrag(row).bezahlt = Money();
        } else {
            for (int row = boBBeleg::nposmax; row >= 1 && rest > Money(); --row) {
                Amounts &a = abetrag(row);
                if (!takesPart(row) || a.bezahlt <= Money())
                    continue;
                const Money take = std::min(rest, a.bezahlt);
                a.bezahlt -= take;
                rest -= take;
            }
        }
    }
    calcbeitraege();
    return true;
}

void emzahlungseingang::setallbezahlt()
{
    for (int row = 1; row <= boBBeleg::nposmax; ++row) {
        Amounts &a = abetrag(row);
        // Rows that take no part have zero share and zero paid, so they stay at zero.
        a.bezahlt += a.anteil - a.bezahlt;
    }
    calcbeitraege();
}

bool emzahlungseingang::storegridline(int row, Money value)
{
    // False means nothing changed, either because the row cannot be edited or because the value is
    // the same. The new value stays in memory until storebeitraege.
    if (!editable(row) || value == abetrag(row).bezahlt)
        return false;
    abetrag(row).bezahlt = value;
    calcbeitraege();
    return true;
}

Money emzahlungseingang::receiptAmount() const
{
    // Counts what came in or went out: the change on the positions plus the change of the
    // overpayment. Money moved between the two cancels out.
    return (nsummebezahlt - nsummebezahltalt) + (nsummeueber - nsummeueberalt);
}

bool emzahlungseingang::changedbeitraege() const
{
    // A zero receipt does not mean unchanged. The second test finds moves between positions and
    // overpayment, the loop moves from one position to another, such as -10.00 on row 1 and +10.00
    // on row 2.
    if (!receiptAmount().isZero() || nsummebezahlt != nsummebezahltalt)
        return true;
    for (int row = 1; row <= boBBeleg::nposmax; ++row)
        if (abetrag(row).bezahlt != abetrag(row).bezahltalt)
            return true;
    return false;
}

bool emzahlungseingang::setzahlungseingang(Money amount)
{
    calcbeitraege();
    // A move of an overpayment onto positions billed since is no change of the user's.
    const Money d = receiptAmount();
    QString question;
    if (!d.isZero()) {
        // The user has already edited positions, so the question names that change and, if an
        // amount was entered too, the sum of both.
        question = QStringLiteral("Sie haben den bezahlten Betrag bei den Positionen um ") + money(d.abs()) +
                   QStringLiteral(" EUR ") +
                   (d > Money() ? QStringLiteral("erhöht") : QStringLiteral("vermindert"));
        if (!amount.isZero())
            question +=
                QStringLiteral(" und zusätzlich einen Betrag von ") + money(amount) +
                QStringLiteral(" EUR als Zahlungseingang angegeben.\n\nSoll für die Summe in Höhe von ") +
                money(d + amount) + QStringLiteral(" EUR");
        else
            question += QStringLiteral(". Soll für diesen Betrag jetzt");
    } else if (!amount.isZero()) {
        question = QStringLiteral("Soll für den angegebenen Betrag in Höhe von ") + money(amount) +
                   QStringLiteral(" EUR");
    } else if (nsummeoffen > Money()) {
        question = QStringLiteral("Soll für den noch offenen Betrag in Höhe von ") + money(nsummeoffen) +
                   QStringLiteral(" EUR");
        // With nothing entered, exactly the open sum is booked, so no overpayment can arise.
        amount = nsummeoffen;
    } else if (nsummeminus > Money()) {
        question = QStringLiteral("Soll für alle Positionen");
    } else {
        MsgInfo(QStringLiteral("Keine Offenen Posten zu diesem Beleg und Beitragszahler."));
        return false;
    }
    if (!MsgYesNo(question + QStringLiteral(" ein Zahlungseingang gesetzt werden?")))
        return false;
    // A question of the booking answered no books nothing.
    if ((!amount.isZero() || !d.isZero()) && !calczahlungseingang(amount))
        return false;
    // Overpaid and open rows can cancel out, such as +20.00 and -20.00. Each row is then set to
    // its share, which leaves the paid sum as it was.
    if (nsummeoffen.isZero() && nsummeminus > Money())
        setallbezahlt();
    return storebeitraege(true);
}

bool emzahlungseingang::storebeitraege(bool onlyChanges)
{
    calcbeitraege();
    // Ticking or clearing the waiver is a change of its own, even when no amount moved.
    if (onlyChanges && !changedbeitraege() && lverzichtbox == lverzicht)
        return true;
    return writeChange(receiptAmount(), cnotiz.trimmed());
}

bool emzahlungseingang::writeChange(Money receipt, const QString &note)
{
    const bool waived = lverzichtbox;
    // An overpayment takes precedence over a waiver, and a waiver is recorded only while something
    // is open.
    const QString status = nsummeueber > Money()             ? QStringLiteral("G")
                           : nsummeoffen > Money() && waived ? QStringLiteral("E")
                                                             : QString();
    // The voucher as it goes to the store; kept apart until the store succeeded.
    Record &r = bo->ds;
    if (!youthOffice())
        r.set(statusField(), Value(status));
    // The voucher's paid amount includes the overpayment; getbeitraege recovers it as the excess
    // over the positions.
    r.set(paidField(), Value(nsummebezahlt + nsummeueber));
    auto settled = [&r, this, &status](const QString &kind, Money shareOf, Money paidOf) {
        // The current payer is judged by the new status, the others by the one on the voucher. A
        // waived claim counts as settled with money still open.
        if (kind == cbztype)
            return shareOf == paidOf || status == u"E";
        return shareOf == paidOf || r.value(kind == u"B" ? QStringLiteral("bzstatus")
                                                         : kind.toLower() + QStringLiteral("bzstatus"))
                                            .toString()
                                            .trimmed() == u"E";
    };
    for (int row = 1; row <= boBBeleg::nposmax; ++row) {
        if (!takesPart(row))
            continue;
        BelegPosition &p = bo->opos(row);
        paid(p) = abetrag(row).bezahlt;
        // A position is done only when all three payers and the youth office are settled. The
        // youth office has no waiver, so its amounts must match.
        const bool all = settled(QStringLiteral("B"), p.betragbz, p.bezahltbz) &&
                         settled(QStringLiteral("A"), p.betragabz, p.bezahltabz) &&
                         settled(QStringLiteral("W"), p.betragwbz, p.bezahltwbz) && p.betragja == p.bezahltja;
        // The journal's "Bezahlt am": the day of the payment that settled the position.
        if (!all)
            p.bezahltam = QDate();
        else if (p.pstatus != u"B" || !p.bezahltam.isValid())
            p.bezahltam = ddatum.isValid() ? ddatum : appContext().today();
        // Set after bezahltam, which depends on the old status.
        p.pstatus = all ? QStringLiteral("B") : QStringLiteral("A");
        p.editstat = QStringLiteral("1");
    }

    // The voucher read anew is compared with the one as loaded, under the child's save lock,
    // and the receipt and the voucher are written together: a receipt never stands for a
    // change that did not reach the voucher.
    const Value key = bo->getkey();
    const qint64 kindnr = r.value(QStringLiteral("kindnr")).toInt();
    bool ok = false, conflict = false;
    {
        ChildSaveLock guard(*bo, kindnr);
        if (!guard.ok())
            return false;
        boBBeleg stored;
        stored.lpositionen = false;
        // A voucher that cannot be read again is treated like one changed elsewhere.
        if (!stored.read(key, true)) {
            conflict = true;
        } else {
            // The comparison uses dso, not ds, because ds already carries the new amounts.
            const Record &was = bo->dso;
            for (int i = 0; i < was.count() && !conflict; ++i) {
                const BoField &f = was.tableDef()->field(i);
                const Value a = Record::coerce(f, stored.ds.value(f.name)), b = Record::coerce(f, was.at(i));
                // Values differing only in surrounding blanks are no conflict.
                conflict = a != b && a.toString().trimmed() != b.toString().trimmed();
            }
        }
        if (!conflict) {
            ok = true;
            // A mere shift between positions changes the voucher but creates no receipt.
            if (!receipt.isZero()) {
                boZahleing ze;
                ok = ze.new_(key);
                if (ok) {
                    ze.ds.set(QStringLiteral("bgnr"), key);
                    ze.ds.set(QStringLiteral("kindnr"), Value(kindnr));
                    ze.ds.set(QStringLiteral("adrnr"), Value(getadressnr()));
                    ze.ds.set(QStringLiteral("betrag"), Value(receipt));
                    ze.ds.set(QStringLiteral("datum"),
                              Value(ddatum.isValid() ? ddatum : appContext().today()));
                    ze.ds.set(QStringLiteral("notiz"), Value(note.left(80)));
                    ok = ze.write();
                }
            }
            // The commit is reached only if the receipt, where there is one, and the voucher were
            // both written.
            ok = ok && bo->write() && guard.commit();
        }
        // Covers a conflict as well as a failed write, while the guard still exists.
        if (!ok)
            guard.rollback();
    }
    if (!ok) {
        // What is in memory is not what is stored: show the stored voucher again.
        if (conflict)
            MsgInfo(kVoucherChangedMeanwhile);
        // The user's entries are discarded here, and the rows are rebuilt for the same payer.
        bo->read(key, true);
        getbeitraege();
        return false;
    }
    lverzicht = waived;
    cbzstatus = youthOffice() ? QString() : status;
    nbzbezahltbeleg = nsummebezahlt + nsummeueber;
    // The stored state becomes the new baseline, so storing again without a change writes nothing.
    // calcbeitraege then renews the old paid sum from these values.
    for (int row = 1; row <= boBBeleg::nposmax; ++row)
        abetrag(row).bezahltalt = abetrag(row).bezahlt;
    calcbeitraege();
    nsummeueberalt = nsummeueber;
    return true;
}

// Sets this payer's payments on the positions to zero and books a negative receipt for them. A
// held overpayment stays: with 80.00 paid on positions and 20.00 held, the receipt is -80.00 and
// the voucher keeps 20.00 as paid.
bool emzahlungseingang::resetzahlungseingang()
{
    calcbeitraege();
    // Taken from the baseline, so amounts typed but not stored do not enter the receipt. It has to
    // be read before the rows are cleared.
    const Money before = nsummebezahltalt;
    for (int row = 1; row <= boBBeleg::nposmax; ++row) {
        if (!takesPart(row))
            continue;
        abetrag(row).bezahlt = Money();
        abetrag(row).bezahltalt = Money();
    }
    calcbeitraege();
    // Without earlier payments there is nothing to take back, and nothing is written.
    if (before <= Money())
        return true;
    return writeChange(-before, QStringLiteral("Zahlungseingang zurückgesetzt"));
}

} // namespace kita
