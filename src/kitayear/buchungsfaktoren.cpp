/*
 * Turns a child's dates and flags into a weighting category or a two-digit code, and these into
 * factors, labels and colours; further methods derive time categories, staffing keys and funding
 * sums. Category and code both rest on getgewalter, which fixes the age for a month or, with
 * krippe, for the year from September. Required staff hours use the key from getminas or
 * getminasofkitajahr, where an explicit target beats the dated rules. Funding multiplies
 * getbasiswert by time factors. Many results depend on the active client's options.
 */
#include "kitayear/buchungsfaktoren.h"

#include "data/mandef.h"
#include "kitayear/engineoptions.h"
#include "kitayear/foerderwerte.h"
#include "kitayear/weektimes.h"
#include "util/dates.h"

#include <cmath>

namespace kita {

int rgb(int r, int g, int b)
{
    return r + 256 * g + 65536 * b;
}

namespace {

struct GewComb
{
    const char16_t *id;
    const char16_t *str;
    const char16_t *code;
    int gew;
};
// Each id, str and code occurs once, which combBy needs because it stops at the first match. F, MU
// and 05 are one row with category 4; several rows share a category, so a category cannot lead
// back to an id.
constexpr GewComb kComb[] = {{u"A", u"R", u"00", 1}, {u"B", u"S", u"01", 2},  {u"C", u"U", u"02", 4},
                             {u"D", u"M", u"03", 3}, {u"E", u"MS", u"04", 3}, {u"F", u"MU", u"05", 4},
                             {u"G", u"B", u"06", 5}, {u"H", u"BS", u"07", 5}, {u"I", u"BU", u"08", 5},
                             {u"J", u"BM", u"09", 5}};

// The combination whose column (id, str or code) reads as the text; null when none does.
const GewComb *combBy(const char16_t *GewComb::*column, const QString &text)
{
    for (const auto &c : kComb)
        if (text == QStringView(c.*column))
            return &c;
    return nullptr;
}

// A column of that combination, "" when there is none.
QString combText(const GewComb *c, const char16_t *GewComb::*column)
{
    return c ? QString::fromUtf16(c->*column) : QString();
}

double round2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

} // namespace

// Only category 5 uses ownFactor, and only upward: 6.0 gives 6.0, while 3.0 or 0 gives 4.5. An
// unknown category counts as 1.0.
double bobuchungsfaktoren::getgewfaktor(int gew, double ownFactor) const
{
    switch (gew) {
    case 2:
        return 1.2;
    case 3:
        return 1.3;
    case 4:
        return 2.0;
    case 5:
        return ownFactor > 4.5 ? ownFactor : 4.5;
    default:
        return 1.0;
    }
}

QString bobuchungsfaktoren::getgewbez(int gew) const
{
    if (engineopt::einrart() == u"T")
        return QStringLiteral("Kind in Tagespflege");
    switch (gew) {
    case 2:
        return QStringLiteral("Schulkind");
    case 3:
        return QStringLiteral("Migration");
    case 4:
        return QStringLiteral("unter 3 Jahre");
    case 5:
        return QStringLiteral("Integrativ");
    default:
        return QStringLiteral("Regelkind");
    }
}

int bobuchungsfaktoren::getgewcolor(int gew) const
{
    switch (gew) {
    case 2:
        return rgb(255, 102, 102);
    case 3:
        return rgb(255, 51, 51);
    case 4:
        return rgb(255, 0, 0);
    case 5:
        return rgb(204, 0, 0);
    default:
        return rgb(255, 153, 153);
    }
}

namespace {

// The age class of a child on a reference date (both valid): a function of its four
// arguments alone.
int ageClassOfDates(const QDate &ref, const QDate &birth, bool krippe, bool ausnahme)
{
    if (krippe) {
        const QDate begin = getBeginnOfDivaJahr(ref);
        // The age at the end of the first month holds for the whole year: a birth on 10 September
        // 2016 gives 3 from September 2019 to August 2020.
        const int age = getAlter(birth, DateLastDayOfMonth(begin));
        // With ausnahme a child turning three in that first month stays 2 for the year, since the
        // day before the year began decides.
        if (ausnahme && age == 3)
            return getAlter(birth, begin.addDays(-1));
        return age;
    }
    // The month's last day decides, so a child born on 20 March 2017 counts as 3 for the whole of
    // March 2020. The exception below covers September alone.
    const int age = getAlter(birth, DateLastDayOfMonth(ref));
    if (ausnahme && age == 3 && ref.month() == 9)
        return getAlter(birth, QDate(ref.year(), 8, 31));
    return age;
}

// Completed years from the birth's parts to a day's.
int yearsTo(int by, int bm, int bd, int y, int m, int d)
{
    int years = y - by;
    // The birthday itself completes the year: from 10 September 2017 to 31 August 2020 is 3 minus
    // 1, so 2.
    if (m < bm || (m == bm && d < bd))
        --years;
    return std::max(years, 0);
}

// The same from the dates' parts, taken apart once: asked for every month of every child.
// Dates about the first years of the calendar are left to the dates' own arithmetic.
int ageClass(const QDate &ref, const QDate &birth, bool krippe, bool ausnahme)
{
    int ry = 0, rm = 0, rd = 0, by = 0, bm = 0, bd = 0;
    dateParts(ref, &ry, &rm, &rd);
    dateParts(birth, &by, &bm, &bd);
    // The calendar has no year 0, so plain subtraction of years would be one off across that
    // point.
    if (ry <= 2 || by <= 0)
        return ageClassOfDates(ref, birth, krippe, ausnahme);
    if (krippe) {
        // The Didi year's begin, 1 September, and the last day of its month.
        const int y = rm >= 9 ? ry : ry - 1;
        // January to August belong to the year begun the September before: March 2020 is measured
        // at 30 September 2019. Both branches must give the same ages as ageClassOfDates.
        const int age = yearsTo(by, bm, bd, y, 9, 30);
        if (ausnahme && age == 3)
            return yearsTo(by, bm, bd, y, 8, 31);
        return age;
    }
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int last = rm == 2 && QDate::isLeapYear(ry) ? 29 : kDays[rm - 1];
    const int age = yearsTo(by, bm, bd, ry, rm, last);
    if (ausnahme && age == 3 && rm == 9)
        return yearsTo(by, bm, bd, ry, 8, 31);
    return age;
}

} // namespace

int bobuchungsfaktoren::getgewalter(const QDate &ref, const QDate &birth, bool krippe, bool ausnahme) const
{
    // Without two valid dates the child counts as 3, the lowest age that is not under three.
    if (!birth.isValid() || !ref.isValid())
        return 3;
    // The weightings and the funding of a child's month ask the same age one after another:
    // the last answer of this thread is kept.
    struct Last
    {
        qint64 ref = 0, birth = 0;
        bool krippe = false, ausnahme = false, kept = false;
        int age = 0;
    };
    // One copy per thread needs no lock, and kept tells a real answer from the empty start value.
    // The shortcut holds only while the age depends on nothing but these four values.
    thread_local Last last;
    const qint64 r = ref.toJulianDay(), b = birth.toJulianDay();
    if (!last.kept || last.ref != r || last.birth != b || last.krippe != krippe || last.ausnahme != ausnahme)
        last = {r, b, krippe, ausnahme, true, ageClass(ref, birth, krippe, ausnahme)};
    return last.age;
}

int bobuchungsfaktoren::getintgewfaktor(const QDate &ref, const QDate &birth, bool integrativ, bool migration,
                                        bool schulkind, bool krippe, bool keinunter3, bool ausnahme) const
{
    return getintgewfaktor(engineopt::einrart() == u"T", ref, birth, integrativ, migration, schulkind, krippe,
                           keinunter3, ausnahme);
}

int bobuchungsfaktoren::getintgewfaktor(bool tagespflege, const QDate &ref, const QDate &birth,
                                        bool integrativ, bool migration, bool schulkind, bool krippe,
                                        bool keinunter3, bool ausnahme) const
{
    // The result is a category for getgewfaktor, not a factor: 3 here leads to 1.3.
    if (tagespflege)
        return 3;
    int age = getgewalter(ref, birth, krippe, ausnahme);
    // Lifting the age to 3 before the checks makes such a child skip category 4; with krippe the
    // flag has no effect.
    if (age < 3 && keinunter3 && !krippe)
        age = 3;
    // The checks run from the highest category down and the first hit wins: an integrative child
    // under three gets 5, not 4, and a school child with migration gets 3, not 2.
    if (integrativ)
        return 5;
    if (age < 3)
        return 4;
    if (migration)
        return 3;
    if (schulkind)
        return 2;
    return 1;
}

QString bobuchungsfaktoren::getkibiggewfaktor(const QDate &ref, const QDate &birth, bool integrativ,
                                              bool migration, bool schulkind, bool krippe, bool keinunter3,
                                              bool ausnahme) const
{
    int age = getgewalter(ref, birth, krippe, ausnahme);
    // Up to 2016 the integrative check uses the plain age at the month's end. With krippe, a child
    // born on 10 January 2013 has age 2 in March 2016 (measured at 30 September 2015) but realAge
    // 3, so without other flags the code is 06, not 08. An age above 3 needs no second look, as
    // the month's end is never earlier.
    const int realAge =
        (ref.isValid() && ref.year() > 2016) || age > 3 ? age : getgewalter(ref, birth, false, false);
    // realAge is taken before this line, so keinunter3 turns 02 into 00 and 05 into 03 but leaves
    // 08 for an integrative child whose realAge is under three.
    if (age < 3 && keinunter3 && !krippe)
        age = 3;
    if (integrativ) {
        // A code holds one trait beside integrativ: schulkind wins over age, and age over
        // migration.
        if (schulkind)
            return QStringLiteral("07");
        if (realAge < 3 || (age < 3 && ausnahme))
            return QStringLiteral("08");
        if (migration)
            return QStringLiteral("09");
        return QStringLiteral("06");
    }
    if (migration) {
        if (schulkind)
            return QStringLiteral("04");
        return age < 3 ? QStringLiteral("05") : QStringLiteral("03");
    }
    if (schulkind)
        return QStringLiteral("01");
    return age < 3 ? QStringLiteral("02") : QStringLiteral("00");
}

double bobuchungsfaktoren::getfkgewfaktor(int code) const
{
    // Codes 06 to 09 take the factor of the child's other trait instead of the 4.5 of category 5:
    // 07 gives 1.2, 08 gives 2.0, 09 gives 1.3 and 06 falls to 1.0.
    switch (code) {
    case 2:
    case 5:
    case 8:
        return 2.0;
    case 3:
    case 4:
    case 9:
        return 1.3;
    case 1:
    case 7:
        return 1.2;
    default:
        return 1.0;
    }
}

double bobuchungsfaktoren::getfkgewfaktor(const QString &code) const
{
    // toInt reads base 10, so 08 becomes 8 despite the leading zero; text that is no number
    // becomes 0 and gives 1.0.
    return getfkgewfaktor(code.trimmed().toInt());
}

QString bobuchungsfaktoren::gewstr2gewid(const QString &s) const
{
    return combText(combBy(&GewComb::str, s), &GewComb::id);
}

QString bobuchungsfaktoren::gewid2gewstr(const QString &id) const
{
    return combText(combBy(&GewComb::id, id), &GewComb::str);
}

int bobuchungsfaktoren::gewid2gew(const QString &id) const
{
    const GewComb *c = combBy(&GewComb::id, id);
    return c ? c->gew : 0;
}

QString bobuchungsfaktoren::gewid2kibiggew(const QString &id) const
{
    return combText(combBy(&GewComb::id, id), &GewComb::code);
}

QString bobuchungsfaktoren::kibiggew2gewid(const QString &code) const
{
    return combText(combBy(&GewComb::code, code), &GewComb::id);
}

QString bobuchungsfaktoren::getkibiggewichtung(int gew) const
{
    // A category covers several codes, so one stands for all: 5 gives X06 even where
    // getkibiggewfaktor would say 07, 08 or 09.
    switch (gew) {
    case 5:
        return QStringLiteral("X06");
    case 4:
        return QStringLiteral("X02");
    case 3:
        return QStringLiteral("X03");
    case 2:
        return QStringLiteral("X01");
    case 1:
        return QStringLiteral("X00");
    default:
        return QStringLiteral("null");
    }
}

int bobuchungsfaktoren::getzeitkat(int minutes, int maximum) const
{
    return zeitkatOfRatio(minutes, 300, maximum);
}

QString bobuchungsfaktoren::getzeitkatbez(int k, const QString &format, int maximum, int length) const
{
    QString out;
    // In this mode only categories 2 to 4 have a name, and format and maximum play no part.
    if (engineopt::zeitkatklv()) {
        if (k == 2)
            out = QStringLiteral("kurz");
        else if (k == 3)
            out = QStringLiteral("lang");
        else if (k == 4)
            out = QStringLiteral("verl.");
    } else if (k > 0) {
        if (maximum <= 0)
            maximum = 12;
        if (format == u"W") {
            // Category k spans the hours above k up to k + 1, and the last one is open: with
            // maximum 12, k = 4 reads "bis 5 Stunden" and k = 12 "über 12 Stunden".
            out = k >= maximum
                      ? QStringLiteral("über ") + QString::number(maximum) + QStringLiteral(" Stunden")
                      : QStringLiteral("bis ") + QString::number(k + 1) + QStringLiteral(" Stunden");
        } else {
            QString pre = QStringLiteral("über "), mid = QStringLiteral(" bis incl. "),
                    suf = QStringLiteral(" Stunden");
            if (format == u"S" || format == u"K") {
                pre = QStringLiteral(">");
                mid = QStringLiteral("-");
                suf = format == u"K" ? QStringLiteral(" Std.") : QString();
            } else if (format == u"M" || format == u"N") {
                pre = QStringLiteral(">");
                mid = QStringLiteral(" bis ");
                suf = format == u"N" ? QStringLiteral(" Std.") : QString();
            }
            out = k >= maximum ? pre + QString::number(maximum) + suf
                               : pre + QString::number(k) + mid + QString::number(k + 1) + suf;
        }
    }
    // Pads with blanks and also cuts, so a longer label loses its end and an empty one becomes all
    // blanks.
    if (length > 0)
        out = out.leftJustified(length, u' ', true);
    return out;
}

double bobuchungsfaktoren::getzeitfaktor(int k) const
{
    if (k <= 0)
        return 0.0;
    if (k >= 9)
        return 2.5;
    // Rises by 0.25 per category: 1 gives 0.5, 3 gives 1.0 and 8 gives 2.25.
    return 0.25 * k + 0.25;
}

QString bobuchungsfaktoren::getzeitkatold(int k) const
{
    if (k <= 0)
        return QString();
    // The number 03 is left out: 2 gives 02, 3 gives 04 and 4 gives 05.
    return QStringLiteral("%1").arg(k > 2 ? k + 1 : k, 2, 10, QChar(u'0'));
}

QString bobuchungsfaktoren::getkibigbuchungszeit(int k) const
{
    if (k <= 0)
        return QStringLiteral("null");
    // Counts from 0 and stops at category 9, which keeps it to one digit: 1 gives Y00, while 9 and
    // 12 both give Y08.
    return QStringLiteral("Y0") + QString::number(qMin(k, 9) - 1);
}

QString bobuchungsfaktoren::getartbez(const QString &art) const
{
    if (art == u"0")
        return QStringLiteral("Standard-/Regelbuchung");
    if (art == u"A")
        return QStringLiteral("Alternativbuchung 1 (A)");
    if (art == u"B")
        return QStringLiteral("Alternativbuchung 2 (B)");
    if (art == u"K")
        return QStringLiteral("Kurzzeitbuchung (K)");
    if (art == u"F")
        return QStringLiteral("Ferienbuchung 1 (F)");
    if (art == u"G")
        return QStringLiteral("Ferienbuchung 2 (G)");
    if (art == u"H")
        return QStringLiteral("Ferienbuchung 3 (H)");
    return QString();
}

int bobuchungsfaktoren::getartcolor(const QString &art) const
{
    if (art == u"0")
        return rgb(255, 255, 153);
    if (art == u"A")
        return rgb(255, 204, 153);
    if (art == u"B")
        return rgb(255, 204, 204);
    if (art == u"K")
        return rgb(153, 204, 255);
    if (art == u"F")
        return rgb(51, 204, 153);
    if (art == u"G")
        return rgb(102, 204, 102);
    if (art == u"H")
        return rgb(51, 204, 51);
    return rgb(255, 153, 153);
}

// ---- staffing and funding ----

void bobuchungsfaktoren::setausnpar22()
{
    // The fixed 16 characters match the positions 1 to 16 that getminas and getminasofkitajahr ask
    // of flagAt; a shorter setting is filled with blanks.
    causnpar22 =
        GetManDef(QStringLiteral("AUSNPAR22"), QStringLiteral("DEF"), true).leftJustified(16, u' ', true);
}

void bobuchungsfaktoren::getmandaten()
{
    const qint64 man = engineopt::mannr();
    if (nmannr != man) {
        nmannr = man;
        setausnpar22();
    }
}

double bobuchungsfaktoren::getminas(int year, int month)
{
    // A key in kennzahlen comes first, then the option; 0 means not set. Either one replaces the
    // dated rules below.
    const double soll = kennzahlen.anstellungsschluessel != 0.0 ? kennzahlen.anstellungsschluessel
                                                                : engineopt::nsollanstellungsschluessel();
    if (soll != 0.0)
        return soll;
    if (year < 2008)
        return 12.5;
    if (year == 2008 || (year == 2009 && month < 5)) {
        getmandaten();
        // Positions 1 to 12 stand for the months of 2008 and 13 to 16 for January to April 2009,
        // so March 2009 asks position 15.
        return flagAt(year == 2008 ? month : month + 12) ? 12.5 : 11.5;
    }
    if (year <= 2011)
        return 11.5;
    if (year == 2012)
        return month <= 4 || engineopt::lurbisaug2013() ? 11.5 : 11.0;
    return 11.0;
}

double bobuchungsfaktoren::getminasofkitajahr(int year, bool ignoreExceptions)
{
    const double soll = kennzahlen.anstellungsschluessel != 0.0 ? kennzahlen.anstellungsschluessel
                                                                : engineopt::nsollanstellungsschluessel();
    if (soll != 0.0)
        return soll;
    if (year < 2008)
        return 12.5;
    // One key serves the whole year, so a single set position is enough for 12.5. With
    // ignoreExceptions the year falls through to the 11.5 below.
    if (year == 2008 && !ignoreExceptions) {
        getmandaten();
        for (int p = 3; p <= 12; ++p)
            if (flagAt(p))
                return 12.5;
        return 11.5;
    }
    if (year == 2009 && !ignoreExceptions) {
        getmandaten();
        for (int p = 13; p <= 16; ++p)
            if (flagAt(p))
                return 12.5;
        return 11.5;
    }
    if (year < 2012)
        return 11.5;
    if (year == 2012 && engineopt::lurbisaug2013())
        return 11.5;
    return 11.0;
}

QString bobuchungsfaktoren::getminasbeschreibung(int year) const
{
    if (year > 2011)
        return QStringLiteral("Anstellungsschlüssel (muss <= 11,0 sein, empfohlen 10,0)");
    if (year >= 2008)
        return QStringLiteral("Anstellungsschlüssel (muss <= 11,5 sein, empfohlen 10,0)");
    return QStringLiteral("Anstellungsschlüssel (muss <= 12,5 sein)");
}

double bobuchungsfaktoren::getanstellungsschluessel(double staffHours, double weightedHours) const
{
    // 88 weighted hours and 40 staff hours give 88 / 8 = 11.0. Without staff hours the result is 0
    // instead of a division by zero.
    return staffHours > 0 ? weightedHours / (staffHours / 5.0) : 0.0;
}

double bobuchungsfaktoren::getfachkraftquote(double qualifiedHours, double weightedHours, int yearOrKey,
                                             int month)
{
    if (weightedHours <= 0)
        return 0.0;
    double key;
    // A value under 13 is the key itself, a larger one a year; a month above 12 then asks for the
    // yearly key.
    if (yearOrKey < 13)
        key = yearOrKey;
    else if (month > 12)
        key = getminasofkitajahr(yearOrKey);
    else
        key = getminas(yearOrKey, month);
    // 88 weighted hours at key 11 need 40 staff hours, so 20 qualified hours give 50 percent.
    return qualifiedHours * 100.0 / (weightedHours / key * 5.0);
}

double bobuchungsfaktoren::getmindestfachkraftquote() const
{
    return engineopt::einrart() == u"E" ? 33.0 : 50.0;
}

double bobuchungsfaktoren::getminpersstd(double hours, int year, int month)
{
    return round2(hours * 5.0 / getminas(year, month));
}

double bobuchungsfaktoren::getminfkstd(double hours, int year, int month)
{
    // A month outside 1 to 12 asks for the yearly key without the exceptions. 88 hours at 11.0
    // need 40 staff hours, of which 20, or 13.2 for facility kind E, must be qualified.
    const double key = month < 1 || month > 12 ? getminasofkitajahr(year, true) : getminas(year, month);
    const double m = hours * 5.0 / key;
    return round2(m * (engineopt::einrart() == u"E" ? 0.33 : 0.5));
}

int bobuchungsfaktoren::getmaxlandkinder(int, int) const
{
    return engineopt::einrart() == u"N" ? 22 : 25;
}

int bobuchungsfaktoren::getdsbuzeitkat(int children, double hours) const
{
    if (children <= 0)
        return 0;
    // Hours are sums of whole hours; compare in hundredths to keep whole quotients whole.
    const qint64 h = qint64(std::llround(hours * 100.0));
    const qint64 d = qint64(children) * 100;
    // Integer division rounded up: 45 hours for 10 children give (4500 + 999) / 1000 = 5, and 40
    // hours give exactly 4.
    return int((h + d - 1) / d);
}

double bobuchungsfaktoren::calcbustdland(int year, int month, double hours, int children,
                                         int regularChildren) const
{
    const int limit = getmaxlandkinder(year, month);
    if (children <= 0 || children >= limit)
        return 0.0;
    // From May 2012 the hours are divided among the regular children only, while the total still
    // picks 10 or the limit below.
    const bool regular = year > 2012 || (year == 2012 && month >= 5);
    const int z = getdsbuzeitkat(regular ? regularChildren : children, hours);
    if (z <= 0)
        return 0.0;
    // Fewer than 10 children count as 10, more as the full limit: at z = 5 nine children give 50
    // and twelve give 125 with limit 25.
    return children < 10 ? 10.0 * z : double(limit) * z;
}

double bobuchungsfaktoren::getasland(int year, int month, double staffHours, double hours, int children) const
{
    return getanstellungsschluessel(staffHours, calcbustdland(year, month, hours, children, children));
}

Money bobuchungsfaktoren::getbasiswert(int year, int month) const
{
    // From 2014 on, months after April take the next year's value: April 2014 asks for 2014, May
    // 2014 for 2015.
    const int calendarYear = year >= 2014 && month > 4 ? year + 1 : year;
    return getBasisWert(calendarYear, kennzahlen);
}

Money bobuchungsfaktoren::getfoerderung(double factorSum, int year, int month) const
{
    return (getbasiswert(year, month) * factorSum) / 6;
}

Money bobuchungsfaktoren::getfoerderungland(int children, double hours, int year, int month,
                                            int baseMonth) const
{
    const int limit = getmaxlandkinder(year, month);
    if (children <= 0 || children >= limit)
        return Money();
    const int z = getdsbuzeitkat(children, hours);
    if (z <= 0)
        return Money();
    // z is hours per child rounded up, while category k means more than k up to k + 1, hence z -
    // 1: five hours use category 4 and factor 1.25. With z = 1 the factor and the sum are 0.
    const double f = getzeitfaktor(z - 1);
    const Money base = getbasiswert(year, baseMonth > 0 ? baseMonth : month);
    return (base * ((children < 10 ? 10.0 : double(limit)) * f)) / 6;
}

PreciseMoney bobuchungsfaktoren::getfoerderungland2012(int children, double, int regularChildren,
                                                       double regularHours, int year, int month,
                                                       int baseMonth) const
{
    const int limit = getmaxlandkinder(year, month);
    // The regular children alone set the time category; the total is only compared with the limit
    // and with 10.
    const int z = getdsbuzeitkat(regularChildren, regularHours);
    if (z <= 0 || children >= limit)
        return PreciseMoney();
    const double f = getzeitfaktor(z - 1);
    // Converted before the multiplication, so the product and the division by 6 run in
    // PreciseMoney.
    const PreciseMoney base = PreciseMoney::fromMoney(getbasiswert(year, baseMonth > 0 ? baseMonth : month));
    return (base * ((children < 10 ? 10.0 : double(limit)) * f)) / 6;
}

QDate bobuchungsfaktoren::getzuschussberechtigtab(const QDate &birth) const
{
    if (!birth.isValid() || engineopt::einrart() == u"T")
        return QDate();
    // The day before the birth sets the year: a child born on 1 January 2017 counts as 2016 and
    // gets 1 September 2019, one born a day later 1 September 2020. Years before 2016 share 1
    // April 2019.
    const int y = birth.addDays(-1).year();
    return y < 2016 ? QDate(2019, 4, 1) : QDate(y + 3, 9, 1);
}

bool bobuchungsfaktoren::islangeoeffnungszeit() const
{
    const QString z = engineopt::zeiten();
    if (z.trimmed().isEmpty())
        return false;
    boWeekTimes wt;
    wt.strtotimes(z);
    // The limit is 45 full hours over the summed times, so 44 hours 59 minutes is not enough.
    return wt.summinutes() / 60 >= 45;
}

} // namespace kita
