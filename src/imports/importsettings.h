#pragma once

#include "app/settings.h"

#include <QString>

namespace kita {

// The entries of the system ini that the imports read, one row each.
struct ImportSettingDefs
{
    // The registration files of the children's XML import: where they come in, and the
    // folder under which each day's processed files and protocols are kept.
    SettingDef quellpfad;
    SettingDef zielpfad;
    // The folder of the staff set (adressen.xml, mitarb.xml, anstell.xml, termin.xml).
    SettingDef mabpfad;

    QList<const SettingDef *> all() const { return {&quellpfad, &zielpfad, &mabpfad}; }
};

const ImportSettingDefs &importSettingDefs();

// A row's text as its store keeps it (trimmed), the row's default where none is stored.
QString importText(const SettingDef &d);

} // namespace kita
