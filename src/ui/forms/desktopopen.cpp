#include "ui/forms/desktopopen.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace kita {

namespace {

// xdg-open ends at once where no program is found or where the desktop hands the file to
// its launcher; on a desktop without a launcher it runs the program in its own foreground,
// and a program still running after this wait has opened the file.
constexpr int kJudgeMs = 3000;

// xdg-open's exit status where the program it found ended with an error.
constexpr int kXdgActionFailed = 4;

DesktopFailure g_lastFailure = DesktopFailure::NoProgram;

} // namespace

bool openWithDesktop(const QString &url)
{
    const QUrl u(url);
    g_lastFailure = DesktopFailure::NoProgram;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty()) {
        auto *p = new QProcess;
        p->setProgram(xdgOpen);
        p->setArguments({u.isLocalFile() ? u.toLocalFile() : u.toString(QUrl::FullyEncoded)});
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        QEventLoop wait;
        QObject::connect(p, &QProcess::finished, &wait, &QEventLoop::quit);
        QObject::connect(p, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
        QTimer::singleShot(kJudgeMs, &wait, &QEventLoop::quit);
        p->start();
        if (p->state() != QProcess::NotRunning)
            wait.exec(QEventLoop::ExcludeUserInputEvents);
        if (p->state() != QProcess::NotRunning) {
            // The program it started runs on: the process is left to end on its own.
            QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
            return true;
        }
        const bool opened = p->error() == QProcess::UnknownError && p->exitStatus() == QProcess::NormalExit &&
                            p->exitCode() == 0;
        if (p->error() == QProcess::UnknownError && p->exitStatus() == QProcess::NormalExit &&
            p->exitCode() == kXdgActionFailed)
            g_lastFailure = DesktopFailure::ProgramFailed;
        p->deleteLater();
        return opened;
    }
#endif
    return QDesktopServices::openUrl(u);
}

DesktopFailure lastDesktopFailure()
{
    return g_lastFailure;
}

} // namespace kita
