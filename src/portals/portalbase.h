#pragma once

#include "data/readoutcome.h"
#include "data/record.h"
#include "util/value.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kita {

class xlogfile;

// What one write of a child's link carries. The first three are always given; a field
// left empty (std::nullopt) leaves the stored value as it is.
struct PortalSatz
{
    QString ctyp = QString();
    QString cvorg = QString();
    qint64 nkindnr = 0;
    std::optional<QString> cextid = std::nullopt;
    QDate dgebdatum = QDate(); // with nkindid: the new portal id is made of these
    std::optional<qint64> nkindid = std::nullopt;
    qint64 nbunr = 0;
    std::optional<QString> cimpstat = std::nullopt;
    std::optional<QString> cimphash = std::nullopt;
    std::optional<QString> ckindname = std::nullopt;
    std::optional<QDate> dportalgebdatum = std::nullopt;
    std::optional<QDate> dvertragab = std::nullopt;
    std::optional<QDate> dvertragbis = std::nullopt;
    std::optional<QString> cursprung = std::nullopt;
};

// The base of every portal object. One is always the active portal; with no portal
// configured it is the base itself ("Base"), whose hooks report success and write
// nothing. It writes the links and messages of the children, finds children by their
// portal ids, and keeps the exchange folders and the protocol of a run.
class boportalbase
{
public:
    boportalbase();
    virtual ~boportalbase();
    boportalbase(const boportalbase &) = delete;
    boportalbase &operator=(const boportalbase &) = delete;

    // The portal part of the setting that chose the class ("KIVAN"); "" for the base.
    QString cclass;
    QString verfahren = QStringLiteral("Base");
    QString poid = QStringLiteral("VK");
    QString instanz;
    QString cverfahrenname;
    QString csubversion;
    bool ldebug = false;
    bool lexport = true;
    bool limport = true;
    bool lexportonlybasedata = false;
    bool ldatalog = false;
    bool lsetextidasportalid = false;
    bool lcertvalidation = false;
    QString cckversion;
    QDate dcertbis;
    qint64 nponr = 0;
    int ninitialkinder = 0;
    // The link last found by getportalinfoofkind.
    QString cportalid, cextid, ckindname;
    QDate dgebdatum, dimportdatum, dvertragab, dvertragbis;
    // Exchange folder, protocol folder and file, and the protocol of a running exchange.
    QString cportalpath, clogpath, clogfile;
    std::unique_ptr<xlogfile> oLog;
    // The held protocol lines: text, and the line's class for addlogline (null for addlog).
    // The held lines, innermost hold last.
    QList<QList<std::pair<QString, std::optional<Value>>>> m_heldlog;

    // Link writing.
    qint64 setportalsatz(const PortalSatz &s);
    // "" when the child's birth date cannot be read (told by the reader): no id is made without it.
    QString createportalid(qint64 nkindnr);
    QString createportalid(qint64 nkindnr, const QDate &gebdatum, qint64 kindid);
    static QString addbuchungsnummer(qint64 nbunr, const QString &cbuids);
    // False when the message could not be written (true when there is none to write).
    bool setportalmessage(qint64 ponr, const QString &ctyp, const QString &cvorg, qint64 nkindnr,
                          const QString &cbetreff = QString(), const QString &ctext = QString());

    // Lookups.
    // The linked child, 0 for none, nullopt when the links cannot be read (told by the reader,
    // or left to the caller while a ReadFailuresToldByCaller stands): a child not known to be
    // unlinked is not made again.
    std::optional<qint64> getkindbyportalid(const QString &id);
    std::optional<qint64> getkindbyextid(const QString &id);
    std::optional<qint64> getkindbyid(const QString &portalid, const QString &extid);
    qint64 getkindbynameplzgebdatum(const QString &name, const QString &vorname, const QString &plz,
                                    const QDate &gebdatum);
    // A text of the child's link, trimmed ("" for none); nullopt when the links cannot be read
    // (told as getkindbyportalid's failure is): an unread link is no missing one.
    [[nodiscard]] std::optional<QString> getextidofkind(qint64 nkindnr);
    [[nodiscard]] std::optional<QString> getportalidofkind(qint64 nkindnr);
    [[nodiscard]] std::optional<QString> getvorgangstatus(qint64 nkindnr);
    [[nodiscard]] std::optional<QString> getlastimporthash(qint64 nkindnr);
    [[nodiscard]] std::optional<QString> getlastimportstatus(qint64 nkindnr);
    [[nodiscard]] std::optional<bool> ismarkedtoexport(qint64 nkindnr);
    bool getportalinfoofkind(qint64 nkindnr, const QString &cpid = QString());
    QString getportalinfostrofkind(qint64 nkindnr, const QString &cpid = QString());
    bool hasexportdata();
    bool hasopenmessages();
    bool isverfahren(const QString &list) const;
    static bool ischange(const Record &ds, const Record &dso, const QString &cfields);

