/*
 * Frames the filling of a workbook: startcalc() opens the status window and the spreadsheet
 * program, opentemplate() loads the template into the caller's document, and finish() saves it,
 * then shows or prints it. m_open records whether this frame has the status window open, which
 * lets close() run repeatedly, from finish(), from a failed start and from the destructor.
 */
#include "analysis/workbookframe.h"

#include "analysis/einrichtdaten.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "reports/hooks.h"
#include "ui/statuscontrol.h"
#include "util/messages.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <memory>

namespace kita {

QString workbooktemplate(const QString &file, const QString &builtinName)
{
    if (!file.isEmpty() && QFileInfo(file).isFile())
        return file;
    return builtinName.isEmpty() ? QString() : builtintemplate(builtinName);
}

WorkbookFrame::WorkbookFrame(const QString &caption) : m_caption(caption) {}

WorkbookFrame::~WorkbookFrame()
{
    close();
}

bool WorkbookFrame::startcalc()
{
    statusControl().openstatus(m_caption,
                               xoffice::calcName() + QStringLiteral(" wird im Hintergrund gestartet..."));
    // Set before the program is tried, since close() leaves the window alone while m_open is
    // false.
    m_open = true;
    if (xoffice::opencalc())
        return true;
    close();
    return false;
}

bool WorkbookFrame::opentemplate(xcalcdocument &doc, const QString &file, const QString &builtinName,
                                 const QString &sheet, const QString &openingText)
{
    status(openingText);
    const QString source = workbooktemplate(file, builtinName);
    if (source.isEmpty())
        return false;
    // A leading colon marks a Qt resource inside the program, not a file on disk.
    if (!source.startsWith(u':'))
        return doc.opendocument(source, sheet);
    // A shipped template is read from a scratch copy that goes again at once.
    std::unique_ptr<QTemporaryFile> copy(QTemporaryFile::createNativeFile(source));
    return copy && doc.opendocument(copy->fileName(), sheet);
}

void WorkbookFrame::status(const QString &text)
{
    if (m_open)
        statusControl().showstatus(text);
}

bool WorkbookFrame::finish(xcalcdocument &doc, const QString &target, bool print)
{
    doc.setcalculation(true);
    const bool saved = doc.savedocument(target);
    // The status window goes before a message, the spreadsheet program or the printer takes over.
    close();
    if (!saved)
        return MsgErr(QStringLiteral("Die Tabelle '") + target +
                      QStringLiteral("' konnte nicht gespeichert werden."));
    if (!print)
        return xoffice::showcalcdocument(target);
    const auto &printer = reportsHooks().documentPrinter;
    const bool printed =
        printer ? printer(target) : MsgErr(QStringLiteral("Es ist kein Drucker eingerichtet."));
    // Reached after a failed print as well, so the saved file goes in either case.
    QFile::remove(target);
    return printed;
}

void WorkbookFrame::close()
{
    if (m_open)
        statusControl().closestatus();
    m_open = false;
}

} // namespace kita
