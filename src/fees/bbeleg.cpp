/*
 * Keeps a fee voucher or agreement together with its positions, prices the positions and splits
 * each amount among up to four payers. The header lives in ds and the positions in the numbered
 * slots of m_pos; they are loaded after the header is read and stored after it is saved, because
 * they hang on its key. m_storedPositions remembers the keys of the position rows in the database,
 * so that saving can delete what was removed, and m_readPos how the positions looked when read.
 * Pricing runs through setbelegpositionen, which ends in calcsummen. A monthly voucher (btyp "B")
 * is built from an agreement ("V") by setnewbeleg.
 */
#include "fees/bbeleg.h"

#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/feebo_p.h"
#include "kitayear/kitajahr.h"
#include "util/appcontext.h"
#include "util/strings.h"
#include "util/value.h"

namespace kita {

using detail::copyRecordFields;

namespace {

// The query in readPositions must give the table the alias p used here. storePosition writes the
// same fields apart from the key bpnr, so a new stored field belongs in both places.
const char *const kPositionFields =
    "p.bpnr, p.vpnr, p.ptyp, p.pstatus, p.lfdnr, p.bartnr, p.text, p.menge, p.ebetrag, p.betragbz, "
    "p.betragabz, p.betragwbz, p.betragja, p.bezahltbz, p.bezahltabz, p.bezahltwbz, p.bezahltja, "
    "p.ebetragabz, p.ebetragwbz, p.ebetragja, p.faellig, p.ausfdat, p.abrlaufnr, p.belegnr, p.bezahltam, "
    "p.bmabz, p.bmwbz, p.bmja";

// The stored fields of a position a monthly voucher takes over from its agreement.
void takeOver(BelegPosition &to, const BelegPosition &from)
{
    // Status, payments and the calculated shares are not copied, so the new position starts
    // unbilled and unpaid even when its source was settled.
    to.bartnr = from.bartnr;
    to.text = from.text;
    to.menge = from.menge;
    to.ebetrag = from.ebetrag;
    to.ebetragabz = from.ebetragabz;
    to.ebetragwbz = from.ebetragwbz;
    to.ebetragja = from.ebetragja;
    to.bmabz = from.bmabz;
    to.bmwbz = from.bmwbz;
    to.bmja = from.bmja;
    to.faellig = from.faellig;
}

void storePosition(Record &r, const BelegPosition &p)
{
    r.set(QStringLiteral("vpnr"), Value(p.vpnr));
    r.set(QStringLiteral("ptyp"), Value(p.ptyp));
    r.set(QStringLiteral("pstatus"), Value(p.pstatus));
    r.set(QStringLiteral("lfdnr"), Value(qint64(p.lfdnr)));
    r.set(QStringLiteral("bartnr"), Value(p.bartnr));
    r.set(QStringLiteral("text"), Value(p.text));
    r.set(QStringLiteral("menge"), Value(p.menge));
    r.set(QStringLiteral("ebetrag"), Value(p.ebetrag));
    r.set(QStringLiteral("betragbz"), Value(p.betragbz));
    r.set(QStringLiteral("betragabz"), Value(p.betragabz));
    r.set(QStringLiteral("betragwbz"), Value(p.betragwbz));
    r.set(QStringLiteral("betragja"), Value(p.betragja));
    r.set(QStringLiteral("bezahltbz"), Value(p.bezahltbz));
    r.set(QStringLiteral("bezahltabz"), Value(p.bezahltabz));
    r.set(QStringLiteral("bezahltwbz"), Value(p.bezahltwbz));
    r.set(QStringLiteral("bezahltja"), Value(p.bezahltja));
    r.set(QStringLiteral("ebetragabz"), Value(p.ebetragabz));
    r.set(QStringLiteral("ebetragwbz"), Value(p.ebetragwbz));
    r.set(QStringLiteral("ebetragja"), Value(p.ebetragja));
    r.set(QStringLiteral("faellig"), Value(p.faellig));
    r.set(QStringLiteral("ausfdat"), Value(p.ausfdat));
    r.set(QStringLiteral("abrlaufnr"), Value(p.abrlaufnr));
    r.set(QStringLiteral("belegnr"), Value(p.belegnr));
    r.set(QStringLiteral("bezahltam"), Value(p.bezahltam));
    r.set(QStringLiteral("bmabz"), Value(p.bmabz));
    r.set(QStringLiteral("bmwbz"), Value(p.bmwbz));
    r.set(QStringLiteral("bmja"), Value(p.bmja));
}

// The share a payer takes of a position from its entered value in its split mode.
Money splitShare(const QString &mode, Money entered, Money quantity, Money amount, Money remaining)
{
    // "M" is an amount per unit: 2.50 entered at a quantity of 3 gives 7.50. Both factors carry
    // the scale of Money, so the product is divided by it once.
    if (mode == u"M")
        return Money::fromUnits(divRoundHalfAway(entered.units() * quantity.units(), Money::kScale))
            .rounded(2);
    // "P" is a percentage of what the earlier payers left, not of the whole amount: 25 of a
    // remaining 80.00 gives 20.00. The extra 100 turns the percentage into a fraction.
    if (mode == u"P")
        return Money::fromUnits(divRoundHalfAway(remaining.units() * entered.units(), 100 * Money::kScale))
            .rounded(2);
    if (mode == u"S")
        return remaining;
    Q_UNUSED(amount);
    // Any other mode, an empty one included, takes the entered value as a fixed amount.
    return entered;
}

} // namespace

boBPos::boBPos()
{
    detail::presetFeeBo(*this, "bpos", "bpnr", "bp", "Beitragsposition");
    llogdatachange = false;
    cforeignkeyfield = QStringLiteral("parentnr");
    cforeigndsid = QStringLiteral("bg");
}

boBBeleg::boBBeleg()
{
    detail::presetFeeBo(*this, "bbeleg", "bgnr", "bg", "Beitragsbeleg");
    cforeignkeyfield = QStringLiteral("kindnr");
    cforeigndsid = QStringLiteral("ki");
    m_pos.initbelegpositionen();
}

bool boBBeleg::afternewdataset()
{
    // What the previous record left behind is cleared first; leftover keys in m_storedPositions
    // would make the next save delete another voucher's positions.
    m_pos.initbelegpositionen();
    nposcount = 0;
    m_storedPositions.clear();
    nposabrlaufnr = nposbelegnr = 0;
    dposausfdat = QDate();
    // cbtyp, nbvnr and cjahrmonat must be set before the new record is created: "B" builds a
    // monthly voucher from agreement nbvnr, otherwise an agreement begins, as a copy of nbvnr when
    // that is above 0.
    if (cbtyp == u"B")
        return setnewbeleg(cbtyp, nbvnr, cjahrmonat);
    ds.set(QStringLiteral("btyp"), Value(QStringLiteral("V")));
    ds.set(QStringLiteral("bstatus"), Value(QString()));
    ds.set(QStringLiteral("bvnr"), Value(qint64(0)));
    if (nbvnr > 0)
        return takeOverAgreement(nbvnr);
    return true;
}

bool boBBeleg::takeOverAgreement(qint64 agreement)
{
    boBBeleg v;
    if (!v.read(Value(agreement)))
        return false;
    // bgnr is left out so that the copy keeps the key of its own record. bstatus and ausfdat are
    // emptied after this line, since the copy has just brought those of the source.
    copyRecordFields(v.ds, ds, QStringLiteral("bgnr"));
    ds.set(QStringLiteral("bstatus"), Value(QString()));
    ds.set(QStringLiteral("ausfdat"), Value(QDate()));
    takeOverPositions(v, false);
    return true;
}

void boBBeleg::takeOverPositions(const boBBeleg &from, bool fromAgreement)
{
    m_pos.initbelegpositionen();
    // Slots keep their numbers, gaps included. bpnr is not taken over, so the next save inserts
    // new rows rather than changing those of the source.
    for (int row = 1; row <= from.nposcount; ++row) {
        BelegPosition p;
        takeOver(p, from.opos(row));
        p.ptyp = QStringLiteral("V");
        // A monthly voucher's position points at the agreement position it stems from.
        p.vpnr = fromAgreement ? from.opos(row).bpnr : 0;
        p.lfdnr = row;
        m_pos.opos(row) = p;
    }
    nposcount = from.nposcount;
}

bool boBBeleg::setnewbeleg(const QString &type, qint64 agreement, const QString &jahrmonat)
{
    // "202402" gives 2024 and 2, hence a validity from 2024-02-01 to 2024-02-29. A month such as
    // 13 makes the date invalid and ends the call before a field is changed.
    const int year = jahrmonat.left(4).toInt();
    const int month = jahrmonat.mid(4, 2).toInt();
    const QDate first(year, month, 1);
    if (type != u"B" || agreement <= 0 || !first.isValid())
        return false;
    boBBeleg v;
    if (!v.read(Value(agreement)))
        return false;
    copyRecordFields(v.ds, ds, QStringLiteral("bgnr"));
    ds.set(QStringLiteral("btyp"), Value(QStringLiteral("B")));
    ds.set(QStringLiteral("bvnr"), Value(agreement));
    ds.set(QStringLiteral("bstatus"), Value(QString()));
    ds.set(QStringLiteral("bjahr"), Value(qint64(year)));
    ds.set(QStringLiteral("bmonat"), Value(qint64(month)));
    ds.set(QStringLiteral("gueltigvon"), Value(first));
    ds.set(QStringLiteral("gueltigbis"), Value(first.addMonths(1).addDays(-1)));
    ds.set(QStringLiteral("ausfdat"), Value(QDate()));
    // The agreement's due day, in a date of the voucher's month.
    const QDate due = v.ds.value(QStringLiteral("faellig")).toDate();
    // The day is capped at the month's length, as the date would be invalid otherwise: due on the
    // 31st becomes 29 February 2024. An agreement without a due date leaves the field empty.
    ds.set(QStringLiteral("faellig"),
           Value(due.isValid() ? QDate(year, month, qMin(due.day(), first.daysInMonth())) : QDate()));
    takeOverPositions(v, true);
    m_storedPositions.clear();
    nbvnr = agreement;
    return true;
}

bool boBBeleg::afterreaddataset()
{
    nbvnr = ds.value(QStringLiteral("bvnr")).toInt();
    // With lpositionen off just the header is loaded and m_pos stays as it is. aftersavedataset
    // follows the same switch and then leaves the stored positions alone.
    if (!lpositionen)
        return true;
    return readPositions(vkey.toInt(), ds.value(QStringLiteral("btyp")).toString().trimmed() == u"B");
}

bool boBBeleg::readPositions(qint64 parent, bool asVoucher)
{
    m_pos.initbelegpositionen();
    nposcount = 0;
    m_storedPositions.clear();
    nposabrlaufnr = nposbelegnr = 0;
    dposausfdat = QDate();
    QueryResult r;
    // No positions is a voucher without positions; positions that could not be read leave no
    // voucher read, never one without them.
    if (readDataRows(QStringLiteral("bp"), QStringLiteral("%d\\bpos p"), QString::fromLatin1(kPositionFields),
                     QStringLiteral("p.parentnr = ?"), {Value(parent)}, QStringLiteral("p.lfdnr, p.bpnr"),
                     r) == ReadOutcome::Failed)
        return false;
    const BelegPosition::Columns columns(r);
    // At most nposmax rows fit. A row beyond that does not enter m_storedPositions, so a later
    // save will not delete it.
    for (int i = 0; i < r.rows.size() && nposcount < nposmax; ++i) {
        BelegPosition &p = m_pos.opos(++nposcount);
        p = BelegPosition::fromRow(r, i, columns);
        m_storedPositions << p.bpnr;
        // In a monthly voucher a position of the agreement is "V", one of its own "B".
        if (asVoucher)
            p.ptyp = p.vpnr > 0 ? QStringLiteral("V") : QStringLiteral("B");
        p.abrart = oba.getabrart(p.bartnr);
        // These three values describe the billed positions; when several are billed, the last one
        // in lfdnr order sets them.
        if (p.pstatus == u"A" || p.pstatus == u"B") {
            nposabrlaufnr = p.abrlaufnr;
            nposbelegnr = p.belegnr;
            dposausfdat = p.ausfdat;
        }
    }
    m_readPos = m_pos;
    return true;
}

QStringList boBBeleg::positionlines(bool asRead) const
{
    // Both states go through the same formatting, so the lines of the read and of the current
    // positions can be compared as text. Payments and the shares worked out by calcsummen are not
    // among the fields.
    const bobelegpositionen &from = asRead ? m_readPos : m_pos;
    QStringList lines;
    for (int row = 1; row <= nposmax; ++row) {
        const BelegPosition &p = from.opos(row);
        if (p.bartnr == 0)
            continue;
        lines << QStringList{QString::number(p.bartnr),
                             p.text.trimmed(),
                             p.menge.toPlainString(),
                             p.ebetrag.toPlainString(),
                             p.ebetragabz.toPlainString(),
                             p.ebetragwbz.toPlainString(),
                             p.ebetragja.toPlainString(),
                             p.bmabz.trimmed(),
                             p.bmwbz.trimmed(),
                             p.bmja.trimmed(),
                             p.faellig.toString(Qt::ISODate),
                             p.pstatus.trimmed()}
                     .join(u'|');
    }
    return lines;
}

void boBBeleg::takepositions(const boBBeleg &from, bool asReadOnly)
{
    // asReadOnly hands over just the snapshot and the stored keys: this object's own slots stay,
    // and a save then deletes those of the other's rows that they do not hold.
    m_readPos = from.m_readPos;
    m_storedPositions = from.m_storedPositions;
    if (asReadOnly)
        return;
    m_pos = from.m_pos;
    nposcount = from.nposcount;
    nposabrlaufnr = from.nposabrlaufnr;
    nposbelegnr = from.nposbelegnr;
    dposausfdat = from.dposausfdat;
}

bool boBBeleg::aftersavedataset()
{
    if (!lpositionen)
        return true;
    const qint64 parent = vkey.toInt();
    Connection *c = connection();
    if (!c)
        return false;
    Transaction t(*c, Connection::TransactionMode::Immediate);
    QList<qint64> kept;
    // Every slot with a fee type is stored, as the header's sums count every one of them.
    setposcount();
    for (int row = 1; row <= nposcount; ++row) {
        BelegPosition &p = m_pos.opos(row);
        if (p.bartnr == 0)
            continue;
        p.lfdnr = row;
        // A slot with a key is updated in place. If its row can no longer be read, say because it
        // was deleted meanwhile, the position is stored as a new row with a new key.
        const bool stored = p.bpnr > 0 && obp.read(Value(p.bpnr));
        if (!stored && !obp.new_(Value(parent)))
            return false;
        storePosition(obp.ds, p);
        if (!obp.write())
            return false;
        p.bpnr = obp.vkey.toInt();
        p.editstat.clear();
        // With rows 11, 12 and 13 stored and slots holding 11, 13 and a new position that gets 14,
        // kept ends as 11, 13, 14 and row 12 is deleted below.
        kept << p.bpnr;
    }
    // Stored positions no slot holds any more go.
    for (qint64 bpnr : std::as_const(m_storedPositions))
        if (!kept.contains(bpnr) && !obp.delete_(Value(bpnr)))
            return false;
    if (!t.commit())
        return false;
    // Replaced after the commit and not before: on an earlier return the list still names the rows
    // that were there before the save.
    m_storedPositions = kept;
    m_readPos = m_pos;
    return true;
}

bool boBBeleg::beforedeletedataset()
{
    Connection *c = connection();
    Params p{vkey};
    const QString filter = serverClientFilter(QStringLiteral("bpos"), p, QString(), dataEnv());
    return c && c->exec(QStringLiteral("DELETE FROM ") + tableRef(QStringLiteral("bpos")) +
                            QStringLiteral(" WHERE parentnr = ?") + filter,
                        p);
}

bool boBBeleg::insertbelegposition(int row)
{
    const bool done = m_pos.insertbelegposition(row);
    setposcount();
    return done;
}

bool boBBeleg::deletebelegposition(int row)
{
    const bool done = m_pos.deletebelegposition(row);
    setposcount();
    return done;
}

void boBBeleg::setposcount()
{
    // The result is the highest used slot, not the number of positions: with slots 1 and 4 filled
    // it is 4. Loops up to nposcount therefore have to check bartnr for gaps.
    nposcount = 0;
    for (int row = nposmax; row >= 1 && nposcount == 0; --row)
        if (m_pos.opos(row).bartnr != 0)
            nposcount = row;
}

bool boBBeleg::setbeitragszahler(bool intake)
{
    QueryResult r;
    switch (readDataRows(QStringLiteral("eb"), QStringLiteral("%d\\erzber e"),
                         QStringLiteral("e.adrnr, e.beitrzahl"), QStringLiteral("e.kindnr = ?"),
                         {ds.value(QStringLiteral("kindnr"))}, QStringLiteral("e.lfdnr, e.idnr"), r)) {
    case ReadOutcome::Failed:
        return false;
    case ReadOutcome::None:
        return true;
    case ReadOutcome::Rows:
        break;
    }
    // The first flagged person in lfdnr order becomes the main payer and the search ends. Without
    // a flagged one bznr stays as it was and the call still succeeds.
    for (int i = 0; i < r.rows.size(); ++i) {
        if (!istrue(r.value(i, QStringLiteral("beitrzahl"))))
            continue;
        const Value adrnr = r.value(i, QStringLiteral("adrnr"));
        ds.set(QStringLiteral("bznr"), adrnr);
        QueryResult a;
        if (intake &&
            readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.iban"),
                         QStringLiteral("a.adrnr = ?"), {adrnr}, QString(), a) == ReadOutcome::Rows &&
            !a.isEmpty() && !a.value(0, QStringLiteral("iban")).toString().trimmed().isEmpty())
            ds.set(QStringLiteral("bzzahlart"), Value(QStringLiteral("L")));
        return true;
    }
    return true;
}

