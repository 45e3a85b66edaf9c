/*
 * Paints a staff schedule from a model it does not own and finds the bar under the mouse. One set
 * of geometry helpers, xof() and barrect(), serves both painting and hit testing, so what is drawn
 * and what reacts stay in step. The owner sets the model, the spacing and the list columns and
 * then calls refresh(), which sizes the widget for the surrounding scroll area. Tooltips and
 * double clicks are passed to the owner's callbacks with the bar's key.
 */
#include "staff/forms/stafftimelinepage.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace kita {

namespace {

// Red is in the lowest byte, then green, then blue. Row and weekend colours use a negative number
// for "none", which callers test before coming here.
QColor colorOf(int c)
{
    return QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255);
}

const char16_t *const kMonths[] = {u"Januar", u"Februar", u"März",      u"April",   u"Mai",      u"Juni",
                                   u"Juli",   u"August",  u"September", u"Oktober", u"November", u"Dezember"};

} // namespace

xstaffschedule::xstaffschedule(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctSchedule"));
    setMouseTracking(true);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
}

void xstaffschedule::refresh()
{
    // The minimum goes first: after a change from 18 to 3 pixels per day the old, larger minimum
    // would keep resize() from shrinking the widget.
    setMinimumSize(sizeHint());
    resize(sizeHint());
    update();
}

QSize xstaffschedule::sizeHint() const
{
    if (!model || !model->dstartdate.isValid())
        return QSize(listwidth() + 365 * ntimespacing, kHeaderHeight);
    // Both end days count, hence the + 1: 1 January to 31 December 2023 are 364 days apart but
    // give 365 columns, 1260 pixels wide with the narrow list at 3 pixels a day.
    const int days = int(model->dstartdate.daysTo(model->dviewenddate)) + 1;
    return QSize(listwidth() + days * ntimespacing, kHeaderHeight + int(model->rows.size()) * kRowHeight + 1);
}

// Maps a day and minute to a pixel and needs a model. At 18 pixels a day with the narrow list,
// noon two days after the start is 165 + 36 + 9 = 210. Minute 1440 falls on the start of the next
// day.
int xstaffschedule::xof(const QDate &d, int minute) const
{
    return listwidth() + int(model->dstartdate.daysTo(d)) * ntimespacing + minute * ntimespacing / 1440;
}

// Bar rows count from 1: row 1 begins right under the header at 22, so its bar runs from 25 with a
// height of 14. A bar too short for the scale still gets one pixel.
QRect xstaffschedule::barrect(const StaffScheduleBar &b) const
{
    const int top = kHeaderHeight + (b.row - 1) * kRowHeight;
    const int x1 = xof(b.from, b.fromMinute), x2 = xof(b.to, b.toMinute);
    return QRect(x1, top + 3, qMax(1, x2 - x1), kRowHeight - 6);
}

int xstaffschedule::barat(const QPoint &p) const
{
    if (!model)
        return -1;
    // Later bars lie on top.
    for (int i = int(model->bars.size()) - 1; i >= 0; --i)
        if (barrect(model->bars.at(i)).contains(p))
            return i;
    return -1;
}

