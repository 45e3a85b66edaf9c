#pragma once

#include "app/settings.h"

namespace kita {

// The entries of the ini files that the data exports and the absence exchange read, one row each;
// the code reads them through the context's stores (contextText() and the like).
struct ExchangeSettingDefs
{
    // The absence export's folder, shared by all users.
    SettingDef fehlzeitenpfad;
    // The absence import: the other system's kind of absence as the subject, and the days or
    // months before and after the chosen day that a run takes.
    SettingDef externartasbetreff, minustage, plustage, minusmonate, plusmonate;
    // Where the children's and the staff's data exports go.
    SettingDef kinddestination, personaldestination;
    // The user's folder of the last booking-times file, and the data export chosen last.
    SettingDef exportdateiverzeichnis, lastformat;
    // The absence export's own kinds of absence, "intern-code-text" under "FZID" and their number
    // (FZID1 to FZID20, keyed()).
    SettingDef fzid;
    // [Allgemein] of the user: the folders the booking times' spreadsheet and the children's and
    // the staff's data exports were written to last.
    SettingDef xlsausgabeverzeichnis, kinderexportverzeichnis, personalexportverzeichnis;

    QList<const SettingDef *> all() const;
};

const ExchangeSettingDefs &exchangeSettingDefs();

} // namespace kita
