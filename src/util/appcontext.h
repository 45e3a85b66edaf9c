#pragma once

#include "util/identity.h"
#include "util/value.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// The program's ini stores: the workstation's (`Ini`), the system's (`sysini`), the
// client group's (`groupini`), the user's (`userini`) and the active client's
// definitions (`manini`).
enum class IniScope { Workstation, System, Group, User, Client };

class IniText;
struct IniTestAccess;

// What a module reads and writes of one ini store; xprofile implements it. An entry is read and
// written by its section and key only inside the settings layer (IniText): everywhere else it is
// named by its declared row (app/settings.h), so that a misspelt key does not compile and every
// entry has its default in one place.
class IniProfile
{
public:
    virtual ~IniProfile();
    // The file behind the store ("" for the client's definitions).
    virtual QString getinifilename() const = 0;

private:
    friend class IniText;
    // The tests' set-up and reading of ini files (tests/support/initestaccess.h only).
    friend struct IniTestAccess;

    virtual QString get(const QString &section, const QString &key, const QString &def = QString()) const = 0;
    virtual bool set(const QString &section, const QString &key, const Value &value) const = 0;
    virtual double getnum(const QString &section, const QString &key, double def = 0) const = 0;
    virtual bool getbool(const QString &section, const QString &key, bool def = false) const = 0;
};

// The entries of an ini store by their text: reached only by the settings layer's readers and
// writers of rows, which name the section and key a row declares.
class IniText
{
    friend class SettingStores;
    friend class ContextStores;
    friend class IniRows;

    static QString get(const IniProfile &ini, const QString &section, const QString &key,
                       const QString &def = QString())
    {
        return ini.get(section, key, def);
    }
    static bool set(const IniProfile &ini, const QString &section, const QString &key, const Value &value)
    {
        return ini.set(section, key, value);
    }
    static double getnum(const IniProfile &ini, const QString &section, const QString &key, double def)
    {
        return ini.getnum(section, key, def);
    }
    static bool getbool(const IniProfile &ini, const QString &section, const QString &key, bool def)
    {
        return ini.getbool(section, key, def);
    }
};

// The program's folders by name (`capppath`, `cnetpath`, ...), each with a trailing
// native separator; "" when unknown.
enum class Folder {
    App,                 // capppath
    Net,                 // cnetpath
    Sys,                 // csyspath
    SysIni,              // csysinipath
    Data,                // cdatapath
    Man,                 // cmanpath, the active client's folder
    Group,               // cgrouppath
    User,                // cuserpath
    Tmp,                 // ctmppath
    NetTmp,              // cnettmppath
    Rep,                 // creppath
    AltRep,              // caltreppath
    Def,                 // cdefpath
    Log,                 // clogpath
    Doc,                 // cdocpath
    Vorlagen,            // cvorlagenpath
    DocArchive,          // cdocarchivepath
    Backup,              // cbackuppath
    StandardDocTemplate, // cstandarddoctemplatepath
    Set,                 // csetpath
    Include,             // cincludepath, the developer tools
};

// The program's switches by name.
enum class AppFlag {
    AdminMode,         // ladminmode
    MultipleMandant,   // lmultiplemandant
    MultipleDatabases, // lmultipledatabases
    Sepa,              // lsepa
    BlzKtoTest,        // lblzktotest: the bank kit's account checks
    DioeBands,         // ldioebands: text bands of the region version first
    Offline,           // loffline: no web access
};

// What the helper procedures need of the running program, without depending on it:
// the clock, the folders behind the path macros, the caption, the silent flag,
// options, the ini stores, the named folders and switches, the steps that leave the
// program (browser, programs, printing) and the identity of the active client and
// user. The application object implements it; tests install a SimpleContext with a
// fixed "today" or, where they need ini stores and folders, the test program.
class AppContext
{
public:
    virtual ~AppContext();

    // Whether the application object stands behind the context (false for a plain
    // context of a tool or a test).
    virtual bool hasApplication() const;

    virtual QDate today() const;
    virtual QDateTime now() const;

