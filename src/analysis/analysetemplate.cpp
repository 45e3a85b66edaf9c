/*
 * Puts a copy of the analysis workbook template into the temporary folder and returns its path. A
 * template file below the system folder wins and is handed to provideXLSFile; otherwise the
 * template built into the program as a resource is registered, copied and made writable.
 */
#include "analysis/analysetemplate.h"

#include "io/listexport.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>

static void initAnalysisResources()
{
    // The resources sit in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(analysis);
}

namespace kita {

QString provideanalysetemplate(const QString &destFile)
{
    const QString name = QStringLiteral("analyse");
    const QString sys = validatePath(appContext().path(Folder::Sys));
    const QString tmp = appContext().path(Folder::Tmp);
    // The loop only finds out whether the installation has a template at all; provideXLSFile gets
    // the bare name, not the candidate found.
    if (!sys.isEmpty())
        for (const QString &candidate : {sys + QStringLiteral("base\\xls\\") + name + QStringLiteral(".xlsx"),
                                         sys + QStringLiteral("base\\xls\\") + name + QStringLiteral(".xls"),
                                         sys + QStringLiteral("base\\") + name + QStringLiteral(".xlsx"),
                                         sys + QStringLiteral("base\\") + name + QStringLiteral(".xls")})
            if (QFileInfo(nativePath(candidate)).isFile())
                return provideXLSFile(name, tmp, destFile);
    // Reached only without an installed template; call_once keeps the registration to one run,
    // even with several threads.
    static std::once_flag once;
    std::call_once(once, initAnalysisResources);
    const QString dest =
        nativePath(validatePath(transformPath(tmp)) + buildFileName(destFile) + QStringLiteral(".xlsx"));
    QDir().mkpath(QFileInfo(dest).absolutePath());
    // QFile::copy does not overwrite, so a file left from an earlier call has to go first.
    QFile::remove(dest);
    if (!QFile::copy(QStringLiteral(":/analysis/xls/analyse.xlsx"), dest)) {
        QFile::remove(dest);
        MsgErr(QStringLiteral("Tabelle '") + dest + QStringLiteral("' konnte nicht angelegt werden."));
        return QString();
    }
    // A copy of a resource is read-only.
    QFile(dest).setPermissions(QFile(dest).permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    return dest;
}

} // namespace kita
