#include "ui/forms/windowsettings.h"

namespace kita {

const WindowSettingDefs &windowSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    const QString main = "Hauptfenster";
    static const WindowSettingDefs defs{
        .maximiert = setting("chbMaximiert", St::User, main, "Maximiert", "Hauptfenster maximiert", Ty::Switch, true),
        .geometrie = setting("txtGeometrie", St::User, main, "Geometrie", "Lage und Größe des Hauptfensters", Ty::Text, ""),
    };
    // clang-format on
    return defs;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef WindowSettingDefs::*kRows[] = {&WindowSettingDefs::maximiert,
                                                    &WindowSettingDefs::geometrie};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of WindowSettingDefs once");

[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("WindowSettingDefs"), [] { return windowSettingDefs().all(); });

} // namespace

QList<const SettingDef *> WindowSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

} // namespace kita
