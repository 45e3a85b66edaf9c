/*
 * Draws a small letter page whose areas are child frames, each found by its object name. m_areas
 * holds the rectangles in page units and is the source for every placement: refreshelement changes
 * an entry and calls place, and resizeEvent places all entries again from it, so rounding to
 * pixels does not add up over several resizes. Colours and stacking are handled apart from this,
 * in refreshbackground.
 */
#include "ui/forms/letterschema.h"

#include <QColor>

namespace kita {

namespace {

constexpr int kPageWidth = 210;
constexpr int kPageHeight = 297;

struct AreaLook
{
    const char *name;
    QColor back;
    bool border;
};

const AreaLook kAreas[] = {
    {"kopf", QColor(240, 240, 240), true},    {"kopfinfo", QColor(240, 240, 240), true},
    {"logo", QColor(255, 221, 221), true},    {"logo2", QColor(240, 240, 240), true},
    {"content", QColor(221, 237, 238), true}, {"fuss", QColor(240, 240, 240), false},
};

void look(QFrame *f, const QColor &back, bool border)
{
    f->setStyleSheet(
        QStringLiteral("QFrame { background: %1; border: %2; }")
            .arg(back.name(), border ? QStringLiteral("1px solid black") : QStringLiteral("none")));
}

} // namespace

xllletterschema::xllletterschema(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("xllletterschema { background: white; }"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // A first layout of a letter page until the editors give theirs.
    const QHash<QString, QRect> start = {
        {QStringLiteral("kopf"), QRect(25, 10, 160, 35)},
        {QStringLiteral("kopfinfo"), QRect(125, 50, 75, 40)},
        {QStringLiteral("logo"), QRect(150, 12, 45, 25)},
        {QStringLiteral("logo2"), QRect(20, 12, 30, 20)},
        {QStringLiteral("content"), QRect(25, 100, 165, 160)},
        {QStringLiteral("fuss"), QRect(20, 272, 170, 18)},
    };
    for (const AreaLook &a : kAreas) {
        auto *f = new QFrame(this);
        f->setObjectName(QString::fromLatin1(a.name));
        // The frame's name and the key in m_areas must be the same text, since rectangle and place
        // go from one to the other.
        m_areas.insert(f->objectName(), start.value(f->objectName()));
        look(f, a.back, a.border);
    }
    resize(kPageWidth, kPageHeight);
}

QFrame *xllletterschema::rectangle(const QString &sect) const
{
    // An unknown name, the empty one included, gives null, so callers test the result.
    return m_areas.contains(sect) ? findChild<QFrame *>(sect, Qt::FindDirectChildrenOnly) : nullptr;
}

QRect xllletterschema::area(const QString &sect) const
{
    return m_areas.value(sect);
}

void xllletterschema::refreshelement(const QString &sect, int left, int top, int width, int height)
{
    if (!m_areas.contains(sect))
        return;
    const int l = qBound(1, left, kPageWidth);
    const int t = qBound(1, top, kPageHeight);
    // The size is limited by what remains right of and below the corner already brought onto the
    // page. A left of 200 with a width of 30 leaves 210 - 200 + 1 = 11.
    const int w = qBound(1, width, kPageWidth - l + 1);
    const int h = qBound(1, height, kPageHeight - t + 1);
    m_areas.insert(sect, QRect(l, t, w, h));
    place(sect);
}

void xllletterschema::refreshbackground(const QString &sect)
{
    for (const AreaLook &a : kAreas) {
        QFrame *f = rectangle(QString::fromLatin1(a.name));
        if (!f)
            continue;
        if (f->objectName() == sect) {
            look(f, QColor(200, 200, 200), true);
            // Areas may overlap, as kopf and logo do in the first layout, so the highlighted one
            // must come to the front.
            f->raise();
        } else {
            look(f, a.back, false);
            f->lower();
        }
    }
}

void xllletterschema::place(const QString &sect)
{
    QFrame *f = rectangle(sect);
    if (!f)
        return;
    // One unit of the page per millimetre, scaled to the control's size.
    const double sx = double(width()) / kPageWidth;
    const double sy = double(height()) / kPageHeight;
    const QRect mm = m_areas.value(sect);
    // Page positions count from 1 and pixels from 0, hence the - 1. On a control 420 wide the
    // scale is 2, so x 25 with width 160 becomes 48 and 320. At least one pixel remains on a very
    // small control.
    f->setGeometry(int((mm.x() - 1) * sx), int((mm.y() - 1) * sy), qMax(1, int(mm.width() * sx)),
                   qMax(1, int(mm.height() * sy)));
}

void xllletterschema::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    for (auto it = m_areas.constBegin(); it != m_areas.constEnd(); ++it)
        place(it.key());
}

} // namespace kita