bool boBBeleg::setbeitragsschema(qint64 templateKey, bool subsidy)
{
    QueryResult r;
    if (readDataRows(QStringLiteral("bv"), QStringLiteral("%d\\bvorlage v"), QStringLiteral("v.*"),
                     QStringLiteral("v.idnr = ?"), {Value(templateKey)}, QString(), r) != ReadOutcome::Rows ||
        r.rows.isEmpty())
        return false;
    ds.set(QStringLiteral("bsmanr"), r.value(0, QStringLiteral("bsmanr")));
    // The old positions leave the slots but their keys stay in m_storedPositions, so the next save
    // deletes their rows.
    m_pos.initbelegpositionen();
    nposcount = 0;
    // Used columns are packed without gaps: bartnr1 = 5, bartnr2 = 0 and bartnr3 = 9 fill slots 1
    // and 2. Types of kind "BZ" are skipped unless subsidy is set. Text and price are not filled
    // here; setbelegpositionen does that.
    for (int k = 1; k <= 8; ++k) {
        const qint64 bartnr = r.value(0, QStringLiteral("bartnr%1").arg(k)).toInt();
        if (bartnr <= 0 || (!subsidy && oba.getbarttyp(bartnr) == u"BZ"))
            continue;
        BelegPosition &p = m_pos.opos(++nposcount);
        p.bartnr = bartnr;
        p.ptyp = QStringLiteral("V");
        p.lfdnr = nposcount;
        p.editstat = QStringLiteral("1");
    }
    return true;
}

