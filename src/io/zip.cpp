/*
 * Packs files into zip archives and unpacks them with libzip. zip() collects the sources, queues
 * them as entries, lets zip_close write them to a part file, adds the comment and then moves the
 * file to the target's name. unzip() runs through all entries twice, first checking names and
 * sizes and then writing, so a refused archive leaves no file behind. Both keep their last paths
 * in members, put failures of libzip into cerror and report progress through the status methods,
 * which pass it on only while a status display is open.
 */
#include "io/zip.h"

#include "io/zipdeflate_p.h"
#include "util/appcontext.h"
#include "util/crashpoint.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>
#include <zip.h>

namespace kita {

namespace {

struct SourceFile
{
    QString path;  // on disk
    QString entry; // name inside the archive ("/" separated)
};

QString slashes(QString p)
{
    p.replace(u'\\', u'/');
    return p;
}

bool hasWildcard(const QString &s)
{
    return s.contains(u'*') || s.contains(u'?');
}

QList<QRegularExpression> patternsOf(const QString &list)
{
    QList<QRegularExpression> out;
    for (const QString &p : list.split(QRegularExpression(QStringLiteral("[;|,]")), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << QRegularExpression(QRegularExpression::wildcardToRegularExpression(t),
                                      QRegularExpression::CaseInsensitiveOption);
    }
    return out;
}

bool matchesAny(const QList<QRegularExpression> &patterns, const QString &name)
{
    for (const QRegularExpression &re : patterns)
        if (re.match(name).hasMatch())
            return true;
    // No patterns means no restriction, so an empty filter takes every file.
    return patterns.isEmpty();
}

// The files a source text names, with their entry names relative to the folder
// of each pattern (folder names kept below it, no entries for folders).
QList<SourceFile> collectSources(const QString &sources, bool subdirs, const QString &filter,
                                 const QString &exclude)
{
    QList<SourceFile> out;
    const QList<QRegularExpression> include = patternsOf(filter);
    // The target itself is left out, or an older archive in a source folder would be packed into
    // the new one.
    const QString excludeAbs = QFileInfo(exclude).absoluteFilePath();
    // Unlike in a filter, a comma does not separate here, so paths may contain one.
    for (QString item : sources.split(QRegularExpression(QStringLiteral("[|;]")), Qt::SkipEmptyParts)) {
        item = slashes(item.trimmed());
        if (item.startsWith(u'"'))
            item.remove(0, 1);
        if (item.endsWith(u'"'))
            item.chop(1);
        item = item.trimmed();
        if (item.isEmpty())
            continue;
        QString folder, pattern;
        const QFileInfo fi(item);
        // Wildcards count only in the last part of the path; the part before it is taken as a
        // plain folder name.
        if (hasWildcard(fi.fileName())) {
            folder = fi.path();
            pattern = fi.fileName();
        } else if (fi.isDir()) {
            folder = fi.absoluteFilePath();
            pattern = QStringLiteral("*");
        } else {
            // A file named directly gets its bare name as entry, without its folder. A name that
            // is neither a folder nor an existing file adds nothing and raises no error.
            if (fi.isFile() && fi.absoluteFilePath() != excludeAbs && matchesAny(include, fi.fileName()))
                out << SourceFile{fi.absoluteFilePath(), fi.fileName()};
            continue;
        }
        const QDir base(folder);
        QDirIterator it(folder, {pattern}, QDir::Files | QDir::NoDotAndDotDot,
                        subdirs ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        QList<SourceFile> found;
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo f(path);
            if (f.isHidden() || f.absoluteFilePath() == excludeAbs || !matchesAny(include, f.fileName()))
                continue;
            found << SourceFile{f.absoluteFilePath(), base.relativeFilePath(f.absoluteFilePath())};
        }
        // The order in which a folder lists its files is not fixed; sorting makes the entry order
        // repeatable. Each item is sorted on its own, so the items keep the order of the source
        // text.
        std::sort(found.begin(), found.end(),
                  [](const SourceFile &a, const SourceFile &b) { return a.entry < b.entry; });
        out << found;
    }
    return out;
}

QByteArray commentBytes(const QString &text)
{
    QStringEncoder enc("windows-1252");
    return enc.encode(text);
}

// The comment goes into the archive's end record after libzip has written it:
// libzip refuses comments that are not UTF-8, and the backup ident is stored in
// Windows-1252 as every set of the program has it.
bool putArchiveComment(const QString &path, const QByteArray &comment, QString *error)
{
    if (comment.isEmpty())
        return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || f.size() < 22 || !f.seek(f.size() - 22)) {
        *error = f.errorString();
        return false;
    }
    // The end record is 22 bytes long when the archive has no comment, and its last two bytes are
    // the comment length. Signature and zero length are both checked, because only then does the
    // record start exactly here and may the comment be appended.
    const QByteArray end = f.read(22);
    if (end.size() != 22 || !end.startsWith(QByteArray("PK\x05\x06", 4)) || end.at(20) != 0 ||
        end.at(21) != 0) {
        *error = QStringLiteral("Das Archiv '%1' hat keinen gültigen Abschluss.").arg(path);
        return false;
    }
    // The length field has two bytes, low byte first, so 65535 is the most it can hold. A comment
    // of 300 bytes gives 0x2c, 0x01.
    const QByteArray c = comment.left(65535);
    const char len[2] = {char(c.size() & 0xff), char((c.size() >> 8) & 0xff)};
    // Overwrites the two length bytes at the very end; the comment then follows them directly.
    if (!f.seek(f.size() - 2) || f.write(len, 2) != 2 || f.write(c) != c.size()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

// The text belongs to the archive handle, so it has to be fetched before zip_discard.
QString zipErrorText(zip_t *za)
{
    return QString::fromLocal8Bit(zip_strerror(za));
}

// A source that hands libzip an entry's data already deflated, with its CRC and
// sizes, so that libzip stores it as it is.
struct DeflatedSource
{
    QByteArray data;
    quint32 crc = 0;
    quint64 size = 0;
    time_t mtime = 0;
    qsizetype pos = 0;
    zip_error_t error;
};

// Called by libzip for each step of using a source, with ud being the DeflatedSource. From a
// successful zip_source_function on, libzip owns that object and ends its life through
// ZIP_SOURCE_FREE.
zip_int64_t deflatedSourceCallback(void *ud, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *s = static_cast<DeflatedSource *>(ud);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // A source may be opened more than once, so reading has to start over each time.
        s->pos = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t left = zip_uint64_t(s->data.size() - s->pos);
        // Hands out at most what is left; 0 tells libzip that the data has ended. With 100000
        // bytes and a buffer of 65536 the calls return 65536, 34464 and 0.
        const zip_uint64_t n = len < left ? len : left;
        memcpy(data, s->data.constData() + s->pos, size_t(n));
        s->pos += qsizetype(n);
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        // Only fields flagged as valid are used by libzip. The deflate method together with the
        // CRC and both sizes marks the data as already compressed; without them it would be taken
        // for plain content and deflated again.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                    ZIP_STAT_MTIME | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = s->size;
        st->comp_size = zip_uint64_t(s->data.size());
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->crc = s->crc;
        st->mtime = s->mtime;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        // The last call for this source: s must not be touched after the delete.
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Lists the commands handled above, with -1 closing the list. Seeking is not among them,
        // so libzip can only read the data from front to end.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

void progressThunk(zip_t *, double progress, void *ud)
{
    auto *z = static_cast<xzip *>(ud);
    // libzip reports a fraction from 0 to 1; adding 0.5 rounds to the nearest percent, so 0.426
    // gives 43.
    z->majorstatus(QString(), int(progress * 100.0 + 0.5));
}

int cancelThunk(zip_t *, void *ud)
{
    auto *flag = static_cast<bool *>(ud);
    return *flag ? 1 : 0;
}

} // namespace

xzip::xzip() = default;

// Hands over a file's content already deflated for the next zip() call, with the CRC and size of
// the unpacked content. The key is the absolute path because collectSources names its files that
// way; a relative key would not be found. A second call for the same path replaces the first.
void xzip::setprecompressed(const QString &path, const QByteArray &deflated, quint32 crc, quint64 size)
{
    m_precompressed.insert(QFileInfo(slashes(path)).absoluteFilePath(), Precompressed{deflated, crc, size});
}

xzip::~xzip()
{
    // Closes a display that a caller opened through openstatus and left open.
    if (m_statusOpen)
        closestatus();
}

// Accepts only names that stay relative. Backslashes are turned first, so ..\x is refused like
// ../x. Only a whole part of two dots counts: a..b passes, a/../b does not.
bool xzip::issafeentryname(const QString &name)
{
    const QString n = slashes(name);
    if (n.isEmpty() || n.startsWith(u'/'))
        return false;
    // A drive ("C:") or a stream name is never a relative path.
    if (n.contains(u':'))
        return false;
    for (const QString &part : n.split(u'/', Qt::SkipEmptyParts))
        if (part == u"..")
            return false;
    return true;
}

QStringList xzip::entrynames(const QString &cZipFile, bool *ok)
{
    QStringList names;
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(cZipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    // An archive without entries also gives an empty list; only ok tells it from a file that
    // cannot be opened.
    if (ok)
        *ok = za != nullptr;
    if (!za)
        return names;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        // libzip returns the name as UTF-8 whatever encoding the archive uses, which is why it is
        // read with fromUtf8 below.
        const char *nm = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        names << QString::fromUtf8(nm ? nm : "");
    }
    // Nothing was changed, so the handle is dropped without writing.
    zip_discard(za);
    return names;
}

// Empty arguments keep the paths of an earlier call or those set in the members. Missing paths are
// reported by MsgErr, later failures only through cerror and the return value.
bool xzip::zip(const QString &cZipFile, const QString &cSourceFiles)
{
    // Taken out before the first return, so the data serves this one call even when it fails
    // early.
    const QHash<QString, Precompressed> precompressed = std::move(m_precompressed);
    m_precompressed.clear();
    cerror.clear();
    if (!cZipFile.isEmpty())
        czipfile = cZipFile;
    if (!cSourceFiles.isEmpty())
        csourcefiles = cSourceFiles;
    if (czipfile.trimmed().isEmpty())
        return MsgErr(QStringLiteral("Keine Zip-Datei angegeben!"));
    if (csourcefiles.trimmed().isEmpty())
        return MsgErr(QStringLiteral("Keine Dateien zum Zippen angegeben!"));
    resetstatus();

    const QString target = QFileInfo(slashes(czipfile.trimmed())).absoluteFilePath();
    // The archive is written whole, comment included, under a name of its own and
    // takes the target's name last: a target that exists is always complete.
    const QString part = target + QString::fromLatin1(kPartSuffix);
    const QList<SourceFile> files = collectSources(csourcefiles.trimmed(), lincludesubdirs, cfilter, target);
    if (lshowstatus)
        openstatus(QString(), QString());

    int err = 0;
    // ZIP_TRUNCATE ignores the content of a part file left by an interrupted run.
    zip_t *za = zip_open(QFile::encodeName(part).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    bool ok = za != nullptr;
    if (!ok) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        cerror = QString::fromLocal8Bit(zip_error_strerror(&ze));
        zip_error_fini(&ze);
    }
    const QByteArray pw = cpassword.toUtf8();
    for (int i = 0; ok && i < files.size(); ++i) {
        const SourceFile &f = files.at(i);
        zip_source_t *src = nullptr;
        // With a password the data prepared ahead is not used; the file is then read from disk and
        // deflated by libzip.
        const auto pre = pw.isEmpty() ? precompressed.constFind(f.path) : precompressed.constEnd();
        quint32 crc = 0;
        quint64 size = 0;
        // Data compressed ahead is only taken for the very bytes of the file.
        const bool ahead = pre != precompressed.constEnd() && zipdeflate::fileCrc(f.path, &crc, &size) &&
                           crc == pre->crc && size == pre->size;
        if (ahead) {
            // The braces fill the fields in the order of their declaration, so a new field in
            // DeflatedSource has to be matched here.
            auto *ds = new DeflatedSource{
                pre->data, pre->crc, pre->size, time_t(QFileInfo(f.path).lastModified().toSecsSinceEpoch()),
                0,         {}};
            zip_error_init(&ds->error);
            src = zip_source_function(za, deflatedSourceCallback, ds);
            // Without a source libzip has not taken ds over, so it is released here.
            if (!src) {
                zip_error_fini(&ds->error);
                delete ds;
            }
        } else {
            // Only notes the path and the range, here the whole file; the content is read in
            // zip_close, so the file has to stay in place until then.
            src = zip_source_file(za, QFile::encodeName(f.path).constData(), 0, -1);
        }
        // A name that occurs twice replaces the earlier entry, so of two files named directly with
        // the same file name the later one stays.
        zip_int64_t idx =
            src ? zip_file_add(za, f.entry.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                : -1;
        if (idx < 0) {
            // zip_file_add takes over the source only on success; after a failure it still belongs
            // to this code.
            if (src)
                zip_source_free(src);
            cerror = zipErrorText(za);
            ok = false;
            break;
        }
        // Data deflated ahead keeps its own compression, so a level is set for the other entries
        // only.
        if (!ahead)
            zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, kCompressionLevel);
        if (!pw.isEmpty() &&
            zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_AES_256, pw.constData()) < 0) {
            cerror = zipErrorText(za);
            ok = false;
        }
        minorstatus(f.entry, 100);
    }
    bool cancelled = false;
    if (ok) {
        // The packing itself happens in zip_close, so the callback is registered just before it.
        // The step of 0.01 limits the reports to about one per percent.
        zip_register_progress_callback_with_state(za, 0.01, progressThunk, nullptr, this);
        zip_register_cancel_callback_with_state(za, cancelThunk, nullptr, &cancelled);
        // An archive without entries is not written by libzip; an empty set is
        // still a set, so it gets its (empty) file.
        if (files.isEmpty()) {
            zip_discard(za);
            za = nullptr;
            QFile out(part);
            // The end record of an archive without entries: the signature, and zeros for all
            // counts, sizes and offsets. The comment length goes into bytes 20 and 21, as in
            // putArchiveComment.
            static const char kEmpty[22] = {'P', 'K', 5, 6};
            QByteArray bytes(kEmpty, 22);
            const QByteArray c = commentBytes(czipinfo.trimmed()).left(65535);
            bytes[20] = char(c.size() & 0xff);
            bytes[21] = char((c.size() >> 8) & 0xff);
            bytes += c;
            ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
            if (!ok)
                cerror = out.errorString();
        } else if (zip_close(za) < 0) {
            // A failed zip_close leaves the handle alive, so the error can still be read from it
            // and it has to be discarded.
            cerror = zipErrorText(za);
            zip_discard(za);
            za = nullptr;
            ok = false;
        } else {
            // A successful zip_close has freed the handle; the null keeps the zip_discard below
            // from touching it.
            za = nullptr;
            crashpoint("zip-written");
            ok = putArchiveComment(part, commentBytes(czipinfo.trimmed()), &cerror);
        }
    }
    if (za)
        zip_discard(za);
    if (ok) {
        crashpoint("zip-complete");
        // Replaces an existing target in one step, never removing it first.
        ok = moveFile(part, target);
        if (!ok)
            cerror = QStringLiteral("Die Zip-Datei '%1' kann nicht geschrieben werden.").arg(target);
    }
    // On any failure only the part file goes.
    if (!ok)
        QFile::remove(part);
    if (lshowstatus)
        closestatus();
    return ok;
}

bool xzip::unzip(const QString &cZipFile, const QString &cDestPath)
{
    cerror.clear();
    if (!cZipFile.isEmpty())
        czipfile = cZipFile;
    if (!cDestPath.isEmpty())
        cdestpath = cDestPath;
    if (czipfile.trimmed().isEmpty())
        return MsgErr(QStringLiteral("Keine Zip-Datei angegeben!"));
    if (cdestpath.trimmed().isEmpty())
        return MsgErr(QStringLiteral("Sie haben kein Zielverzeichnis angegeben!"));
    resetstatus();

    const QString file = slashes(czipfile.trimmed());
    // Absolute and cleaned, so that the comparison with the entry paths below works on plain text.
    const QString dest = QDir(slashes(cdestpath.trimmed())).absolutePath();
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        cerror = QStringLiteral("Die Zip-Datei '%1' ist beschädigt oder keine Zip-Datei.").arg(file);
        return MsgErr(cerror);
    }
    const zip_int64_t n = zip_get_num_entries(za, 0);
    QStringList names;
    QList<quint64> sizes;
    quint64 total = 0;
    const QList<QRegularExpression> allowed = patternsOf(callowed.join(u';'));
    // Ends the call during the check: it releases the archive, so za must not be used afterwards,
    // and the caller returns its result directly.
    auto refuseWith = [&](const QString &message) {
        zip_discard(za);
        cerror = message;
        return MsgErr(cerror);
    };
    auto refuse = [&](const QString &why) {
        return refuseWith(QStringLiteral("Die Zip-Datei '%1' wird nicht entpackt: %2").arg(file, why));
    };
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *nm = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = QString::fromUtf8(nm ? nm : "");
        // Checked before anything is written: one bad entry refuses the archive.
        const QString full = QDir::cleanPath(dest + u'/' + slashes(name));
        // The path is compared with a slash after dest, or with dest as /data/out an entry ending
        // up in /data/out2 would pass as well.
        if (!issafeentryname(name) || !(full == dest || full.startsWith(dest + u'/')) ||
            (!allowed.isEmpty() && !matchesAny(allowed, name)))
            return refuseWith(
                QStringLiteral("Die Zip-Datei '%1' enthält den unzulässigen Eintrag '%2'.").arg(file, name));
        zip_stat_t st;
        zip_stat_init(&st);
        // The limits below rest on these two sizes, so an entry that does not state them is
        // refused.
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            !(st.valid & ZIP_STAT_COMP_SIZE))
            return refuse(QStringLiteral("die Größe des Eintrags '%1' ist unbekannt.").arg(name));
        if (st.size > nmaxentrysize)
            return refuse(QStringLiteral("der Eintrag '%1' ist entpackt größer als erlaubt.").arg(name));
        // Checked after each addition rather than at the end, so the sum stops at the first entry
        // that passes the limit.
        total += st.size;
        if (total > nmaxtotalsize)
            return refuse(QStringLiteral("ihre Einträge sind zusammen entpackt größer als erlaubt."));
        // The division drops the fraction: 1000000 bytes packed into 3000 give 333. Entries up to
        // kRatioFloor are exempt from the ratio, and qMax avoids a division by zero for a packed
        // size of 0.
        if (st.size > kRatioFloor && st.size / qMax<quint64>(st.comp_size, 1) > nmaxratio)
            return refuse(QStringLiteral("der Eintrag '%1' ist ungewöhnlich stark gepackt.").arg(name));
        // Both lists grow once per entry, so their positions match the archive's index, by which
        // the second loop looks them up.
        names << name;
        sizes << st.size;
    }
    if (!cpassword.isEmpty())
        zip_set_default_password(za, cpassword.toUtf8().constData());
    if (lshowstatus)
        openstatus(QString(), QString());

