/*
 * Asks for two workbooks and hands their paths to importPKFadNr, which does the replacement. Each
 * file box is bound to its own setting, and restore() saves both names once they have passed the
 * checks. The first file is required, the second may be left empty.
 */
#include "imports/forms/pkfadform.h"

#include "imports/importsettings.h"
#include "imports/pkfad.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/messages.h"

#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

class frmAbgleichPKFAD : public xform
{
public:
    frmAbgleichPKFAD()
    {
        presetDialog(*this, QStringLiteral("frmabgleichpkfad"),
                     QStringLiteral("PK-Nummern durch FAD-Nummern ersetzen"), Value());
        lescapecloses = true;
        auto *lay = new QVBoxLayout(this);
        auto *intro =
            new QLabel(QStringLiteral("Geben Sie die Dateinamen der Importdateien an, die die Daten zur "
                                      "Ersetzung der PK- und Objektnummern enthalten."),
                       this);
        intro->setWordWrap(true);
        lay->addWidget(intro);
        pkFile = fileBox(lay, QStringLiteral("txtPKFile"),
                         QStringLiteral("Importdatei mit PK- und FAD-Nummern"), importSettingDefs().pkfile);
        objFile =
            fileBox(lay, QStringLiteral("txtObjFile"),
                    QStringLiteral("Importdatei mit PK- und Objektnummern"), importSettingDefs().objfile);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdStart"), QStringLiteral("&Abgleich starten")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbru&ch"), QChar(), true}});
        // The form closes only when restore() got as far as running the comparison. After a
        // rejected file name it stays open for correction.
        connect(row[0], &QPushButton::clicked, this, [this] {
            if (restore())
                closeForm();
        });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    // Builds a captioned box for Excel files and adds it to the layout. The setting passed as row
    // is bound before afterforminit() runs, and separate settings keep the two names apart.
    xselectfiletextbox *fileBox(QVBoxLayout *lay, const QString &name, const QString &label,
                                const SettingDef &row)
    {
        lay->addWidget(new QLabel(label, this));
        auto *box = new xselectfiletextbox(name, this);
        box->cfilepatterns = QStringLiteral("Excel-Dateien (*.xls *.xlsx)");
        box->bind(row);
        box->afterforminit();
        lay->addWidget(box);
        return box;
    }

    // Returns true once the comparison has been started and run, not as a statement about its
    // outcome.
    bool restore()
    {
        const QString pk = pkFile->getfilename(true).trimmed();
        const QString obj = objFile->getfilename(true).trimmed();
        if (pk.isEmpty())
            return MsgInfo(QStringLiteral("Bitte geben Sie die Importdatei für die PK und FAD-Nummern an!"));
        // An empty second name passes, but one that was typed must name an existing file: a valid
        // first file with a mistyped second one stops here.
        if (!QFileInfo(pk).isFile() || (!obj.isEmpty() && !QFileInfo(obj).isFile()))
            return MsgInfo(QStringLiteral("Die angegebene Importdatei ist nicht vorhanden!"));
        // Both names are saved after the checks and before the run, so a rejected name is not
        // remembered.
        pkFile->savefilename();
        objFile->savefilename();
        importPKFadNr imp;
        imp.abgleichPKFad(pk, obj);
        return true;
    }

    xselectfiletextbox *pkFile;
    xselectfiletextbox *objFile;
};

} // namespace

void registerPKFadForm(FormFactory &factory)
{
    registerForm<frmAbgleichPKFAD>(factory, QStringLiteral("frmabgleichpkfad"));
}

} // namespace kita
