/*
 * Defines the settings of the imports in one table and reads and writes their texts in the ini
 * stores. Each definition says which store its value belongs to, and importIni turns that into the
 * user's or the system's ini. importText reads a value and falls back to a default when it is
 * blank; storeImportText writes through the same choice of ini, so both work on the same place.
 * kRows lists the members of the table for code that goes through all of them, and kJoined hands
 * the table on while the program's globals are set up.
 */
#include "imports/importsettings.h"

#include "app/settings.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/platformdefaults.h"

namespace kita {

// The table is built on the first call and lives until the program ends, so a reference to one of
// its rows may be kept. As a local static it is also ready for a call made while other globals are
// still being set up, and two threads calling at once get the same table. The rows are designated
// initializers, which C++ wants in the order the members are declared: a new row goes where its
// member stands in ImportSettingDefs, and the member has to be added to kRows as well.
const ImportSettingDefs &importSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // Group names that several rows share; a row of another group spells its own out, such as
    // ImportMBHalvik. The key that follows the group is not unique by itself: Startdatum occurs
    // under ImportDATEV, ImportKORVA and ImportMBSarnowAlt, and UTF8Format under ExportSAPGP,
    // ImportSAPGP and ImportSAPPERSONAL. It takes group and key together to tell such rows apart.
    // Changing one of these texts changes the group of all the rows that use it.
    const QString imp = "Import", datev = "ImportDATEV", jvl = "ImportJvl_MAN",
                  sarnowalt = "ImportMBSarnowAlt";
    // clang-format off
    static const ImportSettingDefs defs{
        .quellpfad = setting("txtQuellPfad", St::System, imp, "QuellPfad", "Quellpfad der Anmeldungen (XML)", Ty::Folder),
        .zielpfad = setting("txtZielPfad", St::System, imp, "ZielPfad", "Zielpfad der verarbeiteten Anmeldungen", Ty::Folder),
        // Where older installations read the staff set from the root of drive C.
        .mabpfad = setting("txtMABPfad", St::System, imp, "MABPfad", "Ordner des Personaldatensatzes", Ty::Folder)
            .defaultFrom([] { return Value(defaultDocumentsFolder()); }),
        .genimportpfad = setting("txtGenImportPfad", St::User, imp, "GenImportPfad", "Ordner der letzten Importdatei", Ty::Folder)
            .defaultFrom([] { return Value(appContext().path(Folder::Tmp)); }),
        .sapimportpfad = setting("txtSAPImportPfad", St::User, imp, "SAPImportPfad", "Ordner der letzten SAP-Datei", Ty::Folder)
            .defaultFrom([] { return Value(appContext().path(Folder::Tmp)); }),
        .easykidpfad = setting("txtEasyKidPfad", St::User, imp, "EasyKidPfad", "Ordner der EasyKid-Tabelle", Ty::Folder),
        .easykidgebuehren = setting("txtEasyKidGebuehren", St::User, imp, "EasyKidGebuehren", "Gebührentabelle", Ty::Text, ""),
        .easykidplz = setting("txtEasyKidPLZ", St::User, imp, "EasyKidPLZ", "Postleitzahl des Bezirksamts", Ty::Text, ""),
        .easykidkigahort = setting("txtEasyKidKigaHort", St::User, imp, "EasyKidKigaHort", "Bezeichnung für Kindergarten und Hort", Ty::Text, ""),
        .easykidverwaltungsmonat = setting("txtEasyKidVerwaltungsmonat", St::User, imp, "EasyKidVerwaltungsmonat", "Verwaltungsmonat",
                Ty::Text, ""),
        .debitorennummern = setting("chbDebitorenNummern", St::System, imp, "DebitorenNummern", "Debitorennummern übernehmen")
            .defaultFrom([] { return Value(opt::debitorennummern.value().toBool()); }),
        .datevpfad = setting("txtDATEVPfad", St::System, datev, "Pfad", "Ordner der DATEV-Datei", Ty::Folder)
            .defaultFrom([] { return Value(appContext().path(Folder::Data)); }),
        .datevdatei = setting("txtDATEVDatei", St::System, datev, "Datei", "DATEV-Datei", Ty::Text, ""),
        .datevstartdatum = setting("txtDATEVStartdatum", St::System, datev, "Startdatum", "Beginn (TT.MM.JJJJ)", Ty::Text, ""),
        .datevbeitragsart = setting("txtDATEVBeitragsart", St::System, datev, "Beitragsart", "Beitragsart", Ty::Text, ""),
        .datevbeitragsschema = setting("txtDATEVBeitragsschema", St::System, datev, "Beitragsschema", "Beitragsschema", Ty::Text, ""),
        .halvikbeginn = setting("txtHalvikBeginn", St::System, "ImportMBHalvik", "Beginn", "Beginn (TT.MM.JJJJ)", Ty::Text, ""),
        .korvastartdatum = setting("txtKORVAStartdatum", St::System, "ImportKORVA", "Startdatum", "Beginn (TT.MM.JJJJ)", Ty::Text, ""),
        .sapgpzielpfad = setting("txtSAPGPZielPfad", St::System, "ExportSAPGP", "ZielPfad", "Zielpfad des Geschäftspartnerexports", Ty::Text, ""),
        .sapgputf8export = setting("chbSAPGPUTF8Export", St::System, "ExportSAPGP", "UTF8Format", "Export im UTF-8-Format", Ty::Switch, true),
        .sapgputf8import = setting("chbSAPGPUTF8Import", St::System, "ImportSAPGP", "UTF8Format", "Import im UTF-8-Format", Ty::Switch, true),
        .sappersonalutf8 = setting("chbSAPPersonalUTF8", St::System, "ImportSAPPERSONAL", "UTF8Format", "Import im UTF-8-Format"),
        .halvikbetrag = setting("txtHalvikBetrag", St::System, "ImportMBHalvik", "Betrag", "Betrag der Beitragsart", Ty::Text, ""),
        .mandatsimportverzeichnis = setting("txtMandatsimportverzeichnis", St::User, "Allgemein", "Mandatsimportverzeichnis",
                "Ordner der zuletzt importierten Mandate", Ty::Text, ""),
        .exportverzeichnis = setting("txtExportverzeichnis", St::User, "Allgemein", "Exportverzeichnis", "Ordner der Stammdaten",
                Ty::Text, ""),
        .pkfile = setting("txtPKFile", St::User, imp, "PKFile", "Importdatei mit PK- und FAD-Nummern", Ty::Text, ""),
        .objfile = setting("txtObjFile", St::User, imp, "ObjFile", "Importdatei mit PK- und Objektnummern", Ty::Text, ""),
        .jvlort = setting("txtJvlOrt", St::System, jvl, "Ort", "Ort", Ty::Text, ""),
        .jvlvorwahl = setting("txtJvlVorwahl", St::System, jvl, "Vorwahl", "Vorwahl", Ty::Text, ""),
        .jvltraegername = setting("txtJvlTraegerName", St::System, jvl, "TraegerName", "Name des Trägers", Ty::Text, ""),
        .jvltraegername2 = setting("txtJvlTraegerName2", St::System, jvl, "TraegerName2", "Name des Trägers (2. Zeile)", Ty::Text, ""),
        .jvltraegerstrasse = setting("txtJvlTraegerStrasse", St::System, jvl, "TraegerStrasse", "Straße des Trägers", Ty::Text, ""),
        .jvltraegerplz = setting("txtJvlTraegerPLZ", St::System, jvl, "TraegerPLZ", "Postleitzahl des Trägers", Ty::Text, ""),
        .jvltraegerort = setting("txtJvlTraegerOrt", St::System, jvl, "TraegerOrt", "Ort des Trägers", Ty::Text, ""),
        .jvltraegeremail = setting("txtJvlTraegerEmail", St::System, jvl, "TraegerEmail", "E-Mail des Trägers", Ty::Text, ""),
        .jvltraegeransprechpartner = setting("txtJvlTraegerAnsprechpartner", St::System, jvl, "TraegerAnsprechpartner", "Ansprechpartner des Trägers", Ty::Text, ""),
        .jvltraegervertreter = setting("txtJvlTraegerVertreter", St::System, jvl, "TraegerVertreter", "Vertreter des Trägers", Ty::Text, ""),
        .jvldsborganisation = setting("txtJvlDSBOrganisation", St::System, jvl, "DSBOrganisation", "Organisation des Datenschutzbeauftragten", Ty::Text, ""),
        .jvldsbabteilung = setting("txtJvlDSBAbteilung", St::System, jvl, "DSBAbteilung", "Abteilung des Datenschutzbeauftragten", Ty::Text, ""),
        .jvldsbstrasse = setting("txtJvlDSBStrasse", St::System, jvl, "DSBStrasse", "Straße des Datenschutzbeauftragten", Ty::Text, ""),
        .jvldsbplzort = setting("txtJvlDSBPLZOrt", St::System, jvl, "DSBPLZOrt", "PLZ und Ort des Datenschutzbeauftragten", Ty::Text, ""),
        .jvlstatregion = setting("txtJvlStatRegion", St::System, jvl, "StatRegion", "Statistikregion", Ty::Text, ""),
        .sarnowvon = setting("txtSarnowVon", St::System, "ImportMBSarnow", "Von", "Beginn (TT.MM.JJJJ)", Ty::Text, "01.09.2025"),
        .sarnowbis = setting("txtSarnowBis", St::System, "ImportMBSarnow", "Bis", "Ende (TT.MM.JJJJ)", Ty::Text, "31.08.2026"),
        .sarnowaltpfad = setting("txtSarnowAltPfad", St::System, sarnowalt, "Pfad", "Ordner der Sarnow-Tabelle", Ty::Text, "")
            .defaultFrom([] { return Value(appContext().path(Folder::Data)); }),
        .sarnowaltdatei = setting("txtSarnowAltDatei", St::System, sarnowalt, "Datei", "Sarnow-Tabelle", Ty::Text, "MBSarnow.xlsx"),
        .sarnowaltschule = setting("txtSarnowAltSchule", St::System, sarnowalt, "Schule", "Schule des Blatts", Ty::Text, ""),
        .sarnowaltstartdatum = setting("txtSarnowAltStartdatum", St::System, sarnowalt, "Startdatum", "Beginn (TT.MM.JJJJ)", Ty::Text,
                "01.09.2021"),
        .sarnowaltbeitragsartkurz = setting("txtSarnowAltBeitragsartKurz", St::System, sarnowalt, "BeitragsartKurz",
                "Beitragsart der kurzen Betreuung", Ty::Text, "1"),
        .sarnowaltbeitragsartlang = setting("txtSarnowAltBeitragsartLang", St::System, sarnowalt, "BeitragsartLang",
                "Beitragsart der langen Betreuung", Ty::Text, "6"),
        .sarnowaltbeitragsartverl = setting("txtSarnowAltBeitragsartVerl", St::System, sarnowalt, "BeitragsartVerl",
                "Beitragsart der verlängerten Betreuung", Ty::Text, "11"),
        .sarnowaltbeitragsartbefreiung = setting("txtSarnowAltBeitragsartBefreiung", St::System, sarnowalt, "BeitragsartBefreiung",
                "Beitragsart der Befreiung", Ty::Text, "17"),
        .sarnowaltbeitragsschema = setting("txtSarnowAltBeitragsschema", St::System, sarnowalt, "Beitragsschema", "Beitragsschema",
                Ty::Text, "1"),
        .nupianpfad = setting("txtNupianPfad", St::System, imp, "NupianPfad", "Ordner der Nupian-Tabellen", Ty::Text, "")
            .defaultFrom([] { return Value(appContext().path(Folder::Tmp)); }),
        .nupiankinderdatei = setting("txtNupianKinderdatei", St::System, imp, "NupianKinderdatei", "Tabelle der Kinder", Ty::Text,
                "Kinder.xlsx"),
        .nupianpersonaldatei = setting("txtNupianPersonaldatei", St::System, imp, "NupianPersonaldatei", "Tabelle des Personals",
                Ty::Text, "Personal.xlsx"),
        .nupiantraeger = setting("txtNupianTraeger", St::System, imp, "NupianTraeger", "Träger", Ty::Text, ""),
        .windivapfad = setting("txtWinDivaPfad", St::User, imp, "WinDivaPfad", "Ordner der WinDIVA-Exporte", Ty::Text, ""),
    };
    // clang-format on
    return defs;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef ImportSettingDefs::*kRows[] = {&ImportSettingDefs::quellpfad,
                                                    &ImportSettingDefs::zielpfad,
                                                    &ImportSettingDefs::mabpfad,
                                                    &ImportSettingDefs::genimportpfad,
                                                    &ImportSettingDefs::sapimportpfad,
                                                    &ImportSettingDefs::easykidpfad,
                                                    &ImportSettingDefs::easykidgebuehren,
                                                    &ImportSettingDefs::easykidplz,
                                                    &ImportSettingDefs::easykidkigahort,
                                                    &ImportSettingDefs::easykidverwaltungsmonat,
                                                    &ImportSettingDefs::debitorennummern,
                                                    &ImportSettingDefs::datevpfad,
                                                    &ImportSettingDefs::datevdatei,
                                                    &ImportSettingDefs::datevstartdatum,
                                                    &ImportSettingDefs::datevbeitragsart,
                                                    &ImportSettingDefs::datevbeitragsschema,
                                                    &ImportSettingDefs::halvikbeginn,
                                                    &ImportSettingDefs::korvastartdatum,
                                                    &ImportSettingDefs::sapgpzielpfad,
                                                    &ImportSettingDefs::sapgputf8export,
                                                    &ImportSettingDefs::sapgputf8import,
                                                    &ImportSettingDefs::sappersonalutf8,
                                                    &ImportSettingDefs::halvikbetrag,
                                                    &ImportSettingDefs::mandatsimportverzeichnis,
                                                    &ImportSettingDefs::exportverzeichnis,
                                                    &ImportSettingDefs::pkfile,
                                                    &ImportSettingDefs::objfile,
                                                    &ImportSettingDefs::jvlort,
                                                    &ImportSettingDefs::jvlvorwahl,
                                                    &ImportSettingDefs::jvltraegername,
                                                    &ImportSettingDefs::jvltraegername2,
                                                    &ImportSettingDefs::jvltraegerstrasse,
                                                    &ImportSettingDefs::jvltraegerplz,
                                                    &ImportSettingDefs::jvltraegerort,
                                                    &ImportSettingDefs::jvltraegeremail,
                                                    &ImportSettingDefs::jvltraegeransprechpartner,
                                                    &ImportSettingDefs::jvltraegervertreter,
                                                    &ImportSettingDefs::jvldsborganisation,
                                                    &ImportSettingDefs::jvldsbabteilung,
                                                    &ImportSettingDefs::jvldsbstrasse,
                                                    &ImportSettingDefs::jvldsbplzort,
                                                    &ImportSettingDefs::jvlstatregion,
                                                    &ImportSettingDefs::sarnowvon,
                                                    &ImportSettingDefs::sarnowbis,
                                                    &ImportSettingDefs::sarnowaltpfad,
                                                    &ImportSettingDefs::sarnowaltdatei,
                                                    &ImportSettingDefs::sarnowaltschule,
                                                    &ImportSettingDefs::sarnowaltstartdatum,
                                                    &ImportSettingDefs::sarnowaltbeitragsartkurz,
                                                    &ImportSettingDefs::sarnowaltbeitragsartlang,
                                                    &ImportSettingDefs::sarnowaltbeitragsartverl,
                                                    &ImportSettingDefs::sarnowaltbeitragsartbefreiung,
                                                    &ImportSettingDefs::sarnowaltbeitragsschema,
                                                    &ImportSettingDefs::nupianpfad,
                                                    &ImportSettingDefs::nupiankinderdatei,
                                                    &ImportSettingDefs::nupianpersonaldatei,
                                                    &ImportSettingDefs::nupiantraeger,
                                                    &ImportSettingDefs::windivapfad};
// kRows is constexpr so that it can be checked here while compiling. The check sees the member
// pointers alone, not the definitions behind them: it tells that a member is missing from the
// list, but not whether its row in importSettingDefs has the right key, store or default. After
// adding a member, a build that stops here means the list was forgotten.
static_assert(everyMemberOnce(kRows), "kRows does not name every member of ImportSettingDefs once");

// The value is of no interest, hence maybe_unused; the variable exists so that the call runs when
// the globals of this file are set up, without anyone having to call it. What is passed is a
// function and not the finished list, so the table need not exist yet at this point, and
// importSettingDefs builds it when first asked. The call depends on this file being linked in,
// which any use of importSettingDefs brings about, as it is defined here too.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("ImportSettingDefs"), [] { return importSettingDefs().all(); });

} // namespace

