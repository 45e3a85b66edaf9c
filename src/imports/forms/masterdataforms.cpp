/*
 * Offers two dialogs, one writing master data to a folder of XML files and one reading such a
 * folder back. They share the folder box, the helpers for the tick list and one folder setting, so
 * each proposes the folder the other used last. The export asks for everything on one page; the
 * import first looks into the folder and then, on the same form, offers the kinds it found files
 * for. In both, fee schemes ("bs") are accepted only together with fee types ("ba"), and a
 * question naming the ticked kinds precedes the work.
 */
#include "imports/forms/masterdataforms.h"

#include "imports/importsettings.h"
#include "imports/masterdata.h"
#include "ui/forms/browsebox.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/inicheckbox.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kita {

namespace {

// The object name lets the label be found by name among the form's children; the parent owns it.
QLabel *textLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// The folder box of both forms: it starts in the folder last used, else the user folder.
QLineEdit *folderBox(FormBuilder &b, QWidget *parent)
{
    // The builder hands back the box it was given, so its text field and button can be reached
    // here. Callers get the text field alone, which is enough to read the path.
    auto *box =
        &b.add(new xbrowsebox(QStringLiteral("txtVerzeichnis"), QStringLiteral("cmdVerzeichnis"), parent));
    QString start = formSetting(importSettingDefs().exportverzeichnis).toString().trimmed();
    if (start.isEmpty())
        start = appContext().folder(u'u');
    box->txt->setText(QDir::toNativeSeparators(start));
    // The handler outlives this function, so it captures a copy of this pointer. With the parent
    // as context object, the connection ends when the form is destroyed.
    QLineEdit *txt = box->txt;
    QObject::connect(box->cmd, &QPushButton::clicked, parent, [txt] {
        const QString chosen = prompter().chooseFolder(QStringLiteral("Exportverzeichnis auswählen"),
                                                       QDir::fromNativeSeparators(txt->text().trimmed()));
        // An empty answer from the folder choice leaves the path in the field as it was.
        if (!chosen.trimmed().isEmpty())
            txt->setText(QDir::toNativeSeparators(chosen));
    });
    return txt;
}

// The ticked kinds' codes and the confirmation text of their captions.
QStringList ticked(xcheckboxlist *list)
{
    // Empty parts are skipped so that no tick yields an empty list, which the callers test with
    // isEmpty(): "ba;bs;" gives "ba" and "bs", while "" gives nothing instead of one empty code.
    return list->getselectedids().split(u';', Qt::SkipEmptyParts);
}

// Takes the text of the rows whose itemsel state is 1, each followed by a line break so that the
// next text starts on a new line. itemsel is read by row number and must stay in step with the
// rows; a row without a state counts as not ticked.
QString listOf(xcheckboxlist *list)
{
    QString out;
    for (int i = 0; i < list->count(); ++i)
        if (list->itemsel.value(i) == 1)
            out += list->item(i)->text() + u'\n';
    return out;
}

// Export on a single page: the constructor fills the list of kinds, and exportieren() turns the
// ticks into codes for exportMasterData().
class frmExportStammdaten : public xform
{
public:
    frmExportStammdaten()
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmExportStammdaten"), QStringLiteral("Stammdaten exportieren"));
        setMinimumWidth(480);
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        b.add(textLabel(QStringLiteral("lblText"),
                        QStringLiteral("Welche Stammdaten dieser Einrichtung möchten Sie exportieren?"),
                        this));
        lstKinds = &b.add(new xcheckboxlist(QStringLiteral("lstStammdaten"), this));
        // The kinds offered depend on the option ldienstplan here. The import form passes true
        // instead and lets the files it finds decide.
        for (const MasterDataKind &k : masterDataKinds(opt::ldienstplan.value().toBool()))
            lstKinds->additem(k.caption, k.code);
        b.add(textLabel(
            QStringLiteral("lblVerzeichnis"),
            QStringLiteral("Geben Sie hier das Verzeichnis an, in das die Daten exportiert werden sollen."),
            this));
        txtFolder = folderBox(b, this);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdExport"), QStringLiteral("Stammdaten &exportieren")},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("&Schließen"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { exportieren(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    // Checks the folder, the selection and the pairing of codes before asking for confirmation. A
    // stop at any of these points leaves the form open with its ticks, so the user can correct the
    // choice and try again.
    bool exportieren()
    {
        const QString folder = QDir::fromNativeSeparators(txtFolder->text().trimmed());
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return MsgInfo(QStringLiteral("Das angegebene Verzeichnis existiert nicht!"));
        const QStringList codes = ticked(lstKinds);
        if (codes.isEmpty())
            return MsgInfo(QStringLiteral("Sie haben keine Stammdaten zum Export ausgewählt!"));
        // "bs" alone stops here; "ba" alone or both together pass. The import form keeps the same
        // rule and does not offer schemes from a folder without beitrart.xml.
        if (codes.contains(QStringLiteral("bs")) && !codes.contains(QStringLiteral("ba")))
            return MsgInfo(QStringLiteral("Die Beitragsschemen können nur exportiert werden,\n"
                                          "wenn auch die Beitragsarten ausgegeben werden."));
        if (!MsgYesNo(QStringLiteral("Sie haben folgende Stammdaten für den Export ausgewählt:\n\n") +
                      listOf(lstKinds) + QStringLiteral("\nMöchten Sie die Daten jetzt exportieren?")))
            return false;
        // Stored after the confirmation, so a declined export leaves the remembered folder
        // unchanged.
        storeFormSetting(importSettingDefs().exportverzeichnis, QDir::toNativeSeparators(folder));
        prompter().statusOpen(QStringLiteral("Stammdaten exportieren"), QStringLiteral("XML-Format"));
        // The result is kept in a variable so that the status display can be closed before the
        // message appears; it is returned after the form has closed.
        const bool ok = exportMasterData(folder, codes);
        prompter().statusClose();
        // A file that could not be written has said so; the others are there.
        MsgInfo(QStringLiteral("Die gewählten Stammdaten wurden in das Verzeichnis\n'") +
                QDir::toNativeSeparators(folder) + QStringLiteral("' ausgegeben."));
        closeForm();
        return ok;
    }

