#include "program/forms/programroot.h"

#include "admin/allclients.h"
#include "admin/anonymise.h"
#include "admin/backup.h"
#include "admin/bankdatacheck.h"
#include "admin/conversioncommands.h"
#include "admin/cutperiods.h"
#include "admin/dateshift.h"
#include "admin/dayplans.h"
#include "admin/debtorpool.h"
#include "admin/feechangefinder.h"
#include "admin/forms/backupforms.h"
#include "admin/forms/bankdirectoryforms.h"
#include "admin/forms/cleanupassistant.h"
#include "admin/forms/clientforms.h"
#include "admin/forms/clipboardforms.h"
#include "admin/forms/debtorpoolimport.h"
#include "admin/forms/facilityimportform.h"
#include "admin/forms/inieditorform.h"
#include "admin/forms/kindmemodiffform.h"
#include "admin/forms/logfilelist.h"
#include "admin/forms/mailtemplateform.h"
#include "admin/forms/querytool.h"
#include "admin/forms/statdirectoryimport.h"
#include "admin/forms/sysdefforms.h"
#include "admin/forms/tabletoolforms.h"
#include "admin/forms/userlists.h"
#include "admin/forms/vorgnrconfigform.h"
#include "admin/fullchilddata.h"
#include "admin/importconverter.h"
#include "admin/inidiff.h"
#include "admin/refchecks.h"
#include "admin/repairscommands.h"
#include "admin/repairsfees.h"
#include "admin/resets.h"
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
#include "reports/templatefunctions.h"
#include "reports/xreport.h"
#include "sepa/forms/sepaforms.h"
#include "sepa/sepainstall.h"
#include "staff/forms/frmmitarb.h"
#include "ui/forms/addresscontrols.h"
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
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/identity.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <tuple>