    // Only files created by this call are listed, so the removal after a failure leaves files
    // alone that were there before.
    QStringList written;
    QString oversized;
    bool ok = QDir().mkpath(dest);
    for (zip_int64_t i = 0; ok && i < n; ++i) {
        const QString &name = names.at(int(i));
        const QString full = QDir::cleanPath(dest + u'/' + slashes(name));
        // A trailing slash marks a folder entry, which has no content to unpack.
        if (name.endsWith(u'/') || name.endsWith(u'\\')) {
            ok = QDir().mkpath(full);
            continue;
        }
        // An existing file is kept, not overwritten, and does not enter the list of written files.
        if (QFileInfo::exists(full))
            continue;
        if (!QDir().mkpath(QFileInfo(full).path())) {
            ok = false;
            break;
        }
        zip_file_t *zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        QFile out(full);
        if (!zf || !out.open(QIODevice::WriteOnly)) {
            if (zf)
                zip_fclose(zf);
            ok = false;
            break;
        }
        // Listed as soon as it is open, so that a file cut short by a later error is removed too.
        written << full;
        char buf[65536];
        zip_int64_t got = 0;
        quint64 unpacked = 0;
        while ((got = zip_fread(zf, buf, sizeof buf)) > 0) {
            // An entry is never unpacked beyond the size it declared.
            unpacked += quint64(got);
            // With 100000 bytes declared, reads of 65536 and 34464 pass; one byte more stops here
            // before that block is written. The size checked in the first loop thus also binds
            // what reaches the disk.
            if (unpacked > sizes.at(int(i))) {
                oversized = name;
                got = -1;
                break;
            }
            if (out.write(buf, got) != got) {
                got = -1;
                break;
            }
        }
        // Negative after a read error of libzip and also when the loop above set it, so one test
        // covers all three failures.
        if (got < 0)
            ok = false;
        if (zip_fclose(zf) != 0)
            ok = false;
        out.close();
        if (n > 0)
            majorstatus(name, int((i + 1) * 100 / n));
    }
    zip_discard(za);
    if (lshowstatus)
        closestatus();
    if (!ok) {
        // Nothing half-unpacked stays behind.
        for (const QString &w : written)
            QFile::remove(w);
        cerror = oversized.isEmpty()
                     ? QStringLiteral("Die Zip-Datei '%1' ist beschädigt und kann nicht entpackt werden.")
                           .arg(file)
                     : QStringLiteral(
                           "Die Zip-Datei '%1' wird nicht entpackt: der Eintrag '%2' ist entpackt größer "
                           "als angegeben.")
                           .arg(file, oversized);
        return MsgErr(cerror);
    }
    return true;
}

