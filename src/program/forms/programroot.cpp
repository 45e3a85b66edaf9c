/*
 * Assembles the program: it binds the hook sets to the members of ProgramRoot, registers the forms
 * and plugs the modules' functions into hooks, steps and registries. The constructor does what
 * needs no application object, then run() hands doKvqApp a setup whose configure function calls
 * install() with the application. Without windows the forms, the menu and the toolbar callbacks
 * are left out, while commands, jobs and module steps are still installed. The destructor takes
 * the bindings back, so the object has to outlive everything that calls through them.
 */
#include "program/forms/programroot.h"

#include "admin/backup.h"
#include "admin/feechangefinder.h"
#include "admin/forms/admincommands.h"
#include "admin/forms/backupforms.h"
#include "admin/forms/bankdirectoryforms.h"
#include "admin/forms/cleanupassistant.h"
#include "admin/forms/clientforms.h"
#include "admin/forms/clipboardforms.h"
#include "admin/forms/facilityimportform.h"
#include "admin/forms/inieditorform.h"
#include "admin/forms/kindmemodiffform.h"
#include "admin/forms/logfilelist.h"
#include "admin/forms/mailtemplateform.h"
#include "admin/forms/querytool.h"
#include "admin/forms/sysdefforms.h"
#include "admin/forms/tabletoolforms.h"
#include "admin/forms/userlists.h"
#include "admin/forms/vorgnrconfigform.h"
#include "admin/importconverter.h"
#include "admin/refchecks.h"
#include "admin/repairsfees.h"
#include "analysis/forms/analysisinstall.h"
#include "app/xapplication.h"
#include "children/childbos.h"
#include "children/forms/addressforms.h"
#include "children/forms/childbatchforms.h"
#include "children/forms/childmodules.h"
#include "children/forms/childsearchforms.h"
#include "children/forms/intakeforms.h"
#include "contracts/forms/textdialogs.h"
#include "contracts/textbausteine.h"
#include "correspondence/forms/lettersinstall.h"
#include "correspondence/forms/mailarchiveinstall.h"
#include "correspondence/forms/tasksinstall.h"
#include "data/dataservices.h"
#include "data/hooks.h"
#include "exports/exportscommands.h"
#include "exports/exportsinstall.h"
#include "exports/forms/absenceexportform.h"
#include "exports/forms/bookingtimesform.h"
#include "exports/forms/childexportform.h"
#include "exports/hooks.h"
#include "fees/feescommands.h"
#include "fees/feesinstall.h"
#include "fees/forms/exportforms.h"
#include "fees/forms/feeforms.h"
#include "fees/hooks.h"
#include "funding/forms/kibigwebassistant.h"
#include "funding/fundinginstall.h"
#include "imports/forms/importscommands.h"
#include "imports/forms/mandateimportform.h"
#include "imports/forms/pkfadform.h"
#include "imports/forms/sarnowrun.h"
#include "imports/hooks.h"
#include "io/ioinstall.h"
#include "kitayear/kitayearinstall.h"
#include "occupancy/forms/frmbetreuungsplan.h"
#include "portals/dorazede.h"
#include "portals/exportsftp.h"
#include "portals/forms/portalsinstall.h"
#include "portals/portalbase.h"
#include "portals/portalscommands.h"
#include "portals/portalsftp.h"
#include "program/bankinstall.h"
#include "program/batchjobs.h"
#include "program/forms/importentries.h"
#include "program/forms/optionsforms.h"
#include "program/forms/pickerforms.h"
#include "program/forms/sqltransferinstall.h"
#include "program/forms/termination.h"
#include "program/menu/commands.h"
#include "program/menu/forms/apptoolbar.h"
#include "program/menu/forms/menuinstall.h"
#include "program/menu/menudef.h"
#include "program/pdcinstall.h"
#include "program/slotreport.h"
#include "program/startsteps.h"
#include "program/updatecommands.h"
#include "program/xapplkita.h"
#include "reports/forms/letterforms.h"
#include "reports/forms/reportsinstall.h"
#include "reports/xreport.h"
#include "sepa/forms/sepaforms.h"
#include "sepa/sepainstall.h"
#include "staff/forms/frmmitarb.h"
#include "ui/forms/addresscontrols.h"
#include "ui/forms/desktopopen.h"
#include "ui/forms/dialogsinstall.h"
#include "ui/forms/editlistformat.h"
#include "ui/forms/listexporters.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/reorgform.h"
#include "ui/forms/sqlparamsforms.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/forms/uihost.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "users/forms/loginforms.h"
#include "users/forms/manselectforms.h"
#include "users/forms/userforms.h"
#include "users/usersinstall.h"
#include "util/identity.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

