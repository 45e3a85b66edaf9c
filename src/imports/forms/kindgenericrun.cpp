#include "imports/forms/kindgenericrun.h"

#include "data/connection.h"
#include "data/odbc.h"
#include "imports/hooks.h"
#include "imports/kindgeneric.h"
#include "imports/staffgeneric.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace kita {

namespace {

// The file of the run, chosen in the folder of the last one; "" when none was chosen.
QString chooseImportFile(const QString &extensions = QStringLiteral("XLS,XLSX"))
{
    const IniProfile &ini = appContext().ini(IniScope::User);
    QString folder = ini.get(QStringLiteral("Import"), QStringLiteral("GenImportPfad")).trimmed();
    if (folder.isEmpty())
        folder = appContext().path(Folder::Tmp);
    const QString file = getFileExt(folder, extensions, QStringLiteral("Importdatei auswählen"));
    return QFileInfo(file).isFile() ? file : QString();
}

// Runs an import with the progress window, then shows the protocol and remembers the folder.
template <class Import> bool runWithProgress(Import &imp, const QString &file, const QString &caption)
{
    if constexpr (requires { imp.setMandantWithName; })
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
    appContext()
        .ini(IniScope::User)
        .set(QStringLiteral("Import"), QStringLiteral("GenImportPfad"),
             Value(QDir::toNativeSeparators(QFileInfo(file).absolutePath()) + QDir::separator()));
    return ok;
}

} // namespace

bool importGen(const QString &mode, const QString &merkmale)
{
    const QString file = chooseImportFile();
    if (file.isEmpty())
        return false;
    diKindGeneric imp;
    imp.setMode(mode);
    imp.setMerkmale(merkmale);
    return runWithProgress(imp, file, QStringLiteral("Kinder aus Exceltabelle importieren"));
}

bool importKinderDaten()
{
    const QString file = chooseImportFile(QString());
    if (file.isEmpty())
        return false;
    diKinderDaten imp;
    return runWithProgress(imp, file, QStringLiteral("Kinder aus Exceltabelle importieren"));
}

bool importGenMab()
{
    const QString file = chooseImportFile();
    if (file.isEmpty())
        return false;
    diPersonalGeneric imp;
    // The areas are the client records below the active client, by facility name or name.
    imp.getManBereichNr = [](const QString &name) -> qint64 {
        Connection *c = tableConnection(QStringLiteral("sysman"));
        QueryResult r;
        if (!c || !c->query(QStringLiteral("SELECT mannr, einrichtng, name FROM ") +
                                tableRef(QStringLiteral("sysman")) + QStringLiteral(" WHERE parentnr = ?"),
                            {Value(appContext().clientNumber())}, r))
            return 0;
        for (int i = 0; i < r.size(); ++i)
            if (r.value(i, QStringLiteral("einrichtng")).toString().trimmed() == name.trimmed() ||
                r.value(i, QStringLiteral("name")).toString().trimmed() == name.trimmed())
                return r.value(i, QStringLiteral("mannr")).toInt();
        return 0;
    };
    return runWithProgress(imp, file, QStringLiteral("Personal aus Exceltabelle importieren"));
}

} // namespace kita
