#pragma once

#include "data/bo.h"

#include <QString>
#include <memory>

namespace kita {

class xodbc;

// The business object of the change-log table CHLOG (system folder, data id "cl").
// Entries are only appended.
class bochangelog : public xbo
{
public:
    bochangelog();

    // One entry: key "a;b" fills refkey and ref2key; the value is stored trimmed.
    // Nothing happens for an empty type. True when the entry was stored.
    bool add(const QString &key, const QString &type, const QString &value);
    // A message entry (empty refkey); nothing when type or message is empty.
    bool addmsg(const QString &type, const QString &message);

protected:
    bool createtabledef() override;
    bool setdefaultvalues() override;
};

// The application's change log (the program's `log`): business objects, logins, backups,
// runs and exchanges write their entries through it.
class xchangelog
{
public:
    xchangelog();
    ~xchangelog();

    // One entry with the message, or "<msg><title>message</title><text>detail</text></msg>"
    // when a detail is given; only while the change log is on. With env, the entry
    // goes into that client's log through its session, by its user.
    bool add(const QString &key, const QString &type, const QString &message,
             const QString &detail = QString(), const DataEnv *env = nullptr);
    // add() with an empty key; nothing when type or message is empty.
    bool addmsg(const QString &type, const QString &message, const QString &detail = QString(),
                const DataEnv *env = nullptr);
    // One entry when the change log is on and key and value are non-empty (the
    // field-change lists of business objects); with env, through that client's session.
    bool addkeyvalue(const QString &key, const QString &kind, const QString &value,
                     const DataEnv *env = nullptr);

private:
    bochangelog &bo();
    bool write(const QString &key, const QString &type, const QString &value, const DataEnv *env);
    std::unique_ptr<bochangelog> m_bo;
    const Session *m_session = nullptr;
    quint64 m_serial = 0;
    const xodbc *m_server = nullptr;
};

} // namespace kita
