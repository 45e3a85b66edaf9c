#pragma once

#include "ui/formsregistry.h"

#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace kita {

// A modeless form: an MDI window of the main window (a top-level window when the main
// window is not there). Closing it by hand asks QueryUnload first.
// Keeps a form's window inside the area it shows in (the screen's available part, or the
// main window's MDI area): at least hint (the size the content asks for, frame
// included) where that fits, never larger than the area, and wholly inside it. A
// maximised MDI window is left to fill the area.
void fitFormWindow(QWidget *window, QSize hint);
// The room a window has: the MDI area's viewport for an MDI window, else the available
// part of its screen (in global coordinates).
QRect formArea(QWidget *window);

class ModelessForm : public QWidget, public ManagedForm
{
    Q_OBJECT

public:
    explicit ModelessForm(const QString &name, QWidget *parent = nullptr);

    QString name() const override { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString caption() const override { return windowTitle(); }
    bool isModal() const override { return false; }
    Value run() override;
    void activate() override;
    void release() override;
    QObject *object() override { return this; }

    QMdiSubWindow *subWindow() const { return m_sub; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Called once the window the form shows in exists, before it is shown: the place to
    // give it its stored size and position.
    virtual void placewindow() {}
    // Called after placewindow: brings the window inside its area.
    virtual void fitwindow();

private:
    // The form in front goes: the window it was opened from comes back in front.
    void handback();
    // Opened while the modal dialog runs: in front of it, and closed when it goes.
    void openOver(QWidget *dialog);

    QString m_name;
    QPointer<QMdiSubWindow> m_sub;
    // The MDI window in front when this one opened: the list the user opened it from.
    QPointer<QMdiSubWindow> m_opener;
    bool m_releasing = false;
    // The modal dialog the form was opened over, until it goes.
    QPointer<QWidget> m_dialog;
    bool m_fresh = false;
};

// The window of every modal dialog, the program's own forms and the ask dialogs
// alike: modal, movable, with a close box, without maximise and minimise buttons;
// onTop keeps it above the program's other windows.
void setDialogWindow(QDialog *dialog, bool onTop = false);

// A modal form: runs until it closes and hands back resultValue().
class ModalForm : public QDialog, public ManagedForm
{
    Q_OBJECT

public:
    explicit ModalForm(const QString &name, QWidget *parent = nullptr);

    QString name() const override { return m_name; }
    QString caption() const override { return windowTitle(); }
    bool isModal() const override { return true; }
    Value run() override;
    void activate() override;
    void release() override;
    QObject *object() override { return this; }

    void setResultValue(const Value &v) { m_result = v; }
    Value resultValue() const { return m_result; }

protected:
    // Called before the dialog runs.
    virtual void placewindow() {}
    // Called after placewindow: brings the dialog inside the screen.
    virtual void fitwindow();

private:
    QString m_name;
    Value m_result;
};

} // namespace kita
