#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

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

// Runs the built program with args in env to its end, for two minutes at the most; its
// exit code, -1 when it crashed or did not end. Its standard error goes to error.
inline int runProgram(const QProcessEnvironment &env, const QStringList &args, QByteArray &error)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KITA_BUILD_DIR "/src/kita"), args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    error = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The log a batch run of the installation in home wrote; empty when there is none.
inline QString silentLog(const QString &home)
{
    QFile f(home + QStringLiteral("/silent.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace kita::test