int boBBeleg::beitragsmonate(const Value &monate)
{
    return monate.toString().trimmed() == u"E" ? 11 : 12;
}

// No value means that the scheme could not be read, which a caller must tell apart from the 12
// that holds without a scheme or for an unknown one.
std::optional<int> boBBeleg::getbeitragsmonate() const
{
    const qint64 scheme = ds.value(QStringLiteral("bsmanr")).toInt();
    if (scheme <= 0)
        return 12;
    QueryResult r;
    switch (readDataRows(QStringLiteral("bs"), QStringLiteral("%d\\beitrsma s"), QStringLiteral("s.monate"),
                         QStringLiteral("s.bsmanr = ?"), {Value(scheme)}, QString(), r)) {
    case ReadOutcome::Failed:
        return std::nullopt;
    case ReadOutcome::None:
        return 12;
    case ReadOutcome::Rows:
        break;
    }
    return r.rows.isEmpty() ? 12 : beitragsmonate(r.value(0, QStringLiteral("monate")));
}

QDate boBBeleg::getbezugsdatum() const
{
    if (dfixbezugsdatum.isValid())
        return dfixbezugsdatum;
    if (dbezugsdatum.isValid())
        return dbezugsdatum;
    // A day within the record's validity: its first, or today's when that is within it.
    const QDate from = ds.value(QStringLiteral("gueltigvon")).toDate();
    const QDate to = ds.value(QStringLiteral("gueltigbis")).toDate();
    const QDate today = appContext().today();
    // For a validity from 2024-08-01 to 2025-07-31, a call on 2024-10-05 gives that day and one on
    // 2025-09-01 gives 2024-08-01. A missing bound is open.
    if ((!from.isValid() || from <= today) && (!to.isValid() || to >= today))
        return today;
    return from.isValid() ? from : today;
}

