#pragma once

// Internal: the folder forms the backup and the restore both work with.

#include "util/appcontext.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace kita::backupfolders {

// The trimmed folder with "/" separators and one trailing "/"; "" stays "".
inline QString withSlash(QString p)
{
    p = QDir::fromNativeSeparators(p.trimmed());
    if (!p.isEmpty() && !p.endsWith(u'/'))
        p += u'/';
    return p;
}

// The user's folder (the temporary one when none is set), ending in "/". Without either,
// a folder of this process's own below the system's temporary folder: the backup empties
// its scratch folders, which another process must never share.
inline QString userFolder()
{
    QString u = appContext().folder(u'u');
    if (u.isEmpty())
        u = appContext().folder(u't');
    if (u.isEmpty())
        u = QDir::temp().filePath(QStringLiteral("kita-") +
                                  QString::number(QCoreApplication::applicationPid()));
    return withSlash(u);
}

} // namespace kita::backupfolders
