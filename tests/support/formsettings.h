#pragma once

#include "ui/forms/xform.h"

#include <QHash>
#include <QString>

namespace kita::test {

// Window places and remembered entries kept in memory instead of the user's ini file;
// a test reads and presets them under "section/key".
class MemorySettings : public FormSettings
{
public:
    QString get(const QString &section, const QString &key) override
    {
        return values.value(section + u'/' + key);
    }
    void set(const QString &section, const QString &key, const QString &value) override
    {
        values.insert(section + u'/' + key, value);
    }
    QHash<QString, QString> values;
};

} // namespace kita::test
