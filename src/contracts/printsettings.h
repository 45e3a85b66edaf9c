#pragma once

#include "app/settings.h"

#include <initializer_list>

namespace kita {

// The entries of the [Drucken] section (and the print mode of [Allgemein]) that the contract
// print and its panel read, one row each, in the store that holds them; where another store's
// entry stands in for it, the reader names that store beside the row.
struct PrintSettingDefs
{
    // What the contract says.
    SettingDef vertragkuendigung, vertragsunterzeichner, vertragsunterztraeger, anlagennummer;
    SettingDef ktoinhbeitragszahler, beideebschuldner, bescheidjeschuldnerbeiabwadresse, faktor2krippe;
    SettingDef ohnefreiwilligeelternangaben, ebvlastschrift, ebvueberw, ebvbarzahlung, tberhebungszeitraum;
    // The fee agreement printed and the run.
    SettingDef vereinbarungausstandardschema, beitragbeivertragsdruckanlegen, vertragsdruck;
    // The layouts.
    SettingDef formatvertrag, formatbescheid, formatanschreiben, formatkuendigung, impfinfo, vertragsseitenid;
    SettingDef mitteilungbetreuungsgeld, feriengebucht;
    // The folders of the PDF files: the system's (also with the document kind's letter after
    // the key) before the user's.
    SettingDef pdfexportpfad, pdfexportpfaduser;
    // The archive's parameters of a document, kept as "Archiv" and the document's name.
    SettingDef archiv;
    // The place of a logo or a part on the page, kept as the part's name and "Position".
    SettingDef position;
    // The panel's mail and archive options; the mail's shown as the archive's unless set.
    SettingDef vertragmailarchivoptionen, vertragmailversand;
    // The panel's choices.
    SettingDef vertragbsauswahl, vertragsformat, bescheidformat, beitragsbescheid, anschreiben;
    SettingDef verlaengerungsvertrag, druckebeitragsbescheid, kuendigung, vertragsexemplare;
    // The panel's choices per document kind, kept as "Vertrag", the kind's letter and the key.
    SettingDef exemplare, leerseiten, seperateprintjobs, createpdffiles, sendpermail, addtoarchive;

    QList<const SettingDef *> all() const;
};

const PrintSettingDefs &printSettingDefs();

// The row with its key between a prefix and a suffix: a document kind's own entry.
SettingDef printKeyed(const SettingDef &d, const QString &prefix, const QString &suffix = QString());
// The row with another default: a dialog that shows the entry unset otherwise than the print
// reads it.
SettingDef printDefaulted(const SettingDef &d, const Value &def);
// A row's stored text, trimmed; where its store holds none, that of the first of the further
// stores that holds one (the same section and key), the row's default when none does.
QString printText(const SettingDef &d, std::initializer_list<SettingStore> further = {});
// A switch as its store keeps it ("1", ".T." and the like); where none is stored, that of the
// further store, and the row's default where neither holds one.
bool printFlag(const SettingDef &d, std::initializer_list<SettingStore> further = {});
// A number as its store keeps it, the row's default where none is stored.
qint64 printNumber(const SettingDef &d);
bool storePrint(const SettingDef &d, const Value &v);

} // namespace kita
