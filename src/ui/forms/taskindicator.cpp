/*
 * Shows a picture and a number for the open tasks of the record on screen and opens the task forms
 * on a click. set() takes the reference from gettaskrefid(), stores the count in m_count and shows
 * or hides both labels by it. Clicks on the labels reach eventFilter() because the constructor
 * installs the frame as their filter. Both labels start hidden, so nothing is seen before the
 * first set().
 */
#include "ui/forms/taskindicator.h"

#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/taskcount.h"
#include "util/appcontext.h"
#include "util/options.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace kita {

namespace {

// A clipboard with a tick: the task picture (the original bitmap is not shipped).
QPixmap taskPicture()
{
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(80, 80, 80), 1));
    p.setBrush(QColor(255, 250, 220));
    p.drawRoundedRect(QRectF(2.5, 2.5, 13, 14), 1.5, 1.5);
    p.setBrush(QColor(120, 120, 120));
    p.drawRect(QRectF(6.5, 1.5, 5, 3));
    p.setPen(QPen(QColor(0, 140, 0), 2));
    p.drawPolyline(QPolygonF({QPointF(5.5, 10), QPointF(8, 13), QPointF(13, 6.5)}));
    return pm;
}

} // namespace

xtaskindikator::xtaskindikator(QWidget *parent, const QString &name) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    imgTI = new QLabel(this);
    imgTI->setObjectName(QStringLiteral("imgTI"));
    imgTI->setPixmap(taskPicture());
    imgTI->setToolTip(QStringLiteral("Aufgaben anzeigen / Rechte Maustaste -> Neue Aufgabe anlegen"));
    imgTI->setCursor(Qt::PointingHandCursor);
    lblTI = new QLabel(this);
    lblTI->setObjectName(QStringLiteral("lblTI"));
    lblTI->setCursor(Qt::PointingHandCursor);
    QFont f = lblTI->font();
    f.setBold(true);
    lblTI->setFont(f);
    lay->addWidget(imgTI);
    lay->addWidget(lblTI);
    imgTI->installEventFilter(this);
    lblTI->installEventFilter(this);
    imgTI->hide();
    lblTI->hide();
    // Read once, at construction. set() switches only the labels, so within a hidden frame they
    // stay unseen whatever the count.
    setVisible(opt::ltasks.value().toBool());
}

QString xtaskindikator::gettaskrefid() const
{
    // A flag, not a test for emptiness: an empty reference given through settaskref() still counts
    // as given, and the form is not asked.
    if (m_hasReference)
        return m_reference;
    const xform *f = formOf(this);
    return f ? f->gettaskref() : QString();
}

void xtaskindikator::settaskref(const QString &reference)
{
    m_reference = reference;
    m_hasReference = true;
    set();
}

void xtaskindikator::set()
{
    m_count = openTaskCount(gettaskrefid());
    lblTI->setText(m_count > 0 ? QString::number(m_count) : QString());
    lblTI->setVisible(m_count > 0);
    imgTI->setVisible(m_count > 0);
}

void xtaskindikator::newTask()
{
    if (xform *f = formOf(this))
        f->createtask(); // the form builds the task with references to what it shows
    else
        formsRegistry().doform(QStringLiteral("sysdemTask"), {Value(QStringLiteral("~NEW~"))});
}

bool xtaskindikator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease || (watched != lblTI && watched != imgTI))
        return QFrame::eventFilter(watched, event);
    const auto *me = static_cast<QMouseEvent *>(event);
    // Only the picture answers the right button; on the number it falls through to the base class
    // below.
    if (watched == imgTI && me->button() == Qt::RightButton) {
        newTask();
        return true;
    }
    if (me->button() != Qt::LeftButton)
        return QFrame::eventFilter(watched, event);
    // The number passes the mode FAELLIG, the picture an empty one. The reference is fetched at
    // the click, so it follows a form that has moved to another record.
    const QString mode = watched == lblTI ? QStringLiteral("FAELLIG") : QString();
    formsRegistry().doform(QStringLiteral("sysdsftasks"), {Value(mode), Value(gettaskrefid())});
    return true;
}

} // namespace kita
