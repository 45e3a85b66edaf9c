/*
 * Builds the monthly fee vouchers of one child for a kindergarten year and turns them into RTF
 * tables for the fee notice. getmonatsbelege() must run first: it assigns an agreement to each
 * covered month, reads or prices the month's voucher, and merges equal neighbouring months into
 * one block. The result sits in amon, indexed from September; a month with a valid beg starts a
 * block, and the table builders skip the others. The builders also track the height left on the
 * page, so that breaks fall between blocks. Read failures travel upwards as false or an empty
 * optional, so that no partial table is printed.
 */
#include "contracts/monatsbelege.h"

#include "contracts/textbausteine.h"
#include "contracts/vertragsdruck.h"
#include "data/datareader.h"
#include "fees/bbeleg.h"
#include "io/cal.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kindbelegung.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

#include <cmath>

namespace kita {

namespace {

QDate monthEnd(const QDate &d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

// Text from the database or the options goes through here before it is joined to RTF code; a brace
// or backslash in a name would otherwise be taken as markup.
QString rtf(const QString &text)
{
    return fsRTFPlain(Value(text));
}

// A paying party's name; none when it could not be read (the reader told it), empty when
// there is none.
std::optional<QString> name(qint64 adrnr)
{
    if (adrnr <= 0)
        return QString();
    QueryResult r;
    const ReadOutcome got = readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                                         QStringLiteral("a.einrichtng, a.titel, a.vorname, a.name"),
                                         QStringLiteral("a.adrnr = ?"), {Value(adrnr)}, QString(), r);
    if (got == ReadOutcome::Failed)
        return std::nullopt;
    if (got == ReadOutcome::None || r.isEmpty())
        return QString();
    // An institution's name takes precedence; the person's name is formatted only when that field
    // is blank.
    const QString inst = r.value(0, QStringLiteral("einrichtng")).toString().trimmed();
    return !inst.isEmpty()
               ? inst
               : formatName(r.value(0, QStringLiteral("titel")), r.value(0, QStringLiteral("vorname")),
                            r.value(0, QStringLiteral("name")));
}

// Follows the same contract as name(): no value after a failed read, an empty string when there is
// no key or no record.
std::optional<QString> jugendamt(qint64 janr)
{
    if (janr <= 0)
        return QString();
    QueryResult r;
    const ReadOutcome got =
        readDataRows(QStringLiteral("ja"), QStringLiteral("%d\\jugamt j"), QStringLiteral("j.bez"),
                     QStringLiteral("j.janr = ?"), {Value(janr)}, QString(), r);
    if (got == ReadOutcome::Failed)
        return std::nullopt;
    return got == ReadOutcome::Rows ? r.first().toString().trimmed() : QString();
}

// A row of the block tables: thin side borders always, a thin or heavy top, a heavy bottom.
QString row(const QString &left, const QString &right, int top, int bottom, bool plainText)
{
    // A width of 0 writes no border at all. The widths are twips, so 10 is half a point and 20 a
    // full point.
    const auto border = [](const char *side, int w) {
        return w > 0 ? QStringLiteral("\\clbrdr") + QString::fromLatin1(side) +
                           QStringLiteral("\\brdrs\\brdrw") + QString::number(w)
                     : QString();
    };
    QString r = QStringLiteral("\\trowd\\trgaph70\\trleft-70\\trpaddl0\\trpaddr70\\trpaddfl3\\trpaddfr3");
    // \cellx gives the right edge of a cell, not its width: the text column ends at 6608 and the
    // amount column is 8588 - 6608 = 1980 twips wide. The left cell has no right border and the
    // right cell no left one, so no line runs between them.
    r += QStringLiteral("\\clvertalc") + border("l", 10) + border("t", top) + border("b", bottom) +
         QStringLiteral("\\cellx6608");
    r += QStringLiteral("\\clvertalc") + border("r", 10) + border("t", top) + border("b", bottom) +
         QStringLiteral("\\cellx8588");
    r += QStringLiteral("\\pard\\intbl\\nowidctlpar") +
         (plainText ? QStringLiteral("\\sb0\\sa50") : QStringLiteral("\\sb50\\sa50")) +
         QStringLiteral("\\qj\\f0\\fs20 ") + left +
         QStringLiteral("\\cell\\pard\\intbl\\nowidctlpar\\sb50\\sa50\\qr\\f0\\fs20 ") + right +
         QStringLiteral("\\cell\\row ");
    return r;
}

QString bold(const QString &s)
{
    return QStringLiteral("{\\b ") + s + u'}';
}

} // namespace

bobeitragsmonatsbelege::bobeitragsmonatsbelege() = default;
bobeitragsmonatsbelege::~bobeitragsmonatsbelege() = default;

// Maps a calendar month to its place in a year that starts in September: September gives 9 - 8 =
// 1, December 4, January 1 + 4 = 5 and August 12.
int bobeitragsmonatsbelege::getmonatidx(const QDate &d)
{
    return d.month() >= 9 ? d.month() - 8 : d.month() + 4;
}

QString bobeitragsmonatsbelege::label() const
{
    const QString l = opt::beitragslabel.value().toString().trimmed();
    return l.isEmpty() ? QStringLiteral("Elternbeitrag") : l;
}

// Besides the months, the page breaks noted in vd are emptied; a break set for an earlier notice
// would otherwise be printed in the next one.
void bobeitragsmonatsbelege::reset()
{
    amon = {};
    for (const char *f : {"seitenumbruchfaelligkeit", "seitenumbruchzahlart", "seitenumbruchrechtsbehelf"})
        if (DataObject *vd = globals().object(QStringLiteral("vd")))
            vd->setProperty(QString::fromLatin1(f), Value(QString()));
}

// Loads everything the table builders need. The steps depend on each other: agreements first,
// since each month's voucher is looked up through its agreement, then the vouchers, then the
// comparison of neighbours. The unnamed parameter is not used.
bool bobeitragsmonatsbelege::getmonatsbelege(const QDate &dStichtag, qint64 nKindNr, qint64, qint64 nBsmaNr,
                                             const QDate &dAustrittsdatum)
{
    nkindnr = nKindNr;
    daustrittsdatum = dAustrittsdatum;
    dbegdate = QDate(dStichtag.year(), dStichtag.month(), 1);
    // The year ends on the next 31 August. A key date of 12 November 2023 gives 1 November 2023 to
    // 31 August 2024; 12 March 2024 gives 1 March to 31 August 2024.
    denddate = QDate(dStichtag.month() >= 9 ? dStichtag.year() + 1 : dStichtag.year(), 8, 31);
    reset();
    // The voucher object reads the fee types when it is made: made here, it prices with
    // the client's fee types as they are now.
    oBB = std::make_unique<boBBeleg>();
    // A failure in either step drops all months, including those already read, so that no notice
    // is built from part of a year.
    if (!setbeitragsvereinbarungen(nBsmaNr) || !setbeitragsbelege()) {
        amon = {};
        dezrvon = dezrbis = QDate();
        return false;
    }
    comparebeitragsbelege();
    setbelegzeitraum();
    return true;
}

bool bobeitragsmonatsbelege::setbeitragsvereinbarungen(qint64 nBsmaNr)
{
    QueryResult r;
    const ReadOutcome got = readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                                         QStringLiteral("b.bgnr, b.gueltigvon, b.gueltigbis"),
                                         QStringLiteral("b.btyp = 'V' AND b.kindnr = ? AND b.bsmanr = ?"),
                                         {Value(nkindnr), Value(nBsmaNr)}, QStringLiteral("b.gueltigvon"), r);
    // No agreement at all is a success that leaves the months empty; only a failed read returns
    // false.
    if (got != ReadOutcome::Rows)
        return got == ReadOutcome::None;
    for (int i = 0; i < r.size(); ++i) {
        const QDate von = r.value(i, QStringLiteral("gueltigvon")).toDate();
        const QDate bis = r.value(i, QStringLiteral("gueltigbis")).toDate();
        if (!von.isValid() || von >= denddate || (bis.isValid() && bis <= dbegdate))
            continue;
        QDate end;
        if (!bis.isValid())
            end = daustrittsdatum.isValid() && daustrittsdatum < denddate ? daustrittsdatum : denddate;
        else
            end = monthEnd(std::min(bis, denddate));
        // Steps from month end to month end, so a month touched by the start date counts in full.
        // An agreement from 10 November 2023 to 15 January 2024, in a year loaded from September,
        // runs over 30 November, 31 December and 31 January and fills months 3, 4 and 5.
        for (QDate m = monthEnd(std::max(von, dbegdate)); m <= end; m = monthEnd(m.addDays(1))) {
            // The rows come sorted by start date, so when two agreements touch the same month, the
            // later one overwrites the earlier.
            Month &mon = amon[getmonatidx(m)];
            mon.bvnr = r.value(i, QStringLiteral("bgnr")).toInt();
            mon.date = QDate(m.year(), m.month(), 1);
            mon.gueltigbis = bis;
        }
    }
    return true;
}

