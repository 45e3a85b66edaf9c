#pragma once

#include "app/settings.h"
#include "util/appcontext.h"

namespace kita {

// The entries of the ini files that decide what the installation runs with, one row each: the
// program's switches of optional parts and the mail server.
struct AppSettingDefs
{
    // [Daten]: invoices, on unless "OFF"; meals, on only with "ON".
    SettingDef rechnungen, essen;
    // [Allgemein]: one database for all clients ("ON"), and with it their shared base data.
    SettingDef singledb, singlesd;
    // [EMail]: the mail server; none switches the mailer off. Its password is kept encrypted (the
    // mailer encrypts one written in plain text at its first use), so the row is never logged.
    SettingDef mailserver, mailpassword;
    // [EMail]: the mailer's account, answer and sender addresses, port, TLS switch (above 0) and CA
    // file, read from the ini that names the mail server.
    SettingDef mailusername, mailreplyto, mailsenderemail, mailsendername, mailport, mailssl, mailcafile;
    // [Qarn] of the system: the edition firm's customer portal and MORVEK addresses.
    SettingDef qarnkundenportal, qarnmorvek;
    // [Allgemein] of the system and the group: the roster and the tasks, on unless "OFF".
    SettingDef dienstplan, aufgaben;
    // [Allgemein] of the user: the colour scheme (1 to 10), "Farbschema" where the program names a
    // default scheme, else "Farben".
    SettingDef farbschema, farben;
    // The user's frame around the active input control.
    SettingDef rahmenanzeigen;
    // The system's library of electronic invoices (none: the platform's), and the help projects
    // of the framework and of the program (none: the shipped ones).
    SettingDef xrechnungbibliothek, dokuframework, dokuprogramm;
    // The workstation's folders of the installation (none: the program's own), its key file and its
    // fixed documents folder (the user's stands in where it names none).
    SettingDef netzwerkpfad, systeminipfad, gruppenpfad, benutzerpfad, benutzertemppfad, altreportpfad,
        schluesseldatei, festerdokumentenpfad;
    // The system's: the clients' definitions kept with the program (off: in the system folder), the
    // folder of the standard document templates, the update server, the update check at start and
    // the installed version; the user's version ("NEUINSTALLATION" on a new installation).
    SettingDef clientsysdef, standarddokumentvorlagenpfad, updateserver, webupdate, versionsnr,
        benutzerversionsnr;
    // The group's update check: the day of the last one, and without asking.
    SettingDef letzterupdatecheck, updatecheckauto;
    // The program options kept in the group's ini (the currency symbol, the time separator) and in
    // the user's (the word processor's version, text blocks at the prompt, a blank before the town
    // of an address, the due tasks at start and at a change of client, the date shortcuts).
    SettingDef waehrungszeichen, zeittrennzeichen, winwordversion, inserttextbsatprompt, adrleerzort,
        showtaskonstart, showtaskonmanchange, dateshortcuts;
    // The workstation lets its user choose the office programs where a server would give OpenOffice.
    SettingDef officeauswahl;
    // [Kalender] of the system: 15 August and the peace festival of 8 August are holidays, while the
    // holidays are not the client's (the options dialog keeps them there); an installation may still
    // hold them in the group's ini, where they were once read.
    SettingDef mariaehimmelfahrt, friedensfest, mariaehimmelfahrtgruppe, friedensfestgruppe;
    // [Allgemein] of the group, else of the system: the folders of the log files, the document
    // templates, the document archive and the standard export (none: the program's own).
    SettingDef logpfad, vorlagenpfad, dokumentenarchiv, standardexportpfad;
    // [Datenbereinigung] of the group: the day of each client's last clean-up, under "M" and the
    // client's number (keyed()).
    SettingDef letztebereinigung;
    // [Allgemein] of the user: the folder a folder choice remembers where its caller names no entry
    // of its own.
    SettingDef ausgabeverzeichnis;

    QList<const SettingDef *> all() const;
};

const AppSettingDefs &appSettingDefs();

// Every row read from and written to one given ini, whatever its store: for a reader that holds
// its own (an installation being set up, a store that stands in for the row's).
class IniStores : public SettingStores
{
public:
    explicit IniStores(const IniProfile &ini) : m_ini(ini) {}
    QString text(const SettingDef &d) const override;
    bool write(const SettingDef &d, const Value &v) const override;

private:
    const IniProfile &m_ini;
};

// An entry that is on with "ON" (in any case, blanks around it ignored), and one that is off with
// "OFF"; read where the running program keeps it.
bool settingOn(const SettingDef &d, const SettingStores &stores = SettingStores());
bool settingOff(const SettingDef &d, const SettingStores &stores = SettingStores());

} // namespace kita
