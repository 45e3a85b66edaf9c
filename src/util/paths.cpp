/*
 * Converts between stored paths, which may begin with a folder macro such as "%d\", and the paths
 * the running system opens, and does the file work on the latter. Macro folders, client and date
 * come from the application context, so the same stored text can lead to different files in
 * another context. Functions that touch files bring their arguments into native spelling first,
 * with syncToDisk as the exception: it takes an open file or a path as given. Failures are
 * reported through return values, and in some cases also by a message.
 */
#include "util/paths.h"

#include "util/appcontext.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kita {

namespace {

// Letters transformPath accepts after "%". It takes more than retransformPath writes back: "m" and
// "g" are expanded but not produced.
constexpr char16_t kMacroLetters[] = u"dmszguatrvw";

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Gives -1 when there is no separator, so callers that take the text from the result + 1 get the
// whole name.
int lastSeparator(const QString &path)
{
    return qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
}

// A folder of the context in "/" spelling, for comparisons.
QString slashed(QString path)
{
    return path.replace(u'\\', u'/');
}

Qt::CaseSensitivity fileNameCase()
{
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// Outside Windows the name goes through Qt's file name encoding, so that std::filesystem addresses
// the same file as QFile does.
std::filesystem::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// A copy of source beside dest, renamed onto dest: used when source and dest lie on
// different file systems, where one rename cannot move the file. The old dest stays
// until the finished copy replaces it.
bool copyOnto(const QString &source, const QString &dest)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo destInfo(dest);
    // The temporary file lies in dest's own folder so that the closing rename stays within one
    // file system.
    QTemporaryFile tmp(destInfo.absolutePath() + u'/' + destInfo.fileName() + QStringLiteral(".XXXXXX"));
    if (!tmp.open())
        return false;
    char buf[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buf, sizeof buf);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (tmp.write(buf, n) != n)
            return false;
    }
    // Data may still sit in the buffer, and a full disk may show up only here. It has to be known
    // before dest is replaced.
    if (!tmp.flush())
        return false;
    // QTemporaryFile creates its file for the owner alone, so the rights of source are carried
    // over. The time is set after the flush, since a later write would change it again, and before
    // close, since it needs the open file.
    tmp.setPermissions(in.permissions());
    tmp.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    tmp.close();
    std::error_code ec;
    std::filesystem::rename(fsPath(tmp.fileName()), fsPath(dest), ec);
    if (ec)
        return false; // the temporary copy is removed with tmp
    tmp.setAutoRemove(false);
    in.close();
    return QFile::remove(source);
}

} // namespace

QString nativePath(const QString &path)
{
    QString p = path;
#ifdef Q_OS_WIN
    p.replace(u'/', u'\\');
#else
    p.replace(u'\\', u'/');
#endif
    return p;
}

QString transformPath(const QString &path)
{
    const QString t = path.trimmed();
    if (!t.contains(u'%'))
        return nativePath(t);
    const QString letters = QString::fromUtf16(kMacroLetters);
    QString out;
    out.reserve(t.size() + 64);
    // One pass from left to right: a folder put in is not searched for macros again.
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A macro is "%", a letter in either case and a separator. All three characters are
        // replaced, so the separator after the folder has to come from the folder's own text. An
        // unlisted letter leaves the "%" standing as ordinary text.
        if (t[i] == u'%' && i + 2 < t.size() && isSeparator(t[i + 2])) {
            const QChar letter = t[i + 1].toLower();
            if (letters.contains(letter)) {
                out += appContext().folder(letter);
                i += 2;
                continue;
            }
        }
        out += t[i];
    }
    return nativePath(out);
}

QString retransformPath(const QString &path)
{
    const QString t = path.trimmed();
    const QString p = slashed(t);
    // The first folder that matches in this order wins. With "/srv/data/" as folder d,
    // "/srv/data/x/y.txt" becomes "%d\x\y.txt"; an empty folder is skipped because it would be a
    // prefix of any path.
    for (QChar letter : {u'd', u's', u'z', u'r', u'w', u'v', u't', u'a'}) {
        const QString f = slashed(appContext().folder(letter));
        if (f.isEmpty())
            continue;
        QString rest;
        if (p.startsWith(f, fileNameCase()))
            rest = p.mid(f.size());
        else if (f.endsWith(u'/') && p.compare(f.chopped(1), fileNameCase()) == 0)
            rest = QString();
        else
            continue;
        return QStringLiteral("%") + letter + u'\\' + rest.replace(u'/', u'\\');
    }
    return t;
}

