/*
 * Carries the program through one run: doKvqApp has the application object built, takes the
 * single-instance lock and calls prepair, start, Do, quit and release, with exceptions caught
 * around each of these calls. The object holds the run's state, namely the ini profiles, the
 * folders derived from them, flags and options. Folders and options are worked out more than once
 * during start, because the logins in between can change what they are read from. Work that
 * belongs to other modules is reached through the hooks in steps and through host, which are
 * filled before prepair.
 */
#include "app/xapplication.h"

#include "app/appsettings.h"
#include "app/guardedapplication.h"
#include "app/optiondefs.h"
#include "util/options.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <optional>

namespace kita {

// Points to the running application without owning it. It is null outside a run, so the free
// functions below test it before use.
xapplication *goApp = nullptr;

void installApp(xapplication &app)
{
    app.updatefetcher = std::make_unique<CurlUpdateFetcher>();
}

FormsHost::~FormsHost() = default;

// m_what is built from the member message, since the parameter message_ has been moved from by
// then. This needs message to be declared before m_what.
ProgramError::ProgramError(int number_, QString message_, QString module_, int line_, QString linetext_)
    : number(number_), message(std::move(message_)), module(std::move(module_)), line(line_),
      linetext(std::move(linetext_)), m_what(message.toUtf8())
{
}

namespace {
const QString kAllgemein = QStringLiteral("Allgemein");

QString sep()
{
    return QString(QDir::separator());
}

// A percentage of the scale setting as a factor; outside 1.0 to 2.0 it is 1.0.
double scaleOf(const QString &percent)
{
    bool ok = false;
    // "125" gives 1.25; "80", "250" and a text that is no number give 1.0.
    const double f = percent.trimmed().toDouble(&ok) / 100.0;
    return ok && f >= 1.0 && f <= 2.0 ? f : 1.0;
}
} // namespace

// Gives folders one form: native separators, no "." or ".." steps left to resolve, and a separator
// at the end, so callers append a file name directly. On Linux "..\data" with base "/opt/kita/"
// becomes "/opt/data/". An empty path stays empty and means "not set"; a relative path without a
// base stays relative.
QString normalizeFolder(const QString &path, const QString &base)
{
    QString p = path.trimmed();
    if (p.isEmpty())
        return QString();
    // Backslashes go first, so that a path written on Windows is also understood where the
    // separator is a slash.
    p.replace(u'\\', u'/');
    if (QDir::isRelativePath(p) && !base.isEmpty())
        p = QDir::fromNativeSeparators(base) + u'/' + p;
    p = QDir::toNativeSeparators(QDir::cleanPath(p));
    if (!p.endsWith(QDir::separator()))
        p += QDir::separator();
    return p;
}

xapplication::xapplication(const QString &cpar1, const QString &cpar2)
{
    // The current folder becomes the program folder, so it has to be right before the object is
    // built. Init needs capppath for the path of silent.log.
    capppath = normalizeFolder(QDir::currentPath());
    Init(cpar1, cpar2);
}

xapplication::~xapplication()
{
    // Another object may have taken over the pointer by now; only the own one is cleared.
    if (goApp == this)
        goApp = nullptr;
}

// Splits the two command line parameters into the silent switch and the caller's parameter, in
// either order. With "/s" and "export:A" the run is silent and ccallerparams is "export:A".
// Without "/s" the first filled parameter counts and a second one is not looked at further. Either
// parameter being filled sets lstartquick.
void xapplication::Init(const QString &cpar1, const QString &cpar2)
{
    const QString p1 = cpar1.trimmed();
    const QString p2 = cpar2.trimmed();
    const QString silentFlag = QStringLiteral("/s");
    lstartquick = !p1.isEmpty() || !p2.isEmpty();
    lsilent = p1 == silentFlag || p2 == silentFlag;
    if (p1 == silentFlag)
        ccallerparams = p2;
    else if (p2 == silentFlag)
        ccallerparams = p1;
    else
        ccallerparams = p1.isEmpty() ? p2 : p1;
    ljustupdate = ccallerparams == u"/update";
    // The three job prefixes are seven characters long with their colon; a prefix of another
    // length would need its own comparison.
    const QString prefix = ccallerparams.left(7);
    lbatchmode = ljustupdate || prefix == u"export:" || prefix == u"import:" || prefix == u"backup:";
    lautologin = lbatchmode;
    // A batch job has nobody to read a box: its messages go to the log as well.
    csilentlogfile = lsilent || lbatchmode ? capppath + QStringLiteral("silent.log") : QString();
}

// Takes the caller's parameter apart at the colons: "export:A:12:3:B7" gives area "A", id "12",
// group 3 and batchid "B7", while "backup:3" gives only group 3. Parts left out become empty or 0,
// as value() returns an empty string past the end. A part cannot contain a colon itself.
BatchJob xapplication::batchjob() const
{
    BatchJob job;
    if (!lbatchmode || ljustupdate)
        return job;
    const QStringList items = ccallerparams.split(u':');
    job.kind = items.value(0);
    if (job.kind == u"backup") {
        job.group = items.value(1).trimmed().toInt();
    } else {
        job.area = items.value(1).trimmed();
        job.id = items.value(2).trimmed();
        job.group = items.value(3).trimmed().toInt();
        job.batchid = items.value(4).trimmed();
    }
    return job;
}

// For "/update" the job has an empty kind and no branch runs; the update itself was already done
// during start, in updatelocaldatabase.
void xapplication::dobatch()
{
    const BatchJob job = batchjob();
    if (job.kind == u"export")
        batchexport(job.area, job.id, job.group, job.batchid);
    else if (job.kind == u"import")
        batchimport(job.area, job.id, job.group, job.batchid);
    else if (job.kind == u"backup")
        batchbackup(job.group);
}

QString xapplication::getstdvorlagenpath() const
{
    return cgrouppath + QStringLiteral("Vorlagen") + sep();
}

// Replaces %name% whatever its case: with the variable HOME set to "/srv/u", "%home%/docs" becomes
// "/srv/u/docs". A name that is not among the variables stays in the path as written.
QString xapplication::expandpathvariables(const QString &path) const
{
    QString p = path;
    for (auto it = pathvariables.cbegin(); it != pathvariables.cend(); ++it)
        p.replace(u'%' + it.key() + u'%', it.value(), Qt::CaseInsensitive);
    return p;
}

// Settles the shared folder first, because setfolders hangs the system, data and network temp
// folders under it. Without a setting the program folder serves as the shared folder, which is the
// case of a single workstation. An unreadable folder ends the run before anything is created.
bool xapplication::prepair()
{
    const SettingDef &netrow = appSettingDefs().netzwerkpfad;
    const QString net = IniRows(Ini).text(netrow, QString());
    cnetpath = net.isEmpty() ? capppath : normalizeFolder(expandpathvariables(net), capppath);
    const QFileInfo fi(cnetpath);
    if (!fi.isDir() || !fi.isReadable()) {
        showbox(Prompter::Icon::Error, QStringLiteral("Kein Zugriff auf das gemeinsame Netzwerkverzeichnis."),
                caption() + QStringLiteral(" - Fehler"));
        return false;
    }
    setfolders();
    QDir().mkpath(ctmppath);
    // The protocols' default folder lies in the temp folder and is made with it.
    if (clogpath.startsWith(ctmppath))
        QDir().mkpath(clogpath);
    return true;
}

// Derives the folders from the ini files; it can be run again and then replaces what it set
// before. The order counts, since earlier paths are fallbacks of later ones: csyspath for
// cgrouppath, ctmppath for clogpath, cuserpath for cdocpath. cmanpath and csetpath are not touched
// here.
void xapplication::setfolders()
{
    // A folder setting of an ini file, or the fallback when it is empty.
    auto setting = [this](const QString &value, const QString &fallback) {
        // A relative setting hangs under the program folder, not the shared one: "docs" with
        // "/opt/kita/" gives "/opt/kita/docs/". An empty fallback, as for caltreppath, leaves the
        // path empty.
        return value.isEmpty() ? fallback : normalizeFolder(expandpathvariables(value), capppath);
    };
    auto sub = [](const QString &folder, const QString &name) { return folder + name + sep(); };
    const AppSettingDefs &a = appSettingDefs();
    auto ws = [this](const SettingDef &d) { return IniRows(Ini).text(d, QString()); };

    csyspath = sub(cnetpath, QStringLiteral("system"));
    csysinipath = setting(ws(a.systeminipfad), csyspath);
    cdatapath = cnetpath;
    cgrouppath = setting(ws(a.gruppenpfad), csyspath);
    cuserpath = setting(ws(a.benutzerpfad), capppath);
    ctmppath = setting(ws(a.benutzertemppfad), sub(capppath, "temp"));
    cnettmppath = sub(cnetpath, QStringLiteral("temp"));
    creppath = sub(capppath, QStringLiteral("reports"));
    cincludepath = sub(capppath, QStringLiteral("include"));
    caltreppath = setting(ws(a.altreportpfad), QString());
    // With the switch on, the workstation uses the system folder beneath its own program folder.
    // Where program and shared folder are the same, both choices name one folder.
    cdefpath = IniRows(sysini).flag(a.clientsysdef, a.clientsysdef.def.toBool())
                   ? sub(capppath, QStringLiteral("system"))
                   : csyspath;
    // The group's folder before the system's.
    const auto groupOrSystem = [this](const SettingDef &d) {
        return IniRows(groupini).text(d, IniRows(sysini).text(d));
    };
    clogpath = setting(groupOrSystem(a.logpfad), sub(ctmppath, "logs"));

    // The workstation's fixed folder before the user's.
    const SettingDef &fixed = a.festerdokumentenpfad;
    QString doc = IniRows(Ini).text(fixed, IniRows(userini).text(fixed, QString()));
    if (doc.isEmpty()) {
        // The workstation's before the user's.
        const SettingDef &d = optionDefs().dokumente;
        doc = IniRows(Ini).text(d, IniRows(userini).text(d, QString()));
    }
    cdocpath = setting(doc, sub(cuserpath, QStringLiteral("docs")));

    // getstdvorlagenpath builds on cgrouppath, which must be set by now.
    cvorlagenpath = setting(groupOrSystem(a.vorlagenpfad), getstdvorlagenpath());
    cdocarchivepath = setting(groupOrSystem(a.dokumentenarchiv), sub(csyspath, QStringLiteral("archiv")));
    cbackuppath = sub(cgrouppath, QStringLiteral("backup"));
    cstandarddoctemplatepath =
        setting(IniRows(sysini).text(a.standarddokumentvorlagenpfad, QString()),
                csyspath + QStringLiteral("base") + sep() + QStringLiteral("docs") + sep());
    cwebupdateurl = IniRows(sysini).text(a.updateserver, QString());
    if (!cwebupdateurl.isEmpty()) {
        // A server written with or without a slash at its end gives the same address. With no
        // server set the address stays empty, and webupdate takes that as a failed fetch.
        while (cwebupdateurl.endsWith(u'/'))
            cwebupdateurl.chop(1);
        cwebupdateurl += QStringLiteral("/updates/diva/velnarkita.xml");
    }
}

// Uses the same rule as for the update description and the recorded database version, so the
// numbers can be compared.
int xapplication::versionnumber() const
{
    return versionDigits(cversionsnr);
}

// Compares no versions: only the marker "NEUINSTALLATION", which prepareInstallation writes, calls
// for the step. Another text, or none, passes.
bool xapplication::checkversion()
{
    const SettingDef &version = appSettingDefs().benutzerversionsnr;
    const QString v = IniRows(userini).text(version, QString());
    if (v.compare(QStringLiteral("NEUINSTALLATION"), Qt::CaseInsensitive) == 0)
        return step(steps.newinstallation);
    return true;
}

// A server database has its own step and never reaches the comparison below. For a local one each
// difference between the recorded and the program's version counts, and an empty record reads as
// 0, so it is outdated too. "/update" forces the step even when the numbers agree. lupdateran
// later lets start show what is new.
bool xapplication::updatelocaldatabase()
{
    if (lserverdb)
        return step(steps.updateserverdatabase);
    const SettingDef &version = appSettingDefs().versionsnr;
    const bool outdated = versionDigits(IniRows(sysini).text(version, QString())) != versionnumber();
    if (!(outdated || ljustupdate) || !steps.updatelocaldatabase)
        return true;
    if (!steps.updatelocaldatabase())
        return false;
    // Recorded only after a real update, so that a build without schema upkeep never
    // marks an installation as current.
    IniRows(sysini).write(version, cversionsnr);
    lupdateran = true;
    return true;
}

// Gives the logged-in user an ini file of their own, "diva-7.ini" for user 7. It needs nusernr
// from the login and cuserpath from setfolders. Without the setting or a user number the common
// file stays in use.
void xapplication::setuserinifile()
{
    if (!lseparateuserinifiles || nusernr <= 0)
        return;
    const QString name = QStringLiteral("diva-%1.ini").arg(nusernr);
    const QString file = cuserpath + name;
    if (!QFileInfo::exists(file)) {
        const QString common = cuserpath + cinifilename;
        // The first time, the user's file begins as a copy of the common one; later changes to the
        // common file do not reach it.
        if (QFileInfo::exists(common))
            QFile::copy(common, file);
    }
    cuserinifilename = name;
}

void xapplication::setoptions()
{
    // The control scale and, after a comma, the window scale.
    const SettingDef &scale = optionDefs().skalierung;
    // "125,150" gives 1.25 for the controls and 1.5 for the window; "125" alone leaves the window
    // at 1.0.
    const QStringList parts = IniRows(userini).text(scale, scale.defaultValue().toString()).split(u',');
    nscale = scaleOf(parts.value(0));
    nwinscale = parts.size() > 1 ? scaleOf(parts.value(1)) : 1.0;
    // The feature flags decide which optional tables a backup set holds: invoices are
    // on unless switched off, meals only when switched on; duty roster and tasks stay off
    // until their modules set them.
    const AppSettingDefs &a = appSettingDefs();
    const IniStores sys(sysini);
    optvalues.insert(opt::lrechnungen.key(), Value(!settingOff(a.rechnungen, sys)));
    optvalues.insert(opt::lessen.key(), Value(settingOn(a.essen, sys)));
    // With one database for all clients, SingleSD shares their base data of fees,
    // municipalities, youth offices, languages and schools.
    optvalues.insert(opt::lsinglebasedata.key(),
                     Value(settingOn(a.singledb, sys) && settingOn(a.singlesd, sys)));
    // Set only when absent, because start runs setoptions several times and a value set by a
    // module must outlast the next run.
    if (!optvalues.contains(opt::ldienstplan.key()))
        optvalues.insert(opt::ldienstplan.key(), Value(false));
    if (!optvalues.contains(opt::ltasks.key()))
        optvalues.insert(opt::ltasks.key(), Value(false));
    // The hook takes the place of opt->read(); the two are not both run.
    if (steps.readoptions)
        steps.readoptions();
    else if (opt)
        opt->read();
    if (steps.setcolors)
        steps.setcolors();
}

bool xapplication::validateversion()
{
    validatefiles();
    return step(steps.validatereports);
}

// Goes through the start in a fixed order and gives up at the first step that fails. After a
// false, doKvqApp skips Do and quit but still calls release, so a step may leave things half set
// up only as far as release can deal with them.
bool xapplication::start()
{
    if (!step(steps.setdatabasemode))
        return false;
    beforestart();
    if (!step(steps.createchangelog))
        return false;
    // A new installation is set up before the database version is compared.
    if (!checkversion() || !updatelocaldatabase())
        return false;
    const QString help = capppath + chelpfilename;
    chelpfile = QFileInfo::exists(help) ? help : QString();
    // Done before the login as well, so that the steps up to the login already find options; they
    // are read again once the user's ini file is chosen.
    setoptions();
    if (lsepa) {
        // A missing hook leaves the test off without a word. A hook that fails is reported, yet
        // the start goes on without the test.
        lblzktotest = steps.initbankingcomponent && steps.initbankingcomponent();
        const QString off =
            QStringLiteral("BLZ und Kontonummernprüfverfahren konnten nicht initialisiert werden");
        if (steps.initbankingcomponent && !lblzktotest) {
            if (steps.bankingnotice)
                steps.bankingnotice(off);
            else
                showbox(Prompter::Icon::Warning, off, caption());
        }
    }
    // With [Login] UserLogin "OFF" the login step itself decides (the configured default
    // user without a password); nobody works with every right unasked.
    if (!step(steps.userlogin))
        return false;
    // The order of these three matters: setuserinifile looks in cuserpath, which setfolders works
    // out, and setoptions must read from the ini file chosen in between.
    setfolders();
    setuserinifile();
    setoptions();
    if (!step(steps.manlogin))
        return false;
    setfolders();
    if (!validateversion())
        return false;
    setoptions();
    if (!step(steps.initoffice) || !step(steps.createlockmanager))
        return false;
    if (lserverdb && !step(steps.updateclientsonserver))
        return false;
    // A silent run also leaves out the user files, not just the messages. The web check is further
    // kept from batch jobs and server databases.
    if (!lsilent) {
        if (!step(steps.updateuserfiles))
            return false;
        if (lupdateran)
            showupdateinfo();
        if (lwebupdate && !lserverdb && !lbatchmode)
            checkfornewupdate(false);
    }
    afterstart();
    return true;
}

// Does the actual work and returns the exit code. A batch job ends after dobatch without a window
// or an event loop, and without a host there is nothing more to run.
int xapplication::Do()
{
    if (steps.mainmenu)
        steps.mainmenu();
    // Written ahead of the batch branch, so batch jobs leave a LOGIN entry as well.
    if (steps.changelogentry)
        steps.changelogentry(QStringLiteral("LOGIN"));
    if (lbatchmode) {
        dobatch();
        return nexitcode;
    }
    if (!host)
        return 0;
    host->showMainWindow(!lstartquick);
    if (steps.autostart)
        steps.autostart();
    int rc = 0;
    // Quitting asks every form; one that refuses keeps the program running.
    // Told to end, a form that will not close no longer holds the program.
    do {
        // closeallforms is asked before terminationRequested, so forms get their chance to close
        // even when the program was told to end. rc is that of the last round.
        rc = host->runEventLoop();
    } while (!host->closeallforms() && !terminationRequested());
    // A day's backup that left clients out is told by the exit code too.
    return rc != 0 ? rc : nexitcode;
}

// Asks the forms once more, as Do may have ended early through an exception. A refusal returns
// before anything is logged out. The LOGOUT entry is written while the user is still logged in and
// the database, closed only in release, is still open.
bool xapplication::quit()
{
    if (host && !host->closeallforms() && !terminationRequested())
        return false;
    quithook();
    if (steps.changelogentry)
        steps.changelogentry(QStringLiteral("LOGOUT"));
    if (steps.userlogout)
        steps.userlogout();
    if (steps.closereportengine)
        steps.closereportengine();
    return true;
}

// Also runs after a failed prepair or start, so it cannot count on a step having been done or on a
// host being there.
void xapplication::release()
{
    if (steps.closedb)
        steps.closedb();
    if (host)
        host->releaseMainWindow();
}

// With lalwaysask the interval is passed over and the question is asked even if automatic checks
// are on. Without it, a check comes at the earliest seven days after the last: one done on a
// Monday is due again the next Monday.
void xapplication::checkfornewupdate(bool lalwaysask)
{
    const QDate today_ = today();
    const AppSettingDefs &a = appSettingDefs();
    QDate last = QDate::fromString(IniRows(groupini).text(a.letzterupdatecheck, QString()),
                                   QStringLiteral("dd.MM.yyyy"));
    // Ten days back is more than the interval, so an installation without a readable date is due
    // at once.
    if (!last.isValid())
        last = today_.addDays(-10);
    if (!lalwaysask && last.daysTo(today_) < 7)
        return;
    bool asked = false;
    bool yes = true;
    bool autoCheck = IniRows(groupini).flag(a.updatecheckauto, false);
    if (lalwaysask || !autoCheck) {
        asked = true;
        yes = prompter().confirmUpdateCheck(cappname, &autoCheck);
        // The box "Update-Suche in Zukunft ohne Nachfrage" is kept on OK and on cancel.
        IniRows(groupini).write(a.updatecheckauto, autoCheck);
    }
    if (!yes)
        return;
    // Noted before the fetch, so an unreachable server is tried again after a week and not at each
    // start. A no returns earlier and leaves the date alone, so the question comes back at the
    // next start.
    IniRows(groupini).write(a.letzterupdatecheck, today_.toString(QStringLiteral("dd.MM.yyyy")));
    webupdate(asked);
}

// True means that a newer version exists, whether or not its page was opened. A failed fetch and
// an up-to-date program both give false. When lasked is false these two outcomes show no box; a
// failure is still written to the log.
bool xapplication::webupdate(bool lasked)
{
    const QString title = cappname + QStringLiteral(" Online-Update");
    QByteArray data;
    QString error;
    UpdateInfo info;
    // The tests stand before the call, so an offline program does not reach the fetcher; error is
    // then empty in the log line.
    const bool fetched = !loffline && !cwebupdateurl.isEmpty() && updatefetcher &&
                         updatefetcher->fetch(cwebupdateurl, data, error);
    if (!fetched || !parseUpdateInfo(data, info)) {
        if (fetched)
            error = QStringLiteral("Die Update-Beschreibung ist ungültig.");
        qWarning().noquote() << "web update:" << cwebupdateurl << error;
        if (lasked)
            showbox(Prompter::Icon::Warning,
                    QStringLiteral("Die Update-Informationen konnten nicht abgerufen werden."), title);
        return false;
    }
    // Program 7506 is offered 7507 but not 7506 or 7505.
    if (versionDigits(info.version) <= versionnumber()) {
        if (lasked)
            showbox(Prompter::Icon::Information,
                    QStringLiteral("Sie verwenden die aktuelle Version von %1.").arg(cappname), title);
        return false;
    }
    const QString shown = info.versionstr.isEmpty() ? info.version : info.versionstr;
    const QString page = infoPageUrl(info.infofile, cwebupdateurl);
    const QString text = QStringLiteral("Eine neue Version von %1 ist verfügbar: %2").arg(cappname, shown);
    // Without an https page or a way to open it there is nothing to ask, so the news is only told.
    if (page.isEmpty() || !steps.openurl) {
        showbox(Prompter::Icon::Information, text, title);
        return true;
    }
    if (prompter().question(
            text + QStringLiteral("\n\nMöchten Sie die Informationen zur neuen Version anzeigen?"), title,
            true))
        steps.openurl(page);
    return true;
}

namespace {
// Building the text also writes it to the log, on one line with " | " for the line breaks, so it
// should be called once for each fault.
QString errorText(int nError, const QString &cMessage, const QString &cLine, int nLine,
                  const QString &cModule)
{
    const QString text = QStringLiteral("Fehler in: %1\nFehler: %2 %3\nIn Zeile: %4 %5")
                             .arg(cModule, QString::number(nError), cMessage, QString::number(nLine), cLine)
                             .trimmed();
    qCritical().noquote() << "Programmfehler:" << QString(text).replace(u'\n', QStringLiteral(" | "));
    return text;
}

// Calls fn; a fault becomes a call of report with the error's parts.
template <class Report> bool catching(const QString &module, const std::function<bool()> &fn, Report report)
{
    // ProgramError has its own handler because it alone brings a number, a line and perhaps a
    // module; the others are reported with number 0 and the module named by the caller.
    try {
        return fn();
    } catch (const ProgramError &e) {
        report(e.number, e.message, e.linetext, e.line, e.module.isEmpty() ? module : e.module);
    } catch (const std::exception &e) {
        report(0, QString::fromLocal8Bit(e.what()), QString(), 0, module);
    } catch (...) {
        report(0, QStringLiteral("Unbekannter Fehler"), QString(), 0, module);
    }
    // A fault looks like an ordinary false to the caller, so fn's own refusal and an exception
    // lead to the same path.
    return false;
}
} // namespace

void xapplication::ErrLog(int nError, const QString &cMessage, const QString &cLine, int nLine,
                          const QString &cModule)
{
    showbox(Prompter::Icon::Error, errorText(nError, cMessage, cLine, nLine, cModule),
            QStringLiteral("Programmfehler"));
}

bool xapplication::guarded(const QString &module, const std::function<bool()> &fn)
{
    return catching(module, fn,
                    [this](int n, const QString &m, const QString &l, int ln, const QString &mod) {
                        ErrLog(n, m, l, ln, mod);
                    });
}

const xcolors &appColors()
{
    // Stands in before and after a run, so the returned reference is valid without an application.
    static const xcolors plain;
    return goApp ? goApp->colors : plain;
}

// With an application running, the report goes through ErrLog and so respects lsilent; without one
// it goes straight to the current prompter.
bool errorBoundary(const QString &module, const std::function<bool()> &fn)
{
    if (goApp)
        return goApp->guarded(module, fn);
    return catching(module, fn, [](int n, const QString &m, const QString &l, int ln, const QString &mod) {
        prompter().message(Prompter::Icon::Error, errorText(n, m, l, ln, mod),
                           QStringLiteral("Programmfehler"));
    });
}

// Only lsilent diverts the text to the log file. A batch job without "/s" still goes to the
// prompter, which doKvqApp has replaced by a silent one.
void xapplication::showbox(Prompter::Icon icon, const QString &text, const QString &title)
{
    if (lsilent)
        silentlog(text);
    else
        prompter().message(icon, text, title);
}

// Keeps one message to one line of the log. A message is dropped when there is no log path or the
// file cannot be opened, as a silent run has nowhere else to tell it.
void xapplication::silentlog(const QString &text)
{
    if (text.isEmpty() || csilentlogfile.isEmpty())
        return;
    QString t = text;
    // The pair goes first, so that a Windows line break becomes one space and not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    QFile f(csilentlogfile);
    if (!f.open(QIODevice::Append))
        return;
    // The file is opened without text mode, so these line ends are the same on each platform.
    f.write((now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QStringLiteral(": ") + t +
             QStringLiteral("\r\n"))
                .toUtf8());
}

QDate xapplication::today() const
{
    return now().date();
}
QDateTime xapplication::now() const
{
    // A clock that is set replaces the system time for today as well, and with it for the weekly
    // update check and the log's time stamps.
    return clock ? clock() : QDateTime::currentDateTime();
}

// Letters count in either case, and an unknown one gives "". The letters differ from those of
// profileFolder: here 'd' is cmanpath and 'm' is cdatabase, there 'M' is cmanpath.
QString xapplication::folder(QChar macro) const
{
    switch (macro.toLower().unicode()) {
    case u'd':
        return cmanpath;
    case u'm':
        return cdatabase;
    case u's':
        return csyspath;
    case u'z':
        return cdefpath;
    case u'g':
        return cgrouppath;
    case u'u':
        return cuserpath;
    case u'a':
        return capppath;
    case u't':
        return ctmppath;
    case u'r':
        return creppath;
    case u'v':
        return cvorlagenpath;
    case u'w':
        return cdocpath;
    case u'l':
        return clogpath;
    default:
        return QString();
    }
}

// Looks in a fixed order: the two scale members, then opt, then the key file's ini row, and last
// optvalues. Names are lower-cased first, so keys put into optvalues have to be lower case to be
// found.
Value xapplication::option(const QString &name) const
{
    checkOptionName(name);
    const QString key = name.toLower();
    // The screen scale factors are members of their own, set by setoptions.
    if (key == u"nscale")
        return Value(nscale);
    if (key == u"nwinscale")
        return Value(nwinscale);
    if (opt && opt->has(key))
        return opt->value(key);
    // The installation's key file is named by the workstation, relative to the
    // program folder: the same key on every workstation of the installation.
    if (key == u"installationkeyfile" && !optvalues.contains(key)) {
        const SettingDef &keyfile = appSettingDefs().schluesseldatei;
        const QString file = IniRows(Ini).text(keyfile, QString()).trimmed();
        // "installation.key" with the program folder "/opt/kita/" gives
        // "/opt/kita/installation.key"; an absolute path stays as it is.
        if (!file.isEmpty())
            return Value(QDir::cleanPath(QDir(capppath).absoluteFilePath(QDir::fromNativeSeparators(file))));
    }
    return optvalues.value(key);
}

// Writes where option reads: into opt when it knows the key, else into optvalues, which also works
// before opt exists.
void xapplication::setOption(const QString &name, const Value &v)
{
    checkOptionName(name);
    const QString key = name.toLower();
    if (opt && opt->has(key))
        opt->setvalue(key, v);
    else
        optvalues.insert(key, v);
}

// Hands out a reference to the object's own profile, so it must not be kept beyond the
// application. The switch has no default, which lets a compiler warn when a scope is added without
// a case.
const IniProfile &xapplication::ini(IniScope which) const
{
    switch (which) {
    case IniScope::Workstation:
        return Ini;
    case IniScope::System:
        return sysini;
    case IniScope::Group:
        return groupini;
    case IniScope::User:
        return userini;
    case IniScope::Client:
        return manini;
    }
    return Ini;
}

QString xapplication::path(Folder which) const
{
    switch (which) {
    case Folder::App:
        return capppath;
    case Folder::Net:
        return cnetpath;
    case Folder::Sys:
        return csyspath;
    case Folder::SysIni:
        return csysinipath;
    case Folder::Data:
        return cdatapath;
    case Folder::Man:
        return cmanpath;
    case Folder::Group:
        return cgrouppath;
    case Folder::User:
        return cuserpath;
    case Folder::Tmp:
        return ctmppath;
    case Folder::NetTmp:
        return cnettmppath;
    case Folder::Rep:
        return creppath;
    case Folder::AltRep:
        return caltreppath;
    case Folder::Def:
        return cdefpath;
    case Folder::Log:
        return clogpath;
    case Folder::Doc:
        return cdocpath;
    case Folder::Vorlagen:
        return cvorlagenpath;
    case Folder::DocArchive:
        return cdocarchivepath;
    case Folder::Backup:
        return cbackuppath;
    case Folder::StandardDocTemplate:
        return cstandarddoctemplatepath;
    case Folder::Set:
        return csetpath;
    case Folder::Include:
        return cincludepath;
    }
    // Reached only by a value without a case; the callers get an empty path.
    return QString();
}

bool xapplication::flag(AppFlag which) const
{
    switch (which) {
    case AppFlag::AdminMode:
        return ladminmode;
    case AppFlag::MultipleMandant:
        return lmultiplemandant;
    case AppFlag::MultipleDatabases:
        return lmultipledatabases;
    case AppFlag::Sepa:
        return lsepa;
    case AppFlag::BlzKtoTest:
        return lblzktotest;
    case AppFlag::DioeBands:
        return ldioebands;
    case AppFlag::Offline:
        return loffline;
    }
    return false;
}

// The cases mirror those of flag and have to be extended together with them: a value without a
// case changes nothing here and reads as false there.
void xapplication::setFlag(AppFlag which, bool on)
{
    switch (which) {
    case AppFlag::AdminMode:
        ladminmode = on;
        break;
    case AppFlag::MultipleMandant:
        lmultiplemandant = on;
        break;
    case AppFlag::MultipleDatabases:
        lmultipledatabases = on;
        break;
    case AppFlag::Sepa:
        lsepa = on;
        break;
    case AppFlag::BlzKtoTest:
        lblzktotest = on;
        break;
    case AppFlag::DioeBands:
        ldioebands = on;
        break;
    case AppFlag::Offline:
        loffline = on;
        break;
    }
}

// 'S' stands for csysinipath here, the folder of the system's ini, which a setting can move away
// from the csyspath that folder returns for the same letter.
QString xapplication::profileFolder(QChar level) const
{
    switch (level.toUpper().unicode()) {
    case u'A':
        return capppath;
    case u'S':
        return csysinipath;
    case u'G':
        return cgrouppath;
    case u'U':
        return cuserpath;
    case u'M':
        return cmanpath;
    default:
        return QString();
    }
}

// The id becomes the file name, so programs with the same id exclude each other. On Linux the
// runtime folder belongs to one user, so another user's run does not count; the temp folder serves
// where there is none.
SingleInstance::SingleInstance(const QString &id)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    m_file = dir + u'/' + id + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    // Making a new lock object would destroy the old one and so give up the lock for a moment.
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(m_file);
    // Only a lock of a process that is gone counts as stale, however old it is.
    m_lock->setStaleLockTime(0);
    // Does not wait, so a second start learns at once that it is one. The lock is held as long as
    // m_lock lives.
    return m_lock->tryLock(0);
}

