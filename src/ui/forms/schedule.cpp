/*
 * Draws rows of time bars under a date ruler and lets the user select, add, move and resize them
 * with the mouse. Times become seconds from the ruler's origin through position() and moment();
 * xForDate() and dateForX() turn these into pixels, and painting and hit testing both build on
 * them. Bars live in a map by id and name their row by index. A drag spans three events: the press
 * picks the kind and saves the bar, moves work out the new times from that saved state, and the
 * release emits the signal. Setters that alter the geometry must refresh the scroll bars before
 * repainting.
 */
#include "ui/forms/schedule.h"

#include "util/appcontext.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>
#include <qdrawutil.h>

namespace kita {

namespace {

// The length of every day on the ruler's scale, in seconds, including days that last 23 or 25
// hours by the clock.
constexpr qint64 Day = 86400;
constexpr int EdgeGrip = 4; // pixels at a bar's ends that take hold of the end

// Moments as seconds on a scale of equal days from the ruler's origin, so that the
// ruler does not jump at the change to and from summer time.
qint64 position(const QDate &origin, const QDateTime &t)
{
    // Date and clock time are counted apart instead of taking elapsed seconds. From an origin of 1
    // September, 2 September 06:00 is 86400 + 21600 = 108000.
    return origin.daysTo(t.date()) * Day + t.time().msecsSinceStartOfDay() / 1000;
}

QDateTime moment(const QDate &origin, qint64 pos)
{
    // Rounds down for negative positions too, where plain division would round towards zero and
    // leave a negative time of day. Position -1 gives day -1 and 86399 seconds, that is 23:59:59
    // on the day before the origin.
    const qint64 days = pos >= 0 ? pos / Day : -((-pos + Day - 1) / Day);
    const qint64 secs = pos - days * Day;
    return QDateTime(origin.addDays(days), QTime::fromMSecsSinceStartOfDay(int(secs * 1000)));
}

QColor textOn(const QColor &back)
{
    // White text goes on dark colours, black on light ones. The default bar colour (100, 149, 237)
    // has a grey value of 145 and so gets black text.
    return qGray(back.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

ScheduleControl::ScheduleControl(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ctSchedule"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, move events arrive only while a button is held, and the resize cursor
    // would not appear on hovering.
    viewport()->setMouseTracking(true);
    const QDate today = appContext().today();
    m_first = QDate(today.year(), today.month(), 1);
    // Going one month on and one day back finds the month's last day whatever its length.
    m_last = m_first.addMonths(1).addDays(-1);
    updateScrollBars();
}

void ScheduleControl::setRange(const QDate &first, const QDate &last)
{
    // An invalid or reversed range leaves the old one in place; first equal to last is a ruler of
    // one day.
    if (!first.isValid() || !last.isValid() || last < first)
        return;
    m_first = first;
    m_last = last;
    updateScrollBars();
    viewport()->update();
}

void ScheduleControl::setDayWidth(double pixels)
{
    // dateForX() divides by this width, so zero and negative values are refused.
    if (pixels <= 0)
        return;
    m_dayWidth = pixels;
    updateScrollBars();
    viewport()->update();
}

void ScheduleControl::setDateOffset(int days)
{
    m_dateOffset = qMax(0, days);
    updateScrollBars();
    viewport()->update();
}

void ScheduleControl::setSnapSeconds(qint64 seconds)
{
    // The snap unit is a divisor in snapped(), snapDown() and snapUp(), so it is kept at one
    // second or more.
    m_snap = qMax<qint64>(1, seconds);
}

int ScheduleControl::addRow(const QString &caption, const QVariant &data)
{
    m_rows << Row{caption, data};
    updateScrollBars();
    viewport()->update();
    // The index of the new row, which addBar() expects as its row.
    return int(m_rows.size()) - 1;
}

QString ScheduleControl::rowCaption(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).caption : QString();
}

QVariant ScheduleControl::rowData(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).data : QVariant();
}

void ScheduleControl::clear()
{
    // Bars refer to rows by index and would point at nothing without them, so both go together.
    // clearBars() also asks for the repaint.
    m_rows.clear();
    clearBars();
    updateScrollBars();
}

int ScheduleControl::addBar(int row, const QDateTime &start, const QDateTime &end, const QString &text,
                            const QColor &color, const QVariant &data)
{
    // A bar needs an existing row and a positive length. Callers must be ready for -1, which is
    // never a bar's id.
    if (row < 0 || row >= m_rows.size() || !start.isValid() || !end.isValid() || end <= start)
        return -1;
    // The counter is not reset by clearBars() or clear(), so an old id cannot come to mean a new
    // bar.
    const int id = m_nextId++;
    m_bars.insert(id, ScheduleBar{row, start, end, text, color.isValid() ? color : defaultBarColor, data});
    viewport()->update();
    return id;
}

int ScheduleControl::addBar(int row, const QDate &from, const QDate &to, const QString &text,
                            const QColor &color, const QVariant &data)
{
    if (!from.isValid() || !to.isValid())
        return -1;
    // The end is exclusive, hence the extra day: the same date twice gives a bar over that one
    // day. Reversed dates need no check here, as their end is not after the start and the other
    // overload refuses them.
    return addBar(row, from.startOfDay(), to.addDays(1).startOfDay(), text, color, data);
}

const ScheduleBar *ScheduleControl::bar(int id) const
{
    const auto it = m_bars.constFind(id);
    // The pointer leads into the map and must not be kept beyond the removal of the bar; null for
    // an unknown id.
    return it == m_bars.constEnd() ? nullptr : &*it;
}

bool ScheduleControl::setBar(int id, const ScheduleBar &b)
{
    // Same rules as for adding. The times are stored unsnapped and barChanged is not emitted,
    // since that signal reports changes made with the mouse.
    if (!m_bars.contains(id) || b.row < 0 || b.row >= m_rows.size() || !(b.start < b.end))
        return false;
    m_bars[id] = b;
    viewport()->update();
    return true;
}

void ScheduleControl::removeBar(int id)
{
    m_bars.remove(id);
    // Also ends a move or resize of this bar: the next mouse move no longer finds the current id
    // in the map and drops the drag.
    if (m_current == id)
        m_current = -1;
    viewport()->update();
}

void ScheduleControl::clearBars()
{
    m_bars.clear();
    m_current = -1;
    m_drag = Drag::None;
    viewport()->update();
}

QList<int> ScheduleControl::barIds(int row) const
{
    // The map is sorted by id, so the list runs in the order the bars were added. Painting follows
    // the same order, which barAt() depends on. A negative row stands for all rows.
    QList<int> out;
    for (auto it = m_bars.constBegin(); it != m_bars.constEnd(); ++it)
        if (row < 0 || it->row == row)
            out << it.key();
    return out;
}

void ScheduleControl::setCurrentBar(int id)
{
    // An unknown id clears the selection.
    m_current = m_bars.contains(id) ? id : -1;
    viewport()->update();
}

QDateTime ScheduleControl::origin() const
{
    return m_first.addDays(-m_dateOffset).startOfDay();
}

int ScheduleControl::bodyTop() const
{
    // The title strip takes up height only when there is a title: with the default sizes the rows
    // begin at 34 without one and at 54 with one.
    return (m_title.isEmpty() ? 0 : m_titleHeight) + m_rulerHeight;
}

int ScheduleControl::xForDate(const QDateTime &t) const
{
    const double days = double(position(origin().date(), t)) / Day;
    // With 24 pixels a day, captions 120 wide, no offset and no scrolling, noon on the third day
    // lies at 120 + 2.5 * 24 = 180.
    return m_headerWidth + int(std::lround(days * m_dayWidth)) - horizontalScrollBar()->value();
}

QDateTime ScheduleControl::dateForX(int x) const
{
    // Undoes xForDate(): x = 180 in the same setting gives 60 / 24 = 2.5 days, noon on the third
    // day. An x over the captions gives a time before the left edge of the body.
    const double days = double(x - m_headerWidth + horizontalScrollBar()->value()) / m_dayWidth;
    return moment(origin().date(), qint64(std::floor(days * Day)));
}

int ScheduleControl::rowAt(int y) const
{
    const int inBody = y - bodyTop() + verticalScrollBar()->value();
    // Once the rows are scrolled, a y over the ruler can give a positive inBody, so y itself must
    // be checked as well. With rows starting at 34 and 22 high, y = 60 gives 26 / 22 = row 1.
    if (y < bodyTop() || inBody < 0)
        return -1;
    const int row = inBody / m_rowHeight;
    return row < m_rows.size() ? row : -1;
}

QRect ScheduleControl::barRect(int id) const
{
    const ScheduleBar *b = bar(id);
    if (!b)
        return QRect();
    const int top = bodyTop() + b->row * m_rowHeight - verticalScrollBar()->value();
    const int left = xForDate(b->start);
    const int right = xForDate(b->end);
    // Three pixels stay free above and below the bar. The width is at least 1, so that a very
    // short bar is still drawn and can be hit.
    return QRect(left, top + 3, qMax(1, right - left), m_rowHeight - 6);
}

int ScheduleControl::barAt(const QPoint &pos) const
{
    // Bars scrolled under the captions or the ruler are hidden there and must not react to clicks.
    if (pos.x() < m_headerWidth || pos.y() < bodyTop())
        return -1;
    // The bar drawn last lies on top.
    const QList<int> ids = barIds();
    // One pixel more on either side makes very narrow bars easier to hit.
    for (auto it = ids.crbegin(); it != ids.crend(); ++it)
        if (barRect(*it).adjusted(-1, 0, 1, 0).contains(pos))
            return *it;
    return -1;
}

void ScheduleControl::setTitle(const QString &title)
{
    m_title = title;
    updateScrollBars();
    viewport()->update();
}

void ScheduleControl::setRowHeaderWidth(int pixels)
{
    m_headerWidth = qMax(0, pixels);
    updateScrollBars();
    viewport()->update();
}

void ScheduleControl::setRowHeight(int pixels)
{
    // barRect() takes 6 pixels off the row height, so the minimum of 8 leaves a bar 2 pixels high.
    m_rowHeight = qMax(8, pixels);
    updateScrollBars();
    viewport()->update();
}

void ScheduleControl::setCalendarMarks(bool on)
{
    m_calendarMarks = on;
    viewport()->update();
}

void ScheduleControl::setRulerFlat(bool flat)
{
    m_rulerFlat = flat;
    viewport()->update();
}

void ScheduleControl::setColors(const QColor &background, const QColor &ruler, const QColor &itemHeader,
                                const QColor &title)
{
    m_background = background;
    m_ruler = ruler;
    m_itemHeader = itemHeader;
    m_titleColor = title;
    viewport()->update();
}

qint64 ScheduleControl::snapped(qint64 seconds) const
{
    // Rounds to the nearest unit, also for negative distances. With whole days, 50000 seconds
    // become one day and 40000 become none.
    return qint64(std::llround(double(seconds) / double(m_snap))) * m_snap;
}

QDateTime ScheduleControl::snapDown(const QDateTime &t) const
{
    const qint64 p = position(origin().date(), t);
    // The grid starts at the ruler's origin. With a unit of one hour, 14:30 becomes 14:00.
    return moment(origin().date(), qint64(std::floor(double(p) / double(m_snap))) * m_snap);
}

QDateTime ScheduleControl::snapUp(const QDateTime &t) const
{
    const qint64 p = position(origin().date(), t);
    // The counterpart: 14:30 becomes 15:00, while a time already on the grid stays as it is.
    return moment(origin().date(), qint64(std::ceil(double(p) / double(m_snap))) * m_snap);
}

void ScheduleControl::updateScrollBars()
{
    // Both end dates count, plus the days before the first. Thirty days with an offset of 1 at 24
    // pixels are 744 wide; a viewport of 620 with captions of 120 shows 500 of them, so the scroll
    // range ends at 244.
    const int days = int(m_first.daysTo(m_last)) + 1 + m_dateOffset;
    const int width = int(std::ceil(days * m_dayWidth));
    const int height = int(m_rows.size()) * m_rowHeight;
    const QSize vp = viewport()->size();
    horizontalScrollBar()->setRange(0, qMax(0, width - (vp.width() - m_headerWidth)));
    horizontalScrollBar()->setPageStep(qMax(1, vp.width() - m_headerWidth));
    horizontalScrollBar()->setSingleStep(qMax(1, int(m_dayWidth)));
    verticalScrollBar()->setRange(0, qMax(0, height - (vp.height() - bodyTop())));
    verticalScrollBar()->setPageStep(qMax(1, vp.height() - bodyTop()));
    verticalScrollBar()->setSingleStep(m_rowHeight);
}

void ScheduleControl::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void ScheduleControl::scrollContentsBy(int, int)
{
    // Ruler, captions and title stay put in one or both directions, so shifting the existing
    // pixels would not do; everything is painted anew.
    viewport()->update();
}

void ScheduleControl::paintRuler(QPainter &p, const QRect &r)
{
    p.fillRect(r, m_ruler);
    const QLocale de(QLocale::German, QLocale::Germany);
    const int half = r.height() / 2;
    p.save();
    p.setClipRect(r);
    const QDate firstShown = dateForX(r.left()).date();
    const QDate lastShown = dateForX(r.right()).date();
    QFont small = p.font();
    // A font sized in pixels reports a point size of -1; the lower limit of 6 covers that case
    // too.
    small.setPointSizeF(qMax(6.0, small.pointSizeF() - 1));
    p.setFont(small);
    // Month band above, days below.
    for (QDate m(firstShown.year(), firstShown.month(), 1); m <= lastShown; m = m.addMonths(1)) {
        // The band is cut to the visible part, which keeps the name of a month in view while its
        // first days are scrolled away.
        const int x1 = qMax(r.left(), xForDate(m));
        const int x2 = qMin(r.right(), xForDate(m.addMonths(1)));
        const QRect band(x1, r.top(), x2 - x1, half);
        if (m_rulerFlat) {
            p.setPen(QColor(128, 128, 128));
            if (m_calendarMarks)
                p.drawLine(xForDate(m), r.top(), xForDate(m), r.bottom());
        } else {
            qDrawShadePanel(&p, band, palette(), false, 1);
        }
        if (!m_calendarMarks)
            continue;
        p.setPen(Qt::black);
        p.drawText(band.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   de.standaloneMonthName(m.month()) + u' ' + QString::number(m.year()));
    }
    // Narrower days have no room for a text each; then only Mondays are labelled.
    const bool everyDay = m_dayWidth >= 14;
    for (QDate d = firstShown; d <= lastShown; d = d.addDays(1)) {
        const QRect cell(xForDate(d), r.top() + half, xForDate(d.addDays(1)) - xForDate(d),
                         r.height() - half);
        // Qt counts the weekdays from Monday = 1, so 6 and 7 are the weekend.
        if (m_calendarMarks && d.dayOfWeek() >= 6)
            p.fillRect(cell, m_ruler.darker(112));
        if (m_rulerFlat) {
            p.setPen(QColor(160, 160, 160));
            p.drawLine(cell.topLeft(), cell.bottomLeft());
        } else {
            qDrawShadePanel(&p, cell, palette(), false, 1);
        }
        if (everyDay || d.dayOfWeek() == 1) {
            p.setPen(Qt::black);
            // A Monday label on narrow days may run 30 pixels past its own cell.
            p.drawText(cell.adjusted(0, 0, everyDay ? 0 : 30, 0),
                       (everyDay ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                       m_dayLabel ? m_dayLabel(d) : QString::number(d.day()));
        }
    }
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.left(), r.top() + half, r.right(), r.top() + half);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.restore();
}

void ScheduleControl::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QRect all = viewport()->rect();
    p.fillRect(all, m_background);
    int top = 0;
    if (!m_title.isEmpty()) {
        const QRect t(0, 0, all.width(), m_titleHeight);
        p.fillRect(t, m_titleColor);
        p.setPen(QColor(128, 128, 128));
        p.drawLine(t.bottomLeft(), t.bottomRight());
        p.setPen(Qt::black);
        QFont bold = p.font();
        bold.setBold(true);
        p.save();
        p.setFont(bold);
        p.drawText(t, Qt::AlignCenter, m_title);
        p.restore();
        top = m_titleHeight;
    }
    const int bodyY = bodyTop();
    const QRect body(m_headerWidth, bodyY, all.width() - m_headerWidth, all.height() - bodyY);
    paintRuler(p, QRect(m_headerWidth, top, body.width(), m_rulerHeight));
    p.fillRect(QRect(0, top, m_headerWidth, m_rulerHeight), m_itemHeader);