// A month that yields NotRead gets no voucher: its beg stays invalid and the later steps pass over
// it. Failed, in contrast, ends the whole run.
bool bobeitragsmonatsbelege::setbeitragsbelege()
{
    for (int m = 1; m <= nmaxmon; ++m) {
        if (amon[m].bvnr <= 0)
            continue;
        const MonthRead rd = readmonatsbeleg(m);
        if (rd == MonthRead::Failed)
            return false;
        if (rd == MonthRead::Read)
            addbelegtoarray(m);
    }
    return true;
}

// Loads the month's voucher into oBB, either the billed one or a new one made from the agreement,
// then sets its positions from the child's booking data. The object is shared by all months, so
// addbelegtoarray() must copy the result before the next month is read.
bobeitragsmonatsbelege::MonthRead bobeitragsmonatsbelege::readmonatsbeleg(int nMon)
{
    Month &mon = amon[nMon];
    QueryResult r;
    // A billed voucher not read is not one not billed yet: the month is not priced afresh.
    const ReadOutcome got = readDataRows(
        QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr"),
        QStringLiteral("b.bvnr = ? AND b.bjahr = ? AND b.bmonat = ?"),
        {Value(mon.bvnr), Value(qint64(mon.date.year())), Value(qint64(mon.date.month()))}, QString(), r);
    if (got == ReadOutcome::Failed)
        return MonthRead::Failed;
    const qint64 bgnr = got == ReadOutcome::Rows ? r.first().toInt() : 0;
    oBB->lpositionen = true;
    bool ok;
    if (bgnr > 0) {
        ok = oBB->read(Value(bgnr));
    } else {
        // A voucher not billed yet is made in memory only, never saved here.
        // Reading the agreement gives the record its fields; the voucher made from it
        // keeps no key of its own.
        ok = oBB->read(Value(mon.bvnr));
        if (ok)
            oBB->ds.set(QStringLiteral("bgnr"), Value(qint64(0)));
        // The period is passed as year and two-digit month, so March 2024 becomes 202403.
        ok = ok &&
             oBB->setnewbeleg(
                 QStringLiteral("B"), mon.bvnr,
                 QStringLiteral("%1%2").arg(mon.date.year()).arg(mon.date.month(), 2, 10, QLatin1Char('0')));
    }
    if (!ok)
        return MonthRead::NotRead;
    // Without a booking object from outside, one is made here. bokb then points to it, so the
    // following months use the same object; m_ownKb owns it and must live as long as bokb is used.
    if (!bokb) {
        m_ownKb = std::make_unique<boextkindbelegung>();
        bokb = m_ownKb.get();
    }
    // A scheme not read is no scheme of twelve months: the month is not priced on a guess.
    const std::optional<int> months = oBB->getbeitragsmonate();
    if (!months)
        return MonthRead::Failed;
    bokb->getbuchungsdatenfuerbeitrag(nkindnr, mon.date, false, *months);
    const int kjMonat = bokb->okj.getmonatimkitajahr(mon.date, true);
    // With holiday bookings counted in, the category is determined for the single month; otherwise
    // the general booking category applies.
    const int category =
        opt::beitragmitferienbuchung() ? bokb->getmonatszeitkat(kjMonat, true) : bokb->nbuzeitkat;
    mon.stunden = QString::number(qRound(bokb->nbuzeitstd));
    // A category of zero or less leaves the text empty, and getbelegtable() then omits the line
    // about the agreed booking time.
    mon.zeitkat =
        category > 0 ? bobuchungsfaktoren().getzeitkatbez(category, QStringLiteral("M")) : QString();
    // Category, factors and reference date go in before setbelegpositionen(), which works on the
    // state of oBB.
    oBB->setbuchungszeitkat(category, bokb->nfbzeitfaktor, bokb->nfbmonate, bokb->nbuabrmonate,
                            bokb->cferienabrmode, bokb->nbuzeitstd);
    oBB->setbezugsdatum(mon.date);
    oBB->setbelegpositionen();
    return MonthRead::Read;
}

