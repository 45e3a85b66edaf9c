#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>

namespace kita {

// One time bar of the schedule. The end is the moment the bar stops (exclusive): a
// bar over the whole of 1 and 2 September runs from 1.9. 00:00 to 3.9. 00:00.
struct ScheduleBar
{
    int row = 0; // from 0
    QDateTime start;
    QDateTime end;
    QString text;
    QColor color;
    QVariant data;
};

// The schedule: rows with time bars on a date ruler. Bars are clicked, double-clicked,
// added by dragging over an empty stretch of a row and changed by dragging: their body
// moves them (also to another row), their ends lengthen or shorten them. Times snap to
// whole days unless another unit is set. The ruler begins dateOffset days before the
// first date, so that a bar on the first day does not stick to the row captions.
class ScheduleControl : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit ScheduleControl(QWidget *parent = nullptr);

    // Ruler
    void setRange(const QDate &first, const QDate &last);
    QDate firstDate() const { return m_first; }
    QDate lastDate() const { return m_last; }
    void setDayWidth(double pixels);
    double dayWidth() const { return m_dayWidth; }
    void setDateOffset(int days);
    int dateOffset() const { return m_dateOffset; }
    void setSnapSeconds(qint64 seconds);
    qint64 snapSeconds() const { return m_snap; }

    // Rows
    int addRow(const QString &caption, const QVariant &data = QVariant());
    int rowCount() const { return int(m_rows.size()); }
    QString rowCaption(int row) const;
    QVariant rowData(int row) const;
    // Removes all rows and bars.
    void clear();

    // Bars; ids are handed out once and stay valid until the bar is removed.
    int addBar(int row, const QDateTime &start, const QDateTime &end, const QString &text,
               const QColor &color = QColor(), const QVariant &data = QVariant());
    // A bar over whole days, both dates included.
    int addBar(int row, const QDate &from, const QDate &to, const QString &text,
               const QColor &color = QColor(), const QVariant &data = QVariant());
    const ScheduleBar *bar(int id) const;
    bool setBar(int id, const ScheduleBar &bar);
    void removeBar(int id);
    void clearBars();
    QList<int> barIds(int row = -1) const;
    int currentBar() const { return m_current; }
    void setCurrentBar(int id);

    bool allowAdd() const { return m_allowAdd; }
    void setAllowAdd(bool on) { m_allowAdd = on; }
    bool allowChange() const { return m_allowChange; }
    void setAllowChange(bool on) { m_allowChange = on; }

    // Geometry in viewport coordinates.
    int xForDate(const QDateTime &moment) const;
    int xForDate(const QDate &day) const { return xForDate(day.startOfDay()); }
    QDateTime dateForX(int x) const;
    int rowAt(int y) const; // -1 outside the rows
    QRect barRect(int id) const;
    int barAt(const QPoint &pos) const; // -1 when none
    int bodyLeft() const { return m_headerWidth; }
    int bodyTop() const;

    // Look
    void setTitle(const QString &title);
    QString title() const { return m_title; }
    void setRowHeaderWidth(int pixels);
    void setRowHeight(int pixels);
    int rowHeight() const { return m_rowHeight; }
    void setRulerFlat(bool flat);
    bool rulerFlat() const { return m_rulerFlat; }
    // Off for a ruler whose days stand for something else (hours of one day): no month
    // names and no shaded weekends.
    void setCalendarMarks(bool on);
    bool calendarMarks() const { return m_calendarMarks; }
    // The text of a day on the ruler; its day of the month when none is set.
    void setDayLabels(std::function<QString(const QDate &)> label) { m_dayLabel = std::move(label); }
    void setColors(const QColor &background, const QColor &ruler, const QColor &itemHeader,
                   const QColor &title);
    QColor backgroundColor() const { return m_background; }
    QColor defaultBarColor = QColor(100, 149, 237);

Q_SIGNALS:
    void barClicked(int id);
    void barDoubleClicked(int id);
    void barAdded(int id);
    void barChanged(int id);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Drag { None, Move, ResizeStart, ResizeEnd, Add };
    struct Row
    {
        QString caption;
        QVariant data;
    };
    QDateTime origin() const;
    qint64 snapped(qint64 seconds) const;
    QDateTime snapDown(const QDateTime &t) const;
    QDateTime snapUp(const QDateTime &t) const;
    void updateScrollBars();
    void paintRuler(class QPainter &p, const QRect &r);

    QDate m_first;
    QDate m_last;
    double m_dayWidth = 24;
    int m_dateOffset = 0;
    qint64 m_snap = 86400;
    QList<Row> m_rows;
    QMap<int, ScheduleBar> m_bars;
    int m_nextId = 1;
    int m_current = -1;
    bool m_allowAdd = true;
    bool m_allowChange = true;

    QString m_title;
    int m_headerWidth = 120;
    int m_rowHeight = 22;
    int m_rulerHeight = 34;
    int m_titleHeight = 20;
    bool m_rulerFlat = false;
    bool m_calendarMarks = true;
    std::function<QString(const QDate &)> m_dayLabel;
    QColor m_background = Qt::white;
    QColor m_ruler = QColor(212, 208, 200);
    QColor m_itemHeader = QColor(212, 208, 200);
    QColor m_titleColor = QColor(190, 190, 190);

    Drag m_drag = Drag::None;
    QPoint m_pressPos;
    int m_pressRow = -1;
    ScheduleBar m_before; // the bar as it was when the drag began
    ScheduleBar m_adding; // the bar being drawn out
    bool m_moved = false;
};

} // namespace kita