    const int scrollY = verticalScrollBar()->value();
    // Shading and day lines stop below the last row and leave the empty area under it plain.
    const int rowsBottom = bodyY + int(m_rows.size()) * m_rowHeight - scrollY;

    // Days: weekends shaded, a thin line at each day or week.
    p.save();
    // Keeps lines and shading out of the captions and the ruler, which are already painted.
    p.setClipRect(body);
    const QDate firstShown = dateForX(body.left()).date();
    const QDate lastShown = dateForX(body.right()).date();
    for (QDate d = firstShown; d <= lastShown; d = d.addDays(1)) {
        const int x = xForDate(d);
        if (m_calendarMarks && d.dayOfWeek() >= 6)
            p.fillRect(QRect(x, bodyY, xForDate(d.addDays(1)) - x, rowsBottom - bodyY), QColor(0, 0, 0, 14));
        if (m_dayWidth >= 8 || d.dayOfWeek() == 1) {
            p.setPen(m_calendarMarks && d.day() == 1 ? QColor(150, 150, 150) : QColor(222, 222, 222));
            p.drawLine(x, bodyY, x, rowsBottom);
        }
    }
    p.restore();

    // Row captions and row lines.
    p.save();
    p.setClipRect(QRect(0, bodyY, all.width(), all.height() - bodyY));
    for (int r = 0; r < m_rows.size(); ++r) {
        const int y = bodyY + r * m_rowHeight - scrollY;
        // Rows entirely outside the visible body are skipped.
        if (y + m_rowHeight < bodyY || y > all.height())
            continue;
        const QRect head(0, y, m_headerWidth, m_rowHeight);
        p.fillRect(head, m_itemHeader);
        p.setPen(Qt::black);
        p.drawText(head.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(m_rows.at(r).caption, Qt::ElideRight, m_headerWidth - 6));
        p.setPen(QColor(200, 200, 200));
        p.drawLine(0, y + m_rowHeight - 1, all.width(), y + m_rowHeight - 1);
    }
    p.setPen(QColor(128, 128, 128));
    p.drawLine(m_headerWidth - 1, top, m_headerWidth - 1, qMax(rowsBottom, bodyY + m_rulerHeight));
    p.restore();

