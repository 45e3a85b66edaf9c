/*
 * Builds the two status windows and keeps them painted while a job blocks the event loop. Both
 * constructors share one window set-up, and both showNow methods share one routine that centres,
 * shows and paints. The text and progress setters change the child widgets and repaint only a
 * visible window, so a job can fill a window in before showing it.
 */
#include "ui/forms/statusforms.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace kita {

namespace {
// CustomizeWindowHint switches off the default title bar buttons, so the title hint alone gives a
// caption without a close box.
void statusWindow(QWidget *w)
{
    w->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    w->setWindowTitle(QStringLiteral("Status"));
    w->setMinimumWidth(360);
}

void centre(QWidget *w)
{
    w->adjustSize();
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        QRect r = w->frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        w->move(r.topLeft());
    }
}

// Only a hidden window is centred, so one the user has moved stays put on later calls. User input
// is held back while events run, so no click can start something else in mid-job.
void showAndPaint(QWidget *w)
{
    if (!w->isVisible()) {
        centre(w);
        w->show();
        // Let the window system map the window before the job goes on.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    w->repaint();
}
} // namespace

xstatusform::xstatusform(QWidget *parent) : QWidget(parent)
{
    statusWindow(this);
    auto *layout = new QVBoxLayout(this);
    m_lbl = new QLabel(this);
    m_lbl->setWordWrap(true);
    m_lbl->setMinimumHeight(40);
    layout->addWidget(m_lbl);
}

void xstatusform::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void xstatusform::setText(const QString &text)
{
    m_lbl->setText(text);
    if (isVisible())
        repaint();
}

void xstatusform::showNow()
{
    showAndPaint(this);
}

xzipstatusform::xzipstatusform(QWidget *parent) : QWidget(parent)
{
    statusWindow(this);
    auto *layout = new QVBoxLayout(this);
    m_lbl = new QLabel(this);
    m_lbl1 = new QLabel(this);
    m_progr1 = new QProgressBar(this);
    m_lbl2 = new QLabel(this);
    m_progr2 = new QProgressBar(this);
    for (QProgressBar *p : {m_progr1, m_progr2}) {
        p->setRange(0, 100);
        p->setValue(0);
    }
    layout->addWidget(m_lbl);
    layout->addWidget(m_lbl1);
    layout->addWidget(m_progr1);
    layout->addWidget(m_lbl2);
    layout->addWidget(m_progr2);
}

void xzipstatusform::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void xzipstatusform::setText(const QString &text)
{
    m_lbl->setText(text);
    if (isVisible())
        repaint();
}

void xzipstatusform::setProgress(int bar, int percent, const QString &name)
{
    // Any number but 2 addresses the first bar.
    QLabel *label = bar == 2 ? m_lbl2 : m_lbl1;
    QProgressBar *progress = bar == 2 ? m_progr2 : m_progr1;
    label->setText(name.trimmed());
    if (percent >= 0 && percent <= 100)
        progress->setValue(percent);
    if (isVisible())
        repaint();
}

void xzipstatusform::showNow()
{
    showAndPaint(this);
}

} // namespace kita
