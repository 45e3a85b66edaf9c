/*
 * Turns joined child and booking rows into the figures of one child for one billing period:
 * bookings clipped to the child's stay, and month tables sized to the period. setbuchungsjahr
 * comes first, as it fixes the day and month counts. The rows then pass through initbuchungsdaten
 * once per child, addbuchung once per row and finishbuchungsdaten at the end; scanbuchungsdaten
 * runs this sequence for many children, getbuchungsdaten for one. addbuchung depends on the sort
 * order of readbuchungsdaten, because it carries denddatum from row to row. The results stay in
 * the members until the next reset, so they must be taken over before the next child begins.
 */
#include "kitayear/kindbelegung.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "kitayear/buchungsarten.h"
#include "kitayear/dateorder_p.h"
#include "kitayear/dbaccess_p.h"
#include "kitayear/engineoptions.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/strings.h"

namespace kita {

namespace {
bool validMode(const QString &m)
{
    return m == u"B" || m == u"K" || m == u"V" || m == u"E";
}
using detail::earlierOf;
using detail::laterOf;
} // namespace

QString KbSatz::faktoren() const
{
    QString f;
    if (behindert)
        f += u'B';
    // fbezirk has an effect only together with behindert: both plus migration give "BZM", fbezirk
    // and migration alone give "M".
    if (fbezirk && behindert)
        f += u'Z';
    if (migration)
        f += u'M';
    if (schulkind)
        f += u'S';
    if (krippenk)
        f += u'K';
    if (fixunter3)
        f += u'F';
    if (keinunter3)
        f += u'U';
    if (keinebzus)
        f += u'E';
    if (mittagvpfl)
        f += u'V';
    if (foerdja)
        f += u'J';
    if (foerdnein)
        f += u'N';
    return f;
}

QList<KbSatz> KbSatz::fromResult(const QueryResult &r)
{
    QList<KbSatz> out;
    out.reserve(r.size());
    // The column positions are looked up once by name, before the loop; a negative position yields
    // an empty Value further down.
    auto ci = [&](const char *n) { return r.columnIndex(QString::fromLatin1(n)); };
    const int iKindnr = ci("kindnr"), iKindid = ci("kindid"), iAltid = ci("altid"), iName = ci("name"),
              iVorname = ci("vorname"), iAufn = ci("aufndat"), iAustr = ci("austrdat"), iGeb = ci("gebdatum"),
              iEbe = ci("ebe2020"), iEinr = ci("einrart"), iIdnr = ci("idnr"), iMbnr = ci("mbnr"),
              iArt = ci("art"), iVon = ci("belvon"), iBis = ci("belbis"), iZeiten = ci("zeiten"),
              iBuzk = ci("buzeitkat"), iButage = ci("butage"), iBtmode = ci("btmode"),
              iBetrstd = ci("betrstd"), iBetrtage = ci("betrtage"), iZkmanu = ci("zkmanu"),
              iPanteil = ci("panteil"), iFj = ci("foerdja"), iFn = ci("foerdnein"), iBeh = ci("behindert"),
              iFbez = ci("fbezirk"), iMig = ci("migration"), iSchul = ci("schulkind"), iKrip = ci("krippenk"),
              iFix = ci("fixunter3"), iKein = ci("keinunter3"), iKeinebz = ci("keinebzus"),
              iGem = ci("gemnr"), iMit = ci("mittagvpfl"), iVk = ci("vorkurs"), iVs = ci("vorschule"),
              iVsk = ci("vorschulk"), iSpl = ci("plsplitt");
    // Must equal the number of fixed columns selected in readbuchungsdaten: 10 for the child
    // including einrart, 29 for the booking. What follows goes to extra, so a new fixed column
    // needs this number raised too.
    const int base = 39;
    for (const auto &row : r.rows) {
        auto v = [&](int i) { return i >= 0 && i < row.size() ? row.at(i) : Value(); };
        KbSatz s;
        s.kindnr = v(iKindnr).toInt();
        s.kindid = v(iKindid).toInt();
        s.altid = v(iAltid).toString().trimmed();
        s.name = v(iName).toString();
        s.vorname = v(iVorname).toString();
        s.aufndat = v(iAufn).toDate();
        s.austrdat = v(iAustr).toDate();
        s.gebdatum = v(iGeb).toDate();
        s.ebe2020 = v(iEbe).toString();
        s.einrart = v(iEinr).toString().trimmed();
        // A null idnr is a child without a booking. The row still opens that child in a scan, but
        // addbuchung skips it.
        s.hasBooking = !v(iIdnr).isNull();
        s.idnr = v(iIdnr).toInt();
        s.mbnr = v(iMbnr).toInt();
        s.art = v(iArt).toString().trimmed();
        s.belvon = v(iVon).toDate();
        s.belbis = v(iBis).toDate();
        s.zeiten = v(iZeiten).toString();
        s.buzeitkat = int(v(iBuzk).toInt());
        s.butage = int(v(iButage).toInt());
        s.btmode = v(iBtmode).toString().trimmed();
        s.betrstd = v(iBetrstd).toDouble();
        s.betrtage = int(v(iBetrtage).toInt());
        s.zkmanu = v(iZkmanu).toBool();
        s.panteil = int(v(iPanteil).toInt());
        s.foerdja = v(iFj).toBool();
        s.foerdnein = v(iFn).toBool();
        s.behindert = v(iBeh).toBool();
        s.fbezirk = v(iFbez).toBool();
        s.migration = v(iMig).toBool();
        s.schulkind = v(iSchul).toBool();
        s.krippenk = v(iKrip).toBool();
        s.fixunter3 = v(iFix).toBool();
        s.keinunter3 = v(iKein).toBool();
        s.keinebzus = v(iKeinebz).toBool();
        s.gemnr = v(iGem).toInt();
        s.mittagvpfl = v(iMit).toBool();
        s.vorkurs = v(iVk).toBool();
        s.vorschule = v(iVs).toBool();
        s.vorschulk = v(iVsk).toBool();
        s.plsplitt = v(iSpl).toBool();
        for (int i = base; i < row.size(); ++i)
            s.extra << row.at(i);
        out << s;
    }
    return out;
}

boextkindbelegung::boextkindbelegung() = default;

// ---- year ----

void boextkindbelegung::setbuchungsjahr(int year, const QString &kitajahrmode, const QString &abrmode,
                                        const QString &fbmode, int fbbezugsmonat)
{
    njahr = year;
    // An unknown mode becomes V, and abrmode is heeded only under V; otherwise billing follows the
    // period. Empty arguments give V with K, "B" with "K" gives B for both, and "V" with "E" gives
    // E for both.
    QString km = validMode(kitajahrmode) ? kitajahrmode : QStringLiteral("V");
    QString am = km == u"V" ? (validMode(abrmode) ? abrmode : QStringLiteral("K")) : km;
    if (am == u"E")
        km = QStringLiteral("E");
    ckitajahrmode = km;
    cabrmode = am;
    okj.initkitajahr(year, km);
    dkitajahrbeg = okj.dkitajahrbeg;
    dkitajahrend = okj.dkitajahrend;
    nabrmonate = okj.nmonate;
    // The billing window is the calendar year or the care year where the period is longer than
    // that. The remaining combinations, V billed as V included, use the whole period.
    if (km == u"V" && am == u"K") {
        dabrjahrbeg = okj.dkalenderjahrbeg;
        dabrjahrend = okj.dkalenderjahrend;
    } else if ((km == u"V" && am == u"B") || am == u"E") {
        dabrjahrbeg = okj.dbetreuungsjahrbeg;
        dabrjahrend = okj.dbetreuungsjahrend;
    } else {
        dabrjahrbeg = dkitajahrbeg;
        dabrjahrend = dkitajahrend;
    }
    nmaxfbkbmonate = 3;
    // Zero means unset: month 12 in mode B, otherwise the last month of the period.
    nfbbezugsmonat = fbbezugsmonat != 0 ? fbbezugsmonat : (km == u"B" ? 12 : nabrmonate);
    // Under V the given mode is taken over, under E a valid one turns into B. Everything else,
    // fbmode "E" included, ends as K.
    if (!fbmode.isEmpty() && (km == u"V" || km == u"E") &&
        (fbmode == u"V" || fbmode == u"K" || fbmode == u"B"))
        cfbabrechnungsmode = km == u"E" ? QStringLiteral("B") : fbmode;
    else
        cfbabrechnungsmode = QStringLiteral("K");
    // The arrays must be sized before resetbuchungsdaten, which only refills them, and nabrtage
    // must be set before it, as it gives the empty calendar its length.
    nabrtage = okj.ntage;
    dimensionabrechnungsarrays();
    resetbuchungsdaten();
    // The window follows the day count of the year just set, also under the same view mode.
    cviewmode.clear();
    setviewmode(am);
}

void boextkindbelegung::setviewmode(const QString &mode)
{
    if (mode == cviewmode)
        return;
    cviewmode = mode;
    // Starts from the whole period; the cases below narrow it. A mode without a case keeps the
    // full window.
    nbegday = 1;
    nendday = nabrtage;
    nbegmonth = 1;
    nendmonth = nabrmonate;
    if (ckitajahrmode == u"E") {
        if (mode == u"V" || mode == u"K") {
            MsgInfo(QStringLiteral("Ungültiger View-Mode"));
        } else if (mode == u"B") {
            // The care year starts after 123 days and 4 months, so the window opens at day 124 and
            // month 5.
            nbegday += 123;
            nbegmonth += 4;
        }
    } else if (ckitajahrmode == u"V") {
        if (mode == u"K") {
            // Skips September to December, 30+31+30+31 = 122 days, and begins on day 123 in month
            // 5, which is January.
            nbegday += 122;
            nbegmonth += 4;
        } else if (mode == u"B") {
            // Drops the same 122 days from the other end: 487 days and 16 months shrink to 365 and
            // 12.
            nendday -= 122;
            nendmonth -= 4;
        }
    }
}

void boextkindbelegung::dimensionabrechnungsarrays()
{
    // Months count from 1, so entry 0 is unused and month nabrmonate is a valid index.
    const size_t n = size_t(nabrmonate) + 1;
    abf.assign(n, 0);
    abff.assign(n, 0);
    agf.assign(n, 0);
    aber.assign(n, 0);
    aebzuschuss.assign(n, 0);
    avorschulkind.assign(n, 0);
    agem.assign(n, 0);
    amb.assign(n, 0);
    agfkibig.assign(n, QString());
    agew.assign(n, QString());
    afoerd.assign(n, QString());
    apl.assign(n, Platz());
}

void boextkindbelegung::resetbuchungsdaten()
{
    cerr.clear();
    nkindnr = 0;
    ckindaltid.clear();
    nbuchungen = nmaxbuchungen = 0;
    // Row 0 stays as an unused placeholder because bookings count from 1; incbuchungsarray adds
    // the real rows.
    aba_idnr.assign(1, 0);
    aba.assign(1, {});
    cbuchungsart.clear();
    cbuchungsarten.clear();
    lalternativbuchungen = lkurzzeitbuchungen = lferienbuchungen = false;
    lvorschulkind = false;
    nvorkurs = 0;
    std::fill(abf.begin(), abf.end(), 0);
    std::fill(abff.begin(), abff.end(), 0);
    std::fill(agf.begin(), agf.end(), 0);
    std::fill(aber.begin(), aber.end(), 0);
    std::fill(agem.begin(), agem.end(), 0);
    std::fill(aebzuschuss.begin(), aebzuschuss.end(), 0);
    std::fill(avorschulkind.begin(), avorschulkind.end(), 0);
    std::fill(amb.begin(), amb.end(), 0);
    std::fill(agfkibig.begin(), agfkibig.end(), QString());
    std::fill(agew.begin(), agew.end(), QString());
    std::fill(afoerd.begin(), afoerd.end(), QString());
    std::fill(apl.begin(), apl.end(), Platz());
    nbuchungskalendernr = nbuchungskalender2nr = 0;
    lbuchungskalenderunread = false;
    // The empty calendar of the year's days, made once for all the children of a year.
    if (m_emptyCalendar.isNull() || m_emptyCalendar.size() != qMax(nabrtage, 0))
        m_emptyCalendar = QString(nabrtage, u'.');
    // The strings share one buffer until one of them is changed, so a child without marks costs no
    // copy.
    cbuchungskalender = cbs = cbf = m_emptyCalendar;
    nbumonate = nbuabrmonate = 0;
    nfbtage = nfbmonate = nfbzeitfaktor = 0;
    nkbtage = nkbmonate = nkbzeitfaktor = 0;
}

// ---- reading ----

bool boextkindbelegung::readbuchungsdaten(qint64 kindnr, QList<KbSatz> &rows, const QString &cursorName,
                                          const QString &additionalFields)
{
    rows.clear();
    // Without the sysman table the join is left out and einrart is selected as an empty constant.
    // The column count stays the same, and registerbasisbuchungsdaten fills in the option instead.
    const bool sysman =
        detail::sessionHasTable(QStringLiteral("sysman"), QString::fromLatin1(Session::kSystemSchema));
    QString fields = QStringLiteral(
        "k.kindnr, k.kindid, k.altid, k.name, k.vorname, k.aufndat, k.austrdat, k.gebdatum, k.ebe2020, ");
    fields += sysman ? QStringLiteral("m.einrart") : QStringLiteral("'' as einrart");
    fields += QStringLiteral(
        ", b.idnr, b.mbnr, b.art, b.belvon, b.belbis, b.zeiten, b.buzeitkat, b.butage, b.btmode, b.betrstd, "
        "b.betrtage, b.zkmanu, b.panteil, b.foerdja, b.foerdnein, b.behindert, b.fbezirk, b.migration, "
        "b.schulkind, b.krippenk, b.fixunter3, b.keinunter3, b.keinebzus, b.gemnr, b.mittagvpfl, b.vorkurs, "
        "b.vorschule, b.vorschulk, b.plsplitt");
    if (!additionalFields.trimmed().isEmpty())
        fields += QStringLiteral(", ") + additionalFields.trimmed();
    const auto where = [&](xdatareader &dr) {
        // For a single child the status, area and booking filters do not apply. The condition on
        // b.kindnr also means that a child without bookings returns no row.
        if (kindnr > 0) {
            dr.addwherestr(QStringLiteral("b.kindnr = ?"), {kindnr});
        } else {
            // The default is written back to the member. A list such as "+,x" becomes two
            // placeholders with two bound values.
            if (caktivstatus.trimmed().isEmpty())
                caktivstatus = QStringLiteral("+");
            const QStringList states = caktivstatus.split(u',', Qt::SkipEmptyParts);
            QStringList places;
            Params p;
            for (const QString &st : states) {
                places << QStringLiteral("?");
                p << st.trimmed();
            }
            dr.addwherestr(QStringLiteral("k.status in (") + places.join(QStringLiteral(", ")) + u')', p);
            if (lmanbereichsfilter && (nmbnr > 0 || engineopt::manbernr() > 0))
                dr.addwherestr(QStringLiteral("b.mbnr = ?"), {getmanbereichsnr()});
            // The filter text enters the condition as written; its values are bound separately and
            // must match its placeholders in number and order.
            if (!cbuchungsfilter.trimmed().isEmpty())
                dr.addwherestr(cbuchungsfilter, cbuchungsfilterparams);
        }
        const QDate N;
        // Keeps children whose stay overlaps the period: admitted by its last day and not gone
        // before its first. A missing exit date counts as still present, a missing admission date
        // excludes the child.
        dr.addwherestr(QStringLiteral("(k.aufndat is not null and k.aufndat != ? and k.aufndat <= ? and "
                                      "(k.austrdat is null or k.austrdat = ? or k.austrdat >= ?))"),
                       {N, dkitajahrend, N, dkitajahrbeg});
    };
    // The order is part of the contract: scanbuchungsdaten needs a child's rows together, and
    // addbuchung needs the kinds together with the latest start first.
    QueryResult r;
    if (!detail::readKindBelegung(
            cursorName, sysman ? QStringLiteral(" left join %s\\sysman m on m.mannr = b.mbnr") : QString(),
            fields, where, QStringLiteral("k.fname, k.kindnr, b.art, b.belvon desc, b.idnr"), r,
            !lohnecursor))
        return false;
    rows = KbSatz::fromResult(r);
    // False covers both a failed read and an empty result; rows is empty in either case.
    return !rows.isEmpty();
}

void boextkindbelegung::initbuchungsdaten(const KbSatz &okb)
{
    // The order matters: the reset wipes the child number and the month tables, setkinddaten sets
    // the dates, and setfoerdermonate derives its months from them.
    resetbuchungsdaten();
    setkinddaten(okb);
    setfoerdermonate();
}

void boextkindbelegung::setkinddaten(const KbSatz &okb)
{
    nkindnr = okb.kindnr;
    nkindid = okb.kindid;
    ckindaltid = okb.altid;
    ckindname = cwc(okb.name, okb.vorname);
    ckiname = okb.name.trimmed();
    ckivorname = okb.vorname.trimmed();
    dkindgebdatum = okb.gebdatum;
    dkindaustritt = okb.austrdat;
    // Compares with the end of the month after the period: if that ends on 31 August, an exit on
    // 29 September sets the flag, one on 30 September does not.
    lkindaustrittzumjahresende =
        okb.austrdat.isValid() && okb.austrdat < DateLastDayOfMonth(dkitajahrend.addDays(1));
    cebe2020 = okb.ebe2020.trimmed();
    dkindbegdatum = laterOf(okb.aufndat.isValid() ? okb.aufndat : dkitajahrbeg, dkitajahrbeg);
    dkindenddatum = earlierOf(okb.austrdat, dkitajahrend);
    // isbuchungfuerabrechnungsjahr widens this span row by row, so it has to start empty for the
    // child or the previous child's dates would leak in.
    dfbbuchungbeg = dfbbuchungend = QDate();
}

void boextkindbelegung::setfoerdermonate()
{
    if (!setkindbeginnundendmonat())
        return;
    // Months within the stay get "?", the others keep the empty string from the reset.
    for (int m = nkindbegmonat; m <= nkindendmonat; ++m)
        afoerd[m] = QStringLiteral("?");
}

bool boextkindbelegung::setkindbeginnundendmonat()
{
    auto monthOf = [&](const QDate &d) {
        for (int n = 1; n <= nabrmonate; ++n)
            if (d >= okj.geterstertagimkitamonat(n) && d <= okj.getletztertagimkitamonat(n))
                return n;
        // Zero stands for a date outside the period.
        return 0;
    };
    nkindbegmonat = monthOf(dkindbegdatum);
    const int em = monthOf(dkindenddatum);
    // The last month counts only if the child stays to its final day: leaving on 31 March gives
    // March, on 15 March February. The first month counts from whatever day the child starts.
    nkindendmonat = dkindenddatum == DateLastDayOfMonth(dkindenddatum) ? em : em - 1;
    // A child that leaves during its first month has its end before its begin here, so no month is
    // marked.
    return nkindbegmonat > 0 && nkindendmonat > 0 && nkindbegmonat <= nkindendmonat;
}

void boextkindbelegung::addbuchung(const KbSatz &okb)
{
    if (!okb.hasBooking)
        return;
    // denddatum is the latest day still free for this kind of booking. A new kind starts again at
    // the child's last day, so different kinds may overlap.
    if (okb.art != cbuchungsart) {
        denddatum = dkindenddatum;
        cbuchungsart = okb.art;
    }
    if (!isbuchungfuerabrechnungsjahr(okb.art, okb.belvon, okb.belbis))
        return;
    // The row must exist first, since the register methods write to aba[nbuchungen].
    incbuchungsarray();
    registerbasisbuchungsdaten(okb);
    registerbuchungsart(cbuchungsart, okb.btmode);
    registerbuchungszeit(okb);
    registergewichtung(okb);
    // An older booking of the same kind ends the day before this one. With open bookings from 1
    // January and 1 September, the January one is read first and the other is cut to 31 December.
    denddatum = dbuchungbeg.addDays(-1);
}

bool boextkindbelegung::isbuchungfuerabrechnungsjahr(const QString &art, const QDate &beg, const QDate &end)
{
    dbuchungbeg = dbuchungend = QDate();
    // Later bookings of this kind already reach back to the child's first day, so nothing is left
    // for older ones.
    if (denddatum < dkindbegdatum)
        return false;
    bool ok = false;
    // An open end counts as running on and is cut to denddatum below.
    if (beg.isValid() && beg <= denddatum && (!end.isValid() || end >= dkindbegdatum)) {
        dbuchungbeg = laterOf(beg, dkindbegdatum);
        dbuchungend = earlierOf(end.isValid() ? end : denddatum, denddatum);
        ok = dbuchungend >= dbuchungbeg;
    }
    if (ok && isKurzzeitOrFerienBuchung(art)) {
        if (cfbabrechnungsmode == u"K") {
            if (end.isValid() && end < okj.dkalenderjahrbeg)
                return false;
            dbuchungbeg = laterOf(beg, okj.dkalenderjahrbeg);
        } else if (!end.isValid() || end > okj.dbetreuungsjahrend) {
            dbuchungend = okj.dbetreuungsjahrend;
        }
        // Collects the span over the short-term and holiday bookings of the child; the first one
        // accepted here sets both ends.
        if (!dfbbuchungbeg.isValid()) {
            dfbbuchungbeg = dbuchungbeg;
            dfbbuchungend = end;
        } else {
            if (dbuchungbeg < dfbbuchungbeg)
                dfbbuchungbeg = dbuchungbeg;
            if (dfbbuchungend.isValid() && end > dfbbuchungend)
                dfbbuchungend = end;
        }
        // The span may begin before the calendar year only for years up to verlfbjahr and outside
        // mode K.
        if ((njahr > engineopt::verlfbjahr() || cfbabrechnungsmode == u"K") &&
            dfbbuchungbeg < okj.dkalenderjahrbeg)
            dfbbuchungbeg = okj.dkalenderjahrbeg;
        // The shifted bounds can cross, for instance when a booking begins after
        // dbetreuungsjahrend and its end is capped there.
        if (end.isValid() && dbuchungend < dbuchungbeg)
            return false;
    }
    return ok;
}

namespace {

// The values of a fresh row, made once: rows are made five at a time for every child.
const std::array<Value, size_t(AbaCol::Vorschulkind) + 1> &freshRow()
{
    // The type of each column is fixed here: numbers 0, invalid dates, empty texts. The array is
    // sized by Vorschulkind, so this must remain the highest column.
    static const auto row = [] {
        std::array<Value, size_t(AbaCol::Vorschulkind) + 1> v;
        v.fill(Value(0));
        for (AbaCol c : {AbaCol::Von, AbaCol::Bis})
            v[size_t(c)] = Value(QDate());
        for (AbaCol c : {AbaCol::Faktoren, AbaCol::BuArt, AbaCol::BtMode, AbaCol::Zeiten, AbaCol::EinrArt})
            v[size_t(c)] = Value(QString());
        return v;
    }();
    return row;
}

} // namespace

AbaRow::AbaRow() : m_v(freshRow()) {}

void boextkindbelegung::incbuchungsarray()
{
    ++nbuchungen;
    if (nbuchungen > nmaxbuchungen) {
        // Grows in steps of five plus the unused row 0: the first booking makes 6 rows, the sixth
        // 11. Growing can move the rows, so a reference to a row must not be held across this
        // call.
        nmaxbuchungen += 5;
        aba.resize(size_t(nmaxbuchungen) + 1);
        aba_idnr.resize(size_t(nmaxbuchungen) + 1, 0);
    }
}

void boextkindbelegung::registerbasisbuchungsdaten(const KbSatz &okb)
{
    auto &r = aba[nbuchungen];
    aba_idnr[nbuchungen] = okb.idnr;
    r[AbaCol::Von] = dbuchungbeg;
    r[AbaCol::Bis] = dbuchungend;
    r[AbaCol::AProzent] = okb.panteil;
    r[AbaCol::GemNr] = okb.gemnr;
    r[AbaCol::BuArt] = cbuchungsart;
    r[AbaCol::MBNr] = okb.mbnr;
    // A booking without its own einrart takes the general option, which a scan keeps for its other
    // rows.
    r[AbaCol::EinrArt] = okb.einrart.isEmpty() ? einrartOption() : okb.einrart;
    if (okb.plsplitt)
        r[AbaCol::PlSplitt] = 1;
}

void boextkindbelegung::registerbuchungsart(const QString &art, const QString &btmode)
{
    // Base bookings draw the standard calendar, alternative ones just raise a flag. The flags
    // decide in finishbuchungsdaten whether the stored calendar is read.
    if (isBasisBuchung(art))
        insertinstandardbuchungskalender(dbuchungbeg, dbuchungend, art);
    else if (isAlternativBuchung(art))
        lalternativbuchungen = true;
    if (isKurzzeitOrFerienBuchung(art)) {
        if (isKurzzeitBuchung(art))
            lkurzzeitbuchungen = true;
        else
            lferienbuchungen = true;
        // With btmode B the booking fills its whole span in the fixed calendar.
        if (btmode == u"B")
            insertinfixbuchungskalender(dbuchungbeg, dbuchungend, art);
    }
    // Collects the kinds that occur, once each: two F bookings and one K leave two letters.
    if (!art.isEmpty() && !cbuchungsarten.contains(art))
        cbuchungsarten += art;
}

void boextkindbelegung::registerbuchungszeit(const KbSatz &okb)
{
    auto &r = aba[nbuchungen];
    // Set before registerwochenzeiten, which replaces the time category when it can compute one
    // from the weekly times.
    if (isKurzzeitOrFerienBuchung(okb.art)) {
        r[AbaCol::ZeitKat] = okb.buzeitkat;
        r[AbaCol::BuTage] = okb.butage;
    }
    r[AbaCol::BtMode] = okb.btmode;
    registerwochenzeiten(okb);
    r[AbaCol::BetrStd] = okb.betrstd;
    r[AbaCol::BetrTage] = okb.betrtage;
}

void boextkindbelegung::registerwochenzeiten(const KbSatz &okb)
{
    auto &r = aba[nbuchungen];
    const bool hasTimes = !okb.zeiten.trimmed().isEmpty();
    if (lincludezeiten && hasTimes)
        r[AbaCol::Zeiten] = okb.zeiten;
    // The category is computed from the times unless it was entered by hand. A booking without
    // times is treated like a manual one and keeps its stored category.
    if (!okb.zkmanu && hasTimes) {
        owt.strtotimes(okb.zeiten);
        const QString err = owt.validatetimes(true);
        // If the times do not validate, Minuten stays 0 and ZeitKat keeps its earlier value: the
        // stored one for short-term and holiday bookings, 0 for the rest.
        if (err.isEmpty()) {
            const int minutes = owt.summinutes();
            r[AbaCol::Minuten] = minutes;
            r[AbaCol::ZeitKat] = obf.getzeitkat(minutes, 12);
        } else if (lreporterrors) {
            QString text = err;
            // The pair \r\n has to go first, or it would turn into two breaks.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
                .replace(u'\r', QStringLiteral("<br>"))
                .replace(u'\n', QStringLiteral("<br>"));
            cerr += QStringLiteral("Fehler in Betreuungsbuchung ab ") + fd4(okb.belvon) +
                    QStringLiteral("<br>") + text + QStringLiteral("<br>");
        }
    } else {
        r[AbaCol::ZeitKat] = okb.buzeitkat;
        r[AbaCol::ZKManuell] = 1;
    }
}

void boextkindbelegung::registergewichtung(const KbSatz &okb)
{
    auto &r = aba[nbuchungen];
    r[AbaCol::Faktoren] = okb.faktoren();
    const QString &art = okb.art;
    // The factors are stored for these kinds too; just the Vorkurs and Vorschule marks are
    // skipped.
    if (art == u"P" || isFerienBuchung(art))
        return;
    if (!(dbuchungbeg < dabrjahrend && dbuchungend > dabrjahrbeg))
        return;
    if (okb.vorkurs) {
        const QDate preEnd = okb.belbis.isValid() ? earlierOf(okb.belbis, denddatum) : denddatum;
        // nvorkurs works like two bits: 1 for up to dbetreuungsjahrend, 2 for after it, 3 for
        // both. As the latest booking comes first, one starting after that day gives 2, and an
        // older one starting before it then makes 3.
        if (dbuchungbeg > okj.dbetreuungsjahrend)
            nvorkurs = (nvorkurs == 1 || nvorkurs == 3) ? 3 : 2;
        else
            nvorkurs = (preEnd > okj.dbetreuungsjahrend || nvorkurs == 2 || nvorkurs == 3) ? 3 : 1;
    }
    if (okb.vorschule) {
        lvorschulkind = true;
        r[AbaCol::Vorschule] = 1;
    }
    if (okb.vorschulk)
        r[AbaCol::Vorschulkind] = 1;
}

void boextkindbelegung::finishbuchungsdaten()
{
    // Without a counted booking the month tables keep their reset values.
    if (nbuchungen == 0)
        return;
    getmonatsfaktoren();
    if (lferienbuchungen || lkurzzeitbuchungen || lalternativbuchungen)
        readbuchungskalender();
    if (lferienbuchungen)
        getferienbuchungen();
    if (lkurzzeitbuchungen)
        getkurzzeitbuchungen();
}

void boextkindbelegung::scanbuchungsdaten(const QList<KbSatz> &rows,
                                          const std::function<void(const KbSatz &first)> &addKind)
{
    // The options are read once for all the children of the scan.
    m_scanOptions.emplace();
    // The destructor drops the kept options on leaving the function, also through an exception
    // from addKind, so that calls after the scan read them afresh.
    struct ScanEnd
    {
        std::optional<ScanOptions> &options;
        ~ScanEnd() { options.reset(); }
    } const scanEnd{m_scanOptions};
    // Points into rows, so addKind must not change that list while the scan runs.
    const KbSatz *first = nullptr;
    for (const KbSatz &r : rows) {
        // A new number closes the previous child before the reset wipes its figures. If a child's
        // rows were not together, addKind would get it twice with partial data.
        if (!first || r.kindnr != first->kindnr) {
            if (first) {
                finishbuchungsdaten();
                addKind(*first);
            }
            initbuchungsdaten(r);
            first = &r;
        }
        addbuchung(r);
    }
    // The last child has no successor to close it. With no rows addKind is not called, while a
    // child without bookings is still reported.
    if (first) {
        finishbuchungsdaten();
        addKind(*first);
    }
}

namespace {

template <typename T, typename Read> T scanOption(std::optional<T> *kept, Read read)
{
    // Outside a scan there is no store, and the option is read on each call. Within one, the first
    // use reads and keeps it and later uses take the kept value.
    if (!kept)
        return read();
    if (!*kept)
        *kept = read();
    return **kept;
}

} // namespace

QString boextkindbelegung::einrartOption() const
{
    return scanOption(m_scanOptions ? &m_scanOptions->einrart : nullptr, engineopt::einrart);
}

QString boextkindbelegung::pl2modeOption() const
{
    return scanOption(m_scanOptions ? &m_scanOptions->pl2mode : nullptr, engineopt::pl2mode);
}

QString boextkindbelegung::plintmodeOption() const
{
    return scanOption(m_scanOptions ? &m_scanOptions->plintmode : nullptr, engineopt::plintmode);
}

bool boextkindbelegung::fixu3zweiplaetzeOption() const
{
    return scanOption(m_scanOptions ? &m_scanOptions->fixu3zweiplaetze : nullptr,
                      engineopt::fixu3zweiplaetze);
}

bool boextkindbelegung::getbuchungsdaten(int year, qint64 kindnr, const QString &kitajahrmode,
                                         const QString &abrmode, const QString &fbmode, int fbbezugsmonat)
{
    // Runs before the number is checked, so an invalid child number still leaves the year set and
    // the figures emptied.
    setbuchungsjahr(year, kitajahrmode, abrmode, fbmode, fbbezugsmonat);
    if (kindnr <= 0)
        return false;
    QList<KbSatz> rows;
    if (readbuchungsdaten(kindnr, rows, QStringLiteral("curKB"))) {
        // The first row exists because readbuchungsdaten returns true only with rows; it supplies
        // the child's own data.
        initbuchungsdaten(rows.first());
        for (const KbSatz &r : rows)
            addbuchung(r);
        finishbuchungsdaten();
    }
    // Dropped after an unsuccessful read as well, so curKB does not outlive the call.
    if (Session *s = currentSession(); s && s->isOpen())
        cursor::drop(s->connection(), QStringLiteral("curKB"));
    return nbuchungen > 0;
}

bool boextkindbelegung::getbuchungsdatenfuerbeitrag(qint64 kindnr, const QDate &stichtag, bool includeFerien,
                                                    int beitragsmonate)
{
    const QString m = engineopt::ferienbeitragsabrechnungsmodus();
    const QDate d = stichtag.isValid() ? stichtag : appContext().today();
    // A care year is named after its September: 10 March 2024 belongs to 2023, 10 October 2024 to
    // 2024. In mode K October goes back to 2023, whose extended period runs to December 2024 and
    // holds the whole calendar year.
    int year = d.month() >= 9 ? d.year() : d.year() - 1;
    if (m == u"K" && d.month() >= 9)
        year -= 1;
    int ref = 0;
    // Month 5 of a period that begins in September is January. In mode B, 11 contribution months
    // give 12, or 11 with ferienzkbisjuli set; otherwise 0 leaves the choice to setbuchungsjahr.
    if (engineopt::ferienabrmonat() == 1) {
        ref = 5;
    } else if (m == u"B") {
        const int months = beitragsmonate > 0 ? beitragsmonate : 12;
        ref = months < 12 && !engineopt::ferienzkbisjuli() ? 12 : months;
    }
    // The empty period mode becomes V there, so modes other than B work on the extended period.
    getbuchungsdaten(year, kindnr, m == u"B" ? QStringLiteral("B") : QString(), m, m, ref);
    // The flag is switched just for the two month queries and put back afterwards, so the caller's
    // setting survives.
    const bool keep = lexcludeferienbuchungen;
    lexcludeferienbuchungen = !includeFerien;
    const int month = okj.getmonatimkitajahr(d, true);
    nbuzeitkat = month > 0 ? getmonatszeitkat(month) : 0;
    nbuzeitstd = month > 0 ? getbuchungsstunden(month) : 0;
    lexcludeferienbuchungen = keep;
    // month is tested first because it indexes the tables. The date is set only for a month with
    // funding "J" and an aber value other than 3; otherwise it is cleared from the previous call.
    dzuschussberechtigtab = month > 0 && aber[month] != 3 && afoerd[month] == u"J"
                                ? obf.getzuschussberechtigtab(dkindgebdatum)
                                : QDate();
    return true;
}

} // namespace kita
