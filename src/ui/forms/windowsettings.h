#pragma once

#include "app/settings.h"

namespace kita {

// What the main window remembers of how it was left, in [Hauptfenster] of the user's ini.
struct WindowSettingDefs
{
    // Maximised ("1") or not ("0"; nothing stored: as the program starts it), and its place and
    // size as the window system gives them, in base64.
    SettingDef maximiert, geometrie;

    QList<const SettingDef *> all() const;
};

const WindowSettingDefs &windowSettingDefs();

} // namespace kita
