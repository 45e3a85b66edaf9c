// Writing a fee run: the run record, every voucher of the fee cursor and every due position
// with the run number, billed or paid, all in one transaction of the database the fee
// tables live in; and reading a stored run back into the fee cursor.

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/record.h"
#include "data/serverupdate.h"
#include "data/storefailure.h"
#include "data/sysids.h"
#include "fees/bbeleg.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/calcbbelege_columns.h"
#include "fees/feebo_p.h"
#include "util/appcontext.h"
#include "util/crashpoint.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/strings.h"

#include <optional>

namespace kita {

namespace {

using CursorRow = bocalcbbelege::CursorRow;

// The columns of the fee cursor that the writing of a run takes: those of every position,
// and those of its voucher, which every row of the voucher repeats, from its first row.
const char *const kPositionColumns = "belegnr, bgnr, kindnr, kindname, bzzahlart, bzext, abzext, wbzext, "
                                     "bpnr, vpnr, lfdnr, bartnr, text, menge, "
                                     "ebetrag, betragbz, betragabz, betragwbz, betragja, ebetragabz, "
                                     "ebetragwbz, ebetragja, bmabz, bmwbz, bmja, "
                                     "pfaellig, extbelegnr";
const char *const kVoucherColumns =
    "bvnr, bsmanr, bstatus, faellig, bjahr, bmonat, gemnr, buzeitkat, bescheidam, bznr, bzsmnr, bzfadnr, "
    "bzfadid, "
    "bzobjnr, bzbetrag, bzaz, abznr, abzsmnr, abzzahlart, abzfadnr, abzfadid, abzobjnr, abzbetrag, "
    "abzanteil, "
    "abzinbp, abzvon, abzbis, abzaz, abzzraus, wbznr, wbzsmnr, wbzzahlart, wbzfadnr, wbzfadid, wbzobjnr, "
    "wbzbetrag, wbzanteil, wbzinbp, wbzvon, wbzbis, wbzaz, wbzzraus, janr, jafadnr, jafadid, jaobjnr, "
    "jazahlt, "
    "jazahltvon, jazahltbis, jabetrag, jainbp, jabetvar, jaaz, jazraus";

// Makes the business object take the key set into its record instead of drawing one, for
// as long as it lives.
class PresetKeys
{
public:
    explicit PresetKeys(xbo &bo, bool on) : m_bo(bo), m_mode(bo.cautokeymode)
    {
        if (on && bo.cautokeymode.contains(u'I') && !bo.cautokeymode.contains(u'x'))
            bo.cautokeymode += u'x';
    }
    ~PresetKeys() { m_bo.cautokeymode = m_mode; }

private:
    xbo &m_bo;
    QString m_mode;
};

// The name as a text to look it up by, in one buffer kept for it: the run looks up a
// few names for each of its thousands of records.
const QString &nameOf(const char *field)
{
    static thread_local QString name;
    name.truncate(0);
    name.append(QLatin1String(field));
    return name;
}

// The day of the run being written, read once for all its records; outside a run, today.
std::optional<QDate> g_runday;

QDate runday()
{
    return g_runday ? *g_runday : appContext().today();
}

Value at(const CursorRow &row, BabCol f)
{
    return row.value(f);
}

QString textAt(const CursorRow &row, BabCol f)
{
    const Value v = at(row, f);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The fee cursor in one pass: every row's position columns, and the voucher columns
// of the first row of each voucher (after its belegnr), in the cursor's order.
bool readrunrows(Connection &l, const QString &cursorTable, QueryResult &rows, QueryResult &heads)
{
    auto st = l.prepare(QStringLiteral("SELECT ") + QString::fromLatin1(kPositionColumns) +
                        QStringLiteral(", ") + QString::fromLatin1(kVoucherColumns) +
                        QStringLiteral(" FROM ") + cursorTable + QStringLiteral(" ORDER BY rowid"));
    if (!st->isValid() || !st->exec())
        return false;
    const int all = st->columnCount();
    int positions = 1;
    for (const char *p = kPositionColumns; *p; ++p)
        positions += *p == ',';
    const int belegnr = 0; // the first of the position columns
    heads.columns.append(st->column(belegnr));
    for (int i = 0; i < all; ++i)
        (i < positions ? rows : heads).columns.append(st->column(i));
    QSet<qint64> seen;
    while (st->next()) {
        QList<Value> row;
        row.reserve(positions);
        for (int i = 0; i < positions; ++i)
            row.append(st->value(i));
        if (const qint64 nr = row.at(belegnr).toInt(); !seen.contains(nr)) {
            seen.insert(nr);
            QList<Value> head;
            head.reserve(all - positions + 1);
            head.append(row.at(belegnr));
            for (int i = positions; i < all; ++i)
                head.append(st->value(i));
            heads.rows.append(std::move(head));
        }
        rows.rows.append(std::move(row));
    }
    return !st->stepFailed() && l.lastErrorKind() == Connection::ErrorKind::None;
}

} // namespace

Value bocalcbbelege::CursorRow::value(BabCol column) const
{
    const QString &name = babColumnName(column);
    const auto it = columns->constFind(name);
    if (it != columns->constEnd())
        return rows->rows.at(row).at(*it);
    if (heads)
        if (const auto h = headcolumns->constFind(name); h != headcolumns->constEnd())
            return heads->rows.at(head).at(*h);
    qCCritical(lcData, "Spalte \"%s\" fehlt in der Zeile des Beitragscursors", qUtf8Printable(name));
    return Value();
}

boBLauf::boBLauf()
{
    detail::presetFeeBo(*this, "blauf", "blnr", "bl", "Beitragslauf");
}

// ---- the run record

qint64 bocalcbbelege::createnewblauf()
{
    QString why;
    const qint64 run = writenewblauf(why);
    if (run <= 0 && !why.isEmpty())
        MsgErr(why);
    return run;
}

qint64 bocalcbbelege::writenewblauf(QString &why)
{
    why.clear();
    // Billed on a database short of the program's layout, the run would lack what its undo
    // and its export read.
    if (const QString refused = layoutRefusal(); !refused.isEmpty()) {
        why = refused;
        return 0;
    }
    // A refused store of the record is told once, in the run's words: the record's own
    // message is kept here. A lock or a lost link was told by the connection, a refused
    // value by the record.
    StoreFailureScope failures;
    const auto failed = [&] {
        if (!failures.taken().isEmpty())
            why = QStringLiteral("Fehler: Abrechnungslauf kann nicht angelegt werden!");
        return qint64(0);
    };
    boBLauf bl;
    if (!bl.new_())
        return failed();
    const bool sepa = istrue(opt::lsepazv.value());
    const QString kind = parameters.cabrartfilter.trimmed();
    bl.ds.set(QStringLiteral("datum"), Value(appContext().today()));
    bl.ds.set(QStringLiteral("ausfdatum"), Value(parameters.daktivdate));
    bl.ds.set(QStringLiteral("faellig"), Value(parameters.dfaelligdate));
    bl.ds.set(QStringLiteral("abrart"), Value(kind == u"D" && sepa ? QStringLiteral("S") : kind));
    bl.ds.set(QStringLiteral("anzahl"), Value(qint64(totals.nbeitragssaetze)));
    bl.ds.set(QStringLiteral("gesbzbetr"), Value(totals.ngesamtbetrag));
    bl.ds.set(QStringLiteral("gesjabetr"), Value(totals.njagesamtbetrag));
    bl.ds.set(QStringLiteral("abrdatei"), Value(QString()));
    bl.ds.set(QStringLiteral("expnr"), Value(qint64(0)));
    bl.ds.set(QStringLiteral("bsmanr"), Value(parameters.nbeitragsschema));
    if (!bl.write())
        return failed();
    return bl.vkey.toInt();
}

// ---- one voucher and one position

// Copies the cursor's columns into the record's fields (fields, else those of the columns'
// names); the pairs of field and column are worked out once for the cursor read.
void bocalcbbelege::copyplan(CopyPlan &plan, const CursorRow &row, Record &ds, const BabCol *columns,
                             size_t count, const char *const *fields)
{
    if (plan.columns != row.columns || plan.def != ds.tableDef()) {
        plan.pairs.clear();
        plan.columns = row.columns;
        plan.def = ds.tableDef();
        for (size_t i = 0; i < count; ++i) {
            const QString &name = babColumnName(columns[i]);
            const int field = ds.tableDef()->indexOf(fields ? QString::fromLatin1(fields[i]) : name);
            const int column = row.columns->value(name, -1);
            // A voucher's column comes from its first row (column numbers below 0).
            const int head = row.headcolumns ? row.headcolumns->value(name, -1) : -1;
            if (field >= 0 && (column >= 0 || head >= 0))
                plan.pairs.append({field, column >= 0 ? column : -1 - head});
        }
    }
    const QList<Value> &values = row.rows->rows.at(row.row);
    // setAt makes each value one of its field's type.
    for (const auto &[field, column] : std::as_const(plan.pairs))
        ds.setAt(field, column >= 0 ? values.at(column) : row.heads->rows.at(row.head).at(-1 - column));
}

// A new record takes the next key of its block; without a block (on the server, or
// outside a run) it keeps the key it drew itself.
bool bocalcbbelege::takekey(xbo &bo, KeyRange &keys)
{
    if (keys.last < keys.next)
        return !bo.cautokeymode.contains(u'x');
    bo.ds.set(bo.ckeyfield, Value(keys.next++));
    return true;
}

qint64 bocalcbbelege::writeabrechnungsbeleg(const CursorRow &row)
{
    boBBeleg &b = *oBBeleg;
    const qint64 bgnr = at(row, BabCol::bgnr).toInt();
    const qint64 kindnr = at(row, BabCol::kindnr).toInt();
    // A stored voucher is read first, so that what the run does not set (paid amounts,
    // payer statuses) stays as it is.
    if (bgnr > 0) {
        if (!b.read(Value(bgnr), true)) {
            cerror = QStringLiteral("Der Beitragsbeleg %1 konnte nicht gelesen werden.").arg(bgnr);
            return 0;
        }
    } else {
        b.cbtyp = QStringLiteral("V");
        b.nbvnr = 0;
        // A new record is logged whole: the copy of the record as read is of no use to it.
        const bool keep = b.lbufferoriginal;
        b.lbufferoriginal = false;
        const bool made = b.new_(Value(kindnr));
        b.lbufferoriginal = keep;
        if (!made || !takekey(b, m_voucherkeys)) {
            cerror = QStringLiteral("Ein neuer Beitragsbeleg konnte nicht angelegt werden.");
            return 0;
        }
    }
    Record &ds = b.ds;
    auto set = [&](const char *f, const Value &v) { ds.set(nameOf(f), v); };
    static constexpr BabCol taken[] = {
        BabCol::bvnr,     BabCol::bsmanr,    BabCol::bstatus,    BabCol::faellig,    BabCol::bjahr,
        BabCol::bmonat,   BabCol::gemnr,     BabCol::buzeitkat,  BabCol::bescheidam, BabCol::bznr,
        BabCol::bzsmnr,   BabCol::bzzahlart, BabCol::bzfadnr,    BabCol::bzfadid,    BabCol::bzobjnr,
        BabCol::bzbetrag, BabCol::bzaz,      BabCol::abznr,      BabCol::abzsmnr,    BabCol::abzzahlart,
        BabCol::abzfadnr, BabCol::abzfadid,  BabCol::abzobjnr,   BabCol::abzbetrag,  BabCol::abzanteil,
        BabCol::abzinbp,  BabCol::abzvon,    BabCol::abzbis,     BabCol::abzaz,      BabCol::abzzraus,
        BabCol::wbznr,    BabCol::wbzsmnr,   BabCol::wbzzahlart, BabCol::wbzfadnr,   BabCol::wbzfadid,
        BabCol::wbzobjnr, BabCol::wbzbetrag, BabCol::wbzanteil,  BabCol::wbzinbp,    BabCol::wbzvon,
        BabCol::wbzbis,   BabCol::wbzaz,     BabCol::wbzzraus,   BabCol::janr,       BabCol::jafadnr,
        BabCol::jafadid,  BabCol::jaobjnr,   BabCol::jazahlt,    BabCol::jazahltvon, BabCol::jazahltbis,
        BabCol::jabetrag, BabCol::jainbp,    BabCol::jabetvar,   BabCol::jaaz,       BabCol::jazraus};
    copyplan(m_voucherplan, row, ds, taken, std::size(taken), nullptr);
    set("kindnr", Value(kindnr));
    set("btyp", Value(QStringLiteral("B")));
    const QDate first(int(at(row, BabCol::bjahr).toInt()), int(at(row, BabCol::bmonat).toInt()), 1);
    set("gueltigvon", Value(first));
    set("gueltigbis", Value(first.isValid() ? first.addMonths(1).addDays(-1) : QDate()));
    set("ausfdat", Value(runday()));
    if (!b.write()) {
        cerror = QStringLiteral("Der Beitragsbeleg des Kindes %1 konnte nicht gespeichert werden.")
                     .arg(textAt(row, BabCol::kindname));
        return 0;
    }
    return b.vkey.toInt();
}

bool bocalcbbelege::isexternposition(const CursorRow &row) const
{
    const struct
    {
        BabCol share, ext;
    } slots[] = {{BabCol::betragbz, BabCol::bzext},
                 {BabCol::betragabz, BabCol::abzext},
                 {BabCol::betragwbz, BabCol::wbzext}};
    for (const auto &s : slots)
        if (!at(row, s.share).toMoney().isZero() && !istrue(at(row, s.ext)))
            return false;
    return true;
}

bool bocalcbbelege::writeabrechnungsposition(const CursorRow &row, qint64 bgnr, qint64 blaufnr)
{
    boBPos &p = oBBeleg->obp;
    const qint64 bpnr = at(row, BabCol::bpnr).toInt();
    if (bpnr > 0) {
        if (!p.read(Value(bpnr), true)) {
            cerror = QStringLiteral("Die Beitragsposition %1 konnte nicht gelesen werden.").arg(bpnr);
            return false;
        }
    } else if (!p.new_(Value(bgnr)) || !takekey(p, m_positionkeys)) {
        cerror = QStringLiteral("Eine neue Beitragsposition konnte nicht angelegt werden.");
        return false;
    }
    Record &ds = p.ds;
    auto set = [&](const char *f, const Value &v) { ds.set(nameOf(f), v); };
    const bool paid = (lsetbezahltbeils && textAt(row, BabCol::bzzahlart) == u"L") ||
                      (lsetexternpositionasbezahlt && isexternposition(row));
    static const char *const taken[] = {"vpnr",       "lfdnr",      "bartnr",    "text",      "menge",
                                        "ebetrag",    "betragbz",   "betragabz", "betragwbz", "betragja",
                                        "ebetragabz", "ebetragwbz", "ebetragja", "bmabz",     "bmwbz",
                                        "bmja",       "faellig",    "belegnr"};
    // The position's due date and voucher number are the cursor's pfaellig and extbelegnr.
    static constexpr BabCol from[] = {
        BabCol::vpnr,       BabCol::lfdnr,      BabCol::bartnr,    BabCol::text,      BabCol::menge,
        BabCol::ebetrag,    BabCol::betragbz,   BabCol::betragabz, BabCol::betragwbz, BabCol::betragja,
        BabCol::ebetragabz, BabCol::ebetragwbz, BabCol::ebetragja, BabCol::bmabz,     BabCol::bmwbz,
        BabCol::bmja,       BabCol::pfaellig,   BabCol::extbelegnr};
    copyplan(m_positionplan, row, ds, from, std::size(from), taken);
    set("parentnr", Value(bgnr));
    set("ptyp", Value(QStringLiteral("B")));
    set("pstatus", Value(paid ? QStringLiteral("B") : QStringLiteral("A")));
    // A position stored as paid was paid with the run (the journal's "Bezahlt am").
    if (paid)
        set("bezahltam", Value(runday()));
    set("ausfdat", Value(runday()));
    set("abrlaufnr", Value(blaufnr));
    if (!p.write()) {
        cerror = QStringLiteral("Eine Beitragsposition des Kindes %1 konnte nicht gespeichert werden.")
                     .arg(textAt(row, BabCol::kindname));
        return false;
    }
    return true;
}

// A position of a voucher made from its agreement that is due later: stored open.
bool bocalcbbelege::writeoffeneposition(const BelegPosition &position, qint64 bgnr)
{
    boBPos &p = oBBeleg->obp;
    if (!p.new_(Value(bgnr)) || !takekey(p, m_positionkeys)) {
        cerror = QStringLiteral("Eine neue Beitragsposition konnte nicht angelegt werden.");
        return false;
    }
    Record &ds = p.ds;
    auto set = [&](const char *f, const Value &v) { ds.set(nameOf(f), v); };
    set("parentnr", Value(bgnr));
    set("vpnr", Value(position.vpnr));
    set("ptyp", Value(position.ptyp));
    set("pstatus", Value(position.pstatus));
    set("lfdnr", Value(qint64(position.lfdnr)));
    set("bartnr", Value(position.bartnr));
    set("text", Value(position.text));
    set("menge", Value(position.menge));
    set("ebetrag", Value(position.ebetrag));
    set("betragbz", Value(position.betragbz));
    set("betragabz", Value(position.betragabz));
    set("betragwbz", Value(position.betragwbz));
    set("betragja", Value(position.betragja));
    set("ebetragabz", Value(position.ebetragabz));
    set("ebetragwbz", Value(position.ebetragwbz));
    set("ebetragja", Value(position.ebetragja));
    set("faellig", Value(position.faellig));
    set("bmabz", Value(position.bmabz));
    set("bmwbz", Value(position.bmwbz));
    set("bmja", Value(position.bmja));
    if (!p.write()) {
        cerror = QStringLiteral("Eine Beitragsposition konnte nicht gespeichert werden.");
        return false;
    }
    return true;
}

// ---- the run

bool bocalcbbelege::writeabrechnungspositionen(bool setBezahltBeiLs, qint64 blaufnr)
{
    cerror.clear();
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    Connection *l = local();
    QueryResult rows, heads;
    if (!c || !l || !ccursorname.exists(*l)) {
        MsgErr(QStringLiteral("Der Beitragslauf konnte nicht geschrieben werden: es sind keine fälligen "
                              "Beiträge ermittelt."));
        return false;
    }
    // Determined fees that could not be read are no fees not determined.
    if (!readrunrows(*l, ccursorname.table(), rows, heads)) {
        MsgErr(QStringLiteral("Der Beitragslauf konnte nicht geschrieben werden: die ermittelten Beiträge "
                              "konnten nicht gelesen werden. Es wurde nichts gespeichert."));
        return false;
    }
    lsetbezahltbeils = setBezahltBeiLs;
    oBBeleg->lpositionen = false;
    // A statement of the run that fails is told once, in the run's message below.
    StoreFailureScope failures;
    bool ok = true;
    qint64 run = blaufnr;
    {
        // Every voucher and position of the run, and the run record, or nothing.
        Transaction t(*c, Connection::TransactionMode::Immediate);
        ok = t.isActive();
        if (!ok)
            storeFailureLogged(c,
                               cerror = QStringLiteral("Der Abrechnungslauf konnte nicht begonnen werden."));
        crashpoint("feerun-begun");
        if (ok && run <= 0) {
            // Told once, in the run's message below.
            QString why;
            run = writenewblauf(why);
            ok = run > 0;
            if (!ok)
                cerror = why.isEmpty() || why != layoutRefusal()
                             ? QStringLiteral("Der Abrechnungslauf konnte nicht angelegt werden.")
                             : why;
        }
        QHash<QString, int> columns, headcolumns;
        for (int col = 0; col < rows.columns.size(); ++col)
            columns.insert(rows.columns.at(col).name.toLower(), col);
        for (int col = 0; col < heads.columns.size(); ++col)
            headcolumns.insert(heads.columns.at(col).name.toLower(), col);
        QHash<qint64, int> headOf;
        for (int i = 0; i < heads.size(); ++i)
            headOf.insert(heads.rows.at(i).at(0).toInt(), i);
        // The new vouchers and positions of the run take their keys from two blocks.
        const bool local = !appContext().serverMode();
        const int belegnrAt = columns.value(QStringLiteral("belegnr")),
                  bgnrAt = columns.value(QStringLiteral("bgnr")),
                  bpnrAt = columns.value(QStringLiteral("bpnr"));
        qint64 newVouchers = 0, newPositions = 0, previous = -1;
        for (const QList<Value> &r : std::as_const(rows.rows)) {
            const qint64 nr = r.at(belegnrAt).toInt();
            if (nr != previous) {
                previous = nr;
                if (r.at(bgnrAt).toInt() <= 0)
                    ++newVouchers;
                newPositions += m_offenepositionen.value(nr).size();
            }
            if (r.at(bpnrAt).toInt() <= 0)
                ++newPositions;
        }
        m_voucherkeys = m_positionkeys = KeyRange();
        // Set up, so that their key modes and counters are known.
        oBBeleg->init();
        oBBeleg->obp.init();
        if (ok && local && newVouchers > 0) {
            m_voucherkeys.next = NewIntIDBlock(oBBeleg->cautokeyname, newVouchers, QStringLiteral("bbeleg"),
                                               QStringLiteral("bgnr"));
            m_voucherkeys.last = m_voucherkeys.next + newVouchers - 1;
            ok = m_voucherkeys.next > 0;
        }
        if (ok && local && newPositions > 0) {
            m_positionkeys.next = NewIntIDBlock(oBBeleg->obp.cautokeyname, newPositions,
                                                QStringLiteral("bpos"), QStringLiteral("bpnr"));
            m_positionkeys.last = m_positionkeys.next + newPositions - 1;
            ok = m_positionkeys.next > 0;
        }
        if (!ok && cerror.isEmpty())
            cerror = QStringLiteral("Für die Belege des Laufs konnten keine Schlüssel vergeben werden.");
        PresetKeys voucherKeys(*oBBeleg, local), positionKeys(oBBeleg->obp, local);
        g_runday = appContext().today();
        // The single positions are not logged: their records as read need not be kept.
        const bool keepPositions = oBBeleg->obp.lbufferoriginal;
        oBBeleg->obp.lbufferoriginal = oBBeleg->obp.llogdatachange;
        CursorRow row{&rows, &columns, 0, &heads, &headcolumns, 0};
        qint64 belegnr = -1, bgnr = 0;
        for (int i = 0; ok && i < rows.size(); ++i) {
            row.row = i;
            const qint64 nr = rows.rows.at(i).at(belegnrAt).toInt();
            if (nr != belegnr) {
                belegnr = nr;
                row.head = headOf.value(nr);
                bgnr = writeabrechnungsbeleg(row);
                ok = bgnr > 0;
                for (const BelegPosition &p : m_offenepositionen.value(nr))
                    ok = ok && writeoffeneposition(p, bgnr);
            }
            ok = ok && writeabrechnungsposition(row, bgnr, run);
            if (i == rows.size() / 2)
                crashpoint("feerun-half");
        }
        oBBeleg->obp.lbufferoriginal = keepPositions;
        g_runday.reset();
        crashpoint("feerun-written");
        if (ok && !t.commit()) {
            ok = false;
            storeFailureLogged(
                c, cerror = QStringLiteral("Der Abrechnungslauf konnte nicht abgeschlossen werden."));
        }
        if (!ok)
            t.rollback();
    }
    oBBeleg->lpositionen = true;
    m_voucherkeys = m_positionkeys = KeyRange();
    if (!ok) {
        nblaufnr = 0;
        const QString kept = failures.taken();
        if (cerror.isEmpty())
            cerror = kept;
        // A lost link is told by the server's connection as the broken run it is: once.
        if (!isConnectionLoss(c))
            MsgErr(QStringLiteral(
                       "Der Beitragslauf konnte nicht geschrieben werden. Es wurde nichts gespeichert.") +
                   (cerror.isEmpty() ? QString() : QStringLiteral("\r\r") + cerror));
        return false;
    }
    crashpoint("feerun-committed");
    nblaufnr = run;
    return true;
}

// ---- changed positions of the entry of variable fees

bool bocalcbbelege::writechangedpositions()
{
    Connection *l = local();
    if (!l || !ccursorname.exists(*l))
        return false;
    BabRows rows;
    if (!l->query(QStringLiteral("SELECT * FROM ") + ccursorname.table() +
                      QStringLiteral(" WHERE editstat = '1' ORDER BY belegnr, lfdnr"),
                  {}, rows.m_rows))
        return false;
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    if (!c)
        return false;
    boBBeleg &b = *oBBeleg;
    Transaction t(*c, Connection::TransactionMode::Immediate);
    bool ok = t.isActive();
    bool loaded = false, changed = false;
    qint64 belegnr = -1;
    auto store = [&]() {
        if (loaded && changed) {
            b.calcsummen();
            ok = ok && b.write();
        }
        changed = false;
    };
    for (int i = 0; ok && i < rows.size(); ++i) {
        auto v = [&](BabCol f) { return rows.value(i, f); };
        if (v(BabCol::belegnr).toInt() != belegnr) {
            store();
            belegnr = v(BabCol::belegnr).toInt();
            b.setbuchungszeitkat(int(v(BabCol::buzeitkat).toInt()), int(v(BabCol::fbzeitkat).toInt()),
                                 int(v(BabCol::fbmonate).toInt()), int(v(BabCol::bumonate).toInt()),
                                 cfbabrechnungsmode, v(BabCol::buzeitstd).toMoney().toDouble());
            if (v(BabCol::bgnr).toInt() > 0) {
                loaded = b.read(v(BabCol::bgnr), true);
            } else {
                b.cbtyp = QStringLiteral("B");
                b.cjahrmonat = QStringLiteral("%1%2")
                                   .arg(njahr, 4, 10, QLatin1Char('0'))
                                   .arg(nmonat, 2, 10, QLatin1Char('0'));
                b.nbvnr = v(BabCol::bvnr).toInt();
                loaded = b.new_(v(BabCol::kindnr));
            }
        }
        if (!loaded)
            continue;
        const qint64 bpnr = v(BabCol::bpnr).toInt();
        const qint64 vpnr = v(BabCol::vpnr).toInt();
        for (int slot = 1; slot <= boBBeleg::nposmax; ++slot) {
            BelegPosition &p = b.opos(slot);
            if (p.bartnr == 0 || (bpnr > 0 ? p.bpnr != bpnr : p.vpnr != vpnr))
                continue;
            p.text = v(BabCol::text).toString().trimmed();
            p.menge = v(BabCol::menge).toMoney();
            p.ebetrag = v(BabCol::ebetrag).toMoney();
            p.editstat = QStringLiteral("1");
            changed = true;
            break;
        }
    }
    store();
    b.cbtyp = QStringLiteral("V");
    if (ok && t.commit())
        return true;
    t.rollback();
    MsgErr(
        QStringLiteral("Die geänderten Beitragspositionen konnten nicht gespeichert werden. Es wurde nichts "
                       "gespeichert."));
    return false;
}

// ---- reading a stored run back

ReadOutcome bocalcbbelege::getbeitragsdatenoflauf(qint64 blaufnr)
{
    QueryResult run;
    const ReadOutcome read =
        blaufnr <= 0 ? ReadOutcome::None
                     : readDataRows(QStringLiteral("bl"), QStringLiteral("%d\\blauf l"),
                                    QStringLiteral("l.ausfdatum, l.faellig"), QStringLiteral("l.blnr = ?"),
                                    {Value(blaufnr)}, QString(), run);
    // The reader told its failure: the run is not unknown, only unread.
    if (read == ReadOutcome::Failed)
        return read;
    if (read != ReadOutcome::Rows) {
        MsgInfo(
            QStringLiteral("Zu dem gewählten Beitragslauf konnten keine Informationen ermittelt werden!"));
        return read;
    }
    // What no reader told is told here, unless the caller tells it with what it means for
    // its export.
    const auto unread = [this, blaufnr](const char *what) {
        qCWarning(lcData).noquote() << "Beitragslauf" << blaufnr << what << cerror;
        if (!ReadFailuresToldByCaller::active())
            MsgErr(
                QStringLiteral("Die Daten konnten nicht gelesen werden. Bitte wiederholen Sie den Vorgang; "
                               "bleibt der Fehler, wenden Sie sich an Ihre Systembetreuung."));
        return ReadOutcome::Failed;
    };
    parameters.daktivdate = run.value(0, QStringLiteral("ausfdatum")).toDate();
    parameters.dfaelligdate = run.value(0, QStringLiteral("faellig")).toDate();
    // Without its youth offices the run would be exported without their shares; the reader
    // told the failure.
    if (!preparebeitragsdatenlauf(parameters.daktivdate))
        return ReadOutcome::Failed;
    nkindnr = 0;
    QList<BeitragsSatz> rows;
    if (!readrun(blaufnr, rows))
        return unread("Positionen nicht gelesen:");
    if (rows.isEmpty())
        return ReadOutcome::None;
    // Without its scheme the run would be exported under none; the reader told the failure.
    if (!setbeitragsschema(rows.first().num(SatzCol::bsmanr), true))
        return ReadOutcome::Failed;
    if (!createbeitragscursor())
        return unread("Beitragscursor nicht angelegt");
    // Each voucher's rows carry its totals and their place in it, as when the run was
    // determined: an exporter that books one line per voucher from them books the run's.
    QHash<qint64, LaufBeleg> vouchers;
    for (const BeitragsSatz &rec : std::as_const(rows)) {
        LaufBeleg &v = vouchers[rec.num(SatzCol::p_parentnr)];
        size_t k = 0;
        for (const SatzCol share :
             {SatzCol::p_betragbz, SatzCol::p_betragabz, SatzCol::p_betragwbz, SatzCol::p_betragja})
            v.sums.at(k++) += rec.money(share);
    }
    QHash<qint64, int> placed;
    Connection *l = local();
    Transaction t(*l);
    for (BeitragsSatz &rec : rows) {
        setbelegbuchungsdaten(rec, false);
        const qint64 voucher = rec.num(SatzCol::p_parentnr);
        writebeitragslaufposition(rec, ++placed[voucher], vouchers.value(voucher));
    }
    t.commit();
    return totals.nbeitragssaetze > 0 ? ReadOutcome::Rows : ReadOutcome::None;
}

void bocalcbbelege::writebeitragslaufposition(BeitragsSatz &record, int bsetnr, const LaufBeleg &voucher)
{
    using C = BabCol;
    ++totals.nbeitragssaetze;
    using S = SatzCol;
    BabRow row;
    takerecord(row, record);
    auto rec = [&record](S f) { return record.value(f); };
    mainpayercolumns(row, record);
    // The payer named on the stored voucher, whether or not its address is still there.
    row[C::bznr] = Value(record.num(S::bznr));
    // The position's columns.
    const std::pair<C, S> position[] = {{C::bpnr, S::p_bpnr},
                                        {C::parentnr, S::p_parentnr},
                                        {C::vpnr, S::p_vpnr},
                                        {C::ptyp, S::p_ptyp},
                                        {C::pstatus, S::p_pstatus},
                                        {C::lfdnr, S::p_lfdnr},
                                        {C::bartnr, S::p_bartnr},
                                        {C::text, S::p_text},
                                        {C::menge, S::p_menge},
                                        {C::ebetrag, S::p_ebetrag},
                                        {C::betragbz, S::p_betragbz},
                                        {C::betragabz, S::p_betragabz},
                                        {C::betragwbz, S::p_betragwbz},
                                        {C::betragja, S::p_betragja},
                                        {C::ebetragabz, S::p_ebetragabz},
                                        {C::ebetragwbz, S::p_ebetragwbz},
                                        {C::ebetragja, S::p_ebetragja},
                                        {C::abrlaufnr, S::p_abrlaufnr},
                                        {C::bmabz, S::p_bmabz},
                                        {C::bmwbz, S::p_bmwbz},
                                        {C::bmja, S::p_bmja}};
    for (const auto &[c, f] : position)
        row[c] = record.value(f);
    const Value belegnr = rec(S::p_belegnr);
    const Value due = rec(S::p_faellig);
    const Value done = rec(S::p_ausfdat);
    row[C::setnr] = Value(qint64(totals.nbeitragssaetze));
    row[C::bsetnr] = Value(qint64(bsetnr));
    row[C::belegnr] = belegnr;
    row[C::extbelegnr] = belegnr;
    row[C::bzord] = Value(qint64(0));
    row[C::bsmaid] = Value(cbeitragsschemaid);
    row[C::fadnr] = rec(S::bzfadnr);
    row[C::gesbetrag] =
        Value(record.money(S::bzbetrag) + record.money(S::abzbetrag) + record.money(S::jabetrag));
    row[C::faellig] = due;
    row[C::pfaellig] = due;
    row[C::ausfdat] = done;
    row[C::pausfdat] = done;
    row[C::editstat] = Value(QString());
    row[C::sumbzbetr] = Value(voucher.sums[0]);
    row[C::sumabzbetr] = Value(voucher.sums[1]);
    row[C::sumwbzbetr] = Value(voucher.sums[2]);
    row[C::sumjabetr] = Value(voucher.sums[3]);
    row[C::sumgesbetr] = Value(voucher.sums[0] + voucher.sums[1] + voucher.sums[2] + voucher.sums[3]);
    row[C::abrart] = Value(QString());
    row[C::abger] = Value(false);
    // The main payer's entered share is not stored: it is what the others' leave, as the
    // billing had it.
    row[C::ebetragbz] =
        Value(record.money(S::p_ebetrag) -
              (record.money(S::p_ebetragabz) + record.money(S::p_ebetragwbz) + record.money(S::p_ebetragja)));
    const Money bz = record.money(S::p_betragbz), abz = record.money(S::p_betragabz),
                wbz = record.money(S::p_betragwbz), ja = record.money(S::p_betragja);
    const qint64 bartnr = record.num(S::p_bartnr);
    if (bartnr > 0)
        obarten->addbartbetrag(bartnr, bz + abz + wbz + ja);
    const qint64 kindnr = record.num(S::kindnr);
    if (kindnr != nkindnr) {
        nkindnr = kindnr;
        ++totals.nbelege;
        ++totals.ngesamtkinder;
        ++totals.nbeitragkinder;
        if (ja > Money())
            ++totals.njakinder;
    }
    totals.ngesamtbetrag += bz + abz + wbz;
    totals.njagesamtbetrag += ja;
    if (ja > Money())
        oJA->addbetrag(ja, record.num(S::janr));
    addtozahlungsart(bz, record.text(S::bzzahlart), record.num(S::bznr));
    addtozahlungsart(abz, record.text(S::abzzahlart), record.num(S::abznr));
    addtozahlungsart(wbz, record.text(S::wbzzahlart), record.num(S::wbznr));
    // The direct debits and credits of the run as an export books them: one per voucher and
    // payer, of the voucher's total, as the determination of the month counted them.
    if (bsetnr == 1) {
        const S kinds[] = {S::bzzahlart, S::abzzahlart, S::wbzzahlart};
        for (size_t k = 0; k < 3; ++k)
            if (!voucher.sums.at(k).isZero() && record.text(kinds[k]).toUpper() == u"L")
                ++totals.nlsanteile;
    }
    appendcursorrow(row);
}

} // namespace kita
