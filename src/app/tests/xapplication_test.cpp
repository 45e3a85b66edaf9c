/*
 * Drives the application object through its life: reading the command line, finding its folders,
 * starting, running, quitting and being released. Most tests work in a temporary program folder
 * made the current one, with ini files written beforehand as input. Steps and hooks are replaced
 * by functions that add their name to one trace, so order and early ends can be compared as lists.
 * A recording prompter catches the boxes, and silent runs are checked through their log file.
 * Folders must be prepared before the start, because the start reads the ini stores found then.
 */
#include "app/guardedapplication.h"
#include "app/xapplication.h"
#include "support/initestaccess.h"
#include "support/recordingprompter.h"
#include "support/testprogram.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace kita;
using kita::test::RecordingPrompter;

namespace {

// Folder members end with the platform's separator, so expected paths are put together with it.
const QString kSep = QString(QDir::separator());

// A file that cannot be opened gives an empty array, so a comparison with the expected text fails
// instead of the helper.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folder when needed and replaces the whole file. The assertion leaves only
// this helper; a calling test runs on after a failure here.
void writeIni(const QString &file, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The folder as the application object keeps it.
QString folderOf(const QString &path)
{
    // Expected folders go through the program's own normalising, so separators and the closing
    // separator match whatever the platform uses.
    return normalizeFolder(path);
}

// An application whose hooks write into a trace.
class TracingApp : public xapplication
{
public:
    using xapplication::xapplication;
    // Shared by the hooks below and by the step functions the tests install, so both appear in one
    // sequence.
    QStringList trace;
    void beforestart() override { trace << "beforestart"; }
    void afterstart() override { trace << "afterstart"; }
    void validatefiles() override { trace << "validatefiles"; }
    void showupdateinfo() override { trace << "showupdateinfo"; }
    void quithook() override { trace << "quit"; }
    void batchexport(const QString &a, const QString &i, int g, const QString &b) override
    {
        // The first call fills %1 and %2 together, the next ones the lowest place left. An empty
        // last part leaves a trailing space, as in "import SAP PERSONAL 2 ".
        trace << QStringLiteral("export %1 %2 %3 %4").arg(a, i).arg(g).arg(b);
    }
    void batchimport(const QString &a, const QString &i, int g, const QString &b) override
    {
        trace << QStringLiteral("import %1 %2 %3 %4").arg(a, i).arg(g).arg(b);
    }
    void batchbackup(int g) override { trace << QStringLiteral("backup %1").arg(g); }
};

// Runs each test in a fresh program folder that is the current folder.
class AppTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Taken when the fixture is built, before SetUp changes the current folder.
    QString previous = QDir::currentPath();
    // Must stand before the scoped prompter, which keeps its address and is destroyed first.
    RecordingPrompter prompts;
    ScopedPrompter scopedPrompter{&prompts};

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(path("app")));
        ASSERT_TRUE(QDir::setCurrent(path("app")));
    }
    // Leaves the temporary folder before the fixture's members are destroyed, since a current
    // folder cannot be removed on every platform.
    void TearDown() override { QDir::setCurrent(previous); }
    QString path(const QString &rel) const { return dir.path() + u'/' + rel; }
};

// Every step of the start records its name; the names in `failing` fail.
void scriptSteps(TracingApp &app, const QSet<QString> &failing)
{
    // Builds a step that records its name first and then answers, so a failing step is still the
    // last entry of the trace. The name and the failing set are copied into the step; the
    // application is held by reference and must stay where it is.
    auto rec = [&app, failing](const QString &name) {
        return [&app, failing, name] {
            app.trace << name;
            return !failing.contains(name);
        };
    };
    // For steps without a result: they are recorded but cannot stop the start.
    auto note = [&app](const QString &name) { return [&app, name] { app.trace << name; }; };
    // Overwrites the steps listed here, so a test that needs its own version of one must set it
    // after this call.
    StartSteps &s = app.steps;
    s.setdatabasemode = rec("setdatabasemode");
    s.createchangelog = rec("createchangelog");
    s.newinstallation = rec("newinstallation");
    s.updatelocaldatabase = rec("updatelocaldatabase");
    s.updateserverdatabase = rec("updateserverdatabase");
    s.readoptions = note("readoptions");
    s.setcolors = note("setcolors");
    s.initbankingcomponent = rec("initbankingcomponent");
    s.userlogin = rec("userlogin");
    s.manlogin = rec("manlogin");
    s.validatereports = rec("validatereports");
    s.initoffice = rec("initoffice");
    s.createlockmanager = rec("createlockmanager");
    s.updateclientsonserver = rec("updateclientsonserver");
    s.updateuserfiles = rec("updateuserfiles");
}

// The full order on a local database. Options and colours are read three times: after the database
// update, after the user login and after the client login with its checks, since each may change
// which settings apply. The two server steps are missing because they do not run here.
const QStringList kLocalOrder = {
    "setdatabasemode",    "beforestart", "createchangelog",      "newinstallation", "updatelocaldatabase",
    "readoptions",        "setcolors",   "initbankingcomponent", "userlogin",       "readoptions",
    "setcolors",          "manlogin",    "validatefiles",        "validatereports", "readoptions",
    "setcolors",          "initoffice",  "createlockmanager",    "updateuserfiles", "showupdateinfo",
    "confirmupdatecheck", "afterstart"};

// Brings about the state in which every step of the local order is due. It can be called again for
// a new application in the same folder, as it undoes what an earlier start recorded.
void prepareStart(TracingApp &app, RecordingPrompter &prompts)
{
    // The consent dialog is no step but a call to the prompter, so this callback puts it into the
    // same trace. It refers to this application and has to be replaced before another one starts.
    prompts.onUpdateCheck = [&app] { app.trace << "confirmupdatecheck"; };
    // Has to come first: the folder members used below are filled by it.
    ASSERT_TRUE(app.prepair());
    ASSERT_TRUE(QDir().mkpath(app.csyspath));
    QFile::remove(app.csyspath + "diva.ini"); // data not yet at this version
    // The marker makes the start run the new installation step, which it otherwise leaves out.
    writeIni(app.capppath + "diva.ini", "[Allgemein]\r\nVersionsNr=NEUINSTALLATION\r\n");
    app.lsepa = true;
    app.lwebupdate = true;
}

} // namespace

