/*
 * Draws three bar charts over the same half-hour slots and keeps them aligned. showcharts computes
 * the values from the plan, and fill turns each set into stacked bars and leaves the step and the
 * highest value on the chart as properties. fitTicks reads these properties to choose the value
 * axis, both after filling and after each layout, because the number of grid lines depends on the
 * height. Resize divides the height among the charts and gives them one common plot width.
 */
#include "occupancy/forms/smdienstplancharts.h"

#include "occupancy/betreuungsplan.h"
#include "ui/forms/ctwrappers.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <cmath>

namespace kita {

namespace {

// The slots' axis: the hour under the slot that ends on it. A category axis needs
// distinct texts, so the half hours are told apart by invisible characters.
QStringList slotCategories(int n)
{
    // Slot s ends at 06:00 plus s half hours: s = 2 ends at minute 420 and reads "7", while s = 3
    // ends at 450 and gets three zero-width spaces. Since the number of spaces is s itself, no two
    // half hours share a text.
    QStringList out;
    for (int s = 1; s <= n; ++s) {
        const int minutes = 6 * 60 + s * 30;
        out << (minutes % 60 == 0 ? QString::number(minutes / 60) : QString(s, QChar(0x200B)));
    }
    return out;
}

// The box is laid over a whole chart by Resize, with the label near its top left corner. It lets
// mouse events through, or it would keep them from the chart beneath. The label is in no layout,
// so it needs adjustSize after each change of text.
QWidget *caption(const QString &name, const QString &text, QWidget *parent, QLabel **label = nullptr)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    auto *l = new QLabel(text, box);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->move(30, 2);
    l->adjustSize();
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (label)
        *label = l;
    return box;
}

xctchart *chartOf(const QString &name, QWidget *parent)
{
    auto *c = new xctchart(name, parent);
    c->chart()->legend()->hide();
    c->chart()->setMargins(QMargins(24, 5, 0, 0));
    c->chart()->layout()->setContentsMargins(0, 0, 0, 0);
    c->chart()->setBackgroundRoundness(0);
    c->setFrameShape(QFrame::NoFrame);
    return c;
}

// Grid lines every step of the values, or every few steps where the chart is too low
// for a label at each.
void fitTicks(xctchart *chart)
{
    // Before the first fill the property is missing and reads as 0, so a resize that comes earlier
    // leaves the axes alone.
    const double step = chart->property("step").toDouble();
    const double top = chart->property("top").toDouble();
    if (step <= 0)
        return;
    // The plot area is laid out later; the widget's height less the frame and labels.
    const double room = qMax(1, chart->height() - 22);
    // Allows about 20 pixels for each grid line. With top 23, step 10 and a height of 62, room is
    // 40 and steps is 3, so every becomes 2 and max 40: lines at 0, 20 and 40. At a height of 122,
    // room is 100 and every stays 1, which gives max 30.
    const double steps = std::ceil(top / step);
    const int every = qMax(1, int(std::ceil(steps * 20.0 / room)));
    const double max = qMax(step * every, std::ceil(steps / every) * every * step);
    for (QAbstractAxis *a : chart->chart()->axes(Qt::Vertical))
        if (auto *y = qobject_cast<QValueAxis *>(a)) {
            y->setRange(0, max);
            // The tick count includes both ends of the range, hence the one added.
            y->setTickCount(int(std::lround(max / (step * every))) + 1);
            // A chart too low for its values' labels keeps its grid lines alone.
            y->setLabelsVisible(chart->height() >= 80);
        }
}

// Stacked bars, a slot wide, with a grid line every step.
void fill(xctchart *chart, const QStringList &categories, const QList<QList<double>> &series,
          const QList<QColor> &colors, double step, bool hourLabels, const QList<double> &marker = {})
{
    // The categories come first, because the axes of the chart are attached to the series further
    // down.
    chart->setcategories(categories);
    QChart *c = chart->chart();
    auto *bars = new QStackedBarSeries(c);
    bars->setBarWidth(1.0);
    double top = 0;
    // One running total per slot. After the last series top holds the highest stack, not the
    // highest single value: 3 and 4 in one slot give 7.
    QList<double> sums(categories.size(), 0.0);
    for (int i = 0; i < series.size(); ++i) {
        auto *set = new QBarSet(QString::number(i + 1));
        for (int s = 0; s < categories.size(); ++s) {
            // A series shorter than the categories is filled up with zeros, and values beyond the
            // last category are not read.
            const double v = series[i].value(s);
            *set << v;
            sums[s] += v;
            top = qMax(top, sums[s]);
        }
        set->setColor(colors.value(i));
        set->setBorderColor(colors.value(i).darker(130));
        bars->append(set);
    }
    c->addSeries(bars);
    // A series can be attached to an axis only once it belongs to the chart, so addSeries has to
    // come before this.
    for (QAbstractAxis *a : c->axes())
        bars->attachAxis(a);
    if (!marker.isEmpty()) {
        auto *line = new QLineSeries(c);
        // Categories sit at whole numbers on the axis, so x = s is the middle of slot s and the
        // line runs from the middle of the first slot to that of the last.
        for (int s = 0; s < categories.size(); ++s)
            line->append(s, marker.value(s));
        line->setColor(QColor(255, 0, 0));
        c->addSeries(line);
        for (QAbstractAxis *a : c->axes())
            line->attachAxis(a);
        // Looking at the first value is enough as long as the marker is a level line, as the one
        // showcharts passes.
        top = qMax(top, marker.value(0));
    }
    QFont small = chart->font();
    small.setPixelSize(9);
    for (QAbstractAxis *a : c->axes()) {
        a->setLabelsFont(small);
        a->setTitleVisible(false);
    }
    // The hours stand under the children's chart; the charts below share its slots.
    for (QAbstractAxis *a : c->axes(Qt::Horizontal)) {
        a->setGridLineVisible(false);
        a->setLabelsVisible(hourLabels);
    }
    chart->setProperty("step", step);
    // With nothing to show, top is raised to one step so that the axis still has a range above
    // zero.
    chart->setProperty("top", qMax(top, step));
    fitTicks(chart);
}

} // namespace

