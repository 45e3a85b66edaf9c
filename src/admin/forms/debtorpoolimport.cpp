/*
 * Runs three imports that the user starts by hand: free debtor numbers and a postcode directory
 * from Excel workbooks, and fee amounts from a backup folder. Each asks for its source, gives up
 * quietly with false when the choice is cancelled, and leaves the reading and storing to functions
 * elsewhere. What remains here is the talk with the user: progress, messages and the result.
 */
#include "admin/forms/debtorpoolimport.h"

#include "admin/debtorpool.h"
#include "admin/directoryimports.h"
#include "data/session.h"
#include "io/xlsxreader.h"
#include "ui/forms/statusforms.h"
#include "util/appcontext.h"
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
    // The progress text changes at every hundredth number only, so a sheet with 250 of them shows
    // 100 and then 200.
    const DebtorRanges read = debtorRangesOfSheet(sheet, [&status](int n) {
        if (n % 100 == 0)
            status.setText(QString::number(n) + QStringLiteral(" Nummern importiert"));
    });
    status.hide();
    // The rows go in together once the sheet was read whole.
    if (!storeDebtorRanges(read.ranges, false, 20))
        return MsgInfo(
            QStringLiteral("Datei für freie Debitorennummern kann nicht exclusiv geöffnet werden!"));
    // Counts the lines read from the sheet, not the ranges they were gathered into.
    MsgInfo(QString::number(read.lines) + QStringLiteral(" Debitorennummern importiert"));
    return true;
}

bool importPLZOrt()
{
    static const QString kNotExclusive =
        QStringLiteral("Datei für PLZ- und Orts-angaben kann nicht exclusiv geöffnet werden!");
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    Connection &c = s->connection();
    // A trial run: an immediate transaction asks for the write lock at once, so the user hears of
    // a busy database before picking a file.
    if (!c.begin(Connection::TransactionMode::Immediate))
        return MsgInfo(kNotExclusive);
    // The lock is given back so that it is not held while the file dialog is open. Another
    // workstation may take it meanwhile, which is why the filling below can still fail with the
    // same message.
    c.rollback();
    const QString file =
        prompter().openFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                            {QStringLiteral("xlsx")}, QStringLiteral("Postleitzahlen und Orte"));
    if (file.isEmpty())
        return false;
    const XlsxCells sheet = readXlsxFirstSheet(file);
    if (!sheet.ok)
        return MsgInfo(sheet.error);
    xstatusform status;
    status.setCaption(QStringLiteral("Daten aus Exceltabelle importieren"));
    status.showNow();
    const int n = fillPostcodeDirectory(c, sheet, [&status](int count) {
        if (count % 100 == 0)
            status.setText(QString::number(count) + QStringLiteral(" PLZ-Ort-Kombinationen importiert"));
    });
    status.hide();
    if (n < 0)
        return MsgInfo(kNotExclusive);
    MsgInfo(QString::number(n) + QStringLiteral(" PLZ-Ort-Kombinationen importiert"));
    return true;
}

bool importbartbetrxml()
{
    const QString folder =
        prompter().chooseFolder(QStringLiteral("Ordner der Datensicherung"), appContext().folder(u'u'));
    if (folder.trimmed().isEmpty())
        return false;
    prompter().statusOpen(QStringLiteral("Daten importieren"), QStringLiteral("XML-Format"));
    QString error;
    const int n = appendFeeAmountsOfSet(folder, &error);
    prompter().statusClose();
    if (n < 0)
        return MsgErr(QStringLiteral("Die Beitragssätze konnten nicht übernommen werden:\n") + error);
    // A negative count was a failure and has been reported; zero means nothing was appended and
    // gives false without a message.
    return n > 0;
}

} // namespace kita
