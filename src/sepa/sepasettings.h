#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the [SEPA] section that the collections read, one row each, in the store that
// holds them; where another store's entry replaces or stands in for it, the reader names that
// store beside the row.
struct SepaSettingDefs
{
    // The files of a collection.
    SettingDef einzeldateien, createlocal, protokolldrucken, sepapfadkopie, dateiname, painversion;
    // The days ahead of the due date.
    SettingDef voraustage, vorlauftage;
    // The address collections and the mandate numbers.
    SettingDef adressenvz, autonumparam;
    // The sender ids of the central collection by the bank code's group.
    SettingDef srzsenderid2, srzsenderid48, srzsenderid5, srzsenderid69, srzsenderid7;
    // The folder of the payment files (the user's), the folder the central collection hands its
    // files to (the workstation's) and the name of a DTA file (the workstation's, else the
    // system's).
    SettingDef dtapfad, dtapfadzentral, dtadateiname;
    // [SepaSFTP] of the system: the central collection's SFTP peer (PAR1 to PAR7): port, server,
    // folder, user, password, key file and its password, all but the port kept encrypted.
    SettingDef sftpport, sftpserver, sftpordner, sftpuser, sftppasswort, sftpschluessel,
        sftpschluesselpasswort;

    QList<const SettingDef *> all() const;
};

const SepaSettingDefs &sepaSettingDefs();

// A row's stored text, trimmed; where its store holds none, that of the first of the further
// stores that holds one (the same section and key), "" when none does.
QString sepaText(const SettingDef &d, std::initializer_list<SettingStore> further = {});
// A switch as its store keeps it ("1", ".T." and the like), the row's default where none is.
bool sepaFlag(const SettingDef &d);
bool storeSepa(const SettingDef &d, const Value &v);

} // namespace kita
