/*
 * Keeps two in-memory tables for an evaluation: the booking figures of each child with its months,
 * and the municipalities involved. Both are indexed from 1, so an index of 0 means not found
 * throughout. Child figures are copied out of a boextkindbelegung that has already been computed,
 * and later queries read that copy. The municipality list is loaded either in full or only for the
 * numbers found in the cursor "curKB", which must exist by then; afterwards entries can be marked
 * as used and counted.
 */
#include "kitayear/kibudaten.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "kitayear/dbaccess_p.h"
#include "kitayear/kindbelegung.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QSet>

namespace kita {

// ---- per-child store ----

void boKiBuDaten::dimensionkibudaten(int nitems, bool reset)
{
    if (reset)
        nkibucount = 0;
    // Without a count the store grows by a single place and, unless reset is set, keeps its
    // entries. One element more than nkibumax is allocated because index 0 is unused.
    nkibumax = nitems > 0 ? nitems : nkibumax + 1;
    akind.resize(size_t(nkibumax) + 1);
    amonat.resize(size_t(nkibumax) + 1);
    if (reset) {
        std::fill(akind.begin(), akind.end(), Kind());
        std::fill(amonat.begin(), amonat.end(), std::array<Monat, 17>());
    }
}

bool boKiBuDaten::addkind(const boextkindbelegung &okb)
{
    if (nkibucount >= nkibumax)
        dimensionkibudaten(0, false);
    // Appends without looking for the same child; updatekind is the way to avoid a second entry,
    // since getidxofkind finds only the first.
    ++nkibucount;
    setkibudaten(nkibucount, okb);
    return true;
}

int boKiBuDaten::getidxofkind(qint64 kindnr) const
{
    if (kindnr == 0)
        return 0;
    for (int i = 1; i <= nkibucount; ++i)
        if (akind[size_t(i)].kindnr == kindnr)
            return i;
    return 0;
}

bool boKiBuDaten::updatekind(const boextkindbelegung &okb)
{
    if (okb.nkindnr == 0)
        return false;
    // A child already stored is overwritten in its place, so its index stays valid; an unknown one
    // is appended.
    const int i = getidxofkind(okb.nkindnr);
    if (i == 0)
        return addkind(okb);
    setkibudaten(i, okb);
    return true;
}

void boKiBuDaten::setkibudaten(int idx, const boextkindbelegung &okb)
{
    // Checked against the allocated size, not the number of children in use.
    if (idx < 1 || idx > nkibumax)
        return;
    Kind &k = akind[size_t(idx)];
    // The values are assigned by position, so their order must match the order of the members of
    // Kind; the same holds for Monat below.
    k = Kind{okb.nkindnr,   okb.ckindname, okb.dkindbegdatum, okb.dkindenddatum, okb.cbuchungsarten,
             okb.nbumonate, okb.nvorkurs,  okb.nfbtage,       okb.nfbmonate,     okb.nfbzeitfaktor,
             okb.nkbtage,   okb.nkbmonate, okb.nkbzeitfaktor};
    auto &months = amonat[size_t(idx)];
    // Cleared first, so that months beyond n do not keep figures from an earlier, longer period.
    months.fill(Monat());
    // The smallest of the three limits holds: the store's own month count, the 16 month places of
    // the array and the months the source has computed.
    const int n = qMin(nmonate, qMin(16, okb.nabrmonate));
    for (int m = 1; m <= n; ++m)
        months[size_t(m)] =
            Monat{okb.agem[m],        okb.afoerd[m],        okb.amb[m],        okb.aber[m],
                  okb.abf[m],         okb.abff[m],          okb.agf[m],        okb.agfkibig[m],
                  okb.aebzuschuss[m], okb.avorschulkind[m], okb.apl[m].places, okb.apl[m].code};
}

int boKiBuDaten::getmonatszeitkat(int idx, int monat, bool includeFerien, bool includeKurzzeit) const
{
    if (idx < 1 || idx > nkibucount || monat < 1 || monat > 16)
        return 0;
    const Monat &mo = amonat[size_t(idx)][size_t(monat)];
    int c = mo.zeitfaktor;
    const int f = mo.zeitfaktorfkb;
    // The second figure matters only when it is higher. With 4 and 6 the result is 6, or 4 if
    // holiday bookings are excluded and the caller does not ask for them; with 0 and 3 the
    // short-term switch decides in the same way between 3 and 0.
    if (f > c) {
        if (c == 0) {
            if (includeKurzzeit || !lexcludekurzzeitbuchungen)
                c = f;
        } else if (includeFerien || !lexcludeferienbuchungen) {
            c = f;
        }
    }
    // Applied last, so the limit of 9 also covers a category taken over from the second figure.
    if (lbaykibigzeitkat && c > 9)
        c = 9;
    return c;
}

// ---- municipalities ----

void boGemeindeDaten::reset()
{
    // Two empty rows: the unused row 0 and a spare one at the end, before which fill inserts.
    agem.assign(2, {});
    ngemeindecount = 0;
    nsitzgemeindeidx = 0;
    nscanidx = 0;
}

bool boGemeindeDaten::fill(const QList<qint64> *only)
{
    xdatareader dr;
    dr.setfromfields(
        QStringLiteral("ge"), QStringLiteral("%d\\gemeinde g"),
        QStringLiteral("g.gemnr, g.bez, g.name, g.name2, g.ansprechp, g.strasse, g.plz, g.wohnort, "
                       "g.gemkz, g.sitzgem"));
    dr.setorder(QStringLiteral("g.sitzgem desc, g.bez"));
    QueryResult r;
    // None and a failure (told by the reader) both leave no municipality and answer false.
    if (detail::readRows(dr, r) != ReadOutcome::Rows)
        return false;
    const QSet<qint64> wanted = only ? QSet<qint64>(only->begin(), only->end()) : QSet<qint64>();
    for (const auto &row : r.rows) {
        const qint64 nr = row.at(0).toInt();
        const QString bez = row.at(1).toString().trimmed();
        // A restricted list leaves out numbers not asked for and entries without a valid number or
        // name; the full list takes every row.
        if (only && (!wanted.contains(nr) || nr <= 0 || bez.isEmpty()))
            continue;
        std::array<Value, 12> g;
        g[1] = nr;
        g[2] = bez;
        const QString n1 = row.at(2).toString().trimmed(), n2 = row.at(3).toString().trimmed();
        // cwc joins the two name parts only when both are filled; otherwise the sum is simply the
        // one that is present, or empty.
        g[3] = n1.isEmpty() || n2.isEmpty() ? n1 + n2 : cwc(n1, n2);
        g[4] = row.at(4).toString().trimmed();
        g[5] = row.at(5).toString().trimmed();
        g[6] = row.at(6).toString().trimmed();
        g[7] = row.at(7).toString().trimmed();
        g[8] = 0;
        g[9] = row.at(8).toString().trimmed();
        g[10] = 0;
        // Inserting before the spare last row puts the first municipality at index 1 and the next
        // at 2, so ngemeindecount is the index of the entry just added.
        agem.insert(agem.end() - 1, g);
        ++ngemeindecount;
        if (!only && row.at(9).toBool())
            nsitzgemeindeidx = ngemeindecount;
    }
    return ngemeindecount > 0;
}

bool boGemeindeDaten::initgemeinden()
{
    reset();
    return fill(nullptr);
}

bool boGemeindeDaten::initusedgemeinden()
{
    reset();
    Session *s = currentSession();
    // Depends on an earlier booking read having left its cursor in place; without it the user is
    // told and the list stays empty.
    if (!s || !s->isOpen() || !cursor::exists(s->connection(), QStringLiteral("curKB"))) {
        MsgInfo(QStringLiteral("Keine Buchungsdaten zur Ermittlung der Gemeinden der Abrechnung vorhanden!"));
        return false;
    }
    QueryResult r;
    // Grouping gives each municipality once, however many bookings refer to it, and bookings
    // without one are passed over.
    if (!s->connection().query(QStringLiteral("SELECT gemnr FROM ") +
                                   cursor::qualified(QStringLiteral("curKB")) +
                                   QStringLiteral(" WHERE gemnr IS NOT NULL GROUP BY gemnr"),
                               {}, r))
        return false;
    QList<qint64> numbers;
    for (const auto &row : r.rows)
        numbers << row.at(0).toInt();
    const int keep = nsitzgemeindeidx;
    const bool ok = fill(&numbers);
    nsitzgemeindeidx = keep; // set by the list of all municipalities only
    return ok;
}

int boGemeindeDaten::getidxofgemeinde(qint64 gemnr) const
{
    // Searches only the filled rows, so the spare row at the end can never match.
    for (int i = 1; i <= ngemeindecount; ++i)
        if (agem[size_t(i)][1].toInt() == gemnr)
            return i;
    return 0;
}

qint64 boGemeindeDaten::getnrofgemeindeidx(int idx) const
{
    // An index out of range gives 0, so the result of a failed search can be passed on without a
    // check.
    return idx >= 1 && idx <= ngemeindecount ? agem[size_t(idx)][1].toInt() : 0;
}

QString boGemeindeDaten::getkennzeichenofgemeindeidx(int idx) const
{
    return idx >= 1 && idx <= ngemeindecount ? agem[size_t(idx)][9].toString() : QString();
}

QString boGemeindeDaten::getnameofgemeindeidx(int idx, bool longName) const
{
    if (idx < 1 || idx > ngemeindecount)
        return QString();
    return agem[size_t(idx)][longName ? 3 : 2].toString();
}

void boGemeindeDaten::setused(qint64 gemnr)
{
    // An index of 0 ends the call here, so an unknown number marks nothing.
    if (const int i = getidxofgemeinde(gemnr))
        agem[size_t(i)][10] = 1;
}

void boGemeindeDaten::resetused()
{
    for (int i = 1; i <= ngemeindecount; ++i) {
        // Columns 8 and 10 hold the values of the current run, which fill also starts at 0; the
        // master data in the other columns stays, so the list can be used again without a new
        // read.
        agem[size_t(i)][8] = 0;
        agem[size_t(i)][10] = 0;
    }
}

int boGemeindeDaten::countused() const
{
    int n = 0;
    for (int i = 1; i <= ngemeindecount; ++i)
        if (agem[size_t(i)][10].toInt() == 1)
            ++n;
    return n;
}

} // namespace kita
