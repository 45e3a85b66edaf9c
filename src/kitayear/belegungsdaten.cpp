/*
 * Adds up children, hours, weightings and places per month of a settlement year, and lists the
 * occupancy of a single day. For a year, oKB reads the bookings and calls back per child;
 * addkindmonatsdaten and the place methods fill astunden, akinder and aplaetze, and
 * sumkitajahrbelegungsdaten derives the summary rows. The municipality figures take a second way:
 * getkibudaten stores the children in oKiBu, and the sumkibudaten methods fill the same tables
 * from there as often as needed. For a day, getbelegungsdaten writes the cursor curBZ, which
 * getbelegungwochentag needs. The ways share tables and counters, so starting one discards the
 * figures of another.
 */
#include "kitayear/belegungsdaten.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/record.h"
#include "data/session.h"
#include "kitayear/abrmonate.h"
#include "kitayear/dbaccess_p.h"
#include "kitayear/engineoptions.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/strings.h"
#include "util/times.h"

#include <QSet>
#include <cmath>
#include <utility>

namespace kita {

namespace {
// Halves go away from zero, as std::round does: 0.125 becomes 0.13.
double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// A step of the occupancy's cursors the store refused: a day short of a child is no day's
// occupancy, so none is left; told once, the store's own text logged.
void occupancyUnwritten(Connection &c, const QString &name, QString storeText = QString())
{
    // A caller that already holds the error text passes it in; otherwise the connection's last
    // error is fetched here, before the drop below uses the connection again.
    if (storeText.isEmpty())
        storeText = c.lastError();
    qCWarning(lcData, "Die Belegung konnte nicht zusammengestellt werden (%s): %s", qUtf8Printable(name),
              qUtf8Printable(storeText));
    cursor::drop(c, name);
    MsgErr(QStringLiteral("Die Belegung des Stichtags konnte nicht zusammengestellt werden."));
}
} // namespace

boextbelegungsdaten::boextbelegungsdaten()
{
    Init();
}

// okj and obf point into the object oKB owns, so they have to be set again whenever oKB is
// replaced. resetdata sizes the tables by nabrmonate, and the empty mode selects the whole year
// for evaluation.
void boextbelegungsdaten::Init()
{
    oKB = std::make_unique<boextkindbelegung>();
    oKiBu = std::make_unique<boKiBuDaten>();
    oGD = std::make_unique<boGemeindeDaten>();
    okj = &oKB->okj;
    obf = &oKB->obf;
    resetdata();
    setabrmonate(QString());
}

// The title takes nabrjahr as it stands at this moment, so the year has to be set before the log
// is opened. llog is what makes addkindmonatsdaten write its lines.
void boextbelegungsdaten::logopen(const QString &file)
{
    oLog = std::make_unique<xlogfile>();
    oLog->start(file, m_logtitle + QString::number(nabrjahr));
    llog = true;
}

void boextbelegungsdaten::logclose()
{
    if (oLog)
        oLog->end();
    oLog.reset();
    llog = false;
}

void boextbelegungsdaten::logkindmonat(const QString &kindname, int monat, double hours, double weight)
{
    if (!oLog)
        return;
    // The name is cut to 40 characters and padded to 41, so the month column lines up and at least
    // one blank separates the two.
    oLog->add(QStringLiteral("Kind: ") + kindname.left(40).leftJustified(41) + u':' + astr(monat) +
              QStringLiteral(" = ") + astr(hours) + QStringLiteral(" - ") + astr(weight));
}

void boextbelegungsdaten::setabrmonate(const QString &mode)
{
    // The qualified name reaches the template for year objects; unqualified, the name would find
    // this member, which takes the mode alone.
    kita::setabrmonate(*this, mode);
}

// Index 0 stays unused, so months are addressed from 1. astunden and akinder get two more rows
// behind the months, for the sums at nsumidx and a second summary after it: with 16 months there
// are 19 rows, the sums in 17 and 18. aplaetze has months only. azgki holds 12 time categories by
// month and weighting at (m - 1) * 5 + gew, so month 16 with weighting 5 is index 80, the last
// one.
void boextbelegungsdaten::resetdata()
{
    const size_t rows = size_t(nabrmonate) + 3;
    astunden.assign(rows, {});
    akinder.assign(rows, {});
    aplaetze.assign(size_t(nabrmonate) + 1, {});
    azgki.assign(13, std::vector<int>(size_t(nabrmonate) * 5 + 1, 0));
    for (auto &r : aebekinder)
        r.fill(0);
    nkindercount = 0;
    nbetreuungsmonate = 0;
    ntagesstunden = ntagesstundengew = ntagesstundenpgew = 0;
    llandkita = lferienbuchungen = lkurzzeitbuchungen = false;
}

// The steps build on each other: nabrmonate decides the evaluated months and the index of the sums
// in setabrmonate, and the size of the tables in resetdata. Run in another order, nsumidx could
// point behind tables sized for 12 months.
void boextbelegungsdaten::initkitajahrbelegungsdaten(int year, const QString &mode)
{
    nabrjahr = year;
    cmode = mode;
    nabrmonate = year > 2012 ? 16 : 12;
    setabrmonate(mode);
    resetdata();
    setkindbelegungsfilter();
    oKB->setbuchungsjahr(year, QString(), mode);
    // Mode B evaluates no month after 12, so oKB gets 12 as its reference month there and
    // otherwise the last month of its own year.
    oKB->nfbbezugsmonat = mode == u"B" ? 12 : oKB->nabrmonate;
}

// oKB works with its own copies of the filters. A filter changed on this object takes effect when
// this method runs again, which both year reads do before they fetch the bookings.
void boextbelegungsdaten::setkindbelegungsfilter()
{
    oKB->lbaykibigzeitkat = true;
    oKB->lmanbereichsfilter = lmanbereichsfilter;
    oKB->cbuchungsfilter = cbuchungsfilter;
    oKB->cbuchungsfilterparams = cbuchungsfilterparams;
    oKB->nmbnr = nmbnr;
}

bool boextbelegungsdaten::getkitajahrbelegungsdaten(int year, const QString &mode)
{
    initkitajahrbelegungsdaten(year, mode);
    QList<KbSatz> rows;
    // A cursor dropped right after the read need not be made.
    const bool ohnecursor = std::exchange(oKB->lohnecursor, lclosecurkb);
    const bool read = oKB->readbuchungsdaten(0, rows, QStringLiteral("curKB"));
    oKB->lohnecursor = ohnecursor;
    // The scan sets oKB to one child after another and calls back for each, so
    // addkindkitajahrdaten reads the child from oKB and not from its argument. If the read fails,
    // the sums are still formed over zeros and the result is false, since nkindercount stays 0.
    if (read)
        oKB->scanbuchungsdaten(rows, [this](const KbSatz &) { addkindkitajahrdaten(); });
    if (lclosecurkb)
        if (Session *s = currentSession(); s && s->isOpen())
            cursor::drop(s->connection(), QStringLiteral("curKB"));
    return sumkitajahrbelegungsdaten();
}

namespace {

// The number of a weighting code ("08"): its one or two digits read directly, any other
// text as QString::toInt reads it. Asked for every month of every child.
int codeNumber(const QString &code)
{
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (code.size() == 1 && digit(code[0]))
        return code[0].unicode() - u'0';
    if (code.size() == 2 && digit(code[0]) && digit(code[1]))
        return (code[0].unicode() - u'0') * 10 + (code[1].unicode() - u'0');
    // Empty text or text that is no number gives 0, which addkindmonatsdaten treats as one of the
    // regular codes.
    return code.toInt();
}

} // namespace

// Takes over the child that oKB currently holds, so it is valid only during the scan. The child is
// counted once, even if none of its months has a time category; the months are added one by one.
void boextbelegungsdaten::addkindkitajahrdaten()
{
    boextkindbelegung &kb = *oKB;
    ++nkindercount;
    if (kb.lferienbuchungen)
        lferienbuchungen = true;
    if (kb.lkurzzeitbuchungen)
        lkurzzeitbuchungen = true;
    // Both objects have their own number of months; the smaller one keeps the indexes inside the
    // tables of both.
    const int months = qMin(nabrmonate, kb.nabrmonate);
    for (int m = 1; m <= months; ++m) {
        const int gew = kb.agf[m];
        const int kibig = codeNumber(kb.agfkibig[m]);
        const int k = kb.getmonatszeitkat(m);
        // k feeds the normal columns and the counts, kfull the columns ending in Ferien. Either
        // can be 0 while the other is not, so addkindmonatsdaten handles them in separate blocks.
        const int kfull = kb.getmonatszeitkat(m, true, true);
        // A district case needs both the letter Z in the month's weighting text and weighting 5;
        // the letter alone changes nothing.
        const bool district = kb.agew[m].contains(u'Z') && gew == 5;
        const bool funded = kb.afoerd[m] == u"J";
        const bool subsidy = kb.aebzuschuss[m] == 1;
        addkindmonatsdaten(m, gew, kibig, k, kfull, funded, subsidy, kb.avorschulkind[m] == 1, kb.nvorkurs,
                           district, kb.aber[m], kb.ckindname);
        // Without a time category the child occupies no place in this month, so the place columns
        // stay in step with the child count.
        if (k > 0) {
            addkindplatz(m, kb.apl[m].places, kb.apl[m].code);
            addkindplatzeingruppierung(m, kb.apl[m].share, kb.apl[m].klasse);
        }
        if ((nabrjahr == 2019 || nabrjahr == 2020) && cmode == u"K" && funded)
            addcoronafoerderdaten(m, kb.aber[m], subsidy);
    }
}

// Adds one month of one child to the tables. The hours are the time category plus 1, so category 5
// means 6 hours; they are added plain, times weight, and times spec, the factor of gewkibig.
// Counts and funding columns are filled beside them. Both year ways end here, so a change affects
// the yearly and the municipality figures alike. A month outside the year is ignored.
void boextbelegungsdaten::addkindmonatsdaten(int m, int gew, int gewkibig, int k, int kfull, bool funded,
                                             bool subsidy, bool vorschulkind, int vorkurs, bool district,
                                             int area, const QString &kindname)
{
    if (m < 1 || m > nabrmonate)
        return;
    double spec = obf->getfkgewfaktor(gewkibig);
    const double base = obf->getgewfaktor(gew);
    double weight = base, x = 0;
    // Only weighting 5 departs from its base factor. In a district settlement a district child
    // weighs 5.5 with a supplement x of 1.0, and other children of weighting 5 keep the base
    // factor without supplement. In any other settlement both values come from the configurable
    // factors, x being what nfoerderfaktor45 exceeds 4.5 by.
    if (gew == 5) {
        if (lbezirkabrechnung) {
            if (district) {
                weight = 5.5;
                x = 1.0;
                if (engineopt::bezirk() != u"MF")
                    spec += 1;
            }
        } else {
            weight = nfaktor45;
            x = nfoerderfaktor45 - 4.5;
        }
    }
    // For these children the extra weight is a fixed 6 per month instead of 1 per hour. At 6 hours
    // both give the same, 6 * 4.5 + 6 = 33 = 6 * 5.5; at 4 hours the fixed form gives 24 instead
    // of 22.
    const bool mfDistrict = district && lbezirkabrechnung && engineopt::bezirk() == u"MF";
    auto &S = astunden[m];
    auto &K = akinder[m];
    const bool u3code = gewkibig == 2 || gewkibig == 5 || gewkibig == 8;
    const bool regularCode = gewkibig == 0 || gewkibig == 3 || gewkibig == 6 || gewkibig == 9;
    if (k > 0) {
        const double h = k + 1, t = obf->getzeitfaktor(k);
        // There are columns for the categories 1 to 12 only. A higher category still counts as a
        // child with its hours below, but not in the columns by category.
        if (k >= 1 && k <= 12) {
            K[KiCol::MitZeitkat] += 1;
            K[kiZeitkat(k)] += 1;
            if (subsidy)
                K[KiCol::Elternzuschuss] += 1;
            if (vorschulkind)
                K[KiCol::Vorschulkind] += 1;
        }
        K[KiCol::Kinder] += 1;
        if (gew >= 1 && gew <= 5) {
            K[kiGewichtung(gew)] += 1;
            // The bound keeps the first index inside azgki, which has rows up to 12.
            if (k <= 12)
                azgki[k][size_t((m - 1) * 5 + gew)] += 1;
        }
        if (h > 3)
            K[KiCol::UeberDreiStunden] += 1;
        S[StdCol::Stunden] += h;
        // The area columns exist for areas 1 to 3; a child with another number is contained in the
        // totals but in no area.
        if (area >= 1 && area <= 3) {
            K[kiBereich(area)] += 1;
            S[stdBereich(area)] += h;
        }
        if (mfDistrict) {
            S[StdCol::Gewichtet] += h * 4.5 + 6;
            S[StdCol::GewichtetFk] += h * spec + 6;
        } else {
            S[StdCol::Gewichtet] += h * weight;
            S[StdCol::GewichtetFk] += h * spec;
        }
        if (llog)
            logkindmonat(kindname, m, h, weight);
        // Here weighting 5 counts as 1.0, so this column shows the weighted hours as if these
        // children had no raised factor.
        S[StdCol::GewichtetOhneIntegration] += h * (gew == 5 ? 1.0 : weight);
        if (funded) {
            // Funding uses the base factor, not weight, which may have been raised above. The
            // raised part is kept apart as x * t in ZusatzIntegration, so that it can be shown and
            // summed on its own.
            S[StdCol::Foerderfaktor] += base * t;
            if (area >= 1 && area <= 3)
                S[foerderBereich(area)] += base * t;
            if (gew == 5) {
                S[StdCol::Integration] += t;
                S[StdCol::ZusatzIntegration] += x * t;
                S[StdCol::FoerderIntegration] += base * t;
            }
            K[KiCol::Gefoerdert] += 1;
            if (vorkurs > 0) {
                // The value of vorkurs says when the course counts: 1 within the span of months, 2
                // after it, 3 in every month. With cdatamode K and a calendar mode other than E
                // the span is 1 to 8, so in month 9 a child with 1 no longer counts and a child
                // with 2 begins to.
                const bool modeE = okj->ckalmode == u"E";
                const int spanFrom = modeE ? 5 : 1;
                const int spanTo = modeE ? 16 : (cdatamode == u"K" ? 8 : 12);
                const bool counted = (vorkurs == 1 && m >= spanFrom && m <= spanTo) ||
                                     (vorkurs == 2 && m > spanTo) || vorkurs == 3;
                if (counted) {
                    // The rate depends on the code, 0.1 for these four and 0.4 for the others.
                    // Each amount goes into the total and into the column of its rate, so the two
                    // rates add up to Vorkurs.
                    if (gewkibig == 3 || gewkibig == 4 || gewkibig == 5 || gewkibig == 9) {
                        S[StdCol::Vorkurs] += base * 0.1;
                        S[StdCol::Vorkurs01] += base * 0.1;
                    } else {
                        S[StdCol::Vorkurs] += base * 0.4;
                        S[StdCol::Vorkurs04] += base * 0.4;
                    }
                }
            }
            if (u3code) {
                // The supplement is a share of the base factor and does not depend on the booked
                // hours; the time factors of these children are collected separately.
                S[StdCol::U3] += base * 0.15;
                S[StdCol::U3Zeitfaktor] += t;
            }
        }
        // sumkitajahrbelegungsdaten passes this pair of hours and children to calcbustdland when a
        // month has few children.
        if (regularCode) {
            S[StdCol::StundenKibigRegel] += h;
            K[KiCol::KibigRegel] += 1;
        }
    }
    // This block repeats the hours and the funding for kfull but counts no child, so heads are not
    // counted twice.
    if (kfull > 0) {
        const double h = kfull + 1, t = obf->getzeitfaktor(kfull);
        S[StdCol::StundenFerien] += h;
        if (mfDistrict) {
            S[StdCol::GewichtetFerien] += h * 4.5 + 6;
            S[StdCol::GewichtetFkFerien] += h * spec + 6;
        } else {
            S[StdCol::GewichtetFerien] += h * weight;
            S[StdCol::GewichtetFkFerien] += h * spec;
        }
        if (funded) {
            S[StdCol::FoerderfaktorFerien] += base * t;
            if (gew == 5) {
                S[StdCol::IntegrationFerien] += t;
                S[StdCol::ZusatzIntegrationFerien] += x * t;
            }
        }
    }
}

void boextbelegungsdaten::addkindplatz(int m, double p, const QString &platzart)
{
    // The letter K marks the place type that goes to column 8 when it stands together with B; the
    // other overload lets a caller choose another letter.
    addkindplatz(m, p, platzart, u'K');
}

// Sorts p places into the columns of the month. Column 1 is the total, and exactly one of 2, 3, 4
// and 7 takes the same amount, so those four add up to it. Column 6 counts children with a T, not
// places. A B is counted besides, in column 5 and in one of 8, 9 and 10. With 1.5 places, "TBK"
// and the letter K, column 6 grows by 1 and the columns 1, 5, 7 and 8 by 1.5.
void boextbelegungsdaten::addkindplatz(int m, double p, const QString &platzart, QChar integrativeCreche)
{
    if (m < 1 || m > nabrmonate)
        return;
    auto &P = aplaetze[m];
    QString kind = platzart;
    kind.remove(u' ');
    P[1] += p;
    if (kind.contains(u'T')) {
        P[6] += 1;
        // T is taken out so that a text of T alone counts as empty and goes to column 2.
        kind.remove(u'T');
    }
    if (kind.contains(u'B')) {
        P[5] += p;
        if (kind.contains(integrativeCreche))
            P[8] += p;
        else if (kind.contains(u'S'))
            P[10] += p;
        else
            P[9] += p;
    }
    if (kind.isEmpty())
        P[2] += p;
    else if (kind.contains(u'K'))
        P[7] += p;
    else if (kind.contains(u'U'))
        P[3] += p;
    else if (kind.contains(u'S'))
        P[4] += p;
    else
        P[2] += p;
}

void boextbelegungsdaten::addkindplatzeingruppierung(int m, double p, const QString &platzart)
{
    if (m < 1 || m > nabrmonate)
        return;
    auto &P = aplaetze[m];
    if (platzart.contains(u'I'))
        P[13] += p;
    else if (platzart.contains(u'U'))
        P[12] += p;
    else
        P[11] += p;
}

// Counts a child in a row per month: months 8 to 10 of 2019 are rows 1 to 3 with the marks A, M
// and J, months 5 to 9 of 2020 are rows 1 to 5 with the marks 1 to 5. The child counts only when
// its cebe2020 text holds the mark, so month 9 of 2019 needs an M. Other months leave the table
// alone.
void boextbelegungsdaten::addcoronafoerderdaten(int m, int area, bool subsidy)
{
    int row = 0;
    QString mark;
    if (nabrjahr == 2019 && m >= 8 && m <= 10) {
        row = m - 7;
        mark = QStringLiteral("AMJ").mid(row - 1, 1);
    } else if (nabrjahr == 2020 && m >= 5 && m <= 9) {
        row = m - 4;
        mark = QString::number(row);
    } else {
        return;
    }
    // Area 3 has a group of its own whatever the subsidy; the other areas are split by it.
    const int group = area == 3 ? 3 : (subsidy ? 2 : 1);
    if (oKB->cebe2020.contains(mark))
        aebekinder[row][group] += 1;
}

// Counts the evaluated months with at least one child. The number is the divisor of the averages,
// so months without children do not lower them.
int boextbelegungsdaten::countbetreuungsmonate()
{
    nbetreuungsmonate = 0;
    for (int m = nabrbegmon; m <= nabrendmon; ++m)
        if (akinder[m][KiCol::Kinder] > 0)
            ++nbetreuungsmonate;
    return nbetreuungsmonate;
}

// Expects the month rows complete and writes the summary rows from them, so it runs once after the
// last child. Averages are taken over the months that had children: 20 children in each of 10
// months give 20, not the 16.67 that 12 months would give.
bool boextbelegungsdaten::sumkitajahrbelegungsdaten()
{
    const int S = nsumidx;
    // With no child at all the divisor would be 0; 12 keeps the averages at 0 instead of an
    // invalid number.
    if (countbetreuungsmonate() == 0)
        nbetreuungsmonate = 12;
    const double bm = nbetreuungsmonate;
    llandkita = false;
    for (int m = nabrbegmon; m <= nabrendmon; ++m) {
        // A single month below the limit marks the whole year, but the replacement hours are
        // worked out just for the months that are below it.
        if (akinder[m][KiCol::Kinder] < obf->getmaxlandkinder(nabrjahr, m)) {
            llandkita = true;
            astunden[m][StdCol::StundenLand] =
                obf->calcbustdland(nabrjahr, m, astunden[m][StdCol::StundenKibigRegel],
                                   int(akinder[m][KiCol::Kinder]), int(akinder[m][KiCol::KibigRegel]));
        }
    }
    // The counts by weighting and by time category are averaged.
    for (int c = int(KiCol::Kinder); c <= int(KiCol::Zeitkat12); ++c) {
        // The columns between these two are no counts to be averaged and are left out of the
        // summary row here.
        if (c > int(KiCol::Integrativ) && c < int(KiCol::MitZeitkat))
            continue;
        double sum = 0;
        for (int m = nabrbegmon; m <= nabrendmon; ++m)
            sum += akinder[m][KiCol(c)];
        akinder[S][KiCol(c)] = round2(sum / bm);
    }
    // The mean hours are rebuilt from the counts by category and weighted by children, not taken
    // as a mean of monthly means. If 10 children have 5 hours in one month and 30 have 9 hours in
    // another, the year has (50 + 270) / 40 = 8 hours, not 7.
    double allHours = 0, allChildren = 0;
    for (int m = nabrbegmon; m <= nabrendmon; ++m) {
        double hours = 0;
        for (int k = 1; k <= 12; ++k)
            hours += (k + 1) * akinder[m][kiZeitkat(k)];
        allHours += hours;
        allChildren += akinder[m][KiCol::MitZeitkat];
        if (akinder[m][KiCol::MitZeitkat] > 0)
            akinder[m][KiCol::MittlereStunden] = round2(hours / akinder[m][KiCol::MitZeitkat]);
    }
    if (allChildren > 0)
        akinder[S][KiCol::MittlereStunden] = round2(allHours / allChildren);
    // The second summary row is copied only now, when the yearly mean hours are in place, so both
    // rows carry them.
    akinder[S + 1] = akinder[S];
    for (int m = nabrbegmon; m <= nabrendmon; ++m)
        akinder[m][KiCol::AnteilUeberDreiStunden] =
            akinder[m][KiCol::MitZeitkat] > 0
                ? akinder[m][KiCol::UeberDreiStunden] * 100.0 / akinder[m][KiCol::MitZeitkat]
                : 0.0;
    for (int c = int(StdCol::Stunden); c <= int(StdCol::FoerderfaktorFerien); ++c) {
        double sum = 0;
        for (int m = nabrbegmon; m <= nabrendmon; ++m)
            sum += astunden[m][StdCol(c)];
        astunden[S][StdCol(c)] = sum / bm;
    }
    // These three are yearly totals, not monthly means. They are written after the averaging loop,
    // which could otherwise replace them.
    for (StdCol c : {StdCol::Vorkurs, StdCol::Vorkurs01, StdCol::Vorkurs04}) {
        double sum = 0;
        for (int m = nabrbegmon; m <= nabrendmon; ++m)
            sum += astunden[m][c];
        astunden[S][c] = sum;
    }
    double sum10 = 0;
    for (int m = 1; m <= nabrmonate; ++m)
        sum10 += astunden[m][StdCol::GewichtetOhneIntegration];
    astunden[S][StdCol::GewichtetOhneIntegration] = sum10 / bm;
    // Integration is shown in a district settlement, or once an evaluated month has more than 2
    // children in the column Integrativ. Exactly 2 throughout the year are not enough, and the
    // months' integration columns are then set to 0.
    bool integrative = lbezirkabrechnung;
    for (int m = nabrbegmon; m <= nabrendmon; ++m)
        if (akinder[m][KiCol::Integrativ] > 2)
            integrative = true;
    if (integrative) {
        double s11 = 0, s12 = 0, s13 = 0, s14 = 0;
        for (int m = nabrbegmon; m <= nabrendmon; ++m) {
            s11 += astunden[m][StdCol::Integration];
            s12 += astunden[m][StdCol::ZusatzIntegration];
            s13 += astunden[m][StdCol::IntegrationFerien];
            s14 += astunden[m][StdCol::ZusatzIntegrationFerien];
        }
        // The time factors are averaged over the months, while the supplements are kept as the
        // total of the year.
        astunden[S][StdCol::Integration] = s11 / bm;
        astunden[S][StdCol::ZusatzIntegration] = s12;
        astunden[S][StdCol::IntegrationFerien] = s13 / bm;
        astunden[S][StdCol::ZusatzIntegrationFerien] = s14;
    } else {
        for (int m = nabrbegmon; m <= nabrendmon; ++m)
            for (int c = int(StdCol::Integration); c <= int(StdCol::ZusatzIntegrationFerien); ++c)
                astunden[m][StdCol(c)] = 0;
    }
    // The second summary row repeats the first and then gets the Ferien figures for hours and
    // weighted hours. The copy has to come first, or it would overwrite them.
    for (int c = int(StdCol::Stunden); c <= int(StdCol::StundenBereich3); ++c)
        astunden[S + 1][StdCol(c)] = astunden[S][StdCol(c)];
    astunden[S + 1][StdCol::Stunden] = astunden[S][StdCol::StundenFerien];
    astunden[S + 1][StdCol::Gewichtet] = astunden[S][StdCol::GewichtetFerien];
    return nkindercount > 0;
}

// Any row outside the table, row 0 included, reads as 0. The summary rows are reached through
// nsumidx and nsumidx + 1.
double boextbelegungsdaten::stunden(int m, StdCol c) const
{
    return m >= 1 && size_t(m) < astunden.size() ? astunden[size_t(m)][c] : 0.0;
}

double boextbelegungsdaten::kinder(int m, KiCol c) const
{
    return m >= 1 && size_t(m) < akinder.size() ? akinder[size_t(m)][c] : 0.0;
}

// Looks at all months of the year, also those the mode does not evaluate, and not at the averaged
// summary rows.
int boextbelegungsdaten::getmaxbehindertekinder() const
{
    double best = 0;
    for (int m = 1; m <= nabrmonate; ++m)
        best = qMax(best, akinder[m][KiCol::Integrativ]);
    return int(best);
}

// Evaluates the whole settlement year that contains the day and then picks the day's month, so it
// replaces all figures this object held before. For a month of the year nkindercount changes its
// meaning from the children of the year to those of that month.
bool boextbelegungsdaten::getbuchungsstunden(const QDate &ref)
{
    const QDate d = ref.isValid() ? ref : appContext().today();
    const int m = okj->getmonatimkitajahr(d, false);
    // A settlement year is named after the calendar year of its September: 15 March 2024 belongs
    // to 2023, 1 September 2024 to 2024.
    const int year = d.month() >= 9 ? d.year() : d.year() - 1;
    if (getkitajahrbelegungsdaten(year) && m >= 1 && m <= nabrmonate) {
        nkindercount = int(akinder[m][KiCol::Kinder]);
        ntagesstunden = astunden[m][StdCol::Stunden];
        ntagesstundengew = astunden[m][StdCol::Gewichtet];
        ntagesstundenpgew = astunden[m][StdCol::GewichtetFk];
    }
    return nkindercount > 0;
}

qint64 boextbelegungsdaten::getmanbereichsnr() const
{
    return nmbnr > 0 ? nmbnr : engineopt::manbernr();
}

// Writes the tables turned round: a line holds one column of the table, with the months and both
// summary rows side by side. A tab follows every cell and a carriage return ends the line; an
// empty line parts the hours from the children.
QString boextbelegungsdaten::getarraytext() const
{
    QString out;
    const int rows = nabrmonate + 2;
    const auto cell = [](double v) {
        // Whole values are written as integers, so 12.0 appears as 12.
        return typetostr(v == std::floor(v) ? Value(qint64(v)) : Value(v)) + u'\t';
    };
    for (int c = int(StdCol::Stunden); c <= int(StdCol::FoerderIntegration); ++c) {
        for (int r = 1; r <= rows; ++r)
            out += cell(astunden[r][StdCol(c)]);
        out += u'\r';
    }
    out += u'\r';
    for (int c = int(KiCol::Kinder); c <= int(KiCol::Vorschulkind); ++c) {
        for (int r = 1; r <= rows; ++r)
            out += cell(akinder[r][KiCol(c)]);
        out += u'\r';
    }
    return out;
}

// ---- municipality figures ----

bool boextbelegungsdaten::getkibudaten(int year)
{
    nabrjahr = year;
    setkindbelegungsfilter();
    oKB->setbuchungsjahr(year);
    oKiBu->lexcludeferienbuchungen = oKB->lexcludeferienbuchungen;
    oKiBu->lexcludekurzzeitbuchungen = oKB->lexcludekurzzeitbuchungen;
    oKiBu->nmonate = 16;
    QList<KbSatz> rows;
    if (oKB->readbuchungsdaten(0, rows, QStringLiteral("curKB"))) {
        if (lregistergemeinden)
            oGD->initusedgemeinden();
        // A child has one row per booking, but the tables in oKiBu are sized by children. Three
        // rows of two children make a size of 2.
        QSet<qint64> children;
        for (const KbSatz &r : rows)
            children.insert(r.kindnr);
        oKiBu->dimensionkibudaten(int(children.size()), true);
        oKB->scanbuchungsdaten(rows, [this](const KbSatz &) { oKiBu->addkind(*oKB); });
    } else {
        // Sized for no children, so that nkibucount is not left over from a year read earlier.
        oKiBu->dimensionkibudaten(0, true);
        if (lregistergemeinden)
            oGD->reset();
    }
    if (Session *s = currentSession(); s && s->isOpen())
        cursor::drop(s->connection(), QStringLiteral("curKB"));
    return oKiBu->nkibucount > 0;
}

// Feeds one stored month into the same method as the year scan. Here weighting 5 alone makes a
// district child, without a look at the letter Z, and the columns 11 to 13 of aplaetze stay 0,
// since no classification is added. Children and months count from 1; indexes outside are ignored,
// and 16 is the number of months getkibudaten asks oKiBu for.
void boextbelegungsdaten::addkibudaten(int i, int m)
{
    if (i < 1 || i > oKiBu->nkibucount || m < 1 || m > qMin(nabrmonate, 16))
        return;
    const boKiBuDaten::Monat &mo = oKiBu->amonat[size_t(i)][size_t(m)];
    const int k = mo.zeitfaktor;
    const int kfull =
        nabrjahr > 2009 ? oKiBu->getmonatszeitkat(i, m, true, true) : oKiBu->getmonatszeitkat(i, m, true);
    addkindmonatsdaten(m, mo.gewichtung, mo.gewichtungkibig.toInt(), k, kfull, mo.foerderung == u"J",
                       mo.ebzuschuss == 1, mo.vorschulkind == 1, oKiBu->akind[size_t(i)].vorkurs,
                       mo.gewichtung == 5, mo.bereich, oKiBu->akind[size_t(i)].name);
    if (k > 0)
        addkindplatz(m, mo.platz, mo.platzart);
}

// Rebuilds the tables from the children in oKiBu without reading the database, so getkibudaten has
// to run first.
bool boextbelegungsdaten::sumkibudaten()
{
    resetdata();
    for (int i = 1; i <= oKiBu->nkibucount; ++i) {
        for (int m = 1; m <= nabrmonate; ++m)
            addkibudaten(i, m);
        ++nkindercount;
    }
    return sumkitajahrbelegungsdaten();
}

// The municipality is compared month by month. A child with the months 1 to 6 in one municipality
// and 7 to 12 in another gives each of them its own months and counts as one child in both, so
// these child counts can add up to more than the total of sumkibudaten.
bool boextbelegungsdaten::sumkibudatenofgemeinde(qint64 gemnr)
{
    resetdata();
    for (int i = 1; i <= oKiBu->nkibucount; ++i) {
        bool any = false;
        for (int m = 1; m <= qMin(nabrmonate, 16); ++m) {
            if (oKiBu->amonat[size_t(i)][size_t(m)].gemnr != gemnr)
                continue;
            addkibudaten(i, m);
            any = true;
        }
        if (any)
            ++nkindercount;
    }
    return sumkitajahrbelegungsdaten();
}

// ---- reference day ----

bool boextbelegungsdaten::readbelegungsdaten(const QDate &beg, const QDate &end, qint64 grunr,
                                             QueryResult &rows, const QString &cursorName,
                                             const QString &filter, const Params &filterParams)
{
    // Keeps children present in the range with status + and bookings of the kinds 0 and K. The
    // conditions on area, group and the caller's filter are added only when they are set.
    const auto where = [&](xdatareader &dr) {
        dr.addwherevalidondate(QStringLiteral("k.aufndat"), QStringLiteral("k.austrdat"), beg, Value(end));
        dr.addwherestr(QStringLiteral("k.status = ?"), {QStringLiteral("+")});
        dr.addwherestr(QStringLiteral("b.art in (?, ?)"), {QStringLiteral("0"), QStringLiteral("K")});
        const bool area = lmanbereichsfilter && (nmbnr > 0 || engineopt::manbernr() > 0);
        if (area)
            dr.addwherestr(QStringLiteral("b.mbnr = ?"), {getmanbereichsnr()});
        // In the other cases bookings outside the range stay in the result, and getbelegungsdaten
        // sorts them out by date.
        if (m_compactDay && (area || m_lbelegungsfilter))
            dr.addwherevalidondate(QStringLiteral("b.belvon"), QStringLiteral("b.belbis"), beg, Value(end));
        if (!cbuchungsfilter.trimmed().isEmpty())
            dr.addwherestr(cbuchungsfilter, cbuchungsfilterparams);
        if (grunr > 0) {
            dr.addjoinstr(QStringLiteral("join %d\\gruki gk on gk.kindnr = k.kindnr"));
            dr.addwherestr(QStringLiteral("gk.grunr = ?"), {grunr});
            if (!m_compactDay)
                dr.addwherestr(QStringLiteral("gk.typ = ?"), {QStringLiteral("1")});
            dr.addwherevalidondate(QStringLiteral("gk.gkvon"), QStringLiteral("gk.gkbis"), beg, Value(end));
        }
        if (!filter.trimmed().isEmpty())
            dr.addwherestr(filter, filterParams);
    };
    // The order matters to getbelegungsdaten: the rows of a child have to stand together, with the
    // latest start first. An empty result is reported as false.
    return detail::readKindBelegung(
               cursorName, QString(),
               QStringLiteral(
                   "k.kindnr, k.kindid, k.name, k.vorname, k.aufndat, k.austrdat, k.gebdatum, "
                   "k.ebe2020, b.idnr, b.art, b.belvon, b.belbis, b.zeiten, b.buzeitkat, b.butage, "
                   "b.btmode, b.zkmanu, b.panteil, b.foerdja, b.foerdnein, b.behindert, b.fbezirk, "
                   "b.migration, b.schulkind, b.krippenk, b.keinebzus, b.keinunter3, b.fixunter3, "
                   "b.gemnr"),
               where, QStringLiteral("k.fname, k.kindnr, b.belvon desc, b.art"), rows) &&
           !rows.isEmpty();
}

// Writes one row per child into curBZ and adds up the hours of the day. Children without a valid
// booking are listed and counted too, with 0 hours. Without a valid date the current day is taken.
bool boextbelegungsdaten::getbelegungsdaten(const QDate &ref, qint64 grunr, const QString &filter,
                                            const Params &filterParams)
{
    resetdata();
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    Connection &c = s->connection();
    cursor::drop(c, QStringLiteral("curBZ"));
    const QDate date = ref.isValid() ? ref : appContext().today();
    QueryResult r;
    const bool ok = readbelegungsdaten(date, date, grunr, r, QStringLiteral("curKB"), filter, filterParams);
    cursor::drop(c, QStringLiteral("curKB"));
    if (!ok)
        return false;
    QList<FieldDef> fields = {{QStringLiteral("name"), u'C', 30},    {QStringLiteral("vorname"), u'C', 30},
                              {QStringLiteral("kindnr"), u'I'},      {QStringLiteral("belegungnr"), u'I'},
                              {QStringLiteral("zeiten"), u'C', 250}, {QStringLiteral("gew"), u'N', 2},
                              {QStringLiteral("zeitkat"), u'N', 2}};
    if (m_compactDay)
        fields << FieldDef{QStringLiteral("gebdatum"), u'D'};
    if (!cursor::createEmpty(c, QStringLiteral("curBZ"), fields))
        return false;
    auto ci = [&](const char *n) { return r.columnIndex(QString::fromLatin1(n)); };
    const int iKind = ci("kindnr"), iName = ci("name"), iVor = ci("vorname"), iGeb = ci("gebdatum"),
              iId = ci("idnr"), iVon = ci("belvon"), iBis = ci("belbis"), iZeiten = ci("zeiten"),
              iBuzk = ci("buzeitkat"), iZk = ci("zkmanu"), iBeh = ci("behindert"), iMig = ci("migration"),
              iSchul = ci("schulkind"), iKrip = ci("krippenk"), iKein = ci("keinunter3"),
              iFix = ci("fixunter3");
    boWeekTimes wt;
    // All rows are written in one transaction, so curBZ is either complete or given up.
    Transaction t(c);
    for (int i = 0; i < int(r.size());) {
        const auto &first = r.rows.at(i);
        const qint64 kindnr = first.at(iKind).toInt();
        QHash<QString, Value> out{{QStringLiteral("name"), first.at(iName).toString()},
                                  {QStringLiteral("vorname"), first.at(iVor).toString()},
                                  {QStringLiteral("kindnr"), kindnr},
                                  {QStringLiteral("belegungnr"), 0},
                                  {QStringLiteral("zeiten"), QString()},
                                  {QStringLiteral("gew"), 0},
                                  {QStringLiteral("zeitkat"), 0}};
        if (m_compactDay)
            out.insert(QStringLiteral("gebdatum"), first.at(iGeb).toDate());
        ++nkindercount;
        // Only the newest booking begun by the reference day is looked at.
        int j = i;
        // Finds the end of the child's rows; i then moves there, so every child is handled once.
        for (; j < int(r.size()) && r.rows.at(j).at(iKind).toInt() == kindnr; ++j) {
        }
        for (int k = i; k < j; ++k) {
            const auto &row = r.rows.at(k);
            const QDate von = row.at(iVon).toDate();
            // Later bookings are passed over, and the first one begun by the day decides through
            // the break below. For 15 March, a booking from 1 April is skipped and one from 1
            // January to 28 February is looked at but has ended, so the child gets 0 hours, even
            // if an older booking were still open.
            if (!von.isValid() || von > date)
                continue;
            const QDate bis = row.at(iBis).toDate();
            if (!bis.isValid() || bis >= date) {
                const QString zeiten = row.at(iZeiten).toString();
                int kat = int(row.at(iBuzk).toInt());
                // The category follows from the booked times, unless it was set by hand or no
                // times are entered; then the stored one stays.
                if (!row.at(iZk).toBool() && !zeiten.trimmed().isEmpty()) {
                    wt.strtotimes(zeiten);
                    kat = obf->getzeitkat(wt.summinutes(), 12);
                }
                const int h = obf->getzeitkatstunden(kat);
                const int w = obf->getintgewfaktor(date, first.at(iGeb).toDate(), row.at(iBeh).toBool(),
                                                   row.at(iMig).toBool(), row.at(iSchul).toBool(),
                                                   row.at(iKrip).toBool(), row.at(iKein).toBool(),
                                                   row.at(iFix).toBool());
                const double f = obf->getgewfaktor(w);
                out[QStringLiteral("zeiten")] = zeiten;
                out[QStringLiteral("gew")] = w;
                out[QStringLiteral("zeitkat")] = h;
                out[QStringLiteral("belegungnr")] = row.at(iId).toInt();
                ntagesstunden += h;
                ntagesstundengew += h * f;
                // In this total weighting 5 counts as 1.0: 6 hours at a factor of 4.5 add 27 to
                // the weighted hours above but 6 here.
                ntagesstundenpgew += h * (w == 5 ? 1.0 : f);
            }
            break;
        }
        if (!cursor::append(c, QStringLiteral("curBZ"), out)) {
            t.rollback();
            occupancyUnwritten(c, QStringLiteral("curBZ"));
            // The totals gathered so far belong to a part of the children only, so they are
            // cleared together with the cursor.
            resetdata();
            return false;
        }
        i = j;
    }
    if (!t.commit()) {
        occupancyUnwritten(c, QStringLiteral("curBZ"));
        resetdata();
        return false;
    }
    return nkindercount > 0;
}

// Turns curBZ into the sorted cursor curBZT with the times of one weekday. getbelegungsdaten has
// to run first; curBZ is left in place, so further weekdays can be asked for without reading the
// bookings again.
bool boextbelegungsdaten::getbelegungwochentag(int dow, const QString &sorttype)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    Connection &c = s->connection();
    if (!cursor::exists(c, QStringLiteral("curBZ")))
        return false;
    QueryResult bz;
    if (!cursor::read(c, QStringLiteral("curBZ"), bz) || bz.isEmpty())
        return false;
    QList<FieldDef> fields = cursor::fields(c, QStringLiteral("curBZ"));
    for (const char *n : {"t1v", "t1b", "t2v", "t2b", "tvon", "tbis"})
        fields << FieldDef{QString::fromLatin1(n), u'N', 4};
    // Both cursors go first, so a failure further down does not leave the list of another weekday
    // behind.
    cursor::drop(c, QStringLiteral("curBZWT"));
    cursor::drop(c, QStringLiteral("curBZT"));
    if (!cursor::createEmpty(c, QStringLiteral("curBZWT"), fields))
        return false;
    boWeekTimes wt;
    const int iZeiten = bz.columnIndex(QStringLiteral("zeiten"));
    // Weekdays outside 1 to 7 are moved to the nearest end: 0 becomes 1 and 9 becomes 7.
    const int row = qBound(1, dow, 7);
    Transaction t(c);
    for (const auto &r : bz.rows) {
        QHash<QString, Value> out;
        for (int i = 0; i < bz.columns.size(); ++i)
            out.insert(bz.columns.at(i).name, r.at(i));
        wt.strtotimes(r.at(iZeiten).toString());
        const int t1v = timetomin(wt.celltime(row, 1)), t1b = timetomin(wt.celltime(row, 2)),
                  t2v = timetomin(wt.celltime(row, 3)), t2b = timetomin(wt.celltime(row, 4));
        out.insert(QStringLiteral("t1v"), t1v);
        out.insert(QStringLiteral("t1b"), t1b);
        out.insert(QStringLiteral("t2v"), t2v);
        out.insert(QStringLiteral("t2b"), t2b);
        // A day has up to two spans. Arrival is the start of the first or, without one, of the
        // second; departure is the end of the second or, without one, of the first. With only 480
        // to 720 in the first span, tvon is 480 and tbis 720.
        out.insert(QStringLiteral("tvon"), t1v > 0 ? t1v : t2v);
        out.insert(QStringLiteral("tbis"), t2b > 0 ? t2b : t1b);
        if (!cursor::append(c, QStringLiteral("curBZWT"), out)) {
            t.rollback();
            occupancyUnwritten(c, QStringLiteral("curBZWT"));
            return false;
        }
    }
    if (!t.commit()) {
        occupancyUnwritten(c, QStringLiteral("curBZWT"));
        return false;
    }
    // Nothing or A sorts by name, B by arrival, and any other value by departure; equal times are
    // ordered by name.
    const QString order = sorttype.isEmpty() || sorttype == u"A" ? QStringLiteral("name, vorname")
                          : sorttype == u"B"                     ? QStringLiteral("tvon, name, vorname")
                                                                 : QStringLiteral("tbis, name, vorname");
    QString error;
    const bool ok =
        cursor::create(c, QStringLiteral("curBZT"),
                       QStringLiteral("SELECT * FROM ") + cursor::qualified(QStringLiteral("curBZWT")) +
                           QStringLiteral(" ORDER BY ") + order,
                       {}, {}, &error);
    if (!ok)
        occupancyUnwritten(c, QStringLiteral("curBZWT"), error);
    // curBZWT is just the unsorted step before curBZT and is not needed once the sorted copy was
    // tried.
    cursor::drop(c, QStringLiteral("curBZWT"));
    return ok;
}

} // namespace kita
