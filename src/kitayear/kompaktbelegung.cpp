/*
 * Works out a child's booked months in one Didi year and adds the children up to monthly and
 * yearly occupancy figures. getkitajahrbelegungsdaten drives the run: it sets the year, reads the
 * rows and scans them through the booking object, whose callback adds the current child to the
 * month rows 1 to 12. sumkitajahrbelegungsdaten then builds rows 13 and 14 from them. The booking
 * object is shared state, so a child's months have to be added while the scan stands on that
 * child. Month numbers count from September: 1 is September, 12 is August.
 */
#include "kitayear/kompaktbelegung.h"

#include "data/cursors.h"
#include "data/session.h"
#include "kitayear/buchungsarten.h"
#include "kitayear/dateorder_p.h"
#include "kitayear/engineoptions.h"
#include "util/appcontext.h"
#include "util/dates.h"

#include <cmath>

namespace kita {

using detail::earlierOf;
using detail::laterOf;

// ---- booking year ----

bokindbelegung::bokindbelegung()
{
    m_realHoursFromTimes = true;
    m_compactPlaces = true;
    // getferienbuchungen starts at this month and walks backwards, so holiday months are placed
    // from August towards September.
    nfbbezugsmonat = 12;
    nabrmonate = 12;
}

// The arguments after the year have no effect: the modes are set to B and the settlement year gets
// the first and last day of the Didi year. Bounds and lengths are set before the arrays are
// dimensioned and the booking data reset.
void bokindbelegung::setbuchungsjahr(int year, const QString &, const QString &, const QString &, int)
{
    njahr = year;
    ckitajahrmode = cabrmode = cfbabrechnungsmode = QStringLiteral("B");
    okj.initkitajahr(year, QStringLiteral("B"));
    dkitajahrbeg = dabrjahrbeg = okj.dkitajahrbeg;
    dkitajahrend = dabrjahrend = okj.dkitajahrend;
    nabrmonate = 12;
    nabrtage = okj.ntage;
    nbegday = nbegmonth = 1;
    nendday = nabrtage;
    nendmonth = 12;
    cviewmode = QStringLiteral("B");
    dimensionabrechnungsarrays();
    resetbuchungsdaten();
}

// Reads with the status forced to "+" and puts the caller's value back afterwards, also when the
// read fails, so the filter does not leak into later reads through the base class.
bool bokindbelegung::readbuchungsdaten(qint64 kindnr, QList<KbSatz> &rows, const QString &cursor,
                                       const QString &additionalFields)
{
    const QString keep = caktivstatus;
    caktivstatus = QStringLiteral("+");
    const bool ok = boextkindbelegung::readbuchungsdaten(kindnr, rows, cursor, additionalFields);
    caktivstatus = keep;
    for (KbSatz &r : rows)
        r.keinebzus = false; // the twelve-month form knows no letter "E"
    return ok;
}

void bokindbelegung::resetbuchungsdaten()
{
    boextkindbelegung::resetbuchungsdaten();
    lvorkurs = false;
}

// Expects the bookings of one kind together and the latest first, because denddatum is the last
// day still open for that kind. With a child's period of 1 September to 31 August, an open booking
// from 1 March takes 1 March to 31 August and moves denddatum to the last day of February; the
// next one, open from 1 September, then ends there. A change of kind opens the child's whole
// period again, so bookings of different kinds may overlap.
void bokindbelegung::addbuchung(const KbSatz &okb)
{
    if (!okb.hasBooking)
        return;
    if (okb.art != cbuchungsart) {
        denddatum = dkindenddatum;
        cbuchungsart = okb.art;
    }
    // A booking that lies outside the open period leaves both dates invalid, not those of the
    // booking before it.
    dbuchungbeg = dbuchungend = QDate();
    if (denddatum < dkindbegdatum || !okb.belvon.isValid() || okb.belvon > denddatum ||
        (okb.belbis.isValid() && okb.belbis < dkindbegdatum))
        return;
    dbuchungbeg = laterOf(okb.belvon, dkindbegdatum);
    // A booking without an end runs to the last day still open, not to the end of the year.
    dbuchungend = earlierOf(okb.belbis.isValid() ? okb.belbis : denddatum, denddatum);
    if (dbuchungend < dbuchungbeg)
        return;
    // The row is taken only now, when the period is known to hold at least one day, so rejected
    // bookings leave no empty rows.
    incbuchungsarray();
    auto &r = aba[nbuchungen];
    const QString &art = okb.art;
    r[AbaCol::IdNr] = okb.idnr;
    aba_idnr[nbuchungen] = okb.idnr;
    // Only the kinds 0 and K reach this calendar. A booking of kind P still gets a row below but
    // marks no day.
    if (art == u"0" || art == u"K")
        insertinstandardbuchungskalender(dbuchungbeg, dbuchungend, art);
    if (isAlternativBuchung(art))
        lalternativbuchungen = true;
    if (art == u"K" || isFerienBuchung(art)) {
        if (okb.btmode == u"B")
            insertinfixbuchungskalender(dbuchungbeg, dbuchungend, art);
        r[AbaCol::ZeitKat] = okb.buzeitkat;
        r[AbaCol::BuTage] = okb.butage;
        if (art == u"K")
            lkurzzeitbuchungen = true;
        else
            lferienbuchungen = true;
    }
    // Each kind is noted once, however many bookings of it the child has.
    if (!art.isEmpty() && !cbuchungsarten.contains(art))
        cbuchungsarten += art;
    r[AbaCol::BuArt] = art;
    r[AbaCol::BtMode] = okb.btmode;
    r[AbaCol::Von] = dbuchungbeg;
    r[AbaCol::Bis] = dbuchungend;
    registerwochenzeiten(okb);
    r[AbaCol::AProzent] = okb.panteil;
    r[AbaCol::Faktoren] = okb.faktoren();
    r[AbaCol::GemNr] = okb.gemnr;
    // One booking with the mark is enough for the whole child. Up to 2012 the mark counts only on
    // migrated bookings, and getmonatsfaktoren may still withdraw it.
    if (okb.vorkurs && (njahr > 2012 || okb.migration))
        lvorkurs = true;
    r[AbaCol::MBNr] = okb.mbnr;
    r[AbaCol::EinrArt] = okb.einrart.isEmpty() ? einrartOption() : okb.einrart;
    if (lstatistikmode) {
        r[AbaCol::BetrStd] = okb.betrstd;
        r[AbaCol::BetrTage] = okb.betrtage;
    }
    if (okb.plsplitt)
        r[AbaCol::PlSplitt] = 1;
    if (okb.vorschule) {
        lvorschulkind = true;
        r[AbaCol::Vorschule] = 1;
    }
    if (okb.vorschulk)
        r[AbaCol::Vorschulkind] = 1;
    // Done last and only for accepted bookings: a rejected one must not shorten the time open to
    // the earlier bookings of its kind.
    denddatum = dbuchungbeg.addDays(-1);
}

// Fills the month arrays from the standard booking that is active on the last day of each month;
// one that ends before that day does not count for the month. The holiday and short-term steps
// depend on the result, since they look for their months by afoerd.
void bokindbelegung::getmonatsfaktoren()
{
    nbumonate = nbuabrmonate = 0;
    bool ignorekk = true;
    if (!setkindbeginnundendmonat())
        return;
    const bool tagespflege = einrartOption() == u"T"; // once for the child's months
    for (int m = nkindbegmonat; m <= nkindendmonat; ++m) {
        const QDate ref = okj.getletztertagimkitamonat(m);
        const int idx = getactivebuchung(ref, QStringLiteral("0"));
        if (idx == 0) {
            // Neither J nor N, so getfreiemonate counts the month as free for short-term bookings.
            afoerd[m] = QStringLiteral("?");
            continue;
        }
        ++nbumonate;
        ++nbuabrmonate;
        abf[m] = lalternativbuchungen ? getalternativzeitfaktor(ref, int(col(idx, AbaCol::Minuten).toInt()),
                                                                int(col(idx, AbaCol::ZeitKat).toInt()))
                                      : int(col(idx, AbaCol::ZeitKat).toInt());
        const QString flags = flagsOf(idx);
        agf[m] = int(getgewichtungskat(ref, flags, ignorekk, false, tagespflege).toInt());
        // Before 2013 a single month with a weighting other than 3 or 5 withdraws the mark for the
        // child, and later months do not bring it back.
        if (njahr < 2013 && lvorkurs && agf[m] != 3 && agf[m] != 5)
            lvorkurs = false;
        agfkibig[m] = getgewichtungskat(ref, flags, ignorekk, true).toString();
        agew[m] = flags;
        aber[m] = getbereichskat(flags);
        // Only the first month with a booking can clear ignorekk, and it does so after its own
        // categories are set; the new value therefore works from the following month on.
        if (nbumonate == 1 && (agf[m] == 4 || agfkibig[m] == u"08"))
            ignorekk = false;
        afoerd[m] = getfoerderungjanein(ref, abf[m], flags);
        agem[m] = col(idx, AbaCol::GemNr).toInt();
        aebzuschuss[m] = int(col(idx, AbaCol::Vorschule).toInt());
        avorschulkind[m] = int(col(idx, AbaCol::Vorschulkind).toInt());
        amb[m] = col(idx, AbaCol::MBNr).toInt();
        setbelegtenplatz(m, flags, col(idx, AbaCol::PlSplitt).toInt() == 1,
                         col(idx, AbaCol::EinrArt).toString(), ref);
    }
    carryunter3kibig();
}

// Places up to nfbmonate holiday months on funded months, going backwards from nfbbezugsmonat.
// With two to place and months 12 and 10 funded but 11 not, they land on 12 and 10. If the funded
// months run out, the remainder is not placed.
void bokindbelegung::getferienbuchungen()
{
    if (!countferienbuchungen(3))
        return;
    int placed = 0;
    for (int m = qBound(1, nfbbezugsmonat, 12); m >= 1 && placed < nfbmonate; --m) {
        if (afoerd[m] == u"J") {
            abff[m] = nfbzeitfaktor;
            ++placed;
        }
    }
}

// Counts the months from startmonat to August that are marked neither J nor N. A start below 1
// counts as 1, and a start above 12 gives 0.
int bokindbelegung::getfreiemonate(int startmonat) const
{
    int n = 0;
    for (int m = qMax(1, startmonat); m <= 12; ++m)
        if (afoerd[m] != u"J" && afoerd[m] != u"N")
            ++n;
    return n;
}

// Looks for a free month from which at least restmonate free months remain up to August. A free
// month with too few steps back; an occupied one steps forward only while more months than needed
// are free after it. With 10 and 11 free and two months to place, a start at 11 finds one free
// month, steps back and returns 10. Leaving the range 1 to 12 gives 0.
int bokindbelegung::getkuzbmonat(int monat, int restmonate) const
{
    // n never exceeds the free months of the year, so the walk stays within 1..12;
    // the bound guards a month outside the year all the same.
    for (int guard = 0; guard < 48 && monat >= 1 && monat <= 12; ++guard) {
        const int f = getfreiemonate(monat);
        if (afoerd[monat] != u"J" && afoerd[monat] != u"N") {
            if (f >= restmonate)
                return monat;
            --monat;
        } else {
            monat += f > restmonate ? 1 : -1;
        }
    }
    return 0;
}

// Adds up days times the hours of the time category over the bookings of kind K, then spreads the
// total over months. Ten days in a category of 5 hours add 50 hours. Kind P is passed over here.
void bokindbelegung::getkurzzeitbuchungen()
{
    nkbtage = nkbmonate = nkbzeitfaktor = 0;
    akuzb.fill(Kuzb());
    qint64 hours = 0;
    for (int i = 1; i <= nbuchungen; ++i) {
        if (col(i, AbaCol::BuArt).toString() != u"K")
            continue;
        const QString mode = col(i, AbaCol::BtMode).toString();
        int n = 0;
        if (mode == u"B" || mode == u"K") {
            n = addkalenderbuchungstage(i); // the kind is "K"
        } else {
            // In the other modes the number of days comes from the booking itself and is entered
            // from its start date on.
            n = int(col(i, AbaCol::BuTage).toInt());
            addkuzbuchungstage(i, n, col(i, AbaCol::Von).toDate());
        }
        hours += qint64(n) * obf.getzeitkatstunden(int(col(i, AbaCol::ZeitKat).toInt()));
    }
    placekurzzeitbuchungen(hours, 3, 12);
}

// ---- occupancy figures ----

bobelegungsdaten::bobelegungsdaten()
{
    oKB = std::make_unique<bokindbelegung>();
    // Both pointers lead into the object owned by oKB, so it has to exist first, and replacing it
    // means setting them again. kb() also relies on oKB holding a bokindbelegung, because its cast
    // is not checked.
    okj = &oKB->okj;
    obf = &oKB->obf;
    m_compactDay = true;
    m_logtitle = QStringLiteral("Ermittlung der Beitragsdaten ");
    nabrmonate = 12;
    nsummonate = 12;
    nabrbegmon = 1;
    nabrendmon = 12;
    nsumidx = 13;
    resetdata();
}

void bobelegungsdaten::resetdata()
{
    nabrmonate = 12;
    nsumidx = 13;
    boextbelegungsdaten::resetdata();
    nwochenstundenreal = 0;
}

bool bobelegungsdaten::getkitajahrbelegungsdaten(int year)
{
    resetdata();
    // Set after the reset and before the scan, because the weighting rules for each child depend
    // on the year.
    nabrjahr = year;
    bokindbelegung &k = kb();
    setkindbelegungsfilter();
    k.setbuchungsjahr(year);
    QList<KbSatz> rows;
    if (k.readbuchungsdaten(0, rows, QStringLiteral("curKB")))
        k.scanbuchungsdaten(rows, [this](const KbSatz &) { addkindkitajahrdaten(); });
    // The cursor is dropped whether or not the read succeeded.
    if (Session *s = currentSession(); s && s->isOpen())
        cursor::drop(s->connection(), QStringLiteral("curKB"));
    return sumkitajahrbelegungsdaten();
}

// Adds the child now held by the booking object to the month rows. Time category c stands for c +
// 1 hours, so category 5 adds 6 hours. The plain columns use the month's standard category, the
// holiday columns a second one, and each has its own test for a category above 0.
void bobelegungsdaten::addkindkitajahrdaten()
{
    bokindbelegung &kbel = kb();
    ++nkindercount;
    if (kbel.lferienbuchungen)
        lferienbuchungen = true;
    if (kbel.lkurzzeitbuchungen)
        lkurzzeitbuchungen = true;
    const bool mf = engineopt::bezirk() == u"MF";
    for (int m = 1; m <= 12; ++m) {
        const int g = kbel.agf[m];
        const QString code = kbel.agfkibig[m];
        const int kc = code.toInt();
        const int c = kbel.getmonatszeitkat(m);
        const bool funded = kbel.afoerd[m] == u"J";
        const bool district = kbel.agew[m].contains(u'Z') && g == 5;
        const double w = obf->getgewfaktor(g, nfaktor45);
        // For weighting 5 the funding factor is split: 4.5 goes into Foerderfaktor and the excess
        // of nfoerderfaktor45 into ZusatzIntegration. With 5.5 and a time factor of 2 that is 9
        // and 2.
        const double wf = g == 5 ? 4.5 : w;
        const double x = g == 5 ? nfoerderfaktor45 - 4.5 : 0;
        // From 2010 on this factor follows the kibig code; before, weighting 5 counts as 1 and the
        // others keep their usual factor.
        double s = nabrjahr > 2009 ? obf->getfkgewfaktor(kc) : (g == 5 ? 1.0 : w);
        // District settlement raises the factor by 1 for these children, except in MF, where
        // mfRule adds a fixed 6 to the weighted hours instead.
        if (lbezirkabrechnung && district && !mf)
            s += 1;
        const bool mfRule = lbezirkabrechnung && district && mf;
        // An empty code also converts to 0, so the test for emptiness keeps months without a code
        // from passing as regular.
        const bool u3 = !code.isEmpty() && (kc == 2 || kc == 5 || kc == 8);
        const bool regular = !code.isEmpty() && (kc == 0 || kc == 3 || kc == 6 || kc == 9);
        auto &K = akinder[m];
        auto &S = astunden[m];
        if (c > 0) {
            const double h = c + 1, z = obf->getzeitfaktor(c);
            // A category above 12 still counts as a child with hours, but has no column of its
            // own.
            if (c <= 12) {
                K[KiCol::MitZeitkat] += 1;
                K[kiZeitkat(c)] += 1;
                if (kbel.aebzuschuss[m] == 1)
                    K[KiCol::Elternzuschuss] += 1;
                if (kbel.avorschulkind[m] == 1)
                    K[KiCol::Vorschulkind] += 1;
            }
            K[KiCol::Kinder] += 1;
            if (g >= 1 && g <= 5) {
                K[kiGewichtung(g)] += 1;
                // Five weightings per month in one flat row: month 2 with weighting 3 lands at
                // index 8.
                if (c <= 12)
                    azgki[c][size_t((m - 1) * 5 + g)] += 1;
            }
            S[StdCol::Stunden] += h;
            S[StdCol::Gewichtet] += mfRule ? h * 4.5 + 6 : h * w;
            S[StdCol::GewichtetFk] += mfRule ? h * s + 6 : h * s;
            if (llog)
                logkindmonat(kbel.ckindname, m, h, w);
            S[StdCol::GewichtetOhneIntegration] += h * (g == 5 ? 1.0 : w);
            if (funded) {
                S[StdCol::Foerderfaktor] += wf * z;
                if (g == 5) {
                    S[StdCol::Integration] += z;
                    S[StdCol::ZusatzIntegration] += x * z;
                }
                K[KiCol::Gefoerdert] += 1;
                if (h > 3)
                    K[KiCol::UeberDreiStunden] += 1;
                if (kbel.lvorkurs) {
                    // Codes 3, 4, 5 and 9 earn a tenth of the factor, the others and months
                    // without a code four tenths. Vorkurs holds the sum of both columns.
                    if (!code.isEmpty() && (kc == 3 || kc == 4 || kc == 5 || kc == 9)) {
                        S[StdCol::Vorkurs] += wf * 0.1;
                        S[StdCol::Vorkurs01] += wf * 0.1;
                    } else {
                        S[StdCol::Vorkurs] += wf * 0.4;
                        S[StdCol::Vorkurs04] += wf * 0.4;
                    }
                }
                if (u3) {
                    S[StdCol::U3] += wf * 0.15;
                    S[StdCol::U3Zeitfaktor] += z;
                }
            }
            if (regular) {
                S[StdCol::StundenKibigRegel] += h;
                K[KiCol::KibigRegel] += 1;
            }
            // Places, with the twelve-month form's rule that an integrative
            // under-three child goes to column 8.
            addkindplatz(m, kbel.apl[m].places, kbel.apl[m].code, u'U');
        }
        // Outside the block above, so a month without a standard category can still count in the
        // holiday columns.
        const int c2 = kbel.getmonatszeitkat(m, true, nabrjahr > 2009);
        if (c2 > 0) {
            const double h2 = c2 + 1, z2 = obf->getzeitfaktor(c2);
            S[StdCol::StundenFerien] += h2;
            S[StdCol::GewichtetFerien] += mfRule ? h2 * 4.5 + 6 : h2 * w;
            S[StdCol::GewichtetFkFerien] += mfRule ? h2 * s + 6 : h2 * s;
            if (funded) {
                S[StdCol::FoerderfaktorFerien] += wf * z2;
                if (g == 5) {
                    S[StdCol::IntegrationFerien] += z2;
                    S[StdCol::ZusatzIntegrationFerien] += x * z2;
                }
            }
        }
    }
}

// Counts the months with at least one child and keeps the number, which is the divisor of the
// yearly means.
int bobelegungsdaten::countbetreuungsmonate()
{
    nbetreuungsmonate = 0;
    for (int m = 1; m <= 12; ++m)
        if (akinder[m][KiCol::Kinder] > 0)
            ++nbetreuungsmonate;
    return nbetreuungsmonate;
}

int bobelegungsdaten::getmaxbehindertekinder() const
{
    double best = 0;
    for (int m = 1; m <= 12; ++m)
        best = qMax(best, akinder[m][KiCol::Integrativ]);
    return int(best);
}

// Builds the yearly rows from the finished month rows. Means are taken over the months with
// children: 20 children in each of 10 months give 20, not 200 / 12. It also changes month rows, as
// it clears integration columns below the threshold.
bool bobelegungsdaten::sumkitajahrbelegungsdaten()
{
    auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    // Without a month with children the divisor would be 0, so 12 stands in.
    if (countbetreuungsmonate() == 0)
        nbetreuungsmonate = 12;
    const double bm = nbetreuungsmonate;
    llandkita = false;
    for (int m = 1; m <= 12; ++m) {
        if (akinder[m][KiCol::Kinder] < obf->getmaxlandkinder(nabrjahr, m)) {
            llandkita = true;
            // Month 4 of the year 2012 is December, so from January 2013 on the regular hours and
            // children are used instead of all of them.
            const bool old = nabrjahr <= 2011 || (nabrjahr == 2012 && m <= 4);
            astunden[m][StdCol::StundenLand] =
                old ? obf->calcbustdland(nabrjahr, m, astunden[m][StdCol::Stunden],
                                         int(akinder[m][KiCol::Kinder]), int(akinder[m][KiCol::Kinder]))
                    : obf->calcbustdland(nabrjahr, m, astunden[m][StdCol::StundenKibigRegel],
                                         int(akinder[m][KiCol::Kinder]), int(akinder[m][KiCol::KibigRegel]));
        }
    }
    // The counts by weighting and by time category are averaged.
    for (int c = int(KiCol::Kinder); c <= int(KiCol::Zeitkat12); ++c) {
        // The columns between Integrativ and MitZeitkat are not averaged here.
        if (c > int(KiCol::Integrativ) && c < int(KiCol::MitZeitkat))
            continue;
        double sum = 0;
        for (int m = 1; m <= 12; ++m)
            sum += akinder[m][KiCol(c)];
        akinder[13][KiCol(c)] = round2(sum / bm);
    }
    // The yearly mean divides all hours by all children, so fuller months weigh more: 10 children
    // with 6 hours in one month and 30 with 8 in another give 300 / 40 = 7.5, not 7.
    double allHours = 0, allChildren = 0;
    for (int m = 1; m <= 12; ++m) {
        double hours = 0;
        for (int i = 1; i <= 12; ++i)
            hours += (i + 1) * akinder[m][kiZeitkat(i)];
        allHours += hours;
        allChildren += akinder[m][KiCol::MitZeitkat];
        if (akinder[m][KiCol::MitZeitkat] > 0)
            akinder[m][KiCol::MittlereStunden] = round2(hours / akinder[m][KiCol::MitZeitkat]);
    }
    if (allChildren > 0 && allHours / allChildren > 0)
        akinder[13][KiCol::MittlereStunden] = round2(allHours / allChildren);
    for (int c = int(KiCol::Kinder); c <= int(KiCol::KibigRegel); ++c)
        akinder[14][KiCol(c)] = akinder[13][KiCol(c)];
    for (int m = 1; m <= 12; ++m)
        akinder[m][KiCol::AnteilUeberDreiStunden] =
            akinder[m][KiCol::Gefoerdert] > 0
                ? akinder[m][KiCol::UeberDreiStunden] / akinder[m][KiCol::Gefoerdert] * 100
                : 0;
    for (int c = int(StdCol::Stunden); c <= int(StdCol::FoerderfaktorFerien); ++c) {
        double sum = 0;
        for (int m = 1; m <= 12; ++m)
            sum += astunden[m][StdCol(c)];
        astunden[13][StdCol(c)] = sum / bm;
    }
    // The pre-course columns hold the year's sum. This stands after the loop of means so that the
    // sum is what remains.
    for (StdCol c : {StdCol::Vorkurs, StdCol::Vorkurs01, StdCol::Vorkurs04}) {
        double sum = 0;
        for (int m = 1; m <= 12; ++m)
            sum += astunden[m][c];
        astunden[13][c] = sum;
    }
    double sum10 = 0;
    for (int m = 1; m <= 12; ++m)
        sum10 += astunden[m][StdCol::GewichtetOhneIntegration];
    astunden[13][StdCol::GewichtetOhneIntegration] = sum10 / bm;
    double s11 = 0, s12 = 0, s13 = 0, s14 = 0;
    for (int m = 1; m <= 12; ++m) {
        // Integration counts only in months with more than two integrative children, or in
        // district settlement. With two, the month's columns are set to 0; with three, they stay
        // and enter the year.
        if (akinder[m][KiCol::Integrativ] > 2 || lbezirkabrechnung) {
            s11 += astunden[m][StdCol::Integration];
            s12 += astunden[m][StdCol::ZusatzIntegration];
            s13 += astunden[m][StdCol::IntegrationFerien];
            s14 += astunden[m][StdCol::ZusatzIntegrationFerien];
        } else {
            for (int c = int(StdCol::Integration); c <= int(StdCol::ZusatzIntegrationFerien); ++c)
                astunden[m][StdCol(c)] = 0;
        }
    }
    astunden[13][StdCol::Integration] = s11 / bm;
    // The additional share is a sum over the year, while the time factors beside it are means.
    astunden[13][StdCol::ZusatzIntegration] = s12;
    astunden[13][StdCol::IntegrationFerien] = s13 / bm;
    astunden[13][StdCol::ZusatzIntegrationFerien] = s14;
    for (int c = int(StdCol::Stunden); c <= int(StdCol::Frei); ++c)
        astunden[14][StdCol(c)] = astunden[13][StdCol(c)];
    // Comes after the copy, which would otherwise overwrite the holiday figures with the plain
    // ones.
    astunden[14][StdCol::Stunden] = astunden[13][StdCol::StundenFerien];
    astunden[14][StdCol::Gewichtet] = astunden[13][StdCol::GewichtetFerien];
    return nkindercount > 0;
}

// Runs the whole year and picks one month. 15 January 2024 belongs to year 2023, month 5; an
// invalid date means today. nkindercount ends up as the children of that month, so the result can
// be false although the year has children.
bool bobelegungsdaten::getbuchungsstunden(const QDate &ref)
{
    const QDate d = ref.isValid() ? ref : appContext().today();
    const int year = d.month() >= 9 ? d.year() : d.year() - 1;
    const int m = d.month() >= 9 ? d.month() - 8 : d.month() + 4;
    if (getkitajahrbelegungsdaten(year)) {
        nkindercount = int(akinder[m][KiCol::Kinder]);
        ntagesstunden = astunden[m][StdCol::Stunden];
        ntagesstundengew = astunden[m][StdCol::Gewichtet];
        ntagesstundenpgew = astunden[m][StdCol::GewichtetFk];
    }
    return nkindercount > 0;
}

// ---- counting reader ----

bobelegungsdatenreader::bobelegungsdatenreader()
{
    oKB = std::make_unique<bokindbelegung>();
    // As in the figures class, these point into the object just created and must follow it if it
    // is replaced.
    okj = &oKB->okj;
    obf = &oKB->obf;
}

} // namespace kita
