/*
 * Draws a scrollable timetable with text columns at the left, a ruler on top and rows of time
 * bars, and lets the mouse draw, move and stretch those bars. Times are minutes, turned into
 * pixels by the hour width, the axis' first minute and the scroll position. Rows, columns, bars
 * and colour bars are numbered from 1, and 0 stands for none. A press chooses the drag, moves
 * alter the bar or a preview, and the release reports the outcome by signal. Screen and print
 * share one painting routine.
 */
#include "staff/forms/rosterschedule.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <cmath>

namespace kita {

namespace {

constexpr int EdgeGrip = 4; // pixels at a bar's ends that take hold of the end

// Dark backgrounds get white text: pure blue has a grey value of 39, below 110, while yellow has
// 215 and keeps black.
QColor textOn(const QColor &back)
{
    return qGray(back.rgb()) < 110 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

RosterSchedule::RosterSchedule(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ctsDienstplan"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change over a bar's ends.
    viewport()->setMouseTracking(true);
    // Bars leave 3 pixels free above and below, hence the 6 added to the font height. The height
    // is also a divisor in the row lookups and must not be 0.
    m_rowHeight = qMax(20, fontMetrics().height() + 6);
}

// Drops the columns as well as the rows, so both have to be added again; time range and hour width
// stay. A running drag ends here because the row and bar it refers to are gone.
void RosterSchedule::clear()
{
    m_columns.clear();
    m_rows.clear();
    m_colorBars.clear();
    m_activeRow = m_activeBar = 0;
    m_drag = Drag::None;
    updateScrollBars();
    repaintlater();
}

void RosterSchedule::addColumn(const QString &header, int width, Qt::Alignment align)
{
    m_columns << Column{header, width, align};
    updateScrollBars();
}

void RosterSchedule::setColumnWidth(int column, int width)
{
    // Width 0 hides a column. The time part begins where the columns end, so each change of width
    // also shifts the bars sideways.
    if (column >= 1 && column <= m_columns.size())
        m_columns[column - 1].width = qMax(0, width);
    updateScrollBars();
    repaintlater();
}

int RosterSchedule::columnWidth(int column) const
{
    return column >= 1 && column <= m_columns.size() ? m_columns.at(column - 1).width : 0;
}

int RosterSchedule::listWidth() const
{
    int w = 0;
    for (const Column &c : m_columns)
        w += c.width;
    return w;
}

void RosterSchedule::setTimeRange(int first, int last)
{
    // An empty or reversed range is ignored and the former one stays, which keeps the body width
    // above 0.
    if (last <= first)
        return;
    m_first = first;
    m_last = last;
    updateScrollBars();
}

void RosterSchedule::setHourWidth(int pixels)
{
    // The hour width divides when pixels are turned back into minutes, so it must stay above 0.
    m_hourWidth = qMax(8, pixels);
    updateScrollBars();
    repaintlater();
}

// Takes the cells in one string, one per line. A line break therefore cannot be part of a cell's
// text; a carriage return can, and is painted as a space.
int RosterSchedule::addRow(const QString &texts)
{
    return addRow(texts.split(u'\n'));
}

int RosterSchedule::addRow(const QStringList &texts)
{
    Row r;
    r.texts = texts;
    // Missing cells are filled up to the columns that exist now. Surplus texts are kept: an
    // ordinary row doesn't paint them, but a headline joins all its texts.
    while (r.texts.size() < m_columns.size())
        r.texts << QString();
    for (int i = 0; i < m_columns.size(); ++i)
        r.colors << QColor(Qt::white);
    m_rows << r;
    updateScrollBars();
    repaintlater();
    return int(m_rows.size());
}

// The pointer leads into the row list, so it must not be kept across calls that add rows or clear
// the list. Numbers out of range give null, which the callers test.
RosterSchedule::Row *RosterSchedule::row(int row)
{
    return row >= 1 && row <= m_rows.size() ? &m_rows[row - 1] : nullptr;
}

const RosterSchedule::Row *RosterSchedule::row(int row) const
{
    return row >= 1 && row <= m_rows.size() ? &m_rows.at(row - 1) : nullptr;
}

void RosterSchedule::setHeadline(int r, bool on)
{
    if (Row *x = row(r)) {
        x->headline = on;
        if (on)
            x->maxbars = 0;
    }
    repaintlater();
}

void RosterSchedule::setCellText(int r, int column, const QString &text)
{
    Row *x = row(r);
    if (!x || column < 1)
        return;
    while (x->texts.size() < column)
        x->texts << QString();
    x->texts[column - 1] = text;
    repaintlater();
}

QString RosterSchedule::cellText(int r, int column) const
{
    const Row *x = row(r);
    return x && column >= 1 ? x->texts.value(column - 1) : QString();
}

void RosterSchedule::setCellColor(int r, int column, const QColor &color)
{
    Row *x = row(r);
    if (!x || column < 1)
        return;
    while (x->colors.size() < column)
        x->colors << QColor(Qt::white);
    x->colors[column - 1] = color;
    repaintlater();
}

QColor RosterSchedule::cellColor(int r, int column) const
{
    const Row *x = row(r);
    return x && column >= 1 ? x->colors.value(column - 1, QColor(Qt::white)) : QColor(Qt::white);
}

int RosterSchedule::firstVisibleRow() const
{
    // A row scrolled partly out of view still counts as the first: with rows of 20 pixels and a
    // scroll value of 50 the result is 3.
    return verticalScrollBar()->value() / m_rowHeight + 1;
}

void RosterSchedule::setFirstVisibleRow(int r)
{
    verticalScrollBar()->setValue(qMax(0, r - 1) * m_rowHeight);
}

// Returns the new bar's number within its row, or 0 if the row is unknown, a headline or full, or
// if the bar would have no length. Overlapping bars are accepted.
int RosterSchedule::addBar(int r, int start, int end, const QColor &color, const QString &text,
                           const QString &data)
{
    Row *x = row(r);
    if (!x || x->headline || end <= start || x->bars.size() >= x->maxbars)
        return 0;
    x->bars << Bar{start, end, color, text, data, 0};
    repaintlater();
    return int(x->bars.size());
}

RosterSchedule::Bar *RosterSchedule::bar(int r, int b)
{
    Row *x = row(r);
    return x && b >= 1 && b <= x->bars.size() ? &x->bars[b - 1] : nullptr;
}

// Replaces the whole bar, so text, data and colour must be filled in too, not just the times. A
// bar without length is refused and the old one stays.
bool RosterSchedule::setBar(int r, int b, const Bar &value)
{
    Bar *x = bar(r, b);
    if (!x || value.end <= value.start)
        return false;
    *x = value;
    repaintlater();
    return true;
}

void RosterSchedule::deleteBar(int r, int b)
{
    Row *x = row(r);
    if (!x || b < 1 || b > x->bars.size())
        return;
    x->bars.removeAt(b - 1);
    // Later bars move down by one, and the selection follows its bar: with bar 3 active, deleting
    // bar 2 makes it number 2, while deleting bar 3 itself leaves none active.
    if (m_activeRow == r && m_activeBar >= b)
        m_activeBar = m_activeBar == b ? 0 : m_activeBar - 1;
    repaintlater();
}

int RosterSchedule::barCount(int r) const
{
    const Row *x = row(r);
    return x ? int(x->bars.size()) : 0;
}

// The number returned counts across all rows and is good only until a colour bar with a lower or
// the same number is deleted, as the later ones then move down. To delete several, start with the
// highest.
int RosterSchedule::addColorBar(int r, int start, int end, const QColor &color)
{
    if (!row(r) || end <= start)
        return 0;
    m_colorBars << ColorBar{r, start, end, color};
    repaintlater();
    return int(m_colorBars.size());
}

void RosterSchedule::deleteColorBar(int number)
{
    if (number < 1 || number > m_colorBars.size())
        return;
    m_colorBars.removeAt(number - 1);
    repaintlater();
}

const RosterSchedule::ColorBar *RosterSchedule::colorBar(int number) const
{
    return number >= 1 && number <= m_colorBars.size() ? &m_colorBars.at(number - 1) : nullptr;
}

int RosterSchedule::bodyWidth() const
{
    // Rounded up so that a last fraction of a pixel still fits: 615 minutes at 50 pixels an hour
    // are 512.5, so 513.
    return int(std::ceil((m_last - m_first) * m_hourWidth / 60.0));
}

// With 200 pixels of columns, an axis from 360, 40 pixels an hour and no scrolling, minute 480
// lies at 200 + 80 = 280.
int RosterSchedule::xForMinute(int minute) const
{
    return listWidth() + int(std::lround((minute - m_first) * m_hourWidth / 60.0)) -
           horizontalScrollBar()->value();
}

// The reverse of xForMinute. Rounding down, not towards 0, gives positions left of the axis' start
// an earlier minute too, instead of the first one.
int RosterSchedule::minuteForX(int x) const
{
    return m_first +
           int(std::floor(double(x - listWidth() + horizontalScrollBar()->value()) * 60.0 / m_hourWidth));
}

int RosterSchedule::yForRow(int r) const
{
    return bodyTop() + (r - 1) * m_rowHeight - verticalScrollBar()->value();
}

// Gives 0 for the ruler and for the space below the last row, which row() then turns into null.
int RosterSchedule::rowAt(int y) const
{
    if (y < bodyTop())
        return 0;
    const int r = (y - bodyTop() + verticalScrollBar()->value()) / m_rowHeight + 1;
    return r <= m_rows.size() ? r : 0;
}

QRect RosterSchedule::barRect(int r, int b) const
{
    const Row *x = row(r);
    if (!x || b < 1 || b > x->bars.size())
        return QRect();
    const Bar &bar = x->bars.at(b - 1);
    const int left = xForMinute(bar.start);
    return QRect(left, yForRow(r) + 3, qMax(1, xForMinute(bar.end) - left), m_rowHeight - 6);
}

QPair<int, int> RosterSchedule::barAt(const QPoint &pos) const
{
    const int r = rowAt(pos.y());
    if (r == 0 || pos.x() < listWidth())
        return {r, 0};
    // Searched backwards because later bars are painted over earlier ones: where two overlap, the
    // one seen on top is hit. One pixel is added at each side to make narrow bars easier to catch.
    for (int b = barCount(r); b >= 1; --b)
        if (barRect(r, b).adjusted(-1, 0, 1, 0).contains(pos))
            return {r, b};
    return {r, 0};
}

// Rounds to the nearest multiple of the grid, counted from minute 0 and not from the axis' start:
// on a grid of 15, 487 becomes 480 and 488 becomes 495.
int RosterSchedule::snapped(int minute) const
{
    return int(std::lround(double(minute) / m_grid)) * m_grid;
}

void RosterSchedule::updateScrollBars()
{
    const QSize vp = viewport()->size();
    // Only the time part scrolls sideways, so the columns are taken off the visible width: a body
    // of 960 pixels in a viewport of 800 with 200 of columns can scroll by 360.
    horizontalScrollBar()->setRange(0, qMax(0, bodyWidth() - (vp.width() - listWidth())));
    horizontalScrollBar()->setPageStep(qMax(1, vp.width() - listWidth()));
    horizontalScrollBar()->setSingleStep(qMax(1, m_hourWidth / 4));
    verticalScrollBar()->setRange(0, qMax(0, int(m_rows.size()) * m_rowHeight - (vp.height() - bodyTop())));
    verticalScrollBar()->setPageStep(qMax(1, vp.height() - bodyTop()));
    verticalScrollBar()->setSingleStep(m_rowHeight);
}

void RosterSchedule::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

// Columns and ruler keep their places while the time part moves, so the picture is painted anew
// instead of being shifted.
void RosterSchedule::scrollContentsBy(int, int)
{
    repaintlater();
}

// The extra pixel in each direction holds the closing line; render() sizes its area in the same
// way.
QSize RosterSchedule::fullSize() const
{
    return QSize(listWidth() + bodyWidth() + 1, bodyTop() + int(m_rows.size()) * m_rowHeight + 1);
}

// Paints the ruler and the given rows at the target's top left corner, unscaled; the target's size
// is not used. For rows 11 to 20 of 20 pixels each, the scroll offset is 200, which puts row 11
// right under the ruler.
void RosterSchedule::render(QPainter &p, const QRect &target, int firstRow, int lastRow) const
{
    p.save();
    p.translate(target.topLeft());
    const int rows = qMax(0, lastRow - firstRow + 1);
    const QRect area(0, 0, listWidth() + bodyWidth() + 1, bodyTop() + rows * m_rowHeight + 1);
    p.setClipRect(area);
    paintOn(p, 0, (firstRow - 1) * m_rowHeight, area, firstRow);
    p.restore();
}

void RosterSchedule::repaintlater()
{
    // One request until the paint comes: a week drawn anew changes thousands of cells.
    if (m_repaintpending && viewport()->isVisible())
        return;
    // A hidden viewport gets no paint event to clear the flag, which is why the flag holds
    // requests back only while it is visible.
    m_repaintpending = true;
    viewport()->update();
}

void RosterSchedule::paintEvent(QPaintEvent *)
{
    m_repaintpending = false;
    QPainter p(viewport());
    paintOn(p, horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->rect(), 1);
}

// Painted for the given scroll position: the screen passes the scroll bars, printing
// starts at the axis' first minute and at the first row it prints.
void RosterSchedule::paintOn(QPainter &p, int scrollX, int scrollY, const QRect &all, int firstRow) const
{
    p.fillRect(all, Qt::white);
    const int list = listWidth();
    const int right = all.right();
    // The same sums as xForMinute and yForRow, but with the scroll position handed in. They must
    // stay in step, or clicks would miss the bars on the screen.
    const auto xm = [&](int minute) {
        return list + int(std::lround((minute - m_first) * m_hourWidth / 60.0)) - scrollX;
    };
    const auto yr = [&](int r) { return bodyTop() + (r - 1) * m_rowHeight - scrollY; };
    const int rowsBottom = yr(int(m_rows.size()) + 1);
    const QColor line(200, 200, 200);
    const QRect timePart(list, bodyTop(), qMax(0, right - list + 1), qMax(0, all.bottom() - bodyTop() + 1));

    // Colour bars under the lines, quarter and hour lines over the time part.
    p.save();
    p.setClipRect(timePart);
    for (const ColorBar &c : m_colorBars) {
        // Colour bars are cut to the axis; one that lies wholly outside ends up with no width and
        // is skipped.
        const int left = xm(qMax(c.start, m_first));
        const int end = xm(qMin(c.end, m_last));
        if (end > left)
            p.fillRect(QRect(left, yr(c.row), end - left, m_rowHeight), c.color);
    }
    // The steps start at the axis' first minute, so it should lie on a quarter hour: from 370 they
    // would run 385, 400, 415 and never meet a full hour.
    for (int m = m_first; m <= m_last; m += 15) {
        p.setPen(m % 60 == 0 ? QColor(170, 170, 170) : QColor(228, 228, 228));
        p.drawLine(xm(m), bodyTop(), xm(m), rowsBottom);
    }
    p.restore();

    // The list part and the row lines.
    QFont bold = p.font();
    bold.setBold(true);
    p.save();
    p.setClipRect(QRect(0, bodyTop(), right + 1, qMax(0, all.bottom() - bodyTop() + 1)));
    for (int r = firstRow; r <= m_rows.size(); ++r) {
        const Row &x = m_rows.at(r - 1);
        const int y = yr(r);
        if (y > all.bottom())
            break;
        if (y + m_rowHeight < bodyTop())
            continue;
        // A headline spans the full width and covers the colour bars and hour lines painted before
        // it.
        if (x.headline) {
            p.fillRect(QRect(0, y, right + 1, m_rowHeight), Qt::white);
            p.save();
            p.setFont(bold);
            p.setPen(m_headColor);
            p.drawText(QRect(4, y, right, m_rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       x.texts.join(QString()));
            p.restore();
        } else {
            int cx = 0;
            for (int c = 0; c < m_columns.size(); ++c) {
                const QRect cell(cx, y, m_columns.at(c).width, m_rowHeight);
                p.fillRect(cell, x.colors.value(c, Qt::white));
                p.setPen(line);
                p.drawRect(cell.adjusted(0, 0, -1, -1));
                p.setPen(Qt::black);
                const QString text = x.texts.value(c).split(u'\r').join(QStringLiteral(" "));
                p.drawText(cell.adjusted(3, 0, -3, 0), m_columns.at(c).align | Qt::AlignVCenter,
                           p.fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, cell.width() - 6)));
                cx += m_columns.at(c).width;
            }
        }
        p.setPen(line);
        p.drawLine(0, y + m_rowHeight - 1, right, y + m_rowHeight - 1);
    }
    p.restore();

    // The bars, and the one being drawn out.
    p.save();
    p.setClipRect(timePart);
    for (int r = firstRow; r <= m_rows.size(); ++r) {
        for (int b = 1; b <= m_rows.at(r - 1).bars.size(); ++b) {
            const Bar &bar = m_rows.at(r - 1).bars.at(b - 1);
            const QRect rect(xm(bar.start), yr(r) + 3, qMax(1, xm(bar.end) - xm(bar.start)), m_rowHeight - 6);
            const bool active = r == m_activeRow && b == m_activeBar;
            p.setPen(QPen(active ? QColor(Qt::black) : bar.color.darker(150), active ? 2 : 1));
            p.setBrush(bar.color);
            p.drawRect(rect.adjusted(0, 0, -1, -1));
            p.setPen(textOn(bar.color));
            p.drawText(rect.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(bar.text, Qt::ElideRight, qMax(0, rect.width() - 5)));
        }
    }
    // The preview shows only after the mouse has really moved, so a plain click leaves no trace.
    if (m_drag == Drag::Draw && m_moved && m_drawEnd > m_drawStart) {
        p.setPen(Qt::DashLine);
        p.setBrush(QColor(100, 149, 237, 120));
        p.drawRect(
            QRect(xm(m_drawStart), yr(m_dragRow) + 3, xm(m_drawEnd) - xm(m_drawStart), m_rowHeight - 6));
    }
    p.restore();

    // The ruler: the list headers and the whole hours, each in four.
    p.fillRect(QRect(0, 0, right + 1, bodyTop()), QColor(236, 236, 236));
    p.save();
    p.setFont(bold);
    int cx = 0;
    for (const Column &c : m_columns) {
        const QRect cell(cx, 0, c.width, bodyTop());
        p.setPen(line);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        p.drawText(cell.adjusted(3, 0, -3, 0), c.align | Qt::AlignVCenter, c.header);
        cx += c.width;
    }
    p.restore();
    p.save();
    p.setClipRect(QRect(list, 0, qMax(0, right - list + 1), bodyTop()));
    for (int m = m_first; m <= m_last; m += 15) {
        const int x = xm(m);
        p.setPen(QColor(128, 128, 128));
        p.drawLine(x, m % 60 == 0 ? 0 : bodyTop() - 5, x, bodyTop());
        // The last minute gets its line but no number, as no hour begins there.
        if (m % 60 == 0 && m < m_last) {
            p.setPen(Qt::black);
            p.drawText(QRect(x + 3, 0, m_hourWidth - 4, bodyTop() - 4), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::number(m / 60));
        }
    }
    p.restore();
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, bodyTop() - 1, right, bodyTop() - 1);
}

// Chooses what the following moves will do. A press in the columns selects the row, one on a bar
// selects it and may start a move or stretch, and one on free time may start drawing a new bar.
void RosterSchedule::mousePressEvent(QMouseEvent *e)
{
    setFocus();
    const QPoint pos = e->position().toPoint();
    const auto [r, b] = barAt(pos);
    m_moved = false;
    m_drag = Drag::None;
    // A right click on a bar sends two signals, first the one for the bar and then the general
    // one; the selection stays as it was.
    if (e->button() == Qt::RightButton) {
        if (b > 0)
            Q_EMIT barRightClicked(r, b);
        Q_EMIT scheduleClicked(Qt::RightButton);
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    m_pressPos = pos;
    if (r > 0 && pos.x() < listWidth()) {
        m_activeRow = r;
        m_activeBar = 0;
        repaintlater();
        Q_EMIT rowClicked(r);
        return;
    }
    if (b > 0) {
        m_activeRow = r;
        m_activeBar = b;
        m_dragRow = r;
        m_dragBar = b;
        // The bar as it was at the press: moves reckon from it, not from the last position, and
        // the release puts its times back.
        m_before = *bar(r, b);
        if (m_allowEdit) {
            const QRect rect = barRect(r, b);
            // A bar of 8 pixels or less has no grip at its start, since the two grips would leave
            // no room between them.
            if (pos.x() <= rect.left() + EdgeGrip && rect.width() > 2 * EdgeGrip)
                m_drag = Drag::ResizeStart;
            else if (pos.x() >= rect.right() - EdgeGrip)
                m_drag = Drag::ResizeEnd;
            else
                m_drag = Drag::Move;
        }
        repaintlater();
        Q_EMIT barSelected(r, b);
        return;
    }
    Q_EMIT scheduleClicked(Qt::LeftButton);
    // Looked up only after the signal, whose receiver may have changed the rows.
    const Row *x = row(r);
    if (m_allowEdit && x && !x->headline && x->bars.size() < x->maxbars) {
        m_drag = Drag::Draw;
        m_dragRow = r;
        m_drawStart = snapped(minuteForX(pos.x()));
        m_drawEnd = m_drawStart;
    }
}

void RosterSchedule::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (m_drag == Drag::None) {
        const auto [r, b] = m_allowEdit ? barAt(pos) : QPair<int, int>{0, 0};
        const QRect rect = b > 0 ? barRect(r, b) : QRect();
        const bool edge = b > 0 && (pos.x() <= rect.left() + EdgeGrip || pos.x() >= rect.right() - EdgeGrip);
        viewport()->setCursor(edge ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    // Movements under 3 pixels count as a shaky click. Once the limit is passed, the drag goes on
    // even if the mouse returns to where it began.
    if (!m_moved && (pos - m_pressPos).manhattanLength() < 3)
        return;
    m_moved = true;
    if (m_drag == Drag::Draw) {
        const int here = snapped(minuteForX(pos.x()));
        const int pressed = snapped(minuteForX(m_pressPos.x()));
        // Ordering the two ends lets a bar be drawn to the left as well as to the right; the
        // result is held within the axis.
        m_drawStart = qMax(m_first, qMin(here, pressed));
        m_drawEnd = qMin(m_last, qMax(here, pressed));
        repaintlater();
        return;
    }
    Bar *b = bar(m_dragRow, m_dragBar);
    if (!b) {
        m_drag = Drag::None;
        return;
    }
    // The distance is snapped, not the time, so a bar off the grid keeps its offset. At 40 pixels
    // an hour, 13 pixels make 20 minutes and on a grid of 15 a step of 15: a start of 487 becomes
    // 502.
    const int delta = snapped(int(std::lround((pos.x() - m_pressPos.x()) * 60.0 / m_hourWidth)));
    if (m_drag == Drag::Move) {
        b->start = m_before.start + delta;
        b->end = m_before.end + delta;
    } else if (m_drag == Drag::ResizeStart) {
        // Stretching stops one grid step before the other end, so the bar cannot vanish or turn
        // round.
        b->start = qMin(m_before.start + delta, m_before.end - m_grid);
    } else {
        b->end = qMax(m_before.end + delta, m_before.start + m_grid);
    }
    repaintlater();
}

void RosterSchedule::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const Drag drag = m_drag;
    // Cleared before the signals go out, so that a repaint during their handling no longer shows
    // the preview.
    m_drag = Drag::None;
    repaintlater();
    if (drag == Drag::Draw) {
        if (!m_moved || m_drawEnd <= m_drawStart)
            return;
        // The new bar is white and without text or data; whoever receives barDrawn can fill it
        // with setBar or remove it with deleteBar.
        const int b = addBar(m_dragRow, m_drawStart, m_drawEnd, QColor(Qt::white), QString(), QString());
        if (b > 0) {
            m_activeRow = m_dragRow;
            m_activeBar = b;
            Q_EMIT barDrawn(m_dragRow, b);
        }
        return;
    }
    if (drag == Drag::None || !m_moved)
        return;
    Bar *b = bar(m_dragRow, m_dragBar);
    if (!b)
        return;
    const int start = b->start, end = b->end;
    // The bar shows its former times until the roster takes the new ones.
    b->start = m_before.start;
    b->end = m_before.end;
    // The signal carries the wanted times while the bar holds the old ones. A receiver that agrees
    // has to set them itself; doing nothing refuses the move.
    if (start != m_before.start || end != m_before.end)
        Q_EMIT barMoved(m_dragRow, m_dragBar, start, end);
}

void RosterSchedule::mouseDoubleClickEvent(QMouseEvent *e)
{
    const auto [r, b] = barAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && b > 0) {
        // Qt sends a release after the double click as well; with no drag left, that release
        // reports nothing.
        m_drag = Drag::None;
        Q_EMIT barDoubleClicked(r, b);
    }
}

void RosterSchedule::keyPressEvent(QKeyEvent *e)
{
    Q_EMIT keyPressed(e->key(), e->modifiers());
    QAbstractScrollArea::keyPressEvent(e);
}

bool RosterSchedule::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        // The tooltip belongs to the whole row, columns and time part alike. The position is
        // mapped to the viewport because rowAt counts from its top edge.
        const Row *x = row(rowAt(viewport()->mapFromGlobal(help->globalPos()).y()));
        if (x && !x->tooltip.isEmpty())
            QToolTip::showText(help->globalPos(), x->tooltip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::event(e);
}

} // namespace kita