QString validatePath(const QString &path)
{
    const QString t = path.trimmed();
    // An empty path stays empty: with a separator added it would name the root.
    if (t.isEmpty() || isSeparator(t.back()))
        return t;
    return t + QDir::separator();
}

QString TrimBackslashOfPath(const QString &path)
{
    QString t = path.trimmed();
    if (!t.isEmpty() && isSeparator(t.back()))
        t.chop(1);
    return t;
}

QString tJustAlias(const QString &path)
{
    const QString t = path.trimmed();
    QString name = t.mid(lastSeparator(t) + 1);
    // Cuts at the first point, not the last, and then at the first blank: "C:\x\report.v2.lbl"
    // gives "report".
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    const qsizetype blank = name.indexOf(u' ');
    if (blank >= 0)
        name.truncate(blank);
    return name;
}

QString tJustFName(const QString &path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString tJustPath(const QString &path)
{
    const int pos = lastSeparator(path);
    return pos >= 1 ? path.left(pos + 1) : QString();
}

bool MakeDir(const QString &dir)
{
    const QString p = nativePath(dir.trimmed());
    if (!p.isEmpty()) {
        QDir().mkpath(p);
        // The folder's existence decides, not mkpath's result, so one that was already there
        // counts as success.
        if (QFileInfo(p).isDir())
            return true;
    }
    return MsgErr(QStringLiteral("Ungültiger Verzeichnisname!\n\nDas Verzeichnis '") + dir +
                  QStringLiteral("'\nkann nicht angelegt werden."));
}

QString fileNamePart(const QString &value)
{
    QString v = value;
    for (QChar &c : v)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
            c == u'>' || c == u'|' || c.unicode() < 32)
            c = u'_';
    // A value of ".." alone would lead to the parent folder once joined to a path.
    return v == u".." ? QStringLiteral("__") : v;
}

bool moveFile(const QString &source, const QString &dest)
{
    const QString src = nativePath(source.trimmed());
    const QString dst = nativePath(dest.trimmed());
    if (src.isEmpty() || dst.isEmpty() || !QFileInfo(src).isFile())
        return false;
    // rename() replaces an existing dest in one step; deleting dest first would lose it
    // whenever the rename then fails.
    std::error_code ec;
    std::filesystem::rename(fsPath(src), fsPath(dst), ec);
    // Only a move between file systems falls back to copying; other errors leave source where it
    // is.
    if (ec == std::errc::cross_device_link) {
        if (!copyOnto(src, dst))
            return false;
    } else if (ec) {
        return false;
    }
    return !QFileInfo::exists(src) && QFileInfo::exists(dst);
}

bool deleteFile(const QString &file, bool showMessage)
{
    const QString f = nativePath(file.trimmed());
    if (f.isEmpty())
        return true;
    const QFileInfo info(f);
    // exists() follows a link and is false when its target is gone, so isSymLink() is asked too,
    // or a dangling link would be taken for a missing file.
    if (!info.exists() && !info.isSymLink())
        return true;
    QFile::remove(f);
    // A new QFileInfo is needed, as the first may answer from its cache. What is on disk now
    // decides, so a file removed by someone else meanwhile also counts as deleted.
    const QFileInfo after(f);
    if (!after.exists() && !after.isSymLink())
        return true;
    if (showMessage)
        MsgErr(QStringLiteral("Die Datei '") + file + QStringLiteral("' konnte nicht entfernt werden!"));
    return false;
}

QString testorrestorefile(const QString &fileName, const QString &destPath, const QString &sourcePath,
                          const QString &oldDestPath, bool noReturnOnSourceMissing)
{
    const QString name = fileName.trimmed();
    const QString dest = nativePath(validatePath(destPath) + name);
    // An existing file is left untouched. An empty result means nothing is wrong, the file's name
    // that it could not be supplied.
    if (QFileInfo::exists(dest))
        return QString();
    QString source;
    if (!oldDestPath.trimmed().isEmpty()) {
        const QString old = nativePath(validatePath(oldDestPath) + name);
        if (QFileInfo(old).isFile())
            source = old;
    }
    if (source.isEmpty())
        source = nativePath(validatePath(sourcePath) + name);
    if (!QFileInfo(source).isFile())
        return noReturnOnSourceMissing ? QString() : fileName;
    return QFile::copy(source, dest) ? QString() : fileName;
}

