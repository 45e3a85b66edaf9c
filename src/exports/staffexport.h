#pragma once

#include "exports/exportdefinition.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

// Writes the staff employed in a period into a file for an outside system, as an export
// definition describes it: for the active client, for all clients of a group into one
// file, or into one file per client (whose name must then name the client).
class boPersonalExporter
{
public:
    boPersonalExporter();
    ~boPersonalExporter();

    QString cexportpath;
    QString cexportdest; // upload destination, by default [ExportPersonal] Destination; empty: no upload
    QDate ddatumvon, ddatumbis, dstichtag;
    bool lallman = false, ldateijemandant = false;
    qint64 nmangroupnr = 0;
    int npersonalcount = 0, nexportcount = 0, nmancount = 0;
    QString cexportfile;
    QStringList aexportfiles;

    bool exportpersonal(const QString &cExpId, const QDate &dVon = QDate(), const QDate &dBis = QDate(),
                        bool lAllMan = false, bool lDateiJeMandant = false, qint64 nManGroupNr = 0);
    bool initexport(const QString &cExpId);
    bool getpersonaldaten();
    int writepersonaldaten();
    // Uploads the written file (with one file per client: every one) to the destination.
    bool sendfile();

private:
    bool singleexport();
    bool batchexport();
    bool batchsingleexport();
    bool openexport();
    bool closeexport();
    void finalmessage(bool batch);
    // The open file given up unplaced; false.
    bool giveupexport();

    ExportDefinition m_def;
    std::unique_ptr<ExportFileWriter> m_out;
    QList<qint64> m_personal;
    QString m_progress;
    // The staff or a person's records could not be read (told by the reader): a file would
    // lack them, and none is made of the run.
    bool m_staffunread = false;
};

// The fields a staff definition can name: the person ad, the staff record mi, the
// employment an, the client ma and its bank mb.
const QStringList &staffExportObjects();

} // namespace kita
