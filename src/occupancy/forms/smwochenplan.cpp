/*
 * Shows persons in a table beside a schedule whose calendar days are used as a scale for the time
 * of day. moment maps minutes after midnight, and in the week view the weekday, to a date on that
 * scale, and minutesof maps back to minutes. fill replaces rows and bars through moment, then
 * fitwidth spreads the days over the free width and calls placeheader, which the week plan
 * overrides to put the weekday names over their columns. Table and schedule start with the same
 * row height, so a person and the bars stay on one line.
 */
#include "occupancy/forms/smwochenplan.h"

#include "ui/forms/ctwrappers.h"
#include "ui/forms/schedule.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

// The day axis: ruler day n stands for the hour n, 06:00 to 20:00, so that the ruler's
// day numbers read as the hours; one minute is 1440 seconds of the ruler.
const QDate kDayBase(2006, 3, 6);
// An hour is 60 * 1440 = 86400 seconds, which is one ruler day.
constexpr qint64 kDaySecsPerMinute = 1440;
// The week axis: a weekday spans seven ruler days for 14 hours, 720 seconds a minute.
constexpr qint64 kWeekSecsPerMinute = 720;

} // namespace

smplanpane::smplanpane(const QString &name, bool week, QWidget *parent) : QWidget(parent), lweek(week)
{
    setObjectName(name);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *lay = new QHBoxLayout;
    lay->setSpacing(0);
    outer->addLayout(lay, 1);
    list = new QTableView(this);
    list->setObjectName(QStringLiteral("lst") + name);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(22);
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table shows no scroll bars of its own; the schedule's vertical bar moves it through the
    // connection below.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFixedWidth(week ? 300 : 340);
    lay->addWidget(list);
    ctsBelegung = new xctschedule(QStringLiteral("cts") + name, this);
    lay->addWidget(ctsBelegung, 1);
    ScheduleControl *s = schedule();
    s->setRowHeaderWidth(0);
    s->setRowHeight(22);
    s->setDateOffset(0);
    // The ruler's days are hours (or parts of a weekday): no calendar of their own.
    s->setCalendarMarks(false);
    if (week) {
        // The range includes its last day, so 34 makes 35 days, seven for each of five weekdays.
        s->setRange(axis.drefdate, axis.drefdate.addDays(34));
        // Each weekday's seven ruler days are its hours 6, 8, ... 18.
        s->setDayLabels([base = axis.drefdate](const QDate &d) {
            // The eighth day after the start gives 8 % 7 = 1 and so the label 8: the second column
            // of Tuesday, from 08:00 on.
            return QString::number(6 + 2 * int(base.daysTo(d) % 7));
        });
        s->setDayWidth(30);
        // Bars snap to five minutes, converted to the seconds of the ruler in use: 3600 here, 7200
        // on the day axis.
        s->setSnapSeconds(5 * kWeekSecsPerMinute);
    } else {
        s->setRange(kDayBase, kDayBase.addDays(13));
        s->setDayWidth(60);
        s->setSnapSeconds(5 * kDaySecsPerMinute);
    }
    // The table's header is as high as the schedule's area above its rows, so that the first rows
    // meet.
    list->horizontalHeader()->setFixedHeight(s->bodyTop());
    // Both sides scroll together.
    connect(s->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        list->verticalScrollBar()->setValue(v * 22 / qMax(1, schedule()->rowHeight()));
    });
}

ScheduleControl *smplanpane::schedule() const
{
    return ctsBelegung->ctSchedule;
}

// The model must not be null: widths reads its column count at once.
void smplanpane::setmodel(QAbstractItemModel *model)
{
    list->setModel(model);
    // The columns keep their widths when the model is read anew.
    const auto widths = [this] {
        const int n = list->model()->columnCount();
        for (int c = 0; c < n; ++c)
            list->setColumnWidth(c, c == 0 ? 32 : c == 1 ? 150 : 52);
    };
    connect(model, &QAbstractItemModel::modelReset, list, widths);
    widths();
}

// Times outside 06:00 to 20:00 are moved to the nearer end, weekdays to 1 to 5. Tuesday 08:00 in
// the week view is 120 minutes after six, 120 * 720 seconds or one day, on top of Tuesday's offset
// of 7: drefdate plus 8 days. On the day axis 08:00 is kDayBase plus 2 days. In the week view
// 20:00 is the same moment as 06:00 of the next weekday.
QDateTime smplanpane::moment(int minutes, int weekday) const
{
    const int m = qBound(360, minutes, 1200) - 360;
    if (lweek)
        return axis.drefdate.addDays(qBound(1, weekday, 5) * 7 - 7)
            .startOfDay()
            .addSecs(m * kWeekSecsPerMinute);
    return kDayBase.startOfDay().addSecs(m * kDaySecsPerMinute);
}

