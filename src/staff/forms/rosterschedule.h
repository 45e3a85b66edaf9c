#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QPainter;

namespace kita {

// The roster's schedule: list columns at the left, a time axis of minutes of the day at
// the right, one line per row with time bars on it and colour bars under it. Rows, bars
// and colour bars count from 1, as the roster addresses them; deleting a bar moves the
// later bars of its row up by one, deleting a colour bar lowers the numbers after it.
// Bars are drawn by dragging over an empty stretch of a line, moved by their body and
// stretched by their ends, all snapped to the grid.
class RosterSchedule : public QAbstractScrollArea
{
    Q_OBJECT

public:
    struct Column
    {
        QString header;
        int width = 50;
        Qt::Alignment align = Qt::AlignLeft;
    };
    struct Bar
    {
        int start = 0, end = 0; // minutes of the day
        QColor color = Qt::white;
        QString text, data;
        int number = 0; // the program's own mark
    };
    struct Row
    {
        QStringList texts;
        QList<QColor> colors;
        bool headline = false;
        int maxbars = 0;
        QString key;
        int number = 0; // the program's own number
        QString tooltip;
        QList<Bar> bars;
    };
    struct ColorBar
    {
        int row = 0, start = 0, end = 0;
        QColor color;
    };

    explicit RosterSchedule(QWidget *parent = nullptr);

    void clear();
    void addColumn(const QString &header, int width, Qt::Alignment align = Qt::AlignLeft);
    int columnCount() const { return int(m_columns.size()); }
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    int listWidth() const;
    void setTimeRange(int first, int last);
    int firstMinute() const { return m_first; }
    int lastMinute() const { return m_last; }
    void setHourWidth(int pixels);
    int hourWidth() const { return m_hourWidth; }
    void setGrid(int minutes) { m_grid = qMax(1, minutes); }
    int grid() const { return m_grid; }
    void setHeadColor(const QColor &c) { m_headColor = c; }
    void setAllowEdit(bool on) { m_allowEdit = on; }
    bool allowEdit() const { return m_allowEdit; }

    // Rows: the texts of the columns joined by line feeds, or one by one.
    int addRow(const QString &texts);
    int addRow(const QStringList &texts);
    int rowCount() const { return int(m_rows.size()); }
    Row *row(int row);
    const Row *row(int row) const;
    void setHeadline(int row, bool on);
    void setCellText(int row, int column, const QString &text);
    QString cellText(int row, int column) const;
    void setCellColor(int row, int column, const QColor &color);
    QColor cellColor(int row, int column) const;
    int firstVisibleRow() const;
    void setFirstVisibleRow(int row);

    // Bars of a row; 0 when nothing was added (a head line, a full row, no duration).
    int addBar(int row, int start, int end, const QColor &color, const QString &text, const QString &data);
    Bar *bar(int row, int bar);
    bool setBar(int row, int bar, const Bar &b);
    void deleteBar(int row, int bar);
    int barCount(int row) const;
    int activeRow() const { return m_activeRow; }
    int activeBar() const { return m_activeBar; }

    // Colour bars under rows, numbered over the whole schedule.
    int addColorBar(int row, int start, int end, const QColor &color);
    void deleteColorBar(int number);
    int colorBarCount() const { return int(m_colorBars.size()); }
    const ColorBar *colorBar(int number) const;

    // Geometry in viewport coordinates, for the mouse and for tests.
    int xForMinute(int minute) const;
    int minuteForX(int x) const;
    int yForRow(int row) const;
    int rowAt(int y) const;
    QRect barRect(int row, int bar) const;
    int rowHeight() const { return m_rowHeight; }
    int bodyTop() const { return m_rulerHeight; }

    // Paints the whole schedule at its full size (printing), from the first row.
    QSize fullSize() const;
    void render(QPainter &p, const QRect &target, int firstRow, int lastRow) const;

Q_SIGNALS:
    void barDrawn(int row, int bar);
    void barMoved(int row, int bar, int start, int end);
    void barSelected(int row, int bar);
    void barDoubleClicked(int row, int bar);
    void barRightClicked(int row, int bar);
    void rowClicked(int row);
    void scheduleClicked(Qt::MouseButton button);
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent *e) override;

private:
    enum class Drag { None, Move, ResizeStart, ResizeEnd, Draw };
    void paintOn(QPainter &p, int scrollX, int scrollY, const QRect &all, int firstRow) const;
    void updateScrollBars();
    void repaintlater();
    bool m_repaintpending = false;
    int snapped(int minute) const;
    QPair<int, int> barAt(const QPoint &pos) const;
    int bodyWidth() const;

    QList<Column> m_columns;
    QList<Row> m_rows;
    QList<ColorBar> m_colorBars;
    int m_first = 360, m_last = 1200;
    int m_hourWidth = 60, m_grid = 15;
    int m_rowHeight = 20, m_rulerHeight = 24;
    QColor m_headColor = QColor(0, 91, 183);
    bool m_allowEdit = true;
    int m_activeRow = 0, m_activeBar = 0;

    Drag m_drag = Drag::None;
    QPoint m_pressPos;
    int m_dragRow = 0, m_dragBar = 0;
    Bar m_before;
    int m_drawStart = 0, m_drawEnd = 0;
    bool m_moved = false;
};

} // namespace kita
