/*
 * Runs the WinDIVA imports of children, staff and clients. For the children a named mode picks a
 * row of options from a fixed table, the mode's folder is taken from its setting or asked for, and
 * each matching file goes through an importer set up from that row. The texts of all files
 * imported are shown as one protocol at the end. The staff and client imports take a single file
 * chosen by the user instead.
 */
#include "imports/forms/windivarun.h"

#include "imports/forms/importrun.h"
#include "imports/importsettings.h"
#include "imports/windiva.h"

namespace kita {

namespace {

// The options of an import mode.
struct WinDivaMode
{
    const char *name;
    const char *facilityMode;
    QDate standard, amountsFrom, youthOfficeFrom;
    std::optional<diWinDiva::Column> bookingText;
    const char *idPrefix;
    const char *pattern;
    bool feeTypes;
};

// Upper and lower case do not matter, and a blank name stands for WKTraeger. The result points
// into a static table, so it stays valid after the call; an unknown name gives nullptr.
const WinDivaMode *modeOf(const QString &name)
{
    static const WinDivaMode modes[] = {
        {"SN", "K", QDate(2024, 9, 1), QDate(), QDate(2024, 1, 1), std::nullopt, "SN", "*.xlsx", true},
        {"MVTF", "K", QDate(2024, 9, 1), QDate(2024, 9, 1), QDate(2024, 9, 1),
         diWinDiva::Column("Beitragsgruppe_Text"), "SY", "*.xlsx", true},
        {"WKTraeger", "", QDate(2025, 9, 1), QDate(2025, 9, 1), QDate(2025, 9, 1),
         diWinDiva::Column("BETREUUNGSZEIT_TEXT"), "VU", "*.xlsx", true},
        {"TBQ", "1,2", QDate(2025, 9, 1), QDate(2025, 9, 1), QDate(2025, 9, 1),
         diWinDiva::Column("Beitragsgruppe_Text"), "TBQ", "*.xlsx", false},
        {"Batch", "K", QDate(2025, 9, 1), QDate(), QDate(), std::nullopt, "MVTR", "*.csv", true}};
    const QString wanted = name.trimmed().isEmpty() ? QStringLiteral("WKTraeger") : name.trimmed();
    for (const WinDivaMode &m : modes)
        if (wanted.compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

// The mode's folder of exports: its setting, else the user's choice, which is kept.
QString modeFolder(const WinDivaMode &mode)
{
    // The setting is keyed by the mode's name, so a folder chosen for "TBQ" leaves that of "SN"
    // alone.
    const SettingDef row = importSettingDefs().windivapfad.keyed(QLatin1String(mode.name));
    QString folder = importText(row);
    if (folder.isEmpty() || !QDir(QDir::fromNativeSeparators(folder)).exists()) {
        folder = prompter().chooseFolder(QStringLiteral("Ordner der WinDIVA-Exporte auswählen"),
                                         folder.isEmpty() ? appContext().path(Folder::Tmp) : folder);
        if (folder.isEmpty() || !QDir(folder).exists())
            return QString();
        // Reached only with a folder that exists: a cancelled choice leaves the stored setting as
        // it was.
        storeImportText(row, folder);
    }
    return QDir::fromNativeSeparators(folder);
}

} // namespace

bool importWK(const QString &modeName)
{
    const WinDivaMode *mode = modeOf(modeName);
    if (!mode)
        return MsgInfo(QStringLiteral("Den WinDIVA-Importmodus '%1' gibt es nicht.").arg(modeName));
    const QString folder = modeFolder(*mode);
    if (folder.isEmpty())
        return false;
    // This object only lists the files that match the pattern; the reading is done by the
    // diWinDiva objects below.
    xImportXLS lister;
    lister.cimpsourcepath = folder;
    lister.cfileextpattern = QString::fromLatin1(mode->pattern);
    if (!lister.getImportDateien())
        return MsgInfo(QStringLiteral("Im Ordner '%1' gibt es keine WinDIVA-Exporte (%2).")
                           .arg(QDir::toNativeSeparators(folder), QString::fromLatin1(mode->pattern)));
    const QString caption = QStringLiteral("Kinder aus WinDIVA-Tabelle importieren");
    QStringList texts;
    bool ok = true;
    for (const QString &name : lister.afiles) {
        const QString file = QDir(folder).filePath(name);
        // A new importer for every file, so that each protocol text holds one file's messages.
        diWinDiva imp;
        imp.ceinrichtungmode = QString::fromLatin1(mode->facilityMode);
        imp.dstandardab = mode->standard;
        imp.dbeitragab = mode->amountsFrom;
        imp.djauebernahmeab = mode->youthOfficeFrom;
        imp.cbuchungsbezfield = mode->bookingText;
        imp.cmanidprefix = QString::fromLatin1(mode->idPrefix);
        if (mode->feeTypes)
            imp.cbartenfilename = QDir(folder).filePath(QStringLiteral("Beitrag/beitragsarten.csv"));
        // The import stands before "&& ok" on purpose: the other way round, the first failure
        // would keep all later files from being imported. If the first of two files fails and the
        // second succeeds, both have run and the result is false.
        ok = runImportWithProgress(
                 imp, caption, [&] { return imp.importFile(file); }, file, false) &&
             ok;
        texts << name + QStringLiteral(":\n") + imp.protocol.text();
        // A cancel ends the whole series, not just this file; what the file did so far is already
        // among the texts.
        if (imp.protocol.cancelled)
            break;
    }
    prompter().showProtocolText(caption, texts.join(QStringLiteral("\n\n")));
    return ok;
}

bool importWKPers()
{
    const QString file = chooseImportFile();
    if (file.isEmpty())
        return false;
    diWinDiva imp;
    return runImportWithProgress(
        imp, QStringLiteral("Personal aus WinDIVA-Exceltabelle importieren"),
        [&] { return imp.importPersonalFile(file); }, file);
}

bool importWKMandanten()
{
    const QString file = chooseImportFile(QStringLiteral("XLS,XLSX,CSV"));
    if (file.isEmpty())
        return false;
    // The blank name finds the WKTraeger row, so the pointer is not null here and the client ids
    // get the prefix "VU".
    const WinDivaMode *mode = modeOf(QString());
    diWinDiva imp;
    imp.cmanidprefix = QString::fromLatin1(mode->idPrefix);
    return runImportWithProgress(
        imp, QStringLiteral("Mandanten importieren"), [&] { return imp.importMandantenFile(file); }, file);
}

} // namespace kita
