#include "ui/forms/formwidgets.h"

#include "ui/forms/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace kita {

QRect formArea(QWidget *window)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window); sub && sub->mdiArea())
        return sub->mdiArea()->viewport()->rect();
    QScreen *s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

void fitFormWindow(QWidget *window, QSize hint)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(window);
    if (!window || (sub && sub->isMaximized()) || window->isMaximized() || window->isFullScreen())
        return;
    const QRect area = formArea(window);
    if (area.isEmpty())
        return;
    // A top-level window's frame (title bar and border) lies outside its size.
    QSize frame;
    if (!sub) {
        frame = window->frameGeometry().size() - window->size();
        if (frame.isEmpty() && !window->isVisible())
            frame = QSize(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    }
    // An MDI window as large as the area would already switch its scroll bars on.
    const QSize margin = sub ? QSize(2, 2) : QSize();
    const QSize room = (area.size() - frame - margin).expandedTo(QSize(1, 1));
    const QSize size = window->size().expandedTo(hint).boundedTo(room);
    if (size != window->size())
        window->resize(size);
    // A dialog not yet shown and never moved is placed by the window system inside the
    // screen; every other window is moved inside its area.
    if (!sub && !window->isVisible() && !window->testAttribute(Qt::WA_Moved))
        return;
    const QSize outer = size + frame;
    const QPoint at = sub ? window->pos() : window->frameGeometry().topLeft();
    const QPoint inside(qBound(area.left(), at.x(), area.left() + area.width() - outer.width()),
                        qBound(area.top(), at.y(), area.top() + area.height() - outer.height()));
    if (inside != at)
        window->move(inside);
}

ModelessForm::ModelessForm(const QString &name, QWidget *parent) : QWidget(parent), m_name(name)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

Value ModelessForm::run()
{
    MainWindow *w = MainWindow::instance();
    // A form opened while a modal dialog runs would lie behind it, held back by it.
    QWidget *modal = isWindow() && !m_sub && !isVisible() ? QApplication::activeModalWidget() : nullptr;
    // A run's progress window is no dialog a form is opened from: what the run shows stays
    // where forms show, after the run as well.
    if (modal && modal != this && !isAncestorOf(modal) && !qobject_cast<QProgressDialog *>(modal)) {
        openOver(modal);
    } else if (w && !m_sub) {
        // A size the form set for itself is kept inside the MDI frame.
        const bool sized = testAttribute(Qt::WA_Resized);
        const QSize wanted = size();
        m_opener = w->mdiArea()->activeSubWindow();
        m_sub = w->mdiArea()->addSubWindow(this);
        // The frame closes the form first (which asks QueryUnload), then itself.
        m_sub->setAttribute(Qt::WA_DeleteOnClose);
        m_sub->show();
        // A window the area shows maximised (another one was) keeps the area's size.
        if (sized && !m_sub->isMaximized())
            m_sub->resize(m_sub->size() - size() + wanted);
        placewindow();
        fitwindow();
        // A list lays itself out once the loop runs and may then ask for more room.
        QTimer::singleShot(0, this, [this] { fitwindow(); });
    } else if (!w && !m_sub && !isVisible()) {
        placewindow(); // a window of its own
        fitwindow();
    }
    if (m_sub)
        m_sub->show();
    show();
    activate();
    return Value();
}

void ModelessForm::openOver(QWidget *dialog)
{
    // A window of its own that the window system keeps in front of the dialog and that the
    // dialog does not hold back. The dialog does not own it: the form deletes itself as it
    // closes, as everywhere, and the dialog only tells it when it goes.
    m_dialog = dialog;
    dialog->installEventFilter(this);
    placewindow();
    fitwindow();
    create();
    if (QWindow *own = windowHandle())
        own->setTransientParent(dialog->windowHandle());
    // What the dialog opens as it closes (a list of what it made) is its result, not a look
    // aside: that window stays.
    m_fresh = true;
    QTimer::singleShot(0, this, [this] { m_fresh = false; });
}

bool ModelessForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog && event->type() == QEvent::Hide) {
        watched->removeEventFilter(this);
        m_dialog = nullptr;
        if (QWindow *own = windowHandle())
            own->setTransientParent(nullptr);
        if (m_fresh) {
            // Shown where forms show without a dialog once the dialog has gone.
            hide();
            QTimer::singleShot(0, this, [this] { run(); });
        } else if (isVisible()) {
            close();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ModelessForm::fitwindow()
{
    QWidget *w = m_sub ? static_cast<QWidget *>(m_sub) : this;
    fitFormWindow(w, sizeHint() + (w->size() - size()));
}

void ModelessForm::activate()
{
    if (m_sub) {
        if (QMdiArea *area = m_sub->mdiArea())
            area->setActiveSubWindow(m_sub);
        m_sub->raise();
    } else {
        raise();
        activateWindow();
    }
}

void ModelessForm::handback()
{
    // Left alone, the area would bring its oldest window to the front (the child search
    // opened at the start), and the user's next keys would land in its boxes.
    if (!m_sub || !m_opener || m_opener == m_sub)
        return;
    QMdiArea *area = m_sub->mdiArea();
    if (!area || area->activeSubWindow() != m_sub || m_opener->mdiArea() != area || m_opener->isHidden())
        return;
    area->setActiveSubWindow(m_opener);
}

void ModelessForm::release()
{
    m_releasing = true;
    formClosed();
    handback();
    if (m_sub)
        m_sub->close();
    else
        close();
}

void ModelessForm::closeEvent(QCloseEvent *event)
{
    if (!m_releasing) {
        if (!QueryUnload()) {
            event->ignore();
            return;
        }
        m_releasing = true;
        formClosed();
        handback();
    }
    QWidget::closeEvent(event);
}

void setDialogWindow(QDialog *dialog, bool onTop)
{
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (onTop)
        flags |= Qt::WindowStaysOnTopHint;
    dialog->setWindowFlags(flags);
    dialog->setModal(true);
}

ModalForm::ModalForm(const QString &name, QWidget *parent) : QDialog(parent), m_name(name)
{
    setDialogWindow(this);
}

Value ModalForm::run()
{
    placewindow();
    fitwindow();
    // Shown, the controls ask for their true room (pages, lists): it is fitted again.
    QTimer::singleShot(0, this, [this] { fitwindow(); });
    exec();
    return m_result;
}

void ModalForm::fitwindow()
{
    fitFormWindow(this, sizeHint());
}

void ModalForm::activate()
{
    raise();
    activateWindow();
}

void ModalForm::release()
{
    if (isVisible())
        reject();
    deleteLater();
}

} // namespace kita
