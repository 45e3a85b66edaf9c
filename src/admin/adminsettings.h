#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the ini files that the administration reads, one row each.
struct AdminSettingDefs
{
    // The automatic backup: its folder (the system's, then the group's, then the user's, the last
    // that names one), off with "OFF" (the workstation's, the group's or the user's), on for the
    // administrator only with "ON" (the system's); the day of the group's last start.
    SettingDef autobackuppfad, autobackup, adminautobackup, letzteraufruf;
    // The password of encrypted backup sets, where the program option names none.
    SettingDef restorepasswort;
    // The clean-up of the waiting list, the client groups' button (the user's order of clients is
    // the login's, userSettingDefs().mansort).
    SettingDef bereinigewarteliste, mandantengruppen;
    // The user's last places of the backup dialogs: the folder backed up to, the backup file
    // proposed for a restore, the folders the last restore and the last facility import were taken from.
    SettingDef sicherungsverzeichnis, restoreverzeichnis, restorepfad, importpfad;
    // The folder of the ini file last compared with the running one.
    SettingDef lastinipfad;

    QList<const SettingDef *> all() const;
};

const AdminSettingDefs &adminSettingDefs();

} // namespace kita
