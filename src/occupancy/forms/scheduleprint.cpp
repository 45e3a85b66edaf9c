/*
 * Turns a schedule into an HTML table and sends it to the report preview. Each row of the schedule
 * becomes a table row with a nested one-line table as its time band, where coloured cells stand
 * for bars and blank ones for the gaps. Widths are shares of the schedule's date range, in whole
 * days, so times within a day are lost.
 */
#include "occupancy/forms/scheduleprint.h"

#include "occupancy/forms/gridprint.h"
#include "ui/forms/schedule.h"
#include "util/dates.h"

#include <algorithm>

namespace kita {

namespace {

// Shares of the range in per mille, so that the cells of a row add up to the band.
int share(qint64 days, qint64 total)
{
    // Half the total is added to round to the nearest value: 31 of 365 days give (31000 + 182) /
    // 365 = 85. An empty range gives 0 instead of a division by zero.
    return total > 0 ? int((days * 1000 + total / 2) / total) : 0;
}

// Writes per mille as a percentage with one decimal, 85 as "8.5%". Without a colour the cell is a
// gap.
QString cell(int permille, const QString &color = QString())
{
    return QStringLiteral("<td width=\"%1%\"%2></td>")
        .arg(QString::number(permille / 10.0, 'f', 1),
             color.isEmpty() ? QString() : QStringLiteral(" bgcolor=\"%1\"").arg(color));
}

} // namespace

QString schedulehtml(const ScheduleControl &schedule, const QString &title, const QString &subtitle)
{
    const QDate first = schedule.firstDate(), last = schedule.lastDate();
    // Both end days count, so 1 to 31 July is 31 days. An invalid or reversed range gives 0, and
    // the month headings are skipped.
    const qint64 total = first.isValid() && last >= first ? first.daysTo(last) + 1 : 0;
    QString html =
        QStringLiteral("<html><body><h3>") + title.toHtmlEscaped() + QStringLiteral("</h3><p>") +
        subtitle.toHtmlEscaped() + QStringLiteral(" ") + fd4(first) + QStringLiteral(" - ") + fd4(last) +
        QStringLiteral("</p><table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"1\">"
                       "<tr><th width=\"4%\">Nr</th><th width=\"20%\">Kind</th><th width=\"76%\">"
                       "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>");
    static const char *const months[] = {"Jan",  "Feb", "März", "Apr", "Mai", "Juni",
                                         "Juli", "Aug", "Sep",  "Okt", "Nov", "Dez"};
    // The first month may be partial: a range from 15 January gives it 17 days, and the next step
    // goes to 1 February.
    for (QDate m = first; total > 0 && m <= last; m = DateFirstDayOfMonth(m).addMonths(1)) {
        const QDate end = std::min(DateLastDayOfMonth(m), last);
        html += QStringLiteral("<td width=\"%1%\" align=\"center\">")
                    .arg(QString::number(share(m.daysTo(end) + 1, total) / 10.0, 'f', 1)) +
                QString::fromUtf8(months[m.month() - 1]) + QStringLiteral("</td>");
    }
    html += QStringLiteral("</tr></table></th></tr>");
    for (int r = 0; r < schedule.rowCount(); ++r) {
        struct Span
        {
            QDate from, to;
            QString color;
        };
        QList<Span> spans;
        for (int id : schedule.barIds(r)) {
            const ScheduleBar *b = schedule.bar(id);
            if (!b)
                continue;
            // The end is exclusive: a bar to midnight ends the day before.
            const QDate from = std::max(b->start.date(), first);
            const QDate to = std::min(b->end.addMSecs(-1).date(), last);
            // Bars are cut to the range; one wholly outside it ends up with from after to and is
            // dropped.
            if (from <= to)
                spans.append({from, to, b->color.isValid() ? b->color.name() : QStringLiteral("#ff0000")});
        }
        // The band is written from left to right, so the bars must be in order of their start.
        std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.from < b.from; });
        QString band;
        QDate at = first;
        for (const Span &s : spans) {
            // The day at is the first one not yet written. With bars on days 1 to 10 and 5 to 15,
            // the second gets only 11 to 15; one on 3 to 8 is covered and skipped.
            const QDate from = std::max(s.from, at);
            if (from > s.to)
                continue;
            if (from > at)
                band += cell(share(at.daysTo(from), total));
            band += cell(share(from.daysTo(s.to) + 1, total), s.color);
            at = s.to.addDays(1);
        }
        // Fills the rest of the range; a row without bars becomes one blank cell of full width.
        if (at <= last)
            band += cell(share(at.daysTo(last) + 1, total));
        html += QStringLiteral("<tr><td align=\"right\">") + QString::number(r + 1) +
                QStringLiteral("</td><td>") + schedule.rowCaption(r).toHtmlEscaped() +
                QStringLiteral("</td><td><table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>") +
                band + QStringLiteral("</tr></table></td></tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

void printschedule(const ScheduleControl &schedule, const QString &title, const QString &subtitle)
{
    // The titles go in twice, into the page's own heading and to the report.
    printhtmlreport(schedulehtml(schedule, title, subtitle), title, subtitle);
}

} // namespace kita
