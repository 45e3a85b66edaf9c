#include "portals/forms/portalsinstall.h"

#include "portals/forms/childdataexport.h"
#include "portals/forms/connforms.h"
#include "portals/forms/divaplanerform.h"
#include "portals/forms/kivanform.h"
#include "portals/forms/littlebirdform.h"
#include "portals/forms/personmatch.h"
#include "portals/forms/portalcompare.h"
#include "portals/forms/portallists.h"
#include "portals/forms/portalmatch.h"
#include "portals/portalhooks.h"
#include "portals/webservice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

namespace kita {

void installTransferProgress()
{
    // A portal call that takes longer than a second shows what it has received and can be
    // cancelled, instead of holding the window until its time-out.
    setTransferWatcher([](const QString &caption, qint64 received) {
        static QPointer<QProgressDialog> window;
        static QElapsedTimer running;
        if (received < 0) {
            if (window)
                window->deleteLater();
            window = nullptr;
            running.invalidate();
            return true;
        }
        if (!running.isValid())
            running.start();
        if (!window && running.elapsed() < 1000)
            return true;
        if (!window) {
            const QString title =
                caption.isEmpty() ? QStringLiteral("Datenabgleich mit dem Portal") : caption;
            window =
                new QProgressDialog(title, QStringLiteral("Abbrechen"), 0, 0, QApplication::activeWindow());
            window->setObjectName(QStringLiteral("dlgPortalAbruf"));
            window->setWindowTitle(title);
            window->setWindowModality(Qt::ApplicationModal);
            window->setMinimumDuration(0);
            window->show();
        }
        window->setLabelText(received > 0 ? QStringLiteral("%1 KB empfangen").arg(received / 1024)
                                          : QStringLiteral("Warten auf die Antwort des Servers..."));
        QCoreApplication::processEvents();
        return !window->wasCanceled();
    });
}

void installPortals(FormFactory &factory)
{
    registerConnectionForms(factory);
    registerDivaPlanerForms(factory);
    installPortalHooks();
    installTransferProgress();
    registerPortalListForms(factory);
    registerPortalMatchForms();
    registerPersonMatchForms();
    registerKivanForm(factory);
    registerLittleBirdForm(factory);
    registerPortalCompareForms();
    registerChildDataExportForm(factory);
}

} // namespace kita
