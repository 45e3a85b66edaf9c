#include "imports/forms/kindgenericrun.h"

#include "imports/forms/easykidrun.h"
#include "imports/forms/importrun.h"
#include "imports/importsettings.h"
#include "imports/kindgeneric.h"
#include "imports/kindtemplate.h"
#include "imports/staffgeneric.h"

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
    // EasyKid's export has column names and a fee catalogue of its own.
    if (mode.trimmed().compare(QStringLiteral("EASYKID"), Qt::CaseInsensitive) == 0)
        return importEK();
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

bool importGenVorlage()
{
    const QString folder = importText(importSettingDefs().genimportpfad);
    const QString file = prompter().saveFile(QDir(folder).filePath(QStringLiteral("Kinder-Vorlage.xlsx")),
                                             {QStringLiteral("XLSX")}, QStringLiteral("Vorlage speichern"));
    if (file.isEmpty())
        return false;
    QString error;
    if (!writeKindGenericTemplate(file, &error))
        return MsgErr(error);
    MsgInfo(QStringLiteral("Die Vorlage mit den %1 Spalten des Kinderimports wurde gespeichert:\n")
                .arg(kindGenericColumns().size()) +
            QDir::toNativeSeparators(file));
    return true;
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
