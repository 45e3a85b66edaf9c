#pragma once

#include "children/childbos.h"
#include "data/record.h"
#include "portals/portalbase.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

namespace kita {

class BatchRun;

// The unit of a run that one import set is written in. Only the set's run (writeimportset)
// makes one and hands it to the set's writes: a function that writes a set's records takes
// it, so that it cannot be called beside the set's run, where a failure would leave half of
// the set.
class PortalSetUnit
{
public:
    PortalSetUnit(const PortalSetUnit &) = delete;
    PortalSetUnit &operator=(const PortalSetUnit &) = delete;
    // The run the unit stands in.
    BatchRun &run() const { return m_run; }

private:
    friend class boportalimport;
    explicit PortalSetUnit(BatchRun &run) : m_run(run) {}
    BatchRun &m_run;
};

// The field comparison of an import: each field compared gives the value to store and,
// when it differs, a row for the protocol. Shared by the imports of children and staff.
class portalfieldcompare
{
public:
    bool lchange = false;
    bool lupdatedata = true;
    bool llogchange = false;
    bool lincludeemptyvalues = false;
    // The difference rows of the last comparison: label, stored and incoming display.
    QList<QStringList> diffrows;

    // Compares one field and gives the value to store (Value of the field's type). type:
    // the field's type ('C' a text of fixed width); '\0' takes it from the stored value.
    Value testfieldchange(const QString &label, const Value &stored, const Value &incoming,
                          const QString &kind = QString(), QChar type = QChar());
    // The checksum of an import set's text (CRC-32 of its UTF-8 bytes), "" for none.
    static QString gethash(const QString &text);
};

// One import run of children from a portal into the active client: the skeleton of the
// run, the import set of the child in hand, the search for the existing child, the
// field comparison, the checksum and the summary. Each portal's import derives from it
// and provides the hooks that read its source.
class boportalimport : public portalfieldcompare
{
public:
    explicit boportalimport(boportalbase *portal = nullptr);
    virtual ~boportalimport();
    boportalimport(const boportalimport &) = delete;
    boportalimport &operator=(const boportalimport &) = delete;

    boportalbase *portal = nullptr;
    QString cverfahren;
    QString cimportsourcepath, cimportdestpath, cimportfilename;
    int nfiles = 0;
    bool lcancel = false;
    int nimportcount = 0, nnewcount = 0, nconnectedcount = 0, nupdcount = 0, ndiffcount = 0, nidentcount = 0;
    // Children whose data did not change since the last import.
    int nunchangedcount = 0;
    // Sets the import refused (a cancellation of a child not stored, say).
    int nskippedcount = 0;
    // The sets of the file read, and those of them taken into the data (stored, or found
    // as they say); the others were refused or left. The summary's counts.
    int nreadsets = 0, ntakensets = 0;

    // The import set.
    Record dskindext, dsadr1ext, dsadr2ext;
    QString cextid, cportalid, cstatus, cstatusbez, cgruppe;
    bool lalleinerz = false;
    QString cimporthash;
    qint64 nkindnr = 0;
    bool lkindidentified = false;
    qint64 nadrnr = 0, nebnr = 0;

    bool lextendedlog = false, limportinbestand = false, lskipabgleich = false;
    // The process of the message written when a known child gets its link.
    QString cconnectedvorg = QStringLiteral("IMP");

    bokind oKind;
    boadresse oAdr;
    boerzber oEB;
    bobelegung oBu;

    // The matching dialog: takes the import and answers "-1", "-2", "0", "" or a child
    // number. Empty: the installed dialog (the forms module's).
    std::function<QString(boportalimport &)> selectdialog;

    // The run: fetch, open, read, close. Imports of files replace it with their loop.
    virtual bool import();
    bool findkind(bool exactonly = false);
    qint64 getkindbynameplzgebdatum();
    bool issimilarkind();
    qint64 selectkind();
    bool finderzber(qint64 kindnr, const Record &adr, const Record &eb);
    QString getgruppeofkind();
    // The stored child (oKind.ds) against dskindext, field by field.
    virtual bool changedkinddaten(bool checkonly, bool noprotocol);
    void logimportergebnis();
    // The summary's counts, each with its ending; a count of 0 is left out.
    virtual QList<std::pair<int, QString>> resultlines() const;

    // Protocol lines: into the portal's protocol of the run.
    void addlog(const QString &text);

protected:
    // Hooks of the portal's import.
    virtual bool getimportdata() { return false; }
    virtual bool openimportfile() { return false; }
    virtual bool readimportdata();
    virtual void closeimportfile() {}
    // The next set of the source: its raw text; false when the source is exhausted.
    virtual bool nextimportset(QString &raw) { return (void)raw, false; }
    virtual bool readimportset(const QString &raw);
    virtual void getkinddaten() {}
    virtual void getbezugspersonendaten() {}
    virtual bool addnewkind(PortalSetUnit &unit);
    // The new child takes every filled field of the incoming set but its key.
    void takeincomingfields();
    // The start of a comparison of the child with the incoming set: whether it stores and
    // logs what differs, with no change and no row yet.
    void startkindcompare(bool checkonly, bool noprotocol);
    // One field of the child against the incoming set (kind: the comparison's kind, "STR",
    // "TEL" …); the child keeps the value to store.
    void comparekindfield(const QString &label, const char *field, const QString &kind = QString());
    // The confession, unless the set brings none or "uk" (unknown).
    void comparekindconfession();
    virtual void readbezugspersonen(PortalSetUnit &unit);
    // Creates the guardian of one reference person of the set; false when it failed.
    virtual bool readbezugsperson(PortalSetUnit &unit, const Record &adr, int index);
    // Whether the guardian of that reference person (from 1) brings up the child alone.
    virtual bool isalleinerz(int index) const { return index == 1 && lalleinerz; }
    // Assigns the child to the group of that name as its main group from the date; the
    // protocol says so when no group has the name, nothing happens for an empty name.
    // False when the assignment could not be written (the set fails).
    bool writegruppe(PortalSetUnit &unit, qint64 kindnr, const QString &gruppe, const QDate &von);
    virtual void readbuchungen(PortalSetUnit &unit) { (void)unit; }

