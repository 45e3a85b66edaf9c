#pragma once

#include "app/settings.h"

namespace kita {

// The rows of an exporter's own table of entries, all in the fee store: a switch's control
// is named by the switch prefix and the key ("chbDATEV" and "SummeJeBZ"), a text's or a
// number's by the text prefix; the entry is kept under the key in the given section (none:
// the export section).
class FeeSettingRows
{
public:
    constexpr FeeSettingRows(const char *switchPrefix, const char *textPrefix, const char *section = "")
        : m_switch(switchPrefix), m_text(textPrefix), m_section(section)
    {
    }
    // The same rows kept in another section.
    constexpr FeeSettingRows in(const char *section) const
    {
        return FeeSettingRows(m_switch, m_text, section);
    }

    SettingDef on(const char *key, const QString &caption, bool def = false) const;
    SettingDef text(const char *key, const QString &caption, const char *def = "") const;
    SettingDef number(const char *key, const QString &caption, qint64 def = 0) const;

private:
    SettingDef row(const char *prefix, const char *key, const QString &caption, SettingType type,
                   const Value &def) const;

    const char *m_switch;
    const char *m_text;
    const char *m_section;
};

} // namespace kita
