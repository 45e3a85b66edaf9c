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
// gets it. The holder is the logged-in user (boUserNumber()) in this running program,
// whose process the row names, so that a lock left by a program that is gone can be
// told from one still in use.
class xlock : public LockService
{
public:
    // The lock in the way, filled when set() or islocked() meets a held key.
    QString clockkey;
    qint64 nlockusernr = 0;
    QString clockuser;
    QDateTime dlockdate;
    QString clockholder; // the holding program, see lockHolderId()

    bool set(const QString &key) override { return set(key, QString(), false); }
    // Takes the key for the active client and the current user; true when taken.
    // A key whose holding program on this machine is gone is taken over, and so is one
    // whose free this program owes (see free()). A held key (by anyone, also by the
    // current user from an earlier run) opens the lock dialog unless noMsg, whose result is returned; with
    // noMsg false. When the lock row cannot be written, msg (or a default text) and "Die erforderliche
    // Datensperre kann nicht gesetzt werden." are shown; false.
    bool set(const QString &key, const QString &msg, bool noMsg = false);
    // "Sperre manuell aufheben" after its questions: takes the key from the holder the lock
    // fields name, in one step that fails when the key has become another's meanwhile (a
    // key freed meanwhile is simply taken). The fields then name who holds it now.
    bool takeover();
    void free(const QString &key) override { free(key, 0); }
    // Frees the key of the active client held by userNr (0: the current user); false when
    // the store did not take the free (a lost link). Such a free stays owed: the next lock
    // call of this program that reaches the store makes it, and until then the row is
    // this program's own to take again (never another's, nor another program's on this
    // machine).
    bool free(const QString &key, qint64 userNr);
    // Makes the frees this program owes on the active store; true when none is owed there
    // any more. Callers that let a lock go call it, so that an owed free does not wait for
    // the program's next lock.
    bool freeowed();
    // True when the key is held for the active client; fills the lock fields. A key
    // whose holding program on this machine is gone is freed and not held.
    bool islocked(const QString &key);

    struct HeldLock
    {
        QString key;
        qint64 usernr = 0;
        QString user; // full name of the holder
        QDateTime since;
        QString holder; // the holding program, see lockHolderId()
    };
    // The held locks of the active client, oldest first (without those of programs
    // on this machine that are gone, which are freed).
    QList<HeldLock> heldlocks();

    // Locks of another client, in its own database, without making it the active one.
    void setDataEnv(const DataEnv &env) { m_env = env; }

private:
    void clearHolder();
    Session *session() const;
    qint64 client() const;
    qint64 user() const;
    std::optional<DataEnv> m_env;
};

// This running program as a lock holder: "host|process id|process start", the start
// telling a reused process id from the holder's.
QString lockHolderId();

enum class LockHolderState {
    Alive,   // the holding program runs on this machine
    Gone,    // it ran on this machine and has ended
    Unknown, // on another machine, or not recorded
};
LockHolderState lockHolderState(const QString &holderId);

// The workstation (host) a holder id names; "" when none was recorded.
QString lockHolderHost(const QString &holderId);

// Every message about a lock held elsewhere names the workstation whose program holds it
// and when it was taken, not only a person: one user may work at two workstations.
// "Gesperrt vom Arbeitsplatz: PC-2, Benutzer: Maria Huber" + line break + "Gesperrt am:
// 24.12.2025 10:30"; this workstation is said as such.
QString lockHolderLine(const QString &holderId, const QString &user);
QString lockSinceLine(const QDateTime &since);
// Both lines for the lock in the way; "" when no holder was read (the lock could not be
// written at all).
QString lockHolderLines(const xlock &lock);
// The caller's own sentence, then those two lines (only the sentence without a holder).
QString lockHeldText(const QString &first, const xlock &lock);
QString lockHeldText(const QString &first, const xlock::HeldLock &held);

// Whether the lock dialog offers "Sperre manuell aufheben": to the administrator alone,
// and not for a holder that still runs on this workstation. A holder on another
// workstation cannot be checked from here: freeing it asks first (lockFreeByHand).
bool lockFreeOffered(const xlock &lock);
// "Sperre manuell aufheben" chosen: for a holder that may still run on another
// workstation the question "Läuft das Programm auf <Arbeitsplatz> noch?" (with the time),
// then the typed confirmation; then the lock is taken over. True when taken; false when
// refused or answered so (said where it is not the user's own answer).
bool lockFreeByHand(xlock &lock);

// The full name of a user for displays: "Systemadministrator" for 99999, "" when
// the user does not exist.
QString userFullName(qint64 userNr);

// Shown when "Sperre manuell aufheben" meets a holder that still runs here.
QString lockHolderAliveText();

// The lock dialog ("Funktion gesperrt"): the message, the holder's workstation and time,
// and "Sperre manuell aufheben" where lockFreeOffered() allows it. True when the lock was
// taken over. The form installs itself as
// dataHooks().lockDialog; without it the prompter asks.
bool sysfrmLock(xlock &lock, const QString &msg);

// Once a link to the store is back: the frees of locks this program owes (xlock::free met a
// lost link) are made from the event loop, after the statement that opened the link has
// returned and outside any transaction, so that the other workstations do not wait for this
// program's next lock call.
void freeOwedLater();

} // namespace kita
