#pragma once

#include <QDate>
#include <set>
#include <tuple>
#include <vector>

namespace kita {

class Session;

// The children's main-group assignments of the client (child, group, start), read once for an
// import run instead of every row reading them again (a read that grows with the client's
// assignments): while installed, assignMainGroup finds them here and notes the rows' own; a
// refused row's are taken back with it.
class ImportGroupAssignments
{
public:
    ImportGroupAssignments() = default;
    ~ImportGroupAssignments();
    ImportGroupAssignments(const ImportGroupAssignments &) = delete;
    ImportGroupAssignments &operator=(const ImportGroupAssignments &) = delete;
    // Reads the assignments and installs them for the run; false (nothing installed, each row
    // reads them) when they cannot be read.
    bool install();
    bool holds(qint64 kindnr, qint64 grunr, const QDate &von) const;
    void note(qint64 kindnr, qint64 grunr, const QDate &von);
    void keep() { m_journal.clear(); }
    void undo();
    // The installed run's assignments when they are those of the active client; nullptr else.
    static ImportGroupAssignments *current();

private:
    using Entry = std::tuple<qint64, qint64, qint64>;
    static Entry entry(qint64 kindnr, qint64 grunr, const QDate &von);
    std::set<Entry> m_held;
    std::vector<Entry> m_journal; // the current row's notes
    const Session *m_session = nullptr;
    qint64 m_client = 0;
    ImportGroupAssignments *m_previous = nullptr;
    bool m_installed = false;
};

} // namespace kita
