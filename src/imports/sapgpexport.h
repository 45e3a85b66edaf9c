#pragma once

#include "data/connection.h"
#include "io/fileio.h"
#include "io/logfile.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace kita {

// The common part of the city's business-partner files: the settings of the system ini
// [ExportSAPGP], the protocol with its counts and the file writer. A file is written under
// a temporary name and appears under its own only once it is complete.
class xBaseCSVGPExportP
{
public:
    xBaseCSVGPExportP();
    virtual ~xBaseCSVGPExportP();

    QString cexpdestpath; // the target folder, with a trailing separator
    QString cexpfile;     // the current file's name
    int nexpfilecount = 0;
    int nfilesetcount = 0; // records in the current file
    QDate dexportbeg, dexportend;
    QList<QPair<qint64, QString>> aga; // client area, object type
    int ngacount = 0;
    QString cgegenstandsart, cabgabeart;
    int ngpcount = 0, ngpfailed = 0, ngpsumme = 0, ngpsummefailed = 0;
    QString csep = QStringLiteral(";");
    bool lsilent = false;
    xfileio oFile;
    xlogfile oLog;

    // The target folder of [ExportSAPGP] ZielPfad; false, with the message, when it is not
    // given or no folder.
    bool initExportVerzeichnis();
    // Begins the next file with its header line; false, told as the run is told, when it
    // cannot be created.
    bool openExportDatei();
    // Completes the current file; false, with a protocol line, when it could not be
    // written whole (then nothing is left under its name).
    bool closeExportDatei();

    void startLog();
    void beginnManLog();
    void endManLog();
    void endSumLog();
    void addCountLog(int nCount, int nFailed);
    // cls as xlogfile::addline takes it (1 green, 2 gray, 3 red); null for none.
    void addLog(const QString &cText, const Value &cClass = Value());
    void endLog();

protected:
    QString fullName() const { return cexpdestpath + cexpfile; }
    bool m_fileFailed = false; // a file of the run could not be written
    bool m_manOpen = false;    // a client's section is open
};

// The payers whose link to the city's SAP system is incomplete (no business-partner
// number, no contract account, or an agreement without contract object), one record per
// child and payer, for the active client or every client of a client group.
class diCSVGeschaeftspartnerSAP : public xBaseCSVGPExportP
{
public:
    // The single run for the active client; false when it could not run or a file could
    // not be written.
    bool export_(bool lSilent);
    // Every client of the group (the active client's group for 0), a new file once one
    // holds more than 1750 records; the client active before is active again at the end.
    bool batchExport(bool lSilent, qint64 nMangroupNr);

    bool prepareExport(bool lSilent);
    bool readBeitragszahler();
    void exportBeitragszahler();

    // The fields of a record, as the file holds them.
    static QString anredeOf(const QString &salutation);
    static QString clean(const QString &text);
    static QString contractNumber(const QString &extadrpar);

    static constexpr int kFileRecords = 1750;

private:
    bool validateBeitragszahler(int row);
    void writeBeitragszahler(int row);
    void fillGegenstandsarten();
    QString childName(int row) const;

    QueryResult m_rows;
    QString m_clientGa; // item 2 of the active client's own parameters
    QString m_einrnummer;
};

// The entry procedures: the single or the batch run, as a configured import entry calls
// it; and the batch job "export:sap:<id>:<group>:<batch id>", of which only "GP" does
// anything (silently, for the group).
bool exportJvl_SAP_GP(bool lBatch, bool lSilent, qint64 nMangroupNr);
bool exportBatchSAP(const QString &cExpId, qint64 nMangroupNr, const QString &cBatchId);

} // namespace kita