    // Bars, and the one being drawn out.
    p.save();
    p.setClipRect(body);
    p.setRenderHint(QPainter::Antialiasing);
    const auto drawBar = [&](const QRect &rect, const ScheduleBar &b, bool current) {
        p.setPen(QPen(current ? QColor(Qt::black) : b.color.darker(140), current ? 2 : 1));
        p.setBrush(b.color);
        // With antialiasing, half a pixel inwards puts a one-pixel outline on pixel centres and
        // keeps it sharp.
        p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        if (!b.text.isEmpty() && rect.width() > 12) {
            p.setPen(textOn(b.color));
            const QRect inner = rect.adjusted(4, 0, -3, 0);
            p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(b.text, Qt::ElideRight, inner.width()));
        }
    };
    for (auto it = m_bars.constBegin(); it != m_bars.constEnd(); ++it)
        drawBar(barRect(it.key()), *it, it.key() == m_current);
    // Shown only once the mouse has really moved, so a plain click on an empty stretch draws
    // nothing.
    if (m_drag == Drag::Add && m_moved) {
        const int y = bodyY + m_adding.row * m_rowHeight - scrollY;
        const QRect r(xForDate(m_adding.start), y + 3, xForDate(m_adding.end) - xForDate(m_adding.start),
                      m_rowHeight - 6);
        QColor c = m_adding.color;
        c.setAlpha(150);
        // Only this copy is translucent; m_adding keeps its full colour, which the release hands
        // to the new bar.
        ScheduleBar shown = m_adding;
        shown.color = c;
        drawBar(r, shown, false);
    }
    p.restore();
}

