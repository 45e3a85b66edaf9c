#include "imports/forms/kindgenericrun.h"

#include "imports/hooks.h"
#include "imports/kindgeneric.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace kita {

bool importGen(const QString &mode, const QString &merkmale)
{
    const IniProfile &ini = appContext().ini(IniScope::User);
    QString folder = ini.get(QStringLiteral("Import"), QStringLiteral("GenImportPfad")).trimmed();
    if (folder.isEmpty())
        folder = appContext().path(Folder::Tmp);
    const QString file =
        getFileExt(folder, QStringLiteral("XLS,XLSX"), QStringLiteral("Importdatei auswählen"));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;

    const QString caption = QStringLiteral("Kinder aus Exceltabelle importieren");
    diKindGeneric imp;
    imp.setMode(mode);
    imp.setMerkmale(merkmale);
    imp.setMandantWithName = importsHooks().activateClientByName;
    QProgressDialog window(caption, QStringLiteral("Abbrechen"), 0, 0, QApplication::activeWindow());
    window.setWindowTitle(caption);
    window.setWindowModality(Qt::ApplicationModal);
    window.setMinimumDuration(0);
    imp.progress = [&window](int row, int last) {
        window.setMaximum(std::max(last, row));
        window.setValue(row);
        window.setLabelText(QStringLiteral("%1 Zeilen verarbeitet").arg(row));
        QCoreApplication::processEvents();
        return !window.wasCanceled();
    };
    const bool ok = imp.importFile(file);
    window.close();
    prompter().showProtocolText(caption, imp.protocol.text());
    ini.set(QStringLiteral("Import"), QStringLiteral("GenImportPfad"),
            Value(QDir::toNativeSeparators(QFileInfo(file).absolutePath()) + QDir::separator()));
    return ok;
}

} // namespace kita
