// Determining a month's fees: the readings of the month's vouchers and of the agreements
// valid on the billing day, each one query over child, home group, the three payers'
// addresses and mandates; the positions of all of them in one more query; the matching
// of vouchers to agreements; the due positions of each voucher with its sums; and the
// rows of the fee cursor.

#include "data/cursors.h"
#include "data/odbc.h"
#include "data/readoutcome.h"
#include "data/session.h"
#include "fees/bbeleg.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/calcbbelege_columns.h"
#include "fees/feeexport.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

namespace kita {

namespace {

bool option(const OptionName &name)
{
    return istrue(name.value());
}

// A statement text with its values in the order of their places.
} // namespace

// Text and values only grow at the end, so a part and the values for its question marks belong in
// one call, made in the order the parts stand in the statement. A value added too early would
// shift every later place.
struct CalcSql
{
    QString text;
    Params params;
    void add(const QString &part, const Params &values = {})
    {
        text += part;
        params += values;
    }
    // The active client's rows of a joined or main table on the server; nothing locally.
    void client(const char *table, const char *alias)
    {
        // The filter lands in whichever clause was written last. After a LEFT JOIN it narrows the
        // joined table and the main record stays; after WHERE it narrows the main table. A call
        // therefore follows directly on the clause it belongs to.
        text += serverClientFilter(QString::fromLatin1(table), params, QString::fromLatin1(alias));
    }
};

namespace {

QString tref(const char *table)
{
    return tableRef(QString::fromLatin1(table));
}

// Gives the empty value of a column's type, so that appendcursorrow never has to store a null.
// Type codes without a case of their own are taken as whole numbers and get 0.
Value emptyOf(const FieldDef &f)
{
    switch (f.type.unicode()) {
    case 'C':
        return Value(QString());
    case 'D':
        return Value(QDate());
    case 'T':
        return Value(QDateTime());
    case 'L':
        return Value(false);
    case 'Y':
        return Value(Money());
    default:
        return Value(qint64(0));
    }
}

} // namespace

// The list is built once, and its order is binding: BabCol indexes, the values of a BabRow and the
// places of the INSERT all count along it.
const QList<FieldDef> &bocalcbbelege::beitragscursorfields()
{
    static const QList<FieldDef> fields = [] {
        QList<FieldDef> l;
// Only the first letter of the type is kept. A numeric column declared with width 0 gets width 10,
// while a column of another type with width 0 keeps the 0.
#define KITA_CURBAB_FIELD(name, type, width)                                                                 \
    l << FieldDef{QStringLiteral(#name), QChar(char16_t(#type[0])),                                          \
                  width == 0 && #type[0] == 'N' ? 10 : width, 0};
        KITA_CURBAB_COLUMNS(KITA_CURBAB_FIELD)
#undef KITA_CURBAB_FIELD
        return l;
    }();
    return fields;
}

const QString &babColumnName(BabCol c)
{
    return bocalcbbelege::beitragscursorfields().at(c.index()).name;
}

// Gives -1 for a name the cursor does not have. Callers test for that before they index a row, and
// the spelling must match the declaration exactly.
int babColumnIndex(const QString &name)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QList<FieldDef> &f = bocalcbbelege::beitragscursorfields();
        for (int i = 0; i < f.size(); ++i)
            h.insert(f.at(i).name, i);
        return h;
    }();
    return index.value(name, -1);
}

// An unknown name is logged and leaves the row unchanged; the result tells the caller whether the
// value was stored.
bool BabRow::set(const QString &name, const Value &v)
{
    const int i = babColumnIndex(name);
    if (i < 0) {
        qCCritical(lcData, "Spalte \"%s\" fehlt im Beitragscursor", qUtf8Printable(name));
        return false;
    }
    at(i) = v;
    return true;
}

// Copies by column name. Names in own are those the caller expects to have no cursor column, so
// they are passed over silently; another unmatched name is logged, and the remaining values are
// still taken.
void BabRow::take(const QHash<QString, Value> &values, const QSet<QString> &own)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (const int i = babColumnIndex(it.key()); i >= 0)
            at(i) = it.value();
        else if (!own.contains(it.key()))
            qCCritical(lcData, "Feld \"%s\" des Lesesatzes fehlt im Beitragscursor",
                       qUtf8Printable(it.key()));
    }
}

bool bocalcbbelege::createbeitragscursor()
{
    Connection *c = local();
    if (!c)
        return false;
    // The prepared INSERT belongs to the previous table, so it is given up before the table is
    // made anew. appendcursorrow prepares another one with the first row.
    m_insert.reset();
    return cursor::createEmpty(*c, ccursorname.m_name, beitragscursorfields());
}

bool bocalcbbelege::appendcursorrow(const BabRow &row)
{
    Connection *c = local();
    if (!c)
        return false;
    const QList<FieldDef> &fields = beitragscursorfields();
    // Prepared with the first row and kept for the following ones. Names and places come from the
    // same list, so place i + 1 belongs to field i in the binding loop below.
    if (!m_insert) {
        QStringList names, places;
        for (const FieldDef &f : fields) {
            names << f.name;
            places << QStringLiteral("?");
        }
        m_insert = c->prepare(QStringLiteral("INSERT INTO ") + ccursorname.table() + QStringLiteral(" (") +
                              names.join(u',') + QStringLiteral(") VALUES (") + places.join(u',') + u')');
    }
    if (!m_insert || !m_insert->isValid())
        return false;
    // The statement still stands where the previous row left it and must be reset before new
    // values are bound.
    m_insert->reset(true);
    for (int i = 0; i < fields.size(); ++i) {
        const Value &v = row.at(i);
        // An amount read from a server comes as a number: the cursor keeps it as money, which
        // a plain number bound there would not be (130 would read back as 0.013).
        m_insert->bind(i + 1, v.isNull()                  ? emptyOf(fields.at(i))
                              : fields.at(i).type == u'Y' ? Value(v.toMoney())
                                                          : v);
    }
    return m_insert->exec();
}

