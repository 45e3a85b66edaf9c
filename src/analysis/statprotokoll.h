#pragma once

#include <QString>
#include <QStringList>

namespace kita {

class xlogfile;

// The entries the statistics run adds to its HTML protocol for the children and the
// staff: the problems of each child or person under a notice given once, and the
// summaries. Names are escaped; the messages are the program's own markup.
class StatProtocol
{
public:
    explicit StatProtocol(xlogfile &log) : m_log(log) {}

    // Adds the child's problems; false when it has none (nothing is added then).
    bool child(const QString &kindname, const QStringList &errors, const QStringList &warnings);
    // The counts of the children, or the error that none was accepted.
    void childSummary(int present, int accepted, int deferred);
    // Adds the person's problems; a person with errors is left out of the file and said so.
    bool person(const QString &name, const QStringList &errors, const QStringList &warnings);
    // The counts of the staff, or the error that no pedagogical person was found, naming
    // the persons left out with their faults.
    void staffSummary(int pedagogical, int domestic);
    // The persons left out so far, each as "name (faults)".
    const QStringList &leftOut() const { return m_leftOut; }

private:
    void problems(const QString &title, const QStringList &errors, const QStringList &warnings);

    xlogfile &m_log;
    bool m_childNotice = false;
    bool m_staffNotice = false;
    QStringList m_leftOut;
};

} // namespace kita
