#pragma once

#include "data/connection.h"
#include "data/odbc.h"
#include "imports/hooks.h"
#include "imports/importsettings.h"
#include "util/appcontext.h"
#include "util/commandsinks.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace kita {

// The file of an import, chosen in the folder of the last one; "" when none was chosen.
inline QString chooseImportFile(const QString &extensions = QStringLiteral("XLS,XLSX"))
{
    const QString folder = importText(importSettingDefs().genimportpfad);
    const QString file = getFileExt(folder, extensions, QStringLiteral("Importdatei auswählen"));
    return QFileInfo(file).isFile() ? file : QString();
}

// The client area of that name below the active client: the client record whose parent is
// the active client and whose facility name or name, trimmed, is the name; 0 when none.
inline qint64 clientAreaByName(const QString &name)
{
    Connection *c = tableConnection(QStringLiteral("sysman"));
    QueryResult r;
    if (name.trimmed().isEmpty() || !c ||
        !c->query(QStringLiteral("SELECT mannr, einrichtng, name FROM ") +
                      tableRef(QStringLiteral("sysman")) + QStringLiteral(" WHERE parentnr = ?"),
                  {Value(appContext().clientNumber())}, r))
        return 0;
    for (int i = 0; i < r.size(); ++i)
        if (r.value(i, QStringLiteral("einrichtng")).toString().trimmed() == name.trimmed() ||
            r.value(i, QStringLiteral("name")).toString().trimmed() == name.trimmed())
            return r.value(i, QStringLiteral("mannr")).toInt();
    return 0;
}

// Runs an import of file with the progress window that cancels between units; the
// protocol is shown when show is true. The folder is remembered for the next choice
// unless remember is false.
template <class Import>
bool runImportWithProgress(Import &imp, const QString &caption, const auto &run, const QString &file,
                           bool show = true, bool remember = true)
{
    if constexpr (requires { imp.setMandantWithName; })
        imp.setMandantWithName = importsHooks().activateClientByName;
    if constexpr (requires { imp.setMandantWithId; })
        imp.setMandantWithId = importsHooks().activateClientById;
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
    const bool ok = run();
    window.close();
    if (show)
        prompter().showProtocolText(caption, imp.protocol.text());
    if (remember)
        storeImportText(importSettingDefs().genimportpfad,
                        QDir::toNativeSeparators(QFileInfo(file).absolutePath()) + QDir::separator());
    return ok;
}

// An import of one file as the user starts it: the file chosen in the folder of the last
// import, the import made anew and run with the progress window, the protocol shown, the
// folder remembered; false when no file was chosen or it could not be read.
template <class Import>
bool importChosenFile(const QString &caption, const QString &extensions = QStringLiteral("XLS,XLSX"))
{
    const QString file = chooseImportFile(extensions);
    if (file.isEmpty())
        return false;
    Import imp;
    return runImportWithProgress(
        imp, caption, [&] { return imp.importFile(file); }, file);
}

// Names that import as a command of the import bars and the prompt, described by its caption,
// which also heads its progress window and protocol. The command takes no arguments.
template <class Import>
void importCommand(const CommandSinks &to, const QString &name, const QString &caption,
                   const QString &extensions = QStringLiteral("XLS,XLSX"))
{
    to.command(
        name,
        [caption, extensions](const QList<Value> &) { return importChosenFile<Import>(caption, extensions); },
        caption);
}

} // namespace kita