void ScheduleControl::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    m_pressPos = e->position().toPoint();
    m_moved = false;
    m_drag = Drag::None;
    const int id = barAt(m_pressPos);
    if (id >= 0) {
        m_current = id;
        // Moves are worked out from this copy, and the release compares against it.
        m_before = m_bars.value(id);
        const QRect r = barRect(id);
        if (m_allowChange) {
            // On a bar of 8 pixels or less the left grip is left out, as it would overlap the
            // right one. A bar 8 wide at x = 200 ends at 207: 203 to 207 resize the end, the
            // pixels before that move the bar.
            if (m_pressPos.x() <= r.left() + EdgeGrip && r.width() > 2 * EdgeGrip)
                m_drag = Drag::ResizeStart;
            else if (m_pressPos.x() >= r.right() - EdgeGrip)
                m_drag = Drag::ResizeEnd;
            else
                m_drag = Drag::Move;
        }
        viewport()->update();
        // Emitted last, because a slot may remove the bar; nothing here uses it afterwards.
        Q_EMIT barClicked(id);
        return;
    }
    m_current = -1;
    m_pressRow = rowAt(m_pressPos.y());
    if (m_allowAdd && m_pressRow >= 0 && m_pressPos.x() >= m_headerWidth) {
        m_drag = Drag::Add;
        m_adding = ScheduleBar{m_pressRow,      snapDown(dateForX(m_pressPos.x())),
                               QDateTime(),     QString(),
                               defaultBarColor, QVariant()};
        // The new bar starts out one snap unit long, beginning at the unit under the mouse.
        m_adding.end = moment(origin().date(), position(origin().date(), m_adding.start) + m_snap);
    }
    viewport()->update();
}

