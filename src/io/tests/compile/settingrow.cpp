// Built by the tests io_settingrow_*: a setting is read only through a row of a settings table.
// SETTING_CASE 0 reads an upload's entries through their rows in the upload's own section and
// compiles; 1 names a misspelt row, 2 makes a row where it is read, 3 and 4 read a file's entry by
// text, 5 re-opens an ini object's reads by text in a subclass, 6 reads its buffer by text and 7 a
// store by a literal key, and none compiles.

#include "app/settings.h"
#include "app/xprofile.h"
#include "io/iosettings.h"
#include "util/appcontext.h"

namespace {

[[maybe_unused]] QString read(const QString &file, const QString &section)
{
    const kita::IoSettingDefs &d = kita::ioSettingDefs();
    (void)d;
#if SETTING_CASE == 0
    return kita::IniFileRows(file).text(d.par10.in(section)) +
           kita::IniFileRows(file).text(d.init1.in(section));
#elif SETTING_CASE == 1
    return kita::IniFileRows(file).text(d.Par10.in(section));
#elif SETTING_CASE == 2
    const kita::SettingDef row(QStringLiteral("txtPar10"), kita::SettingStore::System, section,
                               QStringLiteral("Par10"), QString(), kita::SettingType::Text, kita::Value());
    return kita::IniFileRows(file).text(row);
#elif SETTING_CASE == 3
    return kita::ini::readValue(file, section, QStringLiteral("Par10"));
#elif SETTING_CASE == 4
    return kita::ini::Entries::readValue(file, section, QStringLiteral("Par10"));
#elif SETTING_CASE == 6
    kita::xprofile p;
    return p.getitemvalue(section, QStringLiteral("Par10"));
#elif SETTING_CASE == 7
    return kita::appContext().ini(kita::IniScope::System).get(section, QStringLiteral("Par10"));
#else
    (void)file;
    return section;
#endif
}

#if SETTING_CASE == 5
class OpenProfile : public kita::xprofile
{
public:
    using kita::xprofile::get;
};
#endif

} // namespace
