#include "admin/forms/debtorpoolimport.h"

#include "admin/debtorpool.h"
#include "io/xlsxreader.h"
#include "ui/forms/statusforms.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QStandardPaths>

namespace kita {

bool importFenwyrDebNr()
{
    const QString file =
        prompter().openFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                            {QStringLiteral("xlsx")}, QStringLiteral("Freie Debitorennummern"));
    if (file.isEmpty())
        return false;
    const XlsxCells sheet = readXlsxFirstSheet(file);
    if (!sheet.ok)
        return MsgInfo(sheet.error);
    xstatusform status;
    status.setCaption(QStringLiteral("Daten aus Exceltabelle importieren"));
    status.showNow();
    const DebtorRanges read = debtorRangesOfSheet(sheet, [&status](int n) {
        if (n % 100 == 0)
            status.setText(QString::number(n) + QStringLiteral(" Nummern importiert"));
    });
    status.hide();
    // The rows go in together once the sheet was read whole.
    if (!storeDebtorRanges(read.ranges, false, 20))
        return MsgInfo(
            QStringLiteral("Datei für freie Debitorennummern kann nicht exclusiv geöffnet werden!"));
    MsgInfo(QString::number(read.lines) + QStringLiteral(" Debitorennummern importiert"));
    return true;
}

} // namespace kita
