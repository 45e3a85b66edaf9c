#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace kita::test {

// How a started program may reach a display.
enum class ProgramDisplay {
    None,      // batch runs: neither a display nor a platform plug-in
    Offscreen, // windowed runs drawn offscreen
    Inherited, // the test's own platform setting, without the desktop's display
};

// The environment of the program started as its own process: its installation folder,
// a private runtime folder (the single-instance lock lives there) and the display.
inline QProcessEnvironment programEnvironment(const QString &home, const QString &runtime,
                                              ProgramDisplay display)
{
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KITA_HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.remove(QStringLiteral("DISPLAY"));
    if (display == ProgramDisplay::None)
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    else if (display == ProgramDisplay::Offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

} // namespace kita::test
