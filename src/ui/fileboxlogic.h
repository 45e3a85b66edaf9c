#pragma once

#include <QString>
#include <QStringList>

namespace kita {

// The file box's filter: entries "description:EXT1,EXT2" joined by ";". With a file
// name whose extension an entry lists (the last such entry), that entry comes first and
// the entries that do not list it follow in their order; otherwise unchanged.
QString orderFilePatterns(const QString &patterns, const QString &fileName);
// The extensions of the entries in their order, upper-cased, each once.
QStringList patternExtensions(const QString &patterns);
// A file name as the box keeps it: with a fixed folder the part after it when the name
// begins with it (any case, either separator), else the bare file name; without one the
// trimmed name.
QString cutFixPath(const QString &fileName, bool fixPath, const QString &fixFolder);

} // namespace kita
