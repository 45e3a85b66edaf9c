#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace kita {

// The client provider: the main clients of a client group (or of the user's diocese) in
// the order a run over several facilities visits them, making each in turn the active
// client and, at the end, the client active again that was active when the list was
// filled. It takes no lock and holds no table open between calls.
class boManProvider
{
public:
    // Selection.
    qint64 nmgrnr = 0; // 0: every group of the user's diocese
    bool lexcludehiddenmandanten = true;
    bool lsortbyname = false;
    QDate dactivebeg, dactiveend;

    // The list, counted from 1 in the calls below.
    QList<qint64> amannr;
    qint64 norgmannr = 0;
    qint64 nmannr = 0;
    bool lsameeinrnummern = false;

    // Lists the clients of the selection: some, none, or the list could not be read (told
    // by the reader; a caller then stops without saying that there are none).
    enum class Listed { Clients, None, Unread };
    [[nodiscard]] Listed fillmanarray();
    bool fillmanarraybystr(const QString &ids);
    void setmandantenofgroup();
    // The clients of the active group that operate in the year.
    void setactivemandantenofgroup(int year);
    void setactivemandantenofgroup(const QDate &from, const QDate &to);
    int getmancount() const { return int(amannr.size()); }
    qint64 mannrbyidx(int idx) const;
    bool setmandant(qint64 mannr);
    bool setmandantbyidx(int idx);
    void resetmandant();
    bool scanmandanten(qint64 group = 0);
    bool scanning() const { return m_scan; }

private:
    bool m_scan = false;
    int m_scanidx = 0;
};

// Puts the client back that was active when the provider's list was filled, however a
// run over the list ends: completed, broken off by a failure or by an exception.
class boManRestore
{
public:
    explicit boManRestore(boManProvider &mp) : m_mp(mp) {}
    ~boManRestore();
    boManRestore(const boManRestore &) = delete;
    boManRestore &operator=(const boManRestore &) = delete;

private:
    boManProvider &m_mp;
};

} // namespace kita