// An empty cursor gives true with no rows. On false after a failed read, rows may already hold
// part of the cursor and must not be used as the whole.
bool bocalcbbelege::readcursor(std::vector<BabRow> &rows) const
{
    rows.clear();
    babcursorrows cursor;
    if (!cursor.open(ccursorname))
        return false;
    while (cursor.next())
        cursor.read(rows.emplace_back());
    return !cursor.failed();
}

// ---- the readings

// The address field the fee settings name for e-mail.
QString bocalcbbelege::emailfield() const
{
    // Only the exact setting "email2" picks the second field; an empty or unknown setting falls
    // back to "email".
    return cbeitragsemailfeld == u"email2" ? QStringLiteral("email2") : QStringLiteral("email");
}

// Adds the group, address and mandate joins shared by the month's readings and readrun. v is the
// alias of the bbeleg row whose payer numbers count. All joins are LEFT JOINs, so a child without
// a group or a payer without a mandate still gives a record.
void bocalcbbelege::recordjoins(CalcSql &s, const QString &v) const
{
    const Value none = Value(QDate());
    const QDate d = parameters.daktivdate;
    // A missing end of membership may be stored as NULL or as an empty date, so both are asked
    // for. A child with two memberships valid on the day gives two rows for the same record, which
    // is why scanvereinbarungen compares keys.
    s.add(QStringLiteral(" LEFT JOIN ") + tref("gruki") +
              QStringLiteral(
                  " g ON g.kindnr = k.kindnr AND g.typ = '1' AND g.gkvon IS NOT NULL AND g.gkvon <> ? "
                  "AND g.gkvon <= ? AND (g.gkbis IS NULL OR g.gkbis = ? OR g.gkbis >= ?)"),
          {none, Value(d), none, Value(d)});
    s.client("gruki", "g");
    const char *slots[] = {"bz", "abz", "wbz"};
    const char *addresses[] = {"a1", "a2", "a3"};
    const char *mandates[] = {"m1", "m2", "m3"};
    // Each turn joins one payer. For the first, with v as the alias, it gives a1.adrnr = v.bznr
    // and m1.smnr = v.bzsmnr. The tests for > 0 keep a payer number of 0, meaning none, from
    // matching an address or mandate row.
    for (int i = 0; i < 3; ++i) {
        const QString slot = QString::fromLatin1(slots[i]);
        const QString a = QString::fromLatin1(addresses[i]);
        const QString m = QString::fromLatin1(mandates[i]);
        s.add(QStringLiteral(" LEFT JOIN ") + tref("adressen") + u' ' + a + QStringLiteral(" ON ") + a +
              QStringLiteral(".adrnr = ") + v + u'.' + slot + QStringLiteral("nr AND ") + v + u'.' + slot +
              QStringLiteral("nr > 0"));
        s.client("adressen", addresses[i]);
        s.add(QStringLiteral(" LEFT JOIN ") + tref("smandat") + u' ' + m + QStringLiteral(" ON ") + m +
              QStringLiteral(".smnr = ") + v + u'.' + slot + QStringLiteral("smnr AND ") + v + u'.' + slot +
              QStringLiteral("smnr > 0"));
        s.client("smandat", mandates[i]);
    }
}

// Reads either the month's vouchers or the agreements with the same filters. False covers both a
// failed query and an empty result; a failed query is also reported through
// notedeterminationreadfailure, so that the caller can tell the two apart.
bool bocalcbbelege::readrecords(bool vouchers, QList<BeitragsSatz> &out)
{
    out.clear();
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    if (!c || !oBBeleg)
        return false;
    const QDate d = parameters.daktivdate;
    const Value none = Value(QDate());
    const bool withoutScheme = option(opt::beitragsabrechnungohneschema);
    CalcSql s;
    const SatzReading reading(vouchers ? SatzReading::Kind::Vouchers : SatzReading::Kind::Agreements,
                              emailfield());
    s.add(QStringLiteral("SELECT ") + reading.select());
    s.add(QStringLiteral(" FROM ") + tref("kind") + QStringLiteral(" k JOIN ") + tref("bbeleg") +
          QStringLiteral(" b ON b.kindnr = k.kindnr"));
    s.client("bbeleg", "b");
    // v is the agreement: the voucher's for the voucher reading, the record itself otherwise.
    QString v = QStringLiteral("b");
    // This is an inner join, so a voucher appears only together with its agreement. From here on v
    // names the agreement, and the tests on scheme, validity and payment type apply to it and not
    // to the voucher's own dates.
    if (vouchers) {
        s.add(QStringLiteral(" JOIN ") + tref("bbeleg") + QStringLiteral(" v ON v.bgnr = b.bvnr"));
        s.client("bbeleg", "v");
        v = QStringLiteral("v");
    }
    recordjoins(s, v);
    if (vouchers)
        s.add(QStringLiteral(" WHERE b.btyp = 'B' AND b.bjahr = ? AND b.bmonat = ?"),
              {Value(qint64(njahr)), Value(qint64(nmonat))});
    else
        s.add(QStringLiteral(" WHERE b.btyp = 'V'"));
    if (!withoutScheme)
        s.add(QStringLiteral(" AND ") + v + QStringLiteral(".bsmanr = ?"),
              {Value(parameters.nbeitragsschema)});
    // An end that is NULL or an empty date counts as open. For a billing day of 15 March, an
    // agreement from 1 March without an end is read, and one that ended on 14 March is not.
    s.add(QStringLiteral(" AND (%1.gueltigvon IS NULL OR %1.gueltigvon = ? OR %1.gueltigvon <= ?) AND "
                         "(%1.gueltigbis IS NULL OR %1.gueltigbis = ? OR %1.gueltigbis >= ?)")
              .arg(v),
          {none, Value(d), none, Value(d)});
    // A child who has left is still read while the agreement has an end date on or after the
    // billing day. Having left on the 10th, with billing on the 15th and an agreement to the 31st,
    // the child is kept; with the end NULL it is not.
    s.add(QStringLiteral(
              " AND k.status = '+' AND k.aufndat IS NOT NULL AND k.aufndat <> ? AND k.aufndat <= ? AND "
              "(k.austrdat IS NULL OR k.austrdat = ? OR k.austrdat >= ? OR %1.gueltigbis >= ?)")
              .arg(v),
          {none, Value(d), none, Value(d), Value(d)});
    s.client("kind", "k");
    // Only these four codes filter, and only by the main payer's payment type. An empty or other
    // entry reads all payment types.
    const QString zahlart = parameters.czahlart.trimmed().toUpper();
    if (zahlart == u"B" || zahlart == u"L" || zahlart == u"Ü" || zahlart == u"E")
        s.add(QStringLiteral(" AND ") + v + QStringLiteral(".bzzahlart = ?"), {Value(zahlart)});
    // The test stands in WHERE and not in the join, so with a group chosen, children without a
    // valid group drop out as well.
    if (parameters.ngrunr > 0)
        s.add(QStringLiteral(" AND g.grunr = ?"), {Value(parameters.ngrunr)});
    // Rows of the same record share child, start date and key, so this order puts them next to
    // each other. scanvereinbarungen relies on that when it compares a key only with the previous
    // one.
    s.add(QStringLiteral(" ORDER BY k.kindnr, b.gueltigvon DESC, b.bgnr"));
    if (!readsaetze(*c, reading, s, out)) {
        notedeterminationreadfailure(c, {"kind", "bbeleg", "gruki", "adressen", "smandat"});
        return false;
    }
    return !out.isEmpty();
}

