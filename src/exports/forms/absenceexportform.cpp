/*
 * Asks for a folder and a period and starts the absence export for the payroll procedure the
 * dialog was opened with. The start button runs validatepath(), validateparameters() and export_()
 * in that order: the first stores the folder in the settings, the second fills dbeginn and dend,
 * and the third passes these dates on. A failed check shows its message and leaves the dialog open
 * for correction.
 */
#include "exports/forms/absenceexportform.h"

#include "exports/absenceexport.h"
#include "exports/exchangesettings.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

frmexportfehlzeiten::frmexportfehlzeiten(const QString &verfahren) : cverfahren(verfahren)
{
    presetDialog(*this, QStringLiteral("frmexportfehlzeiten"),
                 QStringLiteral("Fehlzeitenexport für ") + verfahren);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(
        QStringLiteral("Geben Sie hier das Verzeichnis an, in das die Exportdatei abgelegt werden soll."),
        this));
    txtPfad = new xselectpathtextbox(QStringLiteral("txtPfad"), this);
    txtPfad->cgetdircaption = QStringLiteral("Exportverzeichnis auswählen");
    txtPfad->txtPathName->setValue(Value(contextText(exchangeSettingDefs().fehlzeitenpfad)));
    lay->addWidget(txtPfad);
    lay->addWidget(new QLabel(QStringLiteral("Zeitraum"), this));
    auto *period = new QHBoxLayout;
    txtVon = new xdatetextbox(QStringLiteral("txtVon"), this);
    txtBis = new xdatetextbox(QStringLiteral("txtBis"), this);
    const QDate today = appContext().today();
    txtVon->setValue(Value(today));
    // The period offered runs from today to 100 days later, for example from 1 March to 9 June.
    txtBis->setValue(Value(today.addDays(100)));
    period->addWidget(new QLabel(QStringLiteral("von"), this));
    period->addWidget(txtVon);
    period->addWidget(new QLabel(QStringLiteral("bis"), this));
    period->addWidget(txtBis);
    lay->addLayout(period);
    const QList<xbutton *> buttons =
        addButtonRow(lay, this,
                     {{QStringLiteral("cmdExport"), QStringLiteral("Export starten")},
                      {QStringLiteral("cmdClose"), QStringLiteral("&Schließen"), QChar(), true}});
    // The positions follow the order of the list passed to addButtonRow(), so a button inserted
    // there shifts these indexes.
    cmdExport = buttons.at(0);
    cmdClose = buttons.at(1);
    connect(cmdExport, &QPushButton::clicked, this, [this] {
        // The path is checked first and already stored when the period turns out to be invalid.
        // After export_() the dialog closes whatever came of the export, as no result is returned.
        if (!validatepath() || !validateparameters())
            return;
        export_();
        closeForm();
    });
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
}

bool frmexportfehlzeiten::validatepath()
{
    const QString path = txtPfad->getpathname().trimmed();
    // isDir() is false both for a missing path and for a file, so one message covers these cases
    // and the empty field.
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        MsgErr(QStringLiteral("Das angegebene Verzeichnis existiert nicht!"));
        return false;
    }
    // The exporter takes its folder from the installation's settings, shared by all users.
    storeContext(exchangeSettingDefs().fehlzeitenpfad, Value(path));
    return true;
}

bool frmexportfehlzeiten::validateparameters()
{
    dbeginn = txtVon->value().toDate();
    dend = txtBis->value().toDate();
    // Both dates are required, and a period of a single day, with the same date twice, is
    // accepted.
    if (!dbeginn.isValid() || !dend.isValid() || dend < dbeginn) {
        MsgErr(QStringLiteral("Sie haben keinen gültigen Zeitraum angegeben!"));
        return false;
    }
    return true;
}

void frmexportfehlzeiten::export_()
{
    // The comparison is exact and case-sensitive, so "Fidelis" or the empty default would run the
    // KVZ export.
    if (cverfahren == u"FIDELIS")
        exportFidelis(dbeginn, dend);
    else
        exportKVZ(dbeginn, dend);
}

void registerAbsenceExportForm(FormFactory &factory)
{
    registerForm<frmexportfehlzeiten, QString>(factory, QStringLiteral("frmexportfehlzeiten"));
}

} // namespace kita
