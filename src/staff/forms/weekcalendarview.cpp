/*
 * Draws a week of items on one widget and turns mouse, wheel and key input into changes to them.
 * yOf and minuteAt convert between minutes and pixels relative to m_scroll, and itemRect serves
 * both painting and hit testing, so the two agree on where an item lies. A press picks the
 * selection and the kind of drag, moves change only m_preview, and the release writes it into
 * m_items. The owner hears of a move or a new text through a callback, after the item has been
 * updated.
 */
#include "staff/forms/weekcalendarview.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace kita {

namespace {

constexpr int kHead = 22;      // the day headings
constexpr int kAllDayRow = 18; // one all-day item
constexpr int kAllDayRows = 5;
constexpr int kTimes = 45; // the hours' captions
constexpr int kHourHeight = 40;
constexpr int kTop = kHead + kAllDayRow * kAllDayRows;

const char16_t *const kWeekdays[7] = {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"};
const char16_t *const kMonths[12] = {u"Jan",  u"Feb", u"Mär", u"Apr", u"Mai", u"Juni",
                                     u"Juli", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};

// Rounds to the nearest quarter hour and keeps the result within the day: 472 gives 465, 473 gives
// 480, and a negative minute gives 0.
int snap(int minute)
{
    return qBound(0, (minute + 7) / 15 * 15, 24 * 60);
}

} // namespace

WeekCalendarView::WeekCalendarView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("oDayView"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(500, 300);
}

void WeekCalendarView::setFirstDate(const QDate &monday)
{
    m_first = monday;
    update();
}

void WeekCalendarView::setDays(int days)
{
    m_days = days == 5 ? 5 : 7;
    update();
}

// Items, shades and selection go together, since an old index means nothing in a new list.
// onselect isn't called; the first day and the scroll position stay.
void WeekCalendarView::clear()
{
    m_items.clear();
    m_shades.clear();
    m_selected = -1;
    update();
}

int WeekCalendarView::addItem(const Item &item)
{
    if (item.allday) {
        int n = 0;
        for (const Item &i : m_items)
            n += i.allday && i.date == item.date ? 1 : 0;
        // A sixth all-day item on one date is refused and not stored, because its row would reach
        // into the hours. Timed items have no such limit.
        if (n >= kAllDayRows)
            return -1;
    }
    m_items << item;
    update();
    return int(m_items.size()) - 1;
}

void WeekCalendarView::shadeDay(const QDate &date, int frommin, int tomin, const QColor &color)
{
    m_shades << Shade{date, frommin, tomin, color};
    update();
}

void WeekCalendarView::select(int index)
{
    m_selected = index >= 0 && index < m_items.size() ? index : -1;
    update();
    if (onselect)
        onselect(m_selected);
}

int WeekCalendarView::columnWidth() const
{
    return qMax(20, (width() - kTimes) / m_days);
}

int WeekCalendarView::dayIndex(int x) const
{
    return qBound(0, (x - kTimes) / columnWidth(), m_days - 1);
}

int WeekCalendarView::yOf(int minute) const
{
    return kTop + (minute - m_scroll) * kHourHeight / 60;
}

// The inverse of yOf: with m_scroll at 360, minute 420 lies at y 152, and y 152 gives 420 back.
// The result can lie outside the day, so a caller that needs a time of day clamps it.
int WeekCalendarView::minuteAt(int y) const
{
    return m_scroll + (y - kTop) * 60 / kHourHeight;
}

int WeekCalendarView::alldayRow(int index) const
{
    int row = 0;
    for (int i = 0; i < index; ++i)
        row += m_items.at(i).allday && m_items.at(i).date == m_items.at(index).date ? 1 : 0;
    return row;
}

QRect WeekCalendarView::itemRect(int index) const
{
    if (index < 0 || index >= m_items.size())
        return QRect();
    // While an item is dragged its rectangle comes from m_preview, so it follows the mouse
    // although m_items still holds the old time.
    const Item &it = (m_drag != None && index == m_selected && m_dragged) ? m_preview : m_items.at(index);
    const int day = int(m_first.daysTo(it.date));
    if (day < 0 || day >= m_days)
        return QRect();
    const int x = kTimes + day * columnWidth() + 2;
    if (it.allday)
        return QRect(x, kHead + alldayRow(index) * kAllDayRow + 1, columnWidth() - 4, kAllDayRow - 2);
    const int top = qMax(kTop, yOf(it.startmin));
    return QRect(x, top, columnWidth() - 4, qMax(6, yOf(it.endmin) - top));
}

QPoint WeekCalendarView::pointAt(const QDate &date, int minute) const
{
    return QPoint(kTimes + int(m_first.daysTo(date)) * columnWidth() + columnWidth() / 2, yOf(minute) + 2);
}

int WeekCalendarView::itemAt(const QPoint &p) const
{
    // Backwards, because paintEvent draws later items over earlier ones: where two overlap, the
    // one on top is hit.
    for (int i = int(m_items.size()) - 1; i >= 0; --i)
        if (itemRect(i).contains(p))
            return i;
    return -1;
}

void WeekCalendarView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(244, 244, 244));
    const int cw = columnWidth();
    for (int d = 0; d < m_days; ++d) {
        const QDate date = m_first.addDays(d);
        const int x = kTimes + d * cw;
        // Working time white, the rest light grey, then the day's stretches.
        p.fillRect(QRect(x, yOf(420), cw, yOf(1140) - yOf(420)).intersected(QRect(x, kTop, cw, height())),
                   Qt::white);
        // Shades go over the white in the order they were added, so a later one covers an earlier
        // one. The intersection keeps a stretch that is scrolled up from painting over the all-day
        // band.
        for (const Shade &s : m_shades)
            if (s.date == date)
                p.fillRect(QRect(x, yOf(s.from), cw, yOf(s.to) - yOf(s.from))
                               .intersected(QRect(x, kTop, cw, height())),
                           s.color);
        p.fillRect(QRect(x, 0, cw, kHead), QColor(220, 220, 220));
        p.setPen(Qt::black);
        const QString head = QString::fromUtf16(kWeekdays[date.dayOfWeek() - 1]) + QStringLiteral(", ") +
                             QString::number(date.day()) + QStringLiteral(". ") +
                             QString::fromUtf16(kMonths[date.month() - 1]);
        p.drawText(QRect(x, 0, cw, kHead), Qt::AlignCenter, head);
        p.setPen(QColor(200, 200, 200));
        p.drawLine(x, 0, x, height());
    }
    p.setPen(QColor(200, 200, 200));
    p.drawLine(kTimes, kTop, width(), kTop);
    for (int m = (m_scroll + 59) / 60 * 60; yOf(m) < height() && m <= 24 * 60; m += 30) {
        p.setPen(m % 60 == 0 ? QColor(190, 190, 190) : QColor(225, 225, 225));
        p.drawLine(kTimes, yOf(m), width(), yOf(m));
        if (m % 60 == 0) {
            p.setPen(Qt::black);
            p.drawText(QRect(0, yOf(m), kTimes - 4, 14), Qt::AlignRight | Qt::AlignTop,
                       QStringLiteral("%1:00").arg(m / 60, 2, 10, QChar(u'0')));
        }
    }
    for (int i = 0; i < m_items.size(); ++i) {
        const QRect r = itemRect(i);
        if (!r.isValid())
            continue;
        const Item &it = m_items.at(i);
        p.fillRect(r, it.color.isValid() ? it.color : QColor(Qt::white));
        p.setPen(i == m_selected ? QPen(Qt::black, 2) : QPen(QColor(120, 120, 120)));
        p.drawRect(r);
        p.setPen(Qt::black);
        const QString text = it.allday || it.location.isEmpty() ? it.text : it.text + u'\n' + it.location;
        p.drawText(r.adjusted(3, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
}

void WeekCalendarView::mousePressEvent(QMouseEvent *event)
{
    // Taking the focus makes an open in-place editor finish and store its text before the click is
    // evaluated.
    setFocus();
    const QPoint at = event->position().toPoint();
    const int i = itemAt(at);
    if (event->button() == Qt::RightButton) {
        select(i);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_dragged = false;
    if (i < 0) {
        m_drag = None;
        // Stored before select(-1), so an onselect handler already reads the new day and time. A
        // click at minute 500 gives 480, one above the hours gives 420, and the latest start is
        // 23:30.
        m_selDate = m_first.addDays(dayIndex(at.x()));
        m_selStart = at.y() >= kTop ? qBound(0, minuteAt(at.y()) / 30 * 30, 23 * 60 + 30) : 420;
        select(-1);
        return;
    }
    // onselect runs in here and the item is read by the same index right after, so the handler
    // must not clear or shorten the list.
    select(i);
    const QRect r = itemRect(i);
    const Item &it = m_items.at(i);
    m_drag = !it.allday && at.y() >= r.bottom() - 4 ? Stretch : Move;
    m_pressAt = at;
    // Keeps the grabbed spot under the mouse: an item from 480 pressed at 500 gives 20, and with
    // the mouse at 600 it starts at snap(580) = 585.
    m_dragDelta = it.allday ? 0 : minuteAt(at.y()) - it.startmin;
    m_preview = it;
}

void WeekCalendarView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drag == None || m_selected < 0)
        return;
    const QPoint at = event->position().toPoint();
    // Less than 4 pixels of travel is still a plain click; once m_dragged is set the limit no
    // longer applies.
    if (!m_dragged && (at - m_pressAt).manhattanLength() < 4)
        return;
    m_dragged = true;
    const Item &it = m_items.at(m_selected);
    m_preview = it;
    if (m_drag == Move) {
        m_preview.date = m_first.addDays(dayIndex(at.x()));
        if (!it.allday) {
            const int length = it.endmin - it.startmin;
            // The upper limit leaves room for the length, so an item pushed to the end of the day
            // isn't shortened.
            m_preview.startmin = qBound(0, snap(minuteAt(at.y()) - m_dragDelta), 24 * 60 - length);
            m_preview.endmin = m_preview.startmin + length;
        }
    } else {
        m_preview.endmin = qMax(it.startmin + 15, snap(minuteAt(at.y())));
    }
    update();
}

void WeekCalendarView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_drag == None)
        return;
    const bool moved = m_dragged && m_selected >= 0;
    m_drag = None;
    m_dragged = false;
    if (!moved)
        return;
    Item &it = m_items[m_selected];
    if (m_preview.date == it.date && m_preview.startmin == it.startmin && m_preview.endmin == it.endmin)
        return;
    // Copied before the item's date is overwritten. Nothing is read from the list after onmoved,
    // so the handler may refill it.
    const QDate from = it.date;
    it.date = m_preview.date;
    it.startmin = m_preview.startmin;
    it.endmin = m_preview.endmin;
    update();
    if (onmoved)
        onmoved(m_selected, from, m_preview.date, m_preview.startmin, m_preview.endmin);
}