    // Hooks: the base answers each with its harmless default.
    virtual bool registerkind(qint64 nkindnr, const Record &ds, const Record &dso);
    virtual bool registerbuchung(qint64 nkindnr, const Record &ds, const Record &dso);
    virtual bool registergruppe(qint64 nkindnr, const Record &ds, const Record &dso);
    virtual bool registererzber(qint64 nkindnr, const Record &ds, const Record &dso);
    virtual bool registerebadresse(qint64 nkindnr, const Record &ds, const Record &dso);
    virtual bool initialregisterkind(qint64 nkindnr, const Record &ds, bool lexportall = false);
    virtual void initportal() {}
    // A mode containing "DATALOG" asks for the data log, any other mode clears it,
    // none leaves it.
    virtual void sync(const std::optional<QString> &cmode = std::nullopt);
    virtual bool import(const QString &cfile = QString());
    virtual bool export_(const QString &cmode = QString());
    virtual void exportkind(qint64 nkindnr, const QString &cmode = QString());
    virtual void synckind(qint64 nkindnr, const Record &ds, const Record &dso);
    virtual bool initbestandsabgleich(bool lselectzeitraum);
    virtual void sendinitialabgleich() {}
    virtual QString setvorgang(const QString &cvorgnew, const QString &cvorgold);
    virtual QString getexportstatus(const QString &cexpstatus, const QString &clastimportstatus);

    // Exchange folders and protocol.
    QString getpath(const QString &csubpath = QString());
    void startlog();
    void endlog();
    void addlog(const QString &cstr);
    void addlogline(const QString &cstr, const Value &vclass = Value());
    void debuglog(const QString &cstr);
    // While held, protocol lines wait: an import set that is rolled back drops the lines
    // that told of its writes (releaselog(false)), one that is committed shows them. Holds
    // nest: the lines an inner hold keeps wait for the outer one.
    void holdlog();
    void releaselog(bool keep);
    // The installed web-service component: the program's own transport library.
    QString getchilkatversion(bool lemptyifnone = false);
    bool validatechilkatversion(const QString &cminversion = QString(),
                                const QString &cistversion = QString());
    QString getcertinfo(const QString &ccertfilename, const QString &ccertpassword);
    bool isportalprofile(const QString &cprofile) const;

protected:
    // The switches of the ini files, read when the object is made.
    void readswitches();
    // The protocol's file name and title (the placement portals name theirs).
    virtual QString logfilename() const;
    virtual QString logtitle() const;
    // The caption of the progress window of a run.
    virtual QString logcaption() const;

private:
    std::optional<QString> linkText(qint64 nkindnr, const char *field);
};

// The portal classes by the portal part of a portal setting ("KIVAN"); the portal
// connectors register theirs. A part without a class gets the base.
void registerPortalClass(const QString &name, std::function<std::unique_ptr<boportalbase>()> make);

// The active portal (never null).
boportalbase &activePortal();
// Chooses the active portal for a portal setting ("KIVAN-1"): portal part and instance,
// upper-cased; an existing object of the same portal stays.
void setportal(const QString &cportalverfahren);

// The children admitted and not left in from..to (number, name, first name), by name: the
// initial transfer's children.
ReadOutcome activeChildrenInPeriod(const QDate &from, const QDate &to, QueryResult &rows);

// Rows when a booking of the child carries the school-child flag. A failure (told by the
// reader) is no "not a school child": a portal that leaves school children out does not
// mark the child on it.
ReadOutcome schoolChildBookings(qint64 nkindnr);

// While the user works in one area of the facility (not the whole client): the children
// with a regular or short-term booking of that area overlapping the period. Empty when no
// area is selected, so that every child counts. Failed (told by the reader) when the
// bookings cannot be read: no area narrowed to nobody.
ReadOutcome childrenBookedInActiveArea(const QDate &from, const QDate &to, std::optional<QSet<qint64>> &in);

// The period dialog of the initial transfer: offers from..to under the text and title,
// false when the user gave no period. The forms install it; without one the period
// stands as offered.
std::function<bool(QDate &from, QDate &to, const QString &text, const QString &title)> &portalPeriodDialog();
// The same dialog with check boxes under the period: `checked` holds one flag per option,
// offered unticked.
std::function<bool(QDate &from, QDate &to, const QString &text, const QString &title,
                   const QStringList &options, QList<bool> &checked)> &
portalPeriodOptionsDialog();

// The facility number of the active client as stored.
QString clientEinrnummer();

} // namespace kita
