/*
 * Takes child numbers and contact data from a workbook into children that are already stored.
 * import() settles on a file and hands it to importFile(), and importRow() then finds the child of
 * a row, sets the cells that differ and writes the record once. A refused row carries its reason
 * back in why.
 */
#include "imports/tpp.h"

#include "children/childbos.h"
#include "imports/importsettings.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QFileInfo>

namespace kita {

diTPP::diTPP()
{
    // Only these four columns must be present; the contact columns may be lacking and then read as
    // empty.
    ccaption = QStringLiteral("Kindernummern importieren");
    arequired = Column::texts({"NAME", "VORNAME", "GEBDATUM", "KIND_NR"});
}

xChildSheetImport::Outcome diTPP::importRow(RowUnit &unit, QString &why)
{
    const qint64 child = childOfRow(QString(), why);
    if (!child)
        return Outcome::Refused;
    Imported<bokind> k;
    if (!k.read(Value(child))) {
        why = k.geterror();
        return Outcome::Refused;
    }
    bool changed = false;
    const struct
    {
        const char *field;
        Column column;
    } columns[] = {{"extkindid", "KIND_NR"},
                   {"telefon", "TELEFON"},
                   {"strasse", "STRASSE"},
                   {"plz", "PLZ"},
                   {"wohnort", "WOHNORT"}};
    for (const auto &[field, column] : columns) {
        const QString f = QString::fromLatin1(field), c = column.text();
        const QString value = getField(column);
        // An empty cell keeps what the child has; so does a column the workbook lacks.
        if (value.isEmpty() || typetostr(k.ds.value(f)).trimmed() == value)
            continue;
        // A refusal here leaves before the write, so fields already set for this row are not
        // stored either.
        if (!putImportText(k, f, value, c, why))
            return Outcome::Refused;
        changed = true;
    }
    if (!changed)
        return Outcome::Unchanged;
    if (!unit.write(k)) {
        why = k.geterror();
        return Outcome::Refused;
    }
    return Outcome::Changed;
}

bool diTPP::import()
{
    QString file = cfile;
    if (file.isEmpty()) {
        const QString folder = importText(importSettingDefs().genimportpfad, appContext().path(Folder::User));
        file = getFileExt(folder, QStringLiteral("XLSX,XLS,CSV"), QStringLiteral("Importdatei auswählen"));
    }
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return MsgInfo(QStringLiteral("Sie haben keine Datei ausgewählt. Der Import wird abgebrochen!"));
    const bool ok = importFile(file);
    // The protocol is shown after a failed import too, so the user can read the reason.
    prompter().showProtocolText(QStringLiteral("Kindernummern importieren"), protocolText());
    return ok;
}

} // namespace kita
