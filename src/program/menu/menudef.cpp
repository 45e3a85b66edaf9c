/*
 * Builds the main menu as plain data: pads name popups, popups hold bars, and bars carry captions,
 * conditions and actions. Nothing is decided while the tables are built: rights, options and the
 * kind of installation sit in lambdas and small predicates that read currentUser(), goApp and
 * menuServices() when they are called. Pads and submenu actions refer to a popup by its name, so a
 * popup has to be in the list made by mainMenuDefinition() for MenuDefinition::popup() to find it.
 * The other functions serve these bars: they count clients, collect and run the configured import
 * calls, locate the help and convert captions.
 */
#include "program/menu/menudef.h"

#include "app/xapplication.h"
#include "data/odbc.h"
#include "data/session.h"
#include "program/menu/commands.h"
#include "ui/notavailable.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/portalkind.h"

#include <QDir>
#include <QFileInfo>

// The tables below name only the fields a bar uses; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kita {

using namespace menuterms;

namespace menuterms {

// True when the user holds "-" for the area. The sense is the reverse of denied() and lacks():
// there a missing right gives true, here a present entry does. A bar whose right reads "ki -" is
// therefore skipped by locked("ki"), without a negation.
bool locked(const QString &area)
{
    return currentUser().allowed(area, QStringLiteral("-"));
}

// True when the digit is not granted, so the result serves directly as a skip condition:
// denied("ma", "2") skips the backup bar for a user without 2 in ma. It asks for this one digit
// only. A bar that also depends on the "-" entry has to add locked(), as the calendar bar does
// with te and te 1.
bool denied(const QString &area, const QString &digit)
{
    return !currentUser().allowed(area, digit);
}

// The same test as denied(), used for rights written as letters, such as F in "te F" or n in "ki
// n".
bool lacks(const QString &area, const QString &letter)
{
    return !currentUser().allowed(area, letter);
}

// Bars combine this with a right by ||, so a reader is kept from them even where the right itself
// is granted.
bool reader()
{
    return currentUser().isreader();
}

// The whole of cperms has to equal ZREPORT, case included; a longer value that merely contains it
// does not count. Its negation is the condition of the Verwaltung and Extras pads and part of the
// one for Gesamt.
bool evaluationsOnly()
{
    return currentUser().cperms == u"ZREPORT";
}

// Without an application object the answer is false, so the conditions can be asked before goApp
// is set.
bool adminMode()
{
    return goApp && goApp->ladminmode;
}

// One of three ways to the Administration pad, beside adminMode() and reader(). Inside that popup
// it opens nothing further, because the bars there test adminMode() and qarn() instead.
bool globalUser()
{
    return currentUser().lglobal;
}

// Without goApp an option counts as off. Conditions written as !option(...) are then true, which
// matters for the separators that stand in for an optional bar.
bool option(const OptionName &name)
{
    return goApp && name.value(*goApp).toBool();
}

// Gives the text as it is stored, neither trimmed nor changed in case. Callers that test it for
// emptiness or compare it have to trim it first, otherwise an entry of blanks would count as set.
QString optionText(const OptionName &name)
{
    return goApp ? name.value(*goApp).toString() : QString();
}

// False without goApp, as with the other options, so that conditions made with notC(qarn) are then
// true.
bool qarn()
{
    return option(opt::lqarn);
}

bool serverData()
{
    return goApp && goApp->lserverdb;
}

// Condition of the Gesamt pad, whose lists span clients and have a use only when there is more
// than one.
bool severalClients()
{
    // The count is asked for server data, or for local data without lmultipledatabases. With
    // lserverdb false and lmultipledatabases true the inner term is false, and the function
    // answers false without any query. With lserverdb true the second flag no longer matters.
    if (!goApp || !(goApp->lserverdb || !goApp->lmultipledatabases))
        return false;
    // A clientCount hook takes the place of the query when one is set. One client gives false, two
    // give true. Nothing is cached here, so each call of the condition counts again.
    const auto &count = menuServices().clientCount;
    return (count ? count() : countClientsOfGroup()) > 1;
}

// Trimmed and in capitals so that callers can compare with a capital literal: a stored " f "
// matches u"F" in exportPopup().
QString region()
{
    return currentUser().cdioezese.trimmed().toUpper();
}

// The result is never empty: a missing hook, or one that returns only blanks, gives BASE. The
// Datei popup relies on this when it skips the portal bar by comparing with BASE. The text is in
// capitals, so a hook result of " base " is treated in the same way.
QString portalProcedure()
{
    const auto &p = menuServices().portalProcedure;
    const QString v = p ? p().trimmed().toUpper() : QString();
    return v.isEmpty() ? QStringLiteral("BASE") : v;
}

} // namespace menuterms

// Counts the top-level clients, limited to the active client group if there is one. Without a
// connection or without the sysman table the answer is 0, which makes severalClients() false
// instead of letting the query fail.
int countClientsOfGroup()
{
    // The clients' tables: the server's while the program works on one.
    Connection *c = tableConnection(QStringLiteral("sysman"));
    // Both tests are needed before the query: c is used below without another check, and the
    // statement names sysman directly.
    if (!c || !tablePresent(QStringLiteral("sysman")))
        return 0;
    // Only clients without a parent count, and coalesce lets a NULL parentnr count like 0. Three
    // rows with parentnr NULL, 0 and 7 give 2.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tableRef(QStringLiteral("sysman")) +
                  QStringLiteral(" WHERE coalesce(parentnr, 0) = 0");
    Params p;
    // A group number of 0 or less means no restriction. The filter is also left out when the
    // sysmgm table is not there, and then the top-level clients of all groups are counted.
    const qint64 group = goApp ? goApp->nmangroupnr : 0;
    if (group > 0 && tablePresent(QStringLiteral("sysmgm"))) {
        // The IN list counts a client once even if sysmgm names it twice for the group; a join
        // would count it twice.
        sql += QStringLiteral(" AND mannr IN (SELECT mannr FROM ") + tableRef(QStringLiteral("sysmgm")) +
               QStringLiteral(" WHERE mangrpnr = ?)");
        // The value belongs to the placeholder appended just above. Both are added in the same
        // branch so that the statement and its parameters keep matching when the filter is left
        // out.
        p << Value(group);
    }
    return int(c->selectValue(sql, p, Value(qint64(0))).toInt());
}

