#pragma once

#include "util/value.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace kita {

// What the forms registry needs of a form. The form base implements it; the registry
// itself never touches a widget.
class FormsRegistry;

class ManagedForm
{
public:
    virtual ~ManagedForm();

    // The name the form is found under (the registry compares upper-cased names).
    virtual QString name() const = 0;
    // The text of the form's entry in the window menu.
    virtual QString caption() const = 0;
    virtual bool isModal() const = 0;
    // Modeless: shows the form and returns at once (null). Modal: runs the form until it
    // closes and returns its result.
    virtual Value run() = 0;
    // Brings the form to the front.
    virtual void activate() = 0;
    // Closes and destroys the form without asking (QueryUnload has agreed before).
    virtual void release() = 0;
    // The object whose destruction takes the form out of the registry.
    virtual QObject *object() = 0;

    // New parameters (at most two) for a form that is open already.
    virtual void initdata(const QList<Value> &params);
    // A broadcast after a change, e.g. ("MITARB", "SAVED", key). Default: not handled.
    virtual void onmessage(const QString &subject, const QString &action, const Value &params);
    // Asked before the form closes; false keeps it open. Default: agrees.
    virtual bool QueryUnload();

protected:
    // A form calls this when it has closed itself, so that a doform that follows before
    // the object is destroyed does not find it again.
    void formClosed();

private:
    friend class FormsRegistry;
    FormsRegistry *m_registry = nullptr;
};

// Creates forms by name. Each module registers its forms once at start; a creator gets
// the parameters doform was called with and returns nullptr when the form refuses to open.
class FormFactory
{
public:
    using Creator = std::function<ManagedForm *(const QList<Value> &params)>;

    void add(const QString &name, Creator creator);
    bool contains(const QString &name) const;
    // The registered names (upper-cased), sorted.
    QStringList names() const;
    ManagedForm *create(const QString &name, const QList<Value> &params) const;

private:
    // The program-wide factory's registrations are saved and put back with the modules' hooks.
    friend FormFactory &formFactory();
    QHash<QString, Creator> m_creators; // upper-cased names
};

// The open modeless forms, in the order they opened, and the modal forms running now.
class FormsRegistry : public QObject
{
    Q_OBJECT

public:
    explicit FormsRegistry(FormFactory *factory = nullptr, QObject *parent = nullptr);

    void setFactory(FormFactory *factory) { m_factory = factory; }
    FormFactory *factory() const { return m_factory; }

    // Opens a form by name. When a modeless form of that name is registered ("sysList": the
    // name followed by the first parameter), it is handed the parameters through initdata
    // (none given: it is only brought to the front) and brought to the front. Otherwise the
    // form is created with exactly the given parameters: a modeless one is registered and
    // shown (result null), a modal one runs and its result is returned. A name that no
    // module registered gives the message that the function is not available (and the
    // name in the log), never silence.
    Value doform(const QString &form, const QList<Value> &params = {});

    // Registers a modeless form under its upper-cased name; a name already registered
    // gives the warning "Formular bereits registriert" and false.
    bool addform(ManagedForm *form);
    // Takes the entry of that name out of the registry (the form stays as it is).
    void removeform(const QString &name);
    // Takes that form out of the registry.
    void remove(ManagedForm *form);
    // Entry number of the name, 1 for the first; 0 when not registered.
    int getformnr(const QString &name) const;
    // The form of entry n (1-based); nullptr beyond the last.
    ManagedForm *getformreference(int n) const;
    int count() const;
    // The registered forms in registry order.
    QList<ManagedForm *> openForms() const;

    // Asks the active modal form, then every registered form whether it may close
    // (QueryUnload) and releases it; stops with false at the first refusal (the forms
    // closed before stay closed). True when all are closed.
    bool closeallforms();

    // Hands (subject, action, params) to onmessage of every registered form, in order.
    void message(const QString &subject, const QString &action, const Value &params = Value());

Q_SIGNALS:
    // The set of registered forms changed (the window menu follows it).
    void changed();

private:
    struct Entry
    {
        QString name;
        ManagedForm *form;
        QPointer<QObject> object;
    };

    void prune();
    int indexOf(const QString &upperName) const;
    int indexOf(const ManagedForm *form) const;
    void forget(QObject *object);

    FormFactory *m_factory;
    QList<Entry> m_entries;
    QList<Entry> m_modal; // innermost last
};

// The registry and factory of the running program.
FormFactory &formFactory();
FormsRegistry &formsRegistry();

} // namespace kita