// Copies the voucher held in oBB into the month. The sums are added to what the month already
// holds, so it must be fresh from reset(); a second call would double them.
void bobeitragsmonatsbelege::addbelegtoarray(int nMon)
{
    Month &mon = amon[nMon];
    mon.pos.clear();
    for (int i = 1; i <= boBBeleg::nposmax; ++i) {
        const BelegPosition &p = oBB->opos(i);
        if (p.bartnr <= 0)
            continue;
        Position q{p.bartnr,    p.text,      p.menge,    p.ebetrag, p.betragbz,
                   p.betragabz, p.betragwbz, p.betragja, Money()};
        // The position's total is formed from its four shares. With 120 in bz and 80 in ja, betrag
        // is 200.
        q.betrag = q.bz + q.abz + q.wbz + q.ja;
        mon.sumbz += q.bz;
        mon.sumabz += q.abz;
        mon.sumwbz += q.wbz;
        mon.sumja += q.ja;
        mon.pos << q;
    }
    mon.sumges = mon.sumbz + mon.sumabz + mon.sumwbz + mon.sumja;
    const Record &ds = oBB->ds;
    mon.bznr = ds.value(QStringLiteral("bznr")).toInt();
    mon.abznr = ds.value(QStringLiteral("abznr")).toInt();
    mon.wbznr = ds.value(QStringLiteral("wbznr")).toInt();
    mon.janr = ds.value(QStringLiteral("janr")).toInt();
    mon.beg = ds.value(QStringLiteral("gueltigvon")).toDate();
    mon.end = ds.value(QStringLiteral("gueltigbis")).toDate();
}

