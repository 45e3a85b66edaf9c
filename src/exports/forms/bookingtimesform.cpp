/*
 * Offers a dialog that carries an interface text file over into an Excel table for a chosen month.
 * The constructor prepares the file, month and folder fields with usable starting values from the
 * settings or the documents folder. transfer() checks the month and the file, hands the entries to
 * a boBookingTimesTransfer made for that one attempt, and lets it read before it writes. The class
 * is known only inside this unit and is reached by its form name through the factory.
 */
#include "exports/forms/bookingtimesform.h"

#include "exports/bookingtimes.h"
#include "exports/exchangesettings.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/platformdefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

// The dialog's result becomes true once a transfer has succeeded. The transfer itself does not
// close the form, so another month can be run from the same window.
class frmFBTransferExportToExcel : public xform
{
public:
    frmFBTransferExportToExcel()
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmFBTransferExportToExcel"),
                     QStringLiteral("Schnittstellendatei in Exceltabelle übertragen"), Value(false));
        setMinimumWidth(520);
        auto *lay = new QVBoxLayout(this);
        auto *grid = new QGridLayout;
        lay->addLayout(grid);
        grid->addWidget(new QLabel(QStringLiteral("Exportdatei"), this), 0, 0);
        txtImpFile = new xselectfiletextbox(QStringLiteral("txtImpFile"), this);
        txtImpFile->cfilepatterns = QStringLiteral("Textdateien (*.txt)");
        const QString docs =
            appContext().serverMode() ? defaultServerDocumentsFolder(true) : defaultDocumentsFolder();
        QString start = contextText(exchangeSettingDefs().exportdateiverzeichnis);
        // The empty setting is tested separately because QDir takes an empty path as the current
        // directory, which exists.
        if (start.trimmed().isEmpty() || !QDir(start).exists())
            start = docs;
        // The separator marks the start value as a folder, since it also goes into the file name
        // field. Both kinds of slash are accepted, so a stored path does not get a second one.
        if (!start.endsWith(u'/') && !start.endsWith(u'\\'))
            start += QDir::separator();
        txtImpFile->cstartpath = start;
        txtImpFile->afterforminit();
        txtImpFile->setfilename(start);
        grid->addWidget(txtImpFile, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("Monat"), this), 1, 0);
        cboMonat = new xcombobox(QStringLiteral("cboMonat"), this);
        QList<QPair<Value, QString>> months;
        for (int i = 0; i < 12; ++i) {
            // Maps the list index to the calendar month: 0 gives 8 % 12 + 1 = 9, 3 gives 12, 4
            // gives 12 % 12 + 1 = 1, and 11 gives 8. The month number is the row's value, so the
            // order shown does not affect the transfer.
            const int m = (i + 8) % 12 + 1; // September first
            months << qMakePair(Value(qint64(m)), boBookingTimesTransfer::monthname(m));
        }
        cboMonat->setRows(months);
        cboMonat->setCurrentIndex(0);
        grid->addWidget(cboMonat, 1, 1);
        lay->addWidget(new QLabel(
            QStringLiteral("Geben Sie das Verzeichnis an, in dem die Exeldatei abgelegt werden soll."),
            this));
        txtPath = new xselectpathtextbox(QStringLiteral("txtPath"), this);
        txtPath->cgetdircaption = QStringLiteral("Verzeichnis auswählen");
        txtPath->bind(exchangeSettingDefs().xlsausgabeverzeichnis);
        txtPath->cdefaultpathname = docs;
        txtPath->afterforminit();
        // The folder kept in the setting may have been removed or be out of reach by now; the
        // field then shows the documents folder instead.
        if (!QDir(txtPath->getpathname()).exists())
            txtPath->txtPathName->setValue(Value(docs));
        lay->addWidget(txtPath);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdTransfer"), QStringLiteral("Daten übertragen")},
                          {QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { transfer(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    void transfer()
    {
        boBookingTimesTransfer t;
        // 0 can stand for no selection because the rows carry only 1 to 12. An index below 0 means
        // that no row is selected, and the value is not read then.
        t.nmonat = cboMonat->currentIndex() < 0 ? 0 : int(cboMonat->value().toInt());
        if (t.nmonat == 0) {
            MsgInfo(QStringLiteral("Bitte wählen Sie einen Monat aus!"));
            return;
        }
        t.cimpfile = txtImpFile->getfilename().trimmed();
        if (t.cimpfile.isEmpty()) {
            MsgInfo(QStringLiteral("Bitte geben Sie einen Dateinamen an!"));
            return;
        }
        // The field starts out with a folder, so pressing the button without choosing a file
        // passes the empty test and is stopped here, as a folder is not a file.
        if (!QFileInfo(t.cimpfile).isFile()) {
            MsgInfo(QStringLiteral("Die angegebene Datei wurde nicht gefunden!"));
            return;
        }
        t.cexportpath = txtPath->getpathname();
        t.ceinrnummer.clear();
        // transferdata() runs only when readdata() succeeded, since it depends on the data read
        // before. If either returns false, ureturnvalue is left as it was.
        if (t.readdata() && t.transferdata())
            ureturnvalue = Value(true);
    }

    xselectfiletextbox *txtImpFile;
    xcombobox *cboMonat;
    xselectpathtextbox *txtPath;
};

} // namespace

void registerBookingTimesForms(FormFactory &factory)
{
    // The name must stay the same as the one callers use to open the form.
    registerForm<frmFBTransferExportToExcel>(factory, QStringLiteral("frmFBTransferExportToExcel"));
}

} // namespace kita
