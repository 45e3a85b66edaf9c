#include "ui/forms/formwidgets.h"

#include "ui/forms/mainwindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace kita {

ModelessForm::ModelessForm(const QString &name, QWidget *parent) : QWidget(parent), m_name(name)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

Value ModelessForm::run()
{
    MainWindow *w = MainWindow::instance();
    if (w && !m_sub) {
        // A size the form set for itself is kept inside the MDI frame.
        const bool sized = testAttribute(Qt::WA_Resized);
        const QSize wanted = size();
        m_sub = w->mdiArea()->addSubWindow(this);
        // The frame closes the form first (which asks QueryUnload), then itself.
        m_sub->setAttribute(Qt::WA_DeleteOnClose);
        m_sub->show();
        if (sized)
            m_sub->resize(m_sub->size() - size() + wanted);
        placewindow();
    } else if (!w && !m_sub && !isVisible()) {
        placewindow(); // a window of its own
    }
    if (m_sub)
        m_sub->show();
    show();
    activate();
    return Value();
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

void ModelessForm::release()
{
    m_releasing = true;
    formClosed();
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
    exec();
    return m_result;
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
