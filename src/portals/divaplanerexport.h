#pragma once

#include "portals/portalexport.h"

#include <QList>
#include <QStringList>

namespace kita {

class BatchRun;
struct BatchRunSetup;
class boPortalDivaPlaner;

// The DivaPlaner export file: the due children as a ";"-separated CSV file, one row per
// booking of a child, in packets of at most nmaxexportcount children; each packet is
// written under a temporary name, sent by web service or SFTP, and then moved into the
// facility's "export" folder. Only the links of a packet whose transfer was confirmed
// become "E"; after a failed transfer they are offered again ("N" or "X"). One run of a
// client at a time holds the export's lock; links a killed run left in transfer ("P")
// are sent again by the next run.
class boPortalDivaPlanerExport : public boportalexport
{
public:
    explicit boPortalDivaPlanerExport(boPortalDivaPlaner &portal);

    int nmaxexportcount = 9999;
    bool lexportonlybasedata = false;
    QString cexportfile; // full path of the current packet's file
    // The files of this run, in the order written (after their move).
    QStringList files;

    // One run; nkindnr > 0 exports that child whatever the state of its link. True when a
    // packet was transferred.
    bool exportrun(qint64 nkindnr = 0);

    // The column names of the layout in force.
    QStringList fieldnames() const;
    // The booking volume of the current booking row, as written into the file.
    double getbuchungsstunden(int row);
    // A CSV field: enclosed in double quotes (inner quotes doubled) so that ";", quotes
    // and line breaks stay inside their column.
    static QString quoted(const QString &text);

    // A column of the file: its name, whether the full and the base layout hold it, and
    // whether only the initial export writes it.
    struct Column
    {
        const char *name;
        bool full, base, initialOnly;
    };

protected:
    bool openexportfile() override;
    void writeexportdata() override;
    void closeexportfile() override;
    bool sendexportfile() override;

private:
    int col(const char *name) const; // 0-based position in the layout, -1 when not in it
    void writefield(const char *name, const QString &text);
    void writefield(const char *name, const QDate &date);
    void copyrow();
    void writekind(int row, const QString &statusText, bool anonym);
    // False when the guardians could not be read (told by the caller).
    bool writebezugspersonen(qint64 nkindnr, bool anonym);
    void writebuchungen(const QString &statusText);
    bool initexportverzeichnisse();
    void settle(bool sent);
    static BatchRunSetup runsetup(const QString &title);

    boPortalDivaPlaner &m_portal;
    QStringList m_names;
    QStringList m_row;
    QByteArray m_text;
    bool m_opened = false;
    bool m_writeFailed = false;
    // The run that marks the current packet's links, while writeexportdata runs in it.
    BatchRun *m_mark = nullptr;
    struct Pending
    {
        qint64 ponr, kindnr;
        QString typ, buids, status, subject;
    };
    QList<Pending> m_packet;
};

} // namespace kita
