#include "app/viewsettings.h"

#include "util/appcontext.h"
#include "util/options.h"

namespace kita {

namespace {

using St = SettingStore;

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

Value qarnDefault()
{
    return Value(opt::lqarn.value().toBool());
}

} // namespace

const ViewSettingDefs &viewSettingDefs()
{
    // clang-format off
    const QString view = "Ansicht";
    static const ViewSettingDefs defs{
        setting("chbBemerkungAnzeigenSystem", St::System, view, "BemerkungAnzeigen", "Bemerkung anzeigen (Vorgabe)"),
        setting("chbBemerkungAnzeigen", St::User, view, "BemerkungAnzeigen", "Bemerkung anzeigen")
            .defaultFrom([] { return Value(viewFlag(viewSettingDefs().bemerkungSystem)); }),
        setting("chbKinderOhneFilter", St::Group, view, "KinderOhneFilter", "Kinder ohne Filter anzeigen")
            .defaultFrom(qarnDefault),
        setting("chbKinderOhneFilterQarn", St::User, view, "KinderOhneFilter", "Kinder ohne Filter anzeigen")
            .defaultFrom(qarnDefault),
        setting("chbBeitragspositionenAuf", St::User, view, "BeitragspositionenAuf", "Beitragspositionen aufgeklappt"),
        setting("chbMitarbeiterBemerkungAnzeigenSystem", St::System, view, "MitarbeiterBemerkungAnzeigen",
                "Bemerkung zum Mitarbeiter anzeigen (Vorgabe)"),
        setting("chbMitarbeiterBemerkungAnzeigen", St::User, view, "MitarbeiterBemerkungAnzeigen",
                "Bemerkung zum Mitarbeiter anzeigen")
            .defaultFrom([] { return Value(viewFlag(viewSettingDefs().mitarbeiterBemerkungSystem)); }),
        setting("chbMitarbeiterOhneFilter", St::User, view, "MitarbeiterOhneFilter", "Mitarbeiter ohne Filter anzeigen")
            .defaultFrom(qarnDefault),
        setting("chbMitarbeiterUebersicht", St::User, view, "MitarbeiterUebersicht", "Mitarbeiterübersicht geöffnet"),
    };
    // clang-format on
    return defs;
}

QList<const SettingDef *> ViewSettingDefs::all() const
{
    return {&bemerkungSystem,      &bemerkung,
            &kinderOhneFilter,     &kinderOhneFilterQarn,
            &beitragspositionen,   &mitarbeiterBemerkungSystem,
            &mitarbeiterBemerkung, &mitarbeiterOhneFilter,
            &mitarbeiterUebersicht};
}

bool viewFlag(const SettingDef &d)
{
    return appContext().ini(scopeOf(d.store)).getbool(d.section, d.key, d.defaultValue().toBool());
}

bool storeViewFlag(const SettingDef &d, bool on)
{
    return appContext()
        .ini(scopeOf(d.store))
        .set(d.section, d.key, Value(on ? QStringLiteral("1") : QStringLiteral("0")));
}

} // namespace kita
