#pragma once

#include "app/xoptions.h"
#include "util/options.h"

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

    // Whether the key is an offered procedure that writes an export of its own (not SEPA).
    static bool isexportverfahren(const QString &key);

    // Class defaults that differ from the base.
    Text dtamode{this, opt::dtamode};
    Text telfixlabels{this, opt::telfixlabels};
    Text rtfbriefformat{this, opt::rtfbriefformat};

    // General, printing and office programs.
    Switch testmode{this, opt::testmode};
    Switch beitragsartfaelligkeiten{this, opt::beitragsartfaelligkeiten};
    Switch beitragsbelegfaelligkeiten{this, opt::beitragsbelegfaelligkeiten};
    Text zahlartexport{this, opt::zahlartexport};
    Switch beitragsysini{this, opt::beitragsysini};

    // Records and lists.
    Switch arbeitgeber{this, opt::arbeitgeber};
    Text arbeitgeberlabel{this, opt::arbeitgeberlabel};
    Switch jugendamtendeoffen{this, opt::jugendamtendeoffen};
    Switch exporttovkn{this, opt::exporttovkn};
    Switch mabmasernimpfung{this, opt::mabmasernimpfung};
    Switch kindidmanuell{this, opt::kindidmanuell};
    Switch altkindid{this, opt::altkindid};
    Switch editaltkindid{this, opt::editaltkindid};
    Text kibigkindidmuster{this, opt::kibigkindidmuster};
    Text kibigkindnamemuster{this, opt::kibigkindnamemuster};
    Text kibigmabidmuster{this, opt::kibigmabidmuster};
    Text kibigmabnamemuster{this, opt::kibigmabnamemuster};
    Switch mabidmanuell{this, opt::mabidmanuell};
    Switch altpersid{this, opt::altpersid};
    Switch addqualitopersid{this, opt::addqualitopersid};
    Switch vertragsanpassungjemandant{this, opt::vertragsanpassungjemandant};
    Switch erweiterteanmeldung{this, opt::erweiterteanmeldung};
    Switch analysemitfolgemonat{this, opt::analysemitfolgemonat};
    Switch anstellungenschuetzen{this, opt::anstellungenschuetzen};
    Switch abrarten{this, opt::abrarten};
    Switch esseninanwesenheit{this, opt::esseninanwesenheit};
    Switch testsinanwesenheit{this, opt::testsinanwesenheit};
    Switch differenzfoerderung{this, opt::differenzfoerderung};
    Switch fbbelegfoerderinfo{this, opt::fbbelegfoerderinfo};
    Switch fbbelegoffen{this, opt::fbbelegoffen};
    Switch erweiterterbeitragsbescheid{this, opt::erweiterterbeitragsbescheid};
    Switch beitragfixinpositionen{this, opt::beitragfixinpositionen};
    Text varkindstatus{this, opt::varkindstatus};
    Switch wlabgleichbeiaufnahme{this, opt::wlabgleichbeiaufnahme};
    Switch fixu3zweiplaetze{this, opt::fixu3zweiplaetze};
    Switch archivnofilelabel{this, opt::archivnofilelabel};

    // Opening days per week (nmintime and nmaxtime are the base's).
    Number nwochentage{this, opt::nwochentage};

    // Holiday-booking settlement year.
    Number verlfbjahr{this, opt::verlfbjahr};
    Text ferienabrmode{this, opt::ferienabrmode};

    // Import bars, portal and start screens.
    Text importvar1name{this, opt::importvar1name};
    Text importvar2name{this, opt::importvar2name};
    Text importvar3name{this, opt::importvar3name};
    Text importvar4name{this, opt::importvar4name};
    Text importvar5name{this, opt::importvar5name};
    Text importvar1methode{this, opt::importvar1methode};
    Text importvar2methode{this, opt::importvar2methode};
    Text importvar3methode{this, opt::importvar3methode};
    Text importvar4methode{this, opt::importvar4methode};
    Text importvar5methode{this, opt::importvar5methode};
    Text portalverfahren{this, opt::portalverfahren};
    Text portalsubversion{this, opt::portalsubversion};
    Text exportfehlzeitenverfahren{this, opt::exportfehlzeitenverfahren};
    Text showonfirststart{this, opt::showonfirststart};
    Text showonstart{this, opt::showonstart};
    Text showonmanchange{this, opt::showonmanchange};

    // Held by no store.
    Date dfristmasernnachweis{this, opt::dfristmasernnachweis};
    Switch manbank{this, opt::manbank};
    Switch lurbisaug2013{this, opt::lurbisaug2013};
    Switch importfehlzeiten{this, opt::importfehlzeiten};
    Switch exportfehlzeiten{this, opt::exportfehlzeiten};
    Switch zeitkatklv{this, opt::zeitkatklv};
    Text beitragsinisect{this, opt::beitragsinisect};

    // Fee runs, vouchers and printing.
    Switch exportrechnungen{this, opt::exportrechnungen};
    Switch sepamandatjebankverbindung{this, opt::sepamandatjebankverbindung};
    Switch beitragsmengedezimal{this, opt::beitragsmengedezimal};
    Switch printparallelebeitragsvereinbarungen{this, opt::printparallelebeitragsvereinbarungen};
    Switch includeverpflegungsschema{this, opt::includeverpflegungsschema};
    Number beitragfaelligtag{this, opt::beitragfaelligtag};
    Switch beitragfaelligtagfix{this, opt::beitragfaelligtagfix};
    Switch beitragfaelligtagmonatplus3{this, opt::beitragfaelligtagmonatplus3};
    Switch beitragbelegendeoffen{this, opt::beitragbelegendeoffen};
    Switch beitragbuchungszeitkategoriepruefen{this, opt::beitragbuchungszeitkategoriepruefen};
    Text beitragsverfahren{this, opt::beitragsverfahren};
    Text beitragslabel{this, opt::beitragslabel};
    Text bvsubversion{this, opt::bvsubversion};
    Switch beitragsabrechnungohneschema{this, opt::beitragsabrechnungohneschema};
    Switch druckenullbetraege{this, opt::druckenullbetraege};
    Number belegnrstellen{this, opt::belegnrstellen};
    Switch belegnrjemandant{this, opt::belegnrjemandant};
    Switch belegnrprojahr{this, opt::belegnrprojahr};

    // Holiday bookings.
    Switch ferienzkbisjuli{this, opt::ferienzkbisjuli};
    Text ferienbuchungsabrechnungsmodus{this, opt::ferienbuchungsabrechnungsmodus};
    Text ferienbeitragsabrechnungsmodus{this, opt::ferienbeitragsabrechnungsmodus};
    Switch beitragmitferienbuchung{this, opt::beitragmitferienbuchung};
    Switch fbbelegbetreuungsjahr{this, opt::fbbelegbetreuungsjahr};
    Number ferienabrmonat{this, opt::ferienabrmonat};

    // Debtor numbers and exports.
    Number fadnrlaenge{this, opt::fadnrlaenge};
    Switch importfadnr{this, opt::importfadnr};
    Switch bzpraefix{this, opt::bzpraefix};
    Switch japraefix{this, opt::japraefix};
    Switch bvexportpfadjemandant{this, opt::bvexportpfadjemandant};
    Text fadnrclass{this, opt::fadnrclass};
    Switch adressfadnr{this, opt::adressfadnr};
    Switch exportbzplusja{this, opt::exportbzplusja};
    Switch exportbzplusall{this, opt::exportbzplusall};
    Switch beitragsexport{this, opt::beitragsexport};
    Switch exportmitobjekt{this, opt::exportmitobjekt};
    Switch validatepandanr{this, opt::validatepandanr};
    Switch jafadnrjekind{this, opt::jafadnrjekind};
    Switch jaobjnrjekind{this, opt::jaobjnrjekind};
    Switch gemeindefadnr{this, opt::gemeindefadnr};
    Number debitorennrstellen{this, opt::debitorennrstellen};
    Switch debitorennrzusatz{this, opt::debitorennrzusatz};
    Switch externbzdebitor{this, opt::externbzdebitor};
    Switch exportbartfilter{this, opt::exportbartfilter};
    Switch exportbartfilterinvers{this, opt::exportbartfilterinvers};

    // SEPA.
    Switch sepapfadjemandant{this, opt::sepapfadjemandant};
    Number sepamandatfolgenummerlg{this, opt::sepamandatfolgenummerlg};
    Switch sepamandatjekind{this, opt::sepamandatjekind};
    Switch sepamandatextern{this, opt::sepamandatextern};
    Text sepamandatautonumparam{this, opt::sepamandatautonumparam};

private:
    Value manfield(const QString &field) const;
    bool qarn() const;
    QString region() const;
    void setbuffers(bool on);
};

} // namespace kita
