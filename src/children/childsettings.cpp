#include "children/childsettings.h"

namespace kita {

const ChildSettingDefs &childSettingDefs()
{
    using St = SettingStore;
    using Ty = SettingType;
    // clang-format off
    static const ChildSettingDefs defs{
        .suchfeldkibu = setting("cboSuchfeldKiBu", St::User, "ListViews", "SuchfeldKiBu", "Suchfeld der Buchung", Ty::Choice, "bemerk")
            .rows({{"Buchungsanmerk.", "bemerk"}, {"Zeitbeschreibung", "bez"}}),
    };
    // clang-format on
    return defs;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef ChildSettingDefs::*kRows[] = {&ChildSettingDefs::suchfeldkibu};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of ChildSettingDefs once");

[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("ChildSettingDefs"), [] { return childSettingDefs().all(); });

} // namespace

QList<const SettingDef *> ChildSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

} // namespace kita
