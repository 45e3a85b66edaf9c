/*
 * Shows a dialog that collects a file, matching options and a start date, then runs a SEPA mandate
 * import with them. The constructor lays out the controls; import() reads them back, checks the
 * file, stores its folder and copies the choices into an importSepaMandat object before starting
 * it. The folder makes a round trip through one user ini setting, so a later opening proposes the
 * place of the last accepted file. Two options depend on the fee procedure and are hidden when it
 * does not match.
 */
#include "imports/forms/mandateimportform.h"

#include "imports/importsettings.h"
#include "imports/mandateimport.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

// The setting is trimmed and uppercased before the comparison, so " korva " counts as "KORVA". An
// empty or different value gives false and hides the finance address options.
bool financeSystemProcedure()
{
    const QString p = opt::beitragsverfahren.value().toString().trimmed().toUpper();
    return p == u"KORVA" || p == u"CIPKOM" || p == u"NEWSYSTEM" || p == u"NEWSYSTEMBS";
}

class frmimportmandate : public xform
{
public:
    frmimportmandate()
    {
        presetDialog(*this, QStringLiteral("frmimportmandate"),
                     QStringLiteral("Mandatsreferenzen importieren"), Value());
        lescapecloses = true;
        auto *lay = new QVBoxLayout(this);
        auto *intro =
            new QLabel(QStringLiteral("Geben Sie den Dateinamen der Importdatei an, die die Daten der "
                                      "externen SEPA-Mandate enthält."),
                       this);
        intro->setWordWrap(true);
        lay->addWidget(intro);
        auto *grid = new QFormLayout;
        file = new xselectfiletextbox(QStringLiteral("txtDatei"), this);
        file->cfilepatterns = QStringLiteral("Excel-Dateien (*.xls *.xlsx)");
        // A stored folder of blanks counts as none because of the trim, and the user folder then
        // steps in.
        QString folder = IniRows(appContext().ini(IniScope::User))
                             .text(importSettingDefs().mandatsimportverzeichnis)
                             .trimmed();
        if (folder.isEmpty())
            folder = appContext().path(Folder::User);
        file->cstartpath = folder;
        file->afterforminit();
        grid->addRow(QStringLiteral("Name der Importdatei"), file);
        lay->addLayout(grid);
        chkIban =
            new xcheckbox(QStringLiteral("chkIBAN"), QStringLiteral("Mandat anhand der IBAN zuordnen"), this);
        chkSetFad = new xcheckbox(QStringLiteral("chkSetFAD"),
                                  QStringLiteral("Auch Finanzadressnummer importieren und setzen"), this);
        chkResetFad =
            new xcheckbox(QStringLiteral("chkResetFAD"),
                          QStringLiteral("Bereits vorhandene Finanzadressnummern ggf. ersetzen."), this);
        for (xcheckbox *c : {chkIban, chkSetFad, chkResetFad})
            lay->addWidget(c);
        // Both boxes exist whatever the procedure and are merely hidden, so import() can read them
        // without a null check.
        const bool fad = financeSystemProcedure();
        chkSetFad->setVisible(fad);
        chkResetFad->setVisible(fad);
        auto *dates = new QFormLayout;
        txtGueltigAb = new xdatetextbox(QStringLiteral("txtGueltigAb"), this);
        txtGueltigAb->setValue(Value(appContext().today()));
        dates->addRow(QStringLiteral("Neue Mandate gültig ab"), txtGueltigAb);
        dates->addRow(
            QString(),
            new QLabel(QStringLiteral("(Wird gesetzt, wenn kein Gültigkeitsdatum vorgegeben)"), this));
        lay->addLayout(dates);
        // The returned list follows the order of the entries below: row[0] is "Einlesen", row[1]
        // is "Abbruch". Reordering the entries means changing the connections too.
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdEinlesen"), QStringLiteral("Einlesen")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { import(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    // The early returns leave the dialog open, so the user can correct the file name without
    // losing the other entries. Once the import has run, the form closes.
    void import()
    {
        const QString name = file->getfilename(true).trimmed();
        if (name.isEmpty()) {
            MsgInfo(QStringLiteral("Bitte geben Sie eine Importdatei an!"));
            return;
        }
        // isFile() is false for a folder too, so a path that exists but names a directory stops
        // here.
        if (!QFileInfo(name).isFile()) {
            MsgInfo(QStringLiteral("Die angegebene Importdatei ist nicht vorhanden!"));
            return;
        }
        // Only the folder is stored, with a trailing separator: on Windows C:/Daten/liste.xlsx is
        // kept as C:\Daten\. This comes after the checks, so a mistyped name does not displace the
        // remembered folder.
        IniRows(appContext().ini(IniScope::User))
            .write(importSettingDefs().mandatsimportverzeichnis,
                   Value(QDir::toNativeSeparators(QFileInfo(name).absolutePath()) + QDir::separator()));
        importSepaMandat imp;
        imp.cimpfile = name;
        // The user's choice decides how generic lists are matched.
        imp.limportwithiban = chkIban->isChecked();
        // A hidden box counts as not ticked. isVisible() also depends on the form being on screen,
        // so these flags must be read before closeForm().
        imp.lsetfadnr = chkSetFad->isVisible() && chkSetFad->isChecked();
        imp.lresetfadnr = chkResetFad->isVisible() && chkResetFad->isChecked();
        imp.dgueltigab = txtGueltigAb->value().toDate();
        imp.import();
        closeForm();
    }

    xselectfiletextbox *file;
    xcheckbox *chkIban, *chkSetFad, *chkResetFad;
    xdatetextbox *txtGueltigAb;
};

} // namespace

void registerMandateImportForm(FormFactory &factory)
{
    registerForm<frmimportmandate>(factory, QStringLiteral("frmimportmandate"));
}

} // namespace kita
