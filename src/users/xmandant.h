#pragma once

#include "data/connection.h"
#include "util/value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace kita {

class Connection;
class Session;
class SqliteConnection;
class xapplication;

// The client manager (the program's `man`): the active client and client group, the opening and
// closing of the client's database (its session, holding the client shared, or
// exclusively for maintenance), the client login of the start, the switches between
// clients, the scan over every client and the lookups of clients and groups. The
// program's client class derives from it and fills the hooks.
class xmandant
{
public:
    explicit xmandant(xapplication &app);
    virtual ~xmandant();
    xmandant(const xmandant &) = delete;
    xmandant &operator=(const xmandant &) = delete;

    // The active client's first bank account.
    struct Bankverbindung
    {
        QString name, kontonr, blz, iban, bic;
    };

    qint64 nmannr = 0;
    QString id;
    QHash<QString, Value> ds; // the active client's SYSMAN row by lower-case column name
    Bankverbindung mb;
    qint64 nmangroupnr = 0;
    bool lmangroups = false;
    bool lgroupfilteron = true;
    // An extra condition on the client table (alias m), the program's own text.
    QString cmanfilter;
    QString cmaneditform = QStringLiteral("demsysman");
    QString cmanselectform = QStringLiteral("sysSelectMandant");
    bool lcaptionmanname = false;
    QString cuserpath, cgrouppath;
    qint64 nscanmannr = 0;
    qint64 nmanbernr = 0;
    bool scanning() const { return m_scan; }

    // Choosing and opening.
    bool login();
    qint64 selectmandant(const QString &clabel = QString());
    void createmandant();
    // vexcl: true or a text beginning with "EXCL" opens exclusively.
    bool opendb(const Value &vexcl = Value(), bool lnoafteropen = false);
    bool activate(qint64 mannr = 0);
    bool closedb();
    void change();
    void changemandant(qint64 mannr, qint64 mangroupnr);
    bool setmandant(qint64 mannr);
    bool setactivemandant(qint64 mannr);
    void changemangroup(qint64 mangroupnr);
    // The group change of the menu: every form closed, a client and its group picked
    // with sysdpfMandanten.
    void changemangroup();
    // The scan: each true call leaves the next client open, the final false call the
    // client that was active before.
    bool scanmandanten(const QString &cexcl = QString(), bool lforcedscan = false);
    qint64 getnextmandant(qint64 mannr);

    // Hooks of the program's client class.
    virtual void afteractivate() {}
    virtual void afteropen() {}
    virtual void aftermanchanged() {}
    virtual void setcaption();
    // Empties the active client's data; true when its database is open again after.
    virtual bool cleardb() { return false; }
    // A removed client's rows in the client tables, where they share tables with
    // other clients (SQL server, one database for all); its own folder stays as it is.
    virtual bool deletemandantrows(qint64 mannr)
    {
        Q_UNUSED(mannr);
        return true;
    }

    // Lookups within the filters (cmanfilter and, with client groups in use and the
    // group filter on, the active group).
    int countmandanten();
    qint64 getfirstmandant();
    // The clients within the filters in ascending number.
    QList<qint64> mandanten();
    qint64 getmannr() const { return nmannr; }
    qint64 getmangroupnr() const { return nmangroupnr; }
    QString getmanid() const { return id.trimmed(); }
    QString getmanname(bool lshort = false, qint64 mannr = 0);
    qint64 getmannrofid(const QString &cid);
    qint64 getmannrofname(const QString &cname);
    bool ismannr(qint64 mannr);
    // Without an argument (-1) the active group, "STANDARD-GRUPPE" when it has no name.
    QString getmangroupname(qint64 mangroupnr = -1);
    qint64 getmangroupnrbyname(const QString &cname);
    QString getmaindioezese();
    qint64 getmainmangroupnr();
    void setbankverbindung();

    // The group membership cache: per group (ascending) its client numbers, each
    // followed by ";"; the reference clients are ";" followed by such numbers.
    struct Membership
    {
        qint64 group = 0;
        QString numbers;
    };
    QList<Membership> amgm;
    int nmgmcount = 0;
    QString cmgmnumbers;
    // Reads SYSMGM into the cache, the active group's clients the reference; true when
    // some group has members.
    bool fillmgmarray();
    QString getmannummernofgroup(qint64 ngroupnr) const;
    // The group has clients, each of them among the reference clients.
    bool isgroupinaktgroup(qint64 ngroupnr) const;
    // Makes the group the reference; true when another group is a sub-group of it.
    bool includessubgroups(qint64 ngroupnr);

    // One row of the client selection.
    struct Choice
    {
        qint64 mannr = 0;
        QString einrichtng, ort, id;
    };
    // The clients the selection offers: of the active group while groups are in use,
    // with an empty status, within cmanfilter, containing the search text (two
    // characters at least) in designation, town or id, none hidden from readers for a
    // reader; sorted "NAME", "ORT" (town, designation) or "ID" (id, designation).
    QList<Choice> selectchoices(const QString &search, const QString &sort, bool reader);
    // The client groups of a region version, ordered by name: number and name.
    QList<QPair<qint64, QString>> groupsofregion(const QString &region);

    // The client manager of the running program (the last one made); nullptr when none.
    static xmandant *current();

    // Whether the lookups are limited to the active group now.
    bool groupfilter();
    // The session of the open client (on an SQL server the one of its cursors); nullptr
    // when none is open.
    Session *session() const { return m_session.get(); }

protected:
    xapplication &app() const { return m_app; }
    // A SYSMAN row of any client (no filter); empty when there is none.
    QHash<QString, Value> sysmanrow(qint64 mannr);
    // The system tables: the open session's attached system database, the server's
    // tables, or a connection of its own on the system folder; "" prefix on a server.
    Connection *sys();
    QString table(const char *name);

private:
    bool openlocal(bool excl);
    bool openserver();
    void restorescanned(qint64 last);
    QString withinfilters(Params &params, bool withmanfilter = true);

    xapplication &m_app;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<SqliteConnection> m_sysconn;
    bool m_scan = false;
    // The search path before the first client's folders were added to it.
    QString m_basepath;
    bool m_basepathknown = false;
};

// A client of the system tables open as the current session for the scope, when no
// session is open: what the client login's forms read before a client is open.
class SystemScope
{
public:
    explicit SystemScope(xapplication &app);
    ~SystemScope();
    SystemScope(const SystemScope &) = delete;
    SystemScope &operator=(const SystemScope &) = delete;

private:
    std::unique_ptr<Session> m_session;
    Session *m_previous = nullptr;
    QString m_folder;
};

} // namespace kita