    // The steps of the record pass an import may shape. The text the checksum is made of
    // (imports drop parts that must not make a set look changed).
    virtual QString hashtext(const QString &raw) const { return raw; }
    // A set read but left at once, without a trace (counted neither read nor skipped).
    virtual bool skipimportset() { return false; }
    // The search for the stored child; it leaves its code in nkindnr (above 0 the child,
    // 0 skip, -1 new, -2 left, -3 copy for a new period, -4 and below left by the
    // import's rule).
    virtual bool searchkind() { return findkind(false); }
    // True when a set the search found no child for is not to be created; the import
    // says why in the protocol, the run counts it in nskippedcount.
    virtual bool refusenewkind() { return false; }
    // The copy of the stored child for a new period (code -3); false when none was made.
    virtual bool addcopykind(PortalSetUnit &unit) { return (void)unit, false; }
    // A set left by its code (0, -2, -4 and below): imports that name it do so here.
    virtual void leaveimportset() {}
    // Shapes the link a found child's set writes (status, names and dates given).
    virtual void preparelink(PortalSatz &s) { (void)s; }
    // The incoming status against the link's previous one; true when it changed the
    // child (the import wrote it and counted it in nupdcount).
    virtual bool statuschange(PortalSetUnit &unit) { return (void)unit, false; }
    // A found child with differences gets its empty leaving date, birth place and
    // language from the portal.
    virtual bool fillsemptyfields() const { return true; }
    // The found child's empty leaving date, birth place and languages take the portal's
    // values; true when one did (the child is not written).
    bool fillemptykindfields();
    // The protocol paragraph of a child with differences (or a changed status) and its
    // table of differences.
    virtual void logdifferences(bool statuschanged);
    // The table of the last comparison's differences into the protocol (none without rows).
    void logdifftable();
    // The process of the message of a new child: its status, "NEW" for portals without one.
    QString messagevorgang() const;
    // The text of a child in the protocol (first name and name).
    static QString kindText(const Record &k);
    // The portal's name in the protocol's difference table and summary.
    virtual QString portalName() const;
    // The summary's ending of the children unchanged since the last import.
    virtual QString unchangedending() const;
    // The database writes of one set failed: the set's transaction is rolled back; the
    // first failure's text names what could not be written.
    bool m_failed = false;
    QString m_failure;
    // A read of the search for the set's child failed: the set is not written, as a child
    // taken for not there may be.
    bool m_searchunread = false;
    // After the search: whether a read of it failed, told then in the protocol with the child.
    bool searchunread();
    // Marks the set as failed with what could not be written ("die Buchung ab ..."); false.
    bool failset(const QString &what);
    // The code of a nationality the set brings (getstaat). While the nationalities cannot be
    // read the set is not written (nationalitiesunread), told once with the child, never with
    // an empty code as if the child had none.
    QString nationality(const QString &text);
    void nationalitiesunread();
    bool m_codesunread = false;
    // A text of a child's link (getvorgangstatus …), told with the child: nullopt fails the
    // set (setlink) or its search (searchlink), never read as a child without a link.
    using LinkText = std::optional<QString> (boportalbase::*)(qint64);
    std::optional<QString> setlink(LinkText get, qint64 kindnr);
    std::optional<QString> searchlink(LinkText get, qint64 kindnr);
    // After the set's fields are read: whether a code of them could not be read, told then in
    // the protocol with the child.
    bool codesunread();
    // Tells in the protocol, with the child, that what (the texts' plural) could not be
    // read and nothing of the child was saved, where unread; unread.
    bool unreadtold(bool unread, const QString &what);
    // Runs the writes of one import set as one unit of the run; on failure the set's
    // writes are rolled back, the counters (the base's and the given ones) return to their
    // values and the protocol names the child.
    bool writeimportset(const std::function<bool(PortalSetUnit &unit)> &write,
                        const QList<int *> &morecounters = {});
    // Reads the open source (readimportdata), each set stored by a run of the batch frame
    // of its own: a reading cut off leaves whole sets, and the next reading finds them.
    bool readinframe();
    // Reads one set of the source in a reading loop and counts it read unless the import
    // left it without a trace (skipimportset); readimportset's answer.
    bool readcountedset(const QString &raw);
    // All counters of a file at 0.
    void resetcounters();

private:
    bool m_lefttraceless = false;
    void readoptions();
    bool processfound(PortalSetUnit &unit);
    std::unique_ptr<BatchRun> startrun(QString &why) const;
};

// Installs the matching dialog of imports that set none of their own.
void setPortalMatchingDialog(std::function<QString(boportalimport &)> dialog);

} // namespace kita
