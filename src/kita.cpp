#include "app/guardedapplication.h"
#include "app/xapplication.h"
#include "program/forms/programroot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace kita;

namespace {

#ifdef Q_OS_UNIX
// A logout or a service manager ends the program with SIGTERM: it then closes its
// windows the way the user would, so that open forms save or ask and the program
// quits through its normal end. The handler only writes a byte; Qt does the rest.
int g_termPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char b = 1;
    [[maybe_unused]] const auto n = ::write(g_termPipe[0], &b, 1);
}

void closeOnTerminate()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_termPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_termPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier] {
        char b;
        [[maybe_unused]] const auto n = ::read(g_termPipe[1], &b, 1);
        notifier->setEnabled(false);
        QApplication::closeAllWindows();
        QCoreApplication::quit();
        // A signal during the start sequence comes before the main loop runs, where
        // quit() has nothing to end yet: it is repeated until the loop has ended.
        auto *again = new QTimer(qApp);
        QObject::connect(again, &QTimer::timeout, qApp, [] { QCoreApplication::quit(); });
        again->start(250);
    });
    struct sigaction sa = {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
}
#else
void closeOnTerminate() {}
#endif
} // namespace

// The program: two optional parameters (see xapplication::Init). Batch jobs run
// without a display; everything else opens the main window.
int main(int argc, char **argv)
{
    const QString cpar1 = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString cpar2 = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool batch = xapplication(cpar1, cpar2).lbatchmode;

    std::unique_ptr<QCoreApplication> qtApp;
    if (batch)
        qtApp = std::make_unique<GuardedApplication<QCoreApplication>>(argc, argv);
    else
        qtApp = std::make_unique<GuardedApplication<QApplication>>(argc, argv);

    // $KITA_HOME or the user's data folder; a first start sets up a local installation.
    const QString installation = prepareInstallation();
    if (installation.isEmpty()) {
        qCritical("Das Installationsverzeichnis kann nicht angelegt werden.");
        return 2;
    }

    ProgramRoot root(!batch);
    if (!batch)
        closeOnTerminate();
    return root.run(installation, cpar1, cpar2);
}
