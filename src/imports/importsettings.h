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
    // The user's folder of the last import file, where the next import's file dialog opens.
    SettingDef genimportpfad;

    QList<const SettingDef *> all() const { return {&quellpfad, &zielpfad, &mabpfad, &genimportpfad}; }
};

const ImportSettingDefs &importSettingDefs();

// A row's text as its store keeps it (trimmed), the row's default where none is stored.
QString importText(const SettingDef &d);
// The same with the default the calling import gives instead of the row's.
QString importText(const SettingDef &d, const QString &ownDefault);
bool storeImportText(const SettingDef &d, const QString &value);

} // namespace kita