    xcheckboxlist *lstKinds;
    QLineEdit *txtFolder;
};

// Import in two steps on one form. weiter() accepts a folder and fills the list, importieren()
// reads the ticked kinds from that folder. Nothing leads back to step 1, so another folder needs a
// newly opened form.
class frmImportStammdaten : public xform
{
public:
    frmImportStammdaten()
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmImportStammdaten"), QStringLiteral("Stammdaten importieren"));
        setMinimumWidth(480);
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        lblStep = &b.add(textLabel(QStringLiteral("lblSchritt"), QStringLiteral("Schritt 1"), this));
        lblFolder = &b.add(textLabel(
            QStringLiteral("lblVerzeichnis"),
            QStringLiteral("Geben Sie hier das Verzeichnis an, in dem sich die Stammdatendateien befinden."),
            this));
        txtFolder = folderBox(b, this);
        lblKinds = &b.add(textLabel(QStringLiteral("lblText"),
                                    QStringLiteral("Welche Stammdaten möchten Sie importieren?"), this));
        lstKinds = &b.add(new xcheckboxlist(QStringLiteral("lstStammdaten"), this));
        // The list stays hidden in step 1, since what it can offer is known only after weiter()
        // has looked into the folder.
        lblKinds->hide();
        lstKinds->hide();
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdWeiter"), QStringLiteral("&Weiter =>")},
                          {QStringLiteral("cmdSchliessen"), QStringLiteral("&Schließen"), QChar(), true}});
        cmdNext = row[0];
        // One connection serves both steps, because m_step2 is looked up at each click.
        connect(row[0], &QPushButton::clicked, this, [this] { m_step2 ? importieren() : weiter(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    bool weiter()
    {
        m_folder = QDir::fromNativeSeparators(txtFolder->text().trimmed());
        if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
            return MsgInfo(QStringLiteral("Das angegebene Verzeichnis existiert nicht!"));
        const QDir dir(m_folder);
        // This can run several times: a folder without known files leaves the form in step 1, and
        // the next click scans again. The tick states are cleared along with the rows, so none
        // carries over to a row of the new scan.
        lstKinds->clear();
        lstKinds->itemsel.clear();
        // Each kind needs its own file, and "bs" needs beitrart.xml besides. A folder holding just
        // the scheme file therefore gives an empty list, and the form stays in step 1.
        for (const MasterDataKind &k : masterDataKinds(true)) {
            if (!dir.exists(k.file))
                continue;
            // Fee schemes need the fee types they refer to.
            if (k.code == u"bs" && !dir.exists(QStringLiteral("beitrart.xml")))
                continue;
            lstKinds->additem(k.caption, k.code);
        }
        if (lstKinds->count() == 0)
            return MsgInfo(
                QStringLiteral("Keine Stammdatendateien in dem angegebenen Verzeichnis gefunden!"));
        // Stored once the folder has shown something to import, under the same setting as the
        // export's folder.
        storeFormSetting(importSettingDefs().exportverzeichnis, QDir::toNativeSeparators(m_folder));
        m_step2 = true;
        lblFolder->hide();
        // Hides the widget around the field, not just the field, so that what sits beside it
        // disappears as well.
        txtFolder->parentWidget()->hide();
        lblKinds->show();
        lstKinds->show();
        lblStep->setText(QStringLiteral("Schritt 2"));
        cmdNext->setText(QStringLiteral("Stammdaten &importieren"));
        return true;
    }

    bool importieren()
    {
        const QStringList codes = ticked(lstKinds);
        if (codes.isEmpty())
            return MsgInfo(QStringLiteral("Sie haben keine Stammdaten zum Import ausgewählt!"));
        // Scanning has made sure that the fee type file exists, but the user may still have
        // unticked it, so the pairing is checked again on the ticked codes.
        if (codes.contains(QStringLiteral("bs")) && !codes.contains(QStringLiteral("ba")))
            return MsgInfo(QStringLiteral("Die Beitragsschemen können nur importiert werden,\n"
                                          "wenn auch die Beitragsarten importiert werden."));
        if (!MsgYesNo(QStringLiteral("Sie haben folgende Stammdaten für den Import ausgewählt:\n\n") +
                      listOf(lstKinds) + QStringLiteral("\nMöchten Sie die Daten jetzt importieren?")))
            return false;
        prompter().statusOpen(QStringLiteral("Stammdaten importieren"), QStringLiteral("XML-Format"));
        // Reads from the folder accepted in step 1, which m_folder holds, and not from the hidden
        // text field.
        const MasterDataResult r = importMasterData(m_folder, codes);
        prompter().statusClose();
        // The form closes whether or not entries failed. What follows uses the local result and no
        // member of the form.
        closeForm();
        // What could not be written is named, never passed off as imported.
        if (r.failed > 0)
            return MsgErr(QStringLiteral("%1 Einträge konnten nicht importiert werden.\n%2")
                              .arg(r.failed)
                              .arg(r.firstError));
        MsgInfo(QStringLiteral("Die gewählten Stammdaten wurden importiert!"));
        return true;
    }

    QLabel *lblStep, *lblFolder, *lblKinds;
    QLineEdit *txtFolder;
    xcheckboxlist *lstKinds;
    xbutton *cmdNext;
    // Set by weiter() with forward slashes, as QDir expects; importieren() relies on it.
    QString m_folder;
    // Turns true when weiter() succeeds and stays so for the life of the form.
    bool m_step2 = false;
};

} // namespace

// The names are the same ones the constructors pass to presetDialog.
void registerMasterDataForms(FormFactory &factory)
{
    registerForm<frmExportStammdaten>(factory, QStringLiteral("frmExportStammdaten"));
    registerForm<frmImportStammdaten>(factory, QStringLiteral("frmImportStammdaten"));
}

} // namespace kita