// Finds the installation folder, or lays out a new one, and returns it with a separator at the
// end; "" means that it could not be created. The folder given goes before KITA_HOME, and that
// before the user's data folder.
QString prepareInstallation(const QString &folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = qEnvironmentVariable("KITA_HOME");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
              QStringLiteral("/velnar-didi");
    dir = normalizeFolder(dir, QDir::currentPath());
    if (!QDir().mkpath(dir))
        return QString();
    const QString wsIni = dir + QStringLiteral("diva.ini");
    // This file marks an installation as existing, and nothing in it is changed then. It is
    // written after the folders and the system ini, so a failure up to there leaves it absent and
    // the next call tries again.
    if (QFileInfo::exists(wsIni))
        return dir;
    // A new local installation: the program folder is also the shared folder and the
    // user folder; the start sees "NEUINSTALLATION" and sets up the rest.
    const QString sys = dir + QStringLiteral("system") + QDir::separator();
    if (!QDir().mkpath(sys) || !QDir().mkpath(dir + QStringLiteral("temp")))
        return QString();
    xprofile sysIni;
    sysIni.cinifilename = sys + QStringLiteral("diva.ini");
    // A system ini that is already there is kept; otherwise an empty section is enough to create
    // the file.
    if (!QFileInfo::exists(sysIni.cinifilename) && !sysIni.writesection(kAllgemein, QString()))
        return QString();
    xprofile ws;
    ws.cinifilename = wsIni;
    // The key lies beside the workstation ini, outside the system and client folders;
    // the first start creates it, further workstations get a copy.
    // The new installation's marker, read as the user's version until the first start has run.
    const AppSettingDefs &a = appSettingDefs();
    if (!IniRows(ws).write(a.netzwerkpfad, dir) ||
        !IniRows(ws).write(a.schluesseldatei, QStringLiteral("installation.key")) ||
        !IniRows(ws).write(a.benutzerversionsnr, QStringLiteral("NEUINSTALLATION")))
        return QString();
    return dir;
}

