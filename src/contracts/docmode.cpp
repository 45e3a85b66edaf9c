/*
 * Writes the built-in bands out as template files and merges a child's data into a word-processor
 * document. The export turns band text into bytes, compares them with the file on disk and goes to
 * a second name when the two differ; exportvorlagen() does this band by band and collects the
 * results. The merge resolves the document's name, copies the document to the temp folder and
 * works on that copy. Both take their input from the bovertragsdruck run, whose prepare() must
 * succeed before a merge.
 */
#include "contracts/docmode.h"

#include "contracts/printrun.h"
#include "contracts/textbausteine.h"
#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/cursors.h"
#include "data/session.h"
#include "reports/wordmerge.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kita {

namespace {

// RTF is 7-bit text; anything beyond goes out as the Windows code page's byte.
QByteArray rtfBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Each UTF-16 unit gives exactly one byte, so the reserved size fits: "ü" (U+00FC) becomes the
    // byte FC, a unit of 256 or more becomes "?".
    for (const QChar c : text)
        bytes += c.unicode() < 256 ? char(c.unicode()) : '?';
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(). After a short
    // write commit() is not reached, so a file already at the path stays as it was.
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// "betreuungsvertrag.rtf" -> "betreuungsvertrag.std.rtf"
QString besideName(const QString &path)
{
    const QFileInfo fi(path);
    // suffix() is the part after the last dot: "a.b.rtf" gives "a.b.std.rtf", and a name without a
    // dot just gets ".std" at its end.
    const QString suffix = fi.suffix();
    const QString stem = suffix.isEmpty() ? fi.fileName() : fi.fileName().chopped(suffix.size() + 1);
    return fi.dir().filePath(stem + QStringLiteral(".std") + (suffix.isEmpty() ? QString() : u'.' + suffix));
}

} // namespace

bool exportvorlage(const QString &cBandId, const QString &cFile, QString *beside)
{
    // The installation's band, else the one shipped with the program, as printing takes it.
    const QString text = contractBand(cBandId).trimmed();
    // An unknown band and a blank file name both end here, before the disk is touched.
    if (text.isEmpty() || cFile.trimmed().isEmpty())
        return false;
    const QString path = transformPath(cFile);
    const QByteArray bytes = rtfBytes(text);
    QFile old(path);
    if (old.exists() && old.open(QIODevice::ReadOnly)) {
        const QByteArray current = old.readAll();
        old.close();
        // The client's own template is never overwritten.
        if (current != bytes) {
            const QString other = besideName(path);
            if (beside)
                *beside = other;
            return writeFile(other, bytes);
        }
        // The same text is already there: this counts as success without a write, and *beside
        // stays untouched.
        return true;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeFile(path, bytes);
}

TemplateExport exportvorlagen(bovertragsdruck &run)
{
    TemplateExport out;
    const QString folder = validatePath(appContext().path(Folder::Group) + QStringLiteral("vorlagen"));
    // Leaves with ok still false and the folder empty, which is how the caller sees that nothing
    // was tried.
    if (folder.isEmpty() || !MakeDir(folder))
        return out;
    out.ok = true;
    out.folder = folder;
    const auto one = [&out](const QString &band, const QString &file) {
        if (band.trimmed().isEmpty() || file.trimmed().isEmpty())
            return;
        // Fresh for each band: it stays empty unless exportvorlage() had to divert, and that
        // decides which lists the file goes to. A band that fails appears in none of them.
        QString beside;
        if (!exportvorlage(band, file, &beside))
            return;
        if (beside.isEmpty()) {
            out.written << transformPath(file);
        } else {
            out.beside << beside;
            out.unchanged << transformPath(file);
        }
    };
    one(run.avertragsformat[0][0], QStringLiteral("%v\\betreuungsvertrag.rtf"));
    const bovertragsbausteine &vbs = *run.boVBS;
    // Rows without a band or a file name are dropped by the lambda, so gaps in the table do no
    // harm.
    for (int row = 2; row <= bovertragsbausteine::nmaxvb; ++row)
        one(vbs.getbsname(row), vbs.getbsfilename(row));
    if (istrue(opt::lqarn.value()))
        one(QStringLiteral("brt-BV-S-BB"), folder + QStringLiteral("beitragsbescheid.rtf"));
    run.boVBS->exportconfig(folder);
    if (!out.beside.isEmpty())
        MsgInfo(QStringLiteral("Angepasste Vorlagen wurden nicht überschrieben. Die mitgelieferten Fassungen "
                               "liegen daneben:\n\n") +
                out.beside.join(u'\n'));
    return out;
}

void printwordform(bovertragsdruck &run)
{
    if (!run.prepare())
        return;
    const QString fields = bovertragsdaten::definesbvars() + u';' + bovertragsbuchungsdaten::definesbvars();
    QString folder, name;
    // A separator in cwordform means the form brings its own folder; a bare name is looked up in
    // the documents folder.
    if (run.cwordform.contains(u'\\') || run.cwordform.contains(u'/')) {
        folder = validatePath(transformPath(tJustPath(run.cwordform)));
        name = tJustFName(run.cwordform);
    } else {
        folder = validatePath(appContext().path(Folder::Doc));
        name = run.cwordform.trimmed();
    }
    QString document;
    if (name.contains(u'?')) {
        // The file dialog may change the working directory, so it is put back, on cancel too.
        const QString previous = QDir::currentPath();
        document = prompter().openFile(
            folder, {QStringLiteral("DOC"), QStringLiteral("DOCX"), QStringLiteral("DOCM")},
            QStringLiteral("Öffnen"));
        QDir::setCurrent(previous);
        if (document.isEmpty())
            return;
    } else {
        document = folder + name;
    }
    if (!QFile::exists(document)) {
        MsgErr(QStringLiteral("Dokumentdatei ") + document + QStringLiteral(" wurde nicht gefunden!"));
        return;
    }
    const QString copy = validatePath(appContext().path(Folder::Tmp)) + QFileInfo(document).fileName();
    // QFile::copy() does not overwrite, so a copy left by an earlier merge has to go first.
    QFile::remove(copy);
    QFile::copy(document, copy);
    if (!QFile::exists(copy)) {
        MsgErr(QStringLiteral("Dokumentdatei ") + copy + QStringLiteral(" wurde nicht gefunden!"));
        return;
    }
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return;
    // The merge runs over one record; every field comes from the report records.
    const QString cursorName = QStringLiteral("trcursor");
    if (!cursor::create(s->connection(), cursorName, QStringLiteral("SELECT 'E' AS id")))
        return;
    // Compared in upper case and by prefix, so "oow3" also selects the OpenOffice merge.
    if (opt::officewordversion.value().toString().trimmed().toUpper().startsWith(u"OOW"))
        CreateOOSerienbrief(QString(), QStringLiteral("vd"), copy, true, cursorName, fields);
    else
        CreateWordSerienbrief(QString(), QStringLiteral("vd"), copy, true, cursorName, fields);
    cursor::drop(s->connection(), cursorName);
    // Counted only once the merge call has been made; each early return above leaves the count
    // alone.
    ++run.ndoccount;
}

} // namespace kita