void boBBeleg::setbuchungszeitkat(int category, int holidayCategory, int holidayMonths, int bookedMonths,
                                  const QString &holidayMode, double weeklyHours)
{
    // The values are just kept here; setbelegposition prices with them later, so
    // setbelegpositionen has to follow this call for the amounts to change.
    m_category = category;
    nzeitkat = category;
    m_holidayCategory = holidayCategory;
    m_holidayMonths = holidayMonths;
    m_bookedMonths = bookedMonths;
    m_holidayMode = holidayMode;
    m_weeklyHours = weeklyHours;
}

void boBBeleg::setbelegposition(int row, bool edited)
{
    if (!bobelegpositionen::valid(row))
        return;
    BelegPosition &p = m_pos.opos(row);
    // Billed positions keep their text, quantity and price, so a later change of the rates does
    // not alter what was charged.
    if (p.bartnr == 0 || p.pstatus == u"A" || p.pstatus == u"B")
        return;
    const QDate d = getbezugsdatum();
    if (p.text.isEmpty())
        p.text = oba.getbarttext(p.bartnr);
    if (!oba.ismultiple(p.bartnr))
        p.menge = Money::fromWhole(1);
    // A fee type in a holiday mode is priced from the holiday bookings: "FB" the difference
    // to the regular category spread over the booked months, "FZ" at the holiday bookings'
    // category (nothing without them); every other one at the month's category.
    const QString mode = oba.getmultimode(p.bartnr);
    if (mode == u"FB")
        p.ebetrag = oba.getfbbartbetrag(p.bartnr, nzeitkat, m_holidayCategory, m_holidayMonths,
                                        m_bookedMonths, d, m_holidayMode, lsumarten);
    else if (mode == u"FZ")
        p.ebetrag = m_holidayCategory > 0 && m_holidayMonths > 0
                        ? oba.getbartbetrag(p.bartnr, m_holidayCategory, d, p.ebetrag, lsumarten)
                        : Money();
    else if (!oba.isvariabel(p.bartnr))
        p.ebetrag = oba.getbartbetrag(p.bartnr, nzeitkat, d, p.ebetrag, lsumarten);
    p.abrart = oba.getabrart(p.bartnr);
    if (edited)
        p.editstat = QStringLiteral("1");
}

