/*
 * Numbers the vouchers of a fee export from a stored counter, gives payers without a debtor number
 * one, and builds the list of debtors for the debtor file. For vouchers, preparebelegnr finds the
 * first candidate and setnextbelegnr then draws number by number; both work on the shared
 * nnextbelegnr and on the range in nminbelegnr, nmaxbelegnr and nbasebelegnr. Debtor numbers go
 * both to bbeleg and to the run's own cursor table. They must be there before readdebitoren runs,
 * as its query takes payers with a number above 0.
 */
#include "data/cursors.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/record.h"
#include "data/registry.h"
#include "data/session.h"
#include "fees/calcbbelege.h"
#include "fees/fadnr.h"
#include "fees/feeexport.h"
#include "fees/feeexport_p.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"

#include <QMap>
#include <QSet>
#include <functional>

namespace kita {

using namespace feeexportdetail;

// ---- voucher numbers

QString bobeitragsexport::belegnrcountername() const
{
    // With lbelegnrprojahr each year has its own counter: a date in 2024 gives FIBU-BELNR-LFD2024
    // per client. Without a valid date the year is left off and the counter without a year is
    // used.
    const QString year = lbelegnrprojahr && ocalcbeitrag && ocalcbeitrag->parameters.daktivdate.isValid()
                             ? QString::number(ocalcbeitrag->parameters.daktivdate.year())
                             : QString();
    return (lbelegnrjemandant ? QStringLiteral("FIBU-BELNR-LFD") : QStringLiteral("FIBU-BNR-LFD")) + year;
}

QString bobeitragsexport::readbelegnrentry(const QString &name) const
{
    // lbelegnrjemandant chooses the store here, in writebelegnrentry and for the connection that
    // setnextbelegnr locks. The three must agree, or the lock would guard a different store than
    // the one written.
    if (lbelegnrjemandant)
        return GetManDef(name, kDef, true);
    xregistry reg;
    return reg.getsysdef(QStringLiteral("BEITRAG"), QStringLiteral("BELEGNR"), name);
}

bool bobeitragsexport::writebelegnrentry(const QString &name, const QString &value)
{
    if (lbelegnrjemandant)
        return setManDef(name, kDef, value, true);
    xregistry reg;
    reg.setsysdef(QStringLiteral("BEITRAG"), QStringLiteral("BELEGNR"), name, value);
    // The registry's setter gives no result that is used here, so the entry is read back to learn
    // whether it was stored. The comparison is with the trimmed value.
    return reg.getsysdef(QStringLiteral("BEITRAG"), QStringLiteral("BELEGNR"), name) == value.trimmed();
}

void bobeitragsexport::getmaxminbelegnr()
{
    nminbelegnr = nmaxbelegnr = nbasebelegnr = 0;
    const QString range = readbelegnrentry(lbelegnrjemandant ? QStringLiteral("FIBU-BELNR-VONBIS")
                                                             : QStringLiteral("FIBU-BNR-VONBIS"));
    // An entry 1000;9999 gives 1000 and 9999. A part that is empty or no number becomes 0, which
    // means no limit on that side.
    nminbelegnr = GetParam(range, 1, QStringLiteral(";")).trimmed().toLongLong();
    nmaxbelegnr = GetParam(range, 2, QStringLiteral(";")).trimmed().toLongLong();
    // Keeps the start of the range, as nminbelegnr is later moved up to the run's first number. A
    // wrap returns to this value, or to 1 without a range.
    nbasebelegnr = nminbelegnr > 0 ? nminbelegnr : 1;
}

// The highest voucher number in use, in the invoices or in the fee positions, within nminbelegnr
// and nmaxbelegnr as they stand at the call. It is 0 when there is none, so callers can go on with
// the result plus 1.
qint64 bobeitragsexport::getlastbelegnr()
{
    const bool invoices = optFlag(opt::exportrechnungen);
    const int year = ocalcbeitrag && ocalcbeitrag->parameters.daktivdate.isValid()
                         ? ocalcbeitrag->parameters.daktivdate.year()
                         : 0;
    const QString table = invoices ? QStringLiteral("rechnung") : QStringLiteral("bpos");
    Connection *c = tableConnection(table);
    if (!c)
        return 0;
    // The placeholders are filled by position: year, lower limit, upper limit, then what the
    // client filter adds. A new condition has to add its text and its value at the same place in
    // that order.
    Params p;
    QString sql = QStringLiteral("SELECT max(x.belegnr) FROM ") + tableRef(table) + QStringLiteral(" x");
    QString where = QStringLiteral(" WHERE x.belegnr > 0");
    // The year is not taken from the numbered row but from the table joined to it, rechnblk for an
    // invoice or bbeleg for a position.
    if (lbelegnrprojahr) {
        sql += invoices ? QStringLiteral(" JOIN ") + tableRef(QStringLiteral("rechnblk")) +
                              QStringLiteral(" b ON b.renr = x.renr")
                        : QStringLiteral(" JOIN ") + tableRef(QStringLiteral("bbeleg")) +
                              QStringLiteral(" b ON b.bgnr = x.parentnr");
        where += QStringLiteral(" AND b.bjahr = ?");
        p << Value(qint64(year));
    }
    if (nminbelegnr > 0) {
        where += QStringLiteral(" AND x.belegnr >= ?");
        p << Value(nminbelegnr);
    }
    if (nmaxbelegnr > 0) {
        where += QStringLiteral(" AND x.belegnr <= ?");
        p << Value(nmaxbelegnr);
    }
    where += serverClientFilter(table, p, QStringLiteral("x"));
    return c->selectValue(sql + where, p, Value(qint64(0))).toInt();
}

namespace {

// The counter as stored now. Inside the export's transaction on the server it is read
// under its row's lock, held until the export commits: while the export numbers its
// vouchers, no other workstation draws a number from it or gives numbers back below it
// (an undo waits and then finds its run no longer the last). -1 (after the message) when
// it cannot be read.
qint64 readcounterforexport(const QString &name, bool perClient)
{
    const qint64 n = readVoucherCounterLocked(name, perClient);
    if (n < 0)
        MsgErr(QStringLiteral("Der Zähler der Belegnummern konnte nicht gelesen werden: ") + name);
    return n;
}

} // namespace

bool bobeitragsexport::preparebelegnr()
{
    // This has to come first: it sets nminbelegnr back to the start of the range, and both the
    // candidate and the search in getlastbelegnr depend on it.
    getmaxminbelegnr();
    const qint64 stored = readcounterforexport(belegnrcountername(), lbelegnrjemandant);
    if (stored < 0) {
        setexportfailed();
        return false;
    }
    // The larger of counter and range start is the candidate, and numbers in use can push it
    // further. With a counter of 120, a range from 100 and 130 as the highest number in use, the
    // run starts at 131.
    nnextbelegnr = std::max(stored, nminbelegnr);
    if (lbelegnrjemandant && !lignoreexistingbelegnr) {
        const qint64 last = getlastbelegnr();
        if (nnextbelegnr <= last)
            nnextbelegnr = last + 1;
    }
    // Without a range, a stored counter or numbers in use the first number is 1, as
    // after a wrap: a voucher numbered 0 would look unnumbered to the accounting system.
    if (nnextbelegnr < 1)
        nnextbelegnr = 1;
    // From here on nminbelegnr is the first number of this run and no longer the range's start;
    // storenextbelegnr compares with it to see whether the counter moved on.
    nminbelegnr = nnextbelegnr;
    if (isvalidbelegnr())
        return true;
    setexportfailed();
    return false;
}

bool bobeitragsexport::isvalidbelegnr()
{
    // The upper limit itself may still be drawn: with 999 as the maximum, 999 passes and 1000 does
    // not. A maximum of 0 sets no limit.
    if (nmaxbelegnr > 0 && nnextbelegnr > nmaxbelegnr)
        return MsgInfo(
            QStringLiteral("Es kann keine weitere Belegnummer erzeugt werden!") + u'\r' +
            QStringLiteral("Die nächste fortlaufende Nummer ist nicht mehr im festgelegten Nummernbereich."));
    return true;
}

// The counter stands below the number prepared: another workstation's undo gave numbers
// back since (the counter's row is locked by this export's first draw until it commits, so
// only before that). The draw starts from the counter as preparebelegnr would, and a
// number given back is delivered instead of left out; one still in use stays taken.
namespace {

void takegivenbackbelegnr(bobeitragsexport &e, qint64 stored)
{
    // The range's start comes from nbasebelegnr, since nminbelegnr already holds the prepared
    // number and would hide those given back below it.
    qint64 next = std::max(stored, e.nbasebelegnr);
    if (next >= e.nnextbelegnr)
        return;
    if (e.lbelegnrjemandant && !e.lignoreexistingbelegnr) {
        // Only numbers from the candidate on matter.
        const qint64 prepared = e.nminbelegnr;
        // getlastbelegnr reads its lower limit from nminbelegnr, so the candidate is lent to it
        // for the call and the prepared value put back. With 50 prepared and the counter back at
        // 40, a highest number in use of 44 makes the draw go on at 45.
        e.nminbelegnr = next;
        const qint64 last = e.getlastbelegnr();
        e.nminbelegnr = prepared;
        if (next <= last)
            next = last + 1;
    }
    if (next < 1)
        next = 1;
    // Checked again because the numbers in use may reach up to the prepared one: if 49 is taken,
    // the candidate is 50 and nothing changes.
    if (next >= e.nnextbelegnr)
        return;
    e.nnextbelegnr = next;
    // The run's first number moves down too, so that nnextbelegnr does not stand below
    // nminbelegnr.
    e.nminbelegnr = std::min(e.nminbelegnr, next);
}

} // namespace

// Draws one number into nbelegnr and stores the following one as the counter. On failure nbelegnr
// is 0 and the export is marked as failed.
bool bobeitragsexport::setnextbelegnr()
{
    Connection *c = tableConnection(lbelegnrjemandant ? QStringLiteral("sysmpr") : QStringLiteral("reg"));
    if (!c) {
        nbelegnr = 0;
        setexportfailed();
        return false;
    }
    // Taking the number and advancing the stored counter are one step under the write
    // lock of the counter's store, so that two runs on two workstations never give the
    // same voucher number.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    const QString name = belegnrcountername();
    // As stored now, under its row's lock: a number another workstation drew or gave
    // back since this transaction began counts.
    const qint64 stored = readVoucherCounterLocked(name, lbelegnrjemandant);
    // A counter that is ahead wins, as the numbers below it may be drawn already. One that is
    // behind is followed only inside an active transaction and after a successful read, since -1
    // would also compare as lower.
    if (stored > nnextbelegnr)
        nnextbelegnr = stored;
    else if (t.isActive() && stored >= 0 && stored < nnextbelegnr)
        takegivenbackbelegnr(*this, stored);
    // The range is checked last, so its message does not appear when the transaction or the read
    // of the counter has already failed.
    if (!t.isActive() || stored < 0 || !isvalidbelegnr()) {
        nbelegnr = 0;
        setexportfailed();
        return false;
    }
    nbelegnr = nnextbelegnr++;
    // The limit is a row of nines: with 4 digits it is 9999. Drawing 9999 makes the next number
    // 10000, so the counter goes back to the range's start while nbelegnr stays 9999.
    if (nbelegnrstellen > 0 && nnextbelegnr > QString(nbelegnrstellen, u'9').toLongLong()) {
        nnextbelegnr = nbasebelegnr > 0 ? nbasebelegnr : 1;
        nminbelegnr = nnextbelegnr;
    }
    // A counter that is not stored would hand the number out again.
    if (!writebelegnrentry(name, QString::number(nnextbelegnr)) || !t.commit()) {
        nbelegnr = 0;
        setexportfailed();
        return false;
    }
    return true;
}

// A run that drew nothing still has nnextbelegnr equal to nminbelegnr and leaves the stored
// counter alone.
void bobeitragsexport::storenextbelegnr()
{
    // Every drawing stored the counter already; this keeps a counter that a wrap or an
    // exporter's own numbering moved.
    if (nnextbelegnr > nminbelegnr)
        writebelegnrentry(belegnrcountername(), QString::number(nnextbelegnr));
}

// Counts the distinct voucher numbers of the run, or gives -1 when the cursor cannot be opened or
// read to its end. reserveownbelegnummern takes a negative count as that failure.
int bobeitragsexport::voucherscount() const
{
    babcursorrows rows;
    if (!rows.open(cursorname()))
        return -1;
    // Several rows can carry the same voucher number: rows numbered 5, 5 and 6 count as two
    // vouchers.
    QSet<qint64> seen;
    while (rows.next())
        seen.insert(rows.value(BabCol::belegnr).toInt());
    // A count cut off would reserve too few numbers.
    return rows.failed() ? -1 : int(seen.size());
}

// Loads range and counter for an export that numbers its vouchers itself. Unlike preparebelegnr it
// neither looks at the numbers in use nor raises the start to 1. A counter that cannot be read
// shows only in the export's failed state, as there is no return value.
void bobeitragsexport::loadownbelegnr()
{
    getmaxminbelegnr();
    const qint64 stored = readcounterforexport(belegnrcountername(), lbelegnrjemandant);
    if (stored < 0)
        setexportfailed();
    nnextbelegnr = std::max(stored, nminbelegnr);
    nminbelegnr = nnextbelegnr;
}

bool bobeitragsexport::reserveownbelegnummern(qint64 needed)
{
    if (needed < 0) {
        // The vouchers could not be counted to their end: the numbers reserved would not
        // reach.
        tellbuchungenfailed();
        return false;
    }
    // The flag may be set from an earlier step, so its old value is kept and only a change during
    // the load counts as a failure of the load.
    const bool failed = lexportfailed;
    loadownbelegnr();
    if (lexportfailed && !failed)
        return false;
    // Tests the last number needed, not the first: from 95 on, 6 vouchers end at 100 and fit a
    // maximum of 100, while 7 do not. A need of 0 is treated as 1.
    if (nmaxbelegnr > 0 && nnextbelegnr + std::max(needed, qint64(1)) - 1 > nmaxbelegnr) {
        MsgInfo(
            QStringLiteral("Es kann keine weitere Belegnummer erzeugt werden!") + u'\r' +
            QStringLiteral("Die nächste fortlaufende Nummer ist nicht mehr im festgelegten Nummernbereich."));
        return false;
    }
    return true;
}

// ---- debtor numbers

bool bobeitragsexport::validatedebitoren()
{
    // Numbers are assigned only with lautofadnr; otherwise the payers go to validatedebitorennr as
    // they are.
    if (lautofadnr && !setdebitorennr()) {
        setexportfailed();
        MsgErr(QStringLiteral("Es konnte nicht allen Beitragszahlern eine ") + cfadbez +
               QStringLiteral(" zugewiesen werden.") + u'\r' +
               QStringLiteral("Die Ausgabe der Beitragsdaten wird abgebrochen."));
        return false;
    }
    if (validatedebitorennr())
        return true;
    setexportfailed();
    return false;
}

bool bobeitragsexport::validatedebitorennr()
{
    return true;
}

bool bobeitragsexport::setdebitorennr()
{
    // The number source is made on first use and kept, but it is prepared on each call, before any
    // number is drawn from it.
    if (!oFadNr)
        oFadNr = createFadNr();
    if (!oFadNr->preparefadnr())
        return false;
    // Either a payer's number depends on the child as well, or it belongs to the payer's address
    // alone.
    return ldebitornrjekind ? setkinddebitorennr() : setadressdebitorennr();
}

namespace {

// The run's rows that match, one for each distinct combination of the key's columns, by belegnr.
std::vector<const BabRow *> distinctRows(const std::vector<BabRow> &rows, std::initializer_list<BabCol> key,
                                         const std::function<bool(const BabRow &)> &take)
{
    QSet<QString> seen;
    // The map's ascending keys give the order by voucher number; rows of the same voucher keep the
    // order they were read in.
    QMap<qint64, std::vector<const BabRow *>> byBeleg;
    for (const BabRow &r : rows) {
        if (!take(r))
            continue;
        QStringList k;
        for (const BabCol c : key)
            k << r[c].toString();
        const QString id = k.join(u'|');
        if (seen.contains(id))
            continue;
        seen.insert(id);
        // The result points into rows, so that vector must not be refilled or destroyed while the
        // result is in use. The callers read the cursor again only after their loop over the
        // result has ended.
        byBeleg[r[BabCol::belegnr].toInt()].push_back(&r);
    }
    std::vector<const BabRow *> out;
    for (const auto &list : std::as_const(byBeleg))
        out.insert(out.end(), list.cbegin(), list.cend());
    return out;
}

// The letter a further payer's debtor number is marked with on its voucher.
QString payerLetter(Payer p)
{
    // setbelegdebitor turns these letters back into the column to write, so both must change
    // together.
    return p == Payer::Abz ? QStringLiteral("A") : QStringLiteral("W");
}

} // namespace

bool bobeitragsexport::setadressdebitorennr()
{
    std::vector<BabRow> rows;
    if (!readcursorrows(rows))
        return false;
    bool ok = true;
    // The amounts that make the first payer a debtor under the run's settings. readdebitoren
    // chooses its first payers by the same cases; if the two differ, a payer could be listed
    // without having been given a number here, or the reverse.
    const auto firstAmount = [&](const BabRow &r) {
        const auto any = [&r](std::initializer_list<BabCol> cols) {
            return std::any_of(cols.begin(), cols.end(),
                               [&r](BabCol c) { return r[c].toMoney() != Money(); });
        };
        if (lallaufbz || lexportallbasisbz)
            return any({BabCol::betragbz, BabCol::betragja, BabCol::betragabz, BabCol::betragwbz});
        if (ljaaufbz)
            return any({BabCol::betragbz, BabCol::betragja});
        return any({BabCol::betragbz});
    };
    for (const BabRow *r :
         distinctRows(rows,
                      {BabCol::belegnr, BabCol::bgnr, BabCol::bvnr, BabCol::bzname, BabCol::bznr,
                       BabCol::bzfadnr, BabCol::bzafadnr, BabCol::bzobjnr},
                      [&](const BabRow &row) {
                          // A row also qualifies when it has a debtor number but bzafadnr is 0;
                          // such rows are for the branch below that passes the number on to the
                          // address.
                          return row[BabCol::bznr].toInt() > 0 &&
                                 (row[BabCol::bzfadnr].toInt() == 0 || row[BabCol::bzafadnr].toInt() == 0) &&
                                 firstAmount(row);
                      })) {
        const qint64 adrnr = (*r)[BabCol::bznr].toInt();
        if ((*r)[BabCol::bzfadnr].toInt() == 0) {
            const qint64 n = setdebitornrofadress(adrnr, (*r)[BabCol::bzname].toString());
            if (!setbelegdebitor(QStringLiteral("B"), n, (*r)[BabCol::bgnr].toInt(),
                                 (*r)[BabCol::bvnr].toInt(), (*r)[BabCol::belegnr].toInt())) {
                ok = false;
                break;
            }
        } else if (lfadnrtoadress) {
            // The voucher has its number already, so none is drawn; the existing one is handed on
            // for the address if lfadnrtoadress asks for it.
            oFadNr->setfadnrofadress(adrnr, (*r)[BabCol::bzfadnr].toInt());
        }
    }
    if (!lallaufbz) {
        for (const Payer p : {Payer::Abz, Payer::Wbz}) {
            // The cursor is read anew for each further payer, as setbelegdebitor has been writing
            // numbers into its table since the last read.
            if (!readcursorrows(rows))
                break;
            const BabCol nr = *payerColumn(p, PayerCol::Nr), name = *payerColumn(p, PayerCol::Name),
                         fadnr = *payerColumn(p, PayerCol::FadNr);
            for (const BabRow *r :
                 distinctRows(rows, {BabCol::belegnr, BabCol::bgnr, BabCol::bvnr, name, nr, fadnr},
                              [&](const BabRow &row) {
                                  // A further payer without an amount gets no number;
                                  // readdebitoren leaves such payers out of the list as well.
                                  return row[nr].toInt() > 0 &&
                                         row(p, PayerCol::PosBetrag).toMoney() != Money() &&
                                         row[fadnr].toInt() == 0;
                              })) {
                const qint64 n = setdebitornrofadress((*r)[nr].toInt(), (*r)[name].toString());
                if (!setbelegdebitor(payerLetter(p), n, (*r)[BabCol::bgnr].toInt(),
                                     (*r)[BabCol::bvnr].toInt(), (*r)[BabCol::belegnr].toInt())) {
                    ok = false;
                    break;
                }
            }
        }
    }
    // This also runs after a failure, because numbers may have been drawn before the loop stopped.
    oFadNr->storenextfadnr();
    if (!ok)
        setexportfailed();
    return ok;
}

bool bobeitragsexport::setkinddebitorennr()
{
    std::vector<BabRow> rows;
    if (!readcursorrows(rows))
        return false;
    bool ok = true;
    // The child is part of the key, so a payer with two children comes up once for each of them.
    for (const BabRow *r : distinctRows(rows,
                                        {BabCol::belegnr, BabCol::bgnr, BabCol::bvnr, BabCol::bznr,
                                         BabCol::bzfadnr, BabCol::kindnr, BabCol::kindname},
                                        [&](const BabRow &row) {
                                            return row[BabCol::bznr].toInt() > 0 &&
                                                   row[BabCol::bzfadnr].toInt() == 0;
                                        })) {
        const qint64 adrnr = (*r)[BabCol::bznr].toInt(), kindnr = (*r)[BabCol::kindnr].toInt();
        // A number already known for this payer and child is used again; only a result of 0 leads
        // to a new one. If that draw fails too, n stays 0, setbelegdebitor refuses it and the loop
        // ends.
        qint64 n = oFadNr->getfadnrofbz(adrnr, kindnr);
        if (n == 0 && oFadNr->setnextfadnr(kindnr, (*r)[BabCol::kindname].toString()))
            n = oFadNr->nfadnr;
        if (!setbelegdebitor(QStringLiteral("B"), n, (*r)[BabCol::bgnr].toInt(), (*r)[BabCol::bvnr].toInt(),
                             (*r)[BabCol::belegnr].toInt())) {
            ok = false;
            break;
        }
    }
    if (!lallaufbz) {
        for (const Payer p : {Payer::Abz, Payer::Wbz}) {
            if (!readcursorrows(rows))
                break;
            const BabCol nr = *payerColumn(p, PayerCol::Nr), name = *payerColumn(p, PayerCol::Name),
                         ext = *payerColumn(p, PayerCol::Ext);
            for (const BabRow *r : distinctRows(rows,
                                                {BabCol::belegnr, BabCol::bgnr, BabCol::bvnr, nr, name, ext,
                                                 BabCol::kindnr, BabCol::kindname},
                                                [&](const BabRow &row) {
                                                    return row[nr].toInt() > 0 &&
                                                           row(p, PayerCol::PosBetrag).toMoney() != Money() &&
                                                           row(p, PayerCol::FadNr).toInt() == 0;
                                                })) {
                const qint64 adrnr = (*r)[nr].toInt();
                // With lextbzfadjeadress a payer marked as external has one number for the
                // address, whichever child is concerned. Other further payers are numbered by
                // payer and child.
                const qint64 n = lextbzfadjeadress && istrue((*r)[ext])
                                     ? setdebitornrofadress(adrnr, (*r)[name].toString())
                                     : setdebitornrofkind(adrnr, (*r)[BabCol::kindnr].toInt(),
                                                          (*r)[BabCol::kindname].toString());
                if (!setbelegdebitor(payerLetter(p), n, (*r)[BabCol::bgnr].toInt(),
                                     (*r)[BabCol::bvnr].toInt(), (*r)[BabCol::belegnr].toInt())) {
                    ok = false;
                    break;
                }
            }
        }
    }
    oFadNr->storenextfadnr();
    if (!ok)
        setexportfailed();
    return ok;
}

// Gives the number stored with the address, or draws a new one and hands it on for that address.
// An address that is not found, a failed query and a failed draw all give 0, which setbelegdebitor
// turns into a failure.
qint64 bobeitragsexport::setdebitornrofadress(qint64 adrnr, const QString &name)
{
    Connection *c = tableConnection(QStringLiteral("adressen"));
    if (adrnr <= 0 || !c)
        return 0;
    Params p{Value(adrnr)};
    const QString f = serverClientFilter(QStringLiteral("adressen"), p);
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT extadrnr FROM ") + tableRef(QStringLiteral("adressen")) +
                      QStringLiteral(" WHERE adrnr = ?") + f,
                  p, r) ||
        r.isEmpty())
        return 0;
    const qint64 own = r.value(0, QStringLiteral("extadrnr")).toInt();
    if (own > 0)
        return own;
    if (!oFadNr->setnextfadnr(0, name) || oFadNr->nfadnr <= 0)
        return 0;
    oFadNr->setfadnrofadress(adrnr, oFadNr->nfadnr);
    return oFadNr->nfadnr;
}

