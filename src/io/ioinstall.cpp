/*
 * Connects the io layer to the application: installIo registers the protocol files' business
 * object, and installOffice sets the start step that looks for LibreOffice. The path it finds
 * stays in foundOffice(), where officeProgram() reads it for the rest of the run.
 */
#include "io/ioinstall.h"

#include "app/xapplication.h"
#include "data/bofactory.h"
#include "io/logfiles.h"
#include "io/officemerge.h"

#include <QDebug>

namespace kita {

namespace {
QString &foundOffice()
{
    static QString path;
    return path;
}
} // namespace

void installIo()
{
    registerBo<bologfiles>(boFactory(), QStringLiteral("bologfiles"));
}

} // namespace kita

namespace kita {

QString officeProgram()
{
    return foundOffice();
}

void installOffice(xapplication &app)
{
    // Only stores the step; until it has run, officeProgram() returns an empty path. The lambda
    // holds app by reference, so app must outlive it.
    app.steps.initoffice = [&app] {
        foundOffice() = LibreOffice::find();
        const QString text = foundOffice().isEmpty()
                                 ? QStringLiteral("LibreOffice ist nicht installiert: Textdokumente werden "
                                                  "geschrieben, aber nicht in PDF umgewandelt.")
                                 : QStringLiteral("LibreOffice gefunden: ") + foundOffice();
        qInfo().noquote() << text;
        app.silentlog(text);
        // The merges work without it: a missing LibreOffice does not stop the start.
        return true;
    };
}

} // namespace kita
