#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the ini files that the options reader (optkita) reads and that no form edits,
// one row each: the reader names the store it reads a row in and, where the row leaves the
// section to it, the client's fee section; the key and its default stand only here. The rows
// that the options dialog edits are read through optionDefs().
struct OptKitaSettingDefs
{
    SettingDef rtfbriefformat, testmodus, officeauswahl, officewordversion, officecalcversion,
        beitragsartfaelligkeiten, beitragsbelegfaelligkeiten, zahlungsartexport, sysini, arbeitgeberlabel,
        exporttocloud, exporttovkn, mabmasernimpfung, kindidmanuell, altkindid, editaltkindid,
        kibigkindidmuster, kibigkindnamemuster, kibigmabidmuster, kibigmabnamemuster, mabidmanuell, altpersid,
        qualitopersid, vertragsanpassungjemandant, erweiterteanmeldung, analysemitfolgemonat,
        anstellungenschuetzen, abrechnungsarten, abrechnungsartenbeitrag, esseninanwesenheit,
        testsinanwesenheit, archiv, differenzfoerderung, fbbelegfoerderinfo, fbbelegoffen,
        erweiterterbeitragsbescheid, beitragfixinpositionen, varkindstatus, wlabgleichbeiaufnahme,
        fixu3zweiplaetze, archivnofilelabel, zeitab, zeitbis, wochentage, verlfbjahr, ferienabrkalenderjahr,
        var1name, var1methode, var2name, var2methode, var3name, var3methode, var4name, var4methode, var5name,
        var5methode, portalverfahren, portalsubversion, exportfehlzeitenverfahren, exportrechnungen,
        sepamandatjebankverbindung, beitragsmengedezimal, printparallelebv, verpflegungsschema,
        abrechnungohneschema, druckenullbetraege, ferienzkbisjuli, ferienbeitragimkalenderjahr,
        ferienmodusbeitrag, ferienzeitkatbeitrag, adressfadnr, gemeindefadnr, beitragfaelligtag,
        beitragfaelligtagfix, beitragfaelligtagmonatplus3, beitragbelegendeoffen,
        buchungszeitkategoriepruefen, beitragslabel, subversion, belegnrstellen, belegnrjemandant,
        belegnrprojahr, ferienmodus, ferienzeitkat, ferienabrmonat, debitorennummerstellen, importfadnr,
        bzpraefixindividuell, japrefix, exportpfadjemandant, debitorennrinbv, exportbzplusja, exportbzplusall,
        jafadnrjekind, jaobjnrjekind, debitorennrstellen, debitorennrzusatz, externbzdebitor,
        exportbartfilter, exportbartfilterinvers, sepapfadjemandant, sepamandatfolgenummerlg,
        sepamandatautonumparam, sepamandatjekind, sepamandatextern, autonumparam;

    QList<const SettingDef *> all() const;
};

const OptKitaSettingDefs &optKitaSettingDefs();

} // namespace kita