// A newly drawn number is only returned here, not passed on to the address, since it stands for
// the payer together with one child.
qint64 bobeitragsexport::setdebitornrofkind(qint64 adrnr, qint64 kindnr, const QString &kindname)
{
    const qint64 n = oFadNr->getfadnrofbz(adrnr, kindnr);
    if (n > 0)
        return n;
    return oFadNr->setnextfadnr(kindnr, kindname) ? oFadNr->nfadnr : 0;
}

bool bobeitragsexport::setbelegdebitor(const QString &debtype, qint64 fadnr, qint64 bgnr, qint64 bvnr,
                                       qint64 belegnr)
{
    // This is where a failed draw becomes visible: the functions that draw numbers report it as 0
    // only.
    if (fadnr <= 0)
        return false;
    // Any type other than W and A, such as the callers' B, means the first payer.
    const QString field = debtype == u"W"   ? QStringLiteral("wbzfadnr")
                          : debtype == u"A" ? QStringLiteral("abzfadnr")
                                            : QStringLiteral("bzfadnr");
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    // A row can name two records of bbeleg, and both get the number. A key of 0 or below stands
    // for no record and is skipped.
    for (qint64 key : {bgnr, bvnr}) {
        if (key <= 0 || !c)
            continue;
        Params p{Value(fadnr), Value(key)};
        const QString f = serverClientFilter(QStringLiteral("bbeleg"), p);
        c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("bbeleg")) + QStringLiteral(" SET ") +
                    field + QStringLiteral(" = ? WHERE bgnr = ?") + f,
                p);
    }
    Session *s = currentSession();
    // The run's cursor holds its own copy of the numbers. Without this update the debtor query,
    // which asks for a number above 0, would miss the payers just numbered.
    if (s && s->isOpen())
        s->connection().exec(QStringLiteral("UPDATE ") + cursorname().table() + QStringLiteral(" SET ") +
                                 field + QStringLiteral(" = ? WHERE belegnr = ?"),
                             {Value(fadnr), Value(belegnr)});
    return true;
}

