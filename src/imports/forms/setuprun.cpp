/*
 * Runs the two spreadsheet imports that set up clients and program users. Both take the same path:
 * chooseFile opens in the remembered folder, runWithProgress drives the importer through its row
 * callback, and the entry point shows the protocol and turns the importer's counters into its
 * result. The remembered folder is one setting that both share.
 */
#include "imports/forms/setuprun.h"

#include "imports/clientgeneric.h"
#include "imports/importsettings.h"
#include "imports/usergeneric.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace kita {

namespace {

// Gives an empty text both for a cancelled choice and for a path that is no existing file, so
// callers have one case to test.
QString chooseFile()
{
    const QString folder = importText(importSettingDefs().genimportpfad);
    const QString file =
        getFileExt(folder, QStringLiteral("XLS,XLSX"), QStringLiteral("Importdatei auswählen"));
    return QFileInfo(file).isFile() ? file : QString();
}

void rememberFolder(const QString &file)
{
    storeImportText(importSettingDefs().genimportpfad,
                    QDir::toNativeSeparators(QFileInfo(file).absolutePath()) + QDir::separator());
}

// Runs the import under a progress window that can cancel between rows.
template <class Import> bool runWithProgress(Import &imp, const QString &file, const QString &caption)
{
    QProgressDialog window(caption, QStringLiteral("Abbrechen"), 0, 0, QApplication::activeWindow());
    window.setWindowTitle(caption);
    window.setWindowModality(Qt::ApplicationModal);
    window.setMinimumDuration(0);
    // The callback refers to the local window, so the importer may call it only while this method
    // runs. The larger of last and row becomes the maximum, as a value above the maximum would not
    // be shown.
    imp.progress = [&window](int row, int last) {
        window.setMaximum(std::max(last, row));
        window.setValue(row);
        window.setLabelText(QStringLiteral("%1 Zeilen verarbeitet").arg(row));
        QCoreApplication::processEvents();
        return !window.wasCanceled();
    };
    const bool ok = imp.importFile(file);
    window.close();
    // The folder is kept after a failed or cancelled run too.
    rememberFolder(file);
    return ok;
}

} // namespace

bool importGenMan()
{
    const QString file = chooseFile();
    if (file.isEmpty())
        return false;
    diMandantenGeneric imp;
    const QString caption = QStringLiteral("Mandanten aus Exceltabelle importieren");
    const bool ok = runWithProgress(imp, file, caption);
    prompter().showProtocolText(caption, imp.protocol.text());
    return ok && imp.protocol.created > 0;
}

bool importGenUser()
{
    // Creating users takes the user administration's right to create them.
    if (!currentUser().allowed(QStringLiteral("us"), QStringLiteral("n")))
        return MsgInfo(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
    const QString file = chooseFile();
    if (file.isEmpty())
        return false;
    diUserGeneric imp;
    const QString caption = QStringLiteral("Programmbenutzer aus Exceltabelle importieren");
    const bool ok = runWithProgress(imp, file, caption);
    if (!ok) {
        prompter().showProtocolText(caption, imp.protocol.text());
        return false;
    }
    if (!appContext().silent())
        prompter().showProtocolFile(imp.clogfile);
    return imp.nusernew > 0;
}

} // namespace kita
