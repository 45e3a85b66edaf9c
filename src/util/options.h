#pragma once

#include "util/appcontext.h"
#include "util/platformdefaults.h"
#include "util/value.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace kita {

// A program option as the code names it. Every option is one row of the table below (its
// name, its type and its default); the options object holds its value under that name, and
// code reads it through the row (opt::beitragsverfahren()), never by a name of its own.
struct OptionName
{
    const char *name;

    QString key() const { return QString::fromLatin1(name); }
    // The value the program holds, null when it holds none.
    Value value(const AppContext &c = appContext()) const { return c.option(key()); }
    // Sets it for the rest of the run (not stored).
    void set(const Value &v, AppContext &c = appContext()) const { c.setOption(key(), v); }
};

// The typed rows: the default where the program holds no value.
struct SwitchOption : OptionName
{
    bool def = false;
    bool defaultValue() const { return def; }
    bool operator()(const AppContext &c = appContext()) const;
};
struct TextOption : OptionName
{
    const char *def = ""; // UTF-8
    QString (*compute)() = nullptr;
    QString defaultValue() const { return compute ? compute() : QString::fromUtf8(def); }
    QString operator()(const AppContext &c = appContext()) const;
};
struct NumberOption : OptionName
{
    qint64 def = 0;
    qint64 defaultValue() const { return def; }
    qint64 operator()(const AppContext &c = appContext()) const;
};
struct DateOption : OptionName
{
    int year = 0, month = 0, day = 0;
    QDate defaultValue() const { return year ? QDate(year, month, day) : QDate(); }
    QDate operator()(const AppContext &c = appContext()) const;
};

// The options: S switch, T text, F text whose default is computed, N number, D date,
// A a value of the program kept outside the options object (switches of the build and
// the start, values a step sets), read as it is held.
// clang-format off
#define KITA_OPTIONS(S, T, F, N, D, A) \
    T(dmeuro, "Euro") \
    T(currencysymbol, "EUR") \
    T(timeseperator, "D") \
    S(feiertagejemandant, false) \
    S(mariaehimmelfahrtisfeiertag, false) \
    S(tornhalerfriedensfestisfeiertag, false) \
    T(wordversion, "") \
    S(inserttextbsatprompt, false) \
    S(adrleerzort, false) \
    F(officewordversion, defaultWordVersion) \
    F(officecalcversion, defaultCalcVersion) \
    S(showtaskonstart, true) \
    S(showtaskonmanchange, false) \
    S(toolbuttoncaptions, false) \
    S(reportpromptprinter, false) \
    S(usedateshortcuts, true) \
    T(worddocpath, "") \
    S(fixdocpath, false) \
    T(officedocpath, "") \
    D(stichtag, 0, 0, 0) \
    N(nmintime, 600) \
    N(nmaxtime, 2000) \
    S(llclosejob, false) \
    S(archiv, false) \
    T(bundesland, "BY") \
    S(brieftextejemandant, true) \
    T(emailconnectchar, ";_") \
    T(einrichtnr, "0000") \
    S(selectweeksundaytosunday, false) \
    S(cleanxml, false) \
    T(repstdserbrief, "0083") \
    T(repstdetiketten, "0002") \
    T(repstdmail2clip, "0142") \
    T(dtamode, "A") \
    T(telfixlabels, "Tel-Arbeit;Handy") \
    T(rtfbriefformat, "Standard.lbl") \
    S(testmode, false) \
    S(beitragsartfaelligkeiten, false) \
    S(beitragsbelegfaelligkeiten, false) \
    T(zahlartexport, "") \
    S(beitragsysini, false) \
    S(arbeitgeber, false) \
    T(arbeitgeberlabel, "Arbeitgeber") \
    S(jugendamtendeoffen, false) \
    S(exporttovkn, false) \
    S(mabmasernimpfung, true) \
    S(kindidmanuell, false) \
    S(altkindid, false) \
    S(editaltkindid, false) \
    T(kibigkindidmuster, "[ID]") \
    T(kibigkindnamemuster, "[KINDNAME]") \
    T(kibigmabidmuster, "[ID]") \
    T(kibigmabnamemuster, "[MABNAME]") \
    S(mabidmanuell, false) \
    S(altpersid, false) \
    S(addqualitopersid, true) \
    S(vertragsanpassungjemandant, false) \
    S(erweiterteanmeldung, false) \
    S(analysemitfolgemonat, false) \
    S(anstellungenschuetzen, false) \
    S(abrarten, false) \
    S(esseninanwesenheit, false) \
    S(testsinanwesenheit, false) \
    S(differenzfoerderung, false) \
    S(fbbelegfoerderinfo, true) \
    S(fbbelegoffen, false) \
    S(erweiterterbeitragsbescheid, false) \
    S(beitragfixinpositionen, false) \
    T(varkindstatus, "") \
    S(wlabgleichbeiaufnahme, false) \
    S(fixu3zweiplaetze, false) \
    S(archivnofilelabel, false) \
    N(nwochentage, 5) \
    N(verlfbjahr, 2017) \
    T(ferienabrmode, "") \
    T(importvar1name, "") \
    T(importvar2name, "") \
    T(importvar3name, "") \
    T(importvar4name, "") \
    T(importvar5name, "") \
    T(importvar1methode, "") \
    T(importvar2methode, "") \
    T(importvar3methode, "") \
    T(importvar4methode, "") \
    T(importvar5methode, "") \
    T(portalverfahren, "VAR") \
    T(portalsubversion, "") \
    T(exportfehlzeitenverfahren, "") \
    T(showonfirststart, "I") \
    T(showonstart, "N") \
    T(showonmanchange, "N") \
    D(dfristmasernnachweis, 2022, 8, 1) \
    S(manbank, true) \
    S(lurbisaug2013, true) \
    S(importfehlzeiten, false) \
    S(exportfehlzeiten, false) \
    S(zeitkatklv, false) \
    T(beitragsinisect, "Beitrag") \
    S(exportrechnungen, false) \
    S(sepamandatjebankverbindung, false) \
    S(beitragsmengedezimal, false) \
    S(printparallelebeitragsvereinbarungen, false) \
    S(includeverpflegungsschema, false) \
    N(beitragfaelligtag, 15) \
    S(beitragfaelligtagfix, false) \
    S(beitragfaelligtagmonatplus3, false) \
    S(beitragbelegendeoffen, false) \
    S(beitragbuchungszeitkategoriepruefen, true) \
    T(beitragsverfahren, "SEPA") \
    T(beitragslabel, "Elternbeitrag") \
    T(bvsubversion, "STD") \
    S(beitragsabrechnungohneschema, false) \
    S(druckenullbetraege, true) \
    N(belegnrstellen, 0) \
    S(belegnrjemandant, true) \
    S(belegnrprojahr, false) \
    S(ferienzkbisjuli, false) \
    T(ferienbuchungsabrechnungsmodus, "") \
    T(ferienbeitragsabrechnungsmodus, "") \
    S(beitragmitferienbuchung, false) \
    S(fbbelegbetreuungsjahr, false) \
    N(ferienabrmonat, 0) \
    N(fadnrlaenge, 0) \
    S(importfadnr, false) \
    S(bzpraefix, false) \
    S(japraefix, false) \
    S(bvexportpfadjemandant, false) \
    T(fadnrclass, "bofadnr") \
    S(adressfadnr, false) \
    S(exportbzplusja, false) \
    S(exportbzplusall, false) \
    S(beitragsexport, false) \
    S(exportmitobjekt, false) \
    S(validatepandanr, true) \
    S(jafadnrjekind, false) \
    S(jaobjnrjekind, false) \
    S(gemeindefadnr, false) \
    N(debitorennrstellen, 0) \
    S(debitorennrzusatz, false) \
    S(externbzdebitor, false) \
    S(exportbartfilter, false) \
    S(exportbartfilterinvers, false) \
    S(sepapfadjemandant, false) \
    N(sepamandatfolgenummerlg, 0) \
    S(sepamandatjekind, true) \
    S(sepamandatextern, false) \
    T(sepamandatautonumparam, "") \
    N(abfragemaxzeilen, 10000) \
    KITA_PROGRAM_VALUES(A)

