/*
 * Collects unpaid shares and overpayments of a range of voucher months into lists and condenses
 * the unpaid ones into sorted sums. Both reads turn the dates into an SQL condition through
 * monthRange and then test each of the three payers in kSlots, so one position or voucher can give
 * several rows. getoffeneposten has to run before a grouping, since group() works on the list it
 * left in m_op. An empty result is shown as one placeholder row with idnr 0, so the counters, not
 * the list sizes, tell whether anything was found.
 */
#include "fees/openitems.h"

#include "data/datareader.h"
#include "fees/bbeleg.h"
#include "util/appcontext.h"

#include <QMap>
#include <algorithm>

namespace kita {

namespace {

// Names the columns that hold one payer's data, so that one loop serves all three payers. The
// strings must match the columns and aliases of the queries below.
struct Slot
{
    const char *kind, *payer, *status, *share, *paid, *name;
};
// The order matters: payerNames is filled in it, main payer first. The first letter of kind also
// decides special cases in both reads.
const Slot kSlots[] = {
    {"B", "bznr", "bzstatus", "betragbz", "bezahltbz", "bzname"},
    {"A", "abznr", "abzstatus", "betragabz", "bezahltabz", "abzname"},
    {"W", "wbznr", "wbzstatus", "betragwbz", "bezahltwbz", "wbzname"},
};

QString f(const char *name)
{
    return QString::fromLatin1(name);
}

QString cut(const Value &v, int width)
{
    // Trims before cutting, so leading blanks do not use up the width.
    return v.toString().trimmed().left(width);
}

QDate defaultFrom(const QDate &from)
{
    // Without a start date the range begins on 1 January of the previous year: on any day of 2024
    // that is 1 January 2023.
    return from.isValid() ? from : QDate(appContext().today().year() - 1, 1, 1);
}

// Numbers compare as numbers, texts as texts.
bool keyLess(const QStringList &a, const QStringList &b)
{
    // The first differing column decides. Month "2" therefore comes before "10", which a text
    // comparison would turn round.
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        bool na = false, nb = false;
        const double x = a.at(i).toDouble(&na), y = b.at(i).toDouble(&nb);
        if (na && nb) {
            if (x != y)
                return x < y;
        } else if (a.at(i) != b.at(i)) {
            return a.at(i).localeAwareCompare(b.at(i)) < 0;
        }
    }
    // Keys equal in all shared columns are not less than each other, so the stable sort keeps
    // their order.
    return false;
}

// The condition of monthRange with its values bound in params.
QString monthCondition(const QDate &from, const QDate &to, Params &params)
{
    // The values are appended in the order of the question marks. A condition added in front of
    // this one with its own parameters must bind them first.
    QList<qint64> months;
    const QString range = booffeneposten::monthRange(from, to, months);
    for (qint64 v : months)
        params << Value(v);
    return range;
}

} // namespace

// Only year and month enter the condition, so a start on 20 March takes in all of March. The outer
// brackets are needed because the callers join the text to other conditions with AND, and the OR
// inside would otherwise escape them.
QString booffeneposten::monthRange(const QDate &from, const QDate &to, QList<qint64> &values)
{
    const qint64 y1 = from.year(), m1 = from.month();
    // A missing end, or one before the start, leaves the range open: the rest of the first year
    // and all later years.
    if (!to.isValid() || to < from) {
        values = {y1, m1, y1};
        return QStringLiteral("((b.bjahr = ? AND b.bmonat >= ?) OR b.bjahr > ?)");
    }
    const qint64 y2 = to.year(), m2 = to.month();
    if (y1 == y2 && m1 == m2) {
        values = {y1, m1};
        return QStringLiteral("(b.bjahr = ? AND b.bmonat = ?)");
    }
    if (y1 == y2) {
        values = {y1, m1, m2};
        return QStringLiteral("(b.bjahr = ? AND b.bmonat >= ? AND b.bmonat <= ?)");
    }
    // The three parts are the tail of the first year, the head of the last year and the full years
    // between. November 2023 to February 2024 binds 2023, 11, 2024, 2, 2023, 2024; the third part
    // then matches nothing, as no year lies between.
    values = {y1, m1, y2, m2, y1, y2};
    return QStringLiteral("((b.bjahr = ? AND b.bmonat >= ?) OR (b.bjahr = ? AND b.bmonat <= ?) OR "
                          "(b.bjahr > ? AND b.bjahr < ?))");
}

