/*
 * Keeps a week's times as cell texts in a grid of seven days with two periods each, and derives
 * minutes, categories, plan strings and German wordings from them. strtotimes or setcell fills the
 * cells; celltime reads them as hhmm numbers, which are worked out for the whole grid at once and
 * kept until a cell changes. A method that writes cells must therefore drop the kept times, and
 * the kept source text unless it has just read it. summinutes leaves its totals and the day string
 * cbelstr in the object; isbelegungstag, getwochentage and getwochentagsnamen read that string, so
 * they answer for the week last summed.
 */
#include "kitayear/weektimes.h"

#include "kitayear/engineoptions.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/times.h"

namespace kita {

int zeitkatOfRatio(qint64 num, qint64 den, int maximum)
{
    // A den of 0 or less ends here too, so the division below never meets it.
    if (den <= 0 || num <= den)
        return 0;
    // Multiplied out instead of divided, so that nothing is rounded, and in 64 bits. With maximum
    // 9 and den 300, 2701 gives 9, while exactly 2700 goes on and gives 8.
    if (num > qint64(maximum) * den)
        return maximum;
    const qint64 whole = num / den;
    // The upper bound belongs to the category: 1500 / 300 is exactly 5 hours and gives 4, 1530 /
    // 300 gives 5.
    return int(num % den == 0 ? whole - 1 : whole);
}

boWeekTimes::boWeekTimes()
{
    Init();
}

void boWeekTimes::Init()
{
    nmintime = engineopt::nmintime();
    nmaxtime = engineopt::nmaxtime();
    nweekdays = engineopt::nwochentage();
    for (auto &row : m_cells)
        for (auto &c : row)
            c.clear();
    // Without this, strtotimes given the same text as before would take the emptied cells for
    // already read and leave them empty.
    m_readKept = m_timesKept = false;
    rows = nweekdays;
    adayhour.fill(0);
}

QString boWeekTimes::cell(int row, int col) const
{
    if (row < 1 || row > 7 || col < 1 || col > 4)
        return QString();
    return m_cells[row][col];
}

void boWeekTimes::setcell(int row, int col, const QString &text)
{
    if (row >= 1 && row <= 7 && col >= 1 && col <= 4) {
        m_cells[row][col] = text;
        // Both go together: the cells no longer match the text last read, nor the numbers worked
        // out from them.
        m_readKept = m_timesKept = false;
    }
}

int boWeekTimes::celltime(int row, int col) const
{
    // A cell that holds no time of day (a long run of digits, 25:00, 10:75) counts
    // as empty, so that the sums of the week stay times of a week.
    if (row < 1 || row > 7 || col < 1 || col > 4)
        return 0;
    // Filled on the first question after a change, which is why the table and its flag are mutable
    // and this method can stay const.
    if (!m_timesKept)
        keepTimes();
    return m_times[row][col];
}

void boWeekTimes::keepTimes() const
{
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 4; ++c) {
            const int t = timetonum(m_cells[r][c]);
            // The condition covers both tests before the choice is made. 2400 itself passes, so a
            // period may end at midnight.
            m_times[r][c] = t > 2400 || t % 100 > 59 ? 0 : t;
        }
    m_timesKept = true;
}

QString boWeekTimes::timestostr() const
{
    QStringList out;
    for (int r = 1; r <= rows && r <= 7; ++r) {
        QStringList cells;
        for (int c = 1; c <= 4; ++c) {
            QString t = m_cells[r][c];
            // A separator inside a cell would shift all cells after it when strtotimes reads the
            // text back.
            t.replace(u'|', u' ').replace(u'#', u' ');
            cells << t;
        }
        out << cells.join(u'|');
    }
    return out.join(u'#');
}