// Both parameters are trimmed and may come in either order. The switch /s makes the run silent,
// and the other parameter is kept as the caller's. Case matters: /S and EXPORT:kinder start
// quickly but are neither silent nor a batch job. Only the constructor runs, so no folder is
// needed.
TEST(CommandLine, ModesFollowTheTwoParameters)
{
    struct Case
    {
        const char *p1, *p2;
        bool quick, silent, batch, justupdate;
        const char *caller;
    } cases[] = {
        {"", "", false, false, false, false, ""},
        {"/s", "", true, true, false, false, ""},
        {"", "/s", true, true, false, false, ""},
        {"/s", "/update", true, true, true, true, "/update"},
        {"/update", "", true, false, true, true, "/update"},
        {" export:kinder:E1:2:B ", "/s", true, true, true, false, "export:kinder:E1:2:B"},
        {"import:sap:PERSONAL:2", "", true, false, true, false, "import:sap:PERSONAL:2"},
        {"backup:", "", true, false, true, false, "backup:"},
        {"EXPORT:kinder", "", true, false, false, false, "EXPORT:kinder"},
        {"/S", "", true, false, false, false, "/S"},
        {"irgendwas", "", true, false, false, false, "irgendwas"},
    };
    for (const auto &c : cases) {
        xapplication app(c.p1, c.p2);
        const std::string at = std::string(c.p1) + "|" + c.p2;
        EXPECT_EQ(app.lstartquick, c.quick) << at;
        EXPECT_EQ(app.lsilent, c.silent) << at;
        EXPECT_EQ(app.lbatchmode, c.batch) << at;
        EXPECT_EQ(app.lautologin, c.batch) << at;
        EXPECT_EQ(app.ljustupdate, c.justupdate) << at;
        EXPECT_EQ(app.ccallerparams, QString::fromUtf8(c.caller)) << at;
    }
}

// Parts are separated by colons. A missing number arrives as 0 and a missing last text as empty,
// so import:fehlzeiten:F1 is traced as "import fehlzeiten F1 0 ". The update parameter is a batch
// run too, but has no job, so its trace stays empty.
TEST(CommandLine, BatchJobsReachTheirHooks)
{
    struct Case
    {
        const char *param;
        const char *call; // "" when nothing runs
    } cases[] = {
        {"export:kinder:EXP1:2:B7", "export kinder EXP1 2 B7"},
        {"import:SAP:PERSONAL:2", "import SAP PERSONAL 2 "},
        {"import:fehlzeiten:F1", "import fehlzeiten F1 0 "},
        {"backup:", "backup 0"},
        {"backup:4", "backup 4"},
        {"/update", ""},
    };
    for (const auto &c : cases) {
        TracingApp app(c.param, "/s");
        ASSERT_TRUE(app.lbatchmode) << c.param;
        EXPECT_EQ(app.Do(), 0);
        EXPECT_EQ(app.trace, *c.call ? QStringList{c.call} : QStringList{}) << c.param;
    }
}

// No ini file exists here, so each folder takes its default: some lie below the program folder,
// others below its system folder. The alternative report folder has no default and stays empty.
TEST_F(AppTest, FoldersDefaultToTheProgramAndSystemFolders)
{
    xapplication app;
    ASSERT_TRUE(app.prepair());
    const QString a = folderOf(path("app"));
    const QString s = a + "system" + kSep;
    struct Case
    {
        // A pointer to the member lets one loop compare all folders; a new folder needs only a new
        // row.
        QString xapplication::*member;
        QString expected;
    } cases[] = {
        {&xapplication::capppath, a},
        {&xapplication::cnetpath, a},
        {&xapplication::csyspath, s},
        {&xapplication::csysinipath, s},
        {&xapplication::cdatapath, a},
        {&xapplication::cgrouppath, s},
        {&xapplication::cuserpath, a},
        {&xapplication::ctmppath, a + "temp" + kSep},
        {&xapplication::cnettmppath, a + "temp" + kSep},
        {&xapplication::creppath, a + "reports" + kSep},
        {&xapplication::caltreppath, ""},
        {&xapplication::cdefpath, a + "system" + kSep},
        {&xapplication::clogpath, a + "temp" + kSep + "logs" + kSep},
        {&xapplication::cdocpath, a + "docs" + kSep},
        {&xapplication::cvorlagenpath, s + "Vorlagen" + kSep},
        {&xapplication::cdocarchivepath, s + "archiv" + kSep},
        {&xapplication::cbackuppath, s + "backup" + kSep},
        {&xapplication::cstandarddoctemplatepath, s + "base" + kSep + "docs" + kSep},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app.*c.member, c.expected);
    // Preparing also creates the temp folder on disk, which later steps can then write to.
    EXPECT_TRUE(QFileInfo(app.ctmppath).isDir());
}

