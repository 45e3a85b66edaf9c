#include "imports/forms/kindgenericrun.h"

#include "imports/forms/importrun.h"
#include "imports/importsettings.h"
#include "imports/kindgeneric.h"
#include "imports/kindtemplate.h"
#include "imports/staffgeneric.h"
#include "util/options.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace kita {

namespace {

// Runs an import with the progress window, then shows the protocol and remembers the folder.
template <class Import> bool runWithProgress(Import &imp, const QString &file, const QString &caption)
{
    return runImportWithProgress(
        imp, caption, [&] { return imp.importFile(file); }, file);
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

namespace {

// Saves a template where the user chooses, the folder of the last import proposed, else
// the user's documents folder (made when missing), never the program's working folder.
bool saveTemplate(const QString &name, const std::function<bool(const QString &, QString *)> &write,
                  const QString &done)
{
    // (the setting's own default is the temporary folder, where a template is lost)
    const QString docs = opt::worddocpath().trimmed();
    const QString folder = importText(importSettingDefs().genimportpfad, docs);
    if (folder == docs && !docs.isEmpty())
        QDir().mkpath(docs);
    const QString file = prompter().saveFile(QDir(folder).filePath(name), {QStringLiteral("XLSX")},
                                             QStringLiteral("Vorlage speichern"));
    if (file.isEmpty())
        return false;
    QString error;
    if (!write(file, &error))
        return MsgErr(error);
    // The filled template is imported from where it was saved: the open dialog starts there.
    storeImportText(importSettingDefs().genimportpfad, QFileInfo(file).absolutePath());
    MsgInfo(done + QDir::toNativeSeparators(file));
    return true;
}

} // namespace

bool importGenVorlage()
{
    return saveTemplate(
        QStringLiteral("Kinder-Vorlage.xlsx"), writeKindGenericTemplate,
        QStringLiteral("Die Vorlage mit den %1 Spalten des Kinderimports wurde gespeichert:\n")
            .arg(kindGenericColumns().size()));
}

bool importKinderDatenVorlage()
{
    return saveTemplate(QStringLiteral("Kinderliste-Vorlage.xlsx"), writeKinderDatenTemplate,
                        QStringLiteral("Die Vorlage der Kinderliste wurde gespeichert:\n"));
}

bool importGenMab()
{
    const QString file = chooseImportFile();
    if (file.isEmpty())
        return false;
    diPersonalGeneric imp;
    imp.getManBereichNr = clientAreaByName;
    return runWithProgress(imp, file, QStringLiteral("Personal aus Exceltabelle importieren"));
}

} // namespace kita
