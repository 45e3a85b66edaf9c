#pragma once

#include "imports/pkfad.h"
#include "io/batchrun.h"

#include <QDate>
#include <QString>

namespace kita {

// The workbook imports of staff numbers that work facility by facility: a sheet's client
// is found by the cost centre its id ends with.
class imp2persnr : public imp2fad
{
public:
    imp2persnr()
        : imp2fad(QStringLiteral("imppersnr.htm"),
                  QStringLiteral("Protokoll zum Import der Personalnummern:"))
    {
    }
    // Makes the client whose eight-character id ends with the cost centre the active one;
    // false for an empty key, when no client has such an id or it cannot be opened.
    bool setMandantWithKST(const QString &cKST);
};

// The person ids of a payroll system's list into the staff records of the active client:
// each row's person found by name, first name and birth date.
class importQTSPersID : public imp2fad
{
public:
    importQTSPersID()
        : imp2fad(QStringLiteral("impqts.htm"), QStringLiteral("Protokoll zum Import der Personal-IDs:"))
    {
    }

    int ndone = 0;     // rows read
    int ndonenew = 0;  // ids stored where none was
    int ndoneupd = 0;  // ids replaced
    int ndoneexst = 0; // ids already equal
    int nmissing = 0;  // rows whose person was not found or has no staff record (each named)
    int nfailed = 0;   // rows refused or not saved (each named)

    // The whole run; false when no file was chosen or it could not be read.
    bool import();
    // Checks the header and walks the rows; false for a refused header.
    bool importPersID();
    // The address of the person (the first found); 0 when none or a value is empty.
    qint64 findMAB(const QString &cName, const QString &cVorname, const QDate &dGebDatum) const;
    // The person id of a row: columns 1, 2 and 3, the last padded with zeros to seven.
    QString personId(int row) const;
};

// The personnel numbers of a workbook with one sheet per facility into the staff records:
// the first four characters of a sheet's name are the facility's cost centre, each row's
// staff member is found by name, first name and entry date, else by name alone.
class importVKHMPersNr : public imp2persnr
{
public:
    int nread = 0;   // numbers read
    int ndone = 0;   // numbers set
    int nident = 0;  // numbers already equal
    int nfound1 = 0; // found by name and entry date
    int nfound2 = 0; // found by name alone
    int nfailed = 0; // numbers refused or not saved (each named)

    // The run over cimpfile, else the user's choice; false when there was no file.
    bool import();
    void readMandantenBlaetter();
    void importPersonalNummern();
    // One row's number, written as a unit of the sheet's run.
    void setPersNr(BatchRun &run, const QString &cPersNr, const QString &cName, const QString &cVorname,
                   const QDate &dEintritt);
    qint64 getAdrNr(const QString &cName, const QString &cVorname, const QDate &dEintritt);
};

// The configured import entries.
bool importqtspers();
bool importVKHPNr();

} // namespace kita
