#pragma once

#include <QList>
#include <QString>

namespace kita {

// The layout of the catalogue that one data version stands for: the fingerprint of
// every table of the catalogue with its columns (name, type, width, decimals, null),
// key and index tags, as catalogueFingerprint() makes it.
struct CatalogueVersion
{
    int version = 0;
    const char *fingerprint = "";
};

// One row per data version since the layouts were recorded, oldest first. Rows are only
// ever appended: a change of the catalogue moves kProgramDataVersion and adds the row of
// the new layout, so that every database of the former layout is brought up to date at
// its next open (the program's check fails while the catalogue differs from the last
// row at the last row's version).
const QList<CatalogueVersion> &catalogueVersions();

// The fingerprint of the catalogue as it is registered now (hex, 16 digits).
QString catalogueFingerprint();

} // namespace kita