// Spreads the folders over three ini files, each found through the one before: the program
// folder's names the system and group places, and those refine the rest. Values mix slashes and
// backslashes and may lack the closing separator.
TEST_F(AppTest, FoldersFromIniValuesWithEitherSeparator)
{
    // The shared folder must exist, or the preparation would end with an error.
    ASSERT_TRUE(QDir().mkpath(path("net")));
    const QString root = dir.path();
    QString backslashed = root;
    backslashed.replace(u'/', u'\\');
    writeIni(path("app/diva.ini"), ("[Allgemein]\r\nNetzwerkPfad=" + backslashed +
                                    "\\net\r\n"
                                    "GruppenPfad=..\\grp\\\r\n"
                                    "BenutzerPfad=%USERPATH%/u%USERNR%\r\n"
                                    "SystemIniPfad=" +
                                    root +
                                    "/sysini/\r\n"
                                    "BenutzerTempPfad=" +
                                    backslashed +
                                    "\\tmp\r\n"
                                    "WordDokumente=" +
                                    root + "/worddocs\r\n")
                                       .toUtf8());
    // The log folder is set here and again in the group ini, where the group's value wins; the
    // template folder is set only here and so is taken from here.
    writeIni(path("sysini/diva.ini"), ("[Daten]\r\nClientSysdef=0\r\n[Allgemein]\r\nLogPfad=" + root +
                                       "\\syslog\r\nVorlagenPfad=" + root + "/vorl\r\n")
                                          .toUtf8());
    writeIni(path("grp/diva.ini"), ("[Allgemein]\r\nLogPfad=" + root + "/grplog/\r\n").toUtf8());

    xapplication app;
    // The variables have to be known before the preparation, which replaces them:
    // %USERPATH%/u%USERNR% ends in benutzer/u7.
    app.pathvariables.insert("USERPATH", root + "/benutzer");
    app.pathvariables.insert("USERNR", "7");
    ASSERT_TRUE(app.prepair());
    EXPECT_EQ(app.cnetpath, folderOf(root + "/net"));
    EXPECT_EQ(app.csyspath, folderOf(root + "/net/system"));
    EXPECT_EQ(app.csysinipath, folderOf(root + "/sysini"));
    EXPECT_EQ(app.cgrouppath, folderOf(root + "/grp"));
    EXPECT_EQ(app.cuserpath, folderOf(root + "/benutzer/u7"));
    EXPECT_EQ(app.ctmppath, folderOf(root + "/tmp"));
    EXPECT_EQ(app.cdefpath, app.csyspath); // ClientSysdef off
    EXPECT_EQ(app.clogpath, folderOf(root + "/grplog"));
    EXPECT_EQ(app.cdocpath, folderOf(root + "/worddocs"));
    EXPECT_EQ(app.cvorlagenpath, folderOf(root + "/vorl"));
    // No ini names the backup folder, so it follows the moved group folder instead of the default
    // place.
    EXPECT_EQ(app.cbackuppath, folderOf(root + "/grp/backup"));
    // The path macros answer with the same folders.
    EXPECT_EQ(app.folder(u's'), app.csyspath);
    // The letter is accepted in capitals as well as in small letters.
    EXPECT_EQ(app.folder(u'G'), app.cgrouppath);
    EXPECT_EQ(app.folder(u't'), app.ctmppath);
    EXPECT_EQ(app.folder(u'l'), app.clogpath);
}

TEST_F(AppTest, UnreachableSharedFolderEndsThePreparation)
{
    writeIni(path("app/diva.ini"), ("[Allgemein]\r\nNetzwerkPfad=" + path("fehlt") + "\r\n").toUtf8());
    xapplication app;
    EXPECT_FALSE(app.prepair());
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Kein Zugriff auf das gemeinsame Netzwerkverzeichnis.");
    EXPECT_EQ(prompts.boxes[0].caption, "Velnar-DIDI - Fehler");

    // Silent: the same text goes to the silent log and no box appears.
    xapplication silentApp("/s");
    // A fixed time makes the stamp in the log comparable as a whole line.
    silentApp.clock = [] { return QDateTime(QDate(2026, 12, 21), QTime(11, 30, 5)); };
    EXPECT_FALSE(silentApp.prepair());
    // Still the one box of the first application; the silent one added none.
    EXPECT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(readAll(path("app/silent.log")),
              "21.12.2026 11:30:05: Kein Zugriff auf das gemeinsame Netzwerkverzeichnis.\r\n");
}

TEST_F(AppTest, StartRunsItsStepsInOrder)
{
    TracingApp app;
    prepareStart(app, prompts);
    scriptSteps(app, {});
    ASSERT_TRUE(app.start());
    EXPECT_EQ(app.trace, kLocalOrder);
    // Set when the payment kit's step succeeds; a start variant below shows it staying off after a
    // failure.
    EXPECT_TRUE(app.lblzktotest);
    // The database update recorded the program's version.
    EXPECT_EQ(iniGet(app.sysini, "Allgemein", "VersionsNr"), "7509-311226");
}

// Lets one step fail at a time and expects the start to stop right there. With newinstallation,
// entry 3 of the order counted from 0, the trace must hold the first four names and nothing after
// them.
TEST_F(AppTest, EachFailingStepEndsTheStart)
{
    // The payment kit is left out because its failure does not end the start. Reading options and
    // setting colours give no result and cannot fail.
    const QStringList failable = {
        "setdatabasemode", "createchangelog", "newinstallation", "updatelocaldatabase", "userlogin",
        "manlogin",        "validatereports", "initoffice",      "createlockmanager",   "updateuserfiles"};
    for (const QString &name : failable) {
        TracingApp app;
        // Needed in every pass: an earlier pass that got beyond the database update may have
        // recorded the version, and the update would then be skipped.
        prepareStart(app, prompts);
        scriptSteps(app, {name});
        EXPECT_FALSE(app.start()) << name.toStdString();
        ASSERT_FALSE(app.trace.isEmpty());
        EXPECT_EQ(app.trace.last(), name);
        EXPECT_EQ(app.trace, kLocalOrder.mid(0, kLocalOrder.indexOf(name) + 1)) << name.toStdString();
    }
    EXPECT_TRUE(prompts.boxes.isEmpty()); // a failing step reports itself
}