void WeekCalendarView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends a press and a release before this event, so the first click has already set the
    // selection or the empty time; the release that follows finds no drag.
    m_drag = None;
    if (ondoubleclick)
        ondoubleclick(itemAt(event->position().toPoint()));
}

void WeekCalendarView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2 && m_selected >= 0) {
        editItem(m_selected);
        return;
    }
    QWidget::keyPressEvent(event);
}

void WeekCalendarView::wheelEvent(QWheelEvent *event)
{
    // A wheel notch of 120 scrolls one hour; the first minute shown stays between 0:00 and 20:00,
    // on a half hour.
    m_scroll = qBound(0, m_scroll - event->angleDelta().y() / 2, 20 * 60);
    m_scroll = m_scroll / 30 * 30;
    update();
}

void WeekCalendarView::editItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    delete m_editor;
    m_editor = new QLineEdit(m_items.at(index).text, this);
    m_editor->setObjectName(QStringLiteral("txtInPlace"));
    m_editor->setGeometry(
        itemRect(index).adjusted(0, 0, 0, 0).united(QRect(itemRect(index).topLeft(), QSize(60, 20))));
    m_editor->show();
    m_editor->setFocus();
    m_editor->selectAll();
    QLineEdit *editor = m_editor;
    connect(editor, &QLineEdit::editingFinished, this, [this, editor, index] {
        // editingFinished comes on Enter and again when hide() takes the focus away. m_editor is
        // cleared first, so the second call ends here and the text is stored once.
        if (m_editor != editor)
            return;
        m_editor = nullptr;
        const QString text = editor->text();
        editor->setObjectName(QString());
        editor->hide();
        editor->deleteLater();
        if (index < m_items.size() && text != m_items.at(index).text) {
            m_items[index].text = text;
            update();
            if (onedited)
                onedited(index, text);
        }
        setFocus();
    });
}

} // namespace kita