// Does more than compare: when the months are equal, the second is merged into the first, which
// takes over its end date, while the second loses its dates. Positions are compared in order, so
// the same ones in another sequence count as different. A second month without a valid beg is
// never equal.
bool bobeitragsmonatsbelege::isequalbeleg(int m1, int m2)
{
    Month &a = amon[m1];
    Month &b = amon[m2];
    bool equal = a.pos.size() == b.pos.size() && a.bznr == b.bznr && a.abznr == b.abznr &&
                 a.wbznr == b.wbznr && a.janr == b.janr && b.beg.isValid();
    for (qsizetype i = 0; equal && i < a.pos.size(); ++i) {
        const Position &x = a.pos.at(i), &y = b.pos.at(i);
        equal = x.bartnr == y.bartnr && x.text.trimmed() == y.text.trimmed() && x.menge == y.menge &&
                x.ebetrag == y.ebetrag && x.betrag == y.betrag && x.bz == y.bz && x.abz == y.abz &&
                x.wbz == y.wbz && x.ja == y.ja;
    }
    if (equal) {
        a.end = b.end;
        b.beg = b.end = QDate();
    }
    return equal;
}

// current is the month that opens the running block. If months 1 to 3 are equal, 2 and 3 are both
// compared with 1 and merged into it. A month without a voucher sets current back to 0, so equal
// months on either side of a gap stay separate blocks.
void bobeitragsmonatsbelege::comparebeitragsbelege()
{
    int current = 0;
    for (int m = 1; m <= nmaxmon; ++m) {
        if (current == 0) {
            if (amon[m].beg.isValid())
                current = m;
            continue;
        }
        if (!isequalbeleg(current, m))
            current = amon[m].beg.isValid() ? m : 0;
    }
}

// The period runs from the earliest start to the latest end and may span gaps; without a block
// both dates stay invalid.
void bobeitragsmonatsbelege::setbelegzeitraum()
{
    dezrvon = dezrbis = QDate();
    for (int m = 1; m <= nmaxmon; ++m) {
        if (!amon[m].beg.isValid())
            continue;
        if (!dezrvon.isValid() || amon[m].beg < dezrvon)
            dezrvon = amon[m].beg;
        if (!dezrbis.isValid() || amon[m].end > dezrbis)
            dezrbis = amon[m].end;
    }
}