// Runs the statement and turns its rows into records. Both kinds of failure, the query itself and
// a column count that does not fit the reading, leave their text in cerror and give false.
bool bocalcbbelege::readsaetze(Connection &c, const SatzReading &reading, const CalcSql &s,
                               QList<BeitragsSatz> &out)
{
    out.clear();
    QueryResult rows;
    if (!c.query(s.text, s.params, rows)) {
        cerror = c.lastError();
        return false;
    }
    if (!reading.take(rows, out)) {
        // If the result brings no column names, the width of the first row is reported instead.
        cerror = QStringLiteral("Die Lesung gab %1 Spalten statt %2")
                     .arg(rows.columns.isEmpty() ? rows.rows.value(0).size() : rows.columns.size())
                     .arg(reading.width());
        qCCritical(lcData).noquote() << cerror;
        return false;
    }
    return true;
}

// The positions of a stored run with their vouchers, children, groups, payers and mandates
// as they are now, by voucher number and line.
bool bocalcbbelege::readrun(qint64 blaufnr, QList<BeitragsSatz> &out)
{
    out.clear();
    Connection *c = tableConnection(QStringLiteral("bpos"));
    if (!c || !oBBeleg)
        return false;
    const SatzReading reading(SatzReading::Kind::Run, emailfield());
    CalcSql s;
    s.add(QStringLiteral("SELECT ") + reading.select());
    s.add(QStringLiteral(" FROM ") + tref("bpos") + QStringLiteral(" p JOIN ") + tref("bbeleg") +
          QStringLiteral(" b ON b.bgnr = p.parentnr"));
    s.client("bbeleg", "b");
    s.add(QStringLiteral(" JOIN ") + tref("kind") + QStringLiteral(" k ON k.kindnr = b.kindnr"));
    s.client("kind", "k");
    // Here the voucher itself takes the place of the agreement, so payers and mandates follow the
    // numbers stored in the voucher. The group is still the one valid on parameters.daktivdate,
    // which has to be set beforehand.
    recordjoins(s, QStringLiteral("b"));
    s.add(QStringLiteral(" WHERE p.abrlaufnr = ?"), {Value(blaufnr)});
    s.client("bpos", "p");
    s.add(QStringLiteral(" ORDER BY p.belegnr, p.lfdnr, p.bpnr"));
    // Unlike readrecords, a run without positions gives true with an empty list; false means that
    // the reading failed.
    return readsaetze(*c, reading, s, out);
}

void bocalcbbelege::takerecord(BabRow &row, const BeitragsSatz &record)
{
    // By the record's column, the cursor's column of the same name, made once from the two
    // declarations.
    static const std::array<int, BeitragsSatz::kCount> cursor = [] {
        std::array<int, BeitragsSatz::kCount> to{};
        for (size_t i = 0; i < to.size(); ++i)
            to.at(i) = babColumnIndex(QString::fromLatin1(kSatzColumns.at(i).name));
        return to;
    }();
    // Record columns without a counterpart in the cursor were noted as -1 and are skipped.
    for (size_t i = 0; i < cursor.size(); ++i)
        if (cursor.at(i) >= 0)
            row.at(cursor.at(i)) = record.value(SatzCol(int(i)));
}

bool bocalcbbelege::readbelege()
{
    const bool found = readrecords(true, m_belege);
    // One flag for each row of m_belege, at the same index. Both scans index the two lists
    // together, so the flags are sized anew with every reading, also after one that found nothing.
    m_belegtaken = QList<bool>(m_belege.size(), false);
    return found;
}

bool bocalcbbelege::readvereinbarungen()
{
    return readrecords(false, m_vereinbarungen);
}

