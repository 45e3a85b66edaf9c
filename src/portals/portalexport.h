#pragma once

#include "data/connection.h"
#include "data/readoutcome.h"

#include <QDate>
#include <QString>
#include <map>

namespace kita {

class boportalbase;
class xWSConnector;

// One export run of children, their guardians and bookings to a parent-app portal. The
// base selects the children that are due from their links (table PORTAL: "N" waits for
// the initial export, "X" holds a change since the last one), reads a child's guardians
// and ordinary bookings into row sets of a fixed shape, works out the end of the child's
// last booking and writes the closing count into the portal's protocol. File, transfer
// and the states of the links belong to the portal's own export.
class boportalexport
{
public:
    boportalexport();
    virtual ~boportalexport();
    boportalexport(const boportalexport &) = delete;
    boportalexport &operator=(const boportalexport &) = delete;

    boportalbase *portal = nullptr;
    bool linitialexport = false;
    bool lexportall = false;
    // Links left in transfer ("P") are due as well: a run that held the portal's export
    // lock ended before it settled them (killed, or its settle failed), so no running
    // export holds them. Set only by a run that holds that lock itself.
    bool lresumetransfers = false;
    QString cexportsourcepath, cexportdestpath, cexportfilename;
    int nexportfilecount = 0;
    int nexportsetcount = 0;
    int nexportsetdone = 0;
    int nexportcount = 0;
    QDate dlastbuchungend;
    bool lerror = false;
    QString cerrorstr;
    QString clogfile;

    // The export rows ("curKB" unless named): the due links with their children (with
    // lresumetransfers also those in transfer), in the order of the link's time stamp,
    // then the child number. A child number selects that
    // child's link whatever its state and the child's status. Rows, none, or failed (told by
    // the reader): a failure is no "nothing to send".
    ReadOutcome getexportdata(qint64 nkindnr = 0, const QString &cresult = QString());
    // The child's guardian links marked as guardian, with their addresses and the
    // sole-custody mark of the link ("curEB"): found, none, or failed.
    ReadOutcome readguardians(qint64 nkindnr);
    // The child's ordinary bookings ("curBU") and the end of its last booking: found, none,
    // or failed (told as readguardians's failure is).
    ReadOutcome readbuchungen(const QString &cmode, qint64 nkindnr, const QString &cbuids);
    // The latest end date of "curBU" when it lies after the latest start date, else none.
    QDate getlastbuchungend();
    // The closing count line of the export; true when a child was exported.
    bool setstatusexported();
    // The base run: select, open, write, close, send; the transfer's result.
    virtual bool export_();
    // After a transfer error of class 9 asks whether to stop; true for "stop".
    static bool breakonerror(xWSConnector *connector);

    // A row set of the run (empty when not read).
    QueryResult &rowset(const QString &name);

protected:
    virtual bool openexportfile() { return false; }
    virtual void writeexportdata() {}
    virtual void closeexportfile() {}
    virtual bool sendexportfile() { return false; }
    void addlog(const QString &html);

private:
    // Node-based, so that a reference to one row set stays valid while others are read.
    std::map<QString, QueryResult> m_sets;
};

} // namespace kita