void ScheduleControl::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (m_drag == Drag::None) {
        // Show where an end can be taken hold of.
        const int id = m_allowChange ? barAt(pos) : -1;
        const QRect r = id >= 0 ? barRect(id) : QRect();
        const bool edge = id >= 0 && (pos.x() <= r.left() + EdgeGrip || pos.x() >= r.right() - EdgeGrip);
        viewport()->setCursor(edge ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    // Less than 3 pixels of travel counts as a shaky click. Once past that, m_moved stays set,
    // even when the mouse returns to where it started.
    if (!m_moved && (pos - m_pressPos).manhattanLength() < 3)
        return;
    m_moved = true;
    const QDate o = origin().date();
    if (m_drag == Drag::Add) {
        const QDateTime here = dateForX(pos.x());
        const QDateTime pressed = snapDown(dateForX(m_pressPos.x()));
        // The pressed unit stays covered in either direction. With whole days, pressing on 5
        // September and dragging to noon on the 3rd gives 3.9. 00:00 to 6.9. 00:00; dragging to
        // noon on the 7th gives 5.9. to 8.9.
        if (here < pressed) {
            m_adding.start = snapDown(here);
            m_adding.end = moment(o, position(o, pressed) + m_snap);
        } else {
            m_adding.start = pressed;
            m_adding.end = qMax(snapUp(here), moment(o, position(o, pressed) + m_snap));
        }
        viewport()->update();
        return;
    }
    // A slot of barClicked may have removed the bar.
    if (!m_bars.contains(m_current)) {
        m_drag = Drag::None;
        return;
    }
    // Changes the stored bar itself, so the repaint shows the drag as it happens.
    ScheduleBar &b = m_bars[m_current];
    const qint64 start = position(o, m_before.start);
    const qint64 end = position(o, m_before.end);
    // The whole distance since the press is snapped, not the step since the last event, so
    // rounding errors do not add up. At 24 pixels a day, 40 pixels are 1.67 days and become 2; 10
    // pixels become 0.
    const qint64 delta = snapped(qint64(double(pos.x() - m_pressPos.x()) / m_dayWidth * Day));
    if (m_drag == Drag::Move) {
        b.start = moment(o, start + delta);
        b.end = moment(o, end + delta);
        // Outside the rows the bar keeps the last row it was over.
        if (const int row = rowAt(pos.y()); row >= 0)
            b.row = row;
    } else if (m_drag == Drag::ResizeStart) {
        // An end cannot be dragged past the other one: at least one snap unit remains.
        b.start = moment(o, qMin(start + delta, end - m_snap));
    } else if (m_drag == Drag::ResizeEnd) {
        b.end = moment(o, qMax(end + delta, start + m_snap));
    }
    viewport()->update();
}

void ScheduleControl::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(e);
        return;
    }
    const Drag drag = m_drag;
    // Cleared before any signal goes out, so that a slot finds the control with no drag running.
    m_drag = Drag::None;
    if (drag == Drag::Add) {
        viewport()->update();
        if (!m_moved)
            return;
        const int id = addBar(m_adding.row, m_adding.start, m_adding.end, QString(), m_adding.color);
        if (id >= 0) {
            m_current = id;
            Q_EMIT barAdded(id);
        }
        return;
    }
    if (drag != Drag::None && m_bars.contains(m_current)) {
        const ScheduleBar &b = m_bars[m_current];
        // A click, or a drag brought back to its starting place, changes nothing and so sends no
        // signal.
        if (b.start != m_before.start || b.end != m_before.end || b.row != m_before.row)
            Q_EMIT barChanged(m_current);
    }
}

void ScheduleControl::mouseDoubleClickEvent(QMouseEvent *e)
{
    const int id = barAt(e->position().toPoint());
    if (id >= 0 && e->button() == Qt::LeftButton) {
        // Qt sends this event in place of the second press. With no drag set, the release that
        // follows reports no change.
        m_drag = Drag::None;
        Q_EMIT barDoubleClicked(id);
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(e);
}

} // namespace kita