// The positions of every voucher and agreement the readings can give, in one query, by
// their parent's key.
bool bocalcbbelege::readpositionen()
{
    // A month without positions is no failure: the map stays empty and the result is true.
    m_positionen.clear();
    QueryResult r;
    Connection *c = tableConnection(QStringLiteral("bpos"));
    if (!c)
        return false;
    const Value none = Value(QDate());
    CalcSql s;
    s.add(QStringLiteral(
              "SELECT p.parentnr, p.bpnr, p.vpnr, p.ptyp, p.pstatus, p.lfdnr, p.bartnr, p.text, p.menge, "
              "p.ebetrag, p.betragbz, p.betragabz, p.betragwbz, p.betragja, p.bezahltbz, p.bezahltabz, "
              "p.bezahltwbz, p.bezahltja, p.ebetragabz, p.ebetragwbz, p.ebetragja, p.faellig, p.ausfdat, "
              "p.abrlaufnr, p.belegnr, p.bezahltam, p.bmabz, p.bmwbz, p.bmja FROM ") +
          tref("bpos") + QStringLiteral(" p JOIN ") + tref("bbeleg") +
          QStringLiteral(" b ON b.bgnr = p.parentnr"));
    s.client("bbeleg", "b");
    // This condition is wider than that of the readings, as it tests neither scheme, child,
    // payment type nor group. Surplus positions stay under keys that loadbeleg never looks up. The
    // month's vouchers come by year and month, the agreements by their validity on the billing
    // day.
    s.add(
        QStringLiteral(" WHERE ((b.btyp = 'B' AND b.bjahr = ? AND b.bmonat = ?) OR (b.btyp = 'V' AND "
                       "(b.gueltigvon IS NULL OR b.gueltigvon = ? OR b.gueltigvon <= ?) AND (b.gueltigbis IS "
                       "NULL OR b.gueltigbis = ? OR b.gueltigbis >= ?)))"),
        {Value(qint64(njahr)), Value(qint64(nmonat)), none, Value(parameters.daktivdate), none,
         Value(parameters.daktivdate)});
    s.client("bpos", "p");
    // Positions are appended to their parent's list in this order, so loadbeleg fills the
    // voucher's rows by line number.
    s.add(QStringLiteral(" ORDER BY p.parentnr, p.lfdnr, p.bpnr"));
    if (!c->query(s.text, s.params, r)) {
        notedeterminationreadfailure(c, {"bpos", "bbeleg"});
        return false;
    }
    const BelegPosition::Columns columns(r);
    const int parentnr = r.requireColumn(QStringLiteral("parentnr"));
    for (int i = 0; i < r.size(); ++i)
        m_positionen[r.rows.at(i).at(parentnr).toInt()] << BelegPosition::fromRow(r, i, columns);
    return true;
}

// Lets the determination see the month as if the pending undo had been carried out. It changes
// only the rows held in memory, so it must run after both the vouchers and the positions are read
// and before the scans use them.
void bocalcbbelege::applypendingundo()
{
    const MonthUndo &u = pendingundo;
    // An undo meant for another month than the one being determined changes nothing.
    if (!u.pending() || !u.month.isValid() || u.month.year() != njahr || u.month.month() != nmonat)
        return;
    // The vouchers the undo opens again: those holding a position of the run, or the
    // month's vouchers marked billed or partly billed.
    QSet<qint64> opened;
    if (u.kind == MonthUndo::Kind::Run) {
        // The run number is compared position by position, so a voucher billed in two runs keeps
        // the positions of the other run as billed and only those of this run become open.
        for (auto it = m_positionen.begin(); it != m_positionen.end(); ++it)
            for (BelegPosition &p : it.value())
                if (p.abrlaufnr == u.run) {
                    p.pstatus.clear();
                    p.abrlaufnr = 0;
                    opened.insert(it.key());
                }
    } else {
        // The reading holds the month's vouchers of the scheme only, as the undo takes them.
        for (const BeitragsSatz &row : std::as_const(m_belege)) {
            const QString status = row.value(SatzCol::bstatus).toString().trimmed();
            if (status == u"A" || status == u"T")
                opened.insert(row.num(SatzCol::bgnr));
        }
        // Only the statuses "A" and "B" are cleared; a position with status "S" keeps it and stays
        // out of the sums.
        for (const qint64 key : std::as_const(opened))
            for (BelegPosition &p : m_positionen[key])
                if (p.pstatus == u"A" || p.pstatus == u"B")
                    p.pstatus.clear();
    }
    // The voucher's status has to go as well, since addbeleg in billing mode turns away a voucher
    // marked "A" before it looks at the positions.
    for (BeitragsSatz &row : m_belege)
        if (opened.contains(row.num(SatzCol::bgnr)))
            row.set(SatzCol::bstatus, Value(QString()));
}

// ---- matching vouchers and agreements

void bocalcbbelege::scanvereinbarungen()
{
    // The month's vouchers by agreement, first row first.
    QHash<qint64, int> voucherOf;
    // Running backwards lets the lowest index win, because insert replaces an earlier entry. With
    // rows 3 and 5 for the same agreement, 5 is entered first and then replaced by 3.
    if (lbelege)
        for (int i = int(m_belege.size()) - 1; i >= 0; --i)
            voucherOf.insert(m_belege.at(i).num(SatzCol::bvnr), i);
    qint64 previous = -1;
    for (int i = 0; i < m_vereinbarungen.size(); ++i) {
        const qint64 key = m_vereinbarungen.at(i).num(SatzCol::bgnr);
        // The join with the groups can give an agreement more than once; only its first row is
        // used.
        if (key == previous)
            continue;
        previous = key;
        const auto it = voucherOf.constFind(key);
        if (lbelege && it != voucherOf.constEnd()) {
            // Works on a copy, because addbeleg writes the name, booking values and option letters
            // into the record it is given. An existing voucher takes precedence over its
            // agreement, so that the month is not made a second time from the agreement.
            BeitragsSatz rec = m_belege.at(*it);
            m_belegtaken[*it] = true;
            addbeleg(rec);
        } else {
            BeitragsSatz rec = m_vereinbarungen.at(i);
            addbeleg(rec);
        }
    }
}

// Tells whether scanbelege still has work; with no vouchers read the flags are empty and the
// answer is false.
bool bocalcbbelege::getoffenebelege()
{
    return m_belegtaken.contains(false);
}

void bocalcbbelege::scanbelege()
{
    qint64 previous = -1;
    for (int i = 0; i < m_belege.size(); ++i) {
        // Rows handed on by scanvereinbarungen are passed over. What remains includes, for
        // example, a second voucher of the same agreement in the month, since the lookup there
        // holds one row for each agreement.
        if (m_belegtaken.at(i))
            continue;
        const qint64 key = m_belege.at(i).num(SatzCol::bgnr);
        if (key == previous)
            continue;
        previous = key;
        m_belegtaken[i] = true;
        BeitragsSatz rec = m_belege.at(i);
        addbeleg(rec);
    }
}

// ---- one record

