/*
 * Draws dated periods as child widgets on a horizontal strip. A caller sets the width and date
 * range first. Each add call then has the scale turn its period into nobjleft and nobjwidth, and
 * builds a bar or marker from those two shared fields. The strip owns the widgets until a reset
 * deletes them.
 */
#include "ui/forms/timeline.h"

#include "ui/forms/dashboard.h"

namespace kita {

namespace {

void fill(QWidget *w, const QColor &c)
{
    // Qt paints the Window colour of a child widget only with autoFillBackground on, so both
    // settings are needed.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

smtimebar::smtimebar(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // Plain text keeps a caption containing "<" from being read as markup.
    setTextFormat(Qt::PlainText);
}

smtimemarker::smtimemarker(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

smtimeline::smtimeline(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    ntimemarkerheight = height();
}

void smtimeline::setwidth(int width)
{
    // A strip that is its own window has no outer width to respect; otherwise a width that is not
    // below the window's is ignored.
    const QWidget *top = window();
    if (width > 0 && (!top || top == this || width < top->width())) {
        resize(width, height());
        m_scale.nlinewidth = width;
    }
}

void smtimeline::setdaterange(const QDate &begin, const QDate &end)
{
    m_scale.setdaterange(begin, end, width());
}

bool smtimeline::setobjectposition(const QDate &begin, const QDate &end)
{
    return m_scale.setobjectposition(begin, end, &nobjleft, &nobjwidth);
}

smtimebar *smtimeline::addtimebar(const QDate &begin, const QDate &end, const QColor &color,
                                  const QString &caption, const QString &tooltip, int layer, int layers)
{
    if (!setobjectposition(begin, end))
        return nullptr;
    auto *bar = new smtimebar(this);
    bar->setObjectName(QStringLiteral("smTB") + QString::number(++ntimebars));
    int top = 0;
    int height = 0;
    timeBarBand(scaled(ntimebartop), scaled(ntimebarheight), layer, layers, &top, &height);
    // A day's rounding at the year's end stays inside the line.
    bar->setGeometry(
        QRect(nobjleft, top, nobjwidth, height).intersected(QRect(0, 0, width(), this->height())));
    fill(bar, color);
    QFont f = bar->font();
    f.setPointSizeF(scaled(layers > 1 ? 6 : 8));
    bar->setFont(f);
    bar->setcaption(caption);
    bar->settooltiptext(tooltip);
    // A child created after its parent became visible stays hidden until shown.
    bar->show();
    return bar;
}

smtimemarker *smtimeline::addtimemarker(const QDate &begin, const QDate &end, const QColor &color,
                                        const QString &tooltip, bool line)
{
    if (!setobjectposition(begin, end))
        return nullptr;
    auto *marker = new smtimemarker(this);
    marker->setObjectName(QStringLiteral("smTM") + QString::number(++ntimemarkers));
    marker->setGeometry(nobjleft, scaled(ntimemarkertop), line ? 1 : nobjwidth, scaled(ntimemarkerheight));
    marker->settooltiptext(tooltip);
    fill(marker, color);
    marker->show();
    return marker;
}

void smtimeline::resettimebars()
{
    // findChildren returns a separate list, so deleting inside the loop is fine. Pointers handed
    // out by addtimebar dangle afterwards, and names restart at smTB1.
    for (smtimebar *b : findChildren<smtimebar *>(Qt::FindDirectChildrenOnly))
        delete b;
    ntimebars = 0;
}

void smtimeline::resettimemarkers()
{
    for (smtimemarker *m : findChildren<smtimemarker *>(Qt::FindDirectChildrenOnly))
        delete m;
    ntimemarkers = 0;
}

} // namespace kita
