#include "app/guardedapplication.h"
#include "app/webupdate.h"
#include "app/xapplication.h"
#include "io/backup.h"
#include "ui/forms/uihost.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QUrl>
#include <memory>

using namespace kita;

namespace {
const QString kInstanceId = QStringLiteral("B0D25700-67A3-4DB5-AB83-78FCB730AECC");
}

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
    if (!batch)
        host = std::make_unique<UiHost>();

    KvqAppSetup setup;
    setup.host = host.get();
    setup.configure = [batch](xapplication &app) {
        app.updatefetcher = std::make_unique<CurlUpdateFetcher>();
        app.steps.batchbackup = [&app](int group) { batchbackupjob(app, group); };
        if (!batch)
            app.steps.openurl = [](const QString &url) { return QDesktopServices::openUrl(QUrl(url)); };
    };
    auto factory = [](const QString &p1, const QString &p2) {
        return std::make_unique<xapplication>(p1, p2);
    };
    const bool quick = !cpar1.trimmed().isEmpty() || !cpar2.trimmed().isEmpty();
    const int rc = doKvqApp(installation, factory, quick, kInstanceId, cpar1, cpar2, setup);
    host.reset();
    return rc;
}
