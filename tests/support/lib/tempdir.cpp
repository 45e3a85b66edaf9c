/*
 * Gives a test a scratch directory that is removed together with its object.
 */
#include "support/tempdir.h"

namespace kita::test {

TempDir::TempDir()
{
    m_dir.setAutoRemove(true);
}

QString TempDir::file(const QString &name) const
{
    return m_dir.filePath(name);
}

} // namespace kita::test
