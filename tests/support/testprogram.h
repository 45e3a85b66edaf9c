#pragma once

#include "app/xapplication.h"
#include "util/appcontext.h"

#include <utility>

namespace kita::test {

// The running program of a test: while it lives it is the application object and
// the context. Its ini stores, folders, switches, options, steps and user are its
// own, set on it as on the program's; the clock, the active client, the silent
// flag and the path macros come from the context that was current when it was made
// (a client fixture's, with its fixed day), so declare it after that context.
// Everything goes back as it was when it goes.
template <class App = xapplication> class BasicTestProgram : public App
{
public:
    template <class... Args>
    explicit BasicTestProgram(Args &&...args)
        : App(std::forward<Args>(args)...), m_outer(appContext()), m_previous(goApp)
    {
        goApp = this;
    }
    ~BasicTestProgram() override { goApp = m_previous; }
    BasicTestProgram(const BasicTestProgram &) = delete;
    BasicTestProgram &operator=(const BasicTestProgram &) = delete;

    QDate today() const override { return m_outer.today(); }
    QDateTime now() const override { return m_outer.now(); }
    QString folder(QChar macro) const override { return m_outer.folder(macro); }
    QString caption() const override { return m_outer.caption(); }
    bool silent() const override { return m_outer.silent(); }
    void silentLog(const QString &text) override { m_outer.silentLog(text); }
    QString clientId() const override { return m_outer.clientId(); }
    qint64 clientNumber() const override { return m_outer.clientNumber(); }
    QString groupId() const override { return m_outer.groupId(); }
    bool serverMode() const override { return App::serverMode() || m_outer.serverMode(); }
    // The context's options first, then those the test or the code under test gave the
    // program; an option the program only has by default is none, as in the context.
    Value option(const QString &name) const override
    {
        const Value v = m_outer.option(name);
        if (!v.isNull())
            return v;
        const QString key = name.toLower();
        const Value own = App::option(key);
        if (this->optvalues.contains(key) || !m_defaults.has(key) || !(own == m_defaults.value(key)))
            return own;
        return Value();
    }

private:
    AppContext &m_outer;
    const xoptions m_defaults;
    xapplication *m_previous;
    ScopedAppContext m_scoped{this};
};

using TestProgram = BasicTestProgram<>;

} // namespace kita::test