QString buildFileName(const QString &name)
{
    const AppContext &ctx = appContext();
    const QDate today = ctx.today();
    const QDateTime now = ctx.now();
    const QString clientId = ctx.clientId().trimmed();
    const QString clientNumber = QString::number(ctx.clientNumber());
    QString t = name.trimmed();
    // Longer placeholders go before those contained in them. On 5 March 2024 "TTMMJJJJ" gives
    // "05032024"; were "MMJJ" replaced first, "TT0324JJ" would be left.
    t.replace(QStringLiteral("MANIDNR"), ctx.serverMode() ? clientNumber : clientId);
    t.replace(QStringLiteral("MANID"), clientId);
    t.replace(QStringLiteral("MANNR"), clientNumber);
    t.replace(QStringLiteral("DATETIME"), now.toString(QStringLiteral("ddMMyyyyHHmm")));
    t.replace(QStringLiteral("JJJJMMTT"), today.toString(QStringLiteral("yyyyMMdd")));
    t.replace(QStringLiteral("TTMMJJJJ"), today.toString(QStringLiteral("ddMMyyyy")));
    t.replace(QStringLiteral("MMJJJJ"), today.toString(QStringLiteral("MMyyyy")));
    t.replace(QStringLiteral("MMJJ"), today.toString(QStringLiteral("MMyy")));
    t.replace(QStringLiteral("HHMMSS"), now.toString(QStringLiteral("HHmmss")));
    t.replace(QStringLiteral("HHMM"), now.toString(QStringLiteral("HHmm")));
    return t;
}

QString getIndividualFileName(const QString &file, const QString &variant)
{
    if (file.trimmed().isEmpty())
        return QString();
    const QString path = transformPath(file);
    const int sep = lastSeparator(path);
    const qsizetype dot = path.lastIndexOf(u'.');
    // A point in a folder name is no extension: "a.b/file" has its last point before the last
    // separator.
    const bool hasExt = dot > sep;
    const QString stem = hasExt ? path.left(dot) : path;
    const QString ext = hasExt ? path.mid(dot) : QString();

    QStringList candidates;
    const QString v = variant.trimmed();
    if (!v.isEmpty())
        candidates << stem + u'-' + v + ext;
    const QString clientId = appContext().clientId().trimmed();
    if (!clientId.isEmpty())
        candidates << stem + u'-' + clientId + ext;
    const QString group = appContext().groupId().trimmed();
    if (!group.isEmpty()) {
        candidates << stem + u'_' + group + ext;
        const QStringList parts = group.split(u'_');
        // From the most to the least specific: for "brief.lbl" and group "12_34" the order is
        // "brief_12_34.lbl", "brief_34.lbl", "brief_12.lbl", then the plain file.
        if (parts.size() > 1)
            candidates << stem + u'_' + parts.at(1) + ext << stem + u'_' + parts.at(0) + ext;
    }
    candidates << path;
    for (const QString &c : std::as_const(candidates))
        if (QFileInfo::exists(c))
            return c;
    return QString();
}

bool syncToDisk(QFile &file)
{
    // The flush hands Qt's buffer to the system; without it the sync below would miss data not yet
    // written.
    if (!file.isOpen() || !file.flush())
        return false;
#ifdef Q_OS_WIN
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool syncToDisk(const QString &path, bool folder)
{
#ifdef Q_OS_WIN
    // A folder's entries cannot be synced on Windows; its file system writes them itself.
    if (folder)
        return QFileInfo(path).isDir();
    // Windows commits only through a writable handle, and ReadWrite opens the file without
    // emptying it.
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && syncToDisk(f);
#else
    // A new or renamed entry belongs to its folder, which is synced on its own; O_DIRECTORY makes
    // the open fail when the path is no folder.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

} // namespace kita
