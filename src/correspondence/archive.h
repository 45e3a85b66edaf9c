#pragma once

#include "reports/hooks.h"
#include "util/expr.h"

#include <QString>

namespace kita {

// The word and the folder of an archive type ("R" "Rechnung"/"Rechnungen", "B", "V",
// "M"; any other type "Datei"/"Dateien").
QString getArchivTypeBez(const QString &typ);
QString getArchivTypeOrdner(const QString &typ);

// The document archive (`xarchiv`): the folder tree below the archive folder and the
// client's ARCHIV records of filed documents.
class xarchiv
{
public:
    // Child and address of the next filed record; they stay until set again.
    qint64 nkindnr = 0, nadrnr = 0;

    // The archive folder (native, with a trailing separator); "" when none is set.
    static QString folder();
    // Makes the folders of a relative path ("12\K7\Rechnungen") below the archive folder
    // and returns the path with a trailing "\", or "" after the error box. A part ".."
    // is refused: an archive path never leaves the archive folder.
    QString getarchivepath(const QString &relativePath);
    // The archive file name for a file-name pattern filled from row (a fixed set of
    // accessors, see fillFileNamePattern): the bare name when onlyFileName, else the
    // path relative to the archive folder with its folders made; "" when none.
    QString getfilename(const QString &pattern, bool onlyFileName, const ExprScope &row = ExprScope());
    // Writes the record of a document of a mail run; false when nothing was filed.
    bool addfilebymailer(const ArchivedDocument &doc);
    // Sends the file of a record again to address and files a second record with that
    // address; the shown record stays as it is. Every outcome is told in a box.
    bool resend(qint64 avnr, const QString &address);
};

} // namespace kita