bool booffeneposten::getoffeneposten(const QDate &from, const QDate &to)
{
    // Keeps the start date actually used, so a caller who passed none can show it.
    drefdate = defaultFrom(from);
    drefdatebis = to;
    noffeneposten = 0;
    // Only the items are emptied; m_ops keeps its last grouping until one of the getopje methods
    // runs again.
    m_op.clear();
    Params params;
    const QString range = monthCondition(drefdate, to, params);
    // The fee type and the payers' addresses come by LEFT JOIN, so a position stays in the list
    // when one of them has no row. Voucher and child are inner joins and must exist.
    QueryResult r;
    // A list shown: unread, it stays empty after the reader's message; nothing is written from it.
    std::ignore = readDataRows(
        QStringLiteral("bp"),
        QStringLiteral("%d\\bpos p JOIN %d\\bbeleg b ON b.bgnr = p.parentnr JOIN %d\\kind k ON k.kindnr = "
                       "b.kindnr LEFT JOIN %d\\beitrart t ON t.bartnr = p.bartnr LEFT JOIN %d\\adressen a1 "
                       "ON a1.adrnr = b.bznr LEFT JOIN %d\\adressen a2 ON a2.adrnr = b.abznr LEFT JOIN "
                       "%d\\adressen a3 ON a3.adrnr = b.wbznr"),
        QStringLiteral(
            "p.bpnr, p.bartnr, p.text, p.menge, p.betragbz, p.betragabz, p.betragwbz, "
            "p.bezahltbz, p.bezahltabz, p.bezahltwbz, b.bgnr, b.kindnr, b.bjahr, b.bmonat, "
            "b.bznr, b.abznr, b.wbznr, b.bzstatus, b.abzstatus, b.wbzstatus, b.bzfadnr, k.fname AS kname, "
            "t.bez AS tbez, t.kostenst AS tkostenst, a1.fname AS bzname, a2.fname AS abzname, "
            "a3.fname AS wbzname"),
        QStringLiteral("p.pstatus = 'A' AND ") + range, params,
        QStringLiteral("b.bjahr, b.bmonat, k.fname, b.bgnr, p.lfdnr"), r);
    for (int i = 0; i < r.rows.size(); ++i) {
        for (const Slot &s : kSlots) {
            const qint64 payer = r.value(i, f(s.payer)).toInt();
            // The second and third payer count only when the voucher names one. The main slot is
            // kept even with number 0, so a claim without a payer still shows up.
            if (s.kind[0] != 'B' && payer <= 0)
                continue;
            // Status E marks a waived claim. It is held per payer, so the other payers of the same
            // position are still listed.
            if (r.value(i, f(s.status)).toString().trimmed() == u"E")
                continue;
            const Money share = r.value(i, f(s.share)).toMoney(), paid = r.value(i, f(s.paid)).toMoney();
            // Any difference counts, in both directions: a share of 100.00 with 120.00 paid gives
            // an item with -20.00 open, which lowers the sums of its group.
            if (share == paid)
                continue;
            Item it;
            // Numbered from 1, as 0 is left for the placeholder that group() skips.
            it.idnr = m_op.size() + 1;
            it.bjahr = int(r.value(i, QStringLiteral("bjahr")).toInt());
            it.bmonat = int(r.value(i, QStringLiteral("bmonat")).toInt());
            it.kindname = cut(r.value(i, QStringLiteral("kname")), 40);
            it.kindnr = r.value(i, QStringLiteral("kindnr")).toInt();
            it.bgnr = r.value(i, QStringLiteral("bgnr")).toInt();
            it.bpnr = r.value(i, QStringLiteral("bpnr")).toInt();
            it.bartnr = r.value(i, QStringLiteral("bartnr")).toInt();
            it.kostenst = cut(r.value(i, QStringLiteral("tkostenst")), 15);
            it.gebart = cut(r.value(i, QStringLiteral("tbez")), 40);
            it.gebtext = cut(r.value(i, QStringLiteral("text")), 40);
            it.menge = r.value(i, QStringLiteral("menge")).toMoney();
            // bznr, bzname and the amounts belong to the payer of this slot, whichever of the
            // three it is; bzfadnr stays the main payer's.
            it.bznr = payer;
            it.bzname = cut(r.value(i, f(s.name)), 40);
            it.betragbz = share;
            it.bezahltbz = paid;
            it.offenbz = share - paid;
            for (const Slot &n : kSlots)
                it.payerNames << cut(r.value(i, f(n.name)), 40);
            it.bzfadnr = r.value(i, QStringLiteral("bzfadnr")).toInt();
            m_op << it;
        }
    }
    noffeneposten = int(m_op.size());
    // The placeholder gives the list a line to show. The count was taken before and stays 0.
    if (noffeneposten == 0) {
        Item placeholder;
        placeholder.kindname = QStringLiteral("Keine Offenen Posten vorhanden!");
        m_op << placeholder;
    }
    return noffeneposten > 0;
}

