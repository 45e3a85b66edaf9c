/*
 * Gives the program one current context to ask for the clock, folders, options, switches and ini
 * stores, and supplies answers when no program is running. The base class returns plain defaults;
 * the settable context puts stored values in place of many of them and falls back to the base for
 * switches and ini stores that were not set. appContext() hands out the installed context, or a
 * built-in one while none is installed. Installed contexts are not owned, so they have to outlive
 * their use, and nested guards have to end in reverse order.
 */
#include "util/appcontext.h"

#include "util/identity.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QDir>

namespace kita {

IniProfile::~IniProfile() = default;

namespace {
// The ini store of a run without a program: every read gives the default.
class NoIniProfile : public IniProfile
{
public:
    QString get(const QString &, const QString &, const QString &def) const override { return def; }
    bool set(const QString &, const QString &, const Value &) const override { return false; }
    double getnum(const QString &, const QString &, double def) const override { return def; }
    bool getbool(const QString &, const QString &, bool def) const override { return def; }
    QString getinifilename() const override { return QString(); }
};
} // namespace

AppContext::~AppContext() = default;

bool AppContext::hasApplication() const
{
    return false;
}
// Taken from the virtual now(), so a class that overrides only the clock gets a matching date.
QDate AppContext::today() const
{
    return now().date();
}
QDateTime AppContext::now() const
{
    return QDateTime::currentDateTime();
}
QString AppContext::folder(QChar) const
{
    return QString();
}
QString AppContext::caption() const
{
    return identity::appName.toString();
}
bool AppContext::silent() const
{
    return false;
}
void AppContext::silentLog(const QString &) {}
Value AppContext::option(const QString &) const
{
    return Value();
}
void AppContext::setOption(const QString &, const Value &) {}
const IniProfile &AppContext::ini(IniScope) const
{
    // One object serves all scopes, which works because it holds no state.
    static const NoIniProfile none;
    return none;
}
QString AppContext::path(Folder) const
{
    return QString();
}
bool AppContext::flag(AppFlag which) const
{
    // Without a program: several clients, each in a database of its own, and the
    // payment files not switched off; no admin mode, no extras.
    return which == AppFlag::MultipleMandant || which == AppFlag::MultipleDatabases || which == AppFlag::Sepa;
}
void AppContext::setFlag(AppFlag, bool) {}
QString AppContext::databaseMode() const
{
    return QStringLiteral("f");
}
QString AppContext::dbms() const
{
    return QString();
}
QString AppContext::database() const
{
    return QString();
}
qint64 AppContext::userNumber() const
{
    return 0;
}
bool AppContext::openUrl(const QString &)
{
    return false;
}
bool AppContext::startProgram(const QString &, const QStringList &)
{
    return false;
}
bool AppContext::printFile(const QString &)
{
    return false;
}
// With the line "x = 1", the message "Fault" becomes "Fault: x = 1", while "Fault: x = 1" stays as
// it is.
void AppContext::ErrLog(int, const QString &cMessage, const QString &cLine, int, const QString &)
{
    // Without a program the fault is told as it is, with its line unless the message has it.
    const QString text =
        cLine.isEmpty() || cMessage.endsWith(cLine) ? cMessage : cMessage + QStringLiteral(": ") + cLine;
    prompter().message(Prompter::Icon::Error, text, QStringLiteral("Programmfehler"));
}
// Nothing is caught here: an exception from fn passes on to the caller.
bool AppContext::guarded(const QString &, const std::function<bool()> &fn)
{
    return fn();
}
QString AppContext::clientId() const
{
    return QString();
}
qint64 AppContext::clientNumber() const
{
    return 0;
}
QString AppContext::groupId() const
{
    return QString();
}
bool AppContext::serverMode() const
{
    return false;
}

Value SimpleContext::option(const QString &name) const
{
    checkOptionName(name);
    // Names are stored and looked up in lower case, so "Abc" and "abc" are the same option.
    return m_options.value(name.toLower());
}
void SimpleContext::setOption(const QString &name, const Value &v)
{
    checkOptionName(name);
    m_options.insert(name.toLower(), v);
}
QDate SimpleContext::today() const
{
    return now().date();
}

QDateTime SimpleContext::now() const
{
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

QString SimpleContext::folder(QChar macro) const
{
    return m_folders.value(macro.toLower());
}

namespace {
// An empty path stays empty, so an unknown folder does not turn into the root. On Windows
// "C:/data" becomes "C:\data\".
QString withSeparator(const QString &path)
{
    QString p = QDir::toNativeSeparators(path);
    if (!p.isEmpty() && !p.endsWith(QDir::separator()))
        p += QDir::separator();
    return p;
}
} // namespace

void SimpleContext::setFolder(QChar macro, const QString &path)
{
    m_folders.insert(macro.toLower(), withSeparator(path));
}

void SimpleContext::setPath(Folder which, const QString &path)
{
    m_paths.insert(which, withSeparator(path));
}

namespace {
SimpleContext &defaultContext()
{
    // Created at the first call, so it is ready even for code that runs before main().
    static SimpleContext ctx;
    return ctx;
}
AppContext *g_context = nullptr;
} // namespace

AppContext &appContext()
{
    return g_context ? *g_context : defaultContext();
}

void setAppContext(AppContext *context)
{
    g_context = context;
}

// The initializer saves the old pointer before the body replaces it.
ScopedAppContext::ScopedAppContext(AppContext *c) : m_previous(g_context)
{
    g_context = c;
}
ScopedAppContext::~ScopedAppContext()
{
    // Restores the context found at construction, even if setAppContext() was called in between.
    g_context = m_previous;
}

} // namespace kita