TEST_F(AppTest, StartVariants)
{
    // The date part differs from the program's 7509-311226, yet the data counts as current: the
    // same leading number is enough to skip the database update.
    writeIni(path("app/system/diva.ini"),
             "[Login]\r\nUserLogin=off\r\n[Allgemein]\r\nVersionsNr=7509-010126\r\n");
    {
        // Login switched off (the login step itself decides then), data current, no new
        // installation, payment kit fails.
        TracingApp app;
        ASSERT_TRUE(app.prepair());
        app.lsepa = true;
        // Unlike the other steps this one may fail: the start goes on to its end, shows one
        // message and leaves the account check switched off.
        scriptSteps(app, {"initbankingcomponent"});
        ASSERT_TRUE(app.start());
        EXPECT_TRUE(app.trace.contains("userlogin"));
        EXPECT_FALSE(app.trace.contains("updatelocaldatabase"));
        EXPECT_FALSE(app.trace.contains("newinstallation"));
        EXPECT_FALSE(app.trace.contains("showupdateinfo"));
        EXPECT_FALSE(app.trace.contains("confirmupdatecheck")); // web update off
        EXPECT_EQ(app.trace.last(), "afterstart");
        EXPECT_FALSE(app.lblzktotest);
        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(prompts.boxes[0].text,
                  "BLZ und Kontonummernprüfverfahren konnten nicht initialisiert werden");
    }
    {
        // "/update" forces the database update; silent skips the user files and the web check.
        TracingApp app("/s", "/update");
        // The system ini is the one written above and is current, so only the parameter can bring
        // the database update about.
        ASSERT_TRUE(app.prepair());
        app.lwebupdate = true;
        scriptSteps(app, {});
        prompts.onUpdateCheck = [&app] { app.trace << "confirmupdatecheck"; };
        ASSERT_TRUE(app.start());
        EXPECT_TRUE(app.trace.contains("updatelocaldatabase"));
        EXPECT_FALSE(app.trace.contains("updateuserfiles"));
        EXPECT_FALSE(app.trace.contains("confirmupdatecheck"));
    }
    {
        // On an SQL server: the server update and the per-client server updates.
        TracingApp app;
        ASSERT_TRUE(app.prepair());
        app.lwebupdate = true;
        scriptSteps(app, {});
        prompts.onUpdateCheck = [&app] { app.trace << "confirmupdatecheck"; };
        // Replaces the scripted step and therefore comes after it. The switch is set inside the
        // step because the start decides between local and server updates only afterwards.
        app.steps.setdatabasemode = [&app] {
            app.trace << "setdatabasemode";
            app.lserverdb = true;
            return true;
        };
        ASSERT_TRUE(app.start());
        EXPECT_TRUE(app.trace.contains("updateserverdatabase"));
        EXPECT_TRUE(app.trace.contains("updateclientsonserver"));
        EXPECT_FALSE(app.trace.contains("updatelocaldatabase"));
        EXPECT_FALSE(app.trace.contains("confirmupdatecheck"));
    }
}

// Steps that are not set are passed over and count as done, so only the hooks appear in the trace.
TEST_F(AppTest, StartWithoutAnyLaterStepSucceeds)
{
    TracingApp app;
    ASSERT_TRUE(app.prepair());
    ASSERT_TRUE(app.start());
    EXPECT_EQ(app.trace, (QStringList{"beforestart", "validatefiles", "afterstart"}));
    // Without a schema upkeep nothing claims the data to be current.
    EXPECT_EQ(iniGet(app.sysini, "Allgemein", "VersionsNr"), "");
}

// The user's number is known only after the login, so the file name diva-12.ini can be formed only
// then. The common file is copied to it and the user store is moved to the copy, from which the
// scale is read.
TEST_F(AppTest, SeparateUserIniIsCopiedFromTheCommonOne)
{
    writeIni(path("app/diva.ini"), "[Allgemein]\r\nSkalierung=150,125\r\n");
    TracingApp app;
    ASSERT_TRUE(app.prepair());
    // Switched on after the preparation, but before the start, where the user's file is chosen.
    app.lseparateuserinifiles = true;
    app.steps.userlogin = [&app] {
        app.nusernr = 12;
        return true;
    };
    ASSERT_TRUE(app.start());
    EXPECT_EQ(app.cuserinifilename, "diva-12.ini");
    EXPECT_TRUE(QFileInfo::exists(path("app/diva-12.ini")));
    EXPECT_EQ(app.userini.getinifilename(), app.cuserpath + "diva-12.ini");
    EXPECT_DOUBLE_EQ(app.nscale, 1.5);
    EXPECT_DOUBLE_EQ(app.nwinscale, 1.25);
    EXPECT_DOUBLE_EQ(app.option("nscale").toDouble(), 1.5);
    // Option names are found regardless of capitals.
    EXPECT_DOUBLE_EQ(app.option("NWinScale").toDouble(), 1.25);
}

// Two percentages, for content and window, each judged on its own. Values from 100 to 200 are
// accepted, so 200 gives 2.0, while 90, 210 and 250 fall back to 1.0, as does a missing second
// value.
TEST_F(AppTest, ScaleSetting)
{
    struct Case
    {
        const char *value;
        double scale, winscale;
    } cases[] = {{"150,100", 1.5, 1.0},  {"250", 1.0, 1.0},    {"", 1.0, 1.0},
                 {"125,140", 1.25, 1.4}, {"90,210", 1.0, 1.0}, {"200,200", 2.0, 2.0}};
    for (const auto &c : cases) {
        // The file is rewritten before each new application, which reads it through its own
        // preparation.
        writeIni(path("app/diva.ini"), QByteArray("[Allgemein]\r\nSkalierung=") + c.value + "\r\n");
        xapplication app;
        ASSERT_TRUE(app.prepair());
        app.setoptions();
        EXPECT_DOUBLE_EQ(app.nscale, c.scale) << c.value;
        EXPECT_DOUBLE_EQ(app.nwinscale, c.winscale) << c.value;
    }
}

