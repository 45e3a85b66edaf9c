#pragma once

#include "portals/portalimport.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// A portal import over files in the client's exchange folder: the folders, the loop
// over the files the portal delivers, and the move of each processed file into the
// folder's subfolder "import". A file from which nothing was read stays where it is.
class boportalfileimport : public boportalimport
{
public:
    explicit boportalfileimport(boportalbase *portal = nullptr);

    // The files of the run, bare names in cimportsourcepath.
    QStringList afiles;

    // Folders, the portal's files (getimportdata fills afiles), then each file opened,
    // read, closed and moved when it was processed; true when any file was.
    bool import() override;
    // Source: the portal's exchange folder of the client; destination: its "import".
    virtual bool initimportverzeichnisse();
    // Moves a processed file from the source into the destination folder; false when
    // it could not be moved (the protocol says so). Nothing for an empty name.
    bool movefile(const QString &file);
    // The full name of a file of the list in the source folder; empty for a name that
    // would leave that folder.
    QString sourcefile(const QString &file) const;

protected:
    // The protocol line when no file is to import.
    virtual QString nodatatext() const;
    // The protocol line when a file gave nothing.
    virtual QString unreadtext() const;
    // Whether the file just read counts as processed (and is moved).
    virtual bool fileprocessed() const { return nimportcount > 0; }
};

// A CSV file of a portal, read by column name. The header row is the first row that
// holds the key column; the rows after it are the sets. Fields are separated by csep
// (empty: the separator the header line uses most), quoted fields may hold separators
// and line breaks; the bytes are UTF-8, or Windows-1252 when they are not.
class boportalcsvimport : public boportalfileimport
{
public:
    explicit boportalcsvimport(const QString &keycolumn, boportalbase *portal = nullptr);

    QString ckeycolumn;
    QString csep;
    // The line "Datei <name> verarbeitet." before the sets of a file.
    bool lfileline = true;

    // Fields of the current set by column name (not case sensitive, trimmed); "" for
    // a column the file lacks.
    QString field(const QString &name) const;
    bool hasfield(const QString &name) const;
    // A date dd.mm.yyyy or yyyy-mm-dd at the start of the field; the empty date else.
    QDate datefield(const QString &name) const;
    // A number with a decimal comma or point; 0 when none.
    double numfield(const QString &name) const;
    // Whether the file opened last has its header row (also after it was closed, for
    // fileprocessed).
    bool hasheader() const { return m_headerfound; }

protected:
    bool openimportfile() override;
    void closeimportfile() override;
    bool readimportdata() override;
    bool nextimportset(QString &raw) override;

private:
    QList<QStringList> m_rows;
    QHash<QString, int> m_columns;
    QStringList m_set;
    qsizetype m_header = -1;
    qsizetype m_next = 0;
    bool m_headerfound = false;
};

} // namespace kita