void boBBeleg::setbelegpositionen()
{
    // The reference date goes to oba before the first lookup, and the sums come last because they
    // need the final prices.
    oba.setbezugsdatum(getbezugsdatum());
    for (int row = 1; row <= nposcount; ++row)
        setbelegposition(row);
    calcsummen();
}

bool boBBeleg::payerApplies(const char *from, const char *to, const char *exception) const
{
    // An agreement can span many months, so the payers' periods are checked for a monthly voucher
    // alone.
    if (ds.value(QStringLiteral("btyp")).toString().trimmed() != u"B")
        return true;
    if (istrue(ds.value(QString::fromLatin1(exception))))
        return true;
    // The month counts when the payer's period reaches into it.
    const QDate first = ds.value(QStringLiteral("gueltigvon")).toDate();
    const QDate last = ds.value(QStringLiteral("gueltigbis")).toDate();
    const QDate von = ds.value(QString::fromLatin1(from)).toDate();
    const QDate bis = ds.value(QString::fromLatin1(to)).toDate();
    // For March 2024 a payer starting on the 15th counts for the whole month, while one ending on
    // 29 February does not. An empty date is an open end.
    return (!von.isValid() || !last.isValid() || von <= last) &&
           (!bis.isValid() || !first.isValid() || bis >= first);
}

