#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kita::test {

// A folder that lives for one test and is removed afterwards.
class TempDir
{
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const;
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

} // namespace kita::test