// The pointers lead to the members of this very object and not to copies, so they are good for as
// long as it lives. For the table of importSettingDefs that is until the program ends; the list of
// a temporary copy of the table must not be kept.
QList<const SettingDef *> ImportSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

namespace {

// Reading and writing both choose their ini here, so that the two cannot drift apart. The choice
// hangs on the definition alone: txtEasyKidPLZ is kept per user and goes to the user's ini,
// txtDATEVDatei is kept for the system and goes to the system's. Moving a definition to the other
// store therefore moves its reading and its writing together, but not a text already stored.
const IniProfile &importIni(const SettingDef &d)
{
    // User is the one store tested for; any other value of SettingStore ends in the system's ini.
    // A further kind of store would need its own case here.
    return appContext().ini(d.store == SettingStore::User ? IniScope::User : IniScope::System);
}

} // namespace

// For callers content with the default of the definition. With nothing stored,
// txtNupianKinderdatei gives Kinder.xlsx, and a definition without a fixed text may compute its
// default, as txtDATEVPfad does with the data folder of the program. An empty result is possible
// and means that neither a text nor a default is there, so the caller has to be ready for it.
QString importText(const SettingDef &d)
{
    // The default is worked out before the store is read, so it is asked for even when a stored
    // text then takes its place. It is trimmed here because the other overload returns its default
    // untouched.
    return importText(d, d.defaultValue().toString().trimmed());
}

