#pragma once

#include "app/settings.h"

#include <QString>

namespace kita {

// The entries of the system ini that the imports read, one row each.
struct ImportSettingDefs
{
    // The registration files of the children's XML import: where they come in, and the
    // folder under which each day's processed files and protocols are kept.
    SettingDef quellpfad;
    SettingDef zielpfad;
    // The folder of the staff set (adressen.xml, mitarb.xml, anstell.xml, termin.xml).
    SettingDef mabpfad;
    // The user's folder of the last import file, where the next import's file dialog opens.
    SettingDef genimportpfad;
    // The user's folder of the last SAP file (facilities, business partners, staff).
    SettingDef sapimportpfad;
    // The EasyKid conversion: its folder, the district's fee table, the district office's postcode,
    // the word of a facility with kindergarten and after-school care, the month of administration.
    SettingDef easykidpfad, easykidgebuehren, easykidplz, easykidkigahort, easykidverwaltungsmonat;
    // The facilities' import keeps the debtor numbers it reads.
    SettingDef debitorennummern;
    // The DATEV debtors' import: folder, file, first day, fee type and fee schema.
    SettingDef datevpfad, datevdatei, datevstartdatum, datevbeitragsart, datevbeitragsschema;
    // The first day of the Halvik and of the KORVA addresses' import (dd.mm.yyyy).
    SettingDef halvikbeginn, korvastartdatum;
    // The SAP business partners' export (its folder) and the files of the SAP business partners
    // and staff, written and read in UTF-8.
    SettingDef sapgpzielpfad, sapgputf8export, sapgputf8import, sappersonalutf8;
    // The Halvik import's amounts of its six fee kinds, under "Betrag" and the kind (BetragK1 to
    // BetragV2, keyed()).
    SettingDef halvikbetrag;
    // [Allgemein] of the user: the folder of the mandates' import file taken last, and the folder
    // of the master data exported or read last.
    SettingDef mandatsimportverzeichnis, exportverzeichnis;
    // [Import] of the user: the files of the PK and FAD numbers and of the PK and object numbers
    // taken last for the replacement of the numbers.
    SettingDef pkfile, objfile;
    // [ImportJvl_MAN] of the system: the facilities' import's fixed values of the city (town, dialling
    // code), of its operator, of its data-protection officer and the statistics region.
    SettingDef jvlort, jvlvorwahl, jvltraegername, jvltraegername2, jvltraegerstrasse, jvltraegerplz,
        jvltraegerort, jvltraegeremail, jvltraegeransprechpartner, jvltraegervertreter, jvldsborganisation,
        jvldsbabteilung, jvldsbstrasse, jvldsbplzort, jvlstatregion;
    // [ImportMBSarnow] of the system: the period of the Sarnow import (dd.mm.yyyy).
    SettingDef sarnowvon, sarnowbis;
    // [ImportMBSarnowAlt] of the system: the older Sarnow table's folder and file, the school of each
    // sheet (Schule1 to Schule7, keyed()), the first day, the bases of the fee types of short, long
    // and extended care, the exemption's fee type and the fee schema.
    SettingDef sarnowaltpfad, sarnowaltdatei, sarnowaltschule, sarnowaltstartdatum, sarnowaltbeitragsartkurz,
        sarnowaltbeitragsartlang, sarnowaltbeitragsartverl, sarnowaltbeitragsartbefreiung,
        sarnowaltbeitragsschema;
    // [Import] of the system: the Nupian tables' folder, their files of children and staff, and the
    // operator.
    SettingDef nupianpfad, nupiankinderdatei, nupianpersonaldatei, nupiantraeger;
    // [Import] of the user: the folder of each WinDIVA mode's exports, under "WinDivaPfad" and the
    // mode's name (keyed()).
    SettingDef windivapfad;

    QList<const SettingDef *> all() const;
};

const ImportSettingDefs &importSettingDefs();

// A row's text as its store keeps it (trimmed), the row's default where none is stored.
QString importText(const SettingDef &d);
// The same with the default the calling import gives instead of the row's.
QString importText(const SettingDef &d, const QString &ownDefault);
bool storeImportText(const SettingDef &d, const QString &value);

} // namespace kita
