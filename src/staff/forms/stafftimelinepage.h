#pragma once

#include "staff/stafftimelinepage.h"

#include <QWidget>
#include <functional>

namespace kita {

// Draws a schedule of staff rows: the list columns at the left, the month ruler on top,
// per row its shadings and bars on a day scale. A bar's tooltip and double click go to
// its owner by the bar's key.
class xstaffschedule : public QWidget
{
    Q_OBJECT
public:
    explicit xstaffschedule(QWidget *parent = nullptr);
    const StaffScheduleModel *model = nullptr;
    // Pixels per day.
    int ntimespacing = 3;
    bool lshowtage = false; // the column "Tage"
    std::function<QString(const QString &key)> tooltip;
    std::function<void(const QString &key)> ondoubleclick;

    void refresh();
    static constexpr int kRowHeight = 20;
    static constexpr int kHeaderHeight = 22;
    int listwidth() const { return lshowtage ? 205 : 165; }
    // The bar under a point, -1 for none.
    int barat(const QPoint &p) const;
    QRect barrect(const StaffScheduleBar &b) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int xof(const QDate &d, int minute) const;
};

} // namespace kita