namespace kita {

namespace {

template <class T> void bindHooks(T &(*accessor)(), T *root)
{
    accessor(); // registers the module's set
    findHooks<T>()->bind(root);
}

// Qt's own dialogs and buttons (file, print, colour, message boxes) speak German as the
// program does; once per process, whatever the desktop's language.
void loadQtTranslations()
{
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
    m_host.reset();
    bindHooks<ChildrenHooks>(childrenHooks, nullptr);
    bindHooks<AdminHooks>(adminHooks, nullptr);
    bindHooks<ReportsHooks>(reportsHooks, nullptr);
    bindHooks<UiHooks>(uiHooks, nullptr);
    bindHooks<IoHooks>(ioHooks, nullptr);
    bindHooks<DataHooks>(dataHooks, nullptr);
    bindHooks<UtilHooks>(utilHooks, nullptr);
}

void ProgramRoot::install(xapplication &app)
{
    app.root = this;
    installApp(app);
    opt.attach(&app);
    app.opt = &opt;
    app.steps.readoptions = [this] { opt.read(); };
    app.steps.setcolors = [&app] { app.colors.setcolors(app.userini); };
    if (m_windowed) {
        app.steps.openurl = [](const QString &url) { return QDesktopServices::openUrl(QUrl(url)); };
        app.steps.startprogram = [](const QString &program, const QStringList &args) {
            return QProcess::startDetached(program, args);
        };
        // CUPS's lp prints PDFs, texts and images; "--" keeps a name from reading as an option.
        app.steps.printfile = [](const QString &file) {
            return QProcess::startDetached(QStringLiteral("lp"), {QStringLiteral("--"), file});
        };
    }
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
    // The maintainers rebuild the statistics office's directory of facilities from its workbook.
    commandRegistry().add(
        QStringLiteral("importStatAdressenXLS"), [](const QList<Value> &) { return importStatAdressenXLS(); },
        QStringLiteral("Statistikverzeichnis der Einrichtungen aus Exceltabelle importieren"));
    // The administrator refills the pool of free debtor numbers from the per-client list
    // of the program folder, or adds the numbers a workbook marks free.
    commandRegistry().add(
        QStringLiteral("ImportVKHMDebNr"), [](const QList<Value> &) { return ImportVKHMDebNr(); },
        QStringLiteral("Freie Debitorennummern aus FreieDebitorennummern.csv übernehmen"));
    commandRegistry().add(
        QStringLiteral("importFenwyrDebNr"), [](const QList<Value> &) { return importFenwyrDebNr(); },
        QStringLiteral("Freie Debitorennummern aus Exceltabelle importieren"));
    // The administrator keeps the bank directory in its list.
    commandRegistry().add(
        QStringLiteral("sysdliblz"),
        [](const QList<Value> &) {
            formsRegistry().doform(QStringLiteral("sysdliblz"));
            return true;
        },
        QStringLiteral("Liste der Banken"));
    // The maintainers rebuild the directory of postcodes and towns from its workbook.
    commandRegistry().add(
        QStringLiteral("importPLZOrt"), [](const QList<Value> &) { return importPLZOrt(); },
        QStringLiteral("Postleitzahlen und Orte aus Exceltabelle importieren"));
    // Fee amounts of a backup set appended to the open client, for a client set up anew.
    commandRegistry().add(
        QStringLiteral("importbartbetrxml"), [](const QList<Value> &) { return importbartbetrxml(); },
        QStringLiteral("Beitragssätze aus einer Datensicherung übernehmen"));
    // An evaluation over employments hands its rows to the day and week plans of the
    // time recording; the action closes the cursor, so the evaluation prints nothing.
    reportActions().add(QStringLiteral("setTagesWochenPlanAusAnstellung"),
                        [](xreport &r, const QList<Value> &) {
                            return setTagesWochenPlanAusAnstellung(r.creportalias, appContext().now());
                        });
    // Data sheets and letters that print facility, child, guardians, payer, booking and
    // fee agreement together take one flat row per child from the contract data.
    reportActions().add(QStringLiteral("createFullKindDatenCursor"), [](xreport &r, const QList<Value> &) {
        return createFullKindDatenCursor(r.creportalias, globals().gdstichtag);
    });
    // Support compares the children's long texts with those of an older copy of the data.
    commandRegistry().add(
        QStringLiteral("compareKindMemos"),
        [](const QList<Value> &) {
            compareKindMemos();
            return true;
        },
        QStringLiteral("Langtexte der Kinder mit einer Kopie vergleichen"));
    // The payments menu checks the addresses' bank data; the prompt fills missing bank
    // names and compares the system configuration with an older copy.
    commandRegistry().add(
        QStringLiteral("validateBankverbindungen"),
        [](const QList<Value> &) {
            validateBankverbindungen();
            return true;
        },
        QStringLiteral("Bankverbindungsdaten überprüfen und korrigieren"));
    commandRegistry().add(
        QStringLiteral("setAllBankNamen"),
        [](const QList<Value> &) {
            setAllBankNamen();
            return true;
        },
        QStringLiteral("Fehlende Banknamen aus dem Bankleitzahlenverzeichnis setzen"));
    commandRegistry().add(
        QStringLiteral("diffSysIni"), [](const QList<Value> &) { return diffSysIni(); },
        QStringLiteral("Konfigurationsdatei mit einer älteren vergleichen"));
    // The upkeep repairs: each lists what it would change and asks before it changes it.
    for (const RepairCommand &c : repairCommands(*kita.man))
        commandRegistry().add(c.name, c.run, c.description);
    // The resets empty parts of the active client's data so that they can be entered again.
    for (const RepairCommand &c : resetCommands())
        commandRegistry().add(c.name, c.run, c.description);
    // The right click on "Datentest" of the SQL settings.
    dataHooks().badReferenceRepair = [] { deleteBadReferences(); };
    // The administrator cuts a client's periods at a date and moves a test client's dates
    // by a year; each run asks, backs the client up and lists what it did.
    const auto dateArg = [](const QList<Value> &args, const QString &command) -> QDate {
        const Value v = args.value(0);
        QDate d = v.isDate() ? v.toDate() : QDate();
        for (const QString &format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd")})
            if (!d.isValid())
                d = QDate::fromString(v.toString().trimmed(), format);
        if (!d.isValid())
            MsgErr(QStringLiteral("Bitte geben Sie ein gültiges Datum an, z. B. %1(\"01.09.2025\").")
                       .arg(command));
        return d;
    };
    commandRegistry().add(
        QStringLiteral("clearBuchungen"),
        [dateArg](const QList<Value> &args) {
            const QDate d = dateArg(args, QStringLiteral("clearBuchungen"));
            return d.isValid() && clearBuchungen(d);
        },
        QStringLiteral("Zeiträume der Kinder und Beitragsvereinbarungen ab einem Datum kürzen"));
    commandRegistry().add(
        QStringLiteral("clearAnstellungen"),
        [dateArg](const QList<Value> &args) {
            const QDate d = dateArg(args, QStringLiteral("clearAnstellungen"));
            return d.isValid() && clearAnstellungen(d);
        },
        QStringLiteral("Zeiträume des Personals und Termine ab einem Datum kürzen"));
    for (const auto &[name, run, text] :
         {std::tuple{"datumpluseinJahr", &datumpluseinJahr, "Alle Datumswerte um ein Jahr erhöhen"},
          std::tuple{"datumkindpluseinJahr", &datumkindpluseinJahr,
                     "Alle Datumswerte der Kinder um ein Jahr erhöhen"},
          std::tuple{"datumminuseinJahr", &datumminuseinJahr, "Alle Datumswerte um ein Jahr verringern"},
          std::tuple{"datummabminuseinJahr", &datummabminuseinJahr,
                     "Alle Datumswerte des Personals um ein Jahr verringern"}})
        commandRegistry().add(
            QString::fromLatin1(name), [run](const QList<Value> &) { return run(); },
            QString::fromUtf8(text));
    // Older data of many clients at once, each client asked for, backed up and listed.
    for (const auto &[name, run, text] :
         {std::tuple{"convertAllToVersion5", &convertAllToVersion5,
                     "Beitragsdaten aller Mandanten in die Version 5 konvertieren"},
          std::tuple{"convertToVersion501", &convertToVersion501,
                     "Beitragsdaten der Mandanten der Gruppe in die Version 4.5 konvertieren"},
          std::tuple{"convertDunvelToVersion5", &convertDunvelToVersion5,
                     "Beitragsvereinbarungen der Mandanten ab Nummer 2 in die Version 5 konvertieren"},
          std::tuple{"convertAllToVersion6", &convertAllToVersion6,
                     "Gruppenzuordnungen aller Mandanten in die Version 6 konvertieren"},
          std::tuple{"updatebelegungen", &updatebelegungen,
                     "Zeitklassen der Belegungen aller Mandanten neu berechnen"},
          std::tuple{"updateVersion4", &updateVersion4Clients,
                     "Belegungen und Beitragssätze aller Mandanten auf dem SQL-Server auf die Version 4 "
                     "aktualisieren"},
          std::tuple{"updateDataToVersion721", &createVertragsEbene,
                     "Verträge der Kinder ohne Vertrag aus den Aufnahmedaten anlegen"}})
        commandRegistry().add(
            QString::fromLatin1(name), [run](const QList<Value> &) { return run(); },
            QString::fromUtf8(text));
    // A demonstration copy of a client: invented persons, towns and area codes.
    commandRegistry().add(
        QStringLiteral("fakeDaten"), [](const QList<Value> &) { return fakeDaten(); },
        QStringLiteral("Kinder und Adressen des Mandanten durch erfundene Daten ersetzen"));
    const auto textArg = [](const QList<Value> &args, int i) {
        return i < args.size() ? typetostr(args.at(i)).trimmed() : QString();
    };
    commandRegistry().add(
        QStringLiteral("setMADOrt"),
        [textArg](const QList<Value> &args) {
            return setMADOrt(textArg(args, 0), textArg(args, 1), textArg(args, 2));
        },
        QStringLiteral(
            "Einen Ort in den Daten des Mandanten ersetzen: setMADOrt(\"Alt\", \"PLZ\", \"Neu\")"));
    commandRegistry().add(
        QStringLiteral("setMADTel"),
        [textArg](const QList<Value> &args) { return setMADTel(textArg(args, 0), textArg(args, 1)); },
        QStringLiteral(
            "Eine Vorwahl in den Telefonnummern des Mandanten ersetzen: setMADTel(\"Alt\", \"Neu\")"));
    // Upkeep over the clients of the group.
    commandRegistry().add(
        QStringLiteral("cleanAllData"), [](const QList<Value> &) { return cleanAllData(); },
        QStringLiteral("Datenbereinigung aller Mandanten der Gruppe"));
    commandRegistry().add(
        QStringLiteral("repairFerienbuchungen2025"),
        [](const QList<Value> &args) {
            return repairFerienbuchungen2025(!args.isEmpty() && args.at(0).toBool());
        },
        QStringLiteral("Falsch gesetzte Herbstferien 2025 in den Buchungen aller Mandanten korrigieren"));
    // createNewBartBetrSets("31.03.2020", "01.07.2020", "*ESSEN*")
    commandRegistry().add(
        QStringLiteral("createNewBartBetrSets"),
        [](const QList<Value> &args) {
            const auto date = [&args](int i) {
                const Value v = args.value(i);
                return v.isDate() ? v.toDate()
                                  : QDate::fromString(typetostr(v).trimmed(), QStringLiteral("dd.MM.yyyy"));
            };
            return createNewBartBetrSets(date(0), date(1),
                                         args.size() > 2 ? typetostr(args.at(2)) : QString());
        },
        QStringLiteral("Beitragssätze aller Mandanten ab einem neuen Datum fortführen"));
    commandRegistry().add(
        QStringLiteral("updateSelvaroM"), [](const QList<Value> &) { return updateSelvaroM(); },
        QStringLiteral("Buchungszeitkategorien und Aufnahmedaten des Mandanten aktualisieren"));
    commandRegistry().add(
        QStringLiteral("updateAllSelvaroM"), [](const QList<Value> &) { return updateAllSelvaroM(); },
        QStringLiteral("Buchungszeitkategorien und Aufnahmedaten aller Mandanten der Gruppe aktualisieren"));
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
    if (m_windowed) {
        // Command links of the HTML pages run only the registered commands their page
        // offers, with their literal argument parsed as in a call.
        installUiDialogs([](const QString &name, const QString &argument) {
            if (!commandRegistry().contains(name.trimmed()))
                return HtmlCommandOutcome::Unknown;
            const std::optional<CommandCall> call = parseCommandCall(name + u'(' + argument + u')');
            return call && commandRegistry().run(*call) ? HtmlCommandOutcome::Done
                                                        : HtmlCommandOutcome::Failed;
        });
        installListExporters();
        uiHooks().htmlPrinter = [](const QString &file, const QString &title) {
            printHTMLReport(file, false, title);
        };
        installMainMenu(app, *m_host);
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
        importsHooks().activateClientByName = [&kita](const QString &name) {
            const QString wanted = name.trimmed();
            Connection *c = tableConnection(QStringLiteral("sysman"));
            if (wanted.isEmpty() || !c)
                return false;
            QueryResult r;
            if (!c->query(QStringLiteral("SELECT mannr, einrichtng, kname FROM ") +
                              tableRef(QStringLiteral("sysman")),
                          {}, r))
                return false;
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
        importsHooks().activateClientById = [&kita](const QString &id) {
            const qint64 nr = kita.man->getmannrofid(id.trimmed());
            return nr > 0 && kita.man->setactivemandant(nr);
        };
        // The menu's print and search entries follow the standard toolbar's buttons.
        menuServices().printEnabled = [] {
            const xstdtoolbar *t = toolbars().oToolbar;
            return t && t->button(QStringLiteral("cmdPrint"))->isEnabled();
        };
        // The active portal names the portal menu and the toolbar button, and the menu's
        // first bar starts its exchange.
        menuServices().portalProcedure = [] {
            const boportalbase &p = activePortal();
            return p.verfahren == u"Base" ? QString() : p.verfahren;
        };
        menuServices().setportal = [](const QString &portalverf) {
            setportal(portalverf);
            if (xapptoolbar *toolbar = programToolbar())
                toolbar->setportal();
        };
        menuServices().findEnabled = [] {
            const xstdtoolbar *t = toolbars().oToolbar;
            return t && t->button(QStringLiteral("cmdFind"))->isEnabled();
        };
        kita.man->captionchanged = [this](const QString &caption) {
            if (m_host && m_host->mainWindow())
                m_host->mainWindow()->setWindowTitle(caption);
        };
    }
}

int ProgramRoot::run(const QString &installation, const QString &cpar1, const QString &cpar2)
{
    KvqAppSetup setup;
    setup.host = m_host.get();
    if (m_windowed)
        setup.startscreen = showStartScreen;
    setup.configure = [this](xapplication &app) {
        m_app = &app;
        install(app);
    };
    // Tests of the started program read the slots once the main loop runs: the start
    // screen runs events before it, so the report waits for the main window.
    const QString report = qEnvironmentVariable("KITA_SLOT_REPORT");
    if (m_windowed && !report.isEmpty())
        reportWhenShown(report);
    auto factory = [](const QString &p1, const QString &p2) {
        return std::unique_ptr<xapplication>(std::make_unique<xapplkita>(p1, p2));
    };
    const bool quick = !cpar1.trimmed().isEmpty() || !cpar2.trimmed().isEmpty();
    const int rc = doKvqApp(installation, factory, quick, identity::guid.toString(), cpar1, cpar2, setup);
    terminationEnded();
    m_app = nullptr;
    opt.attach(nullptr);
    return rc;
}

QList<HookSlot> ProgramRoot::slotList() const
{
    QList<HookSlot> out;
    for (const HookSet *s : hookSets())
        out.append(s->slotList());
    if (m_app)
        m_app->steps.visit([&](const char *name, const auto &step) {
            out.append({QStringLiteral("steps"), QString::fromLatin1(name), static_cast<bool>(step)});
        });
    return out;
}

void ProgramRoot::reportWhenShown(const QString &file)
{
    QTimer::singleShot(50, [this, file] {
        if (m_host && m_host->mainWindow() && m_host->mainWindow()->isVisible())
            writeSlotReport(file);
        else
            reportWhenShown(file);
    });
}

void ProgramRoot::writeSlotReport(const QString &file) const
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(slotReport(slotList()));
}

} // namespace kita