void boWeekTimes::strtotimes(const QString &text)
{
    // The same week again costs one comparison. rows is still set, because it is public and may
    // have been changed since the last reading.
    if (m_readKept && text == m_read) {
        rows = 7;
        return;
    }
    // The rows ("#") and cells ("|") are walked as views of the text, as every booking of
    // a run is read this way: only a cell that holds a time becomes a string of its own.
    QStringView rest(text);
    bool rowLeft = true; // even an empty text is one (empty) row
    for (int r = 1; r <= 7; ++r) {
        QStringView row;
        // A row missing from the text still runs through the cell loop, where its cells are
        // emptied; otherwise times of the week read before would stay. "07:00|12:00" fills two
        // cells of Monday and empties the other 26. Rows after the seventh and cells after the
        // fourth are ignored.
        bool cellLeft = rowLeft;
        if (rowLeft) {
            const qsizetype end = rest.indexOf(u'#');
            row = end < 0 ? rest : rest.left(end);
            rowLeft = end >= 0;
            rest = end < 0 ? QStringView() : rest.mid(end + 1);
        }
        for (int c = 1; c <= 4; ++c) {
            if (!cellLeft) {
                m_cells[r][c] = QString();
                continue;
            }
            const qsizetype end = row.indexOf(u'|');
            m_cells[r][c] = (end < 0 ? row : row.left(end)).trimmed().toString();
            cellLeft = end >= 0;
            row = end < 0 ? QStringView() : row.mid(end + 1);
        }
    }
    m_read = text;
    m_readKept = true;
    m_timesKept = false;
    rows = 7;
}

int boWeekTimes::summinutesofday(int row) const
{
    if (row < 1 || row > 7)
        return 0;
    return diffMinutesHhmm(celltime(row, 1), celltime(row, 2)) +
           diffMinutesHhmm(celltime(row, 3), celltime(row, 4));
}

int boWeekTimes::summinutes()
{
    // These results are rebuilt from nothing on each call. cbelstr gets one character per weekday
    // counted, so its length is the number of days and position d - 1 stands for day d.
    cbelstr.clear();
    nbeltage = 0;
    int total = 0, sum1 = 0, sum2 = 0;
    adayhour.fill(0);
    for (int r = 1; r <= nweekdays && r <= 7; ++r) {
        const int m1 = diffMinutesHhmm(celltime(r, 1), celltime(r, 2));
        const int m2 = diffMinutesHhmm(celltime(r, 3), celltime(r, 4));
        adayhour[r] = (m1 + m2) / 60.0;
        sum1 += m1;
        sum2 += m2;
        if (m1 + m2 > 0) {
            total += m1 + m2;
            cbelstr += u'1';
            ++nbeltage;
        } else {
            cbelstr += u'0';
        }
    }
    ngeshour = total / 60.0;
    ngeshour1 = sum1 / 60.0;
    ngeshour2 = sum2 / 60.0;
    // The week's minutes over 60 and over five days, whatever nweekdays is: 1500 minutes give 25
    // hours a week and 5 a day.
    navghour = total / 300.0;
    return total;
}

void boWeekTimes::summinutesvnm()
{
    ngesminvm = ngesminnm = ngesminmp = 0;
    for (int r = 1; r <= nweekdays && r <= 7; ++r) {
        const int b1 = celltime(r, 1), e1 = celltime(r, 2), b2 = celltime(r, 3), e2 = celltime(r, 4);
        ngesminvm += diffMinutesInTimeSectHhmm(b1, e1, 1, 1200) + diffMinutesInTimeSectHhmm(b2, e2, 1, 1200);
        ngesminnm +=
            diffMinutesInTimeSectHhmm(b1, e1, 1200, 2400) + diffMinutesInTimeSectHhmm(b2, e2, 1200, 2400);
        // Takes the end of the first period and the beginning of the second, so this counts the
        // gap between them and not time booked.
        ngesminmp += diffMinutesInTimeSectHhmm(e1, b2, 1130, 1400);
    }
}

double boWeekTimes::gethoursoftimes(const QString &text)
{
    // The order matters: summinutes works on the cells that strtotimes has just filled. The grid
    // and all totals afterwards belong to this text.
    strtotimes(text);
    summinutes();
    return ngeshour;
}

int boWeekTimes::getbelzeitkat(int minutes, int maximum) const
{
    // minutes are those of a week; 300 is one hour on each of five days.
    return zeitkatOfRatio(minutes, 300, maximum);
}