// Reads the five import slots from the options on every call, so a change of the options shows at
// the next call. The result is in slot order and is empty when nothing is configured.
QList<ImportBar> importBars()
{
    QList<ImportBar> out;
    // This array and the next are both read at n - 1, so a slot's name and its method have to
    // stand at the same position in each.
    const TextOption importNames[] = {opt::importvar1name, opt::importvar2name, opt::importvar3name,
                                      opt::importvar4name, opt::importvar5name};
    const TextOption importMethods[] = {opt::importvar1methode, opt::importvar2methode,
                                        opt::importvar3methode, opt::importvar4methode,
                                        opt::importvar5methode};
    for (int n = 1; n <= 5; ++n) {
        const QString name = optionText(importNames[n - 1]).trimmed();
        const QString call = optionText(importMethods[n - 1]).trimmed();
        // A slot counts only when both its name and its call hold more than blanks. The bar keeps
        // the number of its slot, not its place in the list: with slots 2 and 4 filled the result
        // has two entries numbered 2 and 4, and exportPopup() looks them up by that number.
        if (!name.isEmpty() && !call.isEmpty())
            out << ImportBar{n, name, call};
    }
    return out;
}

// Turns the text of an import option into a command and runs it. False can mean two things: the
// text could not be parsed, or the registry's run returned false.
bool runImportCall(const QString &call)
{
    const std::optional<CommandCall> parsed = parseCommandCall(call);
    // A text that does not parse never reaches the registry. The user is shown the text as it was
    // configured, which helps to find the wrong option.
    if (!parsed) {
        showNotAvailable(call);
        return false;
    }
    // parsed may be dereferenced only because the empty case has returned above.
    return commandRegistry().run(*parsed);
}

// Only puts the path together; whether the file exists is not checked here, so the caller has to
// deal with a missing one.
QString webOnlineHelpFile(const QString &programFolder)
{
    // Fourteen characters is the exact length of the prefix with its closing backslash, and both
    // lengths have to change together. Case is ignored. A folder O:\qarnprg_oo\abc matches, while
    // O:\qarnprg_oo2 does not, because its fourteenth character is 2. Every folder below the
    // prefix gets the same fixed file, whatever its own subfolder.
    if (programFolder.left(14).toUpper() == u"O:\\QARNPRG_OO\\")
        return QStringLiteral("O:\\qarnprg_oo\\VelnarDIVA\\help\\manual\\help_toc.html");
    return QDir(programFolder).filePath(QStringLiteral("help/manual/help_toc.html"));
}

