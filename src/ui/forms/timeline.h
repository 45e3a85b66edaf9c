#pragma once

#include "ui/timelinescale.h"

#include <QColor>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QString>

namespace kita {

// A period drawn on a time line: a coloured label with a caption and a tooltip.
class smtimebar : public QLabel
{
    Q_OBJECT
public:
    explicit smtimebar(QWidget *parent = nullptr);
    void setcaption(const QString &caption) { setText(caption); }
    void settooltiptext(const QString &text) { setToolTip(text); }
};

// A mark on a time line: a coloured block, or a line one pixel wide, with a tooltip.
class smtimemarker : public QFrame
{
    Q_OBJECT
public:
    explicit smtimemarker(QWidget *parent = nullptr);
    void settooltiptext(const QString &text) { setToolTip(text); }
};

// A strip that spreads a date range over its width and draws bars (smTB1, smTB2 ...)
// and markers (smTM1 ...) on it; later objects lie on top of earlier ones. Its users
// compute the periods; resizing redraws nothing by itself.
class smtimeline : public QFrame
{
    Q_OBJECT
public:
    explicit smtimeline(const QString &name, QWidget *parent = nullptr);

    QDate dbegdate() const { return m_scale.dbegdate; }
    QDate denddate() const { return m_scale.denddate; }
    int ndays() const { return m_scale.ndays; }
    int nlinewidth() const { return m_scale.nlinewidth; }
    int ntimebars = 0;
    int ntimemarkers = 0;
    int nobjleft = 0;
    int nobjwidth = 0;
    int ntimebartop = 4;
    int ntimebarheight = 16;
    int ntimemarkertop = 0;
    int ntimemarkerheight = 22;

    // Above 0 and below the form's width: the control's width and the line's.
    void setwidth(int width);
    void setdaterange(const QDate &begin, const QDate &end);
    // The bar of the part of the period inside the range; null when none of it is.
    smtimebar *addtimebar(const QDate &begin, const QDate &end, const QColor &color, const QString &caption,
                          const QString &tooltip, int layer = 0, int layers = 0);
    // A block over the period, or with line a one-pixel line at its begin.
    smtimemarker *addtimemarker(const QDate &begin, const QDate &end, const QColor &color,
                                const QString &tooltip, bool line = false);
    void resettimebars();
    void resettimemarkers();
    int getposition(int day) const { return m_scale.getposition(day); }
    int getwidth(int days) const { return m_scale.getwidth(days); }
    bool setobjectposition(const QDate &begin, const QDate &end);

private:
    TimeLineScale m_scale;
};

} // namespace kita
