#include "imports/forms/nupianrun.h"

#include "imports/forms/importrun.h"
#include "imports/nupian.h"

#include <QDateTime>

namespace kita {

bool importNupian()
{
    const IniProfile &ini = appContext().ini(IniScope::System);
    const auto setting = [&ini](const char *key, const QString &fallback) {
        const QString v = ini.get(QStringLiteral("Import"), QString::fromLatin1(key)).trimmed();
        return v.isEmpty() ? fallback : v;
    };
    diNupian imp;
    imp.cpfad = setting("NupianPfad", appContext().path(Folder::Tmp));
    imp.ckinderdatei = setting("NupianKinderdatei", QStringLiteral("Kinder.xlsx"));
    imp.cpersonaldatei = setting("NupianPersonaldatei", QStringLiteral("Personal.xlsx"));
    imp.ctraeger = setting("NupianTraeger", QString());
    imp.setMandantClient = importsHooks().activateClientByName;

    const QString caption = QStringLiteral("Kinder und Personal aus Nupian-Tabellen importieren");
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