// The two switches have opposite defaults: without entries, Rechnungen is on and Essen is off. The
// words ON and OFF count in either case.
TEST_F(AppTest, FeatureFlagsOfTheBackupComeFromTheSystemIni)
{
    struct Case
    {
        const char *daten;
        bool rechnungen, essen;
    } cases[] = {{"", true, false},
                 {"Rechnungen=OFF\r\nEssen=ON\r\n", false, true},
                 {"Rechnungen=off\r\nEssen=on\r\n", false, true},
                 {"Rechnungen=ON\r\nEssen=OFF\r\n", true, false}};
    for (const auto &c : cases) {
        writeIni(path("app/system/diva.ini"), QByteArray("[Daten]\r\n") + c.daten);
        xapplication app;
        ASSERT_TRUE(app.prepair());
        app.setoptions();
        EXPECT_EQ(app.option("lrechnungen").toBool(), c.rechnungen) << c.daten;
        EXPECT_EQ(app.option("lessen").toBool(), c.essen) << c.daten;
        // These two stay off in every case, whatever the entries above say.
        EXPECT_FALSE(app.option("ldienstplan").toBool());
        EXPECT_FALSE(app.option("ltasks").toBool());
    }
}

TEST_F(AppTest, OptionsOfTheInputBoxesAndListReports)
{
    struct Case
    {
        const char *allgemein;
        bool shortcuts, atprompt;
    } cases[] = {{"", true, false},
                 {"DateShortcuts=0\r\nInsertTextBSAtPrompt=1\r\n", false, true},
                 {"DateShortcuts=1\r\nInsertTextBSAtPrompt=0\r\n", true, false}};
    // An empty section checks the defaults, and the other rows switch each option both ways, so a
    // fixed answer would be noticed.
    for (const auto &c : cases) {
        writeIni(path("app/diva.ini"), QByteArray("[Allgemein]\r\n") + c.allgemein);
        xapplication app;
        ASSERT_TRUE(app.prepair());
        app.setoptions();
        EXPECT_EQ(app.option("usedateshortcuts"), Value(c.shortcuts)) << c.allgemein;
        EXPECT_EQ(app.option("inserttextbsatprompt"), Value(c.atprompt)) << c.allgemein;
        // The report numbers are texts; as numbers they would lose their leading zeros.
        EXPECT_EQ(app.option("repstdserbrief"), Value(QStringLiteral("0083")));
        EXPECT_EQ(app.option("repstdetiketten"), Value(QStringLiteral("0002")));
        EXPECT_EQ(app.option("repstdmail2clip"), Value(QStringLiteral("0142")));
    }
}

// The program answers a name that is no option with nothing, and the test that asks fails.
TEST_F(AppTest, AMisspeltOptionNameFailsTheTest)
{
    xapplication app;
    ASSERT_TRUE(app.prepair());
    app.setoptions();
    // Catches the failure the call raises, and itself fails when none comes or its message lacks
    // the name. Here just the last letter is missing.
    EXPECT_NONFATAL_FAILURE(app.option(QStringLiteral("usedateshortcut")), "usedateshortcut");
    EXPECT_NONFATAL_FAILURE(app.setOption(QStringLiteral("nscal"), Value(2.0)), "nscal");
    // The failed attempts must leave the valid options as they were.
    EXPECT_EQ(app.option(QStringLiteral("usedateshortcuts")), Value(true));
}

TEST_F(AppTest, SilentRunWritesItsLogInsteadOfBoxes)
{
    xapplication app("/s");
    app.clock = [] { return QDateTime(QDate(2026, 3, 1), QTime(8, 5, 9)); };
    // Makes this application the one the message functions ask, so their texts go to its log.
    ScopedAppContext ctx(&app);
    // Both kinds of line break become one blank, so each message stays one line in the log.
    MsgInfo("Erste Zeile\r\nzweite\ndritte");
    MsgErr("Fehler");
    // An empty text adds no line, which is why only two are expected below.
    app.silentlog("");
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_EQ(readAll(path("app/silent.log")),
              "01.03.2026 08:05:09: Erste Zeile zweite dritte\r\n01.03.2026 08:05:09: Fehler\r\n");

    // Outside silent and batch runs there is no silent log.
    xapplication interactive;
    interactive.silentlog("nichts");
    EXPECT_EQ(interactive.csilentlogfile, "");
}

// The function's name gives the default: MsgYesNo answers yes, MsgNoYes no. The log keeps the
// question with the answer taken.
TEST_F(AppTest, BatchQuestionsTakeTheirDefaultAndAreLogged)
{
    xapplication app("backup:1");
    app.clock = [] { return QDateTime(QDate(2026, 3, 1), QTime(8, 0)); };
    ScopedAppContext ctx(&app);
    // Takes the place of the fixture's prompter, which would fail the test on a question without a
    // queued answer.
    SilentPrompter silent;
    ScopedPrompter sp(&silent);
    EXPECT_TRUE(MsgYesNo("Weiter?"));
    EXPECT_FALSE(MsgNoYes("Löschen?"));
    EXPECT_EQ(
        readAll(path("app/silent.log")),
        QStringLiteral("01.03.2026 08:00:00: Weiter? -> Ja\r\n01.03.2026 08:00:00: Löschen? -> Nein\r\n")
            .toUtf8());
}

namespace {
// Stands in for the main window and its event loop and writes each call into the application's
// trace, so window and application events can be compared in one order.
class FakeHost : public FormsHost
{
public:
    // Has to be set before the host is used, as the methods write to it unchecked.
    QStringList *trace = nullptr;
    QList<bool> closeAnswers;
    void showMainWindow(bool maximized) override { *trace << (maximized ? "show maximized" : "show"); }
    int runEventLoop() override
    {
        *trace << "loop";
        return 0;
    }
    bool closeallforms() override
    {
        // Without queued answers the forms close. The empty list is tested first because nothing
        // can be taken from it.
        const bool ok = closeAnswers.isEmpty() || closeAnswers.takeFirst();
        *trace << (ok ? "closed" : "refused");
        return ok;
    }
    void releaseMainWindow() override { *trace << "release window"; }
};
} // namespace