// For callers that bring their own default, which then replaces the one of the definition
// altogether. txtSarnowAltBeitragsartKurz has 1 in the table; called with 3 and nothing stored,
// this gives 3. ownDefault comes back exactly as passed, blanks included, while a stored text is
// trimmed.
QString importText(const SettingDef &d, const QString &ownDefault)
{
    // The empty text is passed in place of a default so that the next line alone decides about
    // falling back, by one rule for both overloads.
    const QString stored = IniRows(importIni(d)).text(d, QString()).trimmed();
    // A stored text of nothing but blanks is empty after trimming and counts as not set. So a
    // setting that has a default cannot be switched off by clearing it: if txtNupianPersonaldatei
    // is stored as blanks, the next read gives Personal.xlsx again. A caller that must tell
    // cleared from unset cannot do so through this function.
    return stored.isEmpty() ? ownDefault : stored;
}

// Writes the text as given, without trimming or checking it against the type of the definition;
// blanks at the ends are dropped when importText reads it. The result is that of the write, and a
// caller should look at it before telling the user that the setting is kept.
bool storeImportText(const SettingDef &d, const QString &value)
{
    // No copy of the value is held in this file, so there is nothing else to bring up to date
    // after the write: the next importText goes through the ini again.
    return IniRows(importIni(d)).write(d, Value(value));
}

} // namespace kita
