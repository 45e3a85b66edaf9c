#pragma once

#include "app/webupdate.h"
#include "app/xcolors.h"
#include "app/xoptions.h"
#include "app/xprofile.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/identity.h"
#include "util/prompter.h"
#include "util/termination.h"

#include <QDateTime>
#include <QHash>
#include <QLockFile>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

namespace kita {

class ProgramRoot;

// What the application object needs of the windowed side: the main window with its
// toolbars and MDI area, the event loop and the forms registry. The UI implements
// it; batch runs and tests go without one or with a test double.
class FormsHost
{
public:
    virtual ~FormsHost();
    // Shows the main window (maximised unless the start is quick) with its toolbars.
    virtual void showMainWindow(bool maximized) = 0;
    // Runs the event loop until the user asks to quit; returns the loop's exit code.
    virtual int runEventLoop() = 0;
    // Asks every open form to close (each may refuse); false at the first refusal
    // (forms closed before it stay closed), true when none is left.
    virtual bool closeallforms() = 0;
    // Hides and releases the main window and its toolbars at the end of the run.
    virtual void releaseMainWindow() = 0;
};

// Steps of the start and the run that later parts of the program provide. An empty
// function is a step not present in this build: it is skipped (and counts as done).
// Every step returns false when it failed; a failing step ends the start, having
// reported itself.
struct StartSteps
{
    std::function<bool()> setdatabasemode;     // local tables or SQL server, connect
    std::function<bool()> createchangelog;     // goApp.log
    std::function<bool()> newinstallation;     // user ini VersionsNr "NEUINSTALLATION"
    std::function<bool()> updatelocaldatabase; // system tables and each client's schema
    std::function<bool()> updateserverdatabase;
    std::function<void()> readoptions;          // goApp.opt.read()
    std::function<void()> setcolors;            // goApp.colors.setcolors()
    std::function<bool()> initbankingcomponent; // payment-file kit; false = not initialised
    // Tells that the kit is off; without it a message box says so.
    std::function<void(const QString &text)> bankingnotice;
    std::function<bool()> userlogin;
    std::function<bool()> manlogin;          // client login, opens the client database
    std::function<bool()> validatereports;   // report definitions vs program version
    std::function<bool()> initoffice;        // goApp.office.initapplobjects()
    std::function<bool()> createlockmanager; // goApp.lock
    std::function<bool()> updateclientsonserver;
    std::function<bool()> updateuserfiles; // the user's and group's files; sets lupdateran when it updated
    // Run and stop.
    std::function<void()> mainmenu;                      // the menu program, once
    std::function<void(const QString &)> changelogentry; // "LOGIN" / "LOGOUT"
    std::function<void()> autostart;                     // the user's auto-start entry
    std::function<void()> userlogout;
    std::function<void()> closereportengine;
    std::function<void()> closedb; // goApp.man.closedb() on release
    // Opens an info page in the browser.
    std::function<bool(const QString &url)> openurl;
    // Starts a program with its arguments (no shell between), detached.
    std::function<bool(const QString &program, const QStringList &args)> startprogram;
    // Hands a file to the system's print service.
    std::function<bool(const QString &file)> printfile;
    // The batch job "backup:" with its client-group number.
    std::function<void(int group)> batchbackup;

    template <class V> void visit(V &&v) const
    {
        v("setdatabasemode", setdatabasemode);
        v("createchangelog", createchangelog);
        v("newinstallation", newinstallation);
        v("updatelocaldatabase", updatelocaldatabase);
        v("updateserverdatabase", updateserverdatabase);
        v("readoptions", readoptions);
        v("setcolors", setcolors);
        v("initbankingcomponent", initbankingcomponent);
        v("bankingnotice", bankingnotice);
        v("userlogin", userlogin);
        v("manlogin", manlogin);
        v("validatereports", validatereports);
        v("initoffice", initoffice);
        v("createlockmanager", createlockmanager);
        v("updateclientsonserver", updateclientsonserver);
        v("updateuserfiles", updateuserfiles);
        v("mainmenu", mainmenu);
        v("changelogentry", changelogentry);
        v("autostart", autostart);
        v("userlogout", userlogout);
        v("closereportengine", closereportengine);
        v("closedb", closedb);
        v("openurl", openurl);
        v("startprogram", startprogram);
        v("printfile", printfile);
        v("batchbackup", batchbackup);
    }
};

// A run-time fault raised by the program's own code; anything else that reaches
// the error boundary is reported with number 0.
class ProgramError : public std::exception
{
public:
    ProgramError(int number, QString message, QString module = QString(), int line = 0,
                 QString linetext = QString());
    const char *what() const noexcept override { return m_what.constData(); }
    int number;
    QString message;
    QString module;
    int line;
    QString linetext;

private:
    QByteArray m_what;
};

// The batch job of the command line ("export:", "import:", "backup:").
struct BatchJob
{
    QString kind;  // "export", "import", "backup", "" for none
    QString area;  // export/import: the area as written
    QString id;    // export/import id
    int group = 0; // client group number (0 when missing)
    QString batchid;
};

// The application object: folders, ini objects, run modes, the start and the stop.
// The program's own class derives from it and fills the hooks.
class xapplication : public AppContext, public ProfileParent
{
public:
    xapplication(const QString &cpar1 = QString(), const QString &cpar2 = QString());
    ~xapplication() override;
    xapplication(const xapplication &) = delete;
    xapplication &operator=(const xapplication &) = delete;

