#include "util/appcontext.h"

#include "util/identity.h"

#include <QDir>

namespace kita {

AppContext::~AppContext() = default;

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

void SimpleContext::setFolder(QChar macro, const QString &path)
{
    QString p = QDir::toNativeSeparators(path);
    if (!p.isEmpty() && !p.endsWith(QDir::separator()))
        p += QDir::separator();
    m_folders.insert(macro.toLower(), p);
}

namespace {
SimpleContext &defaultContext()
{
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

ScopedAppContext::ScopedAppContext(AppContext *c) : m_previous(g_context)
{
    g_context = c;
}
ScopedAppContext::~ScopedAppContext()
{
    g_context = m_previous;
}

} // namespace kita
