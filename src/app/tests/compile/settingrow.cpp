// Built by the tests app_settingrow_*: a setting's section and key belong to the settings layer.
// ROW_CASE 0 reads through the row and its entries (keyed, in) and compiles; 1 reads the key, 2
// the section, 3 the key through a struct that wraps the row, 4 through a template two calls
// deep, 5 changes the key of a copy, 6 reads the other place's key, and none of them compiles.

#include "app/settings.h"

namespace {

const kita::SettingDef kRow =
    kita::setting(QStringLiteral("txtPfad"), kita::SettingStore::System, QStringLiteral("Pfade"),
                  QStringLiteral("Pfad"), QStringLiteral("Pfad"), kita::SettingType::Text);

#if ROW_CASE == 3
struct Wrapped
{
    const kita::SettingDef &row;
    QString name() const { return row.key; }
};
#elif ROW_CASE == 4
template <class R> QString keyOf(const R &r)
{
    return r.key;
}
template <class R> QString throughKey(const R &r)
{
    return keyOf(r);
}
#endif

} // namespace

QString settingRowRead()
{
#if ROW_CASE == 0
    return kRow.namesEntry() ? kita::contextText(kRow.keyed(QStringLiteral("1")).in(QStringLiteral("X")))
                             : QString();
#elif ROW_CASE == 1
    return kRow.key;
#elif ROW_CASE == 2
    return kRow.section;
#elif ROW_CASE == 3
    return Wrapped{kRow}.name();
#elif ROW_CASE == 4
    return throughKey(kRow);
#elif ROW_CASE == 5
    kita::SettingDef copy = kRow;
    copy.key.replace(QStringLiteral("Pfad"), QStringLiteral("Ort"));
    return kita::contextText(copy);
#else
    return kRow.otherwise().elseKey;
#endif
}
