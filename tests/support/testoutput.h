#pragma once

#include <QDir>
#include <QString>

namespace kita::test {

// Where a test puts what it writes only to be looked at by hand (pictures of forms, prints):
// <build folder>/test-output/. Nothing else of a test's is left in the build folder, which
// the check after the run holds.
inline QString testOutputFile(const QString &name)
{
    const QString dir = QStringLiteral(KITA_BUILD_DIR "/test-output");
    QDir().mkpath(dir);
    return dir + u'/' + name;
}

} // namespace kita::test