// Paints in layers, each covering the one before: weekends, row backgrounds, shades, ruler, list,
// bars. Changing the order changes what remains visible.
void xstaffschedule::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!model || !model->dstartdate.isValid())
        return;
    const int lw = listwidth();
    const int days = int(model->dstartdate.daysTo(model->dviewenddate)) + 1;
    const int right = lw + days * ntimespacing;
    const int rows = int(model->rows.size());
    const int bottom = kHeaderHeight + rows * kRowHeight;

    // Weekends, then the rows' own backgrounds.
    if (model->weekendcolor >= 0)
        for (int d = 0; d < days; ++d)
            if (model->dstartdate.addDays(d).dayOfWeek() >= 6)
                p.fillRect(lw + d * ntimespacing, kHeaderHeight, ntimespacing, rows * kRowHeight,
                           colorOf(model->weekendcolor));
    for (int r = 0; r < rows; ++r) {
        const StaffScheduleRow &row = model->rows.at(r);
        const QRect line(0, kHeaderHeight + r * kRowHeight, right, kRowHeight);
        // A row's own colour wins over the banding. The bands are two rows high: rows 0 and 1 stay
        // plain, 2 and 3 turn grey, 4 and 5 are plain again.
        if (row.background >= 0)
            p.fillRect(line, colorOf(row.background));
        else if (model->lalternate && (r / 2) % 2 == 1)
            p.fillRect(line, QColor(245, 245, 245));
    }
    for (const StaffScheduleShade &s : model->shades) {
        const int x1 = xof(s.from, s.fromMinute), x2 = xof(s.to, s.toMinute);
        // Shade rows count from 1 as well, while row 0 stands for a shade across all rows.
        const int top = s.row == 0 ? kHeaderHeight : kHeaderHeight + (s.row - 1) * kRowHeight;
        p.fillRect(QRect(x1, top, qMax(1, x2 - x1), s.row == 0 ? rows * kRowHeight : kRowHeight),
                   colorOf(s.color));
    }

    // The ruler: months with their year, a grid line at each month's start.
    p.setPen(QColor(160, 160, 160));
    for (QDate m(model->dstartdate.year(), model->dstartdate.month(), 1); m <= model->dviewenddate;
         m = m.addMonths(1)) {
        // The loop steps from month start to month start, so the first and last month are cut to
        // the days shown.
        const int x = xof(qMax(m, model->dstartdate), 0);
        const int x2 = xof(qMin(m.addMonths(1), model->dviewenddate.addDays(1)), 0);
        p.drawLine(x, 0, x, bottom);
        p.setPen(Qt::black);
        p.drawText(QRect(x + 2, 0, x2 - x - 4, kHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromUtf16(kMonths[m.month() - 1]) + u' ' + QString::number(m.year()));
        p.setPen(QColor(160, 160, 160));
    }
    p.drawLine(0, kHeaderHeight - 1, right, kHeaderHeight - 1);

    // The list: Nr, MitarbeiterIn (and Tage).
    p.fillRect(QRect(0, 0, lw, kHeaderHeight), QColor(235, 235, 235));
    p.setPen(Qt::black);
    p.drawText(QRect(2, 0, 28, kHeaderHeight), Qt::AlignVCenter, QStringLiteral("Nr"));
    p.drawText(QRect(32, 0, 125, kHeaderHeight), Qt::AlignVCenter, QStringLiteral("MitarbeiterIn"));
    if (lshowtage)
        p.drawText(QRect(165, 0, 38, kHeaderHeight), Qt::AlignVCenter, QStringLiteral("Tage"));
    for (int r = 0; r < rows; ++r) {
        const StaffScheduleRow &row = model->rows.at(r);
        const int top = kHeaderHeight + r * kRowHeight;
        // Whitens the list part of uncoloured rows, so the bands show only on the time scale; a
        // row with its own colour keeps it in the list too.
        if (row.background < 0)
            p.fillRect(QRect(0, top, lw, kRowHeight), Qt::white);
        QFont f = font();
        f.setBold(row.header);
        p.setFont(f);
        p.setPen(row.header ? QColor(50, 50, 50) : Qt::black);
        // A header row has only its bold name, which may run across the full width.
        if (row.header) {
            p.drawText(QRect(2, top, right, kRowHeight), Qt::AlignVCenter, row.name);
            continue;
        }
        p.drawText(QRect(2, top, 28, kRowHeight), Qt::AlignVCenter, row.nr);
        p.drawText(QRect(32, top, 130, kRowHeight), Qt::AlignVCenter, row.name);
        if (lshowtage)
            p.drawText(QRect(165, top, 36, kRowHeight), Qt::AlignVCenter | Qt::AlignRight, row.tage);
    }
    p.setFont(font());
    p.setPen(QColor(200, 200, 200));
    p.drawLine(lw - 1, 0, lw - 1, bottom);

    // The bars, their texts kept inside.
    for (const StaffScheduleBar &b : model->bars) {
        const QRect r = barrect(b);
        p.fillRect(r, colorOf(b.color));
        p.setPen(QColor(120, 120, 120));
        // drawRect() with a thin pen reaches one pixel further right and down than the filled
        // area, so the frame is drawn one smaller.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (!b.text.isEmpty() && r.width() > 8) {
            p.setPen(Qt::black);
            p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, b.text);
        }
    }
}

bool xstaffschedule::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int i = barat(help->pos());
        // No bar, no callback and an empty answer all end in an empty text, which hides a tooltip
        // still showing.
        const QString text = i >= 0 && tooltip ? tooltip(model->bars.at(i).key) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void xstaffschedule::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int i = barat(event->position().toPoint());
    if (i >= 0 && ondoubleclick)
        ondoubleclick(model->bars.at(i).key);
}

} // namespace kita
