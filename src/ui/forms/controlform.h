#pragma once

class QObject;
class QWidget;

namespace kita {

class InputControl;

// What an input control needs of the form it sits on: its arriving and leaving, the pending
// deferred check and the change flag. The form implements it, so the controls never need
// the form's own class.
class ControlForm
{
public:
    virtual InputControl *validatecontrol() const = 0;
    virtual void setValidatecontrol(InputControl *c) = 0;
    // Returns false when the pending control refused (the focus goes back to it).
    virtual bool controlArrives(InputControl *control) = 0;
    virtual void controlLeaves(InputControl *control) = 0;
    virtual void popup(InputControl *control) = 0;
    virtual void editaction() = 0;
    // Whether the user holds the form's right to edit (no message when not).
    virtual bool allowsEditing() const = 0;
    // The form's window, for the question whether the focus is still on the form.
    virtual QWidget *formWidget() = 0;

protected:
    ~ControlForm() = default;
};

// The form an object sits on, found through its parents (nullptr when none).
ControlForm *controlFormOf(const QObject *o);

} // namespace kita