// Returns a null text after reporting a missing name or file, and an empty one when the archive
// cannot be opened or has no comment.
QString xzip::getzipinfo(const QString &cZipFile)
{
    if (!cZipFile.isEmpty())
        czipfile = cZipFile;
    const QString file = slashes(czipfile.trimmed());
    if (file.isEmpty()) {
        MsgErr(QStringLiteral("Keine Zip-Datei angegeben!"));
        return QString();
    }
    if (!QFileInfo::exists(file)) {
        MsgErr(QStringLiteral("Die Zip-Datei '%1' existiert nicht!").arg(czipfile.trimmed()));
        return QString();
    }
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!za)
        return QStringLiteral(""); // no readable archive: no comment
    int len = 0;
    // Raw gives the bytes as stored, without libzip converting them, so they can be decoded as the
    // Windows-1252 that commentBytes wrote. The length is needed because the comment need not end
    // with a zero byte.
    const char *c = zip_get_archive_comment(za, &len, ZIP_FL_ENC_RAW);
    QStringDecoder dec("windows-1252");
    const QString text = c && len > 0 ? dec.decode(QByteArray(c, len)) : QStringLiteral("");
    zip_discard(za);
    return text;
}

void xzip::openstatus(const QString &cCaption, const QString &cLabel)
{
    // An empty caption falls back to that of the application.
    prompter().zipStatusOpen(cCaption.isEmpty() ? appContext().caption() : cCaption, cLabel);
    m_statusOpen = true;
}

void xzip::closestatus()
{
    prompter().zipStatusClose();
    m_statusOpen = false;
}

// Passes 1 as the first argument where minorstatus passes 2, which keeps the progress of the whole
// archive apart from that of a single entry. Without an open display the call does nothing, so
// zip() and unzip() need not ask for lshowstatus first.
bool xzip::majorstatus(const QString &cItemName, int nPercent)
{
    if (m_statusOpen)
        prompter().zipStatusProgress(1, nPercent, cItemName.trimmed());
    return true;
}

bool xzip::minorstatus(const QString &cItemName, int nPercent)
{
    if (m_statusOpen)
        prompter().zipStatusProgress(2, nPercent, cItemName.trimmed());
    return true;
}

} // namespace kita
