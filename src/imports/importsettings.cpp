#include "imports/importsettings.h"

#include "util/appcontext.h"
#include "util/options.h"
#include "util/platformdefaults.h"

namespace kita {

const ImportSettingDefs &importSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    const QString imp = "Import", datev = "ImportDATEV";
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
                                                    &ImportSettingDefs::objfile};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of ImportSettingDefs once");

[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("ImportSettingDefs"), [] { return importSettingDefs().all(); });

} // namespace

QList<const SettingDef *> ImportSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

namespace {

const IniProfile &importIni(const SettingDef &d)
{
    return appContext().ini(d.store == SettingStore::User ? IniScope::User : IniScope::System);
}

} // namespace

QString importText(const SettingDef &d)
{
    return importText(d, d.defaultValue().toString().trimmed());
}

QString importText(const SettingDef &d, const QString &ownDefault)
{
    const QString stored = importIni(d).get(d.section, d.key).trimmed();
    return stored.isEmpty() ? ownDefault : stored;
}

bool storeImportText(const SettingDef &d, const QString &value)
{
    return importIni(d).set(d.section, d.key, Value(value));
}

} // namespace kita
