/*
 * Lets the user pick a placement XML file, recognises its format from the content and hands its
 * path to a portal object made for that format. import() drives the steps in order: getImportDatei
 * fills the folder and name members, identifyFormat reads them and sets cimportformat, and the
 * portal is created from that code. A step that returns false ends the run before a portal exists.
 */
#include "portals/xmlentry.h"

#include "portals/placementimport.h"
#include "portals/portalsettings.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

bool dixmlqarnportal::getImportDatei()
{
    const AppContext &c = appContext();
    const QString userFolder = c.path(Folder::User);
    const SettingDef &last = portalSettingDefs().pfadimportba;
    QString start = IniRows(c.ini(IniScope::User)).text(last, userFolder).trimmed();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = userFolder;
    const QString chosen =
        prompter().openFile(start, {QStringLiteral("XML")}, QStringLiteral("Importdatei auswählen"));
    if (chosen.trimmed().isEmpty())
        return MsgInfo(QStringLiteral("Sie haben keine Datei ausgewählt. Der Import wird abgebrochen!"));
    const QFileInfo fi(chosen);
    if (!fi.isFile())
        return MsgInfo(QStringLiteral("Die angegebene Datei '") + chosen +
                       QStringLiteral("'existiert nicht. Der Import wird abgebrochen!"));
    // The folder must end in a separator because import() joins it to the file name by plain
    // concatenation: C:\Import becomes C:\Import\, while a drive root already ends in one.
    cimpsourcepath = QDir::toNativeSeparators(fi.absolutePath());
    if (!cimpsourcepath.endsWith(QDir::separator()))
        cimpsourcepath += QDir::separator();
    // Stored before the format is known, so the next dialog starts here even when this file is
    // then rejected.
    IniRows(c.ini(IniScope::User)).write(last, Value(cimpsourcepath));
    cimpfile = fi.fileName();
    nfilecount = 1;
    afiles = {cimpfile.toUpper()};
    return true;
}

bool dixmlqarnportal::identifyFormat()
{
    // The chosen file is read under the name it was chosen by; the name in capitals is
    // what the import carries on.
    QFile f(QDir(cimpsourcepath).filePath(cimpfile));
    if (!f.exists() && !m_chosen.isEmpty())
        f.setFileName(QDir(cimpsourcepath).filePath(m_chosen));
    cimportformat.clear();
    if (!f.open(QIODevice::ReadOnly))
        return false;
    cimportformat = placementFormatCode(identifyPlacementFormat(f.readAll()));
    return !cimportformat.isEmpty();
}

void dixmlqarnportal::import()
{
    if (!getImportDatei())
        return;
    // Saved before cimpfile takes the capitals: for Kinder.xml the import carries KINDER.XML, and
    // identifyFormat falls back to Kinder.xml where the capitals name no file.
    m_chosen = cimpfile;
    cimpfile = afiles.value(0);
    if (!identifyFormat()) {
        MsgInfo(QStringLiteral("Das Format der gewählten Datei konnte nicht identifiziert werden!"));
        return;
    }
    std::unique_ptr<boportalbase> portal = createPlacementPortal(cimportformat);
    if (portal)
        portal->import(cimpsourcepath + cimpfile);
}

bool importQARNPortal()
{
    dixmlqarnportal entry;
    entry.import();
    return true;
}

} // namespace kita
