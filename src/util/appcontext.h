#pragma once

#include "util/identity.h"
#include "util/value.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

namespace kita {

// What the helper procedures need of the running program, without depending on it:
// the clock, the folders behind the path macros, the caption, the silent flag,
// options and the identity of the active client. The application object implements
// it; tests install a SimpleContext with a fixed "today".
class AppContext
{
public:
    virtual ~AppContext();

    virtual QDate today() const;
    virtual QDateTime now() const;

    // Folder behind a path macro letter (d m s z g u a t r v w), with a trailing
    // native separator; "" when unknown.
    virtual QString folder(QChar macro) const;

    virtual QString caption() const;
    virtual bool silent() const;
    // Writes one line to the silent log (batch and "/s" runs).
    virtual void silentLog(const QString &text);

    // Program option by name (lower case), null when unknown.
    virtual Value option(const QString &name) const;

    virtual QString clientId() const;    // the active client's id ("" when none)
    virtual qint64 clientNumber() const; // the active client's number (0 when none)
    virtual QString groupId() const;     // the client group's id
    virtual bool serverMode() const;     // data on an SQL server
};

// A context with settable values; the default before the application starts.
class SimpleContext : public AppContext
{
public:
    QDate today() const override;
    QDateTime now() const override;
    QString folder(QChar macro) const override;
    QString caption() const override { return m_caption; }
    bool silent() const override { return m_silent; }
    void silentLog(const QString &text) override { m_silentLines.append(text); }
    Value option(const QString &name) const override { return m_options.value(name.toLower()); }
    QString clientId() const override { return m_clientId; }
    qint64 clientNumber() const override { return m_clientNumber; }
    QString groupId() const override { return m_groupId; }
    bool serverMode() const override { return m_serverMode; }

    // A set "now" fixes the clock; an invalid one uses the system clock.
    void setNow(const QDateTime &now) { m_now = now; }
    void setToday(const QDate &d) { m_now = QDateTime(d, QTime(12, 0)); }
    // The folder is stored with a trailing native separator.
    void setFolder(QChar macro, const QString &path);
    void setCaption(const QString &c) { m_caption = c; }
    void setSilent(bool s) { m_silent = s; }
    void setOption(const QString &name, const Value &v) { m_options.insert(name.toLower(), v); }
    void setClient(const QString &id, qint64 number)
    {
        m_clientId = id;
        m_clientNumber = number;
    }
    void setGroupId(const QString &g) { m_groupId = g; }
    void setServerMode(bool s) { m_serverMode = s; }
    const QStringList &silentLines() const { return m_silentLines; }

private:
    QDateTime m_now;
    QHash<QChar, QString> m_folders;
    QString m_caption = identity::appName.toString();
    bool m_silent = false;
    QHash<QString, Value> m_options;
    QString m_clientId;
    qint64 m_clientNumber = 0;
    QString m_groupId;
    bool m_serverMode = false;
    QStringList m_silentLines;
};

// The current context; never null (a SimpleContext until one is installed).
AppContext &appContext();
// Installs a context (not owned); nullptr restores the default one.
void setAppContext(AppContext *context);

// Installs a context for the lifetime of the guard (tests).
class ScopedAppContext
{
public:
    explicit ScopedAppContext(AppContext *c);
    ~ScopedAppContext();
    ScopedAppContext(const ScopedAppContext &) = delete;
    ScopedAppContext &operator=(const ScopedAppContext &) = delete;

private:
    AppContext *m_previous;
};

} // namespace kita
