/*
 * Keeps jobs in one hash under text keys, such as import:sap for an area and import:sap:GP for one
 * id, and picks the job for a call by trying the id's key before the area's.
 */
#include "program/batchjobs.h"

namespace kita {

namespace {

QString keyOf(const QString &kind, const QString &area)
{
    return kind + u':' + area;
}

} // namespace

void BatchJobs::add(const QString &kind, const QString &area, Job job)
{
    m_jobs.insert(keyOf(kind, area), std::move(job));
}

// The id enters the key untrimmed while contains and run trim theirs, so it must be given without
// surrounding blanks. A second add under the same key replaces the first job.
void BatchJobs::add(const QString &kind, const QString &area, const QString &id, Job job)
{
    m_jobs.insert(keyOf(kind, area) + u':' + id, std::move(job));
}

bool BatchJobs::contains(const QString &kind, const QString &area, const QString &id) const
{
    if (m_jobs.contains(keyOf(kind, area)))
        return true;
    if (!id.trimmed().isEmpty())
        return m_jobs.contains(keyOf(kind, area) + u':' + id.trimmed());
    // The closing colon keeps an area whose name merely begins with this one from matching.
    const QString prefix = keyOf(kind, area) + u':';
    for (auto it = m_jobs.cbegin(); it != m_jobs.cend(); ++it)
        if (it.key().startsWith(prefix))
            return true;
    return false;
}

bool BatchJobs::known(const QString &kind, const QString &area)
{
    if (kind == u"export")
        return area == u"kinder" || area == u"sap";
    if (kind == u"import")
        return area == u"fehlzeiten" || area == u"sap";
    return false;
}

BatchJobs::Outcome BatchJobs::run(const QString &kind, const QString &area, const QString &id, int group,
                                  const QString &batchid) const
{
    if (!known(kind, area))
        return Outcome::Unknown;
    auto it = m_jobs.constFind(keyOf(kind, area) + u':' + id.trimmed());
    if (it == m_jobs.cend())
        it = m_jobs.constFind(keyOf(kind, area));
    // A registered but empty function counts as unavailable too, since calling it would throw.
    if (it == m_jobs.cend() || !*it)
        return Outcome::Unavailable;
    return (*it)(id, group, batchid) ? Outcome::Done : Outcome::Failed;
}

BatchJobs &batchJobs()
{
    static BatchJobs jobs;
    return jobs;
}

} // namespace kita
