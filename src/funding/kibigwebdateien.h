#pragma once

#include "funding/kibigwebxml.h"
#include "io/safefile.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace kita {

// The files of a portal export: named after the facility number and the minute of
// writing, never written over an existing file; a batch keeps whole facility sections
// per file below the size limit; a combined run merges the facilities of a client group
// that share one facility number into one section.
class kibigwebdateien
{
public:
    kibigwebdateien(const kibigoptionen &o, const QString &userkey, const QString &exportpath)
        : xml(o), ckibiguserkey(userkey.trimmed()), cexportpath(exportpath)
    {
    }

    kibigwebxml xml;
    QString ckibiguserkey;
    QString cexportpath;
    // The written files (names without folder), in order.
    QStringList aexportfiles;
    int nexportfilecount = 0;
    qint64 nmaxsize = 5000000;
    static constexpr qint64 kHeadAllowance = 2000;
    // Facility numbers whose sections could not be written.
    QStringList afailed;

    // The names of the written files, separated by CR.
    QString cexportfile() const { return aexportfiles.join(u'\r'); }

    // One facility section in one file; false after the message when the file cannot
    // be created or written (nothing is then left under its name).
    bool writexmldata(const kibigeinrichtung &e);
    // One section per facility, split over numbered files; a file that cannot be
    // created or written is reported and left out, its sections are named in afailed, the others are written,
    // and the result is false.
    bool writebatchdata(const std::vector<kibigeinrichtung> &sections);
    // One section with the staff and bonus staff of all facilities, then their children,
    // then their closing periods; false after the message when the file cannot be created
    // or written.
    bool writebatchuniondata(const std::vector<kibigeinrichtung> &sections);

private:
    // The file being written; its facilities name it in a failure.
    std::unique_ptr<SafeFile> m_file;
    // The lines on their way into m_file.
    std::unique_ptr<kibigxmlout> m_out;
    QStringList m_facilities;
    bool initxmlfile(const QString &einrnummer, const QStringList &facilities);
    void write(const QByteArray &bytes);
    // Puts the file under its name; false after the message when any write failed.
    bool finalizexmlfile();
};

} // namespace kita
