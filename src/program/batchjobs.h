#pragma once

#include <QHash>
#include <QString>
#include <functional>

namespace kita {

// The jobs that "export:" and "import:" start from the command line, by kind and area
// ("export" "kinder", "import" "sap"). The subsystem that does the work registers its
// job; an area that the program knows but whose job is not built in reports so.
class BatchJobs
{
public:
    // id, client group number, batch id; true when the job ran.
    using Job = std::function<bool(const QString &id, int group, const QString &batchid)>;

    void add(const QString &kind, const QString &area, Job job);
    // A job for one id of an area ("import" "sap" "GP"), so that the subsystems behind the
    // ids of one area register apart; it goes before the area's job for that id. Ids are
    // compared as written.
    void add(const QString &kind, const QString &area, const QString &id, Job job);
    // Whether the area has a job for the id: of the id or the area's own; without an id,
    // whether it has any.
    bool contains(const QString &kind, const QString &area, const QString &id = QString()) const;

    enum class Outcome { Done, Failed, Unavailable, Unknown };
    // Runs the job of the kind and area (compared as written, in lower case). An area
    // the program does not know does nothing (Unknown); a known one without its job
    // gives Unavailable.
    Outcome run(const QString &kind, const QString &area, const QString &id, int group,
                const QString &batchid) const;

    // The areas the command line offers for a kind.
    static bool known(const QString &kind, const QString &area);

private:
    QHash<QString, Job> m_jobs; // "kind:area"
};

// The jobs of the running program.
BatchJobs &batchJobs();

} // namespace kita