QString boWeekTimes::getbelzeitid(int minutes, const QString &mode) const
{
    if (minutes <= 300)
        return QString();
    int n = 0;
    if (mode == u"R") {
        if (minutes > 3600)
            n = 12;
        else if (minutes <= 600)
            n = 1;
        else
            n = zeitkatOfRatio(minutes, 300, 12);
    } else {
        // Outside mode "R" the number 03 is left out: 900 minutes give category 2 and "02", 960
        // give 3 and become "04", and anything above 3000 ends as "11". In mode "R" 960 minutes
        // stay "03".
        n = minutes > 3000 ? 10 : zeitkatOfRatio(minutes, 300, 10);
        if (n > 2)
            ++n;
    }
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

QString boWeekTimes::getbelzeitstr(int category, const QString &format, int maximum) const
{
    if (category <= 0)
        return QString();
    QString pre = QStringLiteral("über "), mid = QStringLiteral(" bis incl. "),
            suf = QStringLiteral(" Stunden");
    if (format == u"S") {
        pre = QStringLiteral(">");
        mid = QStringLiteral("-");
        suf.clear();
    } else if (format == u"K") {
        pre = QStringLiteral(">");
        mid = QStringLiteral("-");
        suf = QStringLiteral(" Std.");
    } else if (format == u"M") {
        pre = QStringLiteral(">");
        mid = QStringLiteral(" bis ");
        suf.clear();
    }
    // The top category has no upper bound, so it is worded with the lower one alone. With maximum
    // 9, category 4 reads "über 4 bis incl. 5 Stunden" and 9 or more "über 9 Stunden".
    if (category >= maximum)
        return pre + QString::number(maximum) + suf;
    return pre + QString::number(category) + mid + QString::number(category + 1) + suf;
}

QString boWeekTimes::validationLines() const
{
    QString out;
    for (int r = 1; r <= nweekdays && r <= 7; ++r) {
        // The day's name is spelt out only for a line that names it: most weeks have none.
        const auto day = [r] { return QStringLiteral(" am ") + cndow(r) + u'\r'; };
        // Taken through celltime, so an entry that is no time of day, such as 25:00 as an end, is
        // reported as a missing time.
        const int b1 = celltime(r, 1), e1 = celltime(r, 2), b2 = celltime(r, 3), e2 = celltime(r, 4);
        const int t[4] = {b1, b2, e1, e2};
        bool early = false, late = false;
        for (int v : t) {
            // An empty cell is 0 and would otherwise count as too early. The flags collect all
            // four times, so a day gets at most one line of each kind; a limit of 0 turns its
            // check off.
            if (v == 0)
                continue;
            if (nmintime > 0 && v < nmintime)
                early = true;
            if (nmaxtime > 0 && v > nmaxtime)
                late = true;
        }
        if (early)
            out += QStringLiteral("Zu frühe Zeitangaben") + day();
        if (late)
            out += QStringLiteral("Zu späte Zeitangeben") + day();
        auto period = [&](int b, int e, const QString &n) {
            if (b > 0) {
                // Has to come before the comparison with b: a missing end is 0 and would be
                // reported as an end before the beginning.
                if (e == 0)
                    out += QStringLiteral("Fehlende Endzeit in Zeitbereich ") + n + day();
                else if (e < b)
                    out += QStringLiteral("Endzeit ist kleiner als Beginnzeit in Zeitbereich ") + n + day();
                else if (e == b)
                    out += QStringLiteral("Beginn- und Endzeit identisch in Zeitbereich ") + n + day();
                else if (diffMinutesHhmm(b, e) < nminperiod)
                    out += QStringLiteral("Zeitspanne zu kurz in Zeitbereich ") + n + day();
            } else if (e > 0) {
                out += QStringLiteral("Fehlende Beginnzeit in Zeitbereich ") + n + day();
            }
        };
        period(b1, e1, QStringLiteral("1"));
        // On overlap the second period is not checked further, so its other faults show up once
        // the overlap is gone.
        if (b2 > 0 && b2 < e1)
            out += QStringLiteral("Zeitbereiche überschneiden sich") + day();
        else
            period(b2, e2, QStringLiteral("2"));
    }
    return out;
}

QString boWeekTimes::validatetimes(bool returnText) const
{
    const QString lines = validationLines();
    if (returnText)
        return lines;
    return isvalid() ? QStringLiteral("1") : QString();
}

bool boWeekTimes::isvalid() const
{
    const QString lines = validationLines();
    if (lines.isEmpty())
        return true;
    MsgInfo(QStringLiteral("Die angegebenen Zeiten sind nicht korrekt!\r\r") + lines);
    return false;
}

void boWeekTimes::roundtimes(int step)
{
    if (step <= 0)
        return;
    m_readKept = false;
    for (int r = 1; r <= nweekdays && r <= 7; ++r)
        for (int c = 1; c <= 4; ++c)
            m_cells[r][c] = roundTime(celltime(r, c), step);
    // Dropped after the loop, not just before it: the first celltime call would fill the table
    // again from the unrounded cells, and that table would then outlive the rounding.
    m_timesKept = false;
}

QString boWeekTimes::gettimesstr(int step) const
{
    QString out;
    // The times follow each other without separators, so strtotimes cannot read this text back. A
    // step of 0 or less rounds to whole minutes.
    for (int r = 1; r <= nweekdays && r <= 7; ++r)
        for (int c = 1; c <= 4; ++c)
            out += roundTime(celltime(r, c), step > 0 ? step : 1);
    return out;
}

void boWeekTimes::fillrestofweek()
{
    m_readKept = m_timesKept = false;
    // Tuesday to Friday whatever nweekdays is; Saturday and Sunday keep their cells. The texts are
    // copied as written, not as times.
    for (int r = 2; r <= 5; ++r)
        for (int c = 1; c <= 4; ++c)
            m_cells[r][c] = m_cells[1][c];
}

bool boWeekTimes::isemptyrestofweek() const
{
    // Looks at the text and not at celltime, so an entry that is no valid time still counts as
    // filled. Unlike fillrestofweek, it goes by nweekdays.
    for (int r = 2; r <= nweekdays && r <= 7; ++r)
        for (int c = 1; c <= 4; ++c)
            if (!m_cells[r][c].trimmed().isEmpty())
                return false;
    return true;
}

QString boWeekTimes::dayPlan(int row, int firstSlot, int slots, int slotMinutes) const
{
    QString out;
    const int b1 = celltime(row, 1), e1 = celltime(row, 2), b2 = celltime(row, 3), e2 = celltime(row, 4);
    for (int i = 0; i < slots; ++i) {
        // Slots are counted in minutes since midnight and turned into hhmm to compare with the
        // cells: 390 becomes 630. Touching ends do not count, so 07:00 to 12:00 in half-hour slots
        // from 06:00 gives two zeros, ten ones and then zeros. A period without an end sets no
        // slot.
        const int from = firstSlot + i * slotMinutes, to = from + slotMinutes;
        const int sb = (from / 60) * 100 + from % 60, se = (to / 60) * 100 + to % 60;
        auto hits = [&](int b, int e) { return b < se && e > sb && e > b; };
        out += hits(b1, e1) || hits(b2, e2) ? u'1' : u'0';
    }
    return out;
}

QString boWeekTimes::getplanstr(int weekday) const
{
    // 26 half hours from minute 360 cover 06:00 to 19:00. Any other weekday number, such as the
    // default 0, gives all weekdays one after another.
    if (weekday >= 1 && weekday <= nweekdays)
        return dayPlan(weekday, 360, 26, 30);
    QString out;
    for (int r = 1; r <= nweekdays && r <= 7; ++r)
        out += dayPlan(r, 360, 26, 30);
    return out;
}

QString boWeekTimes::getplanstr15(int weekday) const
{
    // 56 quarter hours reach from 06:00 to 20:00, one hour further than getplanstr. A weekday
    // outside 1 to 7 has no times and gives 56 zeros.
    return dayPlan(weekday, 360, 56, 15);
}

QString boWeekTimes::mainTime(bool start) const
{
    QList<int> values;
    for (int r = 1; r <= nweekdays && r <= 7; ++r) {
        // For the start the earlier of the day's two beginnings counts, for the end the later of
        // its two ends. A day without a time in the first period enters the count as 0, even when
        // the second has one.
        const int first = celltime(r, start ? 1 : 2), second = celltime(r, start ? 3 : 4);
        int v = first;
        if (first == 0)
            v = 0;
        else if (second > 0 && (start ? second < first : second > first))
            v = second;
        values << v;
    }
    int best = 0, bestCount = -1;
    for (int v : values) {
        const int n = int(values.count(v));
        // Strictly greater, so on a tie the value met first in the week wins: 07:00 on Monday and
        // Tuesday against 08:00 on Wednesday and Thursday gives 07:00.
        if (n > bestCount) {
            bestCount = n;
            best = v;
        }
    }
    return TimeToCF(best);
}

QString boWeekTimes::getmainstarttime() const
{
    return mainTime(true);
}
QString boWeekTimes::getmainendtime() const
{
    return mainTime(false);
}

bool boWeekTimes::isbelegungstag(int weekday) const
{
    return weekday >= 1 && weekday <= cbelstr.size() && cbelstr.at(weekday - 1) == u'1';
}

QString boWeekTimes::getwochentage(const QString &text)
{
    // An empty text keeps the day string of the last summinutes; otherwise the grid and the totals
    // are replaced. "10110" gives "134".
    if (!text.isEmpty()) {
        strtotimes(text);
        summinutes();
    }
    QString out;
    for (int d = 1; d <= cbelstr.size(); ++d)
        if (cbelstr.at(d - 1) == u'1')
            out += QString::number(d);
    return out;
}

QString boWeekTimes::getwochentagsnamen(bool andLast, bool shortAll) const
{
    if (shortAll && !cbelstr.isEmpty() && !cbelstr.contains(u'0'))
        return QStringLiteral("Montag bis ") + cndow(int(cbelstr.size()));
    QStringList names;
    for (int d = 1; d <= cbelstr.size(); ++d)
        if (cbelstr.at(d - 1) == u'1')
            names << cndow(d);
    QString out = names.join(QStringLiteral(", "));
    if (andLast && names.size() > 1) {
        // The names are already joined, so the last ", " is the one before the last name; with a
        // single name there is none to replace.
        const int pos = int(out.lastIndexOf(QStringLiteral(", ")));
        out.replace(pos, 2, QStringLiteral(" und "));
    }
    return out;
}

QString boWeekTimes::gettimesdescription() const
{
    QStringList items;
    int r = 1;
    while (r <= nweekdays && r <= 7) {
        // Describes the first period alone; cells 3 and 4 do not appear in the text.
        const QString b = m_cells[r][1], e = m_cells[r][2];
        int last = r;
        // Days of the same times join, however the times are written ("7:30", "07:30").
        while (last + 1 <= nweekdays && last + 1 <= 7 && timetonum(m_cells[last + 1][1]) == timetonum(b) &&
               timetonum(m_cells[last + 1][2]) == timetonum(e))
            ++last;
        // Days without a beginning are joined into a run like the others, but the run gets no
        // item.
        if (timetonum(b) > 0) {
            QString label = cndow(r).left(2);
            if (last > r)
                label += QStringLiteral(" - ") + cndow(last).left(2);
            // The short pattern needs ":00" written in both cells, so a time entered as "0700"
            // takes the longer one.
            const QString pattern = b.contains(QStringLiteral(":00")) && e.contains(QStringLiteral(":00"))
                                        ? QStringLiteral("s:m")
                                        : QStringLiteral("s:mm");
            items << label + u' ' + FormatTime(timetonum(b), pattern) + QStringLiteral(" bis ") +
                         FormatTime(timetonum(e), pattern) + QStringLiteral(" Uhr");
        }
        r = last + 1;
    }
    return items.join(QStringLiteral(", "));
}

} // namespace kita