void boBBeleg::calcsummen(const QString &filter)
{
    // The member pointers let one loop serve all three payers, each with its own share, entered
    // value and mode inside the position.
    struct Payer
    {
        bool on;
        bool perPosition;
        Money monthly;
        Money BelegPosition::*share;
        Money BelegPosition::*entered;
        QString BelegPosition::*mode;
        Money sum;
    };
    const bool ja = istrue(ds.value(QStringLiteral("jazahlt"))) &&
                    ds.value(QStringLiteral("janr")).toInt() > 0 &&
                    payerApplies("jazahltvon", "jazahltbis", "jazraus");
    const bool wbz =
        ds.value(QStringLiteral("wbznr")).toInt() > 0 && payerApplies("wbzvon", "wbzbis", "wbzzraus");
    const bool abz =
        ds.value(QStringLiteral("abznr")).toInt() > 0 && payerApplies("abzvon", "abzbis", "abzzraus");
    // The youth office first, then the third and the second payer; the main payer the rest.
    Payer payers[] = {
        {ja, istrue(ds.value(QStringLiteral("jainbp"))), ds.value(QStringLiteral("jabetrag")).toMoney(),
         &BelegPosition::betragja, &BelegPosition::ebetragja, &BelegPosition::bmja, Money()},
        {wbz, istrue(ds.value(QStringLiteral("wbzinbp"))), ds.value(QStringLiteral("wbzbetrag")).toMoney(),
         &BelegPosition::betragwbz, &BelegPosition::ebetragwbz, &BelegPosition::bmwbz, Money()},
        {abz, istrue(ds.value(QStringLiteral("abzinbp"))), ds.value(QStringLiteral("abzbetrag")).toMoney(),
         &BelegPosition::betragabz, &BelegPosition::ebetragabz, &BelegPosition::bmabz, Money()},
    };
    // A monthly amount without "Betrag je Position" is taken from the positions in order.
    Money left[3];
    // With a monthly 100.00 and positions of 60.00 and 70.00 the payer takes 60.00 and then 40.00;
    // the last 30.00 pass to whoever comes next.
    for (int i = 0; i < 3; ++i)
        left[i] = payers[i].on && !payers[i].perPosition ? payers[i].monthly : Money();
    ngesbetrag = nsumbz = nsumabz = nsumwbz = nsumja = Money();
    for (int row = 1; row <= nposmax; ++row) {
        BelegPosition &p = m_pos.opos(row);
        if (p.bartnr == 0)
            continue;
        const bool counted = p.pstatus != u"S" && oba.isinfilter(p.bartnr, filter) &&
                             (!lfilterabgerechnet || p.pstatus == u"A" || p.pstatus == u"B");
        // Shares are cleared before the filter takes effect, so a position left out carries no
        // amounts from an earlier call.
        p.betragja = p.betragwbz = p.betragabz = p.betragbz = Money();
        if (!counted)
            continue;
        const Money amount =
            Money::fromUnits(divRoundHalfAway(p.menge.units() * p.ebetrag.units(), Money::kScale)).rounded(2);
        Money remaining = amount;
        for (int i = 0; i < 3; ++i) {
            Payer &pay = payers[i];
            if (!pay.on)
                continue;
            Money share;
            if (pay.perPosition) {
                const QString mode = (p.*pay.mode).trimmed().toUpper();
                share = splitShare(mode, p.*pay.entered, p.menge, amount, remaining);
            } else {
                share = qMin(left[i], remaining);
                // A position with a negative amount takes nothing from the monthly amount and does
                // not raise what is left of it.
                if (share < Money())
                    share = Money();
                left[i] -= share;
            }
            p.*pay.share = share;
            remaining -= share;
            pay.sum += share;
        }
        // The main payer's share is the difference, not a rounded value of its own, so the four
        // shares add up exactly to the position's amount.
        p.betragbz = amount - (p.betragja + p.betragwbz + p.betragabz);
        ngesbetrag += amount;
        nsumbz += p.betragbz;
    }
    nsumja = payers[0].sum;
    nsumwbz = payers[1].sum;
    nsumabz = payers[2].sum;
    ds.set(QStringLiteral("bzbetrag"), Value(nsumbz));
    // Written back just for a split per position. Otherwise the field is the monthly amount read
    // above, and storing the used part would shrink it for the next call: 100.00 with positions of
    // 60.00 would become 60.00.
    if (payers[2].on && payers[2].perPosition)
        ds.set(QStringLiteral("abzbetrag"), Value(nsumabz));
    if (payers[1].on && payers[1].perPosition)
        ds.set(QStringLiteral("wbzbetrag"), Value(nsumwbz));
    njabetrag =
        payers[0].on && payers[0].perPosition ? nsumja : ds.value(QStringLiteral("jabetrag")).toMoney();
}