int smplanpane::minutesof(const QDateTime &at) const
{
    if (lweek) {
        const qint64 secs = axis.drefdate.startOfDay().secsTo(at);
        const qint64 dayspan = 7 * 86400;
        // The remainder drops the whole weekdays, so just the time is returned: 8 days leave one
        // day, 86400 / 720 = 120, which gives minute 480. Parts of a minute are cut off.
        return int(360 + (secs % dayspan) / kWeekSecsPerMinute);
    }
    return int(360 + kDayBase.startOfDay().secsTo(at) / kDaySecsPerMinute);
}

void smplanpane::fill(const QStringList &rows, const QList<PlanBar> &bars)
{
    ScheduleControl *s = schedule();
    // The scroll position is read before clear and set again once the rows are back, because a
    // scroll bar limits a value to its current range.
    const int first = s->verticalScrollBar()->value();
    s->clear();
    for (const QString &r : rows)
        s->addRow(r);
    for (const PlanBar &b : bars) {
        // Periods that are empty or end before they begin get no bar.
        if (b.end <= b.beg)
            continue;
        const int id = s->addBar(b.row, moment(b.beg, b.weekday), moment(b.end, b.weekday), QString(),
                                 b.color, QVariant(b.text));
        (void)id;
    }
    s->verticalScrollBar()->setValue(first);
    fitwidth();
}

void smplanpane::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    fitwidth();
}

void smplanpane::fitwidth()
{
    const int days = lweek ? 35 : 14;
    // The pane less its list and the schedule's frame and scroll bar.
    const int width = this->width() - list->width() - 24;
    // At 8 pixels a day or less the last width stays. A week pane 1024 wide leaves 700 pixels
    // beside its list of 300, so 20 for each of 35 days.
    if (width > days * 8)
        schedule()->setDayWidth(double(width) / days);
    placeheader();
}

smwochenplan::smwochenplan(const QString &name, QWidget *parent) : smplanpane(name, true, parent)
{
    cWtHeader = new QWidget(this);
    cWtHeader->setObjectName(QStringLiteral("cWtHeader"));
    cWtHeader->setFixedHeight(19);
    static const char16_t *const names[] = {u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag"};
    for (const char16_t *n : names) {
        auto *l = new QLabel(QString::fromUtf16(n), cWtHeader);
        l->setObjectName(QStringLiteral("lblWt") + QString::fromUtf16(n));
        m_days << l;
    }
    for (int k = 1; k <= 4; ++k) {
        auto *line = new QFrame(cWtHeader);
        line->setObjectName(QStringLiteral("linWt%1").arg(k));
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Plain);
        m_lines << line;
    }
    // The header goes above the table and schedule as a row of its own. Its labels and lines are
    // in no layout; placeheader positions them.
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertWidget(0, cWtHeader);
    cWtHeader->hide();
}

void smwochenplan::setshowweekdays(bool on)
{
    // The flag has to be set before placeheader, which returns at once while it is off.
    lshowweekdays = on;
    cWtHeader->setVisible(on);
    placeheader();
}

// A weekday outside 1 to 5 gives a null pointer.
QLabel *smwochenplan::weekdaylabel(int weekday) const
{
    return m_days.value(weekday - 1);
}

void smwochenplan::placeheader()
{
    if (!cWtHeader || !lshowweekdays)
        return;
    // A weekday spans its seven date columns; the header starts beside the list.
    const int left = list->width() + 9;
    // With days 20 pixels wide a weekday takes 140. Tuesday's label then starts at left + 144 and
    // is 136 wide, and the line before it stands at left + 141.
    const int day = qMax(1, int(7 * schedule()->dayWidth()));
    for (int k = 0; k < m_days.size(); ++k) {
        QLabel *l = m_days.at(k);
        const int x = left + k * day + (k > 0 ? 4 : 0);
        l->setGeometry(x, 0, qMax(1, day - (k > 0 ? 4 : 0)), cWtHeader->height());
    }
    for (int k = 0; k < m_lines.size(); ++k)
        m_lines.at(k)->setGeometry(left + (k + 1) * day + 1, 0, 1, cWtHeader->height());
}

} // namespace kita
