#include "admin/backup.h"
#include "admin/forms/backupforms.h"
#include "app/guardedapplication.h"
#include "app/webupdate.h"
#include "app/xapplication.h"
#include "data/dataservices.h"
#include "data/forms/sqlparamsforms.h"
#include "ui/forms/editlistformat.h"
#include "ui/forms/uihost.h"
#include "ui/formsregistry.h"
#include "users/usersinstall.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QSocketNotifier>
#include <QUrl>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace kita;

namespace {
const QString kInstanceId = QStringLiteral("B0D25700-67A3-4DB5-AB83-78FCB730AECC");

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

    std::unique_ptr<UiHost> host;
    if (!batch) {
        host = std::make_unique<UiHost>();
        closeOnTerminate();
        // The forms that goApp.doform opens by name.
        registerSqlParamsForms(formFactory());
        registerBackupForms(formFactory());
        registerListForms(formFactory());
    }

    KvqAppSetup setup;
    setup.host = host.get();
    setup.configure = [batch](xapplication &app) {
        app.updatefetcher = std::make_unique<CurlUpdateFetcher>();
        installUsers();
        app.steps.batchbackup = [&app](int group) { batchbackupjob(app, group); };
        if (!batch)
            app.steps.openurl = [](const QString &url) { return QDesktopServices::openUrl(QUrl(url)); };
        // Last, so that its steps follow the client login and the others plugged in above.
        installDataServices(app);
    };
    auto factory = [](const QString &p1, const QString &p2) {
        return std::make_unique<xapplication>(p1, p2);
    };
    const bool quick = !cpar1.trimmed().isEmpty() || !cpar2.trimmed().isEmpty();
    const int rc = doKvqApp(installation, factory, quick, kInstanceId, cpar1, cpar2, setup);
    host.reset();
    return rc;
}
