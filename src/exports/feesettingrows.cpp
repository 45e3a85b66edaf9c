/*
 * Turns a key and a caption into a complete setting row of the fee store. on(), text() and
 * number() pick the prefix, the type and the default, and row() joins prefix and key into the
 * control's name.
 */
#include "exports/feesettingrows.h"

namespace kita {

SettingDef FeeSettingRows::on(const char *key, const QString &caption, bool def) const
{
    return row(m_switch, key, caption, SettingType::Switch, def);
}

SettingDef FeeSettingRows::text(const char *key, const QString &caption, const char *def) const
{
    return row(m_text, key, caption, SettingType::Text, QString::fromUtf8(def));
}

SettingDef FeeSettingRows::number(const char *key, const QString &caption, qint64 def) const
{
    return row(m_text, key, caption, SettingType::Number, def);
}

SettingDef FeeSettingRows::row(const char *prefix, const char *key, const QString &caption, SettingType type,
                               const Value &def) const
{
    // The first character is read without a null check, so m_section must point to a string.
    const QString section = *m_section ? QString::fromLatin1(m_section) : QString();
    return setting(QString::fromLatin1(prefix) + QLatin1String(key), SettingStore::Fee, section,
                   QString::fromLatin1(key), caption, type, def);
}

} // namespace kita