TEST_F(AppTest, RunAndQuitInOrder)
{
    TracingApp app;
    FakeHost host;
    host.trace = &app.trace;
    // The first attempt to close is refused, so the event loop runs a second time; the second one
    // succeeds. The list is then empty, so the third attempt, made at quitting, succeeds too.
    host.closeAnswers = {false, true};
    app.host = &host;
    app.steps.mainmenu = [&app] { app.trace << "menu"; };
    app.steps.changelogentry = [&app](const QString &t) { app.trace << t; };
    app.steps.autostart = [&app] { app.trace << "autostart"; };
    app.steps.userlogout = [&app] { app.trace << "logout"; };
    app.steps.closereportengine = [&app] { app.trace << "report engine"; };
    app.steps.closedb = [&app] { app.trace << "closedb"; };
    // Running, quitting and releasing are three calls in this order; the window is let go only at
    // the last, after the database is closed.
    EXPECT_EQ(app.Do(), 0);
    EXPECT_TRUE(app.quit());
    app.release();
    EXPECT_EQ(app.trace, (QStringList{"menu", "LOGIN", "show maximized", "autostart", "loop", "refused",
                                      "loop", "closed", "closed", "quit", "LOGOUT", "logout", "report engine",
                                      "closedb", "release window"}));

    // A form that refuses at quitting stops the quit before anything is logged out.
    TracingApp refusing("/s");
    FakeHost host2;
    host2.trace = &refusing.trace;
    // The refusal comes before the quit hook and the log entry, so the user remains logged in and
    // can go on working.
    host2.closeAnswers = {false};
    refusing.host = &host2;
    refusing.steps.changelogentry = [&refusing](const QString &t) { refusing.trace << t; };
    EXPECT_FALSE(refusing.quit());
    EXPECT_EQ(refusing.trace, QStringList{"refused"});

    // A quick start does not maximise; a batch run never shows the window.
    TracingApp quick("/s");
    FakeHost host3;
    host3.trace = &quick.trace;
    quick.host = &host3;
    quick.Do();
    // The first entry is read with a default, so an empty trace fails the comparison instead of
    // stopping the program.
    EXPECT_EQ(quick.trace.value(0), "show");
    TracingApp batch("backup:3");
    FakeHost host4;
    host4.trace = &batch.trace;
    batch.host = &host4;
    batch.Do();
    // The job is the whole trace: no window is shown and no event loop runs.
    EXPECT_EQ(batch.trace, QStringList{"backup 3"});
}

TEST_F(AppTest, FaultAtTheBoundaryIsShownAndTheRunGoesOn)
{
    xapplication app;
    EXPECT_FALSE(app.guarded("frmTest", []() -> bool {
        throw ProgramError(1234, "Division durch Null", "frmTest.berechne", 17, "x = 1/0");
    }));
    EXPECT_FALSE(app.guarded("frmListe.click", []() -> bool { throw std::runtime_error("kaputt"); }));
    // Without an exception the result of the function is passed on.
    EXPECT_TRUE(app.guarded("frmListe.click", [] { return true; }));
    ASSERT_EQ(prompts.boxes.size(), 2);
    EXPECT_EQ(prompts.boxes[0].caption, "Programmfehler");
    EXPECT_EQ(prompts.boxes[0].icon, Prompter::Icon::Error);
    EXPECT_EQ(prompts.boxes[0].text,
              "Fehler in: frmTest.berechne\nFehler: 1234 Division durch Null\nIn Zeile: 17 x = 1/0");
    EXPECT_EQ(prompts.boxes[1].text, "Fehler in: frmListe.click\nFehler: 0 kaputt\nIn Zeile: 0");

    // Events delivered through the boundary: the application object reports them.
    {
        test::TestProgram running;
        // A thrown number is no standard exception and has no text, so a general one is shown.
        EXPECT_FALSE(errorBoundary("QWidget", []() -> bool { throw 42; }));
    }
    ASSERT_EQ(prompts.boxes.size(), 3);
    EXPECT_EQ(prompts.boxes[2].text, "Fehler in: QWidget\nFehler: 0 Unbekannter Fehler\nIn Zeile: 0");
    // Without an application object the prompter shows it all the same.
    EXPECT_FALSE(errorBoundary("main", []() -> bool { throw std::logic_error("vorher"); }));
    ASSERT_EQ(prompts.boxes.size(), 4);
    EXPECT_EQ(prompts.boxes[3].caption, "Programmfehler");
}