// The module starts hidden and empty; the charts get their values from showcharts and their places
// from Resize.
smdienstplancharts::smdienstplancharts(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    oChart = chartOf(QStringLiteral("oChart"), this);
    oChartMab = chartOf(QStringLiteral("oChartMab"), this);
    oChartAS = chartOf(QStringLiteral("oChartAS"), this);
    cKinder = caption(QStringLiteral("cKinder"), QStringLiteral("Anwesende Kinder"), this);
    cMAB = caption(QStringLiteral("cMAB"), QStringLiteral("Anwesende Mitarbeiter"), this, &lblMab);
    lblMab->setObjectName(QStringLiteral("lblMab"));
    cAS = caption(QStringLiteral("cAS"), QStringLiteral("Anstellungsschlüssel"), this);
    hide();
}

void smdienstplancharts::showcharts(const bobetreuungsplan &plan)
{
    werte = dienstplanchartwerte(plan.azv, plan.nminas, lshowgewichtungen, lshowpersonalerforderlich,
                                 ncountzeitabschnitte);
    // The count is held between 0 and 26. fill goes by the number of categories, so this limits
    // the bars too.
    const QStringList categories = slotCategories(qBound(0, ncountzeitabschnitte, 26));
    // Colours go to the series by position, so this order has to follow that of werte.kinder.
    const QList<QColor> kinderColors =
        lshowgewichtungen ? QList<QColor>{QColor(255, 153, 153), QColor(204, 51, 51), QColor(255, 51, 153),
                                          QColor(153, 102, 204), QColor(102, 0, 204)}
                          : QList<QColor>{QColor(255, 0, 0), QColor(204, 153, 102)};
    for (xctchart *c : {oChart, oChartMab, oChartAS})
        c->setUpdatesEnabled(false);
    fill(oChart, categories, werte.kinder, kinderColors, 10, true);
    fill(oChartMab, categories, werte.personal, {QColor(51, 255, 51), QColor(255, 255, 51)}, 2, false);
    // The minimum ratio is repeated for every slot to give the level line. Without categories the
    // list is empty and no line is drawn.
    fill(oChartAS, categories, {werte.anstellungsschluessel}, {QColor(0, 128, 255)}, 5, false,
         QList<double>(categories.size(), plan.nminas));
    for (xctchart *c : {oChart, oChartMab, oChartAS})
        c->setUpdatesEnabled(true);
    lblMab->setText(lshowpersonalerforderlich ? QStringLiteral("Erforderliches Personal")
                                              : QStringLiteral("Anwesende Mitarbeiter"));
    lblMab->adjustSize();
}

void smdienstplancharts::setvisible(bool on)
{
    setVisible(on);
    for (QWidget *w : {static_cast<QWidget *>(oChart), static_cast<QWidget *>(oChartMab),
                       static_cast<QWidget *>(oChartAS)})
        w->setVisible(on);
}

void smdienstplancharts::Resize()
{
    // The ratio chart takes what the integer divisions leave. A height of 400 gives 198, 100 and
    // 100 pixels at y = 0, 199 and 300, with gaps of 1 and 2 pixels between them.
    const int h = height(), w = width();
    const int kinder = h / 2 - 2, mab = h / 4;
    const int as = h - kinder - mab - 2;
    oChart->setGeometry(0, 0, w, kinder);
    oChartMab->setGeometry(0, kinder + 1, w, mab);
    oChartAS->setGeometry(0, kinder + mab + 2, w, as);
    cKinder->setGeometry(oChart->geometry());
    cMAB->setGeometry(oChartMab->geometry());
    cAS->setGeometry(oChartAS->geometry());
    // The captions cover the same rectangles as the charts, so they have to lie on top to be seen.
    for (QWidget *c : {cKinder, cMAB, cAS})
        c->raise();
    // One plot width for all three, so that a slot stands at the same place in each; the
    // hours take room under the children's chart only.
    for (xctchart *c : {oChart, oChartMab, oChartAS}) {
        const int bottom = c == oChart ? 18 : 3;
        // A fixed plot area keeps the width of the value labels from shifting the slots. It starts
        // at x = 36 and leaves 6 pixels on the right; the lower limit of 10 keeps it from turning
        // negative in a tiny window.
        c->chart()->setPlotArea(QRectF(36, 5, qMax(10, w - 42), qMax(10, c->height() - 5 - bottom)));
        fitTicks(c);
    }
}

void smdienstplancharts::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Resize();
}

} // namespace kita
