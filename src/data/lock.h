#pragma once

#include "data/boenv.h"
#include "data/dataenv.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace kita {

// The logical-lock manager (the program's `lock`): exclusive jobs of a client (a fee run
// of a month, ...) take a lock key in the client table BLOCK. Taking a lock is one
// atomic step, so that of two workstations asking for one free key exactly one
// gets it. The holder is the logged-in user (boUserNumber()).
class xlock : public LockService
{
public:
    // The lock in the way, filled when set() or islocked() meets a held key.
    QString clockkey;
    qint64 nlockusernr = 0;
    QString clockuser;
    QDateTime dlockdate;

    bool set(const QString &key) override { return set(key, QString(), false); }
    // Takes the key for the active client and the current user; true when taken.
    // A held key (by anyone, also by the current user from an earlier run) opens
    // the lock dialog unless noMsg, whose result is returned; with noMsg false.
    // When the lock row cannot be written, msg (or a default text) and "Die
    // erforderliche Datensperre kann nicht gesetzt werden." are shown; false.
    bool set(const QString &key, const QString &msg, bool noMsg = false);
    void free(const QString &key) override { free(key, 0); }
    // Frees the key of the active client held by userNr (0: the current user).
    void free(const QString &key, qint64 userNr);
    // True when the key is held for the active client; fills the lock fields.
    bool islocked(const QString &key);

    struct HeldLock
    {
        QString key;
        qint64 usernr = 0;
        QString user; // full name of the holder
        QDateTime since;
    };
    // The held locks of the active client, oldest first.
    QList<HeldLock> heldlocks();

    // Locks of another client, in its own database, without making it the active one.
    void setDataEnv(const DataEnv &env) { m_env = env; }

private:
    Session *session() const;
    qint64 client() const;
    qint64 user() const;
    std::optional<DataEnv> m_env;
};

// The full name of a user for displays: "Systemadministrator" for 99999, "" when
// the user does not exist.
QString userFullName(qint64 userNr);

// The lock dialog ("Funktion gesperrt"): names holder and time and lets the user
// release the lock by hand (after a typed confirmation) and take it over. True
// when the lock was taken over. The form installs itself as
// dataHooks().lockDialog; without it the prompter asks.
bool sysfrmLock(xlock &lock, const QString &msg);

} // namespace kita
