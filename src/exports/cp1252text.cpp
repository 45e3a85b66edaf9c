#include "exports/cp1252text.h"

#include "exports/ansitext.h"
#include "io/fileio.h"
#include "util/messages.h"

namespace kita {

bool writeExportLine(xfileio &file, const QString &line, bool &failed)
{
    QString refused;
    const QString t = ansiText(line, &refused);
    if (!refused.isEmpty()) {
        // A "?" in place of a letter would reach the accounting system as the name.
        if (!failed)
            MsgErr(QStringLiteral("Die Exportdatei ") + file.cfilename +
                   QStringLiteral(" kann nicht erzeugt werden!\rDie Zeichen \"") + refused +
                   QStringLiteral("\" können in der Datei nicht dargestellt werden:\r") + line.left(200));
        failed = true;
        return false;
    }
    if (file.write(t) <= 0) {
        failed = true;
        return false;
    }
    return true;
}

} // namespace kita
