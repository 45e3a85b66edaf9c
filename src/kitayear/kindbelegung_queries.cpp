/*
 * Looks up bookings in the 1-based arrays aba and aba_idnr and derives values for each month of
 * the child. Index 0 stands for "no booking" throughout. getmonatsfaktoren walks the child's
 * months, takes the standard booking valid on each month's last day and fills the month arrays for
 * time category, weights, funding, area and places. The month getters and getstatistikpar read
 * those arrays, so it has to run before them. It may also add a flag to a booking row, which later
 * queries on that row then see.
 */
#include "kitayear/dateorder_p.h"
#include "kitayear/engineoptions.h"
#include "kitayear/kindbelegung.h"
#include "util/dates.h"
#include "util/moneytext.h"

#include <cmath>

// What the read bookings of a child give: the booking of a day or month, the
// monthly factors, weights and categories.

namespace kita {

namespace {
using detail::earlierOf;
using detail::laterOf;
} // namespace

// ---- queries ----

int boextkindbelegung::getactivebuchung(const QDate &date, const QString &art) const
{
    // Both ends are inclusive and the first matching row wins, so row order decides when bookings
    // of one kind overlap. An invalid QDate sorts before valid ones, so a row without Bis does not
    // match a real date.
    for (int i = 1; i <= nbuchungen; ++i)
        if (aba[i][AbaCol::BuArt].toString() == art && aba[i][AbaCol::Von].toDate() <= date &&
            aba[i][AbaCol::Bis].toDate() >= date)
            return i;
    return 0;
}

int boextkindbelegung::getactivebuchunginmonat(int monat, const QString &arten) const
{
    // Unlike getactivebuchung this needs only one shared day: a booking that ends on the 3rd still
    // counts for the month.
    const QDate first = okj.geterstertagimkitamonat(monat), last = okj.getletztertagimkitamonat(monat);
    for (int i = 1; i <= nbuchungen; ++i) {
        const QString a = aba[i][AbaCol::BuArt].toString();
        // arten is a set of kinds written as one string: "0K" accepts kind "0" as well as kind
        // "K". The empty kind is ruled out first because every string contains the empty string.
        if (!a.isEmpty() && arten.contains(a) && aba[i][AbaCol::Von].toDate() <= last &&
            aba[i][AbaCol::Bis].toDate() >= first)
            return i;
    }
    return 0;
}

int boextkindbelegung::getbuchungsidx(qint64 idnr) const
{
    for (int i = 1; i <= nbuchungen; ++i)
        if (aba_idnr[i] == idnr)
            return i;
    return 0;
}

Value boextkindbelegung::getbuchungsfeld(int idx, const QString &name) const
{
    // A bad index and an unknown field name both give Value(false), so a caller cannot tell them
    // apart.
    if (idx < 1 || idx > nbuchungen)
        return Value(false);
    static const std::pair<const char *, AbaCol> fields[] = {{"Von", AbaCol::Von},
                                                             {"Bis", AbaCol::Bis},
                                                             {"Minuten", AbaCol::Minuten},
                                                             {"ZeitKat", AbaCol::ZeitKat},
                                                             {"AProzent", AbaCol::AProzent},
                                                             {"Faktoren", AbaCol::Faktoren},
                                                             {"GemNr", AbaCol::GemNr},
                                                             {"BuTage", AbaCol::BuTage},
                                                             {"BuArt", AbaCol::BuArt},
                                                             {"BtMode", AbaCol::BtMode},
                                                             {"Zeiten", AbaCol::Zeiten},
                                                             {"ZKManuell", AbaCol::ZKManuell},
                                                             {"MBNr", AbaCol::MBNr},
                                                             {"Vorschule", AbaCol::Vorschule},
                                                             {"Vorschulkind", AbaCol::Vorschulkind}};
    // The id is kept in aba_idnr, parallel to aba, and therefore has no entry in the column table.
    if (name == u"IdNr")
        return aba_idnr[idx];
    for (const auto &[field, c] : fields)
        if (name == QLatin1String(field))
            return aba[idx][c];
    return Value(false);
}

QString boextkindbelegung::getbuchungsart(int idx) const
{
    return idx >= 1 && idx <= nbuchungen ? aba[idx][AbaCol::BuArt].toString() : QString();
}

qint64 boextkindbelegung::getmanbereichsnr() const
{
    return nmbnr > 0 ? nmbnr : engineopt::manbernr();
}

qint64 boextkindbelegung::getmonatsmanbereich(int monat) const
{
    if (monat < 1 || monat > nabrmonate)
        return 0;
    // getmonatsfaktoren stores the area of the booking valid at month end. If that is 0, the first
    // booking of kind "0" or "K" that touches the month supplies it, for instance one that ended
    // on the 20th.
    if (amb[monat] != 0)
        return amb[monat];
    const int i = getactivebuchunginmonat(monat, QStringLiteral("0K"));
    return i > 0 ? aba[i][AbaCol::MBNr].toInt() : 0;
}

qint64 boextkindbelegung::getmonatsgemeinde(int monat) const
{
    return monat >= 1 && monat <= nabrmonate ? agem[monat] : 0;
}

Value boextkindbelegung::getmonatsgewichtung(int monat, bool kibig) const
{
    // The type of the fallback follows kibig, because agfkibig holds strings and agf holds
    // numbers.
    if (monat < 1 || monat > nabrmonate)
        return kibig ? Value(QString()) : Value(0);
    return kibig ? Value(agfkibig[monat]) : Value(agf[monat]);
}

// Counts months with a standard booking on their last day, within the child's stay and the year
// chosen by mode: calendar year for "K", care year for "B" and "A", otherwise the kita year.
int boextkindbelegung::getbuchungsmonate(const QString &mode) const
{
    QDate pb = dkitajahrbeg, pe = dkitajahrend;
    if (mode == u"K") {
        pb = okj.dkalenderjahrbeg;
        pe = okj.dkalenderjahrend;
    } else if (mode == u"B" || mode == u"A") {
        pb = okj.dbetreuungsjahrbeg;
        pe = okj.dbetreuungsjahrend;
    }
    const QDate b = laterOf(pb, dkindbegdatum);
    // A last month that is not complete is dropped: an end on 15 March becomes the last day of
    // February, while 31 March stays. The first month is not cut in this way.
    QDate e = dkindenddatum == DateLastDayOfMonth(dkindenddatum)
                  ? dkindenddatum
                  : DateFirstDayOfMonth(dkindenddatum).addDays(-1);
    e = earlierOf(e, pe);
    int first = 0, last = 0;
    for (int n = 1; n <= nabrmonate; ++n) {
        if (b >= okj.geterstertagimkitamonat(n) && b <= okj.getletztertagimkitamonat(n))
            first = n;
        if (e >= okj.geterstertagimkitamonat(n) && e <= okj.getletztertagimkitamonat(n))
            last = n;
    }
    // first or last stays 0 when its date lies outside the months 1 to nabrmonate; first > last
    // arises when the stay has no complete month left in the period.
    if (first == 0 || last == 0 || first > last)
        return 0;
    int count = 0;
    for (int m = first; m <= last; ++m)
        if (getactivebuchung(okj.getletztertagimkitamonat(m), QStringLiteral("0")) > 0)
            ++count;
    return count;
}

// ---- monthly values ----

bool boextkindbelegung::ismonatbetreuungsjahrwechsel(int monat) const
{
    return cabrmode == u"E" ? monat == 5 : monat == 13;
}

// Fills the month arrays from the child's first to last month. The loop carries state from month
// to month (ignorekk, exception, firstBooked), so the months must be handled in ascending order.
void boextkindbelegung::getmonatsfaktoren()
{
    nbumonate = nbuabrmonate = 0;
    bool ignorekk = true;
    bool exception = false;
    dzuschussberechtigtab = obf.getzuschussberechtigtab(dkindgebdatum);
    int firstBooked = 1;
    if (!setkindbeginnundendmonat())
        return;
    const bool tagespflege = einrartOption() == u"T"; // once for the child's months
    for (int m = nkindbegmonat; m <= nkindendmonat; ++m) {
        const bool wechsel = ismonatbetreuungsjahrwechsel(m);
        if (wechsel) {
            ignorekk = true;
            // nbumonate is raised before it is compared below, so the next booked month will have
            // this number. With 12 booked months so far, firstBooked becomes 13, even if unbooked
            // months come in between.
            firstBooked = nbumonate + 1;
        }
        const QDate ref = okj.getletztertagimkitamonat(m);
        const int idx = getactivebuchung(ref, QStringLiteral("0"));
        // A month without a standard booking gets only the "?" mark; its other array entries are
        // left as they were and it is not counted.
        if (idx == 0) {
            afoerd[m] = QStringLiteral("?");
            continue;
        }
        ++nbumonate;
        if (m >= nbegmonth)
            ++nbuabrmonate;
        abf[m] = getzeitfaktor(ref, idx);
        // Flag F is looked up in month 1 and again in the month the care year changes; the answer
        // then holds for the months that follow.
        if ((!exception && m == 1) || wechsel)
            exception = flagsOf(idx).contains(u'F');
        // Writes F into the booking row itself, so other months that use the same booking see it
        // too. This must come before flags is read, or the weights of this month would miss it.
        if (exception && flagsOf(idx).contains(u'K') && !flagsOf(idx).contains(u'F'))
            aba[idx][AbaCol::Faktoren] = flagsOf(idx) + u'F';
        const QString flags = flagsOf(idx);
        agf[m] = int(getgewichtungskat(ref, flags, ignorekk, false, tagespflege).toInt());
        agfkibig[m] = getgewichtungskat(ref, flags, ignorekk, true).toString();
        agew[m] = flags;
        aber[m] = getbereichskat(flags);
        // Flag K counts only after the first booked month of the care year came out as 4 or "08".
        // That month itself is weighted while K is still ignored, so this test must follow the two
        // weight calls.
        if (nbumonate == firstBooked && (agf[m] == 4 || agfkibig[m] == u"08"))
            ignorekk = false;
        afoerd[m] = getfoerderungjanein(ref, abf[m], flags);
        agem[m] = aba[idx][AbaCol::GemNr].toInt();
        avorschulkind[m] = int(aba[idx][AbaCol::Vorschulkind].toInt());
        // No subsidy date (no birth date, child-minding) means no entitlement.
        if (!flags.contains(u'S') && !flags.contains(u'E') && dzuschussberechtigtab.isValid() &&
            ref >= dzuschussberechtigtab)
            aebzuschuss[m] = 1;
        amb[m] = aba[idx][AbaCol::MBNr].toInt();
        setbelegtenplatz(m, flags, aba[idx][AbaCol::PlSplitt].toInt() == 1,
                         aba[idx][AbaCol::EinrArt].toString(), ref);
    }
    carryunter3kibig();
}

void boextkindbelegung::carryunter3kibig()
{
    // Searches backwards for the last month with "08", "05" or "02"; earlier months with "06" or
    // "09" then become "08". The sequence 09, 09, 08, 09 turns into 08, 08, 08, 09.
    int lastU3 = 0;
    for (int m = nkindendmonat; m >= nkindbegmonat; --m) {
        if (agfkibig[m] == u"08" || agfkibig[m] == u"05" || agfkibig[m] == u"02") {
            lastU3 = m;
            break;
        }
    }
    if (lastU3 > nkindbegmonat)
        for (int m = nkindbegmonat; m <= lastU3; ++m)
            if (agfkibig[m] == u"06" || agfkibig[m] == u"09")
                agfkibig[m] = QStringLiteral("08");
}

int boextkindbelegung::getzeitfaktor(const QDate &ref, int idx) const
{
    if (idx < 1 || idx > nbuchungen)
        return 0;
    // With alternative bookings the category is recalculated for the date ref; otherwise the
    // stored category is used unchanged.
    if (lalternativbuchungen)
        return getalternativzeitfaktor(ref, int(aba[idx][AbaCol::Minuten].toInt()),
                                       int(aba[idx][AbaCol::ZeitKat].toInt()));
    return int(aba[idx][AbaCol::ZeitKat].toInt());
}

// Averages the weekly minutes of the standard booking and the active "A" and "B" bookings,
// weighted by percent. The standard booking gets what the others leave of 100, so without them the
// result rests on it alone.
int boextkindbelegung::getalternativzeitfaktor(const QDate &date, int stdmin, int stdzeitkat) const
{
    auto minutesOf = [&](int minutes, int k) {
        // Without minutes, the hours of the time category are used: one hour on five days is 300
        // minutes.
        return minutes > 0 ? qint64(minutes) : qint64(obf.getzeitkatstunden(k)) * 300;
    };
    qint64 num = 0;
    int shares = 0;
    for (const QString &art : {QStringLiteral("A"), QStringLiteral("B")}) {
        if (!cbuchungsarten.contains(art))
            continue;
        const int i = getactivebuchung(date, art);
        if (i == 0)
            continue;
        const int share = int(aba[i][AbaCol::AProzent].toInt());
        num += minutesOf(int(aba[i][AbaCol::Minuten].toInt()), int(aba[i][AbaCol::ZeitKat].toInt())) * share;
        shares += share;
    }
    num += minutesOf(stdmin, stdzeitkat) * (100 - shares);
    // Dividing by 300 turns weekly minutes into daily hours, and by 100 removes the percent.
    // Standard 1500 minutes with 20 percent of 2400 gives 48000 + 120000 = 168000, and 168000 /
    // 30000 = 5.6 hours. The fraction is passed on undivided, so nothing is rounded here.
    return zeitkatOfRatio(num, 300 * 100, 12);
}

Value boextkindbelegung::getgewichtungskat(const QDate &ref, const QString &f, bool ignorekk, bool kibig,
                                           std::optional<bool> tagespflege) const
{
    // The flags in one pass: asked twice for every month of every child.
    bool B = false, M = false, S = false, K = false, U = false, F = false;
    for (const QChar c : f) {
        const char16_t u = c.unicode();
        B = B || u == u'B';
        M = M || u == u'M';
        S = S || u == u'S';
        K = K || u == u'K';
        U = U || u == u'U';
        F = F || u == u'F';
    }
    // K is masked before the branches so that both weight systems follow the same rule.
    K = K && !ignorekk;
    if (kibig)
        return obf.getkibiggewfaktor(ref, dkindgebdatum, B, M, S, K, U, F);
    // A caller that loops over months can pass the child-minding answer it has already fetched;
    // the kibig branch does not use it.
    if (tagespflege)
        return obf.getintgewfaktor(*tagespflege, ref, dkindgebdatum, B, M, S, K, U, F);
    return obf.getintgewfaktor(ref, dkindgebdatum, B, M, S, K, U, F);
}

QString boextkindbelegung::getfoerderungjanein(const QDate &ref, int zeitkat, const QString &f) const
{
    const int age = obf.getgewalter(ref, dkindgebdatum, f.contains(u'K'), false);
    // For short bookings of children from three who are not at school the default is reversed: "N"
    // unless flag J is set. At age 4 without flags, category 2 gives "N" and category 3 gives "J".
    if ((zeitkat == 1 || zeitkat == 2) && !f.contains(u'S') && age >= 3)
        return f.contains(u'J') ? QStringLiteral("J") : QStringLiteral("N");
    return f.contains(u'N') ? QStringLiteral("N") : QStringLiteral("J");
}

int boextkindbelegung::getbereichskat(const QString &f)
{
    // K is tested before S, so a booking with both flags gives 2.
    return f.contains(u'K') ? 2 : f.contains(u'S') ? 3 : 1;
}

bool boextkindbelegung::isschulkind(int idx) const
{
    // The range test comes first, so index 0 from a failed lookup gives false instead of reading a
    // row.
    return idx >= 1 && idx <= nbuchungen && flagsOf(idx).contains(u'S');
}

bool boextkindbelegung::iskrippenkind(int idx) const
{
    return idx >= 1 && idx <= nbuchungen && flagsOf(idx).contains(u'K');
}

bool boextkindbelegung::isohneebzuschuss(int idx) const
{
    return idx >= 1 && idx <= nbuchungen && flagsOf(idx).contains(u'E');
}

// Works out how many places the child takes in this month and a letter code for the reason. The
// steps build on each other: age and facility kind first, then flag B, which may replace the
// number, and halving for a split place last.
void boextkindbelegung::setbelegtenplatz(int monat, const QString &gew, bool splitt, const QString &einrart,
                                         const QDate &ref)
{
    if (monat < 1 || monat > nabrmonate)
        return;
    QString code;
    const int age = getAlter(dkindgebdatum, ref);
    const double share = splitt ? 0.5 : 1.0;
    // Flag B takes precedence over age here, so a two-year-old with B is in class "I", not "U".
    const QString klasse = gew.contains(u'B') ? QStringLiteral("I")
                           : age < 3          ? QStringLiteral("U")
                                              : QStringLiteral("R");
    double places;
    if (einrart == u"K") {
        places = 1;
        code = QStringLiteral("K");
    } else if (age < 2) {
        places = 2;
    } else if (age > 2) {
        places = 1;
    } else if (pl2modeOption() == u"2") {
        // Only at age two does the option matter. With "2", a child who turned two on 10 March
        // takes two places until 9 September and one from 10 September.
        places = ref >= addMonths(addYears(dkindgebdatum, 2), 6) ? 1 : 2;
    } else {
        places = 2;
    }
    // The code becomes "U" even if the number is then cut back to 1. S is added only when two
    // places were not reached, so "US" does not occur.
    if (places == 2) {
        code = QStringLiteral("U");
        if (einrartOption() == u"S" && (m_compactPlaces || !fixu3zweiplaetzeOption()))
            places = 1;
    } else if (gew.contains(u'S')) {
        code += u'S';
    }
    if (gew.contains(u'B')) {
        code += u'B';
        const QString pm = plintmodeOption();
        // The option is read differently by facility kind: "5" means 2 places for "K" and 3 for
        // the others. Values not listed keep the number found so far.
        if (pm.toInt() > 1) {
            if (einrart == u"K") {
                if (pm == u"2" || pm == u"5")
                    places = 2;
                else if (pm == u"3")
                    places = 3;
            } else {
                if (pm == u"3" || pm == u"5")
                    places = 3;
                else if (pm == u"2")
                    places = 2;
            }
        }
    }
    if (splitt) {
        // Comes after the B rule so that its number is halved too: 3 places become 1.5.
        places /= 2;
        code += u'T';
    }
    apl[monat] = m_compactPlaces ? Platz{places, code, 0, QString()} : Platz{places, code, share, klasse};
}

int boextkindbelegung::getmonatszeitkat(int monat, bool includeFerien, bool includeKurzzeit) const
{
    if (monat < 1 || monat > nabrmonate)
        return 0;
    int k = abf[monat];
    // The second category replaces the first only if it is higher. Without a regular category the
    // short-time switch decides, otherwise the holiday one: 5 and 8 give 8, or 5 when holiday
    // bookings are excluded and not asked for. A true argument overrides the exclusion.
    if (abff[monat] > k) {
        if (abf[monat] == 0) {
            if (includeKurzzeit || !lexcludekurzzeitbuchungen)
                k = abff[monat];
        } else if (includeFerien || !lexcludeferienbuchungen) {
            k = abff[monat];
        }
    }
    if (lbaykibigzeitkat && k > 9)
        k = 9;
    return k;
}

// Builds two digits of weekly hours, the number of days, flag letters, then "#" and the exact
// hours. For 38.5 hours on 5 days with flag M the text starts with "395M#". It reads abf, so the
// month factors must be there.
QString boextkindbelegung::getstatistikpar(int monat)
{
    if (monat < 1 || monat > nabrmonate)
        return QStringLiteral("   #");
    const int idx = getactivebuchung(okj.getletztertagimkitamonat(monat), QStringLiteral("0"));
    if (idx == 0)
        return QStringLiteral("   #");
    const QString f = flagsOf(idx);
    const bool S = f.contains(u'S'), M = f.contains(u'M'), V = f.contains(u'V');
    const bool manual = aba[idx][AbaCol::ZKManuell].toInt() == 1;
    bool U = false, W = false, X = false;
    int hours = 0, days = 0;
    double exact = 0;
    const QString zeiten = aba[idx][AbaCol::Zeiten].toString();
    if (!zeiten.trimmed().isEmpty()) {
        owt.strtotimes(zeiten);
        const int saved = owt.nweekdays;
        // Day 6 and 7 are to be included, so the week is widened during the evaluation. owt is
        // shared by later calls, hence the old value is put back.
        owt.nweekdays = 7;
        owt.summinutes();
        owt.summinutesvnm();
        hours = int(std::lround(owt.ngeshour));
        exact = std::round(owt.ngeshour * 100.0) / 100.0;
        days = owt.nbeltage;
        W = owt.isbelegungstag(6) || owt.isbelegungstag(7);
        U = owt.ngesminmp >= 30 && !S;
        owt.nweekdays = saved;
    }
    const double betrstd = aba[idx][AbaCol::BetrStd].toDouble();
    const int betrtage = int(aba[idx][AbaCol::BetrTage].toInt());
    // Hours and days entered by hand replace those from the times when they are not 0.
    // m_realHoursFromTimes keeps them out of the exact figure.
    if (manual) {
        if (betrstd != 0) {
            hours = int(std::lround(betrstd));
            if (!m_realHoursFromTimes)
                exact = betrstd;
        }
        if (betrtage != 0)
            days = betrtage;
    }
    // The stored figures also serve as a fallback for bookings that are not manual when the times
    // gave nothing.
    if (hours == 0 && betrstd != 0) {
        hours = int(std::lround(betrstd));
        if (!m_realHoursFromTimes)
            exact = betrstd;
    }
    if (days == 0 && betrtage != 0)
        days = betrtage;
    // Last resort: daily hours of the month's category times five. X marks that hours or days were
    // assumed.
    if (hours == 0) {
        hours = obf.getzeitkatstunden(abf[monat]) * 5;
        X = true;
    }
    if (days == 0) {
        days = 5;
        X = true;
    }
    if (exact == 0)
        exact = hours;
    QString out = QStringLiteral("%1").arg(hours, 2, 10, QChar(u'0')) + QString::number(days);
    if (S)
        out += u'S';
    if (V)
        out += u'V';
    if (M)
        out += u'M';
    if (U)
        out += u'U';
    if (W)
        out += u'W';
    if (X)
        out += u'X';
    return out + u'#' + YToC(Money::fromDouble(exact));
}

double boextkindbelegung::getbuchungsstunden(int monat)
{
    const QString s = getstatistikpar(monat);
    QString digits;
    // Dropping all but the digits makes the decimal separator irrelevant, but relies on two
    // decimals: "38,50" becomes 3850 and then 38.5.
    for (QChar c : s.mid(s.indexOf(u'#') + 1))
        if (c.isDigit())
            digits += c;
    return digits.isEmpty() ? 0.0 : digits.toLongLong() / 100.0;
}

} // namespace kita