bool bocalcbbelege::loadbeleg(const BeitragsSatz &record)
{
    boBBeleg &b = *oBBeleg;
    // The one oBBeleg object serves every record in turn, so its fields, all position rows and the
    // count are emptied first. Otherwise positions of the previous child would remain behind a
    // shorter voucher.
    b.blankdataset();
    for (int row = 1; row <= boBBeleg::nposmax; ++row)
        b.opos(row) = BelegPosition();
    b.nposcount = 0;
    const bool agreement = record.text(SatzCol::btyp) == u"V";
    const qint64 key = record.num(SatzCol::bgnr);
    // The voucher's fields from the record: its own value where the record keeps one beside
    // the agreement's or the booking data's.
    for (const bool own : {false, true})
        for (size_t i = 0; i < kSatzColumns.size(); ++i) {
            // The first pass copies the columns from B and VA, the second those from OWN. A column
            // present in both is therefore overwritten by the record's own value; the other order
            // would lose it.
            const SatzColumn &c = kSatzColumns.at(i);
            if (own ? c.from == SatzFrom::OWN : c.from == SatzFrom::B || c.from == SatzFrom::VA)
                b.ds.set(QString::fromLatin1(c.column), record.value(SatzCol(int(i))));
        }
    b.ds.set(QStringLiteral("kindnr"), record.value(SatzCol::kindnr));
    const QList<BelegPosition> positions = m_positionen.value(key);
    if (agreement) {
        // The month's voucher made from the agreement, in memory: the agreement's payers and
        // positions, open, each pointing at its agreement position.
        const QDate first(njahr, nmonat, 1);
        // The 0 here and in vkey marks a voucher that is not stored yet. writebeitragspositionen
        // tests vkey to decide whether later positions have to be kept.
        b.ds.set(QStringLiteral("bgnr"), Value(qint64(0)));
        b.ds.set(QStringLiteral("btyp"), Value(QStringLiteral("B")));
        b.ds.set(QStringLiteral("bvnr"), Value(key));
        b.ds.set(QStringLiteral("bstatus"), Value(QString()));
        b.ds.set(QStringLiteral("bjahr"), Value(qint64(njahr)));
        b.ds.set(QStringLiteral("bmonat"), Value(qint64(nmonat)));
        b.ds.set(QStringLiteral("gueltigvon"), Value(first));
        // The last day of the month is the first of the next month less one day: for April, 1
        // April becomes 1 May and then 30 April.
        b.ds.set(QStringLiteral("gueltigbis"), Value(first.addMonths(1).addDays(-1)));
        b.ds.set(QStringLiteral("ausfdat"), Value(QDate()));
        const QDate due = record.date(SatzCol::faellig);
        // Carries the agreement's due day into this month, at most to the month's last day. A due
        // day of 31 gives 30 April; an agreement without a due date leaves the field empty.
        b.ds.set(QStringLiteral("faellig"),
                 Value(due.isValid() ? QDate(njahr, nmonat, qMin(due.day(), first.daysInMonth())) : QDate()));
        for (const QString &f : {QStringLiteral("anldat"), QStringLiteral("aendat")})
            b.ds.set(f, Value(QDateTime()));
        for (const QString &f : {QStringLiteral("anluser"), QStringLiteral("aenuser")})
            b.ds.set(f, Value(qint64(0)));
        b.nbvnr = key;
        b.vkey = Value(qint64(0));
        for (const BelegPosition &from : positions) {
            if (b.nposcount >= boBBeleg::nposmax)
                break;
            // Rows count from 1, hence the increment before use. Status, payer amounts and voucher
            // number are not copied from the agreement, so the position starts open and
            // setbelegpositionen has it to price.
            BelegPosition &p = b.opos(++b.nposcount);
            p.bartnr = from.bartnr;
            p.text = from.text;
            p.menge = from.menge;
            p.ebetrag = from.ebetrag;
            p.ebetragabz = from.ebetragabz;
            p.ebetragwbz = from.ebetragwbz;
            p.ebetragja = from.ebetragja;
            p.bmabz = from.bmabz;
            p.bmwbz = from.bmwbz;
            p.bmja = from.bmja;
            p.faellig = from.faellig;
            p.ptyp = QStringLiteral("V");
            p.vpnr = from.bpnr;
            p.lfdnr = b.nposcount;
            // The position query does not read this value, so it is looked up from the fee type;
            // the filter in calcbeitragspositionen depends on it.
            p.abrart = obarten->getabrart(p.bartnr);
        }
    } else {
        b.nbvnr = record.num(SatzCol::bvnr);
        b.vkey = Value(key);
        for (const BelegPosition &from : positions) {
            if (b.nposcount >= boBBeleg::nposmax)
                break;
            BelegPosition &p = b.opos(++b.nposcount);
            p = from;
            // The type is derived anew from the link and replaces the stored one: a position with
            // vpnr 12 becomes "V", one with 0 becomes "B".
            p.ptyp = p.vpnr > 0 ? QStringLiteral("V") : QStringLiteral("B");
            p.abrart = obarten->getabrart(p.bartnr);
        }
    }
    b.lactive = true;
    return true;
}

