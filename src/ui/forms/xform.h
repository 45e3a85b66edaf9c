#pragma once

#include "app/settings.h"
#include "ui/forms/controlform.h"
#include "ui/formsregistry.h"
#include "util/value.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <type_traits>
#include <utility>

class QBoxLayout;
class QMenu;

namespace kita {

class InputControl;
class xbutton;
struct OkCancel;

// Where forms keep their window places ([WindowPositions], [WindowSize] of the user
// ini). The default reads and writes the application's user ini; tests install theirs.
class FormSettings
{
public:
    virtual ~FormSettings();
    virtual QString get(const QString &section, const QString &key);
    virtual void set(const QString &section, const QString &key, const QString &value);
};
// uiHooks().formSettings when installed, else the user's ini file.
FormSettings &formSettings();
// The rows of the user's ini where the forms keep them (formSettings()); the rows of the other
// stores where the running program keeps them.
class FormSettingStores : public SettingStores
{
public:
    QString text(const SettingDef &d) const override;
    bool write(const SettingDef &d, const Value &v) const override;
};
// A row of the forms' settings: its value by its type and default, and the text stored as it is.
Value formSetting(const SettingDef &d);
void storeFormSetting(const SettingDef &d, const QString &v);

// The base of every form: rights when it opens, remembered size and place, the change
// flag, the deferred validation of the control left last, the key preview, the
// right-click menu of input controls and the broadcasts. A form is this content
// widget inside a window: an MDI window of the main window (modeless) or a dialog
// (modal), made by open().
class xform : public QWidget, public ControlForm
{
    Q_OBJECT

public:
    explicit xform(QWidget *parent = nullptr);
    ~xform() override;

    QString cname;
    QString cmoduleid;
    QString cmoduleperm;
    QString cpermissionmoduleid;
    QString creportid;
    bool lfixmandant = false;
    bool leditaction = false;
    bool linit = false;
    bool lmodal = false;
    bool lsizable = true;
    bool lautocenter = false;
    // Escape closes the form (dialogs without a cancel button of their own).
    bool lescapecloses = false;
    qint64 nformmannr = 0;
    // The result a modal form hands back when it closes.
    Value ureturnvalue;

    // True unless module id and right letter are known and the user lacks the right; with
    // message the refusal says "Sie haben keine Berechtigung für diese Funktion!".
    bool allowed(QChar letter = QChar(), bool message = false) const;
    bool allowsEditing() const override { return allowed(u'e', false); }
    // True when the user may open the form; else the refusal "Sie haben keine
    // Berechtigung für diesen Programmteil" is shown.
    bool allowedToOpen() const;

    // The opening: rights, settings, size and place, registration data; false refuses
    // the form (allowedToOpen). Unless
    // skipAfterInit, the after-init walk runs.
    virtual bool Init(bool skipAfterInit = false);
    // The opening of a form made by name with doform's parameters; the base runs
    // Init, forms over records open their keys.
    virtual bool openWith(const QList<Value> &params);
    // Makes the window around the form (modal or not, from lmodal); nullptr when the
    // form is already in one.
    ManagedForm *shell();
    // Opens the form's window: a modeless one is registered and shown, a modal one runs
    // until it closes; its result comes back.
    Value openWindow(FormsRegistry *registry = nullptr);
    // Closes the window without asking.
    void closeForm();

    // The after-init walk: every control's afterforminit, containers and pages too.
    // It also connects the controls to the form (validation, key preview).
    void afterforminit(QWidget *container = nullptr);

    // The change flag: the first change calls aftereditaction().
    void editaction() override;
    virtual void aftereditaction() {}
    // A module of the form read its stored record again in place of the changes a save
    // refused: the form holds no change until the next one (readagain() clears the flag).
    virtual void readagain() { leditaction = false; }
    // The focused control writes its pending value into its field.
    bool refreshactivecontrol();

    // The right-click menu of an input control; key names its set of default values.
    void popup(InputControl *control) override;
    void controlpopup(InputControl *control, const QString &key);
    // Carries out a chosen menu action (SetDefault, GetDefault, Cut, Copy, Paste, ToEuro, ToDM).
    void carryoutaction(InputControl *control, const QString &key, const QString &action);

    // The form comes to the front / leaves it (its window or its MDI window becomes
    // active or inactive): the base resets the standard toolbar, and on activation
    // makes the form's client active again. Subclasses switch on what they offer.
    virtual void Activate();
    virtual void Deactivate();
    // True while the form is the one in front (what the toolbars act on).
    bool isActiveForm() const;

