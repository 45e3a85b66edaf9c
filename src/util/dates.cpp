/*
 * Formats and parses dates, moves and compares them, and works out school-year bounds, ages and
 * holidays. Text output runs through formatDate, which expands a named format to a pattern and
 * replaces its tokens from left to right. An empty date travels as a null QDate, which the
 * functions test for before they calculate, answering with an empty text, zero or a default. Moves
 * by months or years meet in clampedDate, and school-year questions in getBeginnOfDivaJahr. The
 * current day and time come from appContext(), and no function here keeps state between calls.
 */
#include "util/dates.h"

#include "util/appcontext.h"
#include "util/options.h"

#include <QStringView>
#include <algorithm>
#include <cstdlib>

namespace kita {

namespace {

// Written out: the names must not follow the process locale.
const char *const kMonths[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                 "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
// Widths run from three to five characters, so a column cannot count on a fixed length.
const char *const kShortMonths[12] = {"Jan.", "Feb.", "März",  "April", "Mai",  "Juni",
                                      "Juli", "Aug.", "Sept.", "Okt.",  "Nov.", "Dez."};
// Index 0 is Monday, matching QDate::dayOfWeek() less one; the numbers of dayofweek() start at
// Sunday and do not fit here.
const char *const kWeekdays[7] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                  "Freitag", "Samstag",  "Sonntag"};

// The width is a minimum: pad(3, 2) gives "03", while a longer number keeps all its digits.
QString pad(int n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

QDate today()
{
    return appContext().today();
}

// The day of a (year, month) clamped to the month's length, so that moved dates
// never fall into a following month.
QDate clampedDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    // QDate has no year 0, so a move that lands there ends as an empty date.
    if (!first.isValid())
        return QDate();
    // 31 January 2025 moved by one month arrives here as (2025, 2, 31) and becomes 28 February.
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

// Named formats are shorthands for patterns.
QString namedPattern(const QString &format)
{
    if (format.isEmpty() || format == QStringLiteral("M4"))
        return QStringLiteral("tt.mm.jjjj");
    if (format == QStringLiteral("M2") || format == QStringLiteral("M"))
        return QStringLiteral("tt.mm.jj");
    if (format == QStringLiteral("S4"))
        return QStringLiteral("t.m.jjjj");
    if (format == QStringLiteral("S2") || format == QStringLiteral("S"))
        return QStringLiteral("t.m.jj");
    // Unknown text comes back unchanged, and formatDate relies on that to recognise a pattern.
    return format;
}

// Whether the token starts at pos.
bool at(QStringView s, qsizetype pos, QStringView token)
{
    // Near the end of the text mid() gives a shorter or empty view, so a token that no longer fits
    // simply does not match.
    return s.mid(pos).startsWith(token);
}

} // namespace

QString formatDate(const QDate &d, const QString &format)
{
    if (!d.isValid())
        return QString();
    const QString f = format.trimmed();
    if (f == QStringLiteral("L"))
        return QString::number(d.day()) + QStringLiteral(". ") + cnmonat(d.month()) + u' ' + pad(d.year(), 4);

    // A pattern keeps its blanks; only the named formats are matched trimmed.
    const QString named = namedPattern(f);
    // Equality means that no shorthand applied, so the untrimmed text is used. A format of blanks
    // only trims to "" and therefore becomes tt.mm.jjjj.
    const QString pattern = named == f ? format : named;
    const QStringView p(pattern);
    QString out;
    out.reserve(pattern.size() + 16);
    qsizetype i = 0;
    // Longer tokens first at each position; the output is never scanned again.
    while (i < p.size()) {
        // Were "jj" tested first, "jjjj" would print 2025 as "2525". A new token has to stand
        // before every shorter one it begins with.
        if (at(p, i, QStringLiteral("jjjj"))) {
            out += pad(d.year(), 4);
            i += 4;
        } else if (at(p, i, QStringLiteral("jj"))) {
            out += pad(std::abs(d.year()) % 100, 2);
            i += 2;
        } else if (at(p, i, QStringLiteral("mmm")) || at(p, i, QStringLiteral("MMM"))) {
            out += cnmonat(d.month());
            i += 3;
        } else if (at(p, i, QStringLiteral("MMS"))) {
            out += DateShortMonthName(d.month());
            i += 3;
        } else if (at(p, i, QStringLiteral("mm"))) {
            out += pad(d.month(), 2);
            i += 2;
        } else if (at(p, i, QStringLiteral("m"))) {
            out += QString::number(d.month());
            i += 1;
        } else if (at(p, i, QStringLiteral("tt"))) {
            out += pad(d.day(), 2);
            i += 2;
        } else if (at(p, i, QStringLiteral("t"))) {
            out += QString::number(d.day());
            i += 1;
        } else if (at(p, i, QStringLiteral("kw"))) {
            out += pad(d.weekNumber(), 2);
            i += 2;
        } else if (at(p, i, QStringLiteral("WOT"))) {
            out += cndow(d.dayOfWeek());
            i += 3;
        } else if (at(p, i, QStringLiteral("WT"))) {
            out += cndow(d.dayOfWeek()).left(2);
            i += 2;
        } else {
            // A character that starts no token is copied, such as the dots in "tt.mm.jj" or a
            // single "j".
            out += p[i];
            i += 1;
        }
    }
    return out;
}

QString fd4(const QDate &d)
{
    return formatDate(d, QStringLiteral("M4"));
}
QString fd2(const QDate &d)
{
    return formatDate(d, QStringLiteral("M2"));
}

QString DateToC(const QDate &d, int yearDigits)
{
    return formatDate(d, yearDigits == 2 ? QStringLiteral("M2") : QStringLiteral("M4"));
}

QString dtolc(const QDate &d)
{
    return d.isValid() ? fd4(d) : QString(10, QLatin1Char(' '));
}

QString DateToSerial(const QDate &d)
{
    return formatDate(d, QStringLiteral("jjjjmmtt"));
}
QString DateToNum(const QDate &d)
{
    return DateToSerial(d);
}

QDate SerialToDate(const QString &s)
{
    const QString t = s.trimmed();
    if (t.size() != 8)
        return QDate();
    // toInt() skips leading blanks and takes signs, so without this test "2025 1 1" would pass as
    // a date.
    for (QChar c : t)
        if (!c.isDigit())
            return QDate();
    return QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt()); // invalid -> null
}

QString formatJM(const QDate &d)
{
    return d.isValid() ? formatJM(d.year(), d.month()) : QString();
}

QString formatJM(int year, int month)
{
    // The limits hold every key at exactly six digits, so comparing two keys as text also orders
    // them by time.
    if (year < 1000 || year > 3000 || month < 1 || month > 12)
        return QString();
    return pad(year, 4) + pad(month, 2);
}

QString nextJM(const QString &jm)
{
    const QString t = jm.trimmed();
    if (t.size() != 6)
        return QString();
    for (QChar c : t)
        if (!c.isDigit())
            return QString();
    const int year = t.left(4).toInt();
    const int month = t.mid(4, 2).toInt();
    // formatJM serves as the range check here: "202513" has six digits but gives "", so it has no
    // successor.
    if (formatJM(year, month).isEmpty())
        return QString();
    // "202412" leads to "202501". After "300012" the year leaves the range of formatJM and the
    // result is "".
    return month == 12 ? formatJM(year + 1, 1) : formatJM(year, month + 1);
}

int getJMAustritt(const QDate &leave)
{
    // A leave on 15 March 2025 gives 202503. The open end compares as later than any month before
    // December 2999.
    return leave.isValid() ? leave.year() * 100 + leave.month() : 299912;
}

int getmonatofkitajahr(const QDate &d)
{
    if (!d.isValid())
        return 0;
    // September gives 9 - 8 = 1 and December 4; January goes on with 1 + 4 = 5, up to August with
    // 12.
    return d.month() >= 9 ? d.month() - 8 : d.month() + 4;
}

void dateParts(const QDate &d, int *year, int *month, int *day)
{
    // From 1 January of year 1 to 31 December 9999 the Gregorian days are counted as
    // below; before and after, and for an invalid date, QDate itself answers.
    constexpr qint64 kFirst = 1721426, kLast = 5373484;
    const qint64 jd = d.toJulianDay();
    // Within these limits all the values below are positive, so integer division rounds down as
    // the formulas need.
    if (!d.isValid() || jd < kFirst || jd > kLast) {
        d.getDate(year, month, day);
        return;
    }
    // Counts days from 1 March of the astronomical year -4800. Years that begin in March put the
    // leap day last, so it shifts no month within the year.
    const qint64 a = jd + 32044;
    // b is the number of whole centuries and c the day within the century; e and f then do the
    // same for years, with 1461 days to four years.
    const qint64 b = (4 * a + 3) / 146097;
    const qint64 c = a - 146097 * b / 4;
    const qint64 e = (4 * c + 3) / 1461;
    const qint64 f = c - 1461 * e / 4;
    // m counts months from March = 0, and 153 days are the length of five months in a row from
    // March. For 1 January 2000, f is 306 and m is 10, which gives day 1, month 10 + 3 - 12 = 1
    // and year 6700 + 99 - 4800 + 1 = 2000.
    const qint64 m = (5 * f + 2) / 153;
    // Each target may be null when the caller does not need that part.
    if (day)
        *day = int(f - (153 * m + 2) / 5 + 1);
    if (month)
        *month = int(m + 3 - 12 * (m / 10));
    if (year)
        *year = int(100 * b + e - 4800 + m / 10);
}

QDate getBeginnOfDivaJahr(const QDate &d)
{
    const QDate r = d.isValid() ? d : today();
    int year = 0, month = 0, day = 0;
    dateParts(r, &year, &month, &day);
    // 15 March 2025 belongs to the year that began on 1 September 2024; 1 September 2025 already
    // opens the next one.
    return QDate(month >= 9 ? year : year - 1, 9, 1);
}

QDate getbeginnofkitajahr(const QDate &d)
{
    return getBeginnOfDivaJahr(d);
}

QDate getEndOfDivaJahr(const QDate &d)
{
    // Derived from the start, so both bounds always describe the same year, also when an empty
    // date stands for today.
    return QDate(getBeginnOfDivaJahr(d).year() + 1, 8, 31);
}

QDate getendofkitajahr(const QDate &d)
{
    return getEndOfDivaJahr(d);
}

QString getDivaJahrStr(int year)
{
    return QString::number(year) + u'/' + QString::number(year + 1);
}

QString getDivaJahrStr(const QDate &d)
{
    return getDivaJahrStr(getBeginnOfDivaJahr(d).year());
}

QString getJahrStr(int year, const QString &mode)
{
    if (mode == QStringLiteral("V") || mode == QStringLiteral("E") || mode == QStringLiteral("B"))
        return getDivaJahrStr(year);
    return QString::number(year);
}

QString getJahrTypLabel(const QString &mode, bool shortLabel)
{
    if (mode == QStringLiteral("K"))
        return QStringLiteral("Kalenderjahr");
    if (mode == QStringLiteral("V"))
        return shortLabel ? QStringLiteral("verl. Kitajahr") : QStringLiteral("Verlängertes Kitajahr");
    return QStringLiteral("Kitajahr");
}

QString getJahrCaption(int year, const QString &mode, const Value &fixLabel, bool abrMode)
{
    const QString label = fixLabel.isString() ? fixLabel.toString().trimmed() : getJahrTypLabel(mode, true);
    // Year 2024 with mode "K" and abrMode reads "Kalenderjahr 2025"; with "V" it reads "verl.
    // Kitajahr 2024/2025".
    const QString yearText = getJahrStr(mode == QStringLiteral("K") && abrMode ? year + 1 : year, mode);
    if (label.isEmpty())
        return yearText;
    return label + u' ' + yearText;
}

QDate DateFirstDayOfMonth(const QDate &d)
{
    return d.isValid() ? QDate(d.year(), d.month(), 1) : QDate();
}

QDate DateLastDayOfMonth(const QDate &d)
{
    if (!d.isValid())
        return QDate();
    int year = 0, month = 0, day = 0;
    dateParts(d, &year, &month, &day);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // For 14 February 2024 last is 29, and adding 29 - 14 = 15 days reaches the 29th.
    const int last = month == 2 && QDate::isLeapYear(year) ? 29 : kDays[month - 1];
    return d.addDays(last - day);
}

int DateMonthDays(const Value &dateOrMonth)
{
    if (dateOrMonth.isNumeric() || dateOrMonth.isString()) {
        // The range is checked on the 64-bit value before it is narrowed to int. The current year
        // only matters for February.
        const qint64 month = dateOrMonth.toInt();
        if (month < 1 || month > 12)
            return 0;
        return QDate(today().year(), int(month), 1).daysInMonth();
    }
    const QDate d = dateOrMonth.toDate();
    return d.isValid() ? d.daysInMonth() : 0;
}

int DayOfYear(const QDate &d)
{
    return d.isValid() ? d.dayOfYear() : 0;
}

bool DateIsSchaltjahr(int year)
{
    return QDate::isLeapYear(year);
}

bool isBeginnOfYear(const QDate &d)
{
    return d.isValid() && d.month() == 1 && d.day() == 1;
}

bool isEndOfYear(const QDate &d)
{
    return d.isValid() && d.month() == 12 && d.day() == 31;
}

int dayofweek(const QDate &d)
{
    // Qt counts Monday = 1 to Sunday = 7; the remainder turns Sunday into 0 + 1 = 1 and Saturday
    // into 6 + 1 = 7.
    return d.isValid() ? d.dayOfWeek() % 7 + 1 : 0;
}

QDate DatePrevWotag(const QDate &d, int weekday)
{
    // A weekday outside 1 to 7 leaves the date as it is.
    if (!d.isValid() || weekday < 1 || weekday > 7)
        return d;
    // Adding 7 keeps the remainder from going negative: from a Monday (2) back to Saturday (7) it
    // is (2 - 7 + 7) % 7 = 2 days.
    return d.addDays(-((dayofweek(d) - weekday + 7) % 7));
}

QDate longtodate(qint64 n)
{
    // n = 2 is 1 January 1900 and n = 0 is 30 December 1899; 45658 gives 1 January 2025.
    return QDate(1900, 1, 1).addDays(n - 2);
}

QDate addYears(const QDate &d, int years)
{
    if (!d.isValid())
        return QDate();
    // 29 February 2024 plus one year becomes 28 February 2025.
    return clampedDate(d.year() + years, d.month(), d.day());
}

QDate addMonths(const QDate &d, int months)
{
    if (!d.isValid())
        return QDate();
    // Month arithmetic on a zero-based month count, so negative steps cross years.
    const qint64 index = qint64(d.year()) * 12 + (d.month() - 1) + months;
    // C++ division rounds toward zero, so a negative index is rounded down by hand; otherwise the
    // month would fall below 1. 31 January 2025 less two months has index 24298, thus year 2024
    // and month 11, clamped to 30 November.
    const qint64 year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    const int month = int(index - year * 12) + 1;
    return clampedDate(int(year), month, d.day());
}

int diffyears(const QDate &begin, const QDate &end, bool age)
{
    if (!begin.isValid() || !end.isValid())
        return 0;
    // Every part asked of a date works the whole date out again: each date once here.
    int by = 0, bm = 0, bd = 0, ey = 0, em = 0, ed = 0;
    dateParts(begin, &by, &bm, &bd);
    dateParts(end, &ey, &em, &ed);
    int years = ey - by;
    // Someone born on 29 February 2004 is still 17 on 28 February 2022 and turns 18 on 1 March,
    // whereas addYears puts that anniversary on the 28th.
    if (age && (em < bm || (em == bm && ed < bd)))
        --years;
    return std::max(years, 0);
}

int getAlter(const QDate &birth, const QDate &ref)
{
    if (!birth.isValid())
        return 0;
    return diffyears(birth, ref.isValid() ? ref : today(), true);
}

QString getAlterStr(const QDate &birth, const QDate &ref, int len)
{
    if (!birth.isValid())
        return QString();
    // Age 7 with len 3 gives two blanks and "7"; a number longer than len is not cut.
    return QString::number(getAlter(birth, ref)).rightJustified(len, QLatin1Char(' '));
}

QDate getFirstBeginn(const QDate &d, const QDate &first)
{
    // With first empty too, an empty d stays empty, as there is nothing to replace it.
    if (!d.isValid() || d == QDate(1, 1, 1) || (first.isValid() && d < first))
        return first;
    return d;
}

QDate getLastEnd(const QDate &d, const QDate &last)
{
    if (!d.isValid() || (last.isValid() && d > last))
        return last;
    return d;
}

QDate getDateInZeitraum(const QDate &ref, const QDate &begin, const QDate &end)
{
    // An empty ref takes begin even when begin is empty, so the result can be a null date.
    if (!ref.isValid() || (begin.isValid() && ref < begin))
        return begin;
    if (end.isValid() && ref > end)
        return end;
    return ref;
}

bool inDateRange(const QDate &rangeVon, const QDate &rangeBis, const QDate &von, const QDate &bis)
{
    if (!rangeVon.isValid() || !rangeBis.isValid() || rangeVon > rangeBis)
        return false;
    if (!von.isValid() || von > rangeBis)
        return false;
    // Both ends are inclusive: a period that ends on rangeVon itself, or starts on rangeBis, still
    // counts.
    return !bis.isValid() || bis >= rangeVon;
}

QString formatZeitraum(const QDate &von, const QDate &bis, const QString &format, bool begIsEnd)
{
    const QString v = formatDate(von, format);
    const QString b = formatDate(bis, format);
    if (!v.isEmpty() && !b.isEmpty())
        return QStringLiteral("von ") + v + QStringLiteral(" bis ") + b;
    // begIsEnd only changes the wording for a lone start; two equal dates still read "von ... bis
    // ...".
    if (!v.isEmpty())
        return (begIsEnd ? QStringLiteral("am ") : QStringLiteral("ab ")) + v;
    if (!b.isEmpty())
        return QStringLiteral("bis ") + b;
    return QString();
}

QString formatZeitraumExt(const QDate &von, const QDate &bis)
{
    if (!bis.isValid())
        return fd4(von);
    return fd4(von) + QStringLiteral(" bis ") + fd4(bis);
}

QString formatBeginnOrZeitraum(const QDate &von, const QDate &bis, const QString &l1, const QString &l2,
                               const QString &l3, const QString &format)
{
    const QString v = formatDate(von, format);
    const QString b = formatDate(bis, format);
    QString r;
    if (!v.isEmpty() && !b.isEmpty())
        r = l2 + u' ' + v + u' ' + l3 + u' ' + b;
    else if (!v.isEmpty())
        r = l1 + u' ' + v;
    else if (!b.isEmpty())
        r = l3 + u' ' + b;
    // Trimming lets a caller pass an empty l1 or l2 without getting a leading blank.
    return r.trimmed();
}

QString cnmonat(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(kMonths[month - 1]) : QString();
}

QString cnmonth(int month)
{
    return cnmonat(month);
}

QString DateShortMonthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(kShortMonths[month - 1]) : QString();
}