bool bobeitragsexport::readdebitoren()
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    Connection &c = s->connection();
    // A debtor list that cannot be made anew is no "no debtors": a list left from before
    // would be written, and one not made would leave the debtors out.
    const auto failed = [this, &c] {
        qCWarning(lcData, "Die Debitorenliste des Exports kann nicht erstellt werden: %s",
                  qUtf8Printable(c.lastError()));
        setexportfailed();
        MsgErr(
            QStringLiteral("Die Beitragszahler des Laufs konnten nicht zusammengestellt werden; es wurde "
                           "nichts geschrieben.\n\nDer Lauf wurde vollständig zurückgenommen; bitte führen "
                           "Sie ihn erneut aus. Tritt der Fehler wieder auf, wenden Sie sich an Ihre "
                           "Systembetreuung."));
        return false;
    };
    // The old list goes before the check for a first payer, so that a run without debtors does not
    // leave an earlier run's list behind.
    if (!cursor::drop(c, QStringLiteral("curDE")))
        return failed();
    const QString from = cursorname().table();
    const QString any =
        QStringLiteral("(betragbz <> 0 OR betragja <> 0 OR betragabz <> 0 OR betragwbz <> 0)");
    QString first;
    if (lallaufbz || lexportallbasisbz)
        first = any;
    else if (ljaaufbz)
        first = QStringLiteral("(betragbz <> 0 OR betragja <> 0)");
    else
        first = QStringLiteral("betragbz <> 0");
    first = QStringLiteral("bzfadnr > 0 AND ") + first;
    // Without a first payer to list there is no debtor cursor; whether there is one needs
    // no more than the first row that qualifies.
    QueryResult found;
    if (!c.query(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + from + QStringLiteral(" WHERE ") + first +
                     u')',
                 {}, found))
        return failed();
    // False here means that there is nothing to list, and the export is not marked as failed;
    // after a real failure it is.
    if (found.first(Value(qint64(0))).toInt() == 0)
        return false;
    QString sql;
    if (lallaufbz) {
        sql = debtorSelect(Payer::Bz, from, first);
    } else {
        // UNION compares whole rows. A person who is first payer and further payer for the same
        // child with equal details is listed once, while another child makes another row.
        sql = debtorSelect(Payer::Bz, from, first, false) + QStringLiteral(" UNION ") +
              debtorSelect(Payer::Abz, from, QStringLiteral("abzfadnr > 0 AND betragabz <> 0"), false) +
              QStringLiteral(" UNION ") +
              debtorSelect(Payer::Wbz, from, QStringLiteral("wbzfadnr > 0 AND betragwbz <> 0"), false);
    }
    // The 2 is the position in KITA_CURDE_COLUMNS, at present bzfadnr. Putting a column before it
    // in that list would silently change the sort order.
    sql += QStringLiteral(" ORDER BY 2");
    // The bank's name is cut by an expression, which has no declared type: it is text, so
    // the query is not run for a first row only to learn that.
    if (!cursor::create(c, QStringLiteral("curDE"), sql, {}, {{debColumnName(DebCol::bzbankn), QChar(u'X')}}))
        return failed();
    const qint64 n = cursor::count(c, QStringLiteral("curDE"));
    if (n < 0)
        return failed();
    return n > 0;
}

