#pragma once

#include "app/xoptions.h"

#include <QString>
#include <functional>

namespace kita {

class xprofile;

// The day-care program's options (goApp.opt): the program-wide options from the ini
// files (read), those of the open client from its settings and record (readman), and
// the fee and payment options of the client's fee procedure (readbeitragsopt). The
// object never writes a store; the options forms write and then read again.
class optkita : public xoptions
{
public:
    explicit optkita(xapplication *app = nullptr);

    void read() override;
    void readman() override;
    void readbeitragsopt();

    // A field of the open client's record, null when the record lacks it. Unset, the
    // record of the active client is read from the system table of clients.
    std::function<Value(const QString &field)> manrecord;

    // The fee store: the system ini when beitragsysini is on, else the group ini.
    const xprofile &beitragini() const;

    // Every fee procedure of feeProcedures() but "SEPA" is an export procedure.
    static bool isexportverfahren(const QString &key);

    // Class defaults that differ from the base.
    Text dtamode{this, "dtamode", QStringLiteral("A")};
    Text telfixlabels{this, "telfixlabels", QStringLiteral("Tel-Arbeit;Handy")};
    Text rtfbriefformat{this, "rtfbriefformat", QStringLiteral("empty.lbl")};

    // General, printing and office programs.
    Switch testmode{this, "testmode"};
    Switch beitragsartfaelligkeiten{this, "beitragsartfaelligkeiten"};
    Switch beitragsbelegfaelligkeiten{this, "beitragsbelegfaelligkeiten"};
    Text zahlartexport{this, "zahlartexport"};
    Switch beitragsysini{this, "beitragsysini"};

    // Records and lists.
    Switch arbeitgeber{this, "arbeitgeber"};
    Text arbeitgeberlabel{this, "arbeitgeberlabel", QStringLiteral("Arbeitgeber")};
    Switch jugendamtendeoffen{this, "jugendamtendeoffen"};
    Switch exporttovkn{this, "exporttovkn"};
    Switch mabmasernimpfung{this, "mabmasernimpfung", true};
    Switch kindidmanuell{this, "kindidmanuell"};
    Switch altkindid{this, "altkindid"};
    Switch editaltkindid{this, "editaltkindid"};
    Text kibigkindidmuster{this, "kibigkindidmuster", QStringLiteral("[ID]")};
    Text kibigkindnamemuster{this, "kibigkindnamemuster", QStringLiteral("[KINDNAME]")};
    Text kibigmabidmuster{this, "kibigmabidmuster", QStringLiteral("[ID]")};
    Text kibigmabnamemuster{this, "kibigmabnamemuster", QStringLiteral("[MABNAME]")};
    Switch mabidmanuell{this, "mabidmanuell"};
    Switch altpersid{this, "altpersid"};
    Switch addqualitopersid{this, "addqualitopersid", true};
    Switch vertragsanpassungjemandant{this, "vertragsanpassungjemandant"};
    Switch erweiterteanmeldung{this, "erweiterteanmeldung"};
    Switch analysemitfolgemonat{this, "analysemitfolgemonat"};
    Switch anstellungenschuetzen{this, "anstellungenschuetzen"};
    Switch abrarten{this, "abrarten"};
    Switch esseninanwesenheit{this, "esseninanwesenheit"};
    Switch testsinanwesenheit{this, "testsinanwesenheit"};
    Switch differenzfoerderung{this, "differenzfoerderung"};
    Switch fbbelegfoerderinfo{this, "fbbelegfoerderinfo", true};
    Switch fbbelegoffen{this, "fbbelegoffen"};
    Switch erweiterterbeitragsbescheid{this, "erweiterterbeitragsbescheid"};
    Switch beitragfixinpositionen{this, "beitragfixinpositionen"};
    Text varkindstatus{this, "varkindstatus"};
    Switch wlabgleichbeiaufnahme{this, "wlabgleichbeiaufnahme"};
    Switch fixu3zweiplaetze{this, "fixu3zweiplaetze"};
    Switch archivnofilelabel{this, "archivnofilelabel"};

    // Opening days per week (nmintime and nmaxtime are the base's).
    Number nwochentage{this, "nwochentage", 5};

    // Holiday-booking settlement year.
    Number verlfbjahr{this, "verlfbjahr", 2017};
    Text ferienabrmode{this, "ferienabrmode"};

    // Import bars, portal and start screens.
    Text importvar1name{this, "importvar1name"};
    Text importvar2name{this, "importvar2name"};
    Text importvar3name{this, "importvar3name"};
    Text importvar4name{this, "importvar4name"};
    Text importvar5name{this, "importvar5name"};
    Text importvar1methode{this, "importvar1methode"};
    Text importvar2methode{this, "importvar2methode"};
    Text importvar3methode{this, "importvar3methode"};
    Text importvar4methode{this, "importvar4methode"};
    Text importvar5methode{this, "importvar5methode"};
    Text portalverfahren{this, "portalverfahren", QStringLiteral("VAR")};
    Text showonfirststart{this, "showonfirststart", QStringLiteral("I")};
    Text showonstart{this, "showonstart", QStringLiteral("N")};
    Text showonmanchange{this, "showonmanchange", QStringLiteral("N")};

