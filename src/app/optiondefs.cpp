#include "app/optiondefs.h"

#include "app/appsettings.h"
#include "app/feeprocedures.h"
#include "app/xapplication.h"
#include "util/options.h"
#include "util/platformdefaults.h"

#include <QDir>

namespace kita {

using St = SettingStore;
using Ty = SettingType;

QList<SettingChoice> feeProcedures()
{
    QList<SettingChoice> list;
    for (const FeeProcedureTraits &t : procedureTraitsList())
        if (!t.caption.isEmpty())
            list.append({t.caption, t.key});
    return list;
}

const OptionDefs &optionDefs()
{
    // clang-format off
    const QString all = "Allgemein", cal = "Kalender", dat = "Daten", drk = "Drucken", ini = "INI";
    const QString perClient = "Festlegung je Mandant/Einrichtung", fbbeleg = "Ferienbuchungsbelege nach dem Betreuungsjahr drucken";
    const QString zeitkat = "Erhöhte Buchungszeitkategorien durch Ferienbuchungen in den betreffenden Abrechnungsmonaten auch in der "
                            "Beitragsermittlung berücksichtigen.";
    const QString zkjuli = "Bei 11-monatiger Abrechnung zum Betreuungsjahr Ferienbuchungskategorien um einen Monat vorziehen.";
    const QString modus = "Abrechnungsmodus der Elternbeiträge für Ferienbuchungen nach";
    const QString holidays = "chbFeiertageJeMandant", ferien = "chbBeitrag_EinstellungenFerienJeMandant";
    const QList<SettingChoice> later{{"nichts", "N"}, {"Info-Zentrale", "I"}, {"Analyse", "A"}, {"Fällige Aufgaben", "F"}};
    const QList<SettingChoice> modes{{"Betreuungsjahr", "B"}, {"Kalenderjahr", "K"}};
    // Defaults from a program option, an export switch as the row of the chosen fee procedure has it (its
    // exporter reads the same row), a folder of the user's.
    auto option = [](const OptionName &o) { return [o] { return goApp ? o.value(*goApp) : Value(); }; };
    auto onFor = [option](ExportSwitch s) {
        return [=] { return Value(procedureTraits(option(opt::beitragsverfahren)().toString()).switchOn(s)); }; };
    auto userFolder = [](const QString &sub) { return [sub] { return Value(goApp ? goApp->cuserpath + sub : QString()); }; };
    // While the holidays are not the client's, they are the system's (the program's rows of them).
    const SettingDef &sysFriedensfest = appSettingDefs().friedensfest, &sysMariae = appSettingDefs().mariaehimmelfahrt;
    // An export option of the fee store, named after its key.
    auto fee = [](const char *name, const QString &caption, bool def = false) {
        return setting(name, St::Fee, "", QString::fromLatin1(name + 3), caption, Ty::Switch, def).atClose(); };
    static const OptionDefs d{
        .farbschema = setting("cboFarbschema", St::User, all, "Farbschema", "", Ty::Choice, "4").unlogged().at("Allgemein", "Darstellung")
            .rows({{"VelnarDIVA-Classic", "2"}, {"VelnarDIVA-Classic-grau", "1"}, {"VelnarDIVA7-blau", "4"}, {"VelnarDIVA7-grün", "5"},
                   {"VelnarDIVA7-lila", "6"}, {"VelnarDIVA7-grau", "7"}, {"VelnarDIVA7-orange", "8"}}),
        .cursorfarbe = setting("cmdCursorFarbe", St::User, all, "CursorFarbe", "Aktives Eingabefeld", Ty::Colour, 15923967).unlogged(),
        .skalierung = setting("cboSkalierung", St::User, all, "Skalierung", "Skalierung der Anzeige", Ty::Choice, "100").unlogged()
            .rows({{"100 %", "100"}, {"125 %", "125"}, {"140 %", "140"}, {"150%", "150"}}),
        .officeword = setting("cboTextverarbeitung", St::User, all, "OfficeWordVersion", "Textverarbeitung", Ty::Choice).under("Officeanbindung")
            .defaultFrom([] { return Value(defaultWordVersion()); })
            .rows({{"Microsoft Word 2003-2019", "MSW"}, {"OpenOffice/LibreOffice Writer 3.x - 6.x (32-bit)", "OOW2"}}),
        .officecalc = setting("cboTabellenkalkulation", St::User, all, "OfficeCalcVersion", "Tabellenkalkulation", Ty::Choice)
            .defaultFrom([] { return Value(defaultCalcVersion()); })
            .rows({{"Microsoft Excel 2003-2019", "MSX"}, {"OpenOffice/LibreOffice Calc 3.x - 6.x (32-bit)", "OOC2"}}),
        .dokumente = setting("txtDokumente", St::User, all, "WordDokumente", "Dokumente in Ordner", Ty::Folder).existing()
            .defaultFrom(userFolder(QStringLiteral("docs") + QDir::separator())).dialog("Serienbriefe suchen in..."),
        .toolbarcaption = setting("chbAllgemein_ShowToolbarCaption", St::User, all, "ShowToolbarCaption", "Bezeichnung neben Symbol anzeigen").atClose().unlogged(),
        .druckerdialog = setting("chbDrucken_DruckerdialogAnzeigen", St::User, drk, "DruckerdialogAnzeigen",
                "Vor Druckausgabe immer Druckerauswahldialog anzeigen").atClose().under("Drucken"),
        .feiertagejemandant = setting(holidays, St::Client, ini, "Kalender.FeiertageJeMandant", perClient)
            .log(perClient + " (Feiertage)").at("Kalender / Aufgaben", "Regionale Feiertage"),
        .friedensfest = setting("chbFriedensfest", St::Client, ini, "Kalender.Friedensfest", "Friedensfest (8. August)")
            .defaultFrom(option(opt::tornhalerfriedensfestisfeiertag))
            .elseIn(sysFriedensfest, holidays),
        .mariae = setting("chbMariaeHimmelfahrt", St::Client, ini, "Kalender.MariaeHimmelfahrt", "Mariä Himmelfahrt (15. August)")
            .defaultFrom(option(opt::mariaehimmelfahrtisfeiertag)).elseIn(sysMariae, holidays),
        .wochenende = setting("chbKalender_Wochenende", St::Group, cal, "Wochenende", "Woche mit Wochenende anzeigen", Ty::Switch, true)
            .atClose().unlogged().under("Darstellung"),
        .erststart = setting("cboErsterStart", St::User, dat, "BeiErstemStartAnzeigen", "Beim ersten Programmstart anzeigen", Ty::Choice, "I")
            .rows({{"Info-Zentrale", "I"}, {"Analyse", "A"}, {"Analyse und fällige Aufgaben", "F"}}).unlogged().under("Aufgaben / Infos"),
        .start = setting("cboStart", St::User, dat, "BeiStartAnzeigen", "Bei weiteren Programmstarts anzeigen", Ty::Choice, "N").rows(later).unlogged(),
        .manwechsel = setting("cboManWechsel", St::User, dat, "BeiMandantenwechselAnzeigen", "Beim Wechsel des Mandanten anzeigen", Ty::Choice, "N")
            .rows(later).unlogged(),
        .arbeitgeber = setting("chbDaten_Arbeitgeber", St::Group, dat, "Arbeitgeber", "Feld für Arbeitgeber bei Erziehungsberechtigten einblenden")
            .atClose().at("Daten", "Erziehungsberechtigte"),
        .adressfadnr = setting("chbDaten_AdressFADNr", St::Group, dat, "AdressFADNr", "Feld für Debitorennummer einblenden").atClose(),
        .kibigkey = setting("cboKiBiGKey", St::Group, dat, "KiBiGwebKeyJeMandant", "Importschlüssel für KiBiG.web hinterlegen je", Ty::Choice, "0")
            .rows({{"Benutzer", "0"}, {"Mandant", "1"}}).log("", true).under("Export KiBiG.web"),
        .kuendigung = setting("cboKuendigung", St::Group, drk, "VertragKuendigung", "Kündigungsfrist", Ty::Choice, "1").log("", true)
            .rows({{"1 Monat zum Monatsende", "1"}, {"3 Monate zum Quartalsende", "3"}}).under("Bildungs- und Betreuungsvertrag"),
        .jugendamtendeoffen = setting("chbDaten_JugendamtEndeOffen", St::Group, dat, "JugendamtEndeOffen", "Offenes Ende der Kostenübernahme durch Jugendamt zulassen")
            .atClose().under("Jugendamt"),
        .ferienjemandant = setting(ferien, St::Client, ini, "Beitrag.EinstellungenFerienJeMandant", perClient, Ty::Switch, true)
            .atClose().log(perClient + " (Ferienbuchungen)").under("Ferienbuchungseinstellungen"),
        .ferienmodus = setting("cboFerienModus", St::Client, ini, "Beitrag.FerienBeitragsAbrechnungsmodus", modus, Ty::Choice, "K").rows(modes)
            .defaultFrom(option(opt::ferienbeitragsabrechnungsmodus)).log("Abrechnungsmodus der Elternbeiträge für Ferienbuchungen", true)
            .elseIn(St::Fee, "", "FerienBeitragsAbrechnungsmodus", ferien),
        .fbbeleg = setting("chbFBBelegBetreuungsjahr", St::Client, ini, "Drucken.FBBelegBetreuungsjahr", fbbeleg)
            .elseIn(St::Group, drk, "FBBelegBetreuungsjahr", ferien),
        .ferienzeitkat = setting("chbFerienZeitKat", St::Client, ini, "Beitrag.FerienZeitKat", zeitkat).elseIn(St::Fee, "", "FerienZeitKat", ferien),
        .ferienzk = setting("chbFerienZKBisJuli", St::Client, ini, "Beitrag.FerienZKBisJuli", zkjuli).elseIn(St::Fee, "", "FerienZKBisJuli", ferien),
        .verfahren = setting("cboVerfahren", St::Fee, "", "Verfahren", "Schnittstelle", Ty::Choice, opt::beitragsverfahren.defaultValue()).rowsFrom(feeProcedures)
            .log("Beitragsverfahren").at("Beitragsabrechnung", "Verfahren"),
        .exportpfad = setting("txtExportPfad", St::Fee, "", "BVExportPfad", "Exportdateien ablegen in Ordner", Ty::Folder)
            .defaultFrom(userFolder(QString())).dialog("Exportdateien ablegen in..."),
        .dateinummer = setting("txtDateinummer", St::Fee, "", "Dateinummer", "Nächste fortlaufende Dateinummer", Ty::Number, 1).range(0, 9999, 4)
            .log("Dateinummer"),
        .integrationsart = setting("txtIntegrationsart", St::Fee, "", "Integrationsart", "Integrationsart", Ty::Text, "DIDI").length(4),
        .kostenstelle = setting("txtKostenstelle", St::Fee, "", "JAKostenstelle", "auf Kostenstelle", Ty::Text, "").length(10).log("Jugendamtskostenstelle"),
        .jabeitraege = fee("chbJABeitraegeAusgeben", "Auch Jugendamtsbeiträge exportieren"),
        .bankverbindung = fee("chbExportBankverbindung", "Bankverbindungsdaten aus VelnarDIVA übergeben").defaultFrom(onFor(&OptionDefs::bankverbindung)),
        .fortlaufend = fee("chbFortlaufendeDateinummer", "Fortlaufende Dateinummer"),
        .dta = fee("chbExportUndDTA", "Lastschriften für Abbucher erstellen").defaultFrom(onFor(&OptionDefs::dta)),
        .objekt = fee("chbExportMitObjekt", "Mit Objekten").defaultFrom(onFor(&OptionDefs::objekt)),
        .einzelbuchungen = fee("chbJAEinzelbuchungen", "Einzelbuchungen je Kind und Beitragsart").defaultFrom(onFor(&OptionDefs::einzelbuchungen)),
        .panda = fee("chbPruefePandaNr", "Panda-Nr. prüfen", true),
        .jaaufbz = fee("chbJAAufBZ", "Jugendamtsanteile auf Debitor Beitragszahler buchen"),
        .allaufbz = fee("chbAllAufBZ", "Anteile aller externen Beitragszahler auf Debitor buchen"),
        .faelligkeiten = fee("chbBeitragsBelegFaelligkeiten", "Unterschiedliche Fälligkeiten je Kind festlegbar"),
    };
    // clang-format on
    return d;
}

namespace {

// Every member, in the order of the dialog; the checks below fail to compile when one is left
// out or named twice.
constexpr SettingDef OptionDefs::*kRows[] = {&OptionDefs::farbschema,
                                             &OptionDefs::cursorfarbe,
                                             &OptionDefs::skalierung,
                                             &OptionDefs::officeword,
                                             &OptionDefs::officecalc,
                                             &OptionDefs::dokumente,
                                             &OptionDefs::toolbarcaption,
                                             &OptionDefs::druckerdialog,
                                             &OptionDefs::feiertagejemandant,
                                             &OptionDefs::friedensfest,
                                             &OptionDefs::mariae,
                                             &OptionDefs::wochenende,
                                             &OptionDefs::erststart,
                                             &OptionDefs::start,
                                             &OptionDefs::manwechsel,
                                             &OptionDefs::arbeitgeber,
                                             &OptionDefs::adressfadnr,
                                             &OptionDefs::kibigkey,
                                             &OptionDefs::kuendigung,
                                             &OptionDefs::jugendamtendeoffen,
                                             &OptionDefs::ferienjemandant,
                                             &OptionDefs::ferienmodus,
                                             &OptionDefs::fbbeleg,
                                             &OptionDefs::ferienzeitkat,
                                             &OptionDefs::ferienzk,
                                             &OptionDefs::verfahren,
                                             &OptionDefs::exportpfad,
                                             &OptionDefs::dateinummer,
                                             &OptionDefs::integrationsart,
                                             &OptionDefs::kostenstelle,
                                             &OptionDefs::jabeitraege,
                                             &OptionDefs::bankverbindung,
                                             &OptionDefs::fortlaufend,
                                             &OptionDefs::dta,
                                             &OptionDefs::objekt,
                                             &OptionDefs::einzelbuchungen,
                                             &OptionDefs::panda,
                                             &OptionDefs::jaaufbz,
                                             &OptionDefs::allaufbz,
                                             &OptionDefs::faelligkeiten};
static_assert(std::size(kRows) * sizeof(SettingDef) == sizeof(OptionDefs),
              "a member of OptionDefs is not in kRows");
static_assert(distinctMembers(kRows), "a member of OptionDefs is in kRows twice");

[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("OptionDefs"), [] { return optionDefs().all(); });

} // namespace

QList<const SettingDef *> OptionDefs::all() const
{
    return settingRows(*this, kRows);
}

} // namespace kita
