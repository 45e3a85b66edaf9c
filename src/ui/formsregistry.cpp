#include "ui/formsregistry.h"

#include "ui/notavailable.h"
#include "util/appcontext.h"
#include "util/hookregistry.h"
#include "util/prompter.h"

namespace kita {

ManagedForm::~ManagedForm() = default;
void ManagedForm::initdata(const QList<Value> &) {}
void ManagedForm::onmessage(const QString &, const QString &, const Value &) {}
bool ManagedForm::QueryUnload()
{
    return true;
}

void ManagedForm::formClosed()
{
    if (m_registry)
        m_registry->remove(this);
}

void FormFactory::add(const QString &name, Creator creator)
{
    m_creators.insert(name.toUpper(), std::move(creator));
}

bool FormFactory::contains(const QString &name) const
{
    return m_creators.contains(name.toUpper());
}

QStringList FormFactory::names() const
{
    QStringList out = m_creators.keys();
    out.sort();
    return out;
}

ManagedForm *FormFactory::create(const QString &name, const QList<Value> &params) const
{
    const auto it = m_creators.constFind(name.toUpper());
    return it == m_creators.constEnd() ? nullptr : (*it)(params);
}

FormsRegistry::FormsRegistry(FormFactory *factory, QObject *parent) : QObject(parent), m_factory(factory) {}

namespace {
// Lists are one form class shown once per list: the open one is found by name and list id.
QString lookupName(const QString &form, const QList<Value> &params)
{
    QString name = form.trimmed().toUpper();
    if (name == QLatin1String("SYSLIST") && !params.isEmpty())
        name += params.first().toString().trimmed().toUpper();
    return name;
}
} // namespace

Value FormsRegistry::doform(const QString &form, const QList<Value> &params)
{
    prune();
    const QList<Value> given = params.mid(0, 2);
    const int i = indexOf(lookupName(form, given));
    if (i >= 0) {
        ManagedForm *f = m_entries.at(i).form;
        QPointer<QObject> alive = m_entries.at(i).object;
        if (!given.isEmpty())
            f->initdata(given);
        if (alive)
            f->activate();
        return Value();
    }
    // A name nothing registered says so; a form that refuses to open has told why itself.
    if (!m_factory || !m_factory->contains(form.trimmed())) {
        showNotAvailable(form);
        return Value();
    }
    // A new form gets every parameter given, not only those that name a registered one.
    ManagedForm *f = m_factory->create(form.trimmed(), params);
    if (!f)
        return Value();
    QPointer<QObject> alive = f->object();
    if (f->isModal()) {
        m_modal.append(Entry{f->name().toUpper(), f, alive});
        const Value result = f->run();
        // Still listed unless closeallforms released it while it ran.
        for (int k = int(m_modal.size()) - 1; k >= 0; --k) {
            if (m_modal.at(k).form == f) {
                m_modal.removeAt(k);
                if (alive)
                    f->release();
                break;
            }
        }
        return result;
    }
    if (indexOf(f) < 0 && !addform(f)) {
        f->release();
        return Value();
    }
    f->run();
    return Value();
}

bool FormsRegistry::addform(ManagedForm *form)
{
    prune();
    const QString name = form->name().toUpper();
    if (indexOf(name) >= 0) {
        if (appContext().silent())
            appContext().silentLog(QStringLiteral("Formular bereits registriert"));
        else
            prompter().message(Prompter::Icon::Warning, QStringLiteral("Formular bereits registriert"),
                               QStringLiteral("FormManager - Fehler"));
        return false;
    }
    QObject *obj = form->object();
    m_entries.append(Entry{name, form, obj});
    form->m_registry = this;
    if (obj)
        connect(obj, &QObject::destroyed, this, [this](QObject *o) { forget(o); });
    Q_EMIT changed();
    return true;
}

void FormsRegistry::removeform(const QString &name)
{
    const int i = indexOf(name.toUpper());
    if (i >= 0)
        remove(m_entries.at(i).form);
}

void FormsRegistry::remove(ManagedForm *form)
{
    const int i = indexOf(form);
    if (i < 0)
        return;
    if (QObject *o = m_entries.at(i).object)
        disconnect(o, &QObject::destroyed, this, nullptr);
    m_entries.removeAt(i);
    form->m_registry = nullptr;
    Q_EMIT changed();
}

int FormsRegistry::getformnr(const QString &name) const
{
    return indexOf(name.toUpper()) + 1;
}

ManagedForm *FormsRegistry::getformreference(int n) const
{
    if (n < 1 || n > m_entries.size() || !m_entries.at(n - 1).object)
        return nullptr;
    return m_entries.at(n - 1).form;
}

int FormsRegistry::count() const
{
    return int(m_entries.size());
}

QList<ManagedForm *> FormsRegistry::openForms() const
{
    QList<ManagedForm *> r;
    for (const Entry &e : m_entries)
        if (e.object)
            r.append(e.form);
    return r;
}

bool FormsRegistry::closeallforms()
{
    prune();
    if (!m_modal.isEmpty()) {
        const Entry e = m_modal.last();
        if (e.object) {
            if (!e.form->QueryUnload())
                return false;
            // Its doform call hands back whatever the form holds once its loop ends.
            m_modal.removeLast();
            e.form->release();
        }
    }
    // Forms may open or close others while they close: work on a snapshot, skip the gone.
    const QList<Entry> snapshot = m_entries;
    for (const Entry &e : snapshot) {
        if (!e.object || indexOf(e.form) < 0)
            continue;
        if (!e.form->QueryUnload())
            return false;
        remove(e.form);
        e.form->release();
    }
    return true;
}

void FormsRegistry::message(const QString &subject, const QString &action, const Value &params)
{
    const QList<Entry> snapshot = m_entries;
    for (const Entry &e : snapshot)
        if (e.object && indexOf(e.form) >= 0)
            e.form->onmessage(subject, action, params);
}

void FormsRegistry::prune()
{
    bool any = false;
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (!m_entries.at(i).object) {
            m_entries.removeAt(i);
            any = true;
        }
    }
    if (any)
        Q_EMIT changed();
}

int FormsRegistry::indexOf(const QString &upperName) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).name == upperName && m_entries.at(i).object)
            return i;
    return -1;
}

int FormsRegistry::indexOf(const ManagedForm *form) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).form == form)
            return i;
    return -1;
}

void FormsRegistry::forget(QObject *object)
{
    // While the object is destroyed its guard already reads null.
    bool any = false;
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (m_entries.at(i).object.isNull() || m_entries.at(i).object == object) {
            m_entries.removeAt(i);
            any = true;
        }
    }
    if (any)
        Q_EMIT changed();
}

// The forms the program registered and the factory the registry opens them with are state of
// the running program, like the modules' hooks: saved and put back with them (ScopedHooks), so
// that what one test registers does not stay for the next.
FormFactory &formFactory()
{
    static FormFactory f;
    struct Saved
    {
        QHash<QString, FormFactory::Creator> creators;
        FormFactory *opensWith = nullptr; // none: this factory
    };
    static RegistryState<Saved> state(
        QStringLiteral("forms"),
        [] {
            return Saved{f.m_creators, formsRegistry().factory()};
        },
        [](const Saved &s) {
            f.m_creators = s.creators;
            formsRegistry().setFactory(s.opensWith ? s.opensWith : &f);
        });
    return f;
}

FormsRegistry &formsRegistry()
{
    static FormsRegistry r(&formFactory());
    return r;
}

} // namespace kita
