#include "contracts/printsettings.h"

#include "util/appcontext.h"
#include "util/options.h"
#include "util/strings.h"

#include <QDir>

namespace kita {

namespace {

using St = SettingStore;
using Ty = SettingType;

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

const IniProfile &iniOf(SettingStore s)
{
    return appContext().ini(scopeOf(s));
}

// On unless switched off; in the Qarn edition off unless switched on.
Value onOutsideQarn()
{
    return Value(!istrue(opt::lqarn.value()));
}

} // namespace

const PrintSettingDefs &printSettingDefs()
{
    // clang-format off
    static const PrintSettingDefs defs{
        setting("txtVertragKuendigung", St::Group, "Drucken", "VertragKuendigung", "Kündigungsfrist (1 Monat, 3 zum Quartal)", Ty::Text, "1"),
        setting("txtVertragsunterzeichner", St::System, "Drucken", "Vertragsunterzeichner", "Unterzeichner des Vertrags", Ty::Text,
                "Unterschrift der Eltern / Personensorgeberechtigten"),
        setting("txtVertragsunterzTraeger", St::System, "Drucken", "VertragsunterzTraeger", "Unterzeichner des Trägers", Ty::Text,
                "Unterschrift f\\'fcr den Tr\\'e4ger"),
        setting("chbAnlagenNummer", St::System, "Drucken", "AnlagenNummer", "Anlagen nummerieren"),
        setting("txtKtoInhBeitragszahler", St::Group, "Drucken", "KtoInhBeitragszahler", "Kontoinhaber ist Beitragszahler", Ty::Text, "1"),
        setting("chbBeideEBSchuldner", St::Group, "Drucken", "BeideEBSchuldner", "Beide Eltern Beitragsschuldner"),
        setting("chbBescheidJeSchuldnerBeiAbwAdresse", St::Group, "Drucken", "BescheidJeSchuldnerBeiAbwAdresse",
                "Bescheid je Schuldner bei abweichender Adresse"),
        setting("chbFaktor2Krippe", St::Group, "Drucken", "Faktor2Krippe", "Faktor 2 für Krippenkinder"),
        setting("chbOhneFreiwilligeElternAngaben", St::Group, "Drucken", "OhneFreiwilligeElternAngaben",
                "Ohne freiwillige Angaben der Eltern"),
        setting("chbEBVLastschrift", St::Group, "Drucken", "EBVLastschrift", "Lastschrifteinzug", Ty::Switch, true),
        setting("chbEBVUeberw", St::Group, "Drucken", "EBVUeberw", "Überweisung").defaultFrom(onOutsideQarn),
        setting("chbEBVBarzahlung", St::Group, "Drucken", "EBVBarzahlung", "Barzahlung").defaultFrom(onOutsideQarn),
        setting("chbTBErhebungszeitraum", St::System, "Drucken", "TBErhebungszeitraum", "Erhebungszeitraum als Textbaustein"),
        setting("chbVereinbarungAusStandardSchema", St::System, "Drucken", "VereinbarungAusStandardSchema",
                "Vereinbarung nur aus dem Standardschema"),
        setting("chbBeitragBeiVertragsdruckAnlegen", St::System, "Drucken", "BeitragBeiVertragsdruckAnlegen",
                "Beitrag beim Vertragsdruck anlegen"),
        setting("txtVertragsdruck", St::System, "Allgemein", "Vertragsdruck", "Ausgabe des Vertragsdrucks", Ty::Text, "LL"),
        setting("txtFormatVertrag", St::Group, "Drucken", "FormatVertrag", "Format des Vertrags", Ty::Text, ""),
        setting("txtFormatBescheid", St::Group, "Drucken", "FormatBescheid", "Format des Bescheids", Ty::Text, ""),
        setting("txtFormatAnschreiben", St::Group, "Drucken", "FormatAnschreiben", "Format des Anschreibens", Ty::Text, "standard-gb-s.lbl"),
        setting("txtFormatKuendigung", St::Group, "Drucken", "FormatKuendigung", "Format der Kündigung", Ty::Text, "standard-gb-s.lbl"),
        setting("txtImpfInfo", St::Group, "Drucken", "ImpfInfo", "Impfinformation drucken", Ty::Text, ""),
        setting("txtVertragsSeitenID", St::Group, "Drucken", "VertragsSeitenID", "Seitenkennung des Vertrags", Ty::Text, ""),
        setting("txtMitteilungBetreuungsgeld", St::Group, "Drucken", "MitteilungBetreuungsgeld", "Mitteilung Betreuungsgeld", Ty::Text, ""),
        setting("txtPDFExportPfad", St::System, "Drucken", "PDFExportPfad", "Ordner der PDF-Dateien", Ty::Folder, ""),
        setting("txtPDFExportPfadUser", St::User, "Drucken", "PDFExportPfad", "Ordner der PDF-Dateien", Ty::Folder)
            // The user's documents, where the closing message names the files; the
            // temporary folder only when there is no document folder.
            .defaultFrom([] {
                const QString docs = opt::worddocpath().trimmed();
                return Value(docs.isEmpty() ? appContext().folder(u't')
                                            : QDir(docs).filePath(QStringLiteral("PDF")));
            }),
        setting("txtArchiv", St::Group, "Drucken", "Archiv", "Archivparameter des Dokuments", Ty::Text, ""),
        setting("txtPosition", St::Group, "Drucken", "Position", "Position auf der Seite", Ty::Text, ""),
        setting("chbVertragMailArchivOptionen", St::System, "Drucken", "VertragMailArchivOptionen", "Versand und Archiv anbieten"),
        setting("chbVertragMailVersand", St::System, "Drucken", "VertragMailVersand", "E-Mail-Versand anbieten"),
        setting("txtVertragBSAuswahl", St::Group, "Drucken", "VertragBSAuswahl", "Auswahl der Vertragsbestandteile", Ty::Text, "111"),
        setting("cboVertragsFormate", St::Group, "Drucken", "VertragsFormat", "Vertragsformat", Ty::Text, "1"),
        setting("cboBescheidFormate", St::Group, "Drucken", "BescheidFormat", "Bescheidformat", Ty::Text, "10"),
        setting("chbBeitragsBescheid", St::Group, "Drucken", "BeitragsBescheid", "Beitragsbescheid"),
        setting("chbAnschreiben", St::Group, "Drucken", "Anschreiben", "Anschreiben"),
        setting("chbVerlaengerungsvertrag", St::Group, "Drucken", "Verlaengerungsvertrag", "Verlängerungsvertrag"),
        setting("chbDruckeBeitragsBescheid", St::Group, "Drucken", "DruckeBeitragsBescheid", "Beitragsbescheid statt Vorabankündigung"),
        setting("chbKuendigung", St::Group, "Drucken", "Kuendigung", "Kündigung", Ty::Switch, true),
        setting("txtExemplare", St::Group, "Drucken", "VertragsExemplare", "Exemplare", Ty::Number, Value(qint64(1))).range(1, 9, 1),
        setting("txtExemplareJeArt", St::Group, "Drucken", "Exemplare", "Exemplare", Ty::Number, Value(qint64(1))).range(1, 9, 1),
        setting("chbLeerseiten", St::User, "Drucken", "Leerseiten", "Leerseiten für Duplexdruck einfügen"),
        setting("chbSeperatePrintJobs", St::User, "Drucken", "SeperatePrintJobs", "Separate Druckaufträge"),
        setting("chbCreatePDFFiles", St::User, "Drucken", "CreatePDFFiles", "PDF-Dateien erzeugen"),
        setting("chbSendPerMail", St::User, "Drucken", "SendPerMail", "Per E-Mail senden"),
        setting("chbAddToArchive", St::User, "Drucken", "AddToArchive", "Kopie in Archiv"),
    };
    // clang-format on
    return defs;
}

QList<const SettingDef *> PrintSettingDefs::all() const
{
    return {&vertragkuendigung,
            &vertragsunterzeichner,
            &vertragsunterztraeger,
            &anlagennummer,
            &ktoinhbeitragszahler,
            &beideebschuldner,
            &bescheidjeschuldnerbeiabwadresse,
            &faktor2krippe,
            &ohnefreiwilligeelternangaben,
            &ebvlastschrift,
            &ebvueberw,
            &ebvbarzahlung,
            &tberhebungszeitraum,
            &vereinbarungausstandardschema,
            &beitragbeivertragsdruckanlegen,
            &vertragsdruck,
            &formatvertrag,
            &formatbescheid,
            &formatanschreiben,
            &formatkuendigung,
            &impfinfo,
            &vertragsseitenid,
            &mitteilungbetreuungsgeld,
            &pdfexportpfad,
            &pdfexportpfaduser,
            &archiv,
            &position,
            &vertragmailarchivoptionen,
            &vertragmailversand,
            &vertragbsauswahl,
            &vertragsformat,
            &bescheidformat,
            &beitragsbescheid,
            &anschreiben,
            &verlaengerungsvertrag,
            &druckebeitragsbescheid,
            &kuendigung,
            &vertragsexemplare,
            &exemplare,
            &leerseiten,
            &seperateprintjobs,
            &createpdffiles,
            &sendpermail,
            &addtoarchive};
}

SettingDef printKeyed(const SettingDef &d, const QString &prefix, const QString &suffix)
{
    SettingDef k = d;
    k.key = prefix + d.key + suffix;
    return k;
}

SettingDef printDefaulted(const SettingDef &d, const Value &def)
{
    SettingDef k = d;
    k.def = def;
    k.from = {};
    return k;
}

QString printText(const SettingDef &d, std::initializer_list<SettingStore> further)
{
    QString v = iniOf(d.store).get(d.section, d.key).trimmed();
    for (auto s = further.begin(); v.isEmpty() && s != further.end(); ++s)
        v = iniOf(*s).get(d.section, d.key).trimmed();
    return v.isEmpty() ? d.defaultValue().toString() : v;
}

bool printFlag(const SettingDef &d, std::initializer_list<SettingStore> further)
{
    bool def = d.defaultValue().toBool();
    for (auto s = std::rbegin(further); s != std::rend(further); ++s)
        def = iniOf(*s).getbool(d.section, d.key, def);
    return iniOf(d.store).getbool(d.section, d.key, def);
}

qint64 printNumber(const SettingDef &d)
{
    const qint64 def = d.defaultValue().toInt();
    const auto n = qint64(iniOf(d.store).getnum(d.section, d.key, double(def)));
    return d.max > d.min && (n < d.min || n > d.max) ? def : n;
}

bool storePrint(const SettingDef &d, const Value &v)
{
    return iniOf(d.store).set(d.section, d.key, v);
}

} // namespace kita