    // Folder behind a path macro letter (d m s z g u a t r v w), with a trailing
    // native separator; "" when unknown.
    virtual QString folder(QChar macro) const;

    virtual QString caption() const;
    virtual bool silent() const;
    // Writes one line to the silent log (batch and "/s" runs).
    virtual void silentLog(const QString &text);

    // Program option by name (lower case), null when unknown; a name that is no option of
    // util/options.h is logged as a fault. Code names an option by its row there.
    virtual Value option(const QString &name) const;
    // Sets a program option for the rest of the run (not stored).
    virtual void setOption(const QString &name, const Value &v);

    // An ini store; without a program one that reads nothing and writes nothing.
    virtual const IniProfile &ini(IniScope which) const;
    virtual QString path(Folder which) const;
    virtual bool flag(AppFlag which) const;
    virtual void setFlag(AppFlag which, bool on);
    virtual QString databaseMode() const; // `cdatabasemode`: "f" local tables, "o" SQL server
    virtual QString dbms() const;         // `cdbms`: "MYSQL", "MSSQL", ... of the SQL server
    virtual QString database() const;     // `cdatabase`: the server's database
    virtual qint64 userNumber() const;    // the logged-in user (0 before the login)

    // Opens an address (a file as file:// URL) with the system's program; false when
    // it could not or the run has no such step.
    virtual bool openUrl(const QString &url);
    // Starts a program with its arguments (no shell between), detached.
    virtual bool startProgram(const QString &program, const QStringList &args);
    // Hands a file to the system's print service.
    virtual bool printFile(const QString &file);

    // The program's error report (`ErrLog`); without a program a plain error box.
    virtual void ErrLog(int nError, const QString &cMessage, const QString &cLine, int nLine,
                        const QString &cModule);
    // Runs fn where a fault is reported and the run goes on; without a program fn
    // runs as it is.
    virtual bool guarded(const QString &module, const std::function<bool()> &fn);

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
    Value option(const QString &name) const override;
    QString clientId() const override { return m_clientId; }
    qint64 clientNumber() const override { return m_clientNumber; }
    QString groupId() const override { return m_groupId; }
    bool serverMode() const override { return m_serverMode; }
    QString path(Folder which) const override { return m_paths.value(which); }
    // A switch set here wins over the default of a context without a program.
    bool flag(AppFlag which) const override
    {
        return m_flags.contains(int(which)) ? m_flags.value(int(which)) : AppContext::flag(which);
    }
    void setFlag(AppFlag which, bool on) override { m_flags.insert(int(which), on); }
    const IniProfile &ini(IniScope which) const override
    {
        const IniProfile *p = m_inis.value(int(which));
        return p ? *p : AppContext::ini(which);
    }

    // An ini store of the context (not owned); nullptr gives the empty one again.
    void setIni(IniScope which, const IniProfile *profile) { m_inis.insert(int(which), profile); }
    // A set "now" fixes the clock; an invalid one uses the system clock.
    void setNow(const QDateTime &now) { m_now = now; }
    void setToday(const QDate &d) { m_now = QDateTime(d, QTime(12, 0)); }
    // The folder is stored with a trailing native separator.
    void setFolder(QChar macro, const QString &path);
    void setCaption(const QString &c) { m_caption = c; }
    void setSilent(bool s) { m_silent = s; }
    void setOption(const QString &name, const Value &v) override;
    void setClient(const QString &id, qint64 number)
    {
        m_clientId = id;
        m_clientNumber = number;
    }
    void setGroupId(const QString &g) { m_groupId = g; }
    // The folder is stored with a trailing native separator.
    void setPath(Folder which, const QString &path);
    void setServerMode(bool s) { m_serverMode = s; }
    const QStringList &silentLines() const { return m_silentLines; }

private:
    QDateTime m_now;
    QHash<QChar, QString> m_folders;
    QHash<Folder, QString> m_paths;
    QHash<int, const IniProfile *> m_inis;
    QHash<int, bool> m_flags;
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