// Takes one record through filters, booking values, loading, pricing, sums and cursor rows. A
// return on the way leaves the record out of the run without an error. The record is changed, so
// callers pass a copy.
void bocalcbbelege::addbeleg(BeitragsSatz &record)
{
    using S = SatzCol;
    // After a read that failed the month is not determined: no voucher is billed further.
    if (!creadfailure.isEmpty())
        return;
    // A child kept without its full name (older data, imported children) is still named in
    // the run's checks, lists and files: by its name and first name, as the child's form
    // writes the full name.
    if (record.text(S::kindname).isEmpty())
        record.set(S::kindname, Value(cwc(record.value(S::kiname).toString().trimmed(),
                                          record.value(S::kivorname).toString().trimmed())
                                          .toUpper()));
    const QString status = record.text(S::bstatus);
    // A voucher marked "S" never takes part. One marked "A" is left out only in billing mode, so a
    // determination outside billing still shows what has been billed.
    if (status == u"S" || (parameters.labrechnungsmodus && status == u"A"))
        return;
    if (option(opt::beitragsbelegfaelligkeiten)) {
        const QDate due = record.date(S::faellig);
        if (due.isValid()) {
            // A due day the month does not have falls on the month's last day.
            const QDate first(njahr, nmonat, 1);
            const QDate day(njahr, nmonat, qMin(due.day(), first.daysInMonth()));
            // The whole voucher waits until its due day is reached; one due on the 20th is left
            // out on a billing day of the 15th. A record without a due date passes.
            if (day > parameters.daktivdate)
                return;
        }
    }
    // The order matters: the test on mbnr and the booking times below read the record after this
    // call has worked on it.
    setbelegbuchungsdaten(record, true);
    if (parameters.nmbnr > 0 && record.num(S::mbnr) != parameters.nmbnr)
        return;
    boBBeleg &b = *oBBeleg;
    b.setbuchungszeitkat(int(record.num(S::buzeitkat)), int(record.num(S::fbzeitkat)),
                         int(record.num(S::fbmonate)), int(record.num(S::bumonate)), cfbabrechnungsmode,
                         record.money(S::buzeitstd).toDouble());
    // Without a main payer's address, a repair is tried first; if that fails, the voucher is left
    // out before anything is counted.
    if (record.num(S::adrnr) == 0 && !repairbeitragszahler(record))
        return;
    if (!loadbeleg(record))
        return;
    // The booking values were handed over before the voucher was loaded; keep them.
    b.setbuchungszeitkat(int(record.num(S::buzeitkat)), int(record.num(S::fbzeitkat)),
                         int(record.num(S::fbmonate)), int(record.num(S::bumonate)), cfbabrechnungsmode,
                         record.money(S::buzeitstd).toDouble());
    if (status != u"A" && option(opt::externbzdebitor))
        setexternbzdebitornr(record);
    const bool subsidy = lvalidatezuschussmonat && b.ispositionwithbarttyp(QStringLiteral("BZ"));
    // The letters are appended to what the record already holds and travel with it to the cursor
    // row and to m_due. "X" becomes "XZ" with a subsidy position, and "XZ0" if that subsidy has no
    // amount.
    if (subsidy)
        record.set(S::buoptionen, Value(record.text(S::buoptionen) + u'Z'));
    // The open positions are priced for the child's booking of the month at the billing
    // day; billed and paid ones keep their amounts.
    b.setbelegpositionen();
    // A subsidy position without an amount in the month (its fee type has no rate valid
    // then) takes nothing off the fee: "0" lets the checks name it.
    if (subsidy && !subsidypriced())
        record.set(S::buoptionen, Value(record.text(S::buoptionen) + u'0'));
    // Sums come before rows: this call marks the due positions in editstat and counts the voucher,
    // and writebeitragspositionen then uses both the marks and the new count.
    calcbeitragspositionen(record);
    writebeitragspositionen(record);
    if (lshowstatus)
        prompter().statusText(QStringLiteral("Belege ermittelt"));
}

// One subsidy position with an amount is enough; those marked "S" do not count. The amounts exist
// only after setbelegpositionen, so an earlier call would look at unpriced positions.
bool bocalcbbelege::subsidypriced() const
{
    for (int row = 1; row <= boBBeleg::nposmax; ++row) {
        const BelegPosition &p = oBBeleg->opos(row);
        if (p.bartnr > 0 && p.pstatus != u"S" && !p.ebetrag.isZero() &&
            obarten->getbarttyp(p.bartnr) == u"BZ")
            return true;
    }
    return false;
}

void bocalcbbelege::calcbeitragspositionen(const BeitragsSatz &record)
{
    boBBeleg &b = *oBBeleg;
    // These sums belong to a single voucher and must start at zero, as they are written into each
    // of its cursor rows.
    nsumbzbetrag = nsumabzbetrag = nsumwbzbetrag = nsumjabetrag = Money();
    bool open = false;
    int due = 0;
    // The filter works only with the option switched on and a value entered; otherwise positions
    // of every kind are taken.
    const bool kinds = option(opt::abrarten) && !parameters.cabrartfilter.trimmed().isEmpty();
    for (int row = 1; row <= boBBeleg::nposmax; ++row) {
        BelegPosition &p = b.opos(row);
        // The mark decides which rows are written, so each row loses its old one before any test
        // can skip it.
        p.editstat.clear();
        if (p.bartnr <= 0 || p.pstatus == u"S")
            continue;
        const bool billed = p.pstatus == u"A" || p.pstatus == u"B";
        // A position without a due date is always due. With a billing day of the 15th, one due on
        // the 20th stays out of this run.
        const bool inRun = (!kinds || parameters.cabrartfilter.trimmed() == p.abrart.trimmed()) &&
                           (!p.faellig.isValid() || p.faellig <= parameters.daktivdate);
        if (!inRun) {
            // An unbilled position left out of this run keeps the voucher open, so that its status
            // below does not become "A".
            if (!billed)
                open = true;
            continue;
        }
        // Outside billing mode, billed positions are summed and shown again; in billing mode they
        // would be charged twice.
        if (parameters.labrechnungsmodus && billed)
            continue;
        ++due;
        nsumbzbetrag += p.betragbz;
        nsumabzbetrag += p.betragabz;
        nsumwbzbetrag += p.betragwbz;
        nsumjabetrag += p.betragja;
        p.editstat = QStringLiteral("1");
    }
    // With every remaining position either billed or due in this run, the voucher counts as billed
    // in full. The status is set in memory only, and the cursor rows take it over from there.
    if (parameters.labrechnungsmodus && !open)
        b.ds.set(QStringLiteral("bstatus"), Value(QStringLiteral("A")));
    // A voucher with nothing due is not counted, so it uses up no voucher number.
    if (due == 0)
        return;
    // This count also makes the voucher number, which is nbelege plus nbelegnroffset. It may rise
    // only once for each voucher with due positions, and before its rows are written.
    ++totals.nbelege;
    ++totals.ngesamtkinder;
    // The youth office's share is kept apart from the payers' total. With 100, 20 and 0 from the
    // payers and 50 from the office, ngesamtbetrag grows by 120 and njagesamtbetrag by 50.
    totals.ngesamtbetrag += nsumbzbetrag + nsumabzbetrag + nsumwbzbetrag;
    totals.njagesamtbetrag += nsumjabetrag;
    if (nsumjabetrag > Money()) {
        oJA->addbetrag(nsumjabetrag, record.num(SatzCol::janr));
        ++totals.njakinder;
    }
    auto kind = [&b](const char *f) { return b.ds.value(QString::fromLatin1(f)).toString().trimmed(); };
    auto payer = [&b](const char *f) { return b.ds.value(QString::fromLatin1(f)).toInt(); };
    addtozahlungsart(nsumbzbetrag, kind("bzzahlart"), payer("bznr"));
    addtozahlungsart(nsumabzbetrag, kind("abzzahlart"), payer("abznr"));
    addtozahlungsart(nsumwbzbetrag, kind("wbzzahlart"), payer("wbznr"));
}

