#pragma once

#include "exports/exportdefinition.h"
#include "exports/skippedchildren.h"

#include <QDate>
#include <QString>
#include <memory>

namespace kita {

// Writes the children attending in a period into one file for an outside system, as an
// export definition describes it, for the active client or for all clients of a group.
// A child without an external id gets one, stored with the child.
class boKindExporter
{
public:
    boKindExporter();
    ~boKindExporter();

    QString cexportpath; // target folder
    QString cexportdest; // upload destination, by default [Export] Destination; empty: no upload
    QDate ddatumvon, ddatumbis, dstichtag;
    bool lallman = false;
    qint64 nmangroupnr = 0;
    int nkindercount = 0, nexportcount = 0, nmancount = 0;
    QString cexportfile; // the full path of the file written; "" when none was
    // The result of a child list (a cursor with the column kindnr): when set, its children in
    // its order are exported instead of those attending in the period.
    QString clistcursor;

    bool exportkinder(const QString &cExpId, const QDate &dVon = QDate(), const QDate &dBis = QDate(),
                      bool lAllMan = false, qint64 nManGroupNr = 0, const QString &cBatchId = QString());
    bool initexport(const QString &cExpId);
    bool singleexport();
    bool batchexport();
    bool getkinderdaten();
    // Uploads the written file to the destination; false with a message when it failed.
    bool sendfile();
    int writekinderdaten();
    // The new external id of the child, stored with it; "" when the child cannot be read.
    QString setextkindid(qint64 nKindnr);
    // The external id: the client's number (5 digits) and the child's record number
    // (8 digits) joined by "-", so that two clients' children never share one.
    static QString newextkindid(qint64 mannr, qint64 kindnr);
    // The day a child is evaluated at: its leaving day when it left before the reference
    // day, its admission day when it comes after it, else the reference day.
    QDate stichtagofkind(const QDate &aufndat, const QDate &austrdat) const;

    const ExportDefinition &definition() const { return m_def; }

private:
    bool openexport();
    bool closeexport();
    bool getlistkinder();
    // The children that could not be written, by name and with the reason; "" for none.
    QString omitted() const;
    void finalmessage(bool batch);
    bool giveUpFile();

    ExportDefinition m_def;
    std::unique_ptr<ExportFileWriter> m_out;
    QList<qint64> m_kinder;
    QList<QDate> m_stichtage;      // of the children in m_kinder
    QList<SkippedChild> m_skipped; // of the run, in the order met
    bool m_listunreadable = false;
    // The children of a client could not be read (told by the reader): the run writes no file.
    bool m_childrenunread = false;
    QString m_progress;
};

// The fields a child definition can name: the child ki, its guardians eb, eb1 and eb2,
// the client ma and its bank mb, the meal booking es and the booking bb of the child's
// reference day, and with the option "BEITRAG" its fee agreement kb and mandate sm.
const QStringList &childExportObjects();

// The batch job "export:kinder:<definition id>:<client group>:<destination>": the
// definition's children of today into the program's temp folder; with a client group all
// its clients into one file sent to the destination, with none the active client's file,
// which is sent nowhere. False when nothing was exported (also for an empty id).
bool exportBatchKinder(const QString &cExpId, qint64 nManGroupNr, const QString &cBatchId);

} // namespace kita
