/*
 * Fills a copy of a workbook template, cell by cell, as a line-based script directs. fillXLSForm()
 * runs the whole sequence: open() settles the template's path, loads the script into asl and makes
 * the copy, then each script line goes to changePage() or writeCell(), and save() writes the
 * result. The steps hand paths and lines on through the members, so their order matters. The
 * workbook itself is created only in fillXLSForm(), and without it the cell and sheet methods do
 * nothing. getDataKeyPath() stands apart and builds archive folders.
 */
#include "io/xlsformcontroller.h"

#include "io/calcdoc.h"
#include "io/listexport.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/tags.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <zip.h>

namespace kita {

xXLSFormController::xXLSFormController(const TagContext &ctx) : m_ctx(ctx) {}

xXLSFormController::~xXLSFormController() = default;

bool xXLSFormController::fillXLSForm(const QString &baseFile, const QString &destFile,
                                     const QString &destPath)
{
    if (!open(baseFile, destFile, destPath))
        return false;
    m_book = std::make_unique<xcalcdocument>();
    if (!m_book->opendocument(cxlsfile)) {
        lerror = true;
        // The message is copied first because the reset destroys the object that holds it.
        const QString why = m_book->cerror;
        m_book.reset();
        return MsgErr(why.isEmpty() ? QStringLiteral("Die Datei '") + cxlsfile +
                                          QStringLiteral("' ist keine Excel-Arbeitsmappe!")
                                    : why);
    }
    // Lines run in file order, since a sheet switch applies to the cell lines after it. The mark
    // must be the very first character: with a blank before it, "*" or "[" is handled as a cell
    // line.
    for (const QString &line : std::as_const(asl)) {
        if (line.startsWith(u'*'))
            continue;
        if (line.startsWith(u'['))
            changePage(line);
        else
            writeCell(line);
    }
    return save();
}

bool xXLSFormController::open(const QString &baseFile, const QString &destFile, const QString &destPath)
{
    lerror = false;
    if (!isXLSFile(baseFile) || !initScriptFile())
        return false;
    // The copy comes last, so a missing template or script leaves an existing destination file
    // untouched.
    return openDestXLSFile(destFile, destPath);
}

bool xXLSFormController::isXLSFile(const QString &baseFile)
{
    cxlsbasefile = baseFile.trimmed();
    if (!cxlsbasefile.contains(u'\\') && !cxlsbasefile.contains(u'/'))
        cxlsbasefile = transformPath(QStringLiteral("%s\\base\\xls\\") + cxlsbasefile);
    cxlsbasefile = nativePath(cxlsbasefile);
    return QFileInfo(cxlsbasefile).isFile();
}

bool xXLSFormController::initScriptFile()
{
    const QFileInfo fi(cxlsbasefile);
    // Only the last suffix is split off: a.b.xlsx leads to a.b_xlsx.cfg.
    cscriptfile = fi.completeBaseName() + u'_' + fi.suffix() + QStringLiteral(".cfg");
    // The script lies beside its template.
    QFile f(fi.dir().filePath(cscriptfile));
    asl.clear();
    nscriptlines = 0;
    if (!f.open(QIODevice::ReadOnly))
        return MsgErr(QStringLiteral("Die Skriptdatei '") + cscriptfile +
                      QStringLiteral("' ist nicht vorhanden!"));
    const QString text = QString::fromUtf8(f.readAll());
    // Splitting an empty text would give a list with one empty line, and the check for an empty
    // script below would never apply.
    if (!text.isEmpty())
        asl = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    nscriptlines = int(asl.size());
    if (!nscriptlines)
        return MsgInfo(QStringLiteral("Die Skriptdatei enthält keine Daten!"));
    return true;
}

bool xXLSFormController::openDestXLSFile(const QString &destFile, const QString &destPath)
{
    cxlsfile = nativePath(validatePath(destPath) + destFile.trimmed());
    // QFile::copy() does not overwrite, so an earlier result has to go first; if it cannot be
    // removed, the copy fails and lerror is set.
    QFile::remove(cxlsfile);
    lerror = !QFile::copy(cxlsbasefile, cxlsfile);
    // The copy takes over the template's permissions; from a read-only template it could not be
    // saved without this.
    if (!lerror)
        QFile(cxlsfile).setPermissions(QFile(cxlsfile).permissions() | QFileDevice::WriteOwner);
    return !lerror && QFileInfo::exists(cxlsfile);
}

void xXLSFormController::changePage(const QString &line)
{
    const QString name = line.trimmed().mid(1).chopped(1);
    if (name.isEmpty() || !m_book)
        return;
    // A sheet the template lacks leaves the active one as it is.
    m_book->activatesheet(name);
}

void xXLSFormController::writeCell(const QString &line)
{
    // Only the first two semicolons separate, so the expression may contain more of them.
    const qsizetype first = line.indexOf(u';');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u';', first + 1);
    if (second < 0 || !m_book)
        return;
    const QString ref = line.left(first).trimmed();
    const QString expr = line.mid(second + 1);
    if (expr.isEmpty() || expr.startsWith(QStringLiteral("__")))
        return;
    int row = 0, column = 0;
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    // "3;2;x" and "B3;;x" address the same cell, row 3 and column 2. The middle part is read only
    // when the first is all digits.
    if (digits.match(ref).hasMatch()) {
        row = ref.toInt();
        column = line.mid(first + 1, second - first - 1).trimmed().toInt();
    } else if (!xcalcdocument::parseCellName(ref, row, column)) {
        return;
    }
    if (row < 1 || column < 1)
        return;
    writeCellExpression(*m_book, row, column, expr, QString(), m_ctx);
}

bool xXLSFormController::save()
{
    if (!m_book)
        return false;
    const bool ok = m_book->savedocument();
    lerror = !ok;
    return ok;
}

// Splits the number into ten-thousands, hundreds and the rest: 1234567 gives Z123\H45\E67, and 5
// gives Z00\H00\E05. Two digits are a minimum, so only the Z part can grow longer. A text that is
// no number counts as 0.
QString xXLSFormController::getDataKeyPath(const QString &key, const QString &root)
{
    const QString id = key.left(2).toUpper();
    const qint64 number = key.mid(2).trimmed().toLongLong();
    const qint64 z = number / 10000, h = (number % 10000) / 100, e = number % 100;
    const QString path = validatePath(root) + id + QStringLiteral("\\Z") +
                         QStringLiteral("%1").arg(z, 2, 10, QChar(u'0')) + QStringLiteral("\\H") +
                         QStringLiteral("%1").arg(h, 2, 10, QChar(u'0')) + QStringLiteral("\\E") +
                         QStringLiteral("%1").arg(e, 2, 10, QChar(u'0')) + u'\\';
    if (!MakeDir(nativePath(path)))
        return QString();
    // The result keeps its backslashes; just the folder creation uses the native form.
    return path;
}

} // namespace kita
