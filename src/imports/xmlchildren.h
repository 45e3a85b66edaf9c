#pragma once

#include "io/logfile.h"
#include "io/xml.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kita {

class RowUnit;

// The frame of an import of XML files from a shared source folder: the folders of the
// system ini's [Import] section (QuellPfad, ZielPfad; the processed files go into the
// day's sub-folder YYYYMMDD of the destination), the file list, the client of a facility
// name, the fields of a guardian's element and the HTML protocol of the run.
class xBaseXMLImport
{
public:
    xBaseXMLImport();
    virtual ~xBaseXMLImport();
    xBaseXMLImport(const xBaseXMLImport &) = delete;
    xBaseXMLImport &operator=(const xBaseXMLImport &) = delete;

    QString cquellpfad, czielpfad; // with a trailing separator; the destination the day's folder
    QString clogfile;
    QStringList afiles;
    int nfiles = 0;
    int nimportcount = 0; // children imported in the run
    int nreadcount = 0;   // records read in the run
    int ntakencount = 0;  // records imported or found present in the run
    int nhandled = 0;     // records handled in the current file
    QString ceinrichtung, cbereich, cgruppe, czeit, cwochenzeiten;
    bool lsplitting = false;
    QString canrede, cname, cvorname, cstrasse, cplz, cwohnort, ctelprivat, ctelbuero, ctelmobil, cemail;
    QString cfile, crecord;
    qint64 nmannr = 0, nmanbernr = 0;
    xxml oXML;
    xlogfile oLog;
    QString cstatuscaption = QStringLiteral("Kinder aus XML-Datei importieren");

    // Makes the client of that number the active one; false when it cannot be opened.
    // The program's client switch unless a caller sets another.
    std::function<bool(qint64 mannr)> activateClient;

    bool initImportVerzeichnisse();
    bool getImportDateien();
    void startLog();
    void endLog();
    void addLog(const QString &cStr);
    void progressLog(const QString &cMsg);
    // The first client whose trimmed facility name is the name exactly, made the active
    // one; a client area activates its parent and keeps its own number in nmanbernr.
    bool setMandantWithName(const QString &cName);
    // The guardian element in oXML; false when it names no surname.
    bool getAdressInfo();

    // The trimmed, decoded text of the first element of that name in the text.
    static QString elementText(const QString &text, const QString &name);
    // A date of the form YYYY-MM-DD or DD.MM.YYYY; invalid for anything else.
    static QDate elementDate(const QString &text, const QString &name);
};

// The child registrations of an outside registration service: every <DATAKIND> record of
// the source folder's XML files becomes an open child with up to two guardians, a first
// booking and a group assignment, in the client its facility names. One transaction per
// child; a child already there (same names and birth date) is left as it is, so a file read
// twice adds nothing.
class diXMLKobrel : public xBaseXMLImport
{
public:
    // The whole run; false when there was no file to import.
    bool import();
    void importDateien();
    bool setDIVA();
    void setZeiten();
    void importKind();
    // The group of that name, 0 when none; nullopt, not yet told, when the groups cannot be read.
    std::optional<qint64> getGruppenNr(const QString &cName) const;
    // Whether the client has the child; nullopt, not yet told, when its children cannot be read.
    std::optional<bool> isKind(const QString &cName, const QString &cVorname, const QDate &dGebDatum) const;

    // The waiting-list note of a registration: the priorities, then the sibling and
    // integration words, then the remark, lines separated by CR.
    static QString waitingListNote(const QString &prio, bool siblings, bool integration,
                                   const QString &remark);

private:
    // One child in its transaction; false with why when any of its writes failed.
    bool writeKind(RowUnit &unit, const QString &kind, QString &why);
    // -1 a write failed (why says which), 0 no guardian, 1 the guardian's address made.
    int importEB(RowUnit &unit, qint64 nKindNr, int nIdx, QString &why);
    bool importKB(RowUnit &unit, qint64 nKindNr, const QDate &dAb, QString &why);
    bool importKG(RowUnit &unit, qint64 nKindNr, const QDate &dAb, QString &why);
    QString m_place; // the BELEGUNGSBUCHUNG element of the record
};

// The entry procedure: the run of the registration files, its protocol shown at the end.
bool importkobrel();

} // namespace kita
