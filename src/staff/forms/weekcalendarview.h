#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;

namespace kita {

// The day view of the week calendar: a column per day with its heading, an all-day band
// above the hours (at most five items a day) and the timed items over the hours, column
// stretches coloured by minutes. Items are selected by a click, moved by dragging their
// body (to another day and time, in quarter hours), stretched by their lower edge and
// retyped with F2; what happens then is the owner's matter.
class WeekCalendarView : public QWidget
{
    Q_OBJECT
public:
    struct Item
    {
        QDate date;
        int startmin = 0, endmin = 0;
        QString text, location;
        QColor color;
        bool allday = false;
        qint64 data = 0;
    };

    explicit WeekCalendarView(QWidget *parent = nullptr);

    void setFirstDate(const QDate &monday);
    QDate firstDate() const { return m_first; }
    void setDays(int days); // 7, or 5 without the weekend
    int days() const { return m_days; }
    void clear();
    // The index of the item; -1 when a day's all-day band is full.
    int addItem(const Item &item);
    const QList<Item> &items() const { return m_items; }
    void shadeDay(const QDate &date, int frommin, int tomin, const QColor &color);
    int selected() const { return m_selected; }
    void select(int index);
    // The day and the minutes of the selection of empty time (a click on the hours).
    QDate selectionDate() const { return m_selDate; }
    int selectionStart() const { return m_selStart; }
    int selectionEnd() const { return m_selStart + 30; }

    // Where an item or a day and time is drawn (for the owner's tests and menus).
    QRect itemRect(int index) const;
    QPoint pointAt(const QDate &date, int minute) const;
    void editItem(int index);

    std::function<void(int index)> onselect;
    std::function<void(int index)> ondoubleclick; // -1: on empty time
    std::function<void(int index, const QPoint &global)> onrightclick;
    std::function<void(int index, const QDate &from, const QDate &date, int startmin, int endmin)> onmoved;
    std::function<void(int index, const QString &text)> onedited;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int columnWidth() const;
    int dayIndex(int x) const;
    int minuteAt(int y) const;
    int yOf(int minute) const;
    int itemAt(const QPoint &p) const;
    int alldayRow(int index) const;

    QDate m_first;
    int m_days = 7;
    QList<Item> m_items;
    struct Shade
    {
        QDate date;
        int from, to;
        QColor color;
    };
    QList<Shade> m_shades;
    int m_selected = -1;
    QDate m_selDate;
    int m_selStart = 420;
    int m_scroll = 360; // the first minute shown
    enum Drag { None, Move, Stretch } m_drag = None;
    QPoint m_pressAt;
    int m_dragDelta = 0; // minutes between the press and the item's start
    Item m_preview;
    bool m_dragged = false;
    QLineEdit *m_editor = nullptr;
};

} // namespace kita
