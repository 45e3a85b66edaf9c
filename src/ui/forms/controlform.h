#pragma once

#include <QPointer>
#include <QWidget>

class QObject;

namespace kita {

class InputControl;

// What an input control needs of the form it sits on: its arriving and leaving, the pending
// deferred check and the change flag. The deferred check is the controls' own (defined with
// them, in controls.cpp); the form gives its window, its right to edit, its menu and its change
// flag. So the controls never need the form's own class, nor call into its code for the check.
class ControlForm
{
public:
    // The control waiting for its deferred validation (nullptr when none). A control whose
    // widget has gone is none.
    InputControl *validatecontrol() const { return m_pendingWidget ? m_pending : nullptr; }
    void setValidatecontrol(InputControl *c);
    // The deferred validation, called by the controls' focus events. Returns false when the
    // pending control refused (the focus goes back to it).
    bool controlArrives(InputControl *control);
    void controlLeaves(InputControl *control);
    virtual void popup(InputControl *control) = 0;
    virtual void editaction() = 0;
    // Whether the user holds the form's right to edit (no message when not).
    virtual bool allowsEditing() const = 0;
    // The form's window, for the question whether the focus is still on the form.
    QWidget *formWidget() const { return m_formWidget; }

protected:
    explicit ControlForm(QWidget *formWidget) : m_formWidget(formWidget) {}
    ~ControlForm() = default;

private:
    QWidget *m_formWidget;
    InputControl *m_pending = nullptr;
    QPointer<QWidget> m_pendingWidget; // the pending control's widget, to see it go
    InputControl *m_refusedArrival = nullptr;
};

// The form an object sits on, found through its parents (nullptr when none).
ControlForm *controlFormOf(const QObject *o);

} // namespace kita