namespace {

// Lets clientPortalId() leave out its query where sysman has no such column, since selecting an
// unknown column would be an SQL error. A missing connection or table also gives false.
bool sysmanHas(const QString &column)
{
    Connection *c = tableConnection(QStringLiteral("sysman"));
    if (!c || !tablePresent(QStringLiteral("sysman")))
        return false;
    // A server table is looked up with an empty schema, a local one in the session's system
    // schema. The choice has to follow isServerTable() because the same table name can lie in
    // either place.
    const QString schema =
        isServerTable(QStringLiteral("sysman")) ? QString() : QString::fromLatin1(Session::kSystemSchema);
    // The name is compared without regard to case, so PORTALID and portalid are the same column
    // here.
    for (const ColumnInfo &col : c->tableColumns(QStringLiteral("sysman"), schema))
        if (col.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Gives an empty text for a number of 0 or less, for a missing table or column, and for a client
// whose portalid is blank. A caller cannot tell these cases apart from the result.
QString clientPortalId(qint64 mannr)
{
    // This test also guards the statement below: sysmanHas() is true only if there was a
    // connection, and tableConnection() is dereferenced there without another check. The number is
    // tested first, which saves the column lookup for an invalid client.
    if (mannr <= 0 || !sysmanHas(QStringLiteral("portalid")))
        return QString();
    return tableConnection(QStringLiteral("sysman"))
        ->selectValue(QStringLiteral("SELECT portalid FROM ") + tableRef(QStringLiteral("sysman")) +
                          QStringLiteral(" WHERE mannr = ?"),
                      {Value(mannr)}, Value(QString()))
        .toString()
        .trimmed();
}

// The holder is created on the first call and shared by all later ones. A hook may be unset, so
// the conditions in this menu test each one before they call it; a new use has to do the same.
MenuServices &menuServices()
{
    static ModuleHooks<MenuServices> hooks(QStringLiteral("program"));
    return hooks.get();
}

// Looks a popup up by name without regard to case; the first match wins. The pointer leads into
// the popups list itself, so it is valid only as long as this definition lives and its list is not
// changed. An unknown name gives nullptr, which the caller has to check.
const MenuPopup *MenuDefinition::popup(const QString &name) const
{
    for (const MenuPopup &p : popups)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Turns the table's notation into Qt's, where & marks the access key and && stands for a real
// ampersand. "Mandant \<wechseln" becomes "Mandant &wechseln".
QString menuCaption(const QString &caption)
{
    QString out = caption;
    // Real ampersands have to be doubled before the marker is replaced. In the other order the &
    // that comes from \< would be doubled too, and the menu would show an ampersand instead of an
    // access key.
    out.replace(u'&', QStringLiteral("&&"));
    out.replace(QStringLiteral("\\<"), QStringLiteral("&"));
    return out;
}

// The caption for places without access keys: "Daten\<sicherung" becomes "Datensicherung". A real
// ampersand stays single, as no Qt menu reads this text.
QString plainCaption(const QString &caption)
{
    QString out = caption;
    out.remove(QStringLiteral("\\<"));
    return out;
}

namespace {

// Without an argument the exists condition stays empty, just as for a bar that names none. With
// one, the separator can follow the bars it belongs to.
MenuItem separator(MenuCondition exists = {})
{
    MenuItem m;
    m.separator = true;
    m.exists = std::move(exists);
    return m;
}

// The condition is copied into the new one and asked again at each call, so the result follows the
// present state. The argument has to hold a function: an empty condition, which separator()
// accepts, cannot be negated here.
MenuCondition notC(MenuCondition c)
{
    return [c] { return !c(); };
}

// A file of that name does not count, only a folder. The test for an empty csyspath is needed
// because QDir takes an empty path as the current directory, and a folder found there would give a
// wrong yes.
bool systemFolderHas(const QString &sub)
{
    return goApp && !goApp->csyspath.isEmpty() && QFileInfo(QDir(goApp->csyspath).filePath(sub)).isDir();
}

// The popup of the Datei pad. Three of its bars open further popups by name: aktual, export and
// portal.
MenuPopup datei()
{
    MenuPopup p{QStringLiteral("datei"), {}};
    // Aktualisieren stands here twice with opposite exists conditions: in admin mode it opens the
    // popup aktual, otherwise it runs AktualisiereDB at once. Both copies share one skip
    // condition, so a change to it has to be made in both. The right text beside a bar is separate
    // from its skip lambda, and the two have to be kept in step by hand.
    p.items = {
        {.caption = "Mandant \\<wechseln", .action = MenuAction::command("changemandant")},
        {.caption = "\\<Mandantenverwaltung",
         .message = "Mandanten anlegen und bearbeiten.",
         .right = "ma -",
         .skip = [] { return locked("ma") || evaluationsOnly(); },
         .action = MenuAction::form("dsfsysman")},
        separator(),
        {.caption = "\\<Reorganisieren",
         .message = "Daten reorganisieren.",
         .right = "ma 1",
         .skip = [] { return serverData() || denied("ma", "1"); },
         .action = MenuAction::form("frmReorg")},
        {.caption = "A\\<ktualisieren",
         .exists = adminMode,
         .skip = [] { return serverData() && !qarn(); },
         .action = MenuAction::popup("aktual")},
        {.caption = "A\\<ktualisieren",
         .exists = [] { return !adminMode(); },
         .skip = [] { return serverData() && !qarn(); },
         .action = MenuAction::command("AktualisiereDB")},
        separator(),
        {.caption = "Daten\\<sicherung",
         .right = "ma 2",
         .skip = [] { return denied("ma", "2") || reader(); },
         .action = MenuAction::start("frmxmlbackup")},
        {.caption = "Datenwieder\\<herstellung",
         .right = "ma 3",
         .skip = [] { return denied("ma", "3") || reader(); },
         .action = MenuAction::start("frmxmlrestore")},
        {.caption = "Daten\\<bereinigung",
         .right = "ma 3",
         .skip = [] { return denied("ma", "3") || reader(); },
         .action = MenuAction::start("assdatenbereinigung", {Value(true)})},
        separator(),
        {.caption = "\\<Drucken",
         .key = "Ctrl+P",
         .keyText = "Strg+P",
         .message = "Berichte drucken",
         .skip =
             [] {
                 // Printing is skipped both when no hook is set and when the hook says no, so the
                 // bar is not offered before some part of the program has declared itself able to
                 // print.
                 const auto &f = menuServices().printEnabled;
                 return !(f && f());
             },
         .action = MenuAction::command("Reports")},
        {.caption = "Export/\\<Import",
         .message = "Daten exportieren/importieren",
         .action = MenuAction::popup("export")},
        separator(),
        {.caption = "\\<Portal",
         .skip = [] { return portalProcedure() == u"BASE"; },
         .action = MenuAction::popup("portal")},
        separator(),
        {.caption = "Programm b\\<eenden",
         .key = "Alt+F4",
         .keyText = "Alt+F4",
         .action = MenuAction::standard("quit")},
    };
    return p;
}

// Reached only through the admin copy of the Aktualisieren bar in datei(). Its first bar runs the
// same command that the other copy runs directly.
MenuPopup aktual()
{
    return {QStringLiteral("aktual"),
            {
                {.caption = "\\<Mandant aktualisieren", .action = MenuAction::command("AktualisiereDB")},
                {.caption = "\\<Alle Mandanten aktualisieren",
                 .action = MenuAction::command("AktualisiereAllDB")},
            }};
}

// The submenu behind the portal bar of datei(), which is skipped while portalProcedure() gives
// BASE.
MenuPopup portal()
{
    MenuItem first{.caption = "Daten mit BASE abgleichen", .action = MenuAction::command("portalsync")};
    // The caption names the portal in use and is worked out when it is asked for. It takes the
    // hook's text trimmed but in its own spelling, unlike portalProcedure(), which returns
    // capitals fit for comparing. The fixed caption above equals what an empty name gives.
    first.dynamicCaption = [] {
        const auto &p = menuServices().portalProcedure;
        const QString name = p ? p().trimmed() : QString();
        return QStringLiteral("Daten mit ") + (name.isEmpty() ? QStringLiteral("BASE") : name) +
               QStringLiteral(" abgleichen");
    };
    // The certificate bar is skipped for every portal kind but DivaPlaner, as portalKindOf() sorts
    // the procedure's name.
    return {QStringLiteral("portal"),
            {
                first,
                {.caption = "Portalnachrichten anzeigen",
                 .action = MenuAction::form("dsfPortalm", {Value(QStringLiteral("FAELLIG"))})},
                {.caption = "Portalverbindungen anzeigen", .action = MenuAction::form("dsfPortal")},
                separator(),
                {.caption = "\\<Zertifikat zuordnen",
                 .skip = [] { return portalKindOf(portalProcedure()) != PortalKind::DivaPlaner; },
                 .action = MenuAction::form("frmPortalZertifikat")},
            }};
}

// The option is trimmed and put in capitals, but the list is searched with case, so the codes
// passed in have to be in capitals. A stored "korva " matches KORVA. Without qarn() the answer is
// false whatever the option holds.
bool qarnFeeProcedure(const QStringList &codes)
{
    return qarn() && codes.contains(optionText(opt::beitragsverfahren).trimmed().toUpper());
}

// The absence export to payroll, opened with the installation's payroll procedure (KVZ
// when none is set).
MenuAction absenceExport()
{
    MenuAction a = MenuAction::form(QStringLiteral("frmexportfehlzeiten"));
    // The argument comes from a lambda because the menu is built once while the option can change
    // later. An option of blanks is treated like an unset one.
    a.argsAt = [] {
        const QString procedure = optionText(opt::exportfehlzeitenverfahren).trimmed();
        return QList<Value>{Value(procedure.isEmpty() ? QStringLiteral("KVZ") : procedure)};
    };
    return a;
}

// Builds the popup in three steps: the fixed bars, then groups tied to a fee procedure or a
// region, then the configurable imports. The order of the appends is the order of the bars.
MenuPopup exportPopup()
{
    MenuPopup p{QStringLiteral("export"), {}};
    // For the two Stammdaten bars admin mode overrides everything else. Outside it they need
    // qarn(), the right and a user who is no reader: with qarn() off the bar is skipped even if ma
    // 2 is granted. The separator after the cloud export has the opposite condition of that bar,
    // so one of the two is there, never both.
    p.items = {
        {.caption = "\\<Stammdaten exportieren",
         .right = "ma 2",
         .skip = [] { return !adminMode() && (!qarn() || denied("ma", "2") || reader()); },
         .action = MenuAction::form("frmExportStammdaten")},
        {.caption = "Stammdaten \\<importieren",
         .right = "ma 3",
         .skip = [] { return !adminMode() && (!qarn() || denied("ma", "3") || reader()); },
         .action = MenuAction::form("frmImportStammdaten")},
        {.caption = "\\<Export für VelnarDIVA cloud",
         .right = "ma 2",
         .exists = [] { return option(opt::exporttovkn); },
         .skip = [] { return denied("ma", "2") || reader(); },
         .action = MenuAction::form("frmMigration")},
        separator([] { return !option(opt::exporttovkn); }),
        {.caption = "\\<Kinderdaten exportieren",
         .right = "ma 2",
         .skip = [] { return denied("ma", "2") || reader(); },
         .action = MenuAction::form("frmExportKinder")},
        {.caption = "\\<Personaldaten exportieren",
         .right = "ma 2",
         .skip = [] { return denied("ma", "2") || reader(); },
         .action = MenuAction::form("frmExportPersonal")},
        {.caption = "\\<Fehlzeiten an die Lohnabrechnung exportieren",
         .right = "te F",
         .skip = [] { return lacks("te", "F") || reader(); },
         .action = absenceExport()},
        separator(),
        {.caption = "\\<Bedarfsanmeldungen importieren (XML-Format)",
         .right = "ki n",
         .skip = [] { return lacks("ki", "n") || reader(); },
         .action = MenuAction::command("importQARNPortal")},
        {.caption = "Anmeldeseite MORVEK aufrufen",
         .exists = qarn,
         .action = MenuAction::command("openQARNmrvk")},
        // The children's spreadsheet imports, each beside the template of the columns it reads.
        separator(),
        {.caption = "Kinder aus Exceltabelle importieren",
         .right = "ki n",
         .skip = [] { return lacks("ki", "n") || reader(); },
         .action = MenuAction::command("importGen")},
        {.caption = "Vorlage für den Kinderimport speichern",
         .right = "ki n",
         .skip = [] { return lacks("ki", "n") || reader(); },
         .action = MenuAction::command("importGenVorlage")},
        {.caption = "Kinderliste (Name, Anschrift, Geburtsdatum) importieren",
         .right = "ki n",
         .skip = [] { return lacks("ki", "n") || reader(); },
         .action = MenuAction::command("importKinderDaten")},
        {.caption = "Vorlage für die Kinderliste speichern",
         .right = "ki n",
         .skip = [] { return lacks("ki", "n") || reader(); },
         .action = MenuAction::command("importKinderDatenVorlage")},
    };
    const QStringList mandateProcedures = {"KORVA", "CIPKOM", "NEWSYSTEM", "NEWSYSTEMBS"};
    // The list is captured by value, because the condition is asked long after this function has
    // returned.
    auto mandates = [mandateProcedures] { return qarnFeeProcedure(mandateProcedures); };
    // The separator shares the condition of the mandate bar. The PK bar asks for KORVA alone,
    // which is one of the four codes, so whenever that bar exists the separator and the mandate
    // bar do too.
    p.items << separator(mandates)
            << MenuItem{.caption = "Externe \\<Mandatsreferenzen importieren",
                        .exists = mandates,
                        .action = MenuAction::form("frmimportmandate")}
            << MenuItem{.caption = "\\<PK-Nummern durch FAD-Nummern ersetzen",
                        .exists = [] { return qarnFeeProcedure({QStringLiteral("KORVA")}); },
                        .action = MenuAction::form("frmabgleichpkfad")};
    // One condition for the separator and both bars, so that the group comes and goes as a whole.
    // region() is in capitals, which the comparison with F needs.
    auto fennbrueck = [] { return !qarn() && region() == u"F"; };
    p.items << separator(fennbrueck)
            << MenuItem{.caption = "Export \\<DiCV-Fennbrück",
                        .exists = fennbrueck,
                        .action = MenuAction::form("assexportdicvfennbrueck")}
            // Its export file as the month's overview workbook.
            << MenuItem{.caption = "Schnittstellendatei in E\\<xceltabelle übertragen",
                        .exists = fennbrueck,
                        .action = MenuAction::form("frmFBTransferExportToExcel")};
    // The configurable import bars: up to five, each only with a name and a call.
    for (int n = 1; n <= 5; ++n) {
        // Finds slot n in the options each time it is called, so a slot filled or emptied later is
        // noticed without rebuilding the menu. n is captured by value because the loop variable is
        // gone by then. An empty result means that the slot has no name or no call.
        auto bar = [n]() -> std::optional<ImportBar> {
            for (const ImportBar &b : importBars())
                if (b.number == n)
                    return b;
            return std::nullopt;
        };
        if (n == 1)
            p.items << separator([bar] { return bar().has_value(); });
        MenuItem item;
        item.exists = [bar] { return bar().has_value(); };
        // The slot is checked again here, as the caption may be asked for while the slot is empty;
        // the caption is then empty too.
        item.dynamicCaption = [bar] { return bar() ? bar()->caption : QString(); };
        item.right = QStringLiteral("te F");
        // Only calls that mention importfehlzeiten depend on te F; a bar with another call is not
        // skipped. The call is put in lower case first, so the text searched for has to stay in
        // lower case. ImportFehlzeiten('x') therefore matches.
        item.skip = [bar] {
            const auto b = bar();
            return b && b->call.toLower().contains(u"importfehlzeiten") && lacks("te", "F");
        };
        // The action carries the slot number as text, such as "3", and not the call itself. What
        // the slot calls can thus be read from the options when the bar is chosen.
        item.action = MenuAction{MenuAction::ImportBar, QString::number(n), {}};
        p.items << item;
    }
    return p;
}

// The editing bars use standard actions, while Suchen is a command of the program. The key field
// holds the shortcut in Qt's notation, keyText the German wording for display; a changed shortcut
// needs both.
MenuPopup bearbeiten()
{
    return {QStringLiteral("bearbeiten"),
            {
                {.caption = "\\<Rückgängig",
                 .key = "Ctrl+Z",
                 .keyText = "Strg+Z",
                 .message = "Macht die letzte Änderung des im aktiven Formular angezeigten Datensatzes "
                            "rückgängig.",
                 .icon = "undo.bmp",
                 .action = MenuAction::standard("undo")},
                separator(),
                {.caption = "A\\<usschneiden",
                 .key = "Ctrl+X",
                 .keyText = "Strg+X",
                 .message = "Entfernt die Markierung und setzt sie in die Zwischenablage.",
                 .icon = "cut.bmp",
                 .action = MenuAction::standard("cut")},
                {.caption = "\\<Kopieren",
                 .key = "Ctrl+C",
                 .keyText = "Strg+C",
                 .message = "Kopiert die Markierung in die Zwischenablage.",
                 .icon = "copy.bmp",
                 .action = MenuAction::standard("copy")},
                {.caption = "E\\<infügen",
                 .key = "Ctrl+V",
                 .keyText = "Strg+V",
                 .message = "Fügt den Inhalt der Zwischenablage ein.",
                 .icon = "paste.bmp",
                 .action = MenuAction::standard("paste")},
                separator(),
                {.caption = "\\<Alles markieren",
                 .key = "Ctrl+A",
                 .keyText = "Strg+A",
                 .message = "Markiert den gesamten  Text im aktuellen Steuerelement des aktiven Formulars.",
                 .action = MenuAction::standard("selectall")},
                separator(),
                {.caption = "\\<Suchen",
                 .key = "Ctrl+F",
                 .keyText = "Strg+F",
                 .message = "Daten nach verschiedenen Suchkriterien auswählen",
                 .icon = "find.bmp",
                 .skip =
                     [] {
                         // As with printing, an unset hook counts as no, so searching is skipped
                         // until something provides it.
                         const auto &f = menuServices().findEnabled;
                         return !(f && f());
                     },
                 .action = MenuAction::command("Search")},
            }};
}

// Opens the form for the client group that is active when the arguments are asked for, not the one
// active when the menu was built. This matters because the popup also offers a command to change
// the group. Without goApp the number is 0.
MenuAction activeGroup()
{
    MenuAction a = MenuAction::form(QStringLiteral("demSysMgr"));
    a.argsAt = [] { return QList<Value>{Value(goApp ? goApp->nmangroupnr : qint64(0))}; };
    return a;
}

// Passes the folder vorlagen below the system folder and the type RTF. The folder is worked out
// when the arguments are asked for. popadmin() offers this bar only if systemFolderHas() finds the
// same folder, so the name has to agree in both places.
MenuAction editTemplates()
{
    MenuAction a = MenuAction::command(QStringLiteral("editDokumente"));
    a.argsAt = [] {
        const QString folder = goApp ? QDir(goApp->csyspath).filePath(QStringLiteral("vorlagen")) : QString();
        return QList<Value>{Value(folder), Value(QStringLiteral("RTF"))};
    };
    return a;
}

// The pad is open to readers and global users as well as in admin mode, so each bar meant for
// admin mode alone has to carry its own exists condition. Only the first bar, the change of client
// group, has none.
MenuPopup popadmin()
{
    MenuPopup p{QStringLiteral("popadmin"), {}};
    const MenuCondition admin = adminMode;
    // The two evaluation bars start the same form with the same argument and differ only in
    // caption. Their conditions are exact opposites: with admin mode or qarn() the first exists,
    // with neither the second. A change to one condition has to be mirrored in the other.
    p.items = {
        {.caption = "Mandantengruppen \\<wechseln",
         .message = "Aktive Mandantengruppe wechseln",
         .action = MenuAction::command("changemangroup")},
        {.caption = "\\<Mandantengruppen",
         .message = "Mandantengruppen auswählen und bearbeiten",
         .exists = admin,
         .action = MenuAction::form("dsfsysmgr")},
        {.caption = "\\<Aktive Mandantengruppe bearbeiten",
         .message = "Daten der aktiven Mandantengruppe ändern",
         .exists = admin,
         .action = activeGroup()},
        {.caption = "Man\\<danten automatisch anlegen",
         .message = "Mandanten über Einträge aus CSV-Datei anlegen",
         .exists = admin,
         .action = MenuAction::form("frmimportmandanten")},
        {.caption = "\\<Träger bearbeiten",
         .message = "Träger bearbeiten",
         .exists = admin,
         .action = MenuAction::form("dsftraeger")},
        separator(admin),
        {.caption = "Ben\\<utzerübersicht",
         .message = "Benutzer und zugeordnete Mandantengruppen anzeigen",
         .exists = admin,
         .action = MenuAction::form("dsfsysuse")},
        separator(admin),
        {.caption = "\\<Einrichtungsübergreifende Auswertungen",
         .exists = [] { return adminMode() || qarn(); },
         .action = MenuAction::start("frmcreatedioeauswert", {Value(QString())})},
        {.caption = "\\<Diözesanauswertungen",
         .exists = [] { return !adminMode() && !qarn(); },
         .action = MenuAction::start("frmcreatedioeauswert", {Value(QString())})},
        {.caption = "\\<Befehlszeile", .exists = admin, .action = MenuAction::form("frmprompt")},
        {.caption = "Ban\\<kleitzahlenverzeichnis einlesen",
         .message = "Bankleitzahlen aus der Datei der Bundesbank einlesen",
         .exists = admin,
         .action = MenuAction::command("BankverzeichnisEinlesen")},
        {.caption = "Vertrags\\<vorlagen bearbeiten",
         .exists = [] { return adminMode() && systemFolderHas(QStringLiteral("vorlagen")); },
         .action = editTemplates()},
    };
    return p;
}

// The lists of the current client. Its last bar opens the popup stammdaten.
MenuPopup verwaltung()
{
    // Where the right names two areas, such as "ki - bp -", the skip condition joins two locked()
    // calls with ||, so a lock on either area is enough to skip the bar. Essensbuchungen also
    // needs the option lessen to exist at all.
    return {QStringLiteral("verwaltung"),
            {
                {.caption = "\\<Gruppen",
                 .message = "Gruppen auswählen und bearbeiten",
                 .icon = "gruppe.bmp",
                 .right = "gr -",
                 .skip = [] { return locked("gr"); },
                 .action = MenuAction::form("dsfGruppen")},
                separator(),
                {.caption = "\\<Kinder",
                 .message = "Kinder auswählen und bearbeiten",
                 .icon = "kind.bmp",
                 .right = "ki -",
                 .skip = [] { return locked("ki"); },
                 .action = MenuAction::form("dsfKinder")},
                {.caption = "\\<Buchungen",
                 .message = "Buchungen auswählen und bearbeiten",
                 .right = "ki -",
                 .skip = [] { return locked("ki"); },
                 .action = MenuAction::form("dsfBuchungen")},
                {.caption = "E\\<ssensbuchungen",
                 .message = "Essensbuchungen auswählen und bearbeiten",
                 .right = "ki - es -",
                 .exists = [] { return option(opt::lessen); },
                 .skip = [] { return locked("ki") || locked("es"); },
                 .action = MenuAction::form("dsfEssenbuchungen")},
                {.caption = "Beitrags\\<vereinbarungen",
                 .message = "Beitragsvereinbarungen auswählen und bearbeiten",
                 .right = "ki - bp -",
                 .skip = [] { return locked("ki") || locked("bp"); },
                 .action = MenuAction::form("dsfBBelege")},
                {.caption = "\\<Erziehungsberechtigte",
                 .message = "Erziehungsberechtigte auswählen und bearbeiten",
                 .icon = "erzber.bmp",
                 .right = "eb -",
                 .skip = [] { return locked("eb"); },
                 .action = MenuAction::form("dsfErzBer")},
                separator(),
                {.caption = "\\<Mitarbeiter",
                 .message = "Mitarbeiter der Einrichtung verwalten",
                 .icon = "mitarb.bmp",
                 .right = "mi -",
                 .skip = [] { return locked("mi"); },
                 .action = MenuAction::form("dsfMitarbeiter")},
                {.caption = "Anstell\\<ungen",
                 .message = "Anstellungen auswählen und bearbeiten",
                 .right = "mi -",
                 .skip = [] { return locked("mi"); },
                 .action = MenuAction::form("dsfAnstellungen")},
                {.caption = "Zusatzfunktionen/\\<Qualifikationen",
                 .message = "Zusatzfunktionen/Qualifikationen anlegen und bearbeiten",
                 .right = "mi -",
                 .skip = [] { return locked("mi"); },
                 .action = MenuAction::form("dsfMabFun")},
                separator(),
                {.caption = "\\<Ärzte",
                 .icon = "arzt.bmp",
                 .right = "az -",
                 .skip = [] { return locked("az"); },
                 .action = MenuAction::form("dsfAerzte")},
                {.caption = "\\<Fachdienste",
                 .right = "az -",
                 .skip = [] { return locked("az"); },
                 .action = MenuAction::form("dsfFachdienste")},
                {.caption = "Externe Be\\<itragszahler",
                 .icon = "erzbbz.bmp",
                 .right = "ad -",
                 .skip = [] { return locked("ad"); },
                 .action = MenuAction::form("dsfBZahler")},
                {.caption = "\\<Adressen",
                 .icon = "adressen.bmp",
                 .right = "ad -",
                 .skip = [] { return locked("ad"); },
                 .action = MenuAction::form("dsfAdressen")},
                separator(),
                {.caption = "Ka\\<lender",
                 .icon = "kalender.bmp",
                 .right = "te - te 1",
                 .skip = [] { return locked("te") || denied("te", "1"); },
                 .action = MenuAction::form("frmweekkal")},
                {.caption = "\\<Termine",
                 .right = "te -",
                 .skip = [] { return locked("te"); },
                 .action = MenuAction::form("dsfTermine")},
                separator(),
                {.caption = "\\<Stammdaten",
                 .message = "Stammdaten ändern",
                 .action = MenuAction::popup("stammdaten")},
            }};
}

// Makes a bar for one of the simple lists that share the form sysList. The area su with the list
// Schulen gives the right "su -", a skip by locked("su") and the argument Schulen.
MenuItem sysList(const QString &caption, const QString &area, const QString &list)
{
    // The area is captured by value: the parameter is a reference, and the text behind it may be
    // gone when the condition is asked.
    return {.caption = caption,
            .right = area + QStringLiteral(" -"),
            .skip = [area] { return locked(area); },
            .action = MenuAction::form(QStringLiteral("sysList"), {Value(list)})};
}

// The master data behind the last bar of verwaltung(). Dienstarten and Essensarten hang on the
// same options, ldienstplan and lessen, as the duty roster and meal booking bars elsewhere, so
// that these go on and off together.
MenuPopup stammdaten()
{
    return {QStringLiteral("stammdaten"),
            {
                {.caption = "\\<Beitragsarten",
                 .right = "ba -",
                 .skip = [] { return locked("ba"); },
                 .action = MenuAction::form("dsfBeitrArten")},
                {.caption = "Be\\<itragsschemen",
                 .right = "bs -",
                 .skip = [] { return locked("bs"); },
                 .action = MenuAction::form("dlfBeitrsma")},
                {.caption = "\\<Vertrag anpassen",
                 .message = "Texte und Einstellungen des Vertragsdrucks anpassen",
                 .right = "vdruck 2",
                 .skip = [] { return denied("vdruck", "2") || reader(); },
                 .action = MenuAction::form("frmvertraganpassen")},
                sysList(QStringLiteral("Gemein\\<den"), QStringLiteral("ge"), QStringLiteral("Gemeinden")),
                sysList(QStringLiteral("\\<Jugendämter"), QStringLiteral("ja"), QStringLiteral("JugAemter")),
                sysList(QStringLiteral("\\<Schulen"), QStringLiteral("su"), QStringLiteral("Schulen")),
                {.caption = "Arten von \\<Zusatzfunktionen/Qualifikationen",
                 .right = "mi -",
                 .skip = [] { return locked("mi"); },
                 .action = MenuAction::command("openZusatzFun")},
                {.caption = "\\<Dienstarten",
                 .right = "dp -",
                 .exists = [] { return option(opt::ldienstplan); },
                 .skip = [] { return locked("dp") || reader(); },
                 .action = MenuAction::form("dlfDienstArten")},
                {.caption = "\\<Essensarten",
                 .right = "ea -",
                 .exists = [] { return option(opt::lessen); },
                 .skip = [] { return locked("ea"); },
                 .action = MenuAction::form("dlfEssensArten")},
            }};
}

// Shortens the bars of gesamt(), which differ only in caption, form and right. The skip condition
// and the right text are passed separately and are not checked against each other, so the caller
// has to keep them in agreement.
MenuItem allBar(const QString &caption, const QString &form, MenuCondition skip, const QString &right,
                const QString &message = QString())
{
    return {.caption = caption,
            .message = message,
            .right = right,
            .skip = std::move(skip),
            .action = MenuAction::form(form)};
}

// The counterparts of the lists in verwaltung() across clients, tested with the same rights: a
// user locked out of ki there is locked out of Alle Kinder here. The pad that opens this popup
// asks severalClients(), so the bars need not.
MenuPopup gesamt()
{
    return {
        QStringLiteral("gesamt"),
        {
            allBar(
                "Alle \\<Kinder", "dsfallekinder", [] { return locked("ki"); }, "ki -"),
            allBar(
                "Alle \\<Buchungen", "dsfallebuchungen", [] { return locked("ki"); }, "ki -"),
            allBar(
                "Alle Beitrags\\<vereinbarungen", "dsfallebbelege",
                [] { return locked("ki") || locked("bp"); }, "ki - bp -",
                "Beitragsvereinbarungen mandantenübergreifend auswählen und bearbeiten"),
            allBar(
                "Alle \\<Erziehungsberechtigten", "dsfalleerzber", [] { return locked("eb"); }, "eb -"),
            separator(),
            allBar(
                "Alle \\<Mitarbeiter", "dsfallemitarbeiter", [] { return locked("mi"); }, "mi -"),
            allBar(
                "Alle \\<Anstellungen", "dsfalleanstellungen", [] { return locked("mi"); }, "mi -"),
            allBar(
                "Zusatzfunktionen/\\<Qualifikationen", "dsfallemabfun", [] { return locked("mi"); }, "mi -"),
            allBar(
                "Alle externen Beitrags\\<zahler", "dsfallebzahler", [] { return locked("ad"); }, "ad -"),
            separator(),
            allBar(
                "Alle \\<Termine", "dsfalletermine", [] { return locked("te"); }, "te -"),
        }};
}

MenuPopup extras()
{
    // Shared by the journal and the sending bar, so that both follow the one mail option.
    const MenuCondition mail = [] { return option(opt::lmaileractive); };
    // Belegjournal and Dienstplan depend on options, and the separator after each has the opposite
    // condition: with exportrechnungen on the bar exists and the separator does not, with it off
    // the other way round. A new optional bar beside a separator needs the same care, or the
    // grouping changes with the option.
    return {QStringLiteral("extras"),
            {
                {.caption = "Beitra\\<gserhebung",
                 .icon = "betrags.bmp",
                 .right = "beitr -",
                 .skip = [] { return locked("beitr") || reader(); },
                 .action = MenuAction::form("assBeitragserhebung")},
                {.caption = "\\<Variable Monatsbeiträge",
                 .icon = "vbeitrag.bmp",
                 .right = "ki - bp -",
                 .skip = [] { return locked("ki") || locked("bp") || reader(); },
                 .action = MenuAction::start("frmeditnewvarbeitraege")},
                {.caption = "Offene Beitragspositionen",
                 .right = "bp 2",
                 .skip = [] { return denied("bp", "2"); },
                 .action = MenuAction::form("dsfbeitragsinbox")},
                {.caption = "Beitrags\\<journal",
                 .icon = "bjourn.bmp",
                 .right = "bp 2",
                 .skip = [] { return denied("bp", "2"); },
                 .action = MenuAction::form("dsfBeitragsjournal")},
                {.caption = "Offene \\<Posten",
                 .right = "bp l",
                 .skip = [] { return denied("bp", "l"); },
                 .action = MenuAction::form("dsfOffenePosten")},
                {.caption = "Be\\<legjournal",
                 .right = "bp 2",
                 .exists = [] { return option(opt::exportrechnungen); },
                 .skip = [] { return denied("bp", "2"); },
                 .action = MenuAction::form("dsfRechnungsjournal")},
                separator([] { return !option(opt::exportrechnungen); }),
                {.caption = "\\<Zahlungsverkehr",
                 .icon = "dta.bmp",
                 .right = "za -",
                 .skip = [] { return locked("za") || reader(); },
                 .action = MenuAction::popup("zahlverk")},
                separator(),
                {.caption = "E\\<xport für KiBiG.web",
                 .icon = "abrech.bmp",
                 .right = "abrech -",
                 .skip = [] { return locked("abrech"); },
                 .action = MenuAction::form("asskibigwebexport")},
                {.caption = "Auswertung für (Folge-)Antrag in KiBiG.web",
                 .right = "abrech -",
                 .skip = [] { return locked("abrech"); },
                 .action = MenuAction::form("frmauswertfolgeantrag")},
                {.caption = "MFF - Differenzförderungsantrag",
                 .right = "abrech -",
                 .exists = [] { return option(opt::differenzfoerderung); },
                 .skip = [] { return locked("abrech"); },
                 .action = MenuAction::form("assmffantrag")},
                {.caption = "Elternbeitragserstattung (Corona)",
                 .right = "abrech -",
                 .skip = [] { return locked("abrech"); },
                 .action = MenuAction::form("frmShowFoerderungCorona", {Value(qint64(2020))})},
                separator(),
                {.caption = "\\<Anwesenheitsliste",
                 .icon = "kindanwh.bmp",
                 .right = "ki 1",
                 .skip = [] { return denied("ki", "1") || reader(); },
                 .action = MenuAction::start("frmeditanwesenheitsliste", {Value(qint64(0))})},
                {.caption = "Anwesenheitsliste P\\<ersonal",
                 .right = "ki 1",
                 .skip = [] { return denied("ki", "1") || reader(); },
                 .action = MenuAction::start("frmeditmabanwesenheitsliste", {Value(qint64(0))})},
                {.caption = "Belegungs\\<plan",
                 .icon = "kindbel.bmp",
                 .right = "extras 1",
                 .skip = [] { return denied("extras", "1"); },
                 .action = MenuAction::start("frmtagesbelegung", {Value(qint64(0))})},
                {.caption = "Pe\\<rsonalplanung",
                 .icon = "persplan.bmp",
                 .right = "extras 2",
                 .skip = [] { return denied("extras", "2"); },
                 .action = MenuAction::start("frmbetreuungsplan")},
                {.caption = "\\<Dienstplan",
                 .icon = "dienstp.bmp",
                 .right = "dp -",
                 .exists = [] { return option(opt::ldienstplan); },
                 .skip = [] { return locked("dp") || reader(); },
                 .action = MenuAction::command("openDienstplan")},
                separator([] { return !option(opt::ldienstplan); }),
                {.caption = "\\<Analyse",
                 .icon = "analyse.bmp",
                 .right = "analyse -",
                 .skip = [] { return locked("analyse"); },
                 .action = MenuAction::form("frmasanalyse")},
                {.caption = "Analyse\\<modelle",
                 .icon = "anamod.bmp",
                 .right = "analyse -",
                 .skip = [] { return locked("analyse"); },
                 .action = MenuAction::form("dsfanalysen")},
                {.caption = "Erhebungsbogen / \\<Haushaltsplan",
                 .right = "analyse -",
                 .skip = [] { return locked("analyse"); },
                 .action = MenuAction::form("frmjahresboegen")},
                separator(),
                {.caption = "\\<Statistik der Kinder- und Jugendhilfe",
                 .icon = "statkiju.bmp",
                 .right = "extras 3",
                 .skip = [] { return denied("extras", "3"); },
                 .action = MenuAction::form("assStatistikLA")},
                separator(),
                {.caption = "Benutzer\\<kennwort", .skip = reader, .action = MenuAction::command("changepw")},
                {.caption = "\\<Benutzerverwaltung",
                 .right = "us -",
                 .skip = [] { return locked("us") || reader(); },
                 .action = MenuAction::form("sysfrmUserverwaltung")},
                {.caption = "A\\<ufgabenverwaltung",
                 .icon = "task.bmp",
                 .skip = [] { return !option(opt::ltasks); },
                 .action = MenuAction::start("sysdsftasks", {Value(QStringLiteral("FAELLIG"))})},
                {.caption = "E-\\<Mail-Journal",
                 .right = "mailer 1",
                 .exists = mail,
                 .skip = [] { return denied("mailer", "1"); },
                 .action = MenuAction::form("sysdsfmailsent")},
                {.caption = "E-Mail \\<senden ...",
                 .right = "mailer 1",
                 .exists = mail,
                 .skip = [] { return denied("mailer", "1"); },
                 .action = MenuAction::form("frmsendemail")},
                separator(),
                {.caption = "\\<Optionen ...", .action = MenuAction::command("showOptionen")},
            }};
}

// These bars carry no right of their own. The check lies on the Zahlungsverkehr bar of extras(),
// which is skipped for readers and for users locked out of za; another way into this popup would
// have to repeat it.
MenuPopup zahlverk()
{
    return {QStringLiteral("zahlverk"),
            {
                {.caption = "\\<SEPA-Zahlungsverkehr", .action = MenuAction::form("dsfSZahlungen")},
                {.caption = "SEPA \\<Mandatsverwaltung", .action = MenuAction::form("dsfSMandate")},
                separator(),
                {.caption = "SEPA Mandate automatisch \\<generieren",
                 .action = MenuAction::form("frmbatchcreatesepamandate")},
                {.caption = "IBAN und BIC automatisch ermitteln",
                 .action = MenuAction::form("frmbatchcreateiban")},
                {.caption = "Bankverbindungsdaten überprüfen und \\<korrigieren",
                 .action = MenuAction::command("validateBankverbindungen")},
            }};
}

MenuPopup window()
{
    return {QStringLiteral("window"),
            {{.caption = "\\<Alle Schließen", .action = MenuAction::standard("closeall")}}};
}

MenuPopup help()
{
    // Shared by the update bar and the separator after it, so that both appear together. goApp is
    // tested before lwebupdate is read, and the answer is false without it.
    const MenuCondition update = [] { return !qarn() && goApp && goApp->lwebupdate; };
    // Two pairs of bars turn on qarn(). With it on, the service request and the first Info bar
    // exist; with it off, the handbook and the second Info bar. Both Info bars run showappinfo and
    // differ only in the access key. The update bar is skipped as well while the program works on
    // server data.
    return {QStringLiteral("help"),
            {
                {.caption = "\\<Online-Hilfe", .action = MenuAction::standard("help")},
                {.caption = "Online-Hilfe im \\<Browser...",
                 .message = "Sucht über ein Stichwort nach Hilfethemen.",
                 .action = MenuAction::command("showWebOnlineHelp")},
                {.caption = "\\<Versionsinformationen",
                 .message = "Beschreibung der Änderungen in den einzelnen Versionen.",
                 .action = MenuAction::command("showversioninfo")},
                {.caption = "In\\<formationen zur aktuellen Version",
                 .message = "Wichtige Informationen zur aktuellen Programmversion.",
                 .action = MenuAction::command("showupdateinfo")},
                separator(),
                {.caption = "Service-Anfrage für VelnarDIVA via Kundenportal der QARN",
                 .message = "Stellen Sie eine Service-Anfrage an den Support der QARN.",
                 .exists = qarn,
                 .action = MenuAction::command("qarnkundensupport")},
                {.caption = "\\<Handbuch (pdf-Datei)",
                 .message = "Öffnet das Handbuch (pdf-Datei) zu VelnarDIVA.",
                 .exists = notC(qarn),
                 .action = MenuAction::command("showhandbuch")},
                separator(),
                {.caption = "Auf Updates \\<prüfen...",
                 .message = "Prüft, ob eine neue Version von VelnarDIVA zum Download bereit steht.",
                 .exists = update,
                 .skip = serverData,
                 .action = MenuAction::command("checkfornewupdate")},
                separator(update),
                {.caption = "\\<Info...",
                 .message = "Zeigt Informationen über diese Anwendung und die Systemkonfiguration an.",
                 .exists = qarn,
                 .action = MenuAction::command("showappinfo")},
                {.caption = "Inf\\<o...",
                 .message = "Zeigt Informationen über diese Anwendung und die Systemkonfiguration an.",
                 .exists = notC(qarn),
                 .action = MenuAction::command("showappinfo")},
            }};
}

} // namespace

// Puts the whole menu together. It calls none of the conditions, so it needs neither a user nor
// goApp, and one definition stays usable when rights or options change.
MenuDefinition mainMenuDefinition()
{
    MenuDefinition d;
    const MenuCondition notZreport = notC(evaluationsOnly);
    // A pad names its popup in the last field, and an empty condition sets no limit. Gesamt asks
    // evaluationsOnly() before severalClients(), so that no client count is made for a user who
    // would not get the pad anyway.
    d.pads = {
        {QStringLiteral("\\<Datei"), QString(), {}, QStringLiteral("datei")},
        {QStringLiteral("\\<Bearbeiten"),
         QStringLiteral("Bearbeitet Text oder aktuelle Markierung."),
         {},
         QStringLiteral("bearbeiten")},
        {QStringLiteral("\\<Administration"), QString(),
         [] { return adminMode() || reader() || globalUser(); }, QStringLiteral("popadmin")},
        {QStringLiteral("\\<Verwaltung"), QString(), notZreport, QStringLiteral("verwaltung")},
        {QStringLiteral("\\<Gesamt"), QString(), [] { return !evaluationsOnly() && severalClients(); },
         QStringLiteral("gesamt")},
        {QStringLiteral("\\<Extras"), QString(), notZreport, QStringLiteral("extras")},
        {QStringLiteral("\\<Fenster"), QString(), {}, QStringLiteral("window")},
        {QStringLiteral("\\<Hilfe"), QString(), {}, QStringLiteral("help")},
    };
    // Thirteen popups: eight belong to the pads above, and aktual, portal, export, stammdaten and
    // zahlverk are opened by bars. Their order here has no effect on the menu, since they are
    // found by name, but a name used by a pad or a bar and not listed here would make popup()
    // return nullptr.
    d.popups = {datei(),      aktual(), portal(), exportPopup(), bearbeiten(), popadmin(), verwaltung(),
                stammdaten(), gesamt(), extras(), zahlverk(),    window(),     help()};
    return d;
}

} // namespace kita