// Builds one block: the validity line, the positions, any shares taken over by others and the
// amount to pay. A cFilter of "+" keeps positions of zero or more, "-" the negative ones, and
// other values keep all; the sums are not filtered. The line count left in nblocklines is what
// getbelegetable() measures the height by.
std::optional<QString> bobeitragsmonatsbelege::getbelegtable(int nMon, const QString &cFilter)
{
    Month &mon = amon[nMon];
    const QString l = label();
    QString t = QStringLiteral("\\pard\\nowidctlpar\\sb240\\sa120\\f0\\fs20\\qj ");
    if (!mon.gueltigbis.isValid() && opt::beitragbelegendeoffen())
        t += rtf(l + QStringLiteral(" gültig ab ") + fd4(mon.beg) + u'.');
    else
        t += rtf(l + QStringLiteral(" gültig vom ") + fd4(mon.beg) + QStringLiteral(" bis zum ") +
                 fd4(mon.end) + u'.');
    int lines = 1;
    if (!mon.zeitkat.isEmpty()) {
        t += QStringLiteral("\\line Vereinbarte Buchungszeit: ") + rtf(mon.stunden) +
             QStringLiteral(" Wochenstunden (Buchungszeitkategorie: ") + bold(rtf(mon.zeitkat)) +
             QStringLiteral(" Std.)");
        ++lines;
    }
    t += QStringLiteral("\\par ");
    bool first = true;
    for (const Position &p : mon.pos) {
        if (p.text.trimmed().isEmpty())
            continue;
        if ((cFilter == u"+" && p.betrag < Money()) || (cFilter == u"-" && p.betrag >= Money()))
            continue;
        t += row(rtf(p.text.trimmed()), rtf(YToDMES(Value(p.betrag))), first ? 10 : 0, 0, !first);
        first = false;
        ++lines;
    }
    // The full total is shown only when someone else bears a share. With bz 120 and ja 80 the
    // block shows 200, then -80 for the youth office, then 120 to pay; without shares the last row
    // alone is enough.
    if (mon.sumabz != Money() || mon.sumwbz != Money() || mon.sumja != Money()) {
        t += row(bold(rtf(QStringLiteral("Summe monatlicher ") + l)), bold(rtf(YToES(Value(mon.sumges)))), 10,
                 0, false);
        ++lines;
        const struct
        {
            Money share;
            qint64 nr;
            bool office;
        } takeovers[] = {
            {mon.sumabz, mon.abznr, false}, {mon.sumwbz, mon.wbznr, false}, {mon.sumja, mon.janr, true}};
        for (const auto &o : takeovers) {
            if (o.share == Money())
                continue;
            // A share whose payer could not be read stands on no notice.
            const std::optional<QString> who = o.office ? jugendamt(o.nr) : name(o.nr);
            // Gives up the whole block, and through getbelegetable() the whole table.
            if (!who)
                return std::nullopt;
            t += row(rtf(QStringLiteral("- Kostenübernahme ") + *who), rtf(u'-' + YToDMES(Value(o.share))), 0,
                     0, true);
            ++lines;
        }
        t += QStringLiteral("\\pard\\nowidctlpar ");
    }
    const QString sumLabel =
        bovdr ? bovdr->gettextbs(QStringLiteral("BBSUMMEEB"), QStringLiteral("Zu zahlender monatlicher ") + l)
              : gettextbs(QStringLiteral("BBSUMMEEB"), QStringLiteral("Zu zahlender monatlicher ") + l);
    t += row(bold(sumLabel), bold(rtf(YToES(Value(mon.sumbz)))), 20, 20, false) +
         QStringLiteral("\\pard\\nowidctlpar ");
    ++lines;
    nblocklines = lines;
    mon.lines = lines;
    return t;
}

// The heights come from a comma-separated list; an entry that is missing, not a number or not
// positive falls back to its default. "120,,50" gives 120 for the first page and 50 for the
// due-date section, with 270, 33 and 185 from the defaults.
void bobeitragsmonatsbelege::resetseiten()
{
    const QString pos =
        bovdr ? bovdr->boVBS->getelementposition(QStringLiteral("GB"), QStringLiteral("text")) : QString();
    const QStringList h = pos.split(u',');
    const auto value = [&h](int i, int def) {
        const int v = h.value(i).trimmed().toInt();
        return v > 0 ? v : def;
    };
    nhersteseite = value(0, 105);
    nhfolgeseiten = value(1, 270);
    nhfaelligkeit = value(2, 46);
    nhzahlart = value(3, 33);
    nhrechtsbehelf = value(4, 185);
    nhrest = nhersteseite;
}

void bobeitragsmonatsbelege::setseitenumbruch(const char *field)
{
    DataObject *vd = globals().object(QStringLiteral("vd"));
    const QString page = QStringLiteral("\\page ");
    // When setProperty reports that it did not set the value, the property is added instead, so
    // the break is not lost.
    if (vd && !vd->setProperty(QString::fromLatin1(field), Value(page)))
        vd->addProperty(QString::fromLatin1(field), Value(page));
}

