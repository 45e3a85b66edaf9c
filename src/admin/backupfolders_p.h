#pragma once

// Internal: the folder forms the backup and the restore both work with.

#include "util/appcontext.h"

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

// The user's folder (the temporary one when none is set), ending in "/".
inline QString userFolder()
{
    QString u = appContext().folder(u'u');
    if (u.isEmpty())
        u = appContext().folder(u't');
    return withSlash(u);
}

} // namespace kita::backupfolders
