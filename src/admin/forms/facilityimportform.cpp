/*
 * Lets the user pick a zipped backup set and a start date and imports the facility it holds. The
 * button handler checks the path, remembers its folder for the next pick, and passes file and date
 * to xrestore. The registration at the end also brings in the related forms for master data, bulk
 * clients and moving children, so one call makes the whole group available.
 */
#include "admin/forms/facilityimportform.h"

#include "admin/adminsettings.h"
#include "admin/restore.h"
#include "imports/forms/bulkclientsform.h"
#include "imports/forms/childmoveform.h"
#include "imports/forms/masterdataforms.h"
#include "imports/forms/reconcileform.h"
#include "ui/forms/browsebox.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kita {

namespace {

QLabel *textLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// Chooses a backup set and a start date, and hands the set to the facility import.
class frmimporteinrichtung : public xform
{
public:
    // Only the file and date controls are kept as fields, because the handlers read them later;
    // the browse button is needed just for its connection.
    frmimporteinrichtung()
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmimporteinrichtung"), QStringLiteral("Einrichtung importieren"),
                     Value(false));
        setMinimumWidth(480);
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        b.add(textLabel(QStringLiteral("lblText"),
                        QStringLiteral("Geben Sie den Dateinamen der Importdatei an, die die Daten der "
                                       "Einrichtung enthält."),
                        this));
        b.add(textLabel(QStringLiteral("lblDatei"), QStringLiteral("Name der Importdatei"), this));
        // The browse box is one widget made of a text field and a button; both parts are taken out
        // of it, since the form reads the one and connects the other.
        auto *file = &b.add(new xbrowsebox(QStringLiteral("txtDatei"), QStringLiteral("cmdDatei"), this));
        txtDatei = file->txt;
        xbutton *cmdDatei = file->cmd;
        // The first text comes from another setting than the start folder of the file dialog. An
        // import stores importpfad only and so leaves this preset unchanged.
        txtDatei->setText(formSetting(adminSettingDefs().restoreverzeichnis).toString());
        txtDatum = new xdatetextbox(QStringLiteral("txtDatum"), this);
        b.field(QStringLiteral("Ab wann sollen Buchungen Anstellungen und Termine übernommen werden?"),
                txtDatum);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdEinlesen"), QStringLiteral("&Einlesen")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbru&ch"), QChar(), true}});
        connect(cmdDatei, &QPushButton::clicked, this, [this] { choosefile(); });
        connect(row[0], &QPushButton::clicked, this, [this] { einlesen(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    // Starts in the folder of the last import, or in the program's folder 'u' when none is stored.
    // Cancelling returns an empty name and leaves the text field as it was.
    void choosefile()
    {
        QString start = formSetting(adminSettingDefs().importpfad).toString().trimmed();
        if (start.isEmpty())
            start = appContext().folder(u'u');
        // The file type of the sets: "komprimierte Sicherungsdateien" (*.zip).
        const QString chosen = prompter().openFile(start, {QStringLiteral("ZIP")}, QString());
        if (!chosen.isEmpty())
            txtDatei->setText(QDir::toNativeSeparators(chosen));
    }

    // "Einlesen": checks the name, stores its folder and imports; closes once the
    // set was handed to the import, whatever the import then did.
    bool einlesen()
    {
        const QString name = txtDatei->text().trimmed();
        if (name.isEmpty())
            return MsgInfo(QStringLiteral("Bitte geben Sie eine Importdatei an!"));
        // The field shows native separators while Qt works with forward slashes, so the text is
        // converted first. isFile also turns down an existing folder, not just a missing path.
        const QFileInfo fi(QDir::fromNativeSeparators(name));
        if (!fi.isFile())
            return MsgInfo(QStringLiteral("Die angegebene Importdatei ist nicht vorhanden!"));
        // Stored before the import runs, so the next pick starts here even when the import fails.
        // On Windows, "C:/Sets/x.zip" is kept as "C:\Sets\" with the closing separator.
        storeFormSetting(adminSettingDefs().importpfad, QDir::toNativeSeparators(fi.absolutePath() + u'/'));
        xrestore r;
        // When import returns false the dialog stays open with its entries, and ureturnvalue is
        // not set to true.
        if (!r.import(fi.absoluteFilePath(), txtDatum->value().toDate()))
            return false;
        ureturnvalue = Value(true);
        closeForm();
        return true;
    }

    QLineEdit *txtDatei;
    xdatetextbox *txtDatum;
};

} // namespace

// The forms of the imports module are registered along with this one, so a caller needs no
// separate calls for them.
void registerFacilityImportForms(FormFactory &factory)
{
    registerForm<frmimporteinrichtung>(factory, QStringLiteral("frmimporteinrichtung"));
    // The master-data transfer between clients reconciles with the same dialog.
    registerMasterDataForms(factory);
    registerBulkClientForms(factory);
    registerChildMoveForm(factory);
    installImportForms();
}

} // namespace kita