void boBBeleg::setpositionsstatus(const QString &status, const QString &mode)
{
    for (int row = 1; row <= nposcount; ++row) {
        BelegPosition &p = m_pos.opos(row);
        const bool billed = p.pstatus == u"A" || p.pstatus == u"B";
        // Mode "B" limits the change to billed positions. One that already has the status is not
        // marked as edited.
        if (p.bartnr != 0 && (mode != u"B" || billed) && p.pstatus != status) {
            p.pstatus = status;
            p.editstat = QStringLiteral("1");
        }
    }
}

bool boBBeleg::ispositionwithbarttyp(const QString &kind)
{
    for (int row = 1; row <= nposcount; ++row)
        if (m_pos.opos(row).bartnr != 0 && oba.getbarttyp(m_pos.opos(row).bartnr) == kind.trimmed())
            return true;
    return false;
}

qint64 boBBeleg::getvaliddataset(qint64 kindnr, const QDate &date, qint64 scheme)
{
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr"));
    dr.addwherestr(QStringLiteral("b.kindnr = ? AND b.btyp = ?"),
                   {Value(kindnr), Value(QStringLiteral("V"))});
    dr.addwherevalidonday(QStringLiteral("b.gueltigvon"), QStringLiteral("b.gueltigbis"), date);
    if (scheme > 0)
        dr.addwherestr(QStringLiteral("b.bsmanr = ?"), {Value(scheme)});
    // Of several the one that began last.
    dr.setorder(QStringLiteral("b.gueltigvon DESC, b.bgnr DESC"));
    // 0 means that no agreement of the child was found for the date. A scheme of 0 or less accepts
    // agreements of any scheme.
    return dr.readfield(Value(qint64(0))).toInt();
}

std::optional<Money> boBBeleg::getpositionsmenge(const QString &mode, qint64 kindnr, const QDate &von,
                                                 const QDate &bis) const
{
    // "Z+" and "Ze" are the modes that count days; another mode, a missing child or an invalid
    // range gives a quantity of 0. A single day, with von equal to bis, is allowed.
    if (mode.size() != 2 || mode.at(0) != u'Z' || (mode.at(1) != u'+' && mode.at(1) != u'e') || kindnr <= 0 ||
        !von.isValid() || !bis.isValid() || bis < von)
        return Money();
    boextkitajahr kj;
    bokitajahr shared;
    const std::optional<int> days = kj.countanabwesendtage(mode.mid(1), kindnr, von, bis, shared);
    if (!days)
        return std::nullopt;
    return Money::fromWhole(*days);
}

} // namespace kita
