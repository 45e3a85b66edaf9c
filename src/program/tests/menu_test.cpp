// The main menu's definition under rights and options, the command registry that import
// bars and the prompt run through, and the rules of the analysis-year selector.

#include "analysis/forms/analysisinstall.h"
#include "exports/forms/bookingtimesform.h"
#include "program/menu/commands.h"
#include "program/menu/forms/frmprompt.h"
#include "program/menu/menudef.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"
#include "ui/analyseyearstate.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"

#include <QHash>
#include <gtest/gtest.h>

namespace kita {
namespace {

// An option as the options object holds it, or as the application keeps it beside.
void setOption(xapplication &app, const QString &name, const Value &v)
{
    // A false return from setvalue sends the value to optvalues, where names are keyed in lower
    // case.
    if (!app.opt->setvalue(name, v))
        app.optvalues.insert(name.toLower(), v);
}

// The user, options and modes of one case; restored afterwards.
class MenuCase
{
public:
    // The body runs after app and clients are constructed, so options can already be written to
    // app. The signed-in user is copied before any field changes, because currentUser() is shared
    // by the whole test process. Perms and options come from the case; the remaining fields get
    // fixed values, so no case inherits them from the one before.
    MenuCase(const QString &perms, const QHash<QString, Value> &options = {})
    {
        m_saved = currentUser();
        currentUser().cperms = perms;
        currentUser().nuserversion = 2;
        currentUser().lpermsunreadable = false;
        currentUser().lglobal = false;
        currentUser().cdioezese = QStringLiteral("T");
        for (auto it = options.begin(); it != options.end(); ++it)
            setOption(app, it.key(), it.value());
        // Starting from empty services removes hooks a previous test may have set, such as a
        // portal procedure.
        menuServices() = MenuServices();
        // The lambda reads clients when the menu asks, so a test can change mc.clients after
        // construction. It holds this, so it must not outlive the object; the destructor replaces
        // the services for that reason.
        menuServices().clientCount = [this] { return clients; };
    }
    // The body runs before the members are destroyed, so the hook pointing at this object is gone
    // before clients and app are.
    ~MenuCase()
    {
        currentUser() = m_saved;
        menuServices() = MenuServices();
    }
    test::TestProgram app;
    int clients = 1;

private:
    // Copy of the whole user object taken on entry, so fields a test changes later, such as
    // cdioezese, are put back as well.
    xuser m_saved;
};

// Conditions are evaluated on each call, so the result reflects the rights, options and modes at
// that moment. A pad without an exists condition is listed unconditionally.
QStringList pads(const MenuDefinition &d)
{
    QStringList out;
    for (const MenuPad &p : d.pads)
        if (!p.exists || p.exists())
            out << plainCaption(p.caption);
    return out;
}

// The bars of a popup as built: "-" for a separator, "caption" when it can be
// chosen, "!caption" when its skip condition holds.
QStringList bars(const MenuDefinition &d, const QString &popup)
{
    QStringList out;
    const MenuPopup *p = d.popup(popup);
    // An unknown popup name gives an empty list, so a bar expected there shows up as missing.
    if (!p)
        return out;
    for (const MenuItem &i : p->items) {
        // Existence is checked before anything else: an absent bar leaves no entry, and the bars
        // after it take lower positions.
        if (i.exists && !i.exists())
            continue;
        if (i.isSeparator()) {
            out << QStringLiteral("-");
            continue;
        }
        // A dynamic caption takes precedence over the fixed one. plainCaption drops the access key
        // mark, so expectations are written as plain text.
        const QString caption = plainCaption(i.dynamicCaption ? i.dynamicCaption() : i.caption);
        // An existing bar appears in exactly one of the two spellings, which is what lets a test
        // tell enabled from disabled by comparing strings.
        out << ((i.skip && i.skip()) ? QStringLiteral("!") + caption : caption);
    }
    return out;
}

// The cases fill this struct by position, so a new field belongs at the end, or every case has to
// be adjusted. Expected results follow the inputs: pads is compared as a whole, expect entry by
// entry.
struct RightsCase
{
    const char *label;
    QString perms;
    QHash<QString, Value> options;
    bool admin = false;
    bool server = false;
    int clients = 1;
    // Stored the other way round from the application's flag: false here sets lmultipledatabases
    // to true.
    bool singleDatabase = false;
    QStringList pads;
    // "popup>bar" as bars() gives it (with "!" when disabled); "popup>~bar": absent.
    QStringList expect;
};

const Value on(true);

// Carries no state; it gives the cases their parameter type. The set-up is done by a MenuCase
// inside the test, because it needs the parameter's values.
class MenuRights : public ::testing::TestWithParam<RightsCase>
{
};

TEST_P(MenuRights, PadsAndBarsFollowRightsAndOptions)
{
    const RightsCase &c = GetParam();
    // The user and options are in place first, then the modes, and the definition is built last.
    // Conditions evaluated while building and those evaluated later by pads() and bars() therefore
    // see the same state.
    MenuCase mc(c.perms, c.options);
    mc.app.ladminmode = c.admin;
    mc.app.lserverdb = c.server;
    mc.app.lmultipledatabases = !c.singleDatabase;
    mc.clients = c.clients;
    const MenuDefinition d = mainMenuDefinition();
    // Order counts and no pad may be extra, so a pad that appears without the needed right fails
    // here too.
    EXPECT_EQ(pads(d), c.pads);
    for (const QString &e : c.expect) {
        // "datei>!Portal" splits into the popup "datei" and the bar "!Portal"; the leading sign
        // stays with the bar.
        const QString popup = e.section(u'>', 0, 0);
        QString bar = e.section(u'>', 1);
        const QStringList shown = bars(d, popup);
        // For "popadmin>~Befehlszeile" neither "Befehlszeile" nor "!Befehlszeile" may be listed: a
        // disabled bar does not count as absent.
        if (bar.startsWith(u'~')) {
            bar = bar.mid(1);
            EXPECT_FALSE(shown.contains(bar) || shown.contains(u'!' + bar)) << e.toStdString();
        } else {
            // The sign is part of the compared text: "datei>Datensicherung" fails if the bar is
            // listed as "!Datensicherung". The message prints the whole popup to show which
            // spelling was found.
            EXPECT_TRUE(shown.contains(bar)) << e.toStdString() << " in " << shown.join(" | ").toStdString();
        }
    }
}

// The pads without Administration and Gesamt, which depend on rights, modes or the number of
// clients; cases that expect either write out their own list.
const QStringList kUsualPads = {"Datei", "Bearbeiten", "Verwaltung", "Extras", "Fenster", "Hilfe"};

// The values after the options are admin, server, clients and singleDatabase. Three cases together
// pin down Gesamt: 2 clients on a server show it, 4 clients with one local database each do not,
// and 2 clients in a single database do. Test names come from the index, since the labels contain
// blanks and commas that GoogleTest does not accept in names; inserting a case renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuRights,
    ::testing::Values(
        RightsCase{"plain user, defaults",
                   "",
                   {},
                   false,
                   false,
                   1,
                   false,
                   kUsualPads,
                   {"datei>Mandantenverwaltung", "datei>Reorganisieren", "datei>!Portal", "datei>!Drucken",
                    "verwaltung>~Essensbuchungen", "stammdaten>~Dienstarten", "extras>~E-Mail-Journal",
                    "export>!Stammdaten exportieren", "export>!Stammdaten importieren",
                    "help>~Auf Updates prüfen...", "help>Info..."}},
        RightsCase{"evaluations only",
                   "ZREPORT",
                   {},
                   false,
                   false,
                   3,
                   true,
                   {"Datei", "Bearbeiten", "Administration", "Fenster", "Hilfe"},
                   {"datei>!Mandantenverwaltung", "popadmin>Mandantengruppen wechseln",
                    "popadmin>Diözesanauswertungen", "popadmin>~Befehlszeile"}},
        RightsCase{"reader",
                   "READER",
                   {{"ldienstplan", on}, {"ltasks", on}},
                   false,
                   false,
                   1,
                   false,
                   {"Datei", "Bearbeiten", "Administration", "Verwaltung", "Extras", "Fenster", "Hilfe"},
                   {"extras>!Benutzerkennwort", "extras>!Benutzerverwaltung", "extras>!Beitragserhebung",
                    "extras>!Variable Monatsbeiträge", "extras>!Zahlungsverkehr", "extras>!Anwesenheitsliste",
                    "extras>!Dienstplan", "extras>Aufgabenverwaltung", "datei>!Datensicherung",
                    "stammdaten>!Dienstarten"}},
        RightsCase{
            "administrator, Qarn edition, several clients on a server",
            "",
            {{"lqarn", on}},
            true,
            true,
            2,
            false,
            {"Datei", "Bearbeiten", "Administration", "Verwaltung", "Gesamt", "Extras", "Fenster", "Hilfe"},
            {"popadmin>Befehlszeile", "popadmin>Einrichtungsübergreifende Auswertungen",
             "popadmin>~Diözesanauswertungen", "popadmin>Träger bearbeiten", "datei>!Reorganisieren",
             "datei>Aktualisieren", "export>Stammdaten exportieren", "export>Anmeldeseite MORVEK aufrufen",
             "help>Service-Anfrage für VelnarDIVA via Kundenportal der QARN", "help>Info...",
             "help>~Handbuch (pdf-Datei)"}},
        RightsCase{"several clients in one database per client: no Gesamt",
                   "",
                   {},
                   false,
                   false,
                   4,
                   false,
                   kUsualPads,
                   {"datei>Aktualisieren"}},
        RightsCase{"several clients in a single database",
                   "ki:-;bp:l2",
                   {},
                   false,
                   false,
                   2,
                   true,
                   {"Datei", "Bearbeiten", "Verwaltung", "Gesamt", "Extras", "Fenster", "Hilfe"},
                   {"gesamt>!Alle Kinder", "gesamt>!Alle Beitragsvereinbarungen", "gesamt>Alle Mitarbeiter",
                    "verwaltung>!Kinder", "verwaltung>!Buchungen", "verwaltung>Gruppen",
                    "extras>!Offene Beitragspositionen", "extras>!Variable Monatsbeiträge"}},
        RightsCase{"server data without Qarn",
                   "",
                   {},
                   false,
                   true,
                   1,
                   false,
                   kUsualPads,
                   {"datei>!Reorganisieren", "datei>!Aktualisieren"}},
        RightsCase{"denials of client administration",
                   "ma:13;te:1;extras:2",
                   {{"lessen", on}, {"exporttovkn", on}},
                   false,
                   false,
                   1,
                   false,
                   kUsualPads,
                   {"datei>!Reorganisieren", "datei>Datensicherung", "datei>!Datenwiederherstellung",
                    "datei>!Datenbereinigung", "export>Export für VelnarDIVA cloud", "verwaltung>!Kalender",
                    "verwaltung>Termine", "verwaltung>Essensbuchungen", "extras>Belegungsplan",
                    "extras>!Personalplanung", "stammdaten>Essensarten"}},
        RightsCase{"mail and invoices",
                   "mailer:1",
                   {{"lmaileractive", on}, {"exportrechnungen", on}},
                   false,
                   false,
                   1,
                   false,
                   kUsualPads,
                   {"extras>!E-Mail-Journal", "extras>!E-Mail senden ...", "extras>Belegjournal"}}),
    [](const ::testing::TestParamInfo<RightsCase> &info) { return "case" + std::to_string(info.index); });

TEST(MenuStructure, BarsMoveUpAndSeparatorsStandInForMissingBars)
{
    {
        // The braces matter: with parentheses, MenuCase mc(QString()) would declare a function
        // instead of an object. The enclosing block ends this case, and restores the user, before
        // the next one begins.
        MenuCase mc{QString()};
        const MenuDefinition d = mainMenuDefinition();
        // Positions 2 to 4 of the popup as shown. With meals switched on, the second block finds
        // Essensbuchungen at position 4 and Beitragsvereinbarungen moved on to 5.
        EXPECT_EQ(bars(d, "verwaltung").mid(2, 3),
                  (QStringList{"Kinder", "Buchungen", "Beitragsvereinbarungen"}));
        // Without mail the popup ends with a separator and the options.
        EXPECT_EQ(bars(d, "extras").mid(bars(d, "extras").size() - 4),
                  (QStringList{"Benutzerverwaltung", "!Aufgabenverwaltung", "-", "Optionen ..."}));
        // With neither option set, both Dienstarten and Essensarten are missing from the end, so
        // the bar before them becomes the last.
        EXPECT_EQ(bars(d, "stammdaten").last(), "Arten von Zusatzfunktionen/Qualifikationen");
    }
    {
        // Each option adds a bar of its own to the end of stammdaten: ldienstplan brings
        // Dienstarten, lessen brings Essensarten.
        MenuCase mc(QString(), {{"lessen", on}, {"ldienstplan", on}});
        const MenuDefinition d = mainMenuDefinition();
        EXPECT_EQ(bars(d, "verwaltung").mid(2, 4),
                  (QStringList{"Kinder", "Buchungen", "Essensbuchungen", "Beitragsvereinbarungen"}));
        EXPECT_EQ(bars(d, "stammdaten").mid(bars(d, "stammdaten").size() - 2),
                  (QStringList{"Dienstarten", "Essensarten"}));
    }
}

TEST(MenuStructure, AccessKeysAndCaptions)
{
    // In the string literal the doubled backslash is a single one; the mark \< stands before the
    // access letter and becomes Qt's & at the same place.
    EXPECT_EQ(menuCaption("Programm b\\<eenden"), "Programm b&eenden");
    EXPECT_EQ(menuCaption("Export/\\<Import"), "Export/&Import");
    // Qt reads a single & as an access key mark, so one that belongs to the text has to be doubled
    // to be displayed.
    EXPECT_EQ(menuCaption("A & B"), "A && B");
    EXPECT_EQ(plainCaption("Inf\\<o..."), "Info...");
    MenuCase mc{QString()};
    const MenuPopup *help = mainMenuDefinition().popup("help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->items.last().caption, "Inf\\<o...");
    const MenuPopup *edit = mainMenuDefinition().popup("bearbeiten");
    // The index counts the popup's raw items, including separators and bars whose exists condition
    // may fail, so it can differ from a position in bars().
    EXPECT_EQ(edit->items.at(6).message,
              "Markiert den gesamten  Text im aktuellen Steuerelement des aktiven Formulars.");
    EXPECT_EQ(edit->items.at(6).keyText, "Strg+A");
}

TEST(MenuStructure, PortalBarsFollowThePortalOfTheOpenClient)
{
    MenuCase mc{QString()};
    // Built once and used throughout: the later checks change the portal and expect the same
    // definition to answer differently, so its conditions have to be evaluated on each query.
    const MenuDefinition d = mainMenuDefinition();
    EXPECT_TRUE(bars(d, "datei").contains("!Portal"));
    QString portal = QStringLiteral("DivaPlaner");
    // The string is captured by reference, so assigning to portal changes the next answer without
    // setting the hook again.
    menuServices().portalProcedure = [&portal] { return portal; };
    EXPECT_TRUE(bars(d, "datei").contains("Portal"));
    EXPECT_EQ(bars(d, "portal").first(), "Daten mit DivaPlaner abgleichen");
    // The certificate is DivaPlaner's alone: the entry is enabled for it and no other portal.
    EXPECT_EQ(bars(d, "portal").last(), "Zertifikat zuordnen");
    for (const char *other : {"Kivan", "LittleBird", "KitaPlaner"}) {
        portal = QString::fromLatin1(other);
        EXPECT_EQ(bars(d, "portal").last(), "!Zertifikat zuordnen") << other;
    }
}

TEST(MenuStructure, TheAssociationExportIsOfferedToTheFennbrueckRegionAndItsAssistantIsInstalled)
{
    MenuCase mc{QString()};
    const MenuDefinition d = mainMenuDefinition();
    // MenuCase sets the region to "T"; switching the user to "F" makes the bar appear in the
    // definition already built.
    EXPECT_FALSE(bars(d, "export").contains("Export DiCV-Fennbrück"));
    currentUser().cdioezese = QStringLiteral("F");
    EXPECT_TRUE(bars(d, "export").contains("Export DiCV-Fennbrück"));
    const MenuPopup *p = d.popup("export");
    ASSERT_NE(p, nullptr);
    // Stays empty if no item carries the caption, so the comparison after the loop also covers a
    // missing entry.
    QString target;
    for (const MenuItem &i : p->items)
        if (plainCaption(i.caption) == u"Export DiCV-Fennbrück")
            target = i.action.target;
    EXPECT_EQ(target, QStringLiteral("assexportdicvfennbrueck"));
    // Ties menu and forms together: the target is looked up in a factory filled just now by
    // installAnalysis, so renaming the form on one side alone fails here.
    FormFactory factory;
    installAnalysis(factory);
    EXPECT_TRUE(factory.contains(target));
    // Its export file goes into the month's overview workbook from the entry below it.
    EXPECT_EQ(bars(d, "export").last(), "Schnittstellendatei in Exceltabelle übertragen");
    registerBookingTimesForms(factory);
    EXPECT_TRUE(factory.contains(QStringLiteral("frmFBTransferExportToExcel")));
}

// The options hold pairs importvarNname and importvarNmethode, the caption of a bar and the call
// it runs.
struct ImportCase
{
    const char *label;
    QHash<QString, Value> options;
    QString perms;
    QStringList tail; // the end of the export popup
};

class ImportBars : public ::testing::TestWithParam<ImportCase>
{
};

// Compares as many bars from the end as tail holds, so changes further up in the export popup do
// not affect these cases.
TEST_P(ImportBars, FollowTheSystemIniPairs)
{
    MenuCase mc(GetParam().perms, GetParam().options);
    const QStringList shown = bars(mainMenuDefinition(), "export");
    const QStringList &tail = GetParam().tail;
    EXPECT_EQ(shown.mid(shown.size() - tail.size()), tail) << shown.join(" | ").toStdString();
}

// A separator precedes the first pair's bar; the second pair alone follows without one. The name
// is trimmed, as " Kinder aus KiTaPlus " shows, and a call without a name adds no bar. The absence
// import is disabled with "te:l" and enabled with "te:lF", while the other import in the same menu
// stays enabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportBars,
    ::testing::Values(
        ImportCase{"none",
                   {},
                   "",
                   {"Bedarfsanmeldungen importieren (XML-Format)", "-", "Kinder aus Exceltabelle importieren",
                    "Vorlage für den Kinderimport speichern",
                    "Kinderliste (Name, Anschrift, Geburtsdatum) importieren",
                    "Vorlage für die Kinderliste speichern"}},
        ImportCase{"first pair",
                   {{"importvar1name", Value(" Kinder aus KiTaPlus ")},
                    {"importvar1methode", Value("importKinder(1)")}},
                   "",
                   {"Vorlage für die Kinderliste speichern", "-", "Kinder aus KiTaPlus"}},
        ImportCase{"second pair only: no separator",
                   {{"importvar2name", Value("Zweiter")}, {"importvar2methode", Value("importZwei()")}},
                   "",
                   {"Vorlage für die Kinderliste speichern", "Zweiter"}},
        ImportCase{"call without a name",
                   {{"importvar1methode", Value("importKinder(1)")}},
                   "",
                   {"Bedarfsanmeldungen importieren (XML-Format)", "-", "Kinder aus Exceltabelle importieren",
                    "Vorlage für den Kinderimport speichern",
                    "Kinderliste (Name, Anschrift, Geburtsdatum) importieren",
                    "Vorlage für die Kinderliste speichern"}},
        ImportCase{"absence import without te F",
                   {{"importvar1name", Value("Fehlzeiten")},
                    {"importvar1methode", Value("ImportFehlzeiten('x.csv')")},
                    {"importvar3name", Value("Kinder")},
                    {"importvar3methode", Value("importKinder()")}},
                   "te:l",
                   {"-", "!Fehlzeiten", "Kinder"}},
        ImportCase{
            "absence import with te F",
            {{"importvar1name", Value("Fehlzeiten")}, {"importvar1methode", Value("IMPORTFEHLZEITEN()")}},
            "te:lF",
            {"-", "Fehlzeiten"}}),
    [](const ::testing::TestParamInfo<ImportCase> &info) { return "case" + std::to_string(info.index); });

// For a refused text, name and args stay empty and are not compared.
struct CallCase
{
    QString text;
    bool ok;
    QString name;
    QList<Value> args;
};

TEST(CommandCalls, OnlyANameWithLiteralArgumentsIsACall)
{
    // In the third text the leading = is dropped, 2 becomes a 64-bit integer and .T. a true value.
    // In the fifth, the comma inside the quotes does not split the argument. Refused are variables
    // as arguments, anything after the closing bracket, an open quote, a name starting with a
    // digit and empty text.
    const QList<CallCase> cases = {
        {"importKinder", true, "importKinder", {}},
        {"importKinder()", true, "importKinder", {}},
        {"=ImportFehlzeiten('C:\\daten\\f.csv', 2, .T.)",
         true,
         "ImportFehlzeiten",
         {Value("C:\\daten\\f.csv"), Value(qint64(2)), Value(true)}},
        {"DO importx WITH 1", false, {}, {}},
        {"do boImport.run(\"a,b\", -1.5, .f.)",
         true,
         "boImport.run",
         {Value("a,b"), Value(-1.5), Value(false)}},
        {"importKinder(x)", false, {}, {}},
        {"importKinder('a') + quit()", false, {}, {}},
        {"importKinder('a'); clear_db()", false, {}, {}},
        {"importKinder('unclosed)", false, {}, {}},
        {"1abc()", false, {}, {}},
        {"", false, {}, {}},
    };
    for (const CallCase &c : cases) {
        const auto call = parseCommandCall(c.text);
        // A fatal check, because the lines below dereference the call and would have nothing to
        // read if parsing had failed.
        ASSERT_EQ(call.has_value(), c.ok) << c.text.toStdString();
        if (!c.ok)
            continue;
        EXPECT_EQ(call->name, c.name);
        EXPECT_EQ(call->args, c.args) << c.text.toStdString();
    }
}

TEST(CommandCalls, ImportBarsRunOnlyRegisteredOperations)
{
    test::TestClient client;
    // This registry is shared by the process, and the handler added below refers to the local
    // variable got; it has to be removed before the test ends.
    CommandRegistry &r = commandRegistry();
    QList<Value> got;
    r.add("importKinder", [&got](const QList<Value> &args) {
        got = args;
        return true;
    });
    // The lookup ignores case and surrounding blanks: "importkinder" reaches the handler
    // registered as "importKinder".
    EXPECT_TRUE(runImportCall(" importkinder('kinder.xml', 3) "));
    EXPECT_EQ(got, (QList<Value>{Value("kinder.xml"), Value(qint64(3))}));
    // Text that is not a plain call, and names nobody registered, run nothing.
    got.clear();
    // One message for each of the two refused calls, announced before they run; satisfied() at the
    // end checks that both came.
    client.prompter.expectMessage("Diese Funktion ist in dieser Version nicht verfügbar.")
        .expectMessage("Diese Funktion ist in dieser Version nicht verfügbar.");
    // Refused because the text is an expression. The next call parses as a plain call but its name
    // is not registered; the user gets the same message for both.
    EXPECT_FALSE(runImportCall("importKinder('a') .OR. importKinder('b')"));
    EXPECT_FALSE(runImportCall("importUnbekannt()"));
    EXPECT_TRUE(got.isEmpty());
    EXPECT_TRUE(client.prompter.satisfied()) << client.prompter.unexpected().join("\n").toStdString();
    r.remove("importKinder");
}

TEST(CommandCalls, TheClientOverviewIsACallOfThePromptForGlobalUsers)
{
    test::TestClient client;
    MenuCase mc{QString()};
    // A local registry, so the prompt's commands need no removal afterwards.
    CommandRegistry r;
    registerPromptCommands(r);
    ASSERT_TRUE(r.contains("showMandantenStatistik"));
    ASSERT_TRUE(r.contains("printMandantenStatistik"));
    client.prompter.expectMessage("Sie haben keine Berechtigung für diese Auswertung.")
        .expectMessage("Sie haben keine Berechtigung für diese Auswertung.");
    const auto call = parseCommandCall("showMandantenStatistik()");
    ASSERT_TRUE(call.has_value());
    // The result is true although the user, who is not global here, gets the refusal message: it
    // does not tell whether the evaluation was shown.
    EXPECT_TRUE(r.run(*call));
    EXPECT_TRUE(r.run("printMandantenStatistik", {Value(false)}));
    EXPECT_TRUE(client.prompter.satisfied()) << client.prompter.unexpected().join("\n").toStdString();
}

TEST(MenuClients, GesamtCountsTheClientsOfTheGroupFromTheSystemTables)
{
    test::TestClient client(test::ClientSetup().systemTables());
    ASSERT_TRUE(client.ok) << client.error.toStdString();
    MenuCase mc{QString()};
    // Takes out the fixed count MenuCase installed, so the menu has to count from the tables. It
    // must come after mc is constructed.
    menuServices().clientCount = {};
    mc.app.lmultipledatabases = false;
    Connection &c = client.db();
    // The client table as the client manager keeps it, as far as the menu reads it.
    ASSERT_TRUE(c.exec("CREATE TABLE sys.sysman (mannr INTEGER, id TEXT, parentnr INTEGER, kname TEXT, "
                       "portalid TEXT)"));
    // A parent of 0 makes a client of its own; another number makes an area of that client. A
    // failing ASSERT inside the lambda leaves the lambda, not the test.
    auto addClient = [&c](int nr, int parent) {
        ASSERT_TRUE(c.exec("INSERT INTO sys.sysman (mannr, id, parentnr) VALUES (?, ?, ?)",
                           {Value(qint64(nr)), Value(QString("M%1").arg(nr)), Value(qint64(parent))}))
            << c.lastError().toStdString();
    };
    // The key is built from both numbers, so client 1 in group 1 gets 11 and client 2 in group 2
    // gets 22; this stays unique for groups below 10.
    auto member = [&c](int nr, int group) {
        ASSERT_TRUE(c.exec("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (?, ?, ?)",
                           {Value(qint64(nr * 10 + group)), Value(qint64(nr)), Value(qint64(group))}))
            << c.lastError().toStdString();
    };
    addClient(1, 0);
    addClient(5, 1); // an area of client 1
    // Two rows but one client: the area with parent 1 is not counted, so Gesamt stays away.
    EXPECT_EQ(countClientsOfGroup(), 1);
    EXPECT_FALSE(pads(mainMenuDefinition()).contains("Gesamt"));
    addClient(2, 0);
    member(1, 1);
    member(2, 2);
    // Group 1 holds client 1 alone, giving 1; group number 0 counts across the groups and gives 2.
    mc.app.nmangroupnr = 1;
    EXPECT_EQ(countClientsOfGroup(), 1);
    mc.app.nmangroupnr = 0;
    EXPECT_EQ(countClientsOfGroup(), 2);
    EXPECT_TRUE(pads(mainMenuDefinition()).contains("Gesamt"));
    // One database per client on local tables: never.
    mc.app.lmultipledatabases = true;
    // The tables still hold two clients; the mode alone removes the pad.
    EXPECT_FALSE(pads(mainMenuDefinition()).contains("Gesamt"));
}

TEST(MenuHelp, OnlineHelpOfTheHostedInstallation)
{
    // The drive letter is put in upper case, and the customer's folder with its bin is replaced by
    // the shared help folder beside it. A path of another form simply gets the help path appended.
    EXPECT_EQ(webOnlineHelpFile("o:\\qarnprg_oo\\kunde7\\bin\\"),
              "O:\\qarnprg_oo\\VelnarDIVA\\help\\manual\\help_toc.html");
    EXPECT_EQ(webOnlineHelpFile("/opt/kita/"), "/opt/kita/help/manual/help_toc.html");
}

// The first three fields are the input, the rest the state expected after set().
struct YearCase
{
    int jahr;
    QString mode;
    bool extended;
    int njahr;
    QString cmode;
    bool toggle;
    QString caption;
};

TEST(AnalyseYear, SetAppliesTheModeRules)
{
    // A fixed day keeps the results independent of the date the test runs on.
    const QDate today(2025, 5, 10);
    // Year 0 with no mode gives 2023 and "K" for this day. "V" holds for 2013 but turns into "K"
    // for 2015, and 2012 is forced to "B" with the toggle disabled. "B" becomes "E" for 2018 when
    // extended is set, but not for 2016.
    const QList<YearCase> cases = {
        {0, "", false, 2023, "K", true, "Kalenderjahr"},
        {2012, "K", false, 2012, "B", false, "Kitajahr"},
        {2015, "V", false, 2015, "K", true, "Kalenderjahr"},
        {2013, "V", false, 2013, "V", true, "verl. Kitajahr"},
        {2018, "B", true, 2018, "E", true, "Kitajahr"},
        {2018, "B", false, 2018, "B", true, "Kitajahr"},
        {2016, "B", true, 2016, "B", true, "Kitajahr"},
    };
    for (const YearCase &c : cases) {
        AnalyseYearState s(today, c.extended);
        s.set(c.jahr, c.mode);
        EXPECT_EQ(s.njahr, c.njahr) << c.jahr;
        EXPECT_EQ(s.cmode, c.cmode) << c.jahr << c.mode.toStdString();
        EXPECT_EQ(s.toggleEnabled, c.toggle) << c.jahr;
        EXPECT_EQ(s.toggleCaption, c.caption) << c.jahr;
    }
    AnalyseYearState s(today);
    s.set(2015, "B");
    // An unknown mode is ignored and the previous one stays.
    s.setanalysemode("X");
    EXPECT_EQ(s.cmode, "B");
}

TEST(AnalyseYear, Toggle)
{
    // In October of the year after njahr the calendar year moves on before the Didi year.
    AnalyseYearState oct(QDate(2025, 10, 3), true);
    // Going from "K" in 2024 the year moves to 2025, and extended turns the new mode into "E". In
    // May, below, the year stays 2024.
    oct.set(2024, "K");
    oct.toggle();
    EXPECT_EQ(oct.njahr, 2025);
    EXPECT_EQ(oct.cmode, "E");
    oct.toggle();
    EXPECT_EQ(oct.cmode, "K");

    AnalyseYearState may(QDate(2025, 5, 3));
    may.set(2024, "K");
    may.toggle();
    EXPECT_EQ(may.njahr, 2024);
    EXPECT_EQ(may.cmode, "B");

    AnalyseYearState y13(QDate(2016, 5, 3));
    // 2013 has three modes, so toggling passes through "V" on the way from "K" to "B" instead of
    // switching between two.
    y13.set(2013, "K");
    y13.toggle();
    EXPECT_EQ(y13.cmode, "V");
    EXPECT_EQ(y13.toggleCaption, "verl. Kitajahr");
    y13.toggle();
    EXPECT_EQ(y13.cmode, "B");
}

TEST(AnalyseYear, YearButtonsAndLabel)
{
    KitaYearState k;
    k.today = QDate(2016, 3, 1);
    k.nyear = 2014;
    k.cmode = "K";
    // In mode "K" the label is one year above nyear, 2014 giving "2015"; in "V" it names both
    // years, 2013 giving "2013 / 2014".
    EXPECT_EQ(k.label(), "2015");
    // Stepping back from "K" of 2014 arrives at "V" of 2013, and the next step changes the mode to
    // "B". The two next() calls below retrace this path, so 2013 takes extra clicks in both
    // directions.
    EXPECT_TRUE(k.previous());
    EXPECT_EQ(k.nyear, 2013);
    EXPECT_EQ(k.cmode, "V");
    EXPECT_EQ(k.label(), "2013 / 2014");
    EXPECT_TRUE(k.previous());
    EXPECT_EQ(k.cmode, "B");
    EXPECT_TRUE(k.next());
    EXPECT_EQ(k.cmode, "V");
    EXPECT_TRUE(k.next());
    EXPECT_EQ(k.cmode, "K");
    // Eight years back, four ahead.
    k.nyear = 2008;
    // With today in 2016, 2008 and 2020 are the outermost years; a step beyond either is refused
    // with false.
    EXPECT_FALSE(k.previous());
    k.nyear = 2020;
    EXPECT_FALSE(k.next());

    // The year selector's buttons bring "E" back where it applies.
    AnalyseYearState s(QDate(2025, 5, 1), true);
    // Asking for "B" already yields "E" here, which the fatal check confirms, since the year
    // change below is about keeping that mode.
    s.set(2017, "B");
    ASSERT_EQ(s.cmode, "E");
    s.yearChanged(2018);
    EXPECT_EQ(s.cmode, "E");
}

} // namespace
} // namespace kita
