/*
 * Ties the lock to the object's lifetime: m_taken makes a repeated take succeed without locking
 * again and lets the destructor free only a lock this object obtained.
 */
#include "portals/exportlock.h"

namespace kita {

PortalExportLock::~PortalExportLock()
{
    if (m_taken)
        m_lock.free(m_key);
}

bool PortalExportLock::take(const QString &running)
{
    m_refusal.clear();
    if (m_taken)
        return true;
    m_taken = m_lock.set(m_key, running, false);
    if (!m_taken && !m_lock.clockkey.isEmpty())
        m_refusal = QStringLiteral("<p><b>") +
                    lockHeldText(running, m_lock).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
                    QStringLiteral("</b></p>");
    return m_taken;
}

} // namespace kita