    // What the standard toolbar calls on the form in front. A form offers navigation
    // when it overrides offersNavigate; the base does nothing.
    virtual bool offersNavigate() const { return false; }
    virtual bool navigate(const QString &action, const QString &prompt = QString());
    virtual void reports(const QString &kind = QString());
    virtual bool search();

    // Broadcasts, tasks and the form command.
    virtual void onmessage(const QString &subject, const QString &action, const Value &params);
    virtual void createtask();
    virtual QString gettaskref() const;
    QString getformcmd() const { return cname; }
    QString getformcmddesc() const;

    // Asked before the window closes (close box, closing all forms).
    virtual bool queryUnload() { return true; }
    // New parameters for an open form (doform).
    virtual void initdata(const QList<Value> &params) { (void)params; }

    // Stored size and place (entry name: the form's name), clamped to the screen or
    // the main window.
    void restorewindowsize(const QString &entry = QString());
    void restorewindowpos(const QString &entry = QString());
    void savewindowsize(const QString &entry = QString());
    void savewindowpos(const QString &entry = QString());
    // Both, as the border and auto-centring allow: restored when the window exists,
    // saved however it closes.
    void restorewindowplace();
    void savewindowplace();

    // The deferred validation at a button (the controls' own is ControlForm's).
    void buttonArrives(xbutton *button, bool byMouse = true);
    void buttonLeaves(xbutton *button);
    // Validates the pending control and the focused one before a key of the form acts
    // (F-keys save).
    bool validatePending();

    // Client binding: when lfixmandant is on and another client is active, the form's
    // own client (nformmannr) becomes the active one again. The client service installs
    // how a client is made active (uiHooks().clientActivator); without it nothing is
    // switched.
    void checkactivemandant();

    // The window the form sits in (nullptr before shell()).
    QWidget *window() const { return m_window; }

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The form sees keys before its controls; true when the form took the key.
    virtual bool previewKey(int key, Qt::KeyboardModifiers modifiers);

private:
    QWidget *topWindow() const;

    QPointer<QWidget> m_window;
    ManagedForm *m_managed = nullptr;
    QPointer<QWidget> m_swallowClick;
};

// The form a control or module sits on: the nearest form among o's parents; null for
// none (or no o).
xform *formOf(const QObject *o);

// The form that holds content: ManagedForm for the registry; both kinds forward to it.
ManagedForm *formShell(xform *content, bool modal);

// Makes a form from doform's parameters.
using FormMaker = std::function<xform *(const QList<Value> &params)>;
// Registers a form by name: made by make, named by the registered name unless it
// names itself, opened with the parameters (openWith) and put in its window; a
// form that refuses to open is deleted.
void registerForm(FormFactory &factory, const QString &name, FormMaker make);

// One doform parameter as a constructor argument (missing ones are empty).
template <class T> T formParam(const QList<Value> &params, qsizetype i)
{
    const Value v = params.value(i);
    if constexpr (std::is_same_v<T, Value>)
        return v;
    else if constexpr (std::is_same_v<T, QString>)
        return v.toString();
    else if constexpr (std::is_same_v<T, bool>)
        return v.toBool();
    else
        return T(v.toInt());
}

// Registers form class F by name; its constructor takes Args, filled from doform's
// parameters in order: registerForm<frmzip, QString, QString, QString>(factory, "frmzip").
template <class F, class... Args> void registerForm(FormFactory &factory, const QString &name)
{
    registerForm(factory, name, [](const QList<Value> &params) -> xform * {
        return [&params]<std::size_t... I>(std::index_sequence<I...>)
        {
            return new F(formParam<Args>(params, qsizetype(I))...);
        }
        (std::index_sequence_for<Args...>{});
    });
}

// The buttons of a row whose right letter the user lacks are disabled or hidden;
// the form's opening (xform::Init) calls this.
void applyButtonRights(xform &form);

// What every modal dialog shares: its name (also the object name), caption, modal,
// centred, of a fixed size unless sizable, and its result before any choice.
void presetDialog(xform &form, const QString &name, const QString &caption, const Value &result = Value(),
                  bool sizable = false);

// The usual row under a form (formbuilder.h): OK runs onOk, "Abbrechen" and Escape close the
// dialog with its preset result.
OkCancel addOkCancel(QBoxLayout *layout, xform &form, std::function<void()> onOk);

} // namespace kita
