#include "app/guardedapplication.h"
#include "app/xapplication.h"
#include "program/forms/programroot.h"
#include "program/forms/termination.h"

#include <QApplication>
#include <QCoreApplication>
#include <memory>

using namespace kita;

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
