#pragma once

#include "data/lock.h"

#include <QString>

namespace kita {

// The client's lock of one portal's export, held while a run sends: of two workstations
// exporting at once only one sends, and a record is never sent twice. A lock held
// elsewhere opens the lock dialog, which names the workstation and the time; the
// administrator may free a lock whose program is gone there ("Sperre manuell aufheben",
// asked first whether it still runs). Freed when this ends.
class PortalExportLock
{
public:
    explicit PortalExportLock(QString key) : m_key(std::move(key)) {}
    ~PortalExportLock();
    PortalExportLock(const PortalExportLock &) = delete;
    PortalExportLock &operator=(const PortalExportLock &) = delete;

    // True when taken (or taken over in the dialog). False otherwise; refusal() then
    // says why for the run's protocol.
    bool take(const QString &running);
    // The protocol's line (HTML) of a refused take; "" when the lock could not even be
    // written (the lock layer has said so).
    QString refusal() const { return m_refusal; }

private:
    QString m_key;
    xlock m_lock;
    bool m_taken = false;
    QString m_refusal;
};

} // namespace kita
