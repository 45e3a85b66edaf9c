#pragma once

#include "app/xprofile.h"
#include "data/dataenv.h"

#include <QString>

namespace kita {

// Per-client definitions: texts by key and group in SYSMPR of the system folder,
// read and written through bosysmpr. Keys and groups are compared trimmed. With
// lMan only the row of client nMannr counts (0: the active client); without it the
// first matching row of any client (the oldest).
QString GetManDef(const QString &key, const QString &group, bool lMan = false, qint64 nMannr = 0);
// Replaces the text of the row GetManDef would find, else creates a row for client
// nMannr (0: the environment's client). A replaced row keeps its client, and the
// row is written in an environment of its own client. True when stored.
bool setManDef(const QString &key, const QString &group, const QString &text, bool lMan = false,
               qint64 nMannr = 0, const DataEnv &env = currentDataEnv());
// Deletes the first row GetManDef would find (one per call); nothing when none.
void deleteManDef(const QString &key, const QString &group, bool lMan = false, qint64 nMannr = 0);

// The store behind `manini`: the active client's definitions of group "INI" under
// the key "section.key".
class ManIniStore : public ManDefStore
{
public:
    QString GetManDef(const QString &group, const QString &key) override;
    bool setManDef(const QString &group, const QString &key, const QString &value) override;
};

} // namespace kita
