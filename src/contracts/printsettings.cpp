/*
 * Holds the table of the print settings and the functions that read and write them in the ini
 * profiles. A row names its store, section, key, type and default; callers take a row from
 * printSettingDefs and pass it to printText, printFlag or printNumber, or to storePrint to save a
 * value. printKeyed and printDefaulted make changed copies of a row for one lookup and leave the
 * shared table as it is. kRows lists the rows a second time as member pointers, which lets all
 * walk them and lets the compiler check that none was left out.
 */
#include "contracts/printsettings.h"

#include "util/appcontext.h"
#include "util/options.h"
#include "util/strings.h"

#include <QDir>

namespace kita {

namespace {

using St = SettingStore;
using Ty = SettingType;

// Translates the store named in a row into the scope the application context knows. The group
// profile is the default branch, so a store without a case of its own is read from and written to
// the group's settings; a new store therefore needs its case here.
IniScope scopeOf(SettingStore s)
{
    switch (s) {
    case St::System:
        return IniScope::System;
    case St::Workstation:
        return IniScope::Workstation;
    case St::User:
        return IniScope::User;
    default:
        return IniScope::Group;
    }
}

// The one place where a store becomes a profile, used for reading and writing alike, so a value is
// saved where its row is read first. The reference is fetched anew on each access and not kept.
const IniProfile &iniOf(SettingStore s)
{
    return appContext().ini(scopeOf(s));
}

// On unless switched off; in the Qarn edition off unless switched on.
Value onOutsideQarn()
{
    // The rows receive this function and not its result, so the edition is asked when the function
    // is called and not while the row is being written down.
    return Value(!istrue(opt::lqarn.value()));
}

} // namespace

// The table is built on the first call and then shared, which lets code that runs during start-up
// use it whatever the order in which source files are initialised. The initialisers have to stand
// in the order the fields are declared. Section and key may repeat as long as the store differs:
// PDFExportPfad exists once for the system and once for the user, with separate control names.
// FormatVertrag and VertragsFormat, on the other hand, are two keys, one defaulting to an empty
// text and the other to 1. The default for the provider's signature line holds RTF escapes and
// belongs in RTF text.
const PrintSettingDefs &printSettingDefs()
{
    // clang-format off
    static const PrintSettingDefs defs{
        .vertragkuendigung = setting("txtVertragKuendigung", St::Group, "Drucken", "VertragKuendigung", "Kündigungsfrist (1 Monat, 3 zum Quartal)", Ty::Text, "1"),
        .vertragsunterzeichner = setting("txtVertragsunterzeichner", St::System, "Drucken", "Vertragsunterzeichner", "Unterzeichner des Vertrags", Ty::Text,
                "Unterschrift der Eltern / Personensorgeberechtigten"),
        .vertragsunterztraeger = setting("txtVertragsunterzTraeger", St::System, "Drucken", "VertragsunterzTraeger", "Unterzeichner des Trägers", Ty::Text,
                "Unterschrift f\\'fcr den Tr\\'e4ger"),
        .anlagennummer = setting("chbAnlagenNummer", St::System, "Drucken", "AnlagenNummer", "Anlagen nummerieren"),
        .ktoinhbeitragszahler = setting("txtKtoInhBeitragszahler", St::Group, "Drucken", "KtoInhBeitragszahler", "Kontoinhaber ist Beitragszahler", Ty::Text, "1"),
        .beideebschuldner = setting("chbBeideEBSchuldner", St::Group, "Drucken", "BeideEBSchuldner", "Beide Eltern Beitragsschuldner"),
        .bescheidjeschuldnerbeiabwadresse = setting("chbBescheidJeSchuldnerBeiAbwAdresse", St::Group, "Drucken", "BescheidJeSchuldnerBeiAbwAdresse",
                "Bescheid je Schuldner bei abweichender Adresse"),
        .faktor2krippe = setting("chbFaktor2Krippe", St::Group, "Drucken", "Faktor2Krippe", "Faktor 2 für Krippenkinder"),
        .ohnefreiwilligeelternangaben = setting("chbOhneFreiwilligeElternAngaben", St::Group, "Drucken", "OhneFreiwilligeElternAngaben",
                "Ohne freiwillige Angaben der Eltern"),
        .ebvlastschrift = setting("chbEBVLastschrift", St::Group, "Drucken", "EBVLastschrift", "Lastschrifteinzug", Ty::Switch, true),
        .ebvueberw = setting("chbEBVUeberw", St::Group, "Drucken", "EBVUeberw", "Überweisung").defaultFrom(onOutsideQarn),
        .ebvbarzahlung = setting("chbEBVBarzahlung", St::Group, "Drucken", "EBVBarzahlung", "Barzahlung").defaultFrom(onOutsideQarn),
        .tberhebungszeitraum = setting("chbTBErhebungszeitraum", St::System, "Drucken", "TBErhebungszeitraum", "Erhebungszeitraum als Textbaustein"),
        .vereinbarungausstandardschema = setting("chbVereinbarungAusStandardSchema", St::System, "Drucken", "VereinbarungAusStandardSchema",
                "Vereinbarung nur aus dem Standardschema"),
        .beitragbeivertragsdruckanlegen = setting("chbBeitragBeiVertragsdruckAnlegen", St::System, "Drucken", "BeitragBeiVertragsdruckAnlegen",
                "Beitrag beim Vertragsdruck anlegen"),
        .vertragsdruck = setting("txtVertragsdruck", St::System, "Allgemein", "Vertragsdruck", "Ausgabe des Vertragsdrucks", Ty::Text, "LL"),
        .formatvertrag = setting("txtFormatVertrag", St::Group, "Drucken", "FormatVertrag", "Format des Vertrags", Ty::Text, ""),
        .formatbescheid = setting("txtFormatBescheid", St::Group, "Drucken", "FormatBescheid", "Format des Bescheids", Ty::Text, ""),
        .formatanschreiben = setting("txtFormatAnschreiben", St::Group, "Drucken", "FormatAnschreiben", "Format des Anschreibens", Ty::Text, "standard-gb-s.lbl"),
        .formatkuendigung = setting("txtFormatKuendigung", St::Group, "Drucken", "FormatKuendigung", "Format der Kündigung", Ty::Text, "standard-gb-s.lbl"),
        .impfinfo = setting("txtImpfInfo", St::Group, "Drucken", "ImpfInfo", "Impfinformation drucken", Ty::Text, ""),
        .vertragsseitenid = setting("txtVertragsSeitenID", St::Group, "Drucken", "VertragsSeitenID", "Seitenkennung des Vertrags", Ty::Text, ""),
        .mitteilungbetreuungsgeld = setting("txtMitteilungBetreuungsgeld", St::Group, "Drucken", "MitteilungBetreuungsgeld", "Mitteilung Betreuungsgeld", Ty::Text, ""),
        .feriengebucht = setting("txtFerienGebucht", St::Group, "Drucken", "FerienGebucht", "Ferienbuchungen im Vertrag", Ty::Text, ""),
        .pdfexportpfad = setting("txtPDFExportPfad", St::System, "Drucken", "PDFExportPfad", "Ordner der PDF-Dateien", Ty::Folder, ""),
        .pdfexportpfaduser = setting("txtPDFExportPfadUser", St::User, "Drucken", "PDFExportPfad", "Ordner der PDF-Dateien", Ty::Folder)
            // The user's documents, where the closing message names the files; the
            // temporary folder only when there is no document folder.
            .defaultFrom([] {
                // A blank path counts as no path because of the trim. With the document folder
                // D:/Texte the default is D:/Texte/PDF; the subfolder is just named here, and
                // initpdffile creates it before the first file is written.
                const QString docs = opt::worddocpath().trimmed();
                return Value(docs.isEmpty() ? appContext().folder(u't')
                                            : QDir(docs).filePath(QStringLiteral("PDF")));
            }),
        .archiv = setting("txtArchiv", St::Group, "Drucken", "Archiv", "Archivparameter des Dokuments", Ty::Text, ""),
        .position = setting("txtPosition", St::Group, "Drucken", "Position", "Position auf der Seite", Ty::Text, ""),
        .vertragmailarchivoptionen = setting("chbVertragMailArchivOptionen", St::System, "Drucken", "VertragMailArchivOptionen", "Versand und Archiv anbieten"),
        .vertragmailversand = setting("chbVertragMailVersand", St::System, "Drucken", "VertragMailVersand", "E-Mail-Versand anbieten"),
        .vertragbsauswahl = setting("txtVertragBSAuswahl", St::Group, "Drucken", "VertragBSAuswahl", "Auswahl der Vertragsbestandteile", Ty::Text, "111"),
        .vertragsformat = setting("cboVertragsFormate", St::Group, "Drucken", "VertragsFormat", "Vertragsformat", Ty::Text, "1"),
        .bescheidformat = setting("cboBescheidFormate", St::Group, "Drucken", "BescheidFormat", "Bescheidformat", Ty::Text, "10"),
        .beitragsbescheid = setting("chbBeitragsBescheid", St::Group, "Drucken", "BeitragsBescheid", "Beitragsbescheid"),
        .anschreiben = setting("chbAnschreiben", St::Group, "Drucken", "Anschreiben", "Anschreiben"),
        .verlaengerungsvertrag = setting("chbVerlaengerungsvertrag", St::Group, "Drucken", "Verlaengerungsvertrag", "Verlängerungsvertrag"),
        .druckebeitragsbescheid = setting("chbDruckeBeitragsBescheid", St::Group, "Drucken", "DruckeBeitragsBescheid", "Beitragsbescheid statt Vorabankündigung"),
        .kuendigung = setting("chbKuendigung", St::Group, "Drucken", "Kuendigung", "Kündigung", Ty::Switch, true),
        .vertragsexemplare = setting("txtExemplare", St::Group, "Drucken", "VertragsExemplare", "Exemplare", Ty::Number, Value(qint64(1))).range(1, 9, 1),
        .exemplare = setting("txtExemplareJeArt", St::Group, "Drucken", "Exemplare", "Exemplare", Ty::Number, Value(qint64(1))).range(1, 9, 1),
        .leerseiten = setting("chbLeerseiten", St::User, "Drucken", "Leerseiten", "Leerseiten für Duplexdruck einfügen"),
        .seperateprintjobs = setting("chbSeperatePrintJobs", St::User, "Drucken", "SeperatePrintJobs", "Separate Druckaufträge"),
        .createpdffiles = setting("chbCreatePDFFiles", St::User, "Drucken", "CreatePDFFiles", "PDF-Dateien erzeugen"),
        .sendpermail = setting("chbSendPerMail", St::User, "Drucken", "SendPerMail", "Per E-Mail senden"),
        .addtoarchive = setting("chbAddToArchive", St::User, "Drucken", "AddToArchive", "Kopie in Archiv"),
    };
    // clang-format on
    return defs;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef PrintSettingDefs::*kRows[] = {&PrintSettingDefs::vertragkuendigung,
                                                   &PrintSettingDefs::vertragsunterzeichner,
                                                   &PrintSettingDefs::vertragsunterztraeger,
                                                   &PrintSettingDefs::anlagennummer,
                                                   &PrintSettingDefs::ktoinhbeitragszahler,
                                                   &PrintSettingDefs::beideebschuldner,
                                                   &PrintSettingDefs::bescheidjeschuldnerbeiabwadresse,
                                                   &PrintSettingDefs::faktor2krippe,
                                                   &PrintSettingDefs::ohnefreiwilligeelternangaben,
                                                   &PrintSettingDefs::ebvlastschrift,
                                                   &PrintSettingDefs::ebvueberw,
                                                   &PrintSettingDefs::ebvbarzahlung,
                                                   &PrintSettingDefs::tberhebungszeitraum,
                                                   &PrintSettingDefs::vereinbarungausstandardschema,
                                                   &PrintSettingDefs::beitragbeivertragsdruckanlegen,
                                                   &PrintSettingDefs::vertragsdruck,
                                                   &PrintSettingDefs::formatvertrag,
                                                   &PrintSettingDefs::formatbescheid,
                                                   &PrintSettingDefs::formatanschreiben,
                                                   &PrintSettingDefs::formatkuendigung,
                                                   &PrintSettingDefs::impfinfo,
                                                   &PrintSettingDefs::vertragsseitenid,
                                                   &PrintSettingDefs::mitteilungbetreuungsgeld,
                                                   &PrintSettingDefs::feriengebucht,
                                                   &PrintSettingDefs::pdfexportpfad,
                                                   &PrintSettingDefs::pdfexportpfaduser,
                                                   &PrintSettingDefs::archiv,
                                                   &PrintSettingDefs::position,
                                                   &PrintSettingDefs::vertragmailarchivoptionen,
                                                   &PrintSettingDefs::vertragmailversand,
                                                   &PrintSettingDefs::vertragbsauswahl,
                                                   &PrintSettingDefs::vertragsformat,
                                                   &PrintSettingDefs::bescheidformat,
                                                   &PrintSettingDefs::beitragsbescheid,
                                                   &PrintSettingDefs::anschreiben,
                                                   &PrintSettingDefs::verlaengerungsvertrag,
                                                   &PrintSettingDefs::druckebeitragsbescheid,
                                                   &PrintSettingDefs::kuendigung,
                                                   &PrintSettingDefs::vertragsexemplare,
                                                   &PrintSettingDefs::exemplare,
                                                   &PrintSettingDefs::leerseiten,
                                                   &PrintSettingDefs::seperateprintjobs,
                                                   &PrintSettingDefs::createpdffiles,
                                                   &PrintSettingDefs::sendpermail,
                                                   &PrintSettingDefs::addtoarchive};
// A new setting takes three steps: the field in PrintSettingDefs, its initialiser above and its
// pointer in kRows. Forgetting the last would leave printText and the others working, while all
// would not return the row; this check turns that into a compile error.
static_assert(everyMemberOnce(kRows), "kRows does not name every member of PrintSettingDefs once");

// The call is what counts and the variable merely gives it a place: its initialiser runs during
// start-up and announces the table under its name. No code here reads the value, hence the
// attribute. The rows are passed as a function, so announcing the table does not by itself require
// building it.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("PrintSettingDefs"), [] { return printSettingDefs().all(); });

} // namespace

// Returns the rows in the order of kRows. The pointers lead into this object, so they are good for
// as long as it exists; for the table of printSettingDefs that is until the program ends.
QList<const SettingDef *> PrintSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

// Makes a copy of the row whose key is extended by the prefix and suffix, for settings kept once
// per document type. getpdfexportpath asks for the folder of one type this way and then falls back
// to the plain row. Store and default are meant to stay those of the original, so an unset key
// gives the same default.
SettingDef printKeyed(const SettingDef &d, const QString &prefix, const QString &suffix)
{
    return d.keyed(prefix, suffix);
}

// Gives a copy of the row with another default, for callers whose default depends on the
// situation. The row in the table keeps its own, so other readers are not affected.
SettingDef printDefaulted(const SettingDef &d, const Value &def)
{
    SettingDef k = d;
    k.def = def;
    // The function set with defaultFrom goes as well. Rows such as ebvueberw work out their
    // default through it, and the copy must be left with the given value as its one source.
    k.from = {};
    return k;
}

// Looks in the row's own store first, then in the further stores in the order given, and takes the
// first text that is not blank. An entry holding nothing but blanks counts as not set.
// setarchivparams uses this to let the group's value win over the system's.
QString printText(const SettingDef &d, std::initializer_list<SettingStore> further)
{
    QString v = IniRows(iniOf(d.store)).text(d, QString()).trimmed();
    // The loop stops as soon as a text is found, so later stores are not read. Without further
    // stores it does not run at all.
    for (auto s = further.begin(); v.isEmpty() && s != further.end(); ++s)
        v = IniRows(iniOf(*s)).text(d, QString()).trimmed();
    // The default comes in at the very end, after all stores. Asking for it earlier would make an
    // unset first store look filled and hide the further ones. Unlike a stored text it is returned
    // untrimmed.
    return v.isEmpty() ? d.defaultValue().toString() : v;
}

// Applies the same precedence as printText, but a switch has no empty value that could mean not
// set. So the result of each store serves as the default of the one before it, and the row's own
// store is asked last with everything gathered so far.
bool printFlag(const SettingDef &d, std::initializer_list<SettingStore> further)
{
    bool def = d.defaultValue().toBool();
    // Runs backwards so that the first further store outweighs the second. With the stores System
    // and User, a default of off, User on and System without an entry, the value is on after User,
    // stays on after System, and is then what the row's own store falls back to.
    for (auto s = std::rbegin(further); s != std::rend(further); ++s)
        def = IniRows(iniOf(*s)).flag(d, def);
    return IniRows(iniOf(d.store)).flag(d, def);
}

// Reads a number from the row's own store; unlike the text and switch readers it takes no further
// stores.
qint64 printNumber(const SettingDef &d)
{
    const qint64 def = d.defaultValue().toInt();
    const auto n = qint64(IniRows(iniOf(d.store)).number(d, def));
    // A number outside the range is replaced by the default and not moved to the nearest limit:
    // for vertragsexemplare with the range 1 to 9 and the default 1, a stored 12 gives 1 and not
    // 9. The limits themselves are allowed. A row whose max is not above its min counts as having
    // no range, and its number passes unchecked.
    return d.max > d.min && (n < d.min || n > d.max) ? def : n;
}

// Writes to the row's own store, the one the readers ask first, so a saved value takes precedence
// over the further stores. The range of a number is not applied here but when printNumber reads
// it. The result of the write is passed on to the caller.
bool storePrint(const SettingDef &d, const Value &v)
{
    return IniRows(iniOf(d.store)).write(d, v);
}

} // namespace kita