// Must run before the notice text is composed, since it also leaves the page breaks for the later
// sections in vd.
std::optional<QString> bobeitragsmonatsbelege::getbelegetable()
{
    resetseiten();
    QString all;
    for (int m = 1; m <= nmaxmon; ++m) {
        if (!amon[m].beg.isValid())
            continue;
        const std::optional<QString> block = getbelegtable(m);
        if (!block)
            return std::nullopt;
        // Each line counts as 6 units. With 105 on the first page, three blocks of 5 lines take
        // 90; the fourth needs 30, finds 15 and starts a page of 270, leaving 240.
        const int height = 6 * nblocklines;
        if (nhrest < height) {
            all += QStringLiteral("\\page ");
            nhrest = nhfolgeseiten;
        }
        nhrest -= height;
        all += *block;
    }
    const struct
    {
        int height;
        const char *field;
    } sections[] = {{nhfaelligkeit, "seitenumbruchfaelligkeit"},
                    {nhzahlart, "seitenumbruchzahlart"},
                    {nhrechtsbehelf, "seitenumbruchrechtsbehelf"}};
    // The sections are placed in the order in which they use up the page. From 240, the first two
    // leave 240 - 46 - 33 = 161; the third needs 185, so it gets a break.
    for (const auto &s : sections) {
        if (nhrest < s.height) {
            setseitenumbruch(s.field);
            nhrest = nhfolgeseiten;
        }
        nhrest -= s.height;
    }
    return all;
}

QString bobeitragsmonatsbelege::getfaelligtable()
{
    AppContext &ctx = appContext();
    int day = int(opt::beitragfaelligtag.value(ctx).toInt());
    if (day <= 0)
        day = 15;
    const bool fix = istrue(opt::beitragfaelligtagfix.value(ctx));
    xcal cal;
    QDate minimum;
    // A notice of 10 January gives 14 February, before the calendar moves it to a day it accepts.
    if (dbescheiddatum.isValid() && istrue(opt::beitragfaelligtagmonatplus3.value(ctx)))
        minimum = cal.getnexttargettag(dbescheiddatum.addMonths(1).addDays(4), 0);
    QList<std::pair<QDate, Money>> entries;
    for (int m = 1; m <= nmaxmon; ++m) {
        const Month &b = amon[m];
        if (!b.beg.isValid() || b.sumges == Money())
            continue;
        // Unfolds a merged block into its months again; a month counts only if the block reaches
        // its last day.
        for (QDate month(b.beg.year(), b.beg.month(), 1); monthEnd(month) <= b.end;
             month = month.addMonths(1)) {
            // A due day beyond the month's length falls on its last day.
            QDate due(month.year(), month.month(), std::min(day, month.daysInMonth()));
            if (!fix)
                due = cal.getnexttargettag(due, 0);
            // Only amounts to be paid are moved to the earliest date; credits and zero amounts
            // keep theirs.
            if (minimum.isValid() && due < minimum && b.sumbz > Money())
                due = minimum;
            // Months moved to the same earliest date become one entry: five of 100 each give a
            // single 500. Comparing with the last entry is enough for neighbours in the list.
            if (!entries.isEmpty() && entries.last().first == due)
                entries.last().second += b.sumbz;
            else
                entries.append({due, b.sumbz});
        }
    }
    if (entries.isEmpty())
        return QString();
    // The division rounds up, and the dates run down the columns. Five entries need 2 rows: the
    // first holds entries 0, 2 and 4, the second 1, 3 and an empty cell, which is still written
    // because the row defines three.
    const int rows = int((entries.size() + 2) / 3);
    QString t;
    for (int i = 0; i < rows; ++i) {
        t += QStringLiteral(
            "\\trowd\\trgaph0\\trleft5\\trpaddr70\\trpaddfr3\\cellx3025\\cellx6046\\cellx9067");
        for (int c = 0; c < 3; ++c) {
            const int idx = i + c * rows;
            t += QStringLiteral("\\pard\\intbl\\nowidctlpar\\tx13\\tqr\\tx2131\\f0\\fs20 ");
            if (idx < entries.size())
                t += QStringLiteral("\\tab ") + bold(fd4(entries.at(idx).first)) + QStringLiteral("\\tab ") +
                     rtf(YToES(Value(entries.at(idx).second)));
            t += QStringLiteral("\\cell ");
        }
        t += QStringLiteral("\\row ");
    }
    return t + QStringLiteral("\\pard\\nowidctlpar\\par ");
}

} // namespace kita