void bocalcbbelege::writebeitragspositionen(const BeitragsSatz &record)
{
    // Numbers the rows within one voucher from 1, without gaps for positions that are not due;
    // setnr runs on over the whole month instead.
    int bsetnr = 0;
    for (int row = 1; row <= boBBeleg::nposmax; ++row)
        if (oBBeleg->opos(row).editstat == u"1")
            writebeitragsposition(record, row, ++bsetnr);
    // A voucher made from its agreement holds positions due later in the month as well:
    // they are stored with it, open, or a later billing of the month would never see them.
    if (bsetnr == 0 || oBBeleg->vkey.toInt() > 0)
        return;
    QList<BelegPosition> later;
    for (int row = 1; row <= boBBeleg::nposmax; ++row) {
        const BelegPosition &p = oBBeleg->opos(row);
        if (p.bartnr > 0 && p.editstat != u"1")
            later << p;
    }
    // Filed under the same number that the voucher's cursor rows carry in belegnr, so the two can
    // be brought together again. This holds only as long as nbelege still belongs to this voucher.
    if (!later.isEmpty())
        m_offenepositionen.insert(totals.nbelege + nbelegnroffset, later);
}

void bocalcbbelege::writebeitragsposition(const BeitragsSatz &record, int slot, int bsetnr)
{
    using C = BabCol;
    const boBBeleg &b = *oBBeleg;
    const BelegPosition &p = b.opos(slot);
    ++totals.nbeitragssaetze;
    BabRow row;
    // Copying the record comes first, because the lines below overwrite columns of the same name
    // with the voucher's, the payer's and the position's values.
    takerecord(row, record);
    auto ds = [&b](C c) { return b.ds.value(babColumnName(c)); };
    row[C::setnr] = Value(qint64(totals.nbeitragssaetze));
    row[C::bsetnr] = Value(qint64(bsetnr));
    const qint64 belegnr = totals.nbelege + nbelegnroffset;
    row[C::belegnr] = Value(belegnr);
    mainpayercolumns(row, record);
    // The voucher's own columns.
    for (C c : {C::mnr,        C::kindnr,     C::bvnr,       C::bsmanr,     C::btyp,     C::bstatus,
                C::bjahr,      C::bmonat,     C::gueltigvon, C::gueltigbis, C::faellig,  C::ausfdat,
                C::bzzahlart,  C::bzfadnr,    C::bzfadid,    C::bzobjnr,    C::bzbetrag, C::bzaz,
                C::abznr,      C::abzzahlart, C::abzfadnr,   C::abzfadid,   C::abzobjnr, C::abzbetrag,
                C::abzanteil,  C::abzinbp,    C::abzvon,     C::abzbis,     C::abzaz,    C::abzzraus,
                C::wbznr,      C::wbzzahlart, C::wbzfadnr,   C::wbzfadid,   C::wbzobjnr, C::wbzbetrag,
                C::wbzanteil,  C::wbzinbp,    C::wbzvon,     C::wbzbis,     C::wbzaz,    C::wbzzraus,
                C::janr,       C::jafadnr,    C::jafadid,    C::jaobjnr,    C::jazahlt,  C::jazahltvon,
                C::jazahltbis, C::jabetrag,   C::jainbp,     C::jabetvar,   C::jaaz,     C::jazraus,
                C::anldat,     C::aendat,     C::anluser,    C::aenuser})
        row[c] = ds(c);
    // If the loaded voucher gives no number here, the one read with the record stands in.
    if (ds(C::mnr).toInt() == 0)
        row[C::mnr] = record.value(SatzCol::b_mnr);
    row[C::bgnr] = Value(b.vkey.toInt());
    row[C::bsmaid] = Value(cbeitragsschemaid);
    row[C::fadnr] = ds(C::bzfadnr);
    row[C::gesbetrag] =
        Value(ds(C::bzbetrag).toMoney() + ds(C::abzbetrag).toMoney() + ds(C::jabetrag).toMoney());
    // The sums cover the whole voucher and repeat on each of its rows. Whoever adds up the cursor
    // must use the position amounts or take these once for each voucher.
    row[C::sumbzbetr] = Value(nsumbzbetrag);
    row[C::sumabzbetr] = Value(nsumabzbetrag);
    row[C::sumwbzbetr] = Value(nsumwbzbetrag);
    row[C::sumjabetr] = Value(nsumjabetrag);
    row[C::sumgesbetr] = Value(nsumbzbetrag + nsumabzbetrag + nsumwbzbetrag + nsumjabetrag);
    // The position.
    row[C::bpnr] = Value(p.bpnr);
    row[C::parentnr] = Value(qint64(0));
    row[C::vpnr] = Value(p.vpnr);
    row[C::ptyp] = Value(p.ptyp);
    row[C::editstat] = Value(QString());
    row[C::pstatus] = Value(p.pstatus);
    row[C::lfdnr] = Value(qint64(p.lfdnr));
    row[C::bartnr] = Value(p.bartnr);
    row[C::beitrart] = Value(QString());
    row[C::kostenst] = Value(QString());
    row[C::text] = Value(p.text);
    row[C::menge] = Value(p.menge);
    row[C::ebetrag] = Value(p.ebetrag);
    row[C::betragbz] = Value(p.betragbz);
    row[C::betragabz] = Value(p.betragabz);
    row[C::betragwbz] = Value(p.betragwbz);
    row[C::betragja] = Value(p.betragja);
    // The main payer bears what the others leave: of a unit amount of 100 with shares of 20, 10
    // and 30, 40 remain.
    row[C::ebetragbz] = Value(p.ebetrag - (p.ebetragabz + p.ebetragwbz + p.ebetragja));
    row[C::ebetragabz] = Value(p.ebetragabz);
    row[C::ebetragwbz] = Value(p.ebetragwbz);
    row[C::ebetragja] = Value(p.ebetragja);
    row[C::pfaellig] = Value(p.faellig);
    row[C::pausfdat] = Value(p.ausfdat);
    // A position that already has a voucher number keeps showing it; otherwise the number given in
    // this determination is used.
    row[C::extbelegnr] = Value(p.belegnr > 0 ? p.belegnr : belegnr);
    row[C::abrlaufnr] = Value(qint64(0));
    row[C::abrart] = Value(p.abrart);
    row[C::abger] = Value(false);
    // The amounts are only collected here. getbeitragsdaten adds them to the fee types after the
    // scans, when it is clear that the month stands.
    m_due << DueRow{p.bartnr, p.betragbz + p.betragabz + p.betragwbz + p.betragja,
                    record.text(SatzCol::bugew), record.text(SatzCol::buoptionen)};
    appendcursorrow(row);
}

