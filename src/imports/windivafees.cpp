/*
 * Turns the fee columns of one children-export row into a fee agreement and its positions.
 * addBeitragsArtenOfMandant loads the facility's fee types into m_fees and has to run before
 * addBeitrag, which dereferences m_fees. addBeitrag then adds the standard fee, the subsidy, the
 * separately booked fee types, the youth-office takeover and the meals, in that order, and
 * compares the sum with the export's own total. It works on the current row's m_cur, nkindnr and
 * nbsmanr. Minor findings come back as remark text or protocol lines, while ok turns false when
 * the agreement cannot be started or written.
 */
#include "fees/bbeleg.h"
#include "imports/windiva.h"
#include "kitayear/buchungsfaktoren.h"
#include "util/appcontext.h"
#include "util/dates.h"

#include <QLocale>
#include <QRegularExpression>

namespace kita {

namespace {

// Appends a position of the fee type with the amount; false when the agreement is full.
bool addPosition(boBBeleg &bb, qint64 bartnr, Money amount)
{
    // A fee type that was not found arrives as 0 and is passed over as a success, so the caller
    // does not mistake it for a full agreement.
    if (bartnr <= 0)
        return true;
    if (bb.nposcount >= boBBeleg::nposmax)
        return false;
    // Positions are numbered from 1, so the count is raised first; the slot is reset because it
    // may hold older values.
    BelegPosition &pos = bb.opos(++bb.nposcount);
    pos = BelegPosition();
    pos.editstat = QStringLiteral("1");
    pos.ptyp = QStringLiteral("V");
    pos.lfdnr = bb.nposcount;
    pos.bartnr = bartnr;
    pos.menge = Money::fromWhole(1);
    pos.ebetrag = amount;
    return true;
}

// Reduces text to its digits as a number: "12/345-6" gives 123456, text without digits gives 0 and
// leading zeros are lost. Cutting to the first 15 digits keeps the value within qint64.
qint64 digitsOf(const QString &text)
{
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    const QString d = QString(text).remove(nonDigit);
    return d.isEmpty() ? 0 : d.left(15).toLongLong();
}

} // namespace

QString diWinDiva::moneyText(Money m)
{
    if (m == Money())
        return QString();
    return QLocale(QLocale::German).toString(m.toDouble(), 'f', 2);
}

Money diWinDiva::columnMoney(const std::optional<RunTimeColumn> &column) const
{
    return column ? Money::fromDouble(getRunTimeNumField(*column)) : Money();
}

bool diWinDiva::addBeitragsArtenOfMandant(RowUnit &, const QString &facility)
{
    // Replaced before any early return, so the previous facility's fee types never carry over and
    // m_fees is non-null even when the result is false.
    m_fees = std::make_unique<xBeitragsArtenImportService>();
    if (cbartenfilename.isEmpty())
        return false;
    const bool found = m_fees->setBeitragsArtenByConfigFile(cbartenfilename, dbeitragab, facility);
    if (!found)
        return false;
    // The correction fee type lets the facility even out a child's fee by hand.
    m_fees->saveBeitragsart(QString(), QStringLiteral("Beitragskorrektur"), QString(), QStringLiteral("GB"),
                            QStringLiteral("B"), Money(), QString(), true, false);
    // The time-category column carries over from the previous facility unless the
    // settings row of this one names it.
    if (!m_fees->cessenkeyname.isEmpty() || !m_fees->cbartkey1name.isEmpty() ||
        !m_fees->cstdbartname.isEmpty() || m_fees->cbetreuungszeitfield != u"BETREUUNGSZEIT_LFD")
        cbetreuungszeitfield = m_fees->careTimeColumn();
    return true;
}

// Runs up to three passes over all positions, so a better match further down beats a weaker one
// above it: with fees of 400 and 300, a takeover of 300 goes to position 2, although 400 less 100
// fits too. Returns 0 when nothing fits. For a positive amount the negative subsidy position can
// never be chosen.
int diWinDiva::getJABetragIdx(const boBBeleg &bb, Money amount)
{
    const auto pass = [&](auto fits) {
        for (int i = 1; i <= bb.nposcount && i <= boBBeleg::nposmax; ++i) {
            const BelegPosition &p = bb.opos(i);
            if (p.bartnr > 0 && p.ebetragja == Money() && fits(p.ebetrag))
                return i;
        }
        return 0;
    };
    const Money hundred = Money::fromWhole(100);
    if (const int i = pass([&](Money e) { return e == amount; }))
        return i;
    if (const int i = pass([&](Money e) { return e > hundred && e - hundred == amount; }))
        return i;
    return pass([&](Money e) { return e > amount; });
}

QString diWinDiva::addBeitrag(RowUnit &unit, qint64 payer, qint64 mandate, bool schoolChild, bool &ok,
                              QString &why)
{
    // Stays true when the mandate is missing: the agreement is then left out with a protocol line,
    // but the row itself is not refused.
    ok = true;
    const QString who = QStringLiteral("Zeile %1 (%2, %3)").arg(ndatarow).arg(m_cur.name, m_cur.vorname);
    // WinDIVA's agreements are all direct debits: one without a mandate to draw on would
    // be billed and never collected, so it is not written and the protocol names it.
    if (mandate <= 0) {
        protocol.lines << who +
                              QStringLiteral(": Beitragsvereinbarung nicht angelegt: Zahlungsart Lastschrift "
                                             "ohne gültiges SEPA-Mandat (Mandatsreferenz und IBAN des "
                                             "Beitragszahlers nötig)");
        return QString();
    }
    Imported<boBBeleg> bb;
    bb.in(unit).cbtyp = QStringLiteral("V");
    if (!bb.new_(Value(nkindnr))) {
        ok = false;
        why = bb.geterror();
        return QString();
    }
    bb.ds.set(QStringLiteral("kindnr"), Value(nkindnr));
    bb.ds.set(QStringLiteral("gueltigvon"), Value(m_cur.beitragvon));
    bb.ds.set(QStringLiteral("gueltigbis"), Value(m_cur.beitragbis));
    bb.ds.set(QStringLiteral("bznr"), Value(payer));
    bb.ds.set(QStringLiteral("bzsmnr"), Value(mandate));
    bb.ds.set(QStringLiteral("bzzahlart"), Value(QStringLiteral("L")));
    bb.ds.set(QStringLiteral("bzfadnr"), Value(digitsOf(getCell(ndatarow, 145))));
    bb.ds.set(QStringLiteral("bsmanr"), Value(*nbsmanr));
    // The reference date is the agreement's end, or today for an open-ended one.
    bb.in(unit).setbezugsdatum(m_cur.beitragbis.isValid() ? m_cur.beitragbis : appContext().today());
    // A category of -1 means none: the object then works with 0, while the stored field is left
    // unset.
    bb.in(unit).setbuchungszeitkat(std::max(m_cur.zeitkat, 0));
    if (m_cur.zeitkat >= 0)
        bb.ds.set(QStringLiteral("buzeitkat"), Value(qint64(m_cur.zeitkat)));
    bb.in(unit).nposcount = 0;
    bool full = false;
    const auto add = [&](qint64 bartnr, Money amount) {
        // Once set, full stays set; a later fee type that is skipped must not clear it.
        full = !addPosition(bb.in(unit), bartnr, amount) || full;
    };
    // The lookups count from 1 and give 0 for no match, whereas abart counts from 0.
    const auto bart = [this](int idx) { return idx > 0 ? m_fees->abart.at(idx - 1).bartnr : qint64(0); };

    // Standard fee by its keys, the subsidy, then the fee types booked from their own columns.
    const xBeitragsArtenImportService &fees = *m_fees;
    const Money standard = columnMoney(fees.standardAmountColumn());
    const auto keyNumber = [this, &fees](int which) {
        const std::optional<RunTimeColumn> &c = fees.keyNumberColumn(which);
        return c ? getRunTimeField(*c) : QString();
    };
    // Key numbers 3 and 7 give "GB3-7"; without a second key column the key is just "GB3".
    QString key = QStringLiteral("GB") + keyNumber(1);
    if (fees.keyNumberColumn(2))
        key += u'-' + keyNumber(2);
    if (!fees.cstdbartname.isEmpty())
        add(bart(fees.getBArtIdxByKey(key)), standard);
    Money subsidy;
    const QDate entitled = bobuchungsfaktoren().getzuschussberechtigtab(m_cur.gebdatum);
    // An invalid entitlement date counts as entitled; a valid one needs a dstandardab on or after
    // it.
    if ((!entitled.isValid() || (dstandardab.isValid() && entitled <= dstandardab)) && !schoolChild &&
        standard > Money()) {
        // The subsidy never exceeds the fee: 250 gets -100, but 80 gets -80 and ends at zero. The
        // amount is kept for the comparison with the export's total at the end.
        subsidy = std::min(standard, Money::fromWhole(100));
        add(bart(fees.getBArtIdxByName(QStringLiteral("Beitragszuschuss"))), -subsidy);
    }
    for (const xBeitragsArtenImportService::BArt &row : fees.abart) {
        if (row.modus != u"F" && row.modus != u"V" && row.modus != u"B" && row.modus != u"M")
            continue;
        Money amount;
        qint64 nr = 0;
        if (row.modus == u"B") {
            amount = columnMoney(row.amountField);
            // The key takes the amount without its cents, so artfield "AB" with 45.50 looks up
            // "AB45".
            nr = bart(fees.getBArtIdxByKey(row.artfield + QString::number(qint64(amount.toDouble()))));
        } else if (!row.artfield.isEmpty()) {
            amount = columnMoney(row.amountField);
            nr = bart(fees.getBArtIdxByName(row.artfield));
        } else {
            amount = columnMoney(row.amountByName);
            nr = row.bartnr;
        }
        // Zero means nothing to book, but negative amounts pass.
        if (amount != Money() && nr > 0)
            add(nr, amount);
    }
    bb.in(unit).setbelegpositionen();

    // The youth office's cost takeover, booked when it reaches the cut-off.
    QStringList remarks;
    const auto cellMoney = [this](int c) { return Money::fromDouble(getCellNum(ndatarow, c)); };
    const Money ja1 = cellMoney(235), ja2 = cellMoney(253);
    const QDate to1 = getCellDate(ndatarow, 233), to2 = getCellDate(ndatarow, 251);
    // A missing cut-off or an open end counts as reaching.
    const auto reaches = [this](const QDate &to) {
        return !djauebernahmeab.isValid() || !to.isValid() || to >= djauebernahmeab;
    };
    if (ja1 > Money()) {
        // The remark is written whether or not the takeover is booked below.
        remarks << QStringLiteral("Kostenübername ") + moneyText(ja1) + QStringLiteral("€ durch ") +
                       getCell(ndatarow, 222) + QStringLiteral(" für den Zeitraum ") +
                       fd4(getCellDate(ndatarow, 232)) + QStringLiteral(" bis ") + fd4(to1) + u'.';
        if (reaches(to1) || reaches(to2)) {
            const qint64 janr =
                findOrCreateByName(unit, QStringLiteral("ja"), QStringLiteral("jugamt"),
                                   QStringLiteral("name"), getCell(ndatarow, 222),
                                   {{QStringLiteral("bez"), Value(getCell(ndatarow, 222))},
                                    {QStringLiteral("strasse"), Value(getCell(ndatarow, 224))},
                                    {QStringLiteral("plz"), Value(getCell(ndatarow, 225))},
                                    {QStringLiteral("wohnort"), Value(getCell(ndatarow, 226))},
                                    {QStringLiteral("fadnr"), Value(digitsOf(getCell(ndatarow, 229)))}});
            bb.ds.set(QStringLiteral("janr"), Value(janr));
            bb.ds.set(QStringLiteral("jazahlt"), Value(true));
            bb.ds.set(QStringLiteral("jainbp"), Value(true));
            bb.ds.set(QStringLiteral("jazahltvon"), Value(getCellDate(ndatarow, 232)));
            // One period is stored for both takeovers, so the later end wins: 31 January and 30
            // June give 30 June.
            bb.ds.set(QStringLiteral("jazahltbis"), Value(to2.isValid() && to2 > to1 ? to2 : to1));
            bb.ds.set(QStringLiteral("jaaz"), Value(getCell(ndatarow, 230).left(30)));
            // Meals are not among the positions yet, so a takeover cannot land on them.
            if (const int i = getJABetragIdx(bb.view(), ja1))
                bb.in(unit).opos(i).ebetragja = ja1;
            // The position just given ja1 is no longer free, so ja2 has to find another.
            if (ja2 > Money())
                if (const int i = getJABetragIdx(bb.view(), ja2))
                    bb.in(unit).opos(i).ebetragja = ja2;
        }
    }
    if (ja2 > Money())
        remarks << QStringLiteral("Kostenübername ") + moneyText(ja2) + QStringLiteral("€ durch ") +
                       getCell(ndatarow, 240) + QStringLiteral(" für den Zeitraum ") +
                       fd4(getCellDate(ndatarow, 250)) + QStringLiteral(" bis ") + fd4(to2) + u'.';

    // Meals by the key of their monthly amount.
    const Money meal = Money::fromDouble(getNumField("Essen monatlich_Betrag"));
    if (meal > Money())
        add(bart(fees.getBArtIdxByKey(QStringLiteral("ME") + QString::number(qint64(meal.toDouble())))),
            meal);
    // Repeated because takeover amounts and the meal position were added after the first call.
    bb.in(unit).setbelegpositionen();
    // The agreement is still written with the positions that fitted.
    if (full)
        protocol.lines << who + QStringLiteral(": mehr Beiträge als Positionen einer Beitragsvereinbarung, "
                                               "die weiteren wurden nicht übernommen.");

    const Money total = Money::fromDouble(getNumField("Summe_Kostenarten"));
    // The export's total is compared less the subsidy: a fee of 250 plus meals of 60 gives 310
    // there and 210 here, which agrees. A difference adds a remark and does not stop the write.
    if (bb.in(unit).ngesbetrag != total - subsidy)
        remarks << QStringLiteral("Ermittelte Gebühr stimmt nicht mit der ursprünglichen Summe ") +
                       moneyText(total) + QStringLiteral(" überein!");
    if (!unit.write(bb)) {
        ok = false;
        why = bb.geterror();
        return QString();
    }
    return remarks.join(u'\r');
}

} // namespace kita
