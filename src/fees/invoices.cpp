/*
 * Turns the vouchers of a fee run into rows of three linked tables: invoice, block and position.
 * runexport() sets up the dates, counters and table objects, has the base class go through the
 * bookings and clears up afterwards. addtobeleg() keeps the position keys in step with the base
 * class's amount table, from which writebeleg() then writes one payer after another. Each level
 * needs the key of the one above, so the invoice is written before its block and the block before
 * its positions.
 */
#include "fees/invoices.h"

#include "data/odbc.h"
#include "fees/calcbbelege.h"
#include "fees/feebo_p.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/strings.h"

namespace kita {

using detail::presetFeeBo;

boRechnung::boRechnung()
{
    presetFeeBo(*this, "rechnung", "renr", "re", "Rechnung");
}

boRechnblk::boRechnblk()
{
    presetFeeBo(*this, "rechnblk", "rbnr", "rb", "Rechnungsblock");
    // The parent is the invoice: renr is the key boRechnung is set up with, and
    // writerechnungsblock() passes its value to new_().
    cforeignkeyfield = QStringLiteral("renr");
    cforeigndsid = QStringLiteral("re");
}

boRechnpos::boRechnpos()
{
    presetFeeBo(*this, "rechnpos", "rpnr", "rp", "Rechnungsposition");
    // The parent is the block, by the key rbnr of boRechnblk.
    cforeignkeyfield = QStringLiteral("rbnr");
    cforeigndsid = QStringLiteral("rb");
}

namespace {

const QString kH = QStringLiteral("H");

// Amounts come with their sign held apart in a mark: 25.00 with "H" becomes -25.00, with another
// mark it stays 25.00.
Money signedOf(Money amount, const QString &mark)
{
    return mark == kH ? -amount : amount;
}

} // namespace

// The base class goes first, because the ini object and section are used right after it. Without
// an ini object the number pattern keeps its value.
bool boberechnung::Init()
{
    bobeitragsexport::Init();
    if (oini)
        cbelegnrmuster =
            feeText(exportSettingDefs().belegnrmuster, FeeSectionStores(*oini, cinisect), cbelegnrmuster);
    afterinit();
    return true;
}

bool boberechnung::runexport(const QString &)
{
    oRE = std::make_unique<boRechnung>();
    oRB = std::make_unique<boRechnblk>();
    oRP = std::make_unique<boRechnpos>();
    // Cleared here and again at the end, so that a collective payer's invoice from one run is not
    // continued in the next.
    oCollSZ.clear();
    oCollRN.clear();
    nrechnungencount = 0;
    m_numberfailures = 0;
    prepareexport();
    // Both dates stay null unless one of the two branches below finds a valid one.
    drechnungsdatum = dzahlbarbis = QDate();
    if (lsetrechnungsnummern) {
        // The answer counts only if it reads as a date. 15.03.2024 gives 29.03.2024 as the day of
        // payment; other text leaves both dates null.
        const QDate d = QDate::fromString(selectRechnungsArt(), QStringLiteral("dd.MM.yyyy"));
        if (d.isValid()) {
            drechnungsdatum = d;
            dzahlbarbis = d.addDays(14);
        }
    } else if (ocalcbeitrag) {
        drechnungsdatum = ocalcbeitrag->parameters.dbelegdate;
        dzahlbarbis = drechnungsdatum.isValid() ? drechnungsdatum.addDays(14) : QDate();
    }
    // The numbers are drawn while the bookings are written, so the next free one can be stored
    // only afterwards.
    preparebelegnr();
    writebuchungen();
    storenextbelegnr();
    oRE.reset();
    oRB.reset();
    oRP.reset();
    oCollSZ.clear();
    oCollRN.clear();
    // Set before the check for failures, so the count is also there when the run reports false.
    nexportcount = nrechnungencount;
    if (m_numberfailures > 0) {
        // An invoice without a number of its own would share the number 0 with others.
        MsgErr(QStringLiteral("Es konnten nicht für alle Buchungen eindeutige Belegnummern erzeugt werden!"));
        return false;
    }
    // A run that created no invoice is reported as false too.
    return nrechnungencount > 0;
}

// Keeps m_posbpnr parallel to the amount table: row 1 belongs to index 0. A count of 0 marks the
// start of a new voucher, so the old keys go. A key is added only if the base class really opened
// a new row; if the count stays at 2, for instance, the list keeps its two keys.
void boberechnung::addtobeleg()
{
    if (nposcount == 0)
        m_posbpnr.clear();
    const int before = nposcount;
    bobeitragsexport::addtobeleg();
    if (nposcount > before)
        m_posbpnr << odsbp[BabCol::bpnr].toInt();
}

bool boberechnung::writebeleg()
{
    const BabRow &v = odsbp;
    const qint64 kindnr = v[BabCol::kindnr].toInt();
    const int monat = int(v[BabCol::bmonat].toInt()), jahr = int(v[BabCol::bjahr].toInt());
    const int buzeitkat = int(v[BabCol::buzeitkat].toInt());
    const qint64 bgnr = v[BabCol::bgnr].toInt();
    // Writes everything for one payer. A return in here ends only this payer's part; the next one
    // is still handled.
    const auto handle = [&](Payer slot, qint64 adrnr, bool ext, qint64 fadnr, const QString &fadid,
                            qint64 objnr, const QString &zahlart, const QString &az, qint64 smnr) {
        if (amount(nsumabsidx, slot) <= Money())
            return;
        const qint64 renr =
            writerechnung(adrnr, ext, fadnr, fadid, objnr, zahlart, amount(nsumidx, slot),
                          mark(nsumidx, slot), amount(nsumplusidx, slot), amount(nsumminusidx, slot));
        if (renr <= 0)
            return;
        const qint64 rbnr = writerechnungsblock(renr, kindnr, monat, jahr, amount(nsumidx, slot),
                                                mark(nsumidx, slot), az, buzeitkat, bgnr, smnr);
        if (rbnr <= 0)
            return;
        // Rows count from 1 and keys from 0. With two keys, row 2 takes index 1 and row 3 gets the
        // key 0.
        for (int pos = 1; pos <= nposmax; ++pos)
            writerechnungsposition(rbnr, pos <= m_posbpnr.size() ? m_posbpnr.at(pos - 1) : 0,
                                   getposbartnr(pos), Money(), getposmenge(pos), amount(pos, slot),
                                   mark(pos, slot), getpostext(pos));
    };
    // These three payers stand in the voucher row itself; the youth office follows separately, as
    // its address and debtor data come from the provider.
    for (const Payer p : {Payer::Bz, Payer::Abz, Payer::Wbz}) {
        const auto pv = [&](PayerCol f) { return v(p, f); };
        handle(p, pv(PayerCol::Nr).toInt(), istrue(pv(PayerCol::Ext)), pv(PayerCol::FadNr).toInt(),
               pv(PayerCol::FadId).toString().trimmed(), pv(PayerCol::ObjNr).toInt(),
               pv(PayerCol::ZahlArt).toString().trimmed(), pv(PayerCol::Az).toString().trimmed(),
               pv(PayerCol::SmNr).toInt());
    }
    // The youth office's share, when the office has an address and a debtor number.
    const qint64 janr = v[BabCol::janr].toInt();
    // setjugendamt() has to succeed first, because the getters below take no office and answer for
    // the one set.
    if (janr > 0 && ocalcbeitrag && ocalcbeitrag->oJA && ocalcbeitrag->oJA->setjugendamt(janr)) {
        bojugendamtprovider &ja = *ocalcbeitrag->oJA;
        if (ja.getjaadrnr() > 0 && ja.getfadnr() > 0)
            // A youth office pays by transfer; the one-letter kind of a transfer marks it.
            handle(Payer::Ja, ja.getjaadrnr(), true, ja.getfadnr(), ja.getfadid(), ja.getobjnr(),
                   QStringLiteral("U"), v[BabCol::jaaz].toString().trimmed(), 0);
    }
    return true;
}

// Only external addresses can be collective payers. The answer is remembered per address for the
// run, including the false used when there is no connection, so the table is asked at most once
// for each.
bool boberechnung::issammelzahler(qint64 adrnr, bool lextern)
{
    if (!lextern || adrnr <= 0)
        return false;
    const QString key = QString::number(adrnr);
    if (!oCollSZ.contains(key)) {
        Connection *c = tableConnection(QStringLiteral("adressen"));
        Params p{Value(adrnr)};
        const QString f = serverClientFilter(QStringLiteral("adressen"), p);
        oCollSZ.insert(key, c && istrue(c->selectValue(QStringLiteral("SELECT sammelrec FROM ") +
                                                           tableRef(QStringLiteral("adressen")) +
                                                           QStringLiteral(" WHERE adrnr = ?") + f,
                                                       p, Value(false))));
    }
    return oCollSZ.value(key);
}

// 0 means that this run has no invoice for the address yet.
qint64 boberechnung::getsammelrechnung(qint64 adrnr) const
{
    return oCollRN.value(QString::number(adrnr), 0);
}

// Adds one voucher's sums to an invoice and returns its key, or 0 on failure. A collective payer's
// first voucher creates the invoice and later ones continue it: 120.00 followed by 80.00 marked
// "H" leaves a total of 40.00.
qint64 boberechnung::writerechnung(qint64 adrnr, bool lextern, qint64 fadnr, const QString &fadid,
                                   qint64 objnr, const QString &zahlart, Money netto, const QString &mark,
                                   Money plus, Money minus)
{
    const bool collective = issammelzahler(adrnr, lextern);
    const qint64 open = collective ? getsammelrechnung(adrnr) : 0;
    if (open > 0) {
        // oRE holds one invoice at a time and may have moved on to another payer, so the open one
        // is read again before adding to it.
        if (!oRE->read(Value(open)))
            return 0;
    } else if (!createrechnung(adrnr, fadnr, fadid, objnr, zahlart)) {
        return 0;
    }
    oRE->ds.set(QStringLiteral("rebetrag"),
                Value(oRE->ds.value(QStringLiteral("rebetrag")).toMoney() + signedOf(netto, mark)));
    oRE->ds.set(QStringLiteral("rebetplus"),
                Value(oRE->ds.value(QStringLiteral("rebetplus")).toMoney() + plus));
    oRE->ds.set(QStringLiteral("rebetminus"),
                Value(oRE->ds.value(QStringLiteral("rebetminus")).toMoney() + minus));
    if (!oRE->write())
        return 0;
    const qint64 renr = oRE->vkey.toInt();
    // Remembered only after a successful write, so later vouchers never refer to an invoice that
    // was not stored.
    if (collective && open == 0)
        oCollRN.insert(QString::number(adrnr), renr);
    return renr;
}

// Starts the row in oRE but does not write it; writerechnung() does that after adding the sums.
// The number is drawn before the row is begun, and a failure here is counted so that runexport()
// reports it.
bool boberechnung::createrechnung(qint64 adrnr, qint64 fadnr, const QString &fadid, qint64 objnr,
                                  const QString &zahlart)
{
    if (!setnextbelegnr() || nbelegnr <= 0) {
        ++m_numberfailures;
        return false;
    }
    if (!oRE->new_())
        return false;
    oRE->ds.set(QStringLiteral("adrnr"), Value(adrnr));
    oRE->ds.set(QStringLiteral("fadnr"), Value(fadnr));
    oRE->ds.set(QStringLiteral("objnr"), Value(objnr));
    oRE->ds.set(QStringLiteral("fadid"), Value(fadid.left(15)));
    nrechnungsbelegnr = nbelegnr;
    oRE->ds.set(QStringLiteral("belegnr"), Value(nbelegnr));
    // The pattern's "[IBN]" reads the voucher number of the current row.
    const Value runbelegnr = odsbp[BabCol::belegnr];
    odsbp[BabCol::belegnr] = Value(nbelegnr);
    const QString number = transformstandardbuinfo(cbelegnrmuster, fadnr, QString(), QString(), QString());
    // Restored at once, because the row is still the current one of the run.
    odsbp[BabCol::belegnr] = runbelegnr;
    // Only the first 20 characters are kept, so the part of a pattern that tells invoices apart
    // must lie within them.
    oRE->ds.set(QStringLiteral("renummer"), Value(number.left(20)));
    oRE->ds.set(QStringLiteral("redatum"), Value(drechnungsdatum));
    oRE->ds.set(QStringLiteral("zahlbarbis"), Value(dzahlbarbis));
    oRE->ds.set(QStringLiteral("zahlart"), Value(zahlart.left(1)));
    oRE->ds.set(QStringLiteral("abrlaufnr"), Value(nblaufnr));
    // The sums start at zero because writerechnung() adds to what is there.
    oRE->ds.set(QStringLiteral("rebetrag"), Value(Money()));
    oRE->ds.set(QStringLiteral("rebetplus"), Value(Money()));
    oRE->ds.set(QStringLiteral("rebetminus"), Value(Money()));
    // Counted on creation, so a collective invoice with five blocks counts once.
    ++nrechnungencount;
    return true;
}

// Returns the new block's key, or 0 on failure, on which writebeleg() leaves out the positions.
// The amount is stored with its sign.
qint64 boberechnung::writerechnungsblock(qint64 renr, qint64 kindnr, int monat, int jahr, Money amount,
                                         const QString &mark, const QString &az, int buzeitkat, qint64 bgnr,
                                         qint64 smnr)
{
    if (!oRB->new_(Value(renr)))
        return 0;
    oRB->ds.set(QStringLiteral("kindnr"), Value(kindnr));
    oRB->ds.set(QStringLiteral("bmonat"), Value(qint64(monat)));
    oRB->ds.set(QStringLiteral("bjahr"), Value(qint64(jahr)));
    oRB->ds.set(QStringLiteral("blkbetrag"), Value(signedOf(amount, mark)));
    oRB->ds.set(QStringLiteral("az"), Value(az.trimmed().left(30)));
    oRB->ds.set(QStringLiteral("buzeitkat"), Value(qint64(buzeitkat)));
    oRB->ds.set(QStringLiteral("bgnr"), Value(bgnr));
    oRB->ds.set(QStringLiteral("smnr"), Value(smnr));
    return oRB->write() ? oRB->vkey.toInt() : 0;
}

void boberechnung::writerechnungsposition(qint64 rbnr, qint64 bpnr, qint64 bartnr, Money ebetrag, Money menge,
                                          Money amount, const QString &mark, const QString &text)
{
    // The amount is tested first, so that no row is begun for a position this payer has no share
    // in.
    if (amount == Money() || !oRP->new_(Value(rbnr)))
        return;
    oRP->ds.set(QStringLiteral("bpnr"), Value(bpnr));
    oRP->ds.set(QStringLiteral("bartnr"), Value(bartnr));
    oRP->ds.set(QStringLiteral("ebetrag"), Value(ebetrag));
    oRP->ds.set(QStringLiteral("menge"), Value(menge));
    oRP->ds.set(QStringLiteral("betrag"), Value(signedOf(amount, mark)));
    oRP->ds.set(QStringLiteral("postext"), Value(text.trimmed().left(80)));
    oRP->write();
}

} // namespace kita