// The main payer's columns of the fee cursor from the reading record, which holds them
// under the address table's names.
void bocalcbbelege::mainpayercolumns(BabRow &row, const BeitragsSatz &record) const
{
    using C = BabCol;
    using S = SatzCol;
    // The names differ because the record holds this payer's address under plain column names,
    // while the cursor puts bz before them to tell the payers apart.
    row[C::bznr] = Value(record.value(S::adrnr).toInt());
    row[C::bzord] = Value(qint64(0));
    const std::pair<C, S> from[] = {
        {C::bzanrede, S::anrede},     {C::bztitel, S::titel},      {C::bzvorname, S::vorname},
        {C::bztelefon, S::telefon},   {C::bzemail, S::email},      {C::bzstrasse, S::strasse},
        {C::bzlkz, S::lkz},           {C::bzplz, S::plz},          {C::bzwohnort, S::wohnort},
        {C::bzkontonr, S::kontonr},   {C::bzblz, S::blz},          {C::bziban, S::iban},
        {C::bzbic, S::bic},           {C::bzortteil, S::ortsteil}, {C::bzbankname, S::bankname},
        {C::bzkontoinh, S::kontoinh}, {C::bzafadnr, S::afadnr}};
    for (const auto &[c, f] : from)
        row[c] = record.value(f);
}

// ---- the determination

bool bocalcbbelege::getbeitragsdaten(qint64 scheme, const QDate &date, bool showStatus, bool analyse)
{
    // Runs the determination from reading to totals and gives true only if the cursor holds at
    // least one row. On false, a filled creadfailure tells a failed read from a month without
    // fees.
    m_analyse = analyse;
    cerror.clear();
    creadfailure.clear();
    {
        // Unread, the scheme would leave the month without fees: the run tells it.
        ReadFailuresToldByCaller told;
        if (!setbeitragsschema(scheme, true))
            creadfailure =
                QStringLiteral("Das Beitragsschema (Tabelle BEITRSMA) konnte nicht gelesen werden");
    }
    lshowstatus = showStatus;
    if (showStatus)
        prompter().statusOpen(QStringLiteral("Beitragserhebung"),
                              QStringLiteral("Fällige Beiträge werden ermittelt!"));
    // An earlier failure text is kept, so the message names the first table that could not be
    // read.
    if (!preparebeitragsdatenlauf(date, true) && creadfailure.isEmpty())
        creadfailure = QStringLiteral("Die Jugendämter (Tabelle JUGAMT) konnten nicht gelesen werden");
    oBBeleg->dfixbezugsdatum = parameters.daktivdate;
    {
        // Unread, the month's voucher numbers would be given again: the run tells it.
        ReadFailuresToldByCaller told;
        // Has to come before the scans, since each voucher number is counted on from this offset.
        if (!setbelegnroffset())
            notedeterminationreadfailure(local(), {"bpos", "bbeleg"});
    }
    lbelege = readbelege();
    lvereinbarungen = readvereinbarungen();
    // Each return from here on goes through this, so the status window is closed whether the month
    // succeeds or not.
    auto done = [this](bool result) {
        if (lshowstatus)
            prompter().statusClose();
        lshowstatus = false;
        return result;
    };
    Connection *c = local();
    // A read that failed leaves the month unknown, not without fees: nothing is determined.
    if ((!lbelege && !lvereinbarungen) || !c || !creadfailure.isEmpty())
        return done(false);
    // The positions are read before the undo is applied, because it changes both them and the
    // vouchers.
    if (!createbeitragscursor() || !readpositionen())
        return done(false);
    applypendingundo();
    m_due.clear();
    m_offenepositionen.clear();
    {
        // The rows go into the cursor in one step.
        Transaction t(*c);
        // The agreements go first: they flag the vouchers they use, and scanbelege takes only what
        // is left. In the other order, a voucher would be billed again through its agreement.
        if (lvereinbarungen)
            scanvereinbarungen();
        if (lbelege && getoffenebelege())
            scanbelege();
        // A read that failed in the scan leaves the month unknown: nothing of it stands.
        if (creadfailure.isEmpty())
            t.commit();
        else
            t.rollback();
    }
    // Only the scans look positions up, so the map is emptied once they are through.
    m_positionen.clear();
    if (!creadfailure.isEmpty()) {
        m_due.clear();
        // The prepared INSERT refers to the cursor table and is released before the table is
        // dropped.
        m_insert.reset();
        ccursorname.drop(*c);
        // The scans may have counted vouchers before the failure; those counts go together with
        // the rolled back rows.
        totals = Totals();
        return done(false);
    }
    if (totals.nbeitragssaetze == 0) {
        m_insert.reset();
        ccursorname.drop(*c);
        return done(false);
    }
    for (const DueRow &r : std::as_const(m_due))
        if (r.bartnr > 0) {
            // Done only now, so a month given up above never adds to the fee types. The breakdown
            // by gewichtung and optionen is made only for an analysis.
            obarten->addbartbetrag(r.bartnr, r.amount);
            if (analyse)
                addbetragnachgewichtung(r.gewichtung, r.optionen, r.amount);
        }
    m_due.clear();
    // Mandates are set for a real determination only, and only with the option on; an analysis
    // skips them.
    if (!analyse && istrue(opt::lsepazv.value()))
        setsepamandate();
    return done(true);
}

} // namespace kita
