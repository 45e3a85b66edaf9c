/*
 * Keeps the rows for what the record forms remember and reads or writes them as on/off switches.
 * The store named in a row picks the ini file, so two rows may share section and key and still
 * hold separate values, as the system's and the user's BemerkungAnzeigen do. A user's row can take
 * its default from the system's row, which is looked up when the default is needed. The ini files
 * come from the application context, so a context must be installed before a switch is read or
 * stored.
 */
#include "app/viewsettings.h"

#include "util/appcontext.h"
#include "util/options.h"

namespace kita {

namespace {

using St = SettingStore;

// St::Group has no case of its own and falls to the default; a store added later needs a case here
// or it is kept in the group's ini.
IniScope scopeOf(SettingStore s)
{
    switch (s) {
    case St::System:
        return IniScope::System;
    case St::Workstation:
        return IniScope::Workstation;
    case St::User:
        return IniScope::User;
    default:
        return IniScope::Group;
    }
}

// Handed to the rows as a function, so the default follows the option's present value instead of
// the one at table building.
Value qarnDefault()
{
    return Value(opt::lqarn.value().toBool());
}

} // namespace

const ViewSettingDefs &viewSettingDefs()
{
    // clang-format off
    const QString view = "Ansicht";
    // The lambdas below call viewSettingDefs() again. They must not run before this static is
    // complete, or its initialisation would enter itself.
    static const ViewSettingDefs defs{
        .bemerkungSystem = setting("chbBemerkungAnzeigenSystem", St::System, view, "BemerkungAnzeigen", "Bemerkung anzeigen (Vorgabe)"),
        .bemerkung = setting("chbBemerkungAnzeigen", St::User, view, "BemerkungAnzeigen", "Bemerkung anzeigen")
            .defaultFrom([] { return Value(viewFlag(viewSettingDefs().bemerkungSystem)); }),
        .kinderOhneFilter = setting("chbKinderOhneFilter", St::Group, view, "KinderOhneFilter", "Kinder ohne Filter anzeigen")
            .defaultFrom(qarnDefault),
        .kinderOhneFilterQarn = setting("chbKinderOhneFilterQarn", St::User, view, "KinderOhneFilter", "Kinder ohne Filter anzeigen")
            .defaultFrom(qarnDefault),
        .beitragspositionen = setting("chbBeitragspositionenAuf", St::User, view, "BeitragspositionenAuf", "Beitragspositionen aufgeklappt"),
        .mitarbeiterBemerkungSystem = setting("chbMitarbeiterBemerkungAnzeigenSystem", St::System, view, "MitarbeiterBemerkungAnzeigen",
                "Bemerkung zum Mitarbeiter anzeigen (Vorgabe)"),
        .mitarbeiterBemerkung = setting("chbMitarbeiterBemerkungAnzeigen", St::User, view, "MitarbeiterBemerkungAnzeigen",
                "Bemerkung zum Mitarbeiter anzeigen")
            .defaultFrom([] { return Value(viewFlag(viewSettingDefs().mitarbeiterBemerkungSystem)); }),
        .mitarbeiterOhneFilter = setting("chbMitarbeiterOhneFilter", St::User, view, "MitarbeiterOhneFilter", "Mitarbeiter ohne Filter anzeigen")
            .defaultFrom(qarnDefault),
        .mitarbeiterUebersicht = setting("chbMitarbeiterUebersicht", St::User, view, "MitarbeiterUebersicht", "Mitarbeiterübersicht geöffnet"),
    };
    // clang-format on
    return defs;
}

namespace {

// Every row, in the order of the table; the check below fails to compile when one is left out or
// named twice.
constexpr SettingDef ViewSettingDefs::*kRows[] = {
    &ViewSettingDefs::bemerkungSystem,      &ViewSettingDefs::bemerkung,
    &ViewSettingDefs::kinderOhneFilter,     &ViewSettingDefs::kinderOhneFilterQarn,
    &ViewSettingDefs::beitragspositionen,   &ViewSettingDefs::mitarbeiterBemerkungSystem,
    &ViewSettingDefs::mitarbeiterBemerkung, &ViewSettingDefs::mitarbeiterOhneFilter,
    &ViewSettingDefs::mitarbeiterUebersicht};
static_assert(everyMemberOnce(kRows), "kRows does not name every member of ViewSettingDefs once");

// The variable exists only for its initialiser, which joins the table during static initialisation
// without a call from elsewhere.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("ViewSettingDefs"), [] { return viewSettingDefs().all(); });

} // namespace

QList<const SettingDef *> ViewSettingDefs::all() const
{
    return settingRows(*this, kRows);
}

// The default is worked out even when a value is stored. For bemerkung that means reading the
// system's row first: nothing stored for the user and "1" for the system gives true.
bool viewFlag(const SettingDef &d)
{
    return IniRows(appContext().ini(scopeOf(d.store))).flag(d, d.defaultValue().toBool());
}

// Off is written as "0" and not removed, so a user's no holds against a system default of yes.
bool storeViewFlag(const SettingDef &d, bool on)
{
    return IniRows(appContext().ini(scopeOf(d.store)))
        .write(d, Value(on ? QStringLiteral("1") : QStringLiteral("0")));
}

} // namespace kita