    // Command line: two optional parameters.
    void Init(const QString &cpar1, const QString &cpar2);
    BatchJob batchjob() const;

    // Folders from the ini files; false (after the message) when the shared folder
    // cannot be reached.
    bool prepair();
    // Re-resolves the folders that follow the user, group and client.
    void setfolders();
    bool start();
    // The main loop, or the batch job in batch mode ("do" is a C++ keyword).
    int Do();
    // Closes all forms, writes "LOGOUT", logs out; false when a form refused.
    bool quit();
    // Releases what the run holds (the client's database).
    void release();

    // Hooks, empty unless the program's class fills them.
    virtual void beforestart() {}
    virtual void afterstart() {}
    virtual void dobatch();
    virtual void quithook() {} // the hook "quit", after the forms have closed
    virtual void showonstart(bool) {}
    virtual void aktualisieremandant() {}
    virtual void validatefiles() {}
    virtual QString getstdvorlagenpath() const;
    virtual void showupdateinfo() {}
    // The batch jobs, dispatched by dobatch.
    virtual void batchexport(const QString &, const QString &, int, const QString &) {}
    virtual void batchimport(const QString &, const QString &, int, const QString &) {}
    virtual void batchbackup(int group)
    {
        if (steps.batchbackup)
            steps.batchbackup(group);
    }

    void setoptions();
    bool validateversion();
    void checkfornewupdate(bool lalwaysask);
    bool webupdate(bool lasked);

    // Global error handler: the box "Programmfehler" (silent log in silent runs).
    void ErrLog(int nError, const QString &cMessage, const QString &cLine, int nLine,
                const QString &cModule) override;
    // Runs fn at the event-loop boundary: a fault is reported and the run goes on.
    bool guarded(const QString &module, const std::function<bool()> &fn) override;

    void silentlog(const QString &text);
    QString expandpathvariables(const QString &path) const;

    // AppContext
    bool hasApplication() const override { return true; }
    QDate today() const override;
    QDateTime now() const override;
    QString folder(QChar macro) const override;
    QString caption() const override { return m_caption; }
    bool silent() const override { return lsilent; }
    void silentLog(const QString &text) override { silentlog(text); }
    Value option(const QString &name) const override; // also "nscale" and "nwinscale"
    QString clientId() const override { return cmanid; }
    qint64 clientNumber() const override { return nmannr; }
    QString groupId() const override { return cgroupid; }
    bool serverMode() const override { return lserverdb; }
    void setOption(const QString &name, const Value &v) override;
    const IniProfile &ini(IniScope which) const override;
    QString path(Folder which) const override;
    bool flag(AppFlag which) const override;
    void setFlag(AppFlag which, bool on) override;
    QString databaseMode() const override { return cdatabasemode; }
    QString dbms() const override { return cdbms; }
    QString database() const override { return cdatabase; }
    qint64 userNumber() const override { return nusernr; }
    bool openUrl(const QString &url) override { return steps.openurl && steps.openurl(url); }
    bool startProgram(const QString &program, const QStringList &args) override
    {
        return steps.startprogram && steps.startprogram(program, args);
    }
    bool printFile(const QString &file) override { return steps.printfile && steps.printfile(file); }

    // ProfileParent
    QString profileIniFileName() const override { return cinifilename; }
    QString profileUserIniFileName() const override { return cuserinifilename; }
    QString profileFolder(QChar level) const override;
    ManDefStore *profileManDefStore() const override { return mandefstore; }

    // Identity.
    QString cappname = identity::appName.toString();
    QString cappid = identity::appId.toString();
    QString cappexe = identity::appExe.toString();
    QString cversion = identity::version.toString();
    QString cversionsnr = identity::versionNumber.toString();
    QString cversionbuild = identity::versionBuild.toString();
    QString chelpfilename = identity::helpFileName.toString();
    QString cinifilename = identity::iniFileName.toString();
    QString cuserinifilename = identity::iniFileName.toString();
    QString cdbcname = identity::dbcName.toString();
    QString cbackupidentfilename = identity::backupIdentFileName.toString();
    QString cbackupappid;
    QString cgebietsversion = identity::regionVersion.toString();
    QString cguid = identity::guid.toString();
    QString cwebupdateurl; // from the system ini [Allgemein] UpdateServer
    QString chelpfile;     // the help file, when present
    void setCaption(const QString &c) { m_caption = c; }
    int versionnumber() const; // first four digits of cversionsnr (7505)

    // Run modes.
    bool lstartquick = false;
    bool lsilent = false;
    bool lbatchmode = false;
    bool lautologin = false;
    bool ljustupdate = false;
    QString ccallerparams;
    bool lquit = false;

