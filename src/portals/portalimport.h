#pragma once

#include "children/childbos.h"
#include "data/record.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

class boportalbase;

// One import run of children from a portal into the active client: the skeleton of the
// run, the import set of the child in hand, the search for the existing child, the
// field comparison, the checksum and the summary. Each portal's import derives from it
// and provides the hooks that read its source.
class boportalimport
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

    // The import set.
    Record dskindext, dsadr1ext, dsadr2ext;
    QString cextid, cportalid, cstatus, cstatusbez, cgruppe;
    bool lalleinerz = false;
    QString cimporthash;
    qint64 nkindnr = 0;
    bool lkindidentified = false;
    qint64 nadrnr = 0, nebnr = 0;

    bool lchange = false;
    bool lupdatedata = true;
    bool llogchange = false;
    bool lincludeemptyvalues = false;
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

    bool import();
    bool findkind(bool exactonly = false);
    qint64 getkindbynameplzgebdatum();
    bool issimilarkind();
    qint64 selectkind();
    // Compares one field and gives the value to store (Value of the field's type). type:
    // the field's type ('C' a text of fixed width); '\0' takes it from the stored value.
    Value testfieldchange(const QString &label, const Value &stored, const Value &incoming,
                          const QString &kind = QString(), QChar type = QChar());
    static QString gethash(const QString &text);
    bool finderzber(qint64 kindnr, const Record &adr, const Record &eb);
    QString getgruppeofkind();
    // The stored child (oKind.ds) against dskindext, field by field.
    virtual bool changedkinddaten(bool checkonly, bool noprotocol);
    void logimportergebnis();

    // Protocol lines: into the portal's protocol of the run.
    void addlog(const QString &text);

    // The difference rows of the last comparison: label, stored and incoming display.
    QList<QStringList> diffrows;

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
    virtual bool addnewkind();
    virtual void readbezugspersonen();
    // Creates the guardian of one reference person of the set; false when it failed.
    virtual bool readbezugsperson(const Record &adr, int index);
    virtual void readbuchungen() {}
    // The text of a child in the protocol (first name and name).
    static QString kindText(const Record &k);
    // The portal's name in the protocol's difference table and summary.
    virtual QString portalName() const;
    // The summary's ending of the children unchanged since the last import.
    virtual QString unchangedending() const;
    // The database writes of one set failed: the set's transaction is rolled back.
    bool m_failed = false;

private:
    void readoptions();
    bool processfound();
};

// Installs the matching dialog of imports that set none of their own.
void setPortalMatchingDialog(std::function<QString(boportalimport &)> dialog);

} // namespace kita
