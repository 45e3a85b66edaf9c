#pragma once

#include "funding/kibigwebxml.h"

#include <QStringList>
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
    // be created.
    bool writexmldata(const kibigeinrichtung &e);
    // One section per facility, split over numbered files; a file that cannot be
    // created is reported, its sections are named in afailed, the others are written,
    // and the result is false.
    bool writebatchdata(const std::vector<kibigeinrichtung> &sections);
    // One section with the staff and bonus staff of all facilities, then their children,
    // then their closing periods; false after the message when the file cannot be created.
    bool writebatchuniondata(const std::vector<kibigeinrichtung> &sections);

private:
    class QFile *m_file = nullptr;
    bool initxmlfile(const QString &einrnummer);
    void write(const QByteArray &bytes);
    void finalizexmlfile();
};

} // namespace kita