    // Switches.
    QString cdatabasemode = QStringLiteral("f");
    bool lserverdb = false;
    QString cdbms = QStringLiteral("QORBASE");
    bool lmultiplemandant = true;
    bool lmultipledatabases = true;
    bool lchangelog = true;
    bool ladminmode = false;
    // Text bands are looked up in the user's region version first.
    bool ldioebands = false;
    bool lsepa = false;
    bool lblzktotest = false;
    bool lwebupdate = false;
    bool lseparateuserinifiles = false;
    bool loffline = false;
    bool lupdateran = false; // this start updated the database or the user's files
    int nexitcode = 0;       // of a batch job or a day's backup: 0 done, else it could not run
    double nscale = 1.0;
    double nwinscale = 1.0;

    // Folders, each ending with the native separator.
    QString capppath, cnetpath, csyspath, csysinipath, cdatapath, cmanpath, cdatabase, cgrouppath, cuserpath,
        ctmppath, cnettmppath, creppath, caltreppath, cdefpath, clogpath, cdocpath, cvorlagenpath,
        cdocarchivepath, cbackuppath, cstandarddoctemplatepath, csetpath;
    // The developer tools' folder below the program folder: catalogue workbook, table
    // scripts and generated code.
    QString cincludepath;
    QString csilentlogfile; // set in silent and batch runs

    // The active user and client as far as folders and ini files need them; the
    // login of the user and the client manager set them.
    qint64 nusernr = 0;
    qint64 nmannr = 0;
    qint64 nmangroupnr = 0;
    QString cmanid;
    QString cgroupid;
    // Values of "%USERPATH%", "%MANNR%" ... in folder settings (name without "%").
    QHash<QString, QString> pathvariables;
    // The options object (not owned): the program plugs in its own, else the base.
    // option() answers its properties first, then the values of optvalues.
    xoptions *opt = &m_baseopt;
    // Switches of the program by lower-case name that are no property of the options.
    QHash<QString, Value> optvalues;

    // Ini objects.
    xprofile Ini{QStringLiteral("Ini"), this};
    xprofile sysini{QStringLiteral("sysini"), this};
    xprofile groupini{QStringLiteral("groupini"), this};
    xprofile userini{QStringLiteral("userini"), this};
    xprofile manini{QStringLiteral("manini"), this};
    ManDefStore *mandefstore = nullptr; // not owned

    Globals globals;
    xcolors colors; // set from the user's scheme by steps.setcolors
    StartSteps steps;
    FormsHost *host = nullptr;                    // not owned; null in batch runs
    ProgramRoot *root = nullptr;                  // not owned; the program's hooks and modules
    std::unique_ptr<UpdateFetcher> updatefetcher; // the web-update description
    std::function<QDateTime()> clock;             // tests fix "now"

protected:
    void showbox(Prompter::Icon icon, const QString &text, const QString &title);

private:
    // A step of the start; none is taken once the program was told to end.
    bool step(const std::function<bool()> &fn)
    {
        return !terminationRequested() && (!fn || fn()) && !terminationRequested();
    }
    bool checkversion();
    bool updatelocaldatabase();
    void setuserinifile();
    QString m_caption = identity::appName.toString();
    xoptions m_baseopt{this};
};

// What the application module plugs in: the web-update description.
void installApp(xapplication &app);

// The application object of the run (null outside doKvqApp).
extern xapplication *goApp;

// Creates the application object from the two parameters.
using AppFactory = std::function<std::unique_ptr<xapplication>(const QString &, const QString &)>;

struct KvqAppSetup
{
    FormsHost *host = nullptr;                     // null: batch run without windows
    std::function<void()> startscreen;             // shown unless the start is quick
    std::function<void(xapplication &)> configure; // plugs in steps before prepair
};

// The start procedure: single instance, German settings, the application object's
// prepair, start, do and quit. Returns the process exit code: 0 after a normal run,
// 1 when another instance runs, 2 when the shared folder cannot be reached, 3 when
// the start failed, else the batch job's (or the day's backup's) nexitcode.
int doKvqApp(const QString &capppath, const AppFactory &cappobj, bool lstartquick, const QString &cguid,
             const QString &cpar1, const QString &cpar2, const KvqAppSetup &setup = KvqAppSetup());

// How many runs of doKvqApp have ended in this process, each counted as it returns, a
// start that failed too: what waits for the windows of a run ends with that run.
int programRunsEnded();

// The single-instance check: a lock file named by the id in the user's runtime folder.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &id);
    ~SingleInstance();
    bool acquire(); // false while another process holds it
    QString lockfile() const { return m_file; }

private:
    QString m_file;
    std::unique_ptr<QLockFile> m_lock;
};

// The installation folder of this workstation: $KITA_HOME, else the user's data
// folder. A folder without a workstation ini gets a new local installation (program
// folder with temp/, shared folder with system/, ini files). Returns the folder, or
// "" when it cannot be created.
QString prepareInstallation(const QString &folder = QString());

// A folder setting ("\" and "/" alike, relative to base) as an absolute folder
// ending with the native separator; "" stays "".
QString normalizeFolder(const QString &path, const QString &base = QString());

} // namespace kita