QString cndow(int weekday)
{
    return weekday >= 1 && weekday <= 7 ? QString::fromUtf8(kWeekdays[weekday - 1]) : QString();
}

int DateAschermittwoch(int year)
{
    // Gregorian computus (Meeus/Jones/Butcher); exact for every Gregorian year.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    // h is the distance of the spring full moon from 21 March, and l below moves on to the Sunday
    // after it; m corrects the rare late cases.
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // 114 is 3 * 31 + 21, so a sum of zero means 22 March, the earliest Easter. For 2025, h = 23,
    // l = 6 and m = 0 give 143, thus month 4 and day 20.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    const QDate easter(year, month, day);
    // Easter 2025 is day 110, so the result is 110 - 1 - 46 = 63, which is 5 March when counted
    // from 1 January as 0.
    return easter.dayOfYear() - 1 - 46;
}

bool isFeiertag(const QDate &d)
{
    if (!d.isValid())
        return false;
    // Covers Easter Sunday and Whit Sunday, which is why neither appears in the offsets below.
    if (d.dayOfWeek() == Qt::Sunday)
        return true;
    // Month and day as one number: 1003 is 3 October, and 1224 makes Christmas Eve a full holiday.
    const int md = d.month() * 100 + d.day();
    switch (md) {
    case 101:
    case 106:
    case 501:
    case 1003:
    case 1101:
    case 1224:
    case 1225:
    case 1226:
        return true;
    case 815:
        return opt::mariaehimmelfahrtisfeiertag();
    case 1031:
        return d.year() == 2017; // the Reformation's anniversary
    default:
        break;
    }
    // Good Friday, Easter Monday, Ascension Day, Whit Monday, Corpus Christi.
    const int afterAsh = d.dayOfYear() - 1 - DateAschermittwoch(d.year());
    // On this count Easter Sunday is 46, so Good Friday is 44, Ascension Day 46 + 39 = 85 and
    // Corpus Christi 46 + 60 = 106. In 2025, 18 April is day 108, and 108 - 1 - 63 = 44.
    return afterAsh == 44 || afterAsh == 47 || afterAsh == 85 || afterAsh == 96 || afterAsh == 106;
}