    // Held by no store.
    Date dfristmasernnachweis{this, "dfristmasernnachweis", QDate(2022, 8, 1)};
    Switch manbank{this, "manbank", true};
    Switch lurbisaug2013{this, "lurbisaug2013", true};
    Switch importfehlzeiten{this, "importfehlzeiten"};
    Switch zeitkatklv{this, "zeitkatklv"};
    Text beitragsinisect{this, "beitragsinisect", QStringLiteral("Beitrag")};

    // Fee runs, vouchers and printing.
    Switch exportrechnungen{this, "exportrechnungen"};
    Switch sepamandatjebankverbindung{this, "sepamandatjebankverbindung"};
    Switch beitragsmengedezimal{this, "beitragsmengedezimal"};
    Switch printparallelebeitragsvereinbarungen{this, "printparallelebeitragsvereinbarungen"};
    Switch includeverpflegungsschema{this, "includeverpflegungsschema"};
    Number beitragfaelligtag{this, "beitragfaelligtag", 1};
    Switch beitragfaelligtagfix{this, "beitragfaelligtagfix"};
    Switch beitragfaelligtagmonatplus3{this, "beitragfaelligtagmonatplus3"};
    Switch beitragbelegendeoffen{this, "beitragbelegendeoffen"};
    Switch beitragbuchungszeitkategoriepruefen{this, "beitragbuchungszeitkategoriepruefen", true};
    // The program starts with KORVA until the first client is read.
    Text beitragsverfahren{this, "beitragsverfahren", QStringLiteral("KORVA")};
    Text beitragslabel{this, "beitragslabel", QStringLiteral("Elternbeitrag")};
    Text bvsubversion{this, "bvsubversion", QStringLiteral("STD")};
    Switch beitragsabrechnungohneschema{this, "beitragsabrechnungohneschema"};
    Switch druckenullbetraege{this, "druckenullbetraege", true};
    Number belegnrstellen{this, "belegnrstellen", 0};
    Switch belegnrjemandant{this, "belegnrjemandant", true};
    Switch belegnrprojahr{this, "belegnrprojahr"};

    // Holiday bookings.
    Switch ferienzkbisjuli{this, "ferienzkbisjuli"};
    Text ferienbuchungsabrechnungsmodus{this, "ferienbuchungsabrechnungsmodus"};
    Text ferienbeitragsabrechnungsmodus{this, "ferienbeitragsabrechnungsmodus"};
    Switch beitragmitferienbuchung{this, "beitragmitferienbuchung"};
    Switch fbbelegbetreuungsjahr{this, "fbbelegbetreuungsjahr"};
    Number ferienabrmonat{this, "ferienabrmonat", 0};

    // Debtor numbers and exports.
    Number fadnrlaenge{this, "fadnrlaenge", 0};
    Switch importfadnr{this, "importfadnr"};
    Switch bzpraefix{this, "bzpraefix"};
    Switch japraefix{this, "japraefix"};
    Switch bvexportpfadjemandant{this, "bvexportpfadjemandant"};
    Text fadnrclass{this, "fadnrclass", QStringLiteral("bofadnr")};
    Switch adressfadnr{this, "adressfadnr"};
    Switch exportbzplusja{this, "exportbzplusja"};
    Switch exportbzplusall{this, "exportbzplusall"};
    Switch beitragsexport{this, "beitragsexport"};
    Switch exportmitobjekt{this, "exportmitobjekt"};
    Switch validatepandanr{this, "validatepandanr", true};
    Switch jafadnrjekind{this, "jafadnrjekind"};
    Switch jaobjnrjekind{this, "jaobjnrjekind"};
    Switch gemeindefadnr{this, "gemeindefadnr"};
    Number debitorennrstellen{this, "debitorennrstellen", 0};
    Switch debitorennrzusatz{this, "debitorennrzusatz"};
    Switch externbzdebitor{this, "externbzdebitor"};
    Switch exportbartfilter{this, "exportbartfilter"};
    Switch exportbartfilterinvers{this, "exportbartfilterinvers"};

    // SEPA.
    Switch sepapfadjemandant{this, "sepapfadjemandant"};
    Number sepamandatfolgenummerlg{this, "sepamandatfolgenummerlg", 0};
    Switch sepamandatjekind{this, "sepamandatjekind", true};
    Switch sepamandatextern{this, "sepamandatextern"};
    Text sepamandatautonumparam{this, "sepamandatautonumparam"};

private:
    Value manfield(const QString &field) const;
    bool qarn() const;
    QString region() const;
    void setbuffers(bool on);
};

} // namespace kita