namespace kita {

namespace {

// Binds one module's hook set to the given root, or releases it when root is null. The accessor
// call has to come first, since findHooks looks up a set that is already registered. Callers
// passing nullptr must name T explicitly, because it cannot be deduced from a null pointer
// literal.
template <class T> void bindHooks(T &(*accessor)(), T *root)
{
    accessor(); // registers the module's set
    findHooks<T>()->bind(root);
}

// Qt's own dialogs and buttons (file, print, colour, message boxes) speak German as the
// program does; once per process, whatever the desktop's language.
void loadQtTranslations()
{
    // Set only after the translator was both loaded and installed, so a failed attempt is tried
    // again by the next windowed ProgramRoot. On success the application object owns the
    // translator as its parent; on failure it is deleted here.
    static bool loaded = false;
    if (loaded || !QCoreApplication::instance())
        return;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        loaded = true;
    else
        delete translator;
}

} // namespace

ProgramRoot::ProgramRoot(bool windowed) : m_windowed(windowed)
{
    // Bound ahead of the return for the windowless case, so batch runs have these sets as well.
    // The destructor releases the same sets in reverse order; a set added here needs its
    // counterpart there.
    bindHooks(utilHooks, &util);
    bindHooks(dataHooks, &data);
    bindHooks(ioHooks, &io);
    bindHooks(uiHooks, &ui);
    bindHooks(reportsHooks, &reports);
    bindHooks(adminHooks, &admin);
    bindHooks(childrenHooks, &children);
    if (!m_windowed)
        return;
    loadQtTranslations();
    // Stays null without windows, which is why run() may pass a null host and later code checks
    // m_host before using it.
    m_host = std::make_unique<UiHost>();
    // The forms that goApp.doform opens by name.
    registerSqlParamsForms(formFactory());
    registerReorgForms(formFactory());
    registerListForms(formFactory());
    registerBackupForms(formFactory());
    registerVorgNrForms(formFactory());
    registerCleanupForms(formFactory());
    registerClipboardForms(formFactory());
    registerBankDirectoryForms(formFactory());
    registerClientForms(formFactory());
    registerUserListForms(formFactory());
    registerFacilityImportForms(formFactory());
    registerMandateImportForm(formFactory());
    registerSarnowForms(formFactory());
    registerPKFadForm(formFactory());
    registerQueryToolForms(formFactory());
    registerKindMemoDiffForm(formFactory());
    registerLogFileList(formFactory());
    registerTableToolForms(formFactory());
    registerIniEditorForms(formFactory());
    registerSysDefForms(formFactory());
    registerMailTemplateForms(formFactory());
    registerMenuForms(formFactory());
    registerOptionsForms(formFactory());
    registerPickerForms(formFactory());
    registerUsersForms(formFactory());
    registerChildForms(formFactory());
    registerChildBatchForms(formFactory());
    registerAddressForms(formFactory());
    registerChildSearchForms(formFactory());
    registerIntakeForms(formFactory());
    registerLoginForms(formFactory());
    registerManSelectForms(formFactory());
    registerUiDialogForms(formFactory());
    registerAddressPickForms(formFactory());
    registerSepaForms(formFactory());
    registerFeeForms(formFactory());
    registerExportForms(formFactory());
    registerDataExportForms(formFactory());
    registerBookingTimesForms(formFactory());
    registerAbsenceExportForm(formFactory());
    registerStaffForms(formFactory());
    registerFundingForms(formFactory());
    installAnalysis();
    installMailArchive();
    installTasks();
    installCorrespondenceLetters();
    installPortals();
    // The DORAZEDE bar shows the service as active for a client with a DORAZEDE profile,
    // and follows each activation of a client.
    menuServices().dorazedeActive = [] { return dorazedeProfileActive(); };
    // The toolbar may not exist when a client is activated, so it is looked up at each call and
    // skipped when missing.
    menuServices().setdorazede = [] {
        if (xapptoolbar *toolbar = programToolbar())
            toolbar->setdorazede();
    };
    registerContractForms(formFactory());
    registerOccupancyForms(formFactory());
    registerLetterForms(formFactory());
    registerReportForms(formFactory());
    installLoginHooks();
}

ProgramRoot::~ProgramRoot()
{
    // The host goes first, so whatever its windows still call while closing finds the hooks bound.
    // The bound members themselves live on until this body has ended.
    m_host.reset();
    bindHooks<ChildrenHooks>(childrenHooks, nullptr);
    bindHooks<AdminHooks>(adminHooks, nullptr);
    bindHooks<ReportsHooks>(reportsHooks, nullptr);
    bindHooks<UiHooks>(uiHooks, nullptr);
    bindHooks<IoHooks>(ioHooks, nullptr);
    bindHooks<DataHooks>(dataHooks, nullptr);
    bindHooks<UtilHooks>(utilHooks, nullptr);
}

// Fills the application's steps and the modules' hooks before the program starts working. Many of
// the functions stored here capture app or kita by reference, so they must not be called once the
// application is gone. Order matters where a later installer builds on an earlier one, as noted at
// the places concerned.
void ProgramRoot::install(xapplication &app)
{
    app.root = this;
    installApp(app);
    // The options are attached before readoptions is plugged in, so opt knows its application by
    // the time that step calls read().
    opt.attach(&app);
    app.opt = &opt;
    app.steps.readoptions = [this] { opt.read(); };
    app.steps.setcolors = [&app] { app.colors.setcolors(app.userini); };
    if (m_windowed) {
        app.steps.openurl = [](const QString &url) { return openWithDesktop(url); };
        // startDetached reports whether the process was started, not whether it did its work; the
        // same holds for printing below. A program started this way keeps running after this one
        // ends.
        app.steps.startprogram = [](const QString &program, const QStringList &args) {
            return QProcess::startDetached(program, args);
        };
        // CUPS's lp prints PDFs, texts and images; "--" keeps a name from reading as an option.
        app.steps.printfile = [](const QString &file) {
            return QProcess::startDetached(QStringLiteral("lp"), {QStringLiteral("--"), file});
        };
    }
    // Unchecked cast: install() may be given only an xapplkita. The factory in run() creates
    // exactly that type.
    auto &kita = static_cast<xapplkita &>(app);
    installProgramSteps(kita);
    installBanking(kita);
    installPdcTools();
    installSqlTransferCommands();
    installUpdateCommands(kita);
    installImportEntries();
    // Each module registers its own commands and batch jobs with the program's registries.
    const auto addCommand = [](const QString &name, CommandRegistry::Operation run,
                               const QString &description) {
        commandRegistry().add(name, std::move(run), description);
    };
    // Two registrations share this one signature: with an empty id the job is added for its kind
    // and area alone, otherwise the id is registered along with them.
    const auto addBatchJob = [](const QString &kind, const QString &area, const QString &id,
                                BatchJobs::Job job) {
        if (id.isEmpty())
            batchJobs().add(kind, area, std::move(job));
        else
            batchJobs().add(kind, area, id, std::move(job));
    };
    installFeeCommands(addCommand);
    installExportCommands({addCommand, addBatchJob});
    installPortalCommands(addCommand, m_windowed);
    installImportCommands({addCommand, addBatchJob});
    // The client manager is dereferenced here and captured through kita further down, so it must
    // exist before install() is called.
    installAdminCommands(addCommand, *kita.man);
    // The right click on "Datentest" of the SQL settings.
    dataHooks().badReferenceRepair = [] { deleteBadReferences(); };
    // Its steps follow the client login the steps above may plug in.
    installData(app);
    installIo();
    installOffice(app);
    installReports(app);
    installUsers(app);
    installKitayear();
    installChildren();
    installFunding();
    installSepa();
    installExports();
    // The exporters upload their files through the portal connections' SFTP connector.
    exportsHooks().sendFile = sendExportFileBySftp;
    // The converter's comma-separated result becomes a list without empty parts: "3,,7" gives the
    // two entries "3" and "7", and an empty result gives an empty list.
    exportsHooks().languageIds = [](const QString &languages) {
        return xImportConverter().convertSprachenToIDs(languages, true).split(u',', Qt::SkipEmptyParts);
    };
    installFees();
    // The payment paragraphs of fee notices print the client's contract-option texts.
    feesHooks().clientText = [](const QString &key) {
        const QString stored = getvbstext(key);
        return stored.isEmpty() ? getvbsdefault(key) : stored;
    };
    // The administrator's double clicks in the fee screens run these upkeep routines.
    feesHooks().findFeeChanges = [](int month, int year) { findBeitragsAenderungen(month, year); };
    feesHooks().repairMonthlyVouchers = [] { repairLBBelege(true); };
    installAdmin(app);
    installProgramJobs(kita);
    // From here on the functions need the menu, the toolbars or the main window. m_host can be
    // dereferenced because the constructor creates it under the same m_windowed condition.
    if (m_windowed) {
        // Command links of the HTML pages run only the registered commands their page
        // offers, with their literal argument parsed as in a call.
        installUiDialogs([](const QString &name, const QString &argument) {
            // Checked before parsing, so the page can tell a name that is not registered (Unknown)
            // from a call that did not work (Failed).
            if (!commandRegistry().contains(name.trimmed()))
                return HtmlCommandOutcome::Unknown;
            // Name and argument are joined into call text: "abc" with "5" is parsed as "abc(5)".
            // Text that does not parse and a command that returns false both end as Failed.
            const std::optional<CommandCall> call = parseCommandCall(name + u'(' + argument + u')');
            return call && commandRegistry().run(*call) ? HtmlCommandOutcome::Done
                                                        : HtmlCommandOutcome::Failed;
        });
        installListExporters();
        uiHooks().htmlPrinter = [](const QString &file, const QString &title) {
            printHTMLReport(file, false, title);
        };
        installMainMenu(app, *m_host);
        // The area number is preferred when one is chosen: with nmannr 12 and nmanbernr 34 the
        // result is 34, with nmanbernr 0 it is 12.
        uiHooks().activeClientArea = [&kita] {
            return kita.man->nmanbernr > 0 ? kita.man->nmanbernr : kita.man->nmannr;
        };
        kita.man->bereichsauswahlchanged = [&kita] {
            if (xapptoolbar *toolbar = programToolbar())
                toolbar->aktualisiereBereichsAuswahl(kita.man->nmannr, kita.man->getmanbernr());
        };
        kita.man->taskauswahlchanged = [] { aktualisiereTaskAuswahl(); };
        feesHooks().openableClients = [&kita] { return kita.man->mandanten(); };
        feesHooks().activateClient = [&kita](qint64 client) { return kita.man->setactivemandant(client); };
        // Finds a client by facility or short name and makes it the active one. The comparison
        // ignores surrounding blanks but not case, and the first matching row ends the search, so
        // of two clients with the same name the one the database returns first is taken.
        importsHooks().activateClientByName = [&kita](const QString &name) {
            const QString wanted = name.trimmed();
            Connection *c = tableConnection(QStringLiteral("sysman"));
            // An empty name is refused up front, as it would otherwise equal the first client
            // whose name column is blank.
            if (wanted.isEmpty() || !c)
                return false;
            QueryResult r;
            if (!c->query(QStringLiteral("SELECT mannr, einrichtng, kname FROM ") +
                              tableRef(QStringLiteral("sysman")),
                          {}, r))
                return false;
            // Matches are limited to the clients kita.man lists, so a name that exists in the
            // table but not in that list gives false. The list is fetched once, ahead of the loop.
            const QList<qint64> mine = kita.man->mandanten();
            for (int i = 0; i < r.size(); ++i) {
                const qint64 nr = r.value(i, QStringLiteral("mannr")).toInt();
                if (mine.contains(nr) &&
                    (r.value(i, QStringLiteral("einrichtng")).toString().trimmed() == wanted ||
                     r.value(i, QStringLiteral("kname")).toString().trimmed() == wanted))
                    return kita.man->setactivemandant(nr);
            }
            return false;
        };
        // A number of zero or less from getmannrofid counts as not found, and the active client
        // then stays as it is.
        importsHooks().activateClientById = [&kita](const QString &id) {
            const qint64 nr = kita.man->getmannrofid(id.trimmed());
            return nr > 0 && kita.man->setactivemandant(nr);
        };
        // The menu's print and search entries follow the standard toolbar's buttons.
        menuServices().printEnabled = [] {
            // Without a toolbar the entry is disabled. A toolbar that exists is expected to have a
            // button of this name, as the result is used directly.
            const xstdtoolbar *t = toolbars().oToolbar;
            return t && t->button(QStringLiteral("cmdPrint"))->isEnabled();
        };
        // The active portal names the portal menu and the toolbar button, and the menu's
        // first bar starts its exchange.
        menuServices().portalProcedure = [] {
            // activePortal() returns a reference, so there is an object even when no particular
            // portal is chosen; its procedure "Base" is turned into an empty name for the menu.
            const boportalbase &p = activePortal();
            return p.verfahren == u"Base" ? QString() : p.verfahren;
        };
        // The portal is switched first and the toolbar told afterwards; the toolbar call carries
        // no name, so it depends on the switch having been made.
        menuServices().setportal = [](const QString &portalverf) {
            setportal(portalverf);
            if (xapptoolbar *toolbar = programToolbar())
                toolbar->setportal();
        };
        menuServices().findEnabled = [] {
            const xstdtoolbar *t = toolbars().oToolbar;
            return t && t->button(QStringLiteral("cmdFind"))->isEnabled();
        };
        // The caption can change before the main window exists, in which case the new text is not
        // applied here.
        kita.man->captionchanged = [this](const QString &caption) {
            if (m_host && m_host->mainWindow())
                m_host->mainWindow()->setWindowTitle(caption);
        };
    }
}

// Runs the whole program and returns doKvqApp's result. The configure function is only stored at
// first; doKvqApp creates the application through the factory and then has it configured, which is
// where m_app is set and install() takes place.
int ProgramRoot::run(const QString &installation, const QString &cpar1, const QString &cpar2)
{
    KvqAppSetup setup;
    setup.host = m_host.get();
    if (m_windowed)
        setup.startscreen = showStartScreen;
    setup.configure = [this](xapplication &app) {
        m_app = &app;
        // A clock set on this object replaces the application's own before install(), so the
        // installers already see the replaced time.
        if (clock)
            app.clock = clock;
        install(app);
    };
    // Tests of the started program read the slots once the main loop runs: the start
    // screen runs events before it, so the report waits for the main window.
    const QString report = qEnvironmentVariable("KITA_SLOT_REPORT");
    // The timer has to be started before doKvqApp, which does not return until the program ends.
    if (m_windowed && !report.isEmpty())
        reportWhenShown(report);
    auto factory = [](const QString &p1, const QString &p2) {
        return std::unique_ptr<xapplication>(std::make_unique<xapplkita>(p1, p2));
    };
    // One non-blank parameter is enough for a quick start; a parameter of spaces counts as not
    // given.
    const bool quick = !cpar1.trimmed().isEmpty() || !cpar2.trimmed().isEmpty();
    const int rc = doKvqApp(installation, factory, quick, identity::guid.toString(), cpar1, cpar2, setup);
    terminationEnded();
    // Both pointers to the application are dropped after the run, so slotList() and the options no
    // longer reach it.
    m_app = nullptr;
    opt.attach(nullptr);
    return rc;
}

// Lists the slots of the registered hook sets and, while an application is attached, its steps
// under the set name "steps". Outside a run m_app is null and the steps are missing from the list.
QList<HookSlot> ProgramRoot::slotList() const
{
    QList<HookSlot> out;
    for (const HookSet *s : hookSets())
        out.append(s->slotList());
    if (m_app)
        m_app->steps.visit([&](const char *name, const auto &step) {
            // The last value tells whether a function is plugged into the step; an empty
            // std::function-like slot converts to false.
            out.append({QStringLiteral("steps"), QString::fromLatin1(name), static_cast<bool>(step)});
        });
    return out;
}

// Looks every 50 ms until the main window is visible, each time with a new single-shot timer. A
// window that appears after 120 ms is missed at about 50 and 100 ms and found at about 150 ms. The
// timer holds a bare this, so the object must live as long as the event loop runs.
void ProgramRoot::reportWhenShown(const QString &file)
{
    QTimer::singleShot(50, [this, file] {
        if (m_host && m_host->mainWindow() && m_host->mainWindow()->isVisible())
            writeSlotReport(file);
        else
            reportWhenShown(file);
    });
}

// An existing report is overwritten. When the file cannot be opened, nothing is written and no
// message appears, so a waiting test sees only that the report is absent.
void ProgramRoot::writeSlotReport(const QString &file) const
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(slotReport(slotList()));
}

} // namespace kita