bool bobeitragsexport::isdebitortoexport(qint64 fadnr, bool lbzext) const
{
    if (lbzext && lexternedebitorenausschliessen)
        return false;
    // The number is searched with a comma on both sides, so that 12 is not found in 112. The list
    // therefore needs a comma at its start and end too, as in ,12,15,.
    if (!cdebitorenausschliessen.isEmpty() &&
        cdebitorenausschliessen.contains(u',' + QString::number(fadnr) + u','))
        return false;
    const qint64 k = ndebitorenausschliessenkleiner, g = ndebitorenausschliessengroesser;
    if (k > 0 && g > 0) {
        // The order of the limits decides the meaning. Limits k = 100 and g = 500 export 100 to
        // 500; k = 500 and g = 100 leave out 101 to 499 and export the rest, both limits included.
        if (k > g)
            return !(fadnr > g && fadnr < k);
        return !(fadnr < k || fadnr > g);
    }
    if (k > 0)
        return fadnr >= k;
    if (g > 0)
        return fadnr <= g;
    return true;
}

QString bobeitragsexport::formatdebitorennr(qint64 fadnr) const
{
    const QString t = QString::number(fadnr);
    // With 5 digits set, 12345 stays as it is and 1234 gets the postfix. With 0 set, every number
    // gets it.
    if (ndebitorennrstellen > 0 && t.size() == ndebitorennrstellen)
        return t;
    return t + cdebitorennrpostfix;
}

bool bobeitragsexport::createdebitorenfile()
{
    cfilename = cdebfilename = getdebitorenfilename();
    if (!create(cfilename, true)) {
        setexportfailed();
        MsgErr(QStringLiteral("Die Debitorendatei '") + cfilename +
               QStringLiteral("' kann nicht erzeugt werden!"));
        return false;
    }
    // The result is kept until after close, so the file is closed even when writing failed. A
    // failed close makes the whole step fail, however the writing went.
    const bool ok = writedebitoren();
    if (!close()) {
        setexportfailed();
        MsgErr(QStringLiteral("Die Debitorendatei '") + cfilename +
               QStringLiteral("' kann nicht erzeugt werden!"));
        return false;
    }
    return ok;
}

} // namespace kita
