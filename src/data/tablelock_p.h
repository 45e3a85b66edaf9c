#pragma once

#include <QString>

namespace kita::detail {

// An advisory hold on one table, shared or exclusive, that other sessions and
// other processes see: a one-byte lock in the lock file beside the database, at
// an offset derived from the table name. Open-file-description locks (Linux) and
// LockFileEx (Windows) conflict between handles, so two sessions of one process
// exclude each other as two workstations do.
class TableLock
{
public:
    TableLock() = default;
    ~TableLock();
    TableLock(const TableLock &) = delete;
    TableLock &operator=(const TableLock &) = delete;

    // Tries once, without waiting; false when another holder conflicts.
    bool acquire(const QString &lockFile, const QString &table, bool exclusive);
    void release();
    bool isHeld() const { return m_held; }
    bool isExclusive() const { return m_exclusive; }

private:
    qintptr m_handle = -1;
    bool m_held = false;
    bool m_exclusive = false;
};

} // namespace kita::detail