namespace {
QString distanceWords(qint64 days)
{
    QString s;
    if (days == 0)
        s = QStringLiteral("heute");
    else if (days == 1)
        s = QStringLiteral("morgen");
    else if (days == -1)
        s = QStringLiteral("gestern");
    else if (days == 2)
        s = QStringLiteral("übermorgen");
    else if (days == -2)
        s = QStringLiteral("vorgestern");
    else if (days > 0)
        s = QStringLiteral("in ") + QString::number(days) + QStringLiteral(" Tagen");
    else
        s = QStringLiteral("vor ") + QString::number(-days) + QStringLiteral(" Tagen");
    // Pads but does not cut: "vor 12345 Tagen" keeps its 15 characters.
    return s.leftJustified(14, QLatin1Char(' '));
}
} // namespace

QString dateAbstandToStr(const QDate &d, const QDate &ref)
{
    if (!d.isValid() || !ref.isValid())
        return QString(14, QLatin1Char(' '));
    // Positive when d lies after ref, which distanceWords reads as the future.
    return distanceWords(ref.daysTo(d));
}

QString dateAbstandGeburtstagToStr(const QDate &d, const QDate &ref)
{
    if (!d.isValid() || !ref.isValid())
        return QString(14, QLatin1Char(' '));
    QDate anniversary = addYears(d, ref.year() - d.year());
    const qint64 days = ref.daysTo(anniversary);
    // More than half a year away means that the anniversary in a neighbouring year is closer. For
    // 2 January 2010 seen from 30 December 2024, the one in 2024 is 363 days back, so 2 January
    // 2025 is taken: "in 3 Tagen".
    if (days > 183)
        anniversary = addYears(d, ref.year() - 1 - d.year());
    else if (days < -183)
        anniversary = addYears(d, ref.year() + 1 - d.year());
    return distanceWords(ref.daysTo(anniversary));
}

QString getTimeStamp()
{
    // Exact to the minute only, so two calls within the same minute return the same text.
    return appContext().now().toString(QStringLiteral("yyyyMMddHHmm"));
}

QString getTimeStampStr(const QString &sep)
{
    // Read once, so that date and time belong to the same moment even when midnight passes between
    // the two conversions.
    const QDateTime now = appContext().now();
    return now.toString(QStringLiteral("yyyyMMdd")) + sep + now.toString(QStringLiteral("HHmmss"));
}

QString getDMTStr()
{
    return getTimeStampStr(QStringLiteral("-"));
}

QDate correctDate(const QDate &d)
{
    if (!d.isValid())
        return QDate();
    const int y = d.year();
    int target;
    // Year 225 becomes 2025. In the branches below 3025 becomes 2099, 24 becomes 2024 and 25
    // becomes 1925.
    if (y >= 200 && y <= 298)
        target = y + 1800;
    else if (y > 2099)
        target = 2099;
    else if (y >= 1 && y < 100)
        target = y < 25 ? 2000 + y : 1900 + y;
    else
        return QDate();
    // The target year may lack the day: 29 February 2104 is stored as 28 February 2099.
    return clampedDate(target, d.month(), d.day());
}

} // namespace kita
