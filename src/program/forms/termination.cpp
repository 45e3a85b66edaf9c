#include "program/forms/termination.h"

#include "util/prompter.h"
#include "util/termination.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace kita {

#ifdef Q_OS_UNIX
namespace {

// The handler only writes a byte; Qt does the rest in its loop.
int g_termPipe[2] = {-1, -1};
QSocketNotifier *g_notifier = nullptr;
// Owns the timers of a termination under way.
QPointer<QObject> g_closing;

// Set by the first request, before the loop has seen it; a request while it is set (the
// closing hangs, or the user asks again) ends the process at once.
volatile std::sig_atomic_t g_requested = 0;

void onTerminate(int)
{
    if (g_requested) {
        // Only async-signal-safe calls here: the notice goes to the error output.
        static const char notice[] = "Velnar-DIDI wird beendet!\n";
        [[maybe_unused]] const auto w = ::write(STDERR_FILENO, notice, sizeof notice - 1);
        ::_exit(0);
    }
    g_requested = 1;
    const char b = 1;
    [[maybe_unused]] const auto n = ::write(g_termPipe[0], &b, 1);
}

void terminate()
{
    requestTermination();
    // Nobody is there to answer: questions take their default, messages go to the log.
    setPrompter(nullptr);
    g_closing = new QObject(qApp);
    QApplication::closeAllWindows();
    QCoreApplication::quit();
    // A dialog the closing opens, or a step of the start sequence before the main loop,
    // is closed in turn until the program has ended.
    auto *again = new QTimer(g_closing);
    QObject::connect(again, &QTimer::timeout, g_closing, [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    again->start(250);
    auto *last = new QTimer(g_closing);
    last->setSingleShot(true);
    QObject::connect(last, &QTimer::timeout, g_closing, [] {
        std::fputs("Das Programm wurde beendet, ohne dass alle Fenster geschlossen werden konnten.\n",
                   stderr);
        std::fflush(stderr);
        ::_exit(0);
    });
    last->start(8000);
}

} // namespace

void closeOnTerminate()
{
    if (g_termPipe[0] >= 0 || !qApp || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_termPipe) != 0)
        return;
    g_notifier = new QSocketNotifier(g_termPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(g_notifier, &QSocketNotifier::activated, qApp, [] {
        char b;
        [[maybe_unused]] const auto n = ::read(g_termPipe[1], &b, 1);
        g_notifier->setEnabled(false);
        terminate();
    });
    struct sigaction sa = {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
}

void terminationEnded()
{
    delete g_closing;
    requestTermination(false);
    g_requested = 0;
    if (g_notifier)
        g_notifier->setEnabled(true);
}
#else
void closeOnTerminate() {}
void terminationEnded() {}
#endif

} // namespace kita