// Subtracts what the positions have received from what the voucher received in total for this
// payer. With 150.00 on the voucher and 100.00 and 30.00 on its positions the result is 20.00; a
// shortfall gives zero. Any kind other than "A" or "W" is treated as the main payer.
Money booffeneposten::ueberzahlung(const boBBeleg &voucher, const QString &kind)
{
    Money paid;
    for (int row = 1; row <= boBBeleg::nposmax; ++row) {
        const BelegPosition &p = voucher.opos(row);
        // Empty rows and positions in a status other than A or B do not count as paid positions.
        if (p.bartnr == 0 || (p.pstatus != u"A" && p.pstatus != u"B"))
            continue;
        paid += kind == u"A" ? p.bezahltabz : kind == u"W" ? p.bezahltwbz : p.bezahltbz;
    }
    const QString field = kind == u"A"   ? QStringLiteral("abzbezahlt")
                          : kind == u"W" ? QStringLiteral("wbzbezahlt")
                                         : QStringLiteral("bzbezahlt");
    const Money over = voucher.ds.value(field).toMoney() - paid;
    return over > Money() ? over : Money();
}

bool booffeneposten::getueberzahlungen(const QDate &from, const QDate &to)
{
    drefdate = defaultFrom(from);
    drefdatebis = to;
    nueberzahlungen = 0;
    m_ue.clear();
    Params params;
    const QString range = monthCondition(drefdate, to, params);
    QueryResult r;
    // A list shown: unread, it stays empty after the reader's message; nothing is written from it.
    std::ignore = readDataRows(
        QStringLiteral("bg"),
        QStringLiteral("%d\\bbeleg b JOIN %d\\kind k ON k.kindnr = b.kindnr LEFT JOIN %d\\adressen a1 ON "
                       "a1.adrnr = b.bznr LEFT JOIN %d\\adressen a2 ON a2.adrnr = b.abznr LEFT JOIN "
                       "%d\\adressen a3 ON a3.adrnr = b.wbznr"),
        QStringLiteral(
            "b.bgnr, b.kindnr, b.bjahr, b.bmonat, b.bzfadnr, k.fname AS kname, a1.fname AS bzname, "
            "a2.fname AS abzname, a3.fname AS wbzname"),
        QStringLiteral("(b.bzstatus = 'G' OR b.abzstatus = 'G' OR b.wbzstatus = 'G') AND ") + range, params,
        QStringLiteral("b.bjahr, b.bmonat, k.fname, b.bgnr"), r);
    for (int i = 0; i < r.rows.size(); ++i) {
        boBBeleg voucher;
        // The query delivers only the voucher's head data, while ueberzahlung needs its positions,
        // so each voucher is read in full. One that cannot be read is skipped.
        if (!voucher.read(r.value(i, QStringLiteral("bgnr"))))
            continue;
        for (const Slot &s : kSlots) {
            const qint64 payer = voucher.ds.value(f(s.payer)).toInt();
            // The query matches as soon as one payer has status G, so the status is tested again
            // for each payer. Unlike the open items, a main payer with number 0 is left out here.
            if (payer <= 0 || voucher.ds.value(f(s.status)).toString().trimmed() != u"G")
                continue;
            const Money over = ueberzahlung(voucher, f(s.kind));
            if (over <= Money())
                continue;
            // Forms the field names: B gives bzbetrag, A gives abzbetrag, W gives wbzbetrag.
            const QString prefix = s.kind[0] == 'B' ? QString() : f(s.kind).toLower();
            Overpayment o;
            o.idnr = m_ue.size() + 1;
            o.bjahr = int(r.value(i, QStringLiteral("bjahr")).toInt());
            o.bmonat = int(r.value(i, QStringLiteral("bmonat")).toInt());
            o.kindname = cut(r.value(i, QStringLiteral("kname")), 40);
            o.kindnr = r.value(i, QStringLiteral("kindnr")).toInt();
            o.bgnr = r.value(i, QStringLiteral("bgnr")).toInt();
            o.bznr = payer;
            o.bzname = cut(r.value(i, f(s.name)), 40);
            o.betragbz = voucher.ds.value(prefix + QStringLiteral("bzbetrag")).toMoney();
            o.bezahltbz = voucher.ds.value(prefix + QStringLiteral("bzbezahlt")).toMoney();
            o.ueberbz = over;
            for (const Slot &n : kSlots)
                o.payerNames << cut(r.value(i, f(n.name)), 40);
            o.bzfadnr = r.value(i, QStringLiteral("bzfadnr")).toInt();
            m_ue << o;
        }
    }
    nueberzahlungen = int(m_ue.size());
    if (nueberzahlungen == 0) {
        Overpayment placeholder;
        placeholder.kindname = QStringLiteral("Keine Überzahlungen vorhanden!");
        m_ue << placeholder;
    }
    return nueberzahlungen > 0;
}

