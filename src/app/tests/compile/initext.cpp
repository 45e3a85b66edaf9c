// Built by the tests app_initext_*: outside the settings layer an ini entry is read and written
// only through its declared row. TEXT_CASE 0 reads and writes through a row and compiles; 1 reads
// an ini object by a text, 2 writes a store by a text, 3 reaches the layer's text gateway, 4, 5 and
// 6 read a level's file, the levels and a named file by a text, 7 writes a named file by a text,
// and none of them compiles.

#include "app/settings.h"
#include "app/xprofile.h"

namespace {

const kita::SettingDef kRow =
    kita::setting(QStringLiteral("txtPfad"), kita::SettingStore::System, QStringLiteral("Pfade"),
                  QStringLiteral("Pfad"), QStringLiteral("Pfad"), kita::SettingType::Text);

} // namespace

QString iniTextRead(const kita::xprofile &ini, const kita::IniProfile &store)
{
#if TEXT_CASE == 0
    kita::IniRows(store).write(kRow, kita::Value(QStringLiteral("x")));
    return kita::IniRows(ini).text(kRow);
#elif TEXT_CASE == 1
    (void)store;
    return ini.get(QStringLiteral("Pfade"), QStringLiteral("Pfad"));
#elif TEXT_CASE == 2
    (void)ini;
    store.set(QStringLiteral("Pfade"), QStringLiteral("Pfad"), kita::Value(QStringLiteral("x")));
    return QString();
#elif TEXT_CASE == 3
    (void)store;
    return kita::IniText::get(ini, QStringLiteral("Pfade"), QStringLiteral("Pfad"));
#elif TEXT_CASE == 4
    (void)store;
    return ini.getvar(u'S', QStringLiteral("Pfade"), QStringLiteral("Pfad"));
#elif TEXT_CASE == 5
    (void)store;
    return ini.getext(QStringLiteral("SGU"), QStringLiteral("Pfade"), QStringLiteral("Pfad"));
#elif TEXT_CASE == 6
    (void)store;
    return ini.getpriv(ini.getinifilename(), QStringLiteral("Pfade"), QStringLiteral("Pfad"));
#else
    (void)store;
    ini.setpriv(ini.getinifilename(), QStringLiteral("Pfade"), QStringLiteral("Pfad"),
                kita::Value(QStringLiteral("x")));
    return QString();
#endif
}