namespace {
int gRunsEnded = 0;
} // namespace

int programRunsEnded()
{
    return gRunsEnded;
}

// Returns 0 after a normal run, 1 when the program is already running, 2 when the folder cannot be
// entered or prepair fails, and 3 when no application was made or start fails. A batch job returns
// its own code from Do.
int doKvqApp(const QString &capppath, const AppFactory &cappobj, bool lstartquick, const QString &cguid,
             const QString &cpar1, const QString &cpar2, const KvqAppSetup &setup)
{
    struct RunEnd
    {
        // Counts on each way out, the early returns included. runEnd is declared first and so
        // destroyed last, which means the count rises only after the other locals are gone.
        ~RunEnd() { ++gRunsEnded; }
    } runEnd;
    const QString previousDir = QDir::currentPath();
    if (!capppath.isEmpty() && !QDir::setCurrent(capppath))
        return 2;
    // The folder was changed above because the application's constructor takes the current one as
    // its program folder.
    std::unique_ptr<xapplication> app = cappobj(cpar1, cpar2);
    if (!app)
        return 3;
    goApp = app.get();
    ScopedAppContext context(app.get());
    ScopedGlobals sharedGlobals(&app->globals);
    // Nobody answers a batch job: questions take their default, boxes go to the log.
    SilentPrompter silent;
    // Put in place only for a batch job. silent is declared before it and therefore outlives the
    // scope that refers to it.
    std::optional<ScopedPrompter> batchPrompter;
    if (app->lbatchmode)
        batchPrompter.emplace(&silent);

    int rc = 0;
    // Taken before prepair, so a second start ends before it touches folders or ini files. The
    // lock lasts until this function returns, after the application has been destroyed.
    SingleInstance instance(cguid.isEmpty() ? app->cguid : cguid);
    if (!instance.acquire()) {
        app->lsilent ? app->silentlog(QStringLiteral("Die Anwendung ist bereits gestartet"))
                     : prompter().message(Prompter::Icon::Warning,
                                          QStringLiteral("Die Anwendung ist bereits gestartet"),
                                          QStringLiteral("Doppelter Aufruf"));
        rc = 1;
    } else {
        // A default-constructed QLocale is the current default; it is kept here and put back after
        // the run.
        const QLocale previousLocale;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        app->host = setup.host;
        if (setup.configure)
            setup.configure(*app);
        // Asked only after configure, which may still have changed lstartquick.
        if (!(lstartquick || app->lstartquick) && setup.startscreen)
            setup.startscreen();
        app->globals.resetstichtag(app->today());
        if (!app->guarded(QStringLiteral("prepair"), [&] { return app->prepair(); })) {
            rc = 2;
        } else if (!app->guarded(QStringLiteral("start"), [&] { return app->start(); })) {
            rc = 3;
        } else {
            app->guarded(QStringLiteral("do"), [&] {
                const int done = app->Do();
                if (app->lbatchmode)
                    rc = done;
                return true;
            });
            // Called only after a successful start, but also when Do ended with an exception. Its
            // result is not used: release follows in either case.
            app->guarded(QStringLiteral("quit"), [&] { return app->quit(); });
        }
        app->guarded(QStringLiteral("release"), [&] {
            app->release();
            return true;
        });
        QLocale::setDefault(previousLocale);
    }
    // Cleared before the object goes, so that an error reported during its destruction takes the
    // way without an application.
    goApp = nullptr;
    app.reset();
    QDir::setCurrent(previousDir);
    return rc;
}

} // namespace kita
