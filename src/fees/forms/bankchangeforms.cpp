// The import of changed bank accounts from a workbook.

#include "fees/bankchangeimport.h"
#include "fees/forms/feeforms.h"
#include "io/xlsxreader.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"
#include "util/messages.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kita {

namespace {

// Takes the workbook and the two row numbers, checks them and hands the sheet to BankChangeImport,
// which does the work. The form stays open after an import, so another file can follow; it closes
// by cmdClose.
class frmxlsimportchangedbv : public xform
{
public:
    frmxlsimportchangedbv()
    {
        presetDialog(*this, QStringLiteral("frmxlsimportchangedbv"),
                     QStringLiteral("Geänderte Bankverbindungen aus Exceltabelle importieren"), Value());
        lescapecloses = true;
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(
            QStringLiteral(
                "Geben Sie die zu Datei mit den Informationen zu den geänderten Bankverbindungen an."),
            this));
        auto *grid = new QFormLayout;
        file = new xselectfiletextbox(QStringLiteral("txtDatei"), this);
        file->cfilepatterns = QStringLiteral("Excel-Dokumente (*.xlsx)");
        file->lstartfilepath = true;
        file->afterforminit();
        grid->addRow(QStringLiteral("Import-Datei"), file);
        spnHeader = rowBox(QStringLiteral("spnFeldnamen"), 1);
        grid->addRow(QStringLiteral("Feldnamen in Zeile"), spnHeader);
        spnData = rowBox(QStringLiteral("spnDaten"), 2);
        grid->addRow(QStringLiteral("Daten ab Zeile"), spnData);
        lay->addLayout(grid);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdImport"), QStringLiteral("Daten importieren")},
                          {QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { import(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    // The range begins at 0 although sheet rows count from 1, so import() has to refuse a header
    // row of 0 itself.
    QSpinBox *rowBox(const QString &name, int value)
    {
        auto *box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(0, 99);
        box->setValue(value);
        return box;
    }

    void import()
    {
        const QString name = file->getfilename(true).trimmed();
        if (name.isEmpty()) {
            MsgInfo(QStringLiteral("Bitte geben Sie einen Dateinamen an!"));
            return;
        }
        // isFile() is false for a folder as well as for a missing path, so both end here before
        // the reader is called.
        if (!QFileInfo(name).isFile()) {
            MsgInfo(QStringLiteral("Die angegebene Datei wurde nicht gefunden!"));
            return;
        }
        const int header = spnHeader->value(), data = spnData->value();
        // A header in row 0 and data above the header are refused: header 3 with data from row 2
        // stops here, the preset 1 and 2 passes.
        if (header < 1 || data < header) {
            MsgInfo(QStringLiteral("Ungültige Zeilenangaben!"));
            return;
        }
        const XlsxCells sheet = readXlsxFirstSheet(name);
        if (!sheet.ok) {
            MsgErr(sheet.error);
            return;
        }
        BankChangeImport im;
        // The columns are found from the header row before anything is imported. The two messages
        // below tell a sheet with no known field at all from one that lacks the old or the new
        // IBAN; both of these are required.
        const BankChangeImport::Columns columns = BankChangeImport::findcolumns(sheet, header);
        if (!columns.any()) {
            MsgInfo(QStringLiteral("Keine geeigneten Felder für den Import gefunden"));
            return;
        }
        if (!columns.ibanalt || !columns.ibanneu) {
            MsgInfo(QStringLiteral("Es konnten nicht alle notwendigen Spalten ermittelt werden!"));
            return;
        }
        setStatusBarText(QStringLiteral("Die geänderten Bankverbindungen werden importiert..."));
        // The callback holds no reference to the form or to im. Its text stays in the status bar
        // until it is overwritten, which is why the bar is emptied right after run(), before the
        // result is looked at: a stopped run must not leave a count standing.
        im.progress = [](int rows) {
            setStatusBarText(QString::number(rows) + QStringLiteral(" Bankverbindungen eingelesen"));
        };
        // A stop was told and changed nothing: there is nothing to count.
        const bool done = im.run(sheet, columns, data);
        setStatusBarText(QString());
        if (!done)
            return;
        // An empty result text means there is nothing to tell, and no message box is opened for
        // it.
        const QString text = im.resulttext();
        if (!text.isEmpty())
            MsgInfo(text);
    }

    xselectfiletextbox *file;
    QSpinBox *spnHeader, *spnData;
};

} // namespace

namespace detail {
// The class is local to this file, so this entry is the way other code reaches it. Callers open
// the form by the registered name, which has to stay the same as the one they use.
void registerBankChangeForms(FormFactory &factory)
{
    registerForm<frmxlsimportchangedbv>(factory, QStringLiteral("frmxlsimportchangedbv"));
}
} // namespace detail

} // namespace kita