TEST_F(AppTest, SecondInstanceIsRefused)
{
    ASSERT_TRUE(QDir().mkpath(path("run")));
    QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Moves the lock files into the test's own folder, so a program already running for this user
    // does not interfere. The old value is put back at the end.
    qputenv("XDG_RUNTIME_DIR", path("run").toUtf8());
    const QString id = "B0D25700-67A3-4DB5-AB83-78FCB730AECC";
    {
        SingleInstance first(id);
        ASSERT_TRUE(first.acquire());
        EXPECT_TRUE(first.lockfile().startsWith(path("run")));
        // The lock also holds against a second object in the same process, which lets the test do
        // without another program.
        SingleInstance second(id);
        EXPECT_FALSE(second.acquire());

        bool created = false;
        const int rc = doKvqApp(
            path("app"),
            [&](const QString &a, const QString &b) {
                // The application is built before the lock is tried, because it is needed to show
                // the message; the run still ends with 1.
                created = true;
                return std::make_unique<xapplication>(a, b);
            },
            true, id, "", "");
        EXPECT_EQ(rc, 1);
        EXPECT_TRUE(created);
        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(prompts.boxes[0].text, "Die Anwendung ist bereits gestartet");
        EXPECT_EQ(prompts.boxes[0].caption, "Doppelter Aufruf");
        // The global pointer must be cleared even when the run was refused.
        EXPECT_EQ(goApp, nullptr);
    }
    SingleInstance later(id);
    EXPECT_TRUE(later.acquire()); // free again once the first has ended
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

// Runs the start procedure three times on one installation and checks the exit code: 0 for a
// complete run, 3 for a failed step and 2 for a failed preparation.
TEST_F(AppTest, StartProcedureRunsTheWholeCourse)
{
    ASSERT_TRUE(QDir().mkpath(path("run")));
    QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", path("run").toUtf8());
    // A new installation is marked as such, which is why the new installation step appears in the
    // first run.
    const QString inst = prepareInstallation(path("inst"));
    ASSERT_EQ(inst, folderOf(path("inst")));
    const QString cwd = QDir::currentPath();

    QStringList trace;
    QString localeDuringRun;
    auto factory = [&](const QString &a, const QString &b) {
        auto app = std::make_unique<TracingApp>(a, b);
        // Converted to the base type explicitly, so that the lambda returns the type the start
        // procedure expects.
        return std::unique_ptr<xapplication>(std::move(app));
    };
    KvqAppSetup setup;
    bool screen = false;
    setup.startscreen = [&] { screen = true; };
    setup.configure = [&](xapplication &app) {
        // Writes to the test's own list, since the application is gone when the procedure returns.
        // The backup hook writes to the application's trace and is therefore missing from the
        // expected list.
        app.steps.changelogentry = [&](const QString &t) { trace << t; };
        app.steps.newinstallation = [&] {
            trace << "newinstallation";
            // The locale is noted inside a step because it is German only during the run;
            // afterwards the earlier one must be back.
            localeDuringRun = QLocale().name();
            return true;
        };
        app.steps.closedb = [&] { trace << "closedb"; };
    };
    EXPECT_EQ(doKvqApp(inst, factory, true, "kita-test", "backup:2", "/s", setup), 0);
    EXPECT_EQ(trace, (QStringList{"newinstallation", "LOGIN", "LOGOUT", "closedb"}));
    EXPECT_EQ(localeDuringRun, "de_DE");
    EXPECT_NE(QLocale().name(), "de_DE");
    EXPECT_FALSE(screen); // quick start
    // The run works in the installation's folder and must return to the one it was called from.
    EXPECT_EQ(QDir::currentPath(), cwd);
    EXPECT_EQ(goApp, nullptr);

    // A failing step ends the run with its own exit code.
    setup.configure = [&](xapplication &app) { app.steps.manlogin = [] { return false; }; };
    EXPECT_EQ(doKvqApp(inst, factory, true, "kita-test", "backup:2", "", setup), 3);
    // An unreachable shared folder ends it with another.
    writeIni(inst + "diva.ini", ("[Allgemein]\r\nNetzwerkPfad=" + path("weg") + "\r\n").toUtf8());
    EXPECT_EQ(doKvqApp(inst, factory, true, "kita-test", "backup:2", "/s", setup), 2);
    EXPECT_TRUE(
        readAll(inst + "silent.log").contains("Kein Zugriff auf das gemeinsame Netzwerkverzeichnis."));
    // All three runs were batch jobs, so their errors must have gone to the log and not to a box.
    EXPECT_TRUE(prompts.boxes.isEmpty());
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

TEST_F(AppTest, FirstStartCreatesALocalInstallation)
{
    const QString inst = prepareInstallation(path("neu"));
    ASSERT_FALSE(inst.isEmpty());
    xprofile ws;
    ws.cinifilename = inst + "diva.ini";
    // This marker tells the first start that the installation still has to be set up.
    EXPECT_EQ(iniGet(ws, "Allgemein", "VersionsNr"), "NEUINSTALLATION");
    EXPECT_TRUE(QFileInfo::exists(inst + "system" + kSep + "diva.ini"));
    EXPECT_TRUE(QFileInfo(inst + "temp").isDir());

    // Once there, the installation is left as it is.
    ASSERT_TRUE(iniSet(ws, "Allgemein", "VersionsNr", "7505-040226"));
    // A changed version shows whether the second call writes again: it must return the same folder
    // and leave the entry alone.
    EXPECT_EQ(prepareInstallation(path("neu")), inst);
    EXPECT_EQ(iniGet(ws, "Allgemein", "VersionsNr"), "7505-040226");

    // The application object finds its folders in it.
    ASSERT_TRUE(QDir::setCurrent(inst));
    // The application takes the current folder as its program folder, so the change of folder has
    // to come first.
    xapplication app;
    ASSERT_TRUE(app.prepair());
    EXPECT_EQ(app.csyspath, inst + "system" + kSep);
    EXPECT_EQ(iniGet(app.userini, "Allgemein", "VersionsNr"), "7505-040226");
}

TEST(Globals, KeyDateResets)
{
    xapplication app;
    app.globals.gdstichtagbis = QDate(2026, 8, 31);
    app.globals.resetstichtag(QDate(2026, 1, 15));
    EXPECT_EQ(app.globals.gdstichtag, QDate(2026, 1, 15));
    // Resetting sets the key date and clears the end of the period, which would otherwise remain
    // from an earlier choice.
    EXPECT_FALSE(app.globals.gdstichtagbis.isValid());
}

// What a module below the program reads of it through the context: each folder, switch
// and ini store by its name, options set for the run, and the steps that leave it.
TEST(AppContextOfTheProgram, NamesReachTheirMembers)
{
    xapplication app;
    const struct
    {
        Folder name;
        QString xapplication::*member;
    } folders[] = {
        {Folder::App, &xapplication::capppath},
        {Folder::Net, &xapplication::cnetpath},
        {Folder::Sys, &xapplication::csyspath},
        {Folder::SysIni, &xapplication::csysinipath},
        {Folder::Data, &xapplication::cdatapath},
        {Folder::Man, &xapplication::cmanpath},
        {Folder::Group, &xapplication::cgrouppath},
        {Folder::User, &xapplication::cuserpath},
        {Folder::Tmp, &xapplication::ctmppath},
        {Folder::NetTmp, &xapplication::cnettmppath},
        {Folder::Rep, &xapplication::creppath},
        {Folder::AltRep, &xapplication::caltreppath},
        {Folder::Def, &xapplication::cdefpath},
        {Folder::Log, &xapplication::clogpath},
        {Folder::Doc, &xapplication::cdocpath},
        {Folder::Vorlagen, &xapplication::cvorlagenpath},
        {Folder::DocArchive, &xapplication::cdocarchivepath},
        {Folder::Backup, &xapplication::cbackuppath},
        {Folder::StandardDocTemplate, &xapplication::cstandarddoctemplatepath},
        {Folder::Set, &xapplication::csetpath},
        {Folder::Include, &xapplication::cincludepath},
    };
    // Each folder gets its own number, and all are set before the first is read, so two names
    // leading to the same member would show a wrong number.
    int n = 0;
    for (const auto &f : folders)
        app.*f.member = QStringLiteral("/ordner%1/").arg(++n);
    n = 0;
    for (const auto &f : folders)
        EXPECT_EQ(static_cast<AppContext &>(app).path(f.name), QStringLiteral("/ordner%1/").arg(++n)) << n;

    const struct
    {
        AppFlag name;
        bool xapplication::*member;
    } flags[] = {{AppFlag::AdminMode, &xapplication::ladminmode},
                 {AppFlag::MultipleMandant, &xapplication::lmultiplemandant},
                 {AppFlag::MultipleDatabases, &xapplication::lmultipledatabases},
                 {AppFlag::Sepa, &xapplication::lsepa},
                 {AppFlag::BlzKtoTest, &xapplication::lblzktotest},
                 {AppFlag::DioeBands, &xapplication::ldioebands},
                 {AppFlag::Offline, &xapplication::loffline}};
    AppContext &ctx = app;
    for (const auto &f : flags) {
        // Each switch is checked in both directions: set directly and read by name, then set by
        // name and read directly. Both values are used, so a fixed answer cannot pass.
        for (bool on : {true, false}) {
            app.*f.member = on;
            EXPECT_EQ(ctx.flag(f.name), on);
            ctx.setFlag(f.name, !on);
            EXPECT_EQ(app.*f.member, !on);
        }
    }

    // Addresses are compared because the context must hand out the application's own stores; with
    // a copy, written entries would not reach it.
    EXPECT_EQ(&ctx.ini(IniScope::Workstation), &app.Ini);
    EXPECT_EQ(&ctx.ini(IniScope::System), &app.sysini);
    EXPECT_EQ(&ctx.ini(IniScope::Group), &app.groupini);
    EXPECT_EQ(&ctx.ini(IniScope::User), &app.userini);
    EXPECT_EQ(&ctx.ini(IniScope::Client), &app.manini);

    // An option of the options object changes it; any other is kept beside it.
    ctx.setOption(QStringLiteral("EMailConnectChar"), Value(QStringLiteral(",_")));
    EXPECT_EQ(app.opt->emailconnectchar, QStringLiteral(",_"));
    EXPECT_FALSE(app.optvalues.contains(QStringLiteral("emailconnectchar")));
    ctx.setOption(QStringLiteral("lutf8backup"), Value(true));
    EXPECT_EQ(app.optvalues.value(QStringLiteral("lutf8backup")), Value(true));
    EXPECT_EQ(ctx.option(QStringLiteral("lutf8backup")), Value(true));

    // A step the run lacks is a failure, not a fault.
    EXPECT_FALSE(ctx.openUrl(QStringLiteral("https://example.org")));
    EXPECT_FALSE(ctx.printFile(QStringLiteral("/tmp/brief.pdf")));
    QStringList opened;
    app.steps.openurl = [&](const QString &url) {
        opened << url;
        return true;
    };
    EXPECT_TRUE(ctx.openUrl(QStringLiteral("https://example.org")));
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.org")});
    EXPECT_TRUE(ctx.hasApplication());
}

// Without the program a module reads defaults and writes nothing.
TEST(AppContextOfTheProgram, WithoutItIniStoresAreEmptyAndSwitchesAsAtAStart)
{
    // Used on its own, with no application behind it: reads return the default passed in, and
    // writing an entry reports failure.
    SimpleContext ctx;
    EXPECT_FALSE(ctx.hasApplication());
    EXPECT_EQ(
        iniGet(ctx.ini(IniScope::System), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("x")),
        QStringLiteral("x"));
    EXPECT_FALSE(iniSet(ctx.ini(IniScope::User), QStringLiteral("A"), QStringLiteral("b"), Value(1)));
    EXPECT_EQ(iniGetnum(ctx.ini(IniScope::Group), QStringLiteral("A"), QStringLiteral("b"), 7), 7);
    // The switches have different starting values: several databases are assumed, but no
    // administrator rights.
    EXPECT_TRUE(ctx.flag(AppFlag::MultipleDatabases));
    EXPECT_FALSE(ctx.flag(AppFlag::AdminMode));
    EXPECT_EQ(ctx.path(Folder::Tmp), QString());
    // A folder is unset until given here, and is stored with a closing separator in the platform's
    // form: /daten becomes /daten/.
    ctx.setPath(Folder::Data, QStringLiteral("/daten"));
    EXPECT_EQ(ctx.path(Folder::Data), QDir::toNativeSeparators(QStringLiteral("/daten/")));
    EXPECT_FALSE(ctx.openUrl(QStringLiteral("https://example.org")));
}
