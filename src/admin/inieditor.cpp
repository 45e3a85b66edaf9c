/*
 * Reads configuration files as lists of lines and writes them back whole, either with one section
 * exchanged or as complete text. All reading goes through readLines, which settles encoding and
 * line ends, so the texts handed out and compared contain plain line feeds. Both save functions
 * take the change lock first, compare the present content with what the caller was shown, build
 * the new bytes and only then write. A caller should pass as loaded exactly what sectionText or
 * fileText returned, since the comparison is literal.
 */
#include "admin/inieditor.h"

#include "app/xprofile.h"
#include "io/safefile.h"
#include "util/appcontext.h"
#include "util/identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kita::inieditor {

namespace {

QStringList readLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    // Stateless makes a sequence cut off at the end of the data count as an error too. The
    // decoding runs when the result is assigned to the QString, so hasError() can be asked only
    // after that.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError()) {
        // Files of older installations are in the Windows code page.
        QStringDecoder cp1252("windows-1252");
        // One invalid byte sends the whole file this way: a single byte 0xFC for "ü" is not valid
        // UTF-8. Latin-1 stands in where Qt has no such decoder; it differs only in 0x80 to 0x9F.
        text = cp1252.isValid() ? cp1252.decode(data) : QString::fromLatin1(data);
    }
    // A byte order mark left in place would stand before the "[" of the first line, and isHeader
    // would miss that section.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

QString lockError(const QString &file)
{
    return QStringLiteral("Die Datei '%1' wird gerade an einem anderen Arbeitsplatz geändert und wurde nicht "
                          "gespeichert. Bitte versuchen Sie es noch einmal.")
        .arg(QDir::toNativeSeparators(file));
}

QString changedError(const QString &file)
{
    return QStringLiteral(
               "Die Datei '%1' wurde geändert, seit sie hier geöffnet wurde (zum Beispiel hat ein "
               "anderer Arbeitsplatz eine Dateinummer vergeben). Ihre Änderungen wurden nicht "
               "gespeichert, damit diese Änderung nicht verloren geht. Bitte öffnen Sie die Datei neu "
               "und tragen Sie Ihre Änderungen dort ein.")
        .arg(QDir::toNativeSeparators(file));
}

bool isHeader(const QString &trimmed)
{
    return trimmed.startsWith(u'[');
}

QString headerName(const QString &trimmed)
{
    // Expects a trimmed header: "[Mail]" has 6 characters, so 4 are taken from position 1.
    return trimmed.mid(1, trimmed.size() - 2);
}

} // namespace

QString fileOf(const QString &kind)
{
    const QString k = kind.trimmed().left(1).toUpper();
    QChar macro;
    if (k == u"G")
        macro = u'g';
    else if (k == u"U")
        macro = u'u';
    else if (k == u"S")
        macro = u's';
    else if (k == u"M")
        macro = u'd';
    else if (k == u"A")
        macro = u'a';
    else
        return QString();
    const QString folder = appContext().folder(macro);
    // Without this, an empty folder would yield a bare file name relative to the working
    // directory.
    if (folder.isEmpty())
        return QString();
    return QDir(QDir::fromNativeSeparators(folder)).filePath(identity::iniFileName.toString());
}

QStringList sections(const QString &file)
{
    QStringList out;
    for (const QString &line : readLines(file)) {
        const QString t = line.trimmed();
        if (isHeader(t))
            out << headerName(t);
    }
    return out;
}

QString sectionText(const QString &file, const QString &section)
{
    QStringList lines;
    bool inside = false;
    for (const QString &line : readLines(file)) {
        const QString t = line.trimmed();
        if (isHeader(t)) {
            if (inside)
                break;
            inside = headerName(t) == section;
            continue;
        }
        if (inside && !t.isEmpty())
            lines << t;
    }
    return lines.join(u'\n');
}

bool saveSection(const QString &file, const QString &section, const QString &text, QString *error,
                 const QString *loaded)
{
    if (section.trimmed().isEmpty())
        return false;
    // Held until the function returns, so that reading, comparing and writing form one step for
    // everyone who takes this lock. From here on error is written without a null check, so it must
    // point to a string.
    const ini::ChangeLock lock(file);
    if (!lock.held()) {
        *error = lockError(file);
        return false;
    }
    if (loaded && sectionText(file, section) != *loaded) {
        *error = changedError(file);
        return false;
    }
    QStringList newLines;
    for (const QString &l : text.trimmed().split(u'\n'))
        newLines << QString(l).remove(u'\r');
    QStringList out;
    bool inside = false, done = false;
    int headers = 0;
    // Saving "y=3" as section B of "[A]", "x=1", "[B]", "y=2" gives "[A]", "x=1", an empty line,
    // "[B]", "y=3". The old lines of B are skipped while inside is set; done leaves a later
    // section of the same name as it is, matching sectionText, which reads the first.
    for (const QString &line : readLines(file)) {
        const QString t = line.trimmed();
        if (isHeader(t)) {
            inside = false;
            if (headers++ > 0)
                out << QString();
            out << t;
            if (!done && headerName(t) == section) {
                inside = done = true;
                out << newLines;
            }
            continue;
        }
        if (inside || t.isEmpty())
            continue;
        out << t;
    }
    if (!done) {
        out << u'[' + section + u']';
        out << newLines;
    }
    SafeFile f(file);
    const QByteArray bytes = out.join(QStringLiteral("\r\n")).toUtf8();
    if (!f.open() || !f.write(bytes) || !f.commit(true)) {
        *error =
            QStringLiteral("Die Datei '%1' kann nicht geschrieben werden: %2").arg(file, f.errorString());
        return false;
    }
    return true;
}

QString fileText(const QString &file)
{
    // Blank lines are kept here, unlike in sectionText, and a line break at the end of the file
    // survives as a last empty line.
    return readLines(file).join(u'\n');
}

bool saveFileText(const QString &file, const QString &text, QString *error, const QString *loaded)
{
    const ini::ChangeLock lock(file);
    if (!lock.held()) {
        *error = lockError(file);
        return false;
    }
    if (loaded && fileText(file) != *loaded) {
        *error = changedError(file);
        return false;
    }
    QString t = text;
    // Reduced to single line feeds first, otherwise a CR LF in the text would be written as CR CR
    // LF. A file read in the Windows code page is UTF-8 after its first save.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    SafeFile f(file);
    const QByteArray bytes = t.split(u'\n').join(QStringLiteral("\r\n")).toUtf8();
    if (!f.open() || !f.write(bytes) || !f.commit(true)) {
        *error =
            QStringLiteral("Die Datei '%1' kann nicht geschrieben werden: %2").arg(file, f.errorString());
        return false;
    }
    return true;
}

bool readAtStart(const QString &file)
{
    // Only the part after the last dot counts, in any case: "X.INI" is true, "x.ini.bak" is false.
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == u"ini" || suffix == u"cfg";
}

} // namespace kita::inieditor
