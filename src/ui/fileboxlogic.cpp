/*
 * Orders and reads file filters and shortens file names by text work alone, without touching the
 * disk. orderFilePatterns and patternExtensions share entryExtensions, so both compare trimmed,
 * upper-case extensions.
 */
#include "ui/fileboxlogic.h"

namespace kita {

namespace {

// An entry without ":" has no extensions: "Bilder:jpg, png" gives JPG and PNG, "Bilder" gives
// none.
QStringList entryExtensions(const QString &entry)
{
    QStringList out;
    for (const QString &e : entry.section(u':', 1).split(u',', Qt::SkipEmptyParts))
        out << e.trimmed().toUpper();
    return out;
}

QString slashed(const QString &path)
{
    return QString(path).replace(u'\\', u'/');
}

} // namespace

QString orderFilePatterns(const QString &patterns, const QString &fileName)
{
    const QString name = fileName.trimmed();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot before the last separator belongs to a folder, as in "a.b\c", and starts no extension.
    if (patterns.trimmed().isEmpty() || dot < 0 || dot < slashed(name).lastIndexOf(u'/'))
        return patterns;
    const QString ext = name.mid(dot + 1).toUpper();
    const QStringList entries = patterns.split(u';', Qt::SkipEmptyParts);
    qsizetype hit = -1;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entryExtensions(entries.at(i)).contains(ext))
            hit = i;
    if (hit < 0)
        return patterns;
    QStringList ordered{entries.at(hit)};
    // Other entries that list the extension too are dropped here.
    for (const QString &e : entries)
        if (!entryExtensions(e).contains(ext))
            ordered << e;
    if (ordered.size() == 1)
        return patterns;
    return ordered.join(u';');
}

QStringList patternExtensions(const QString &patterns)
{
    QStringList out;
    for (const QString &entry : patterns.split(u';', Qt::SkipEmptyParts))
        for (const QString &e : entryExtensions(entry))
            if (!out.contains(e))
                out << e;
    return out;
}

QString cutFixPath(const QString &fileName, bool fixPath, const QString &fixFolder)
{
    const QString name = fileName.trimmed();
    if (!fixPath)
        return name;
    const QString folder = slashed(fixFolder.trimmed());
    const QString n = slashed(name);
    // slashed swaps one character for one, so a length measured in n also fits name, which keeps
    // its own separators.
    if (!folder.isEmpty() && n.startsWith(folder, Qt::CaseInsensitive))
        return name.mid(folder.size());
    return name.mid(n.lastIndexOf(u'/') + 1);
}

} // namespace kita