void booffeneposten::group(const QStringList &columns)
{
    // Kept beside the result so that a reader of curOPS knows which column each key belongs to.
    m_opsColumns = columns;
    QList<Group> groups;
    for (const Item &it : std::as_const(m_op)) {
        // The placeholder carries no amounts and must not become a group.
        if (it.idnr <= 0)
            continue;
        QStringList keys;
        // A column name missing from this chain adds no key, and the keys would no longer line up
        // with m_opsColumns. A new grouping column needs a branch here.
        for (const QString &c : columns) {
            if (c == u"kindname")
                keys << it.kindname;
            else if (c == u"kindnr")
                keys << QString::number(it.kindnr);
            else if (c == u"bzname")
                keys << it.bzname;
            else if (c == u"bznr")
                keys << QString::number(it.bznr);
            else if (c == u"gebart")
                keys << it.gebart;
            else if (c == u"bartnr")
                keys << QString::number(it.bartnr);
            else if (c == u"kostenst")
                keys << it.kostenst;
            else if (c == u"bjahr")
                keys << QString::number(it.bjahr);
            else if (c == u"bmonat")
                keys << QString::number(it.bmonat);
            else if (c == u"bgnr")
                keys << QString::number(it.bgnr);
        }
        auto g =
            std::find_if(groups.begin(), groups.end(), [&keys](const Group &x) { return x.keys == keys; });
        if (g == groups.end()) {
            groups.append({keys, {}, {}, {}, {}});
            // Appending may move the list's memory, so the iterator is taken anew.
            g = groups.end() - 1;
        }
        g->menge += it.menge;
        g->betrag += it.betragbz;
        g->bezahlt += it.bezahltbz;
        g->offen += it.offenbz;
    }
    // Groups arise in the order the items first mention them, so sorting waits until all sums are
    // complete.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group &a, const Group &b) { return keyLess(a.keys, b.keys); });
    m_ops = groups;
}

void booffeneposten::getopjekind()
{
    // The name comes first to sort by it; the number keeps two children of the same name apart.
    group({QStringLiteral("kindname"), QStringLiteral("kindnr")});
}

void booffeneposten::getopjebz()
{
    group({QStringLiteral("bzname"), QStringLiteral("bznr"), QStringLiteral("kindname"),
           QStringLiteral("kindnr")});
}

void booffeneposten::getopjebart()
{
    group({QStringLiteral("gebart"), QStringLiteral("bartnr"), QStringLiteral("kostenst")});
}

void booffeneposten::getopjekostenst()
{
    // Items without a cost centre share the empty key and form one group.
    group({QStringLiteral("kostenst")});
}

void booffeneposten::getopjekindundperiode()
{
    // The voucher number is part of the key, so two vouchers of a child for the same month stay
    // separate rows.
    group({QStringLiteral("kindname"), QStringLiteral("kindnr"), QStringLiteral("bjahr"),
           QStringLiteral("bmonat"), QStringLiteral("bgnr")});
}

void booffeneposten::getopjekindundbart()
{
    group({QStringLiteral("kindname"), QStringLiteral("kindnr"), QStringLiteral("gebart"),
           QStringLiteral("bartnr"), QStringLiteral("kostenst")});
}

} // namespace kita
