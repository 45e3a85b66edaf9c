/*
 * Carries the program through its start, the day's upkeep, batch jobs and its end. beforestart
 * settles the database mode and module switches from the system and group ini files, and
 * afterstart reads the switches again before it chooses the portal and, on the first start of the
 * day, updates and backs up the clients. Interactive upkeep and the backup job share the same
 * update step per client and the same report of failed backups. Batch jobs tell their caller about
 * a failure through nexitcode, where 4 stands for work refused, failed or incomplete. The switches
 * kept as members are also what option() answers with, so they take precedence over the base
 * class's options.
 */
#include "program/xapplkita.h"

#include "admin/adminsettings.h"
#include "admin/backup.h"
#include "admin/hooks.h"
#include "app/appsettings.h"
#include "correspondence/tasks.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/clientschema.h"
#include "data/dataenv.h"
#include "data/hooks.h"
#include "program/batchjobs.h"
#include "program/mandantenpflege.h"
#include "program/menu/menudef.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kita {

namespace {

// Blanks and case are ignored, so " off " counts. An empty or absent entry is not off, which
// leaves a module on by default.
bool isOff(const QString &value)
{
    return value.trimmed().compare(QStringLiteral("OFF"), Qt::CaseInsensitive) == 0;
}

// The separators are made native first, since the test for the last character looks for the native
// one. An empty folder stays empty: a separator alone would name the root, and defaultexportpath
// relies on the empty result for its fallback.
QString withSeparator(const QString &folder)
{
    QString f = QDir::toNativeSeparators(folder);
    if (!f.isEmpty() && !f.endsWith(QDir::separator()))
        f += QDir::separator();
    return f;
}

// Opens a form of the program by name when this build has it.
void openIfBuilt(const QString &form, const QList<Value> &params = {})
{
    // A form the factory does not know is passed over without a message.
    if (formFactory().contains(form))
        formsRegistry().doform(form, params);
}

} // namespace

// Null while there is no application object, or when it is of another class, so callers have to
// check the result.
xapplkita *goAppKita()
{
    return dynamic_cast<xapplkita *>(goApp);
}

xapplkita::xapplkita(const QString &cpar1, const QString &cpar2) : xapplication(cpar1, cpar2)
{
    lmultiplemandant = true;
    // Only the starting value: beforestart takes it back when a local installation keeps
    // everything in a single database.
    lmultipledatabases = true;
    lsepa = true;
    lblzktotest = true;
    lwebupdate = true;
    lseparateuserinifiles = true;
    lchangelog = true;
    colors.ndefaultschema = 4;
    // The client manager receives this object while its constructor is still running, so it is
    // made last, after the switches above are set.
    man = std::make_unique<xmankita>(*this);
}

xapplkita::~xapplkita()
{
    // The hook is cleared only if it still points to this object's directory; one set by somebody
    // else stays.
    if (adminHooks().backupClientDirectory == mandirectory.get())
        adminHooks().backupClientDirectory = nullptr;
    // The data layer must not reach this object's registry or connection once it is gone.
    if (dataHooks().serverOdbc == odbc.get())
        dataHooks().serverOdbc = nullptr;
    dataHooks().manTableResolver = nullptr;
}

// Either file is enough to switch a module off, and the other cannot switch it on again: with OFF
// in the system ini and ON in the group's, the result is off.
bool xapplkita::iniOff(const SettingDef &d) const
{
    return isOff(IniRows(sysini).text(d, QString())) || isOff(IniRows(groupini).text(d, QString()));
}

// Runs once before the start, because the schema update asks for the modules, and again in
// afterstart to take in what the ini files hold by then. It sets each switch afresh, so repeating
// it does no harm.
void xapplkita::setmoduleswitches()
{
    lchangelog = true;
    ldienstplan = !iniOff(appSettingDefs().dienstplan);
    ltasks = !iniOff(appSettingDefs().aufgaben);
    const AppSettingDefs &a = appSettingDefs();
    // Meals, invoices and mail are read from the system ini alone; an entry in the group ini has
    // no effect on them, unlike the two modules above. Meals have to be switched on, while
    // invoices are on until switched off.
    const IniStores sys(sysini);
    lessen = settingOn(a.essen, sys);
    lrechnungen = !settingOff(a.rechnungen, sys);
    // Mail has no switch of its own here: it is active as soon as a mail server is entered, and
    // blanks do not count as one.
    lmaileractive = !settingValue(a.mailserver, sys).toString().trimmed().isEmpty();
}

