#pragma once

#include "children/childbos.h"
#include "children/stafffunctions.h"
#include "data/record.h"
#include "portals/portalbase.h"
#include "portals/portalimport.h"

#include <QString>
#include <functional>

namespace kita {

// A member of staff as a portal import sees the person: the address (name, first name,
// postcode, birth date) with the staff record's start (eintrdatum, as aufndat) and end
// (austrdat), keyed by the address number (adrnr).
class boPerson
{
public:
    boPerson();
    boPerson(const boPerson &) = delete;
    boPerson &operator=(const boPerson &) = delete;

    // The empty record of a person: adrnr, name, vorname, plz, gebdatum, aufndat, austrdat.
    Record createdsobject() const;
    void emptyds(Record &record) const { record.clear(); }
    // Reads the person of an address number into ds; false when there is no such
    // address. An address without a staff record has no start and end.
    bool read(qint64 adrnr);

    Record ds;
    boadresse oAdresse;
    bomitarb oMitarb;
};

// The portal link of a person (table PORTAL, column adrnr): the person of an external
// id, else of a portal id (0 when none); the portal id of a person ("" when unlinked).
qint64 getpersonbyid(const QString &portalid, const QString &extid);
QString getportalidofperson(qint64 adrnr);

// One import run of staff from a portal: the incoming person, the search for the stored
// person, and the field comparison, checksum, codes and protocol the child import uses.
class boportalpersonalimport : public portalfieldcompare
{
public:
    explicit boportalpersonalimport(boportalbase *portal = nullptr);
    virtual ~boportalpersonalimport();
    boportalpersonalimport(const boportalpersonalimport &) = delete;
    boportalpersonalimport &operator=(const boportalpersonalimport &) = delete;

    boportalbase *portal = nullptr;
    QString cverfahren;
    QString cimportsourcepath, cimportdestpath, cimportfilename;
    int nfiles = 0;
    bool lcancel = false;
    int nimportcount = 0, nnewcount = 0, nconnectedcount = 0, nupdcount = 0, ndiffcount = 0, nidentcount = 0;
    // The persons a run read and took (written or found unchanged), counted by its reading;
    // the protocol's end gives them with the refused ones in the wording of every import.
    int nreadsets = 0, ntakensets = 0;

    // The incoming person (filled before the search) and a slot for an employment.
    Record dspersonext, dsmabext;
    QString cextid, cportalid, cimporthash;
    // Above 0 the stored person, 0 skip, -1 new, -2 the user ended the import.
    qint64 npersonnr = 0;
    bool lpersonidentified = false;

    boPerson oPerson;
    boadresse oAdr;
    boerzber oEB;
    bobelegung oBu;

    // The pick dialog: takes the import and answers "-1", "-2", "0", "" or an address
    // number. Empty: the installed dialog (the forms module's).
    std::function<QString(boportalpersonalimport &)> selectdialog;

    // Fetch, open, read, close.
    virtual bool import();
    // Source: the portal's exchange folder of the client; destination: its "import".
    bool initimportverzeichnisse();
    // The protocol of the run, with the progress window "Personal aus <portal> importieren".
    void startlog();
    void endlog();
    void addlog(const QString &text);

    bool findperson(bool exactonly = false);
    qint64 getpersonbynameplzgebdatum();
    bool issimilarperson();
    qint64 selectperson();

    // The code mappings of the child import, but a text that only says "katholisch" has
    // no religion and the nationality "000" stays as it is.
    static QString getkonfession(const QString &text);
    [[nodiscard]] static std::optional<QString> getstaat(const QString &text);

protected:
    virtual bool getimportdata() { return false; }
    virtual bool openimportfile() { return false; }
    virtual bool readimportdata() { return false; }
    virtual void closeimportfile() {}
};

// Installs the pick dialog of staff imports that set none of their own.
void setPersonMatchingDialog(std::function<QString(boportalpersonalimport &)> dialog);

} // namespace kita
