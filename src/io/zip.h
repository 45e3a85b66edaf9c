#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace kita {

// Zips files into an archive and unzips an archive into a folder, reads and sets
// the archive comment, and shows the progress of both in the zip status window
// (through the prompter, so batch runs stay silent). Settings are put into the
// archive afresh before every operation: one object serves any number of them.
class xzip
{
public:
    // Deflate level of every entry.
    static constexpr int kCompressionLevel = 5;
    // An archive is written as "<name>.part" (libzip's own scratch files add a
    // further suffix to it) and renamed to its name when complete.
    static constexpr const char *kPartSuffix = ".part";

    xzip();
    virtual ~xzip();
    xzip(const xzip &) = delete;
    xzip &operator=(const xzip &) = delete;

    QString czipfile;
    // A file, a pattern ("C:\dir\*.xml", in double quotes or not) or several of
    // them separated by "|" or ";".
    QString csourcefiles;
    QString cdestpath;
    bool lshowstatus = false;
    QString cpassword; // AES-256 when zipping, the key when unzipping; empty: none
    QString czipinfo;  // archive comment of the next zip
    QString cfilter;   // include-only patterns ("*.xml;*.txt"); empty: all files
    // Unzip: the entry names an archive may hold ("*.xml", "sysman.xml", compared
    // without case); empty: any name that stays inside the folder.
    QStringList callowed;
    // Unzip bounds, each checked against the sizes the archive declares before
    // anything is written and against the bytes as they are unpacked: one entry,
    // all entries together, and an entry's size against its packed size (for
    // entries above kRatioFloor). An archive beyond them is refused whole.
    quint64 nmaxentrysize = quint64(1) << 30;
    quint64 nmaxtotalsize = quint64(4) << 30;
    quint64 nmaxratio = 400;
    static constexpr quint64 kRatioFloor = quint64(1) << 20;
    bool lincludesubdirs = true;
    // Text of the last failure ("" after a success).
    QString cerror;

    // Zips into the archive (an existing archive is replaced, never extended, and
    // only by a complete one);
    // non-empty arguments replace czipfile and csourcefiles. False after a message
    // when the arguments are missing, and false when the archive could not be
    // written (cerror tells why).
    bool zip(const QString &cZipFile = QString(), const QString &cSourceFiles = QString());
    // Unzips every entry into the folder. Every entry is checked first: an
    // absolute name, a ".." step, a name that would land outside the folder or is
    // not allowed, or sizes beyond the bounds refuse the whole archive before
    // anything is written; an entry that unpacks to more than it declared stops
    // the unzip and removes what it wrote. Existing files are not overwritten. False after a message on
    // missing arguments or a refused or damaged archive.
    bool unzip(const QString &cZipFile = QString(), const QString &cDestPath = QString());
    // The archive comment ("" when it has none); a null QString after an error message.
    QString getzipinfo(const QString &cZipFile = QString());
    void setzipinfo(const QString &cZipInfo) { czipinfo = cZipInfo.trimmed(); }

    // The entry data of a file compressed ahead, while it was written: raw
    // deflate at kCompressionLevel, with the CRC-32 and the size of the file's
    // bytes. The next zip takes it for that file instead of compressing the file
    // again, when the file on disk still has exactly that size and CRC and no
    // password is set; every zip forgets them afterwards.
    void setprecompressed(const QString &path, const QByteArray &deflated, quint32 crc, quint64 size);

    void openstatus(const QString &cCaption = QString(), const QString &cLabel = QString());
    void closestatus();
    // Progress of the whole operation and of the current file; false cancels.
    virtual bool majorstatus(const QString &cItemName, int nPercent);
    virtual bool minorstatus(const QString &cItemName, int nPercent);
    virtual void resetstatus() {}

    // The entry names an archive holds (for checks); empty on a damaged archive.
    static QStringList entrynames(const QString &cZipFile, bool *ok = nullptr);
    // True for an entry name that stays inside the destination folder.
    static bool issafeentryname(const QString &name);

private:
    struct Precompressed
    {
        QByteArray data;
        quint32 crc = 0;
        quint64 size = 0;
    };
    bool m_statusOpen = false;
    QHash<QString, Precompressed> m_precompressed; // by absolute path
};

} // namespace kita
