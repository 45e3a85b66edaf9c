#pragma once

#include "util/appcontext.h"

// The tests set up and read ini files by section and key, which the program's code reaches only
// through declared rows.

namespace kita {

namespace ini {
class Entries;
}

struct IniTestAccess
{
    static QString get(const IniProfile &ini, const QString &section, const QString &key, const QString &def)
    {
        return ini.get(section, key, def);
    }
    static bool set(const IniProfile &ini, const QString &section, const QString &key, const Value &value)
    {
        return ini.set(section, key, value);
    }
    static double getnum(const IniProfile &ini, const QString &section, const QString &key, double def)
    {
        return ini.getnum(section, key, def);
    }
    static bool getbool(const IniProfile &ini, const QString &section, const QString &key, bool def)
    {
        return ini.getbool(section, key, def);
    }
    // An ini object's reads of a file and of its levels' files (an xprofile; a template so that
    // this header needs no more than the store).
    template <class Profile>
    static QString getpriv(const Profile &ini, const QString &file, const QString &section,
                           const QString &key)
    {
        return ini.getpriv(file, section, key);
    }
    template <class Profile>
    static QString getvar(const Profile &ini, QChar level, const QString &section, const QString &key,
                          const QString &def)
    {
        return ini.getvar(level, section, key, def);
    }
    // An ini object's buffered entry by its section and name.
    template <class Profile>
    static QString getitemvalue(const Profile &ini, const QString &section, const QString &name)
    {
        return ini.getitemvalue(section, name);
    }
    // A named file's entry by its section and key (the test includes app/xprofile.h).
    template <class Files = ini::Entries>
    static QString readValue(const QString &file, const QString &section, const QString &key)
    {
        return Files::readValue(file, section, key);
    }
    template <class Profile>
    static QString getext(const Profile &ini, const QString &levels, const QString &section,
                          const QString &key, const QString &def)
    {
        return ini.getext(levels, section, key, def);
    }
};

inline QString iniGet(const IniProfile &ini, const QString &section, const QString &key,
                      const QString &def = QString())
{
    return IniTestAccess::get(ini, section, key, def);
}
inline bool iniSet(const IniProfile &ini, const QString &section, const QString &key, const Value &value)
{
    return IniTestAccess::set(ini, section, key, value);
}
inline double iniGetnum(const IniProfile &ini, const QString &section, const QString &key, double def = 0)
{
    return IniTestAccess::getnum(ini, section, key, def);
}
inline bool iniGetbool(const IniProfile &ini, const QString &section, const QString &key, bool def = false)
{
    return IniTestAccess::getbool(ini, section, key, def);
}

} // namespace kita