void xapplkita::beforestart()
{
    const AppSettingDefs &a = appSettingDefs();
    const IniStores sys(sysini);
    if (settingOn(a.singledb, sys)) {
        // On a server the flag keeps its value even with the single database setting; the two
        // settings that follow apply in both cases.
        if (!lserverdb)
            lmultipledatabases = false;
        lverbundversion = true;
        lsinglebasedata = settingOn(a.singlesd, sys);
    }
    // The data layer gets its copies of the mode only now, after the single database setting has
    // had its say. A later change to these members would not reach it by itself.
    setBoMultipleDatabases(lmultipledatabases);
    Tables.lsinglebasedata = lsinglebasedata;
    Tables.cdatabasemode = cdatabasemode;
    // Without an update server there is nothing to look for.
    lwebupdate = !lserverdb && !lqarn && settingValue(a.webupdate, sys).toBool() && !cwebupdateurl.isEmpty();
    // The schema update of this start already asks which modules are on.
    setmoduleswitches();
}

// Starts from the user's documents folder, or the program's user folder if the system names none,
// and lets the ini files replace it.
QString xapplkita::defaultexportpath() const
{
    QString path = withSeparator(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (path.isEmpty())
        path = cuserpath;
    // The group ini comes second so that it wins: with one folder in the system ini and another in
    // the group's, the group's is returned. An empty entry leaves the path found so far.
    for (const xprofile *ini : {&sysini, &groupini}) {
        const QString p = IniRows(*ini).text(appSettingDefs().standardexportpfad).trimmed();
        if (!p.isEmpty())
            path = normalizeFolder(expandpathvariables(p), capppath);
    }
    return path;
}

void xapplkita::afterstart()
{
    WT = std::make_unique<boWeekTimes>();
    oBF = std::make_unique<bobuchungsfaktoren>();
    oKJ = std::make_unique<bokitajahr>();
    cdefaultexportpath = defaultexportpath();
    setmoduleswitches();
    // A batch run stops here, with export path and switches ready but without choosing a portal or
    // starting the day's upkeep.
    if (lbatchmode)
        return;
    // A portal of the whole installation is chosen once here; with "VAR" each client
    // names its own when it is activated.
    const Value procedure = opt::portalverfahren.value(*this);
    if (!procedure.isNull() && procedure.toString().trimmed().toUpper() != u"VAR" && menuServices().setportal)
        menuServices().setportal(procedure.toString().trimmed());
    // The day's upkeep falls to the first user who may write: a read-only user
    // leaves the day open, so that the next start does it.
    const QString today_ = today().toString(QStringLiteral("dd.MM.yyyy"));
    // The dates are compared as text, so any stored value other than today's date, an empty one
    // included, makes this the first start.
    lfirststart =
        settingValue(adminSettingDefs().letzteraufruf, IniStores(groupini)).toString().trimmed() != today_;
    // The order of the conditions matters: isfirststart is not even asked for a read-only user,
    // which is what leaves the day open for the next start.
    if (lfirststart && !currentUser().isreader() && isfirststart(*this))
        aktualisieremandanten();
}

void xapplkita::aktualisieremandanten()
{
    // The clients the client manager offers: of the user's group, no areas.
    LocalClientDirectory local(csyspath, cdatapath);
    // Both branches are brought to the common base type by the cast. The reference may point to
    // the local directory above, so it must not outlive this call.
    ClientDirectory &dir = mandirectory ? static_cast<ClientDirectory &>(*mandirectory) : local;
    const bool backup = autobackupon(*this);
    QStringList failed;
    // With the directory in mandirectory the group passed is 0; the user's group number is used
    // only with the local one. The lambda receives the data environment of the client being
    // served, so the update does not depend on which client is open.
    const int served = kita::aktualisieremandanten(
        dir, mandirectory ? 0 : int(nmangroupnr), backup, autobackupfolder(*this),
        [this](const DataEnv &env) { aktualisieremandant(env); }, &failed);
    // Without a backup the run ends silently, with neither a log entry nor a message.
    if (!backup)
        return;
    // Done only when every client was backed up; else the ones left out are named.
    if (failed.isEmpty()) {
        changeLog().addmsg(QStringLiteral("BACKUP"), QStringLiteral("Gesamtbackup ausgeführt"),
                           QStringLiteral("Automatische Tagessicherung von %1 Mandanten").arg(served));
        return;
    }
    backupincomplete(failed);
}

// The failed clients are listed one per line, and the same text goes to the change log and to the
// user. The exit code also lets a calling script notice the gap.
void xapplkita::backupincomplete(const QStringList &failed)
{
    const QString text = QStringLiteral("Die automatische Tagessicherung konnte für folgende Mandanten nicht "
                                        "ausgeführt werden:\n") +
                         failed.join(QStringLiteral("\n"));
    changeLog().addmsg(QStringLiteral("BACKUP"), QStringLiteral("Tagessicherung unvollständig"), text);
    MsgErr(text);
    nexitcode = 4;
}

// The backup is requested outright here, whatever the automatic backup setting says, and always
// through the local directory. The client schema is registered before the run starts. A complete
// run writes no log entry of its own, unlike the daily one.
void xapplkita::backupjob(int group)
{
    registerClientSchema();
    LocalClientDirectory dir(csyspath, cdatapath);
    QStringList failed;
    kita::aktualisieremandanten(
        dir, group, true, autobackupfolder(*this), [this](const DataEnv &env) { aktualisieremandant(env); },
        &failed);
    if (!failed.isEmpty())
        backupincomplete(failed);
}

// Serves the client that is currently open; the overload below does the work for whichever
// environment it is given.
void xapplkita::aktualisieremandant()
{
    aktualisieremandant(currentDataEnv());
}

void xapplkita::aktualisieremandant(const DataEnv &env)
{
    updateAktiveKinder(env, today());
    removeUnreferencedIstAnalysen(false, env);
}

void xapplkita::dobatch()
{
    const BatchJob job = batchjob();
    // A backup takes its own path and is never looked up among the registered jobs.
    if (job.kind == u"backup") {
        batchbackup(job.group);
        return;
    }
    // Other kinds of job end here without a log entry and leave the exit code as it was.
    if (job.kind != u"export" && job.kind != u"import")
        return;
    // An import writes into the clients' data: it runs only as a program user of the
    // installation who may write, named as the batch user; the built-in administrator
    // the setting falls back to is nobody's account.
    if (job.kind == u"import" && batchJobs().contains(job.kind, job.area, job.id) && !batchuserallowed()) {
        // Only a registered job is refused here. One the registry does not know goes on to run(),
        // whose outcome then decides.
        silentlog(QStringLiteral("Der Auftrag \"%1:%2\" wurde nicht ausgeführt: Als Batch-Benutzer "
                                 "(Einstellung [Login] BatchUser) ist kein Programmbenutzer mit "
                                 "Schreibrechten eingetragen.")
                      .arg(job.kind, job.area));
        nexitcode = 4;
        return;
    }
    // An export reads the children of whole client groups and sends them away: it runs
    // only under a program user of the installation named as the batch user.
    if (job.kind == u"export" && batchJobs().contains(job.kind, job.area, job.id) &&
        !batchexportuserallowed()) {
        silentlog(QStringLiteral("Der Auftrag \"%1:%2\" wurde nicht ausgeführt: Als Batch-Benutzer "
                                 "(Einstellung [Login] BatchUser) ist kein Programmbenutzer eingetragen.")
                      .arg(job.kind, job.area));
        nexitcode = 4;
        return;
    }
    switch (batchJobs().run(job.kind, job.area, job.id, job.group, job.batchid)) {
    case BatchJobs::Outcome::Done:
    // An unknown job counts like a finished one: the exit code is left alone. The other two
    // outcomes set it to 4, and only the unavailable one is logged here.
    case BatchJobs::Outcome::Unknown:
        break;
    case BatchJobs::Outcome::Failed:
        nexitcode = 4;
        break;
    case BatchJobs::Outcome::Unavailable:
        silentlog(QStringLiteral("Der Auftrag \"%1:%2\" ist in dieser Version nicht verfügbar.")
                      .arg(job.kind, job.area));
        nexitcode = 4;
        break;
    }
}

// A read-only user passes, since an export needs an account but no right to write. User number 0
// and the built-in administrator do not.
bool xapplkita::batchexportuserallowed() const
{
    const xuser &user = currentUser();
    return user.nusernr > 0 && user.nusernr != xuser::kSystemAdministrator;
}

// The same test as for exports, with the right to write added, because an import changes the
// clients' data.
bool xapplkita::batchuserallowed() const
{
    const xuser &user = currentUser();
    return user.nusernr > 0 && user.nusernr != xuser::kSystemAdministrator && !user.isreader();
}

void xapplkita::quithook()
{
    prompter().statusOpen(caption(), QStringLiteral("Anwendung wird beendet!"));
    // The status is closed in the same step, so none is left open when the hook returns.
    prompter().statusClose();
}

void xapplkita::showonstart(bool first)
{
    Value v = (first ? opt::showonfirststart : opt::showonstart).value(*this);
    QString mode = v.isNull() ? QString() : v.toString().trimmed().toUpper();
    // Without a setting the first start of the day behaves as "I" and later ones as "N". "N" has
    // no branch below, so it opens nothing, and neither does a mode that is not known here.
    if (mode.isEmpty())
        mode = first ? QStringLiteral("I") : QStringLiteral("N");
    const xuser &user = currentUser();
    if (mode == u"I") {
        if (!user.allowed(QStringLiteral("opt"), QStringLiteral("1")))
            openIfBuilt(QStringLiteral("frmDashboard"));
    } else if (mode == u"A" || mode == u"F") {
        // The analysis is tied to the first start, so "A" opens nothing on later ones. The list of
        // due tasks under "F" may appear on every start.
        if (first && !user.allowed(QStringLiteral("analyse"), QStringLiteral("-")))
            openIfBuilt(QStringLiteral("frmAsAnalyse"), {Value(true)});
        // "F" adds the list of due tasks when there are any.
        if (mode == u"F" && opt::ltasks.value().toBool() && countFaelligTasks(true) > 0)
            openIfBuilt(QStringLiteral("sysdsfTasks"), {Value(QStringLiteral("FAELLIG"))});
    }
}

void xapplkita::validatefiles()
{
    const QString userdocs = withSeparator(cuserpath + QStringLiteral("docs"));
    const QString appdocs = withSeparator(capppath + QStringLiteral("docs"));
    // If both names lead to the same folder there is nothing to restore from, so the whole step is
    // skipped, the templates included.
    if (QDir::cleanPath(userdocs) == QDir::cleanPath(appdocs))
        return;
    QDir().mkpath(userdocs);
    QStringList missing;
    for (const char *name :
         {"Beitraege.xlsx", "Kinderadressliste-jjjjmmtt.xlsx", "Kinderkontaktliste-jjjjmmtt.xlsx",
          "Belegungsliste-jjjjmmtt.xlsx", "Belegungsliste2-jjjjmmtt.xlsx", "Rechnung.doc",
          "SEPA-Mitteilung.doc", "list.dot"}) {
        const QString failed =
            testorrestorefile(QString::fromLatin1(name), userdocs, appdocs, QString(), true);
        // The helper returns an empty text when the file is in order; anything else goes into the
        // message at the end.
        if (!failed.isEmpty())
            missing << failed;
    }
    const QDir templates(cstandarddoctemplatepath);
    // The test for an empty path is needed because Qt takes an empty QDir as the working
    // directory, which exists, and its files would then be copied.
    if (!cstandarddoctemplatepath.isEmpty() && templates.exists()) {
        bool ok = true;
        for (const QFileInfo &fi : templates.entryInfoList(QDir::Files)) {
            const QString dest = userdocs + fi.fileName();
            // QFile::copy does not overwrite, so the old file has to go first. A file of the same
            // name in the user's folder is thereby replaced each time this runs.
            QFile::remove(dest);
            // The copy stands before "&& ok" so that it is still carried out after an earlier one
            // failed; the other way round, one failure would stop all the rest.
            ok = QFile::copy(fi.absoluteFilePath(), dest) && ok;
        }
        // However many templates failed, they appear as a single entry in the message.
        if (!ok)
            missing << QStringLiteral("Basisdokumente");
    }
    if (!missing.isEmpty())
        showbox(Prompter::Icon::Information,
                QStringLiteral("Folgende Dateien konnten nicht ermittelt werden:\n") + missing.join(u'\n'),
                caption());
}

void xapplkita::showupdateinfo()
{
    const QString page = capppath + QStringLiteral("help") + QDir::separator() + QStringLiteral("update.htm");
    // Without the page or a viewer nothing is shown and nothing is reported.
    if (QFileInfo::exists(page) && dataHooks().htmlViewer)
        dataHooks().htmlViewer(page, cappname);
}

Value xapplkita::option(const QString &name) const
{
    const QString key = name.toLower();
    // The table is built on each call from the current members, so a switch changed while the
    // program runs, such as lsepazv on activating a client, is seen at once.
    const std::pair<OptionName, bool> switches[] = {{opt::ldienstplan, ldienstplan},
                                                    {opt::ltasks, ltasks},
                                                    {opt::lessen, lessen},
                                                    {opt::lrechnungen, lrechnungen},
                                                    {opt::lmaileractive, lmaileractive},
                                                    {opt::lsinglebasedata, lsinglebasedata},
                                                    {opt::lchangelog, lchangelog},
                                                    {opt::lqarn, lqarn},
                                                    {opt::lsepazv, lsepazv}};
    // The requested name was put in lower case, so "LTasks" finds ltasks. A name not in the table
    // goes on to the base class as it was given.
    for (const auto &s : switches)
        if (key == QLatin1String(s.first.name))
            return Value(s.second);
    return xapplication::option(name);
}

} // namespace kita
