/*
 * Fills an import object from the settings, lets it report to a cancellable progress window and
 * finally shows its protocol, from the written file or, when import() returns false, from the
 * texts held in memory.
 */
#include "imports/forms/nupianrun.h"

#include "imports/forms/importrun.h"
#include "imports/importsettings.h"
#include "imports/nupian.h"

#include <QDateTime>

namespace kita {

bool importNupian()
{
    const ImportSettingDefs &r = importSettingDefs();
    diNupian imp;
    imp.cpfad = importText(r.nupianpfad);
    imp.ckinderdatei = importText(r.nupiankinderdatei);
    imp.cpersonaldatei = importText(r.nupianpersonaldatei);
    imp.ctraeger = importText(r.nupiantraeger);
    imp.setMandantClient = importsHooks().activateClientByName;

    const QString caption = QStringLiteral("Kinder und Personal aus Nupian-Tabellen importieren");
    // With the range 0 to 0 the bar shows activity without a percentage until the first progress
    // call sets a maximum.
    QProgressDialog window(caption, QStringLiteral("Abbrechen"), 0, 0, QApplication::activeWindow());
    window.setWindowTitle(caption);
    window.setWindowModality(Qt::ApplicationModal);
    window.setMinimumDuration(0);
    imp.progress = [&window](int row, int last) {
        // The maximum is not allowed below the current row: row 12 with last 10 sets 12.
        window.setMaximum(std::max(last, row));
        window.setValue(row);
        window.setLabelText(QStringLiteral("%1 Zeilen verarbeitet").arg(row));
        QCoreApplication::processEvents();
        // The events processed just before deliver a click on "Abbrechen"; false then tells the
        // import to stop.
        return !window.wasCanceled();
    };
    const QString file =
        QDir(appContext().path(Folder::Tmp))
            .filePath(QStringLiteral("importprotokoll-") +
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")) +
                      QStringLiteral(".htm"));
    const bool ok = imp.import(file);
    window.close();
    if (ok)
        prompter().showProtocolFile(file);
    else
        prompter().showProtocolText(caption,
                                    imp.kinder.text() + QStringLiteral("\n\n") + imp.personal.text());
    return ok;
}

} // namespace kita
