/*
 * Steps through the fee cursor of a run in row order, gathers the lines of a voucher in the table
 * abetrag and hands the finished voucher to writebeleg(). writebuchungen() drives this:
 * initbeleg() when the voucher number changes, addtobeleg() for the row, then finishbeleg() and
 * writebeleg() on the voucher's last row. The cursor classes underneath tell the end of the rows
 * from a read that broke off, so that a partial scan does not pass for a whole one. The steps
 * share abetrag, the current position nposidx and the voucher row odsbp, which takes its columns
 * from the cursor's current row while it is attached. The remaining methods supply booking texts,
 * prefixes, external bookings and invoice numbers.
 */
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/record.h"
#include "data/session.h"
#include "fees/bbeleg.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feeexport.h"
#include "fees/feeexport_p.h"
#include "fees/feelookups.h"
#include "util/messages.h"
#include "util/options.h"

#include <QSet>

namespace kita {

using namespace feeexportdetail;

// ---- the voucher scan

FeeCursorName bobeitragsexport::cursorname() const
{
    // Without a calculation object the name is a default one.
    return ocalcbeitrag ? ocalcbeitrag->ccursorname : FeeCursorName();
}

bool bobeitragsexport::runcursorthere() const
{
    Session *s = currentSession();
    return s && s->isOpen() && cursorname().exists(s->connection());
}

// Copies the whole cursor into memory, unlike writebuchungen(), which steps it. When the result is
// false, rows may still hold the rows read before the stop, so the caller must not take a filled
// vector for a complete one.
bool bobeitragsexport::readcursorrows(std::vector<BabRow> &rows) const
{
    rows.clear();
    babcursorrows cursor;
    if (!cursor.open(cursorname()))
        return false;
    while (cursor.next())
        cursor.read(rows.emplace_back());
    return !cursor.failed();
}

// Opens a cursor that is not the fee cursor. One missing fee column is enough to accept it; a
// cursor that has the full set in kBabColumns is refused and its statement dropped, because that
// one is to be read through babcursorrows.
bool feecursorrows::open(const QString &cursorname, const QStringList &stepped)
{
    if (!openany(cursorname, stepped))
        return false;
    for (int i = 0; i < kBabColumnCount; ++i)
        if (!m_index.contains(babColumnName(kBabColumns[size_t(i)])))
            return true;
    qCCritical(lcData, "Der Beitragscursor %s wird nur über seine Spalten gelesen (babcursorrows)",
               qUtf8Printable(cursorname));
    m_st.reset();
    return false;
}

// Resets the state first, so an object can be opened again after an earlier scan. m_failed stays
// false when the open itself is refused: the caller has to look at the result here, not at
// failed() alone.
bool feecursorrows::openany(const QString &cursorname, const QStringList &stepped)
{
    m_st.reset();
    m_cursorname = cursorname;
    m_names.clear();
    m_index.clear();
    m_read = 0;
    m_failed = false;
    Session *s = currentSession();
    if (!s || !s->isOpen() || !cursor::exists(s->connection(), cursorname))
        return false;
    // The rows the cursor has now: a statement that stops before them failed.
    m_expected = cursor::count(s->connection(), cursorname);
    // Both statements below share this tail. The rowid order must match the one writebuchungen()
    // uses for its list of voucher numbers, since the two are compared index by index.
    const QString from =
        QStringLiteral(" FROM ") + cursor::qualified(cursorname) + QStringLiteral(" ORDER BY rowid");
    // Prepared first to learn the column names. With no stepped columns this same statement is the
    // one executed; otherwise a narrower one replaces it below.
    m_st = s->connection().prepare(QStringLiteral("SELECT *") + from);
    // A negative count refuses the open, since next() could not tell an early stop from the end
    // without a number to hold m_read against.
    if (m_expected < 0 || !m_st->isValid()) {
        m_st.reset();
        return false;
    }
    for (int c = 0; c < m_st->columnCount(); ++c) {
        const QString name = m_st->column(c).name.toLower();
        m_names << name;
        // The first of a repeated name, as a row is read by name.
        if (!m_index.contains(name))
            m_index.insert(name, stepped.isEmpty() ? c : kNotStepped);
    }
    // With stepped columns the index first marks the names as kNotStepped, and those asked for
    // then get their place in the narrower SELECT. Asking for the third and first column of a
    // cursor gives them the places 0 and 1, whatever their places in the table.
    if (!stepped.isEmpty()) {
        // The columns asked for that the cursor has, in their order; one it lacks stays
        // unknown for the caller's match to name.
        QStringList taken;
        for (const QString &name : stepped) {
            const auto at = m_index.find(name);
            // The second test skips a name asked for twice: its first turn already replaced
            // kNotStepped with a place.
            if (at == m_index.end() || *at != kNotStepped)
                continue;
            *at = int(taken.size());
            taken << u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
        }
        // With none of the columns present the statement still selects rowid, so the rows can be
        // stepped and counted.
        m_st = s->connection().prepare(QStringLiteral("SELECT ") +
                                       (taken.isEmpty() ? QStringLiteral("rowid") : taken.join(u',')) + from);
    }
    if (!m_st->isValid() || !m_st->exec()) {
        m_st.reset();
        return false;
    }
    return true;
}

// Returns false both at the end and on a failure, and failed() tells them apart. If 5 rows were
// counted at the open and the statement ends after 3, m_failed is set even without an error from
// the step itself. The statement is dropped either way, so a further call just returns false.
bool feecursorrows::next()
{
    if (!m_st)
        return false;
    if (m_st->next()) {
        ++m_read;
        return true;
    }
    // A step that failed is no end of the rows, even past the count taken at the start.
    m_failed = m_read < m_expected || m_st->stepFailed();
    if (m_failed)
        qCWarning(lcData, "Der Cursor %s wurde nach %lld von %lld Zeilen nicht weiter gelesen",
                  qUtf8Printable(m_cursorname), m_read, m_expected);
    m_st.reset();
    return false;
}

// Fills col with the place of each expected column. A column too many in the cursor is logged but
// does no harm to the result; a missing one makes it false. The loop goes on after the first gap,
// so that one attempt logs the gaps together.
bool feecursorrows::matchcolumns(int *col, int count, const std::function<const QString &(int)> &name,
                                 const char *kind) const
{
    QSet<QString> known;
    for (int i = 0; i < count; ++i)
        known.insert(name(i));
    for (const QString &n : m_names)
        if (!known.contains(n))
            qCCritical(lcData, "Spalte \"%s\" des Cursors %s ist keine Spalte des %s", qUtf8Printable(n),
                       qUtf8Printable(m_cursorname), kind);
    bool complete = true;
    for (int i = 0; i < count; ++i) {
        col[i] = column(name(i));
        if (col[i] == -1) {
            qCCritical(lcData, "Spalte \"%s\" fehlt im Cursor %s", qUtf8Printable(name(i)),
                       qUtf8Printable(m_cursorname));
            complete = false;
        }
    }
    return complete;
}

bool babcursorrows::open(const FeeCursorName &cursorname, std::initializer_list<BabCol> stepped)
{
    // Places from an earlier open must not survive a refused one.
    m_col.fill(-1);
    QStringList names;
    for (const BabCol c : stepped)
        names << babColumnName(c);
    // The order matters: matchcolumns() looks up the names that openany() has just read, and is
    // not reached when that fails.
    return m_rows.openany(cursorname.m_name, names) &&
           m_rows.matchcolumns(
               m_col.data(), kBabColumnCount,
               [](int i) -> const QString & { return babColumnName(kBabColumns[size_t(i)]); },
               "Beitragscursors");
}

void babcursorrows::notstepped(int column) const
{
    qCCritical(lcData, "Spalte \"%s\" des Beitragscursors wird gelesen, ohne dass sie geöffnet wurde",
               qUtf8Printable(babColumnName(kBabColumns[size_t(column)])));
}

Value babcursorrows::value(Payer p, PayerCol f) const
{
    // Not every payer needs to have a column for every field. Where there is none, the answer is
    // what an empty BabRow gives for it.
    if (const std::optional<BabCol> c = payerColumn(p, f))
        return value(*c);
    return BabRow()(p, f);
}

void babcursorrows::read(BabRow &row) const
{
    for (int i = 0; i < kBabColumnCount; ++i)
        row.at(i) = m_rows.value(m_col[size_t(i)]);
}

babcursorrows::~babcursorrows()
{
    // The statement goes: a row still taking from it keeps what it has.
    if (m_attached && m_attached->m_source == this)
        m_attached->m_source = nullptr;
}

// Moves the attached voucher row along with the cursor. What the row had loaded is forgotten
// before the step, or it would go on showing the values of the row before. After the last row the
// link is cut on both sides and those loaded values are gone, which is why a caller that wants to
// keep the last row has to call detach() while it is still current.
bool babcursorrows::next()
{
    // Both directions are checked because the row may have been attached to another cursor since;
    // that cursor's link must not be touched.
    const bool attached = m_attached && m_attached->m_source == this;
    if (attached)
        m_attached->m_loaded.reset();
    if (m_rows.next())
        return true;
    // Past the end there is no row to take from.
    if (attached)
        m_attached->m_source = nullptr;
    m_attached = nullptr;
    return false;
}

void babcursorrows::attach(BabRow &row)
{
    detach();
    m_attached = &row;
    row.m_source = this;
    row.m_loaded.reset();
}

// Touches the cells one by one while the source is still set, so that the row holds the values
// itself once the link is cut. Without the loop, columns nobody had read so far would be lost.
void babcursorrows::detach()
{
    if (!m_attached)
        return;
    if (m_attached->m_source == this) {
        for (size_t i = 0; i < size_t(kBabColumnCount); ++i)
            m_attached->cell(i);
        m_attached->m_source = nullptr;
    }
    m_attached = nullptr;
}

// Rows and columns of abetrag count from 1. An index outside the table gives an empty value
// instead of a crash, so the getters below need no checks of their own. The reference stays valid
// only until the table is rebuilt by initbeleg().
const Value &bobeitragsexport::cell(int row, int col) const
{
    static const Value none;
    if (row < 1 || row >= int(abetrag.size()) || col < 1 || col > kColumns)
        return none;
    return abetrag[size_t(row)][size_t(col)];
}

Money bobeitragsexport::amount(int row, Payer payer) const
{
    return cell(row, int(payer)).toMoney();
}

QString bobeitragsexport::mark(int row, Payer payer) const
{
    // A payer takes two neighbouring columns: the amount at int(payer) and its mark, S or H, right
    // after it. Amounts are stored without a sign, so -30 stands as 30 with the mark H, and
    // signedamount() puts the sign back.
    return cell(row, int(payer) + 1).toString();
}

Money bobeitragsexport::signedamount(int row, Payer payer) const
{
    const Money a = amount(row, payer);
    return mark(row, payer) == kH ? -a : a;
}

Money bobeitragsexport::sum(Payer payer) const
{
    // The net without its sign, and up to date only after getbeitragszahlersumme() has run for
    // this payer.
    return amount(nsumidx, payer);
}

void bobeitragsexport::initbeleg()
{
    // One row more than the highest index, as row 0 stays unused. The table holds the position
    // rows and the sum rows alike, and the assignment drops what the voucher before left in both.
    abetrag.assign(size_t(nsumabsidx + 1), {});
    for (int r = 1; r <= nsumabsidx; ++r) {
        auto &row = abetrag[size_t(r)];
        for (Payer p : kPayers) {
            row[size_t(p)] = Value(Money());
            row[size_t(p) + 1] = Value(QString());
        }
        row[kBartnr] = Value(qint64(0));
        row[kText] = Value(QString());
        row[kMenge] = Value(Money());
        row[kKst] = Value(QString());
        row[kBarttyp] = Value(QString());
    }
    for (Payer p : {Payer::Bz, Payer::Abz, Payer::Wbz}) {
        abetrag[size_t(nsumplusidx)][size_t(p) + 1] = Value(kS);
        abetrag[size_t(nsumminusidx)][size_t(p) + 1] = Value(kH);
    }
    abetrag[size_t(nsumidx)][size_t(Payer::Ja) + 1] = Value(kS);
    nposcount = nspos = nhpos = njapos = 0;
    nbetragebzuschuss = nrestbetragebzuschuss = Money();
}

void bobeitragsexport::setposition(int pos, qint64 bartnr, const QString &text, Money menge,
                                   const QString &kst, const QString &barttyp)
{
    if (pos < 1 || pos >= int(abetrag.size()))
        return;
    auto &row = abetrag[size_t(pos)];
    row[kBartnr] = Value(bartnr);
    row[kText] = Value(text);
    row[kMenge] = Value(menge);
    row[kKst] = Value(kst);
    row[kBarttyp] = Value(barttyp);
}

// Turns the current cursor row into a position of the voucher. Subsidy, filter and regrouping of
// payers come before the test for an empty line, since they decide what is left to book. nposidx
// then names the row the amounts go to: a new one, or an existing one with the same cost centre.
void bobeitragsexport::addtobeleg()
{
    const auto m = [this](BabCol c) { return odsbp[c].toMoney(); };
    Money bz = m(BabCol::betragbz), ja = m(BabCol::betragja), abz = m(BabCol::betragabz),
          wbz = m(BabCol::betragwbz);
    const Money total = bz + ja + abz + wbz;
    const qint64 bartnr = odsbp[BabCol::bartnr].toInt();
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    const QString kind = ba ? ba->getbarttyp(bartnr) : QString();
    if (!lzvexport) {
        if (lelternbeitragszuschussverrechnen && kind == u"BZ") {
            // The line gets no position; it is set aside until finishbeleg() spreads it over the
            // fees. Subtracting turns the sign round: a subsidy line of -50 raises the pool from 0
            // to 50.
            nbetragebzuschuss -= total;
            return;
        }
        if (optFlag(opt::exportbartfilter) && ba && !ba->isexport(bartnr)) {
            if (total > Money())
                ++nskippedcount;
            return;
        }
        // Moves the shares between payers without changing the total. With 60 for Bz, 30 for Ja
        // and 10 for Abz, this option leaves 100 on Bz, while the next one gives 90 on Bz and
        // keeps the 10 on Abz.
        if (optFlag(opt::exportbzplusall)) {
            bz = total;
            ja = abz = wbz = Money();
        } else if (optFlag(opt::exportbzplusja)) {
            bz += ja;
            ja = Money();
        }
    }
    const QString text = odsbp[BabCol::text].toString();
    const bool any = bz != Money() || ja != Money() || abz != Money() || wbz != Money();
    if (nposcount >= nposmax) {
        // A voucher has no more position rows: say so instead of leaving the fee out silently.
        if (any) {
            ++ndroppedpositions;
            addlog(QStringLiteral("Position ohne Platz im Beleg ") + odsbp[BabCol::belegnr].toString() +
                   QStringLiteral(": ") + text);
        }
        return;
    }
    // A line without amounts is dropped unless lprintallpostexte is set and it has a text to show.
    if (!any && !(lprintallpostexte && !text.trimmed().isEmpty()))
        return;
    const QString kst = lsetkostenstelle && ba ? ba->getbartkst(bartnr) : QString();
    // 0 stands for no matching row. An empty cost centre gives 0 as well, so such lines get a
    // position of their own. On a match the row keeps the text, quantity and fee type of the line
    // that opened it.
    nposidx = lpositionjekostenstelle ? getkostenstellenposition(kst) : 0;
    if (nposidx == 0) {
        nposidx = ++nposcount;
        setposition(nposidx, bartnr,
                    lrepeatmode ? text
                                : formatBPosText(text, m(BabCol::menge), m(BabCol::ebetrag),
                                                 int(odsbp[BabCol::bjahr].toInt()),
                                                 int(odsbp[BabCol::bmonat].toInt()))
                                      .left(40),
                    m(BabCol::menge), kst, kind);
    }
    if (ja != Money()) {
        ++njapos;
        addtobelegbeitragszahler(ja, Payer::Ja);
        // The first payer's mark takes the youth office's.
        auto &row = abetrag[size_t(nposidx)];
        row[size_t(Payer::Bz) + 1] = row[size_t(Payer::Ja) + 1];
    }
    addtobelegbeitragszahler(bz, Payer::Bz);
    addtobelegbeitragszahler(abz, Payer::Abz);
    addtobelegbeitragszahler(wbz, Payer::Wbz);
}

// Adds a signed amount to the row nposidx and keeps the payer's plus and minus sums in step. An
// amount already there is first taken out of its sum and count, then the new balance is booked as
// a whole. Example: 50 S stands in the row and -80 comes in; the plus sum falls by 50, the balance
// is -30, the minus sum rises by 30 and the row shows 30 H.
void bobeitragsexport::addtobelegbeitragszahler(Money amount, Payer payer)
{
    if (amount == Money() || nposidx < 1 || nposidx >= int(abetrag.size()))
        return;
    const size_t idx = size_t(payer);
    auto &row = abetrag[size_t(nposidx)];
    auto &plus = abetrag[size_t(nsumplusidx)][idx];
    auto &minus = abetrag[size_t(nsumminusidx)][idx];
    Money old = row[idx].toMoney();
    Money now = amount;
    if (old > Money()) {
        if (row[idx + 1].toString() == kH) {
            minus = Value(minus.toMoney() - old);
            --nhpos;
            old = -old;
        } else {
            plus = Value(plus.toMoney() - old);
            --nspos;
        }
        now = old + amount;
    }
    row[idx] = Value(now < Money() ? -now : now);
    if (now > Money()) {
        plus = Value(plus.toMoney() + now);
        ++nspos;
        row[idx + 1] = Value(kS);
    } else {
        minus = Value(minus.toMoney() - now);
        ++nhpos;
        row[idx + 1] = Value(kH);
    }
}

// Writes the payer's net and gross rows from the two sums and returns the net with its sign. Plus
// 100 and minus 130 give a net row of 30 H, a gross row of 230 and the result -30. It sets the
// rows afresh, so calling it again does not add up.
Money bobeitragsexport::getbeitragszahlersumme(Payer payer)
{
    const size_t idx = size_t(payer);
    const Money plus = amount(nsumplusidx, payer), minus = amount(nsumminusidx, payer);
    auto &net = abetrag[size_t(nsumidx)];
    if (minus > plus) {
        net[idx] = Value(minus - plus);
        net[idx + 1] = Value(kH);
    } else {
        net[idx] = Value(plus - minus);
        net[idx + 1] = Value(kS);
    }
    abetrag[size_t(nsumabsidx)][idx] = Value(plus + minus);
    return plus - minus;
}

void bobeitragsexport::finishbeleg()
{
    // The subsidy has to be spread before the sums are taken, because it changes the positions
    // they come from. A pool of zero or below is not spread.
    if (lelternbeitragszuschussverrechnen && nbetragebzuschuss > Money()) {
        nrestbetragebzuschuss = nbetragebzuschuss;
        for (Payer p : {Payer::Bz, Payer::Abz, Payer::Wbz, Payer::Ja})
            verrechneelternbeitragszuschuss(p);
    }
    const Money bz = getbeitragszahlersumme(Payer::Bz), ja = getbeitragszahlersumme(Payer::Ja),
                abz = getbeitragszahlersumme(Payer::Abz), wbz = getbeitragszahlersumme(Payer::Wbz);
    if (lrepeatmode) {
        odsbp[BabCol::sumbzbetr] = Value(bz);
        odsbp[BabCol::sumjabetr] = Value(ja);
        odsbp[BabCol::sumabzbetr] = Value(abz);
        odsbp[BabCol::sumwbzbetr] = Value(wbz);
        odsbp[BabCol::sumgesbetr] = Value(bz + ja + abz + wbz);
    }
    ++nlfdbelegnr;
}

// Uses up the pool on positions of the types GB and SG, in their order, and stops when it is
// empty. A pool of 120 against positions of 70 S and 80 S takes 70 from the first and 50 from the
// second. What remains in nrestbetragebzuschuss goes on to the next payer in the order
// finishbeleg() sets.
void bobeitragsexport::verrechneelternbeitragszuschuss(Payer payer)
{
    for (int pos = 1; pos <= nposcount && nrestbetragebzuschuss > Money(); ++pos) {
        const QString kind = getposbarttyp(pos);
        const Money a = amount(pos, payer);
        if ((kind != u"GB" && kind != u"SG") || a <= Money())
            continue;
        const Money part = std::min(a, nrestbetragebzuschuss);
        nrestbetragebzuschuss -= part;
        // addtobelegbeitragszahler() works on the row nposidx, not on one passed to it.
        nposidx = pos;
        addtobelegbeitragszahler(-part, payer);
    }
}

int bobeitragsexport::getkostenstellenposition(const QString &kst) const
{
    if (nposcount <= 0 || kst.isEmpty())
        return 0;
    for (int pos = 1; pos <= nposcount; ++pos)
        if (getposkst(pos) == kst)
            return pos;
    return 0;
}

qint64 bobeitragsexport::getposbartnr(int pos) const
{
    return cell(pos, kBartnr).toInt();
}
QString bobeitragsexport::getpostext(int pos) const
{
    return cell(pos, kText).toString().trimmed();
}
Money bobeitragsexport::getposmenge(int pos) const
{
    return cell(pos, kMenge).toMoney();
}
QString bobeitragsexport::getposkst(int pos) const
{
    return cell(pos, kKst).toString();
}
QString bobeitragsexport::getposbarttyp(int pos) const
{
    return cell(pos, kBarttyp).toString();
}

// False has two meanings here. With lbuchungenfailed still set, the scan did not get through, and
// createexportfile() takes the export back; with it cleared, the run just had nothing to book.
// Early returns therefore leave the flag as it is.
bool bobeitragsexport::writebuchungen()
{
    nbuchungencount = nskippedcount = nlfdbelegnr = ndroppedpositions = 0;
    lbelegnrfailed = false;
    lbuchungenfailed = true; // until the scan has gone through
    m_unreachedvouchers.clear();
    // A repeat writes the numbers the run drew (kept on its positions, read back as each
    // voucher's extbelegnr): new ones would bring the run's bookings to the accounting
    // system a second time under other numbers.
    const bool drawing = lcreatebelegnr && !lrepeatmode;
    if (drawing && !preparebelegnr())
        return false;
    // The rows as the cursor steps: a run of thousands of children never holds them all. The
    // voucher row takes the columns the exporter asks for from the current row; a voucher is
    // written while its last row is current, known from the vouchers' order read first.
    Session *s = currentSession();
    if (!s || !s->isOpen() || !cursorname().exists(s->connection()))
        return false;
    std::vector<qint64> order;
    // Every voucher the run determined, with its child and its number of lines, to name
    // those the scan did not reach whole.
    QList<qint64> determined;
    QHash<qint64, QString> children;
    QHash<qint64, qsizetype> lines;
    {
        // Reads the voucher numbers ahead of the scan, so that the loop can see whether the next
        // row belongs to the same voucher. Rows with a number of 0 or below go into order too,
        // which keeps its index in step with the scan, but they are not among the vouchers to be
        // checked afterwards.
        auto st = s->connection().prepare(QStringLiteral("SELECT belegnr, kindname FROM ") +
                                          cursorname().table() + QStringLiteral(" ORDER BY rowid"));
        if (!st->isValid() || !st->exec())
            return false;
        while (st->next()) {
            const qint64 belegnr = st->value(0).toInt();
            order.push_back(belegnr);
            ++lines[belegnr];
            if (belegnr > 0 && !children.contains(belegnr)) {
                determined << belegnr;
                children.insert(belegnr, st->value(1).toString().trimmed());
            }
        }
        if (st->stepFailed())
            return false;
    }
    QHash<qint64, qsizetype> reached; // lines scanned, by voucher
    babcursorrows rows;
    if (!rows.open(cursorname()))
        return false;
    rows.attach(odsbp);
    qint64 current = 0;
    for (size_t i = 0; rows.next(); ++i) {
        const qint64 belegnr = rows.value(BabCol::belegnr).toInt();
        // The rows of a voucher must stand together. With the numbers 5, 5, 7, 5 the last row
        // would start voucher 5 anew and write it a second time.
        if (belegnr != current) {
            current = belegnr;
            initbeleg();
            if (drawing && !setnextbelegnr())
                lbelegnrfailed = true;
            // A repeat takes the number kept with the voucher. A missing one counts as a failure,
            // just like a refused draw, and the flag stays set for the rest of the scan.
            if (lcreatebelegnr && !drawing) {
                nbelegnr = rows.value(BabCol::extbelegnr).toInt();
                if (nbelegnr <= 0)
                    lbelegnrfailed = true;
            }
            // Stores the drawn number on the voucher's rows in the cursor.
            if (drawing && !lbelegnrfailed)
                s->connection().exec(QStringLiteral("UPDATE ") + cursorname().table() +
                                         QStringLiteral(" SET extbelegnr = ? WHERE belegnr = ?"),
                                     {Value(nbelegnr), Value(belegnr)});
        }
        // Set on the voucher row as well, so that writebeleg() finds the number whether or not the
        // running statement sees the update made above.
        if (lcreatebelegnr && !lbelegnrfailed)
            odsbp[BabCol::extbelegnr] = Value(nbelegnr);
        addtobeleg();
        ++reached[belegnr];
        // Also true if the scan should give more rows than were listed, which keeps order[i + 1]
        // below inside the vector.
        const bool lastrow = i + 1 >= order.size();
        if (lastrow)
            rows.detach(); // the run's last row stays the voucher row after the scan
        if (lastrow || order[i + 1] != belegnr) {
            if (current > 0) {
                finishbeleg();
                writebeleg();
            }
        }
    }
    rows.detach();
    // What was written is held against what the run determined, line by line: a voucher the
    // scan did not reach whole has bookings missing from the file, a payer's whole debit
    // where the line left out was the only one of that payer.
    for (const qint64 belegnr : std::as_const(determined))
        if (reached.value(belegnr) != lines.value(belegnr))
            m_unreachedvouchers << QStringLiteral("Beleg %1 (%2)").arg(belegnr).arg(children.value(belegnr));
    if (!m_unreachedvouchers.isEmpty())
        qCWarning(lcData, "Der Export hat %lld von %lld Belegen nicht erreicht",
                  qint64(m_unreachedvouchers.size()), qint64(determined.size()));
    // A cursor that could not be read to its end is not a complete export. A refused draw
    // rolls its level back, which on the session's connection can cut the scan off: its
    // message is the one the user reads.
    if ((rows.failed() || !m_unreachedvouchers.isEmpty()) && !lbelegnrfailed)
        return false;
    if (lcreatebelegnr) {
        if (drawing)
            storenextbelegnr();
        if (lbelegnrfailed) {
            // Vouchers without a number of their own would reach the accounting system
            // twice under one number: the run is not counted as exported.
            MsgErr(QStringLiteral(
                "Es konnten nicht für alle Buchungen eindeutige Belegnummern erzeugt werden!"));
            return false;
        }
    }
    lbuchungenfailed = false;
    return nbuchungencount > 0;
}

// A prefix passed in wins for the youth office and the two further payers. The first payer gets
// none, even if one is passed.
QString bobeitragsexport::getprefix(Payer payer, bool lext, const QString &bzprefix) const
{
    const QString own = bzprefix.trimmed();
    if (payer == Payer::Ja)
        return own.isEmpty() ? cjaprefix : own;
    if (payer == Payer::Abz || payer == Payer::Wbz)
        return !own.isEmpty() ? own : lext ? cextprefix : cwbzprefix;
    return QString();
}

QString bobeitragsexport::transformstandardbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                                                  const QString &kindname, const QString &betbez)
{
    placeholderfill fill(pattern);
    const auto rep = [&fill](const char *key, const auto &value) { fill.rep(key, value); };
    const QDate d = dbuchungsdatum;
    const auto date = [&d](const char *f) {
        return d.isValid() ? d.toString(QString::fromLatin1(f)) : QString();
    };
    rep("[FAD]", [&] { return formatdebitorennr(fadnr); });
    rep("[BZ]", [&] { return bzname.trimmed(); });
    rep("[KN]", [&] { return kindname.trimmed(); });
    // Strips spaces and underscores from both ends, so "_ Essen_" becomes "Essen"; those inside
    // the text stay.
    rep("[GT]", [&] {
        QString g = betbez;
        while (!g.isEmpty() && (g.front() == u' ' || g.front() == u'_'))
            g.remove(0, 1);
        while (!g.isEmpty() && (g.back() == u' ' || g.back() == u'_'))
            g.chop(1);
        return g;
    });
    // Zeros fill the number up to nbelegnrstellen digits: 42 with a width of 6 becomes 000042. A
    // width of 0 leaves it as it is.
    rep("[BELEGNR]", [&] { return num(nrechnungsbelegnr, nbelegnrstellen); });
    rep("[BELEGIDENT]", [&] { return crechnungsbelegident; });
    rep("[KST]", [&] { return cstandardkst; });
    rep("[BPS]", [&] { return cabrperiodesmall; });
    rep("[BPV]", [&] { return cabrvorperiode; });
    rep("[BP]", [&] { return cabrperiode; });
    rep("[FN]", [&] { return QString::number(nfilenr); });
    rep("[BSID]", [&] { return cbeitragsschemaid.trimmed(); });
    rep("[BSBEZ]", [&] { return cbeitragsschema; });
    rep("[MANID]", [&] { return clientField(QStringLiteral("id")); });
    rep("[EXTMANID]", [&] { return clientField(QStringLiteral("extmanid")); });
    rep("[USZ]", [&] {
        Connection *c = systemConnection();
        return c ? c->selectValue(QStringLiteral("SELECT zeichen FROM ") +
                                      systemTable(QStringLiteral("sysuse")) +
                                      QStringLiteral(" WHERE usernr = ?"),
                                  {Value(appContext().userNumber())}, Value(QString()))
                       .toString()
                       .trimmed()
                 : QString();
    });
    rep("[JJJJMM]", [&] { return date("yyyyMM"); });
    rep("[JJMM]", [&] { return date("yyMM"); });
    // The last digit of the year and the month: May 2024 gives 2405 and from that 405.
    rep("[JMM]", [&] { return date("yyMM").right(3); });
    rep("[JJ-MM]", [&] { return date("yy-MM"); });
    rep("[JJ]", [&] { return date("yy"); });
    // These placeholders take their values from the voucher row, so they are filled only when
    // there is one.
    if (!odsbp.isEmpty()) {
        const auto f = [this](BabCol c) { return odsbp[c]; };
        rep("[KID]", [&] { return QString::number(f(BabCol::kindid).toInt()); });
        rep("[KVN]", [&] {
            return (f(BabCol::kivorname).toString().trimmed() + u' ' + f(BabCol::kiname).toString().trimmed())
                .trimmed();
        });
        rep("[KIVORNAME]", [&] { return f(BabCol::kivorname).toString().trimmed(); });
        rep("[KIFAMNAME]", [&] { return f(BabCol::kiname).toString().trimmed(); });
        rep("[KIGEBDATUM]", [&] {
            const QDate b = f(BabCol::gebdatum).toDate();
            return b.isValid() ? b.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        });
        rep("[IBN]", [&] { return num(f(BabCol::belegnr).toInt(), nbelegnrstellen); });
        rep("[BZNAME]", [&] { return f(BabCol::bzname).toString().trimmed(); });
        rep("[BZFAD]", [&] { return QString::number(f(BabCol::bzfadnr).toInt()); });
    }
    QString &t = fill.text();
    // Placeholders without a value leave gaps. One pass turns two spaces into one without looking
    // at its own result, so four spaces need both passes to become a single one.
    for (int i = 0; i < 2; ++i) {
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
        t = t.trimmed();
    }
    return t;
}