#define KITA_PROGRAM_VALUES(A) \
    A(nscale) A(nwinscale) A(installationkeyfile) A(installationkeyconfirm) A(ldienstplan) A(ltasks) A(lessen) \
    A(lrechnungen) A(lmaileractive) A(lsinglebasedata) A(lchangelog) A(lqarn) A(lsepazv) A(lmangroups) A(llumo) \
    A(lutf8backup) A(lsepa) A(lschulungsversion) A(lpreviewall) A(cgebietsversion) A(creplogofile) A(cbrieflayoutid) \
    A(bezirk) A(einrart) A(zeiten) A(pl2mode) A(plintmode) A(nmanbernr) A(nsollanstellungsschluessel) \
    A(nsollbasiswert) A(nsollqualitaetsbonus) A(debitorennummern) A(ignorevorgnrtype) A(nminpasswordlength) \
    A(plzortausnahme) A(pwkeyhex) A(restorepassword) A(sqlitebusytimeout) A(wochenbeginnsonntag)

namespace opt {
#define KITA_OPTION_S(n, d) inline constexpr SwitchOption n{{#n}, d};
#define KITA_OPTION_T(n, d) inline constexpr TextOption n{{#n}, d};
#define KITA_OPTION_F(n, f) inline constexpr TextOption n{{#n}, "", f};
#define KITA_OPTION_N(n, d) inline constexpr NumberOption n{{#n}, d};
#define KITA_OPTION_D(n, y, m, d) inline constexpr DateOption n{{#n}, y, m, d};
#define KITA_OPTION_A(n) inline constexpr OptionName n{#n};
KITA_OPTIONS(KITA_OPTION_S, KITA_OPTION_T, KITA_OPTION_F, KITA_OPTION_N, KITA_OPTION_D, KITA_OPTION_A)
#undef KITA_OPTION_S
#undef KITA_OPTION_T
#undef KITA_OPTION_F
#undef KITA_OPTION_N
#undef KITA_OPTION_D
#undef KITA_OPTION_A
} // namespace opt
// clang-format on

// Whether the name (any case) is an option of the table.
bool isOption(const QString &name);
QStringList optionNames();
// Logs a name that is no option under "kita.data" (a misspelt name reads nothing).
void checkOptionName(const QString &name);

} // namespace kita