bool bobeitragsexport::isexternbuchung(bool lextern, qint64 fadnr) const
{
    // A number range, once its upper end is set, decides alone and lextern is ignored. With 5000
    // to 5999 both ends count as external, and 6000 does not, even if lextern is true.
    if (nexternfadnrbis > 0)
        return fadnr >= nexternfadnrvon && fadnr <= nexternfadnrbis;
    return lextern;
}

void bobeitragsexport::addexternbuchung(const QString &line)
{
    aexternbuchungen << line;
    nexternbuchungencount = int(aexternbuchungen.size());
    if (nexternbuchungencount > nexternbuchungendim)
        nexternbuchungendim += 100;
}

void bobeitragsexport::writeexternbuchungen()
{
    for (const QString &line : std::as_const(aexternbuchungen))
        write(line);
}

// Loads the invoice numbers of a billing run for setrechnungsbelegnr(). False stands for a failed
// read and for a run without invoices alike; the list is empty in both cases.
bool bobeitragsexport::readrechnungsbelegnummern(qint64 abrlaufnr)
{
    abelegnummer.clear();
    nbelegnummerncount = 0;
    Connection *c = tableConnection(QStringLiteral("rechnung"));
    if (!c)
        return false;
    Params p{Value(abrlaufnr)};
    const QString f = serverClientFilter(QStringLiteral("rechnung"), p, QStringLiteral("r"));
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT r.adrnr, b.kindnr, r.renummer, r.belegnr FROM ") +
                      tableRef(QStringLiteral("rechnung")) + QStringLiteral(" r JOIN ") +
                      tableRef(QStringLiteral("rechnblk")) +
                      QStringLiteral(" b ON b.renr = r.renr WHERE r.abrlaufnr = ?") + f +
                      QStringLiteral(" ORDER BY r.renr, b.rbnr"),
                  p, r))
        return false;
    for (int i = 0; i < r.size(); ++i)
        abelegnummer << RechnungsBeleg{r.value(i, QStringLiteral("adrnr")).toInt(),
                                       r.value(i, QStringLiteral("kindnr")).toInt(),
                                       r.value(i, QStringLiteral("renummer")).toString().trimmed(),
                                       r.value(i, QStringLiteral("belegnr")).toInt()};
    nbelegnummerncount = int(abelegnummer.size());
    return nbelegnummerncount > 0;
}

void bobeitragsexport::setrechnungsbelegnr(qint64 adrnr, qint64 kindnr)
{
    // Cleared first, so that a payer without an invoice does not carry the number of the one
    // before into the booking text.
    nrechnungsbelegnr = 0;
    crechnungsbelegident.clear();
    if (adrnr <= 0 || kindnr <= 0)
        return;
    // The first match wins. As the list is sorted by renr, an address and child with several
    // invoices in the run get the one with the lowest renr.
    for (const RechnungsBeleg &b : std::as_const(abelegnummer))
        if (b.adrnr == adrnr && b.kindnr == kindnr) {
            nrechnungsbelegnr = b.belegnr;
            crechnungsbelegident = b.renummer;
            return;
        }
}

} // namespace kita
