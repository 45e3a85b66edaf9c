/*
 * Two dialogs export child and staff data through one shared base, and a hook runs the child
 * export without a dialog. The base builds the inputs, remembers the folder and the chosen format,
 * and hands the definition's id to runexport, where the derived dialog fills an exporter with the
 * inputs and starts it. The exporter's result comes back the same way and decides whether the
 * dialog closes. registerDataExportForms makes both dialogs known to the factory by name and sets
 * the hook, so it has to run before any of them is asked for.
 */
#include "exports/forms/childexportform.h"

#include "exports/childexport.h"
#include "exports/childjson.h"
#include "exports/exchangesettings.h"
#include "exports/exportdefinition.h"
#include "exports/staffexport.h"
#include "reports/hooks.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/platformdefaults.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace kita {

namespace {

// The Didi year that holds the day: 1 September to 31 August.
QDate yearStart(const QDate &d)
{
    // Months before September belong to the year begun in the previous calendar year: 15.03.2024
    // gives 01.09.2023, while 01.09.2024 gives itself.
    return QDate(d.month() >= 9 ? d.year() : d.year() - 1, 9, 1);
}

// Shared by the child and the staff dialog: folder, period, reference day, all
// clients, and the list of the group's export definitions.
class DataExportDialog : public xform
{
public:
    // The derived class passes the setting its folder is kept in, so the child and the staff
    // export each remember a folder of their own. runexport must not be called from here, as the
    // derived part does not exist yet while this constructor runs; the button reaches it later.
    DataExportDialog(const QString &name, const QString &caption, const SettingDef &folder)
    {
        lescapecloses = true;
        presetDialog(*this, name, caption, Value(false));
        setMinimumWidth(520);
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(
            QStringLiteral("Geben Sie das Verzeichnis an, in dem die Exportdatei abgelegt werden soll."),
            this));
        txtPath = new xselectpathtextbox(QStringLiteral("txtPath"), this);
        txtPath->cgetdircaption = QStringLiteral("Verzeichnis auswählen");
        txtPath->bind(folder);
        txtPath->cdefaultpathname =
            appContext().serverMode() ? defaultServerDocumentsFolder(true) : defaultDocumentsFolder();
        txtPath->afterforminit();
        // The remembered folder may have been deleted or lie on a drive that is not connected; the
        // default then takes its place in the box.
        if (!QDir(txtPath->getpathname()).exists())
            txtPath->txtPathName->setValue(Value(txtPath->cdefaultpathname));
        lay->addWidget(txtPath);
        auto *lblText = new QLabel(QStringLiteral("Bitte wählen Sie den gewünschten Zeitraum."), this);
        lblText->setObjectName(QStringLiteral("lblText"));
        lay->addWidget(lblText);
        auto *grid = new QGridLayout;
        lay->addLayout(grid);
        const QDate today = appContext().today();
        txtVon = new xdatetextbox(QStringLiteral("txtVon"), this);
        txtVon->setValue(Value(yearStart(today)));
        txtBis = new xdatetextbox(QStringLiteral("txtBis"), this);
        // One year on and one day back: 01.09.2023 becomes 01.09.2024 and then 31.08.2024.
        txtBis->setValue(Value(yearStart(today).addYears(1).addDays(-1)));
        txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), this);
        txtStichtag->setValue(Value(today));
        grid->addWidget(new QLabel(QStringLiteral("Zeitraum"), this), 0, 0);
        grid->addWidget(new QLabel(QStringLiteral("von"), this), 0, 1);
        grid->addWidget(txtVon, 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("bis"), this), 0, 3);
        grid->addWidget(txtBis, 0, 4);
        grid->addWidget(new QLabel(QStringLiteral("Stichtag"), this), 1, 0);
        grid->addWidget(txtStichtag, 1, 2);
        chbAllMan =
            new xcheckbox(QStringLiteral("chbAllMan"), QStringLiteral("Alle Mandanten exportieren"), this);
        lay->addWidget(chbAllMan);
        lay->addWidget(new QLabel(QStringLiteral("Exportformat"), this));
        lstExportFormat = new QListWidget(this);
        lstExportFormat->setObjectName(QStringLiteral("lstExportFormat"));
        lay->addWidget(lstExportFormat, 1);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdExport"), QStringLiteral("Daten exportieren")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Schließen"), QChar(), true}});
        // After a failed export or a missing definition the dialog stays open with its inputs, so
        // the user can change them and try again. The return value is set before closeForm, so
        // that it is in place when the form closes.
        connect(row[0], &QPushButton::clicked, this, [this] {
            if (exportdaten()) {
                ureturnvalue = Value(true);
                closeForm();
            }
        });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
        // Has to come after the list widget is created, since it adds the items to it and picks
        // the current one.
        filllistexportformat();
    }

protected:
    // Runs the export for the definition with this id. True closes the dialog with a return value
    // of true, false keeps it open.
    virtual bool runexport(const QString &id) = 0;

    // The folder with a separator at its end: D:/Export becomes D:/Export/. Either kind of slash
    // counts, and an empty path stays empty, as a lone slash would mean the root folder.
    QString exportPath() const
    {
        QString p = txtPath->getpathname();
        if (!p.isEmpty() && !p.endsWith(u'/') && !p.endsWith(u'\\'))
            p += u'/';
        return p;
    }

    xselectpathtextbox *txtPath;
    xdatetextbox *txtVon, *txtBis, *txtStichtag;
    xcheckbox *chbAllMan;
    QListWidget *lstExportFormat;

private:
    // Preselects the definition used last. When its id is no longer among the definitions, no item
    // is current after the loop and the first one is taken. With no definitions at all the list
    // stays without a current item, which exportdaten reports.
    void filllistexportformat()
    {
        const QString last = contextText(exchangeSettingDefs().lastformat);
        for (const auto &[id, name] : exportDefinitions()) {
            auto *item = new QListWidgetItem(name, lstExportFormat);
            item->setData(Qt::UserRole, id);
            if (id == last.trimmed())
                lstExportFormat->setCurrentItem(item);
        }
        if (!lstExportFormat->currentItem() && lstExportFormat->count() > 0)
            lstExportFormat->setCurrentRow(0);
    }

    bool exportdaten()
    {
        // An empty box leaves the remembered folder as it was.
        if (!txtPath->getpathname().isEmpty())
            txtPath->savepathname();
        QListWidgetItem *item = lstExportFormat->currentItem();
        if (!item) {
            // Without a definition nothing can be written; the administrator makes one in the
            // report definitions with the kind "Datenexport".
            MsgInfo(QStringLiteral("Der Export ist nicht definiert!"));
            return false;
        }
        const QString id = item->data(Qt::UserRole).toString();
        // Stored before the run, so that the choice is preselected next time even when the export
        // fails.
        storeContext(exchangeSettingDefs().lastformat, Value(id));
        return runexport(id);
    }
};

class frmExportKinder : public DataExportDialog
{
public:
    frmExportKinder()
        : DataExportDialog(QStringLiteral("frmExportKinder"), QStringLiteral("Kinderdaten exportieren"),
                           exchangeSettingDefs().kinderexportverzeichnis)
    {
        // The five linked JSON files of the active client, written into the temp folder.
        const QList<xbutton *> row = addButtonRow(
            static_cast<QVBoxLayout *>(layout()), this,
            {{QStringLiteral("cmdJSON"), QStringLiteral("Kinderdaten als JSON-Dateien exportieren")}});
        // Works apart from the inputs above: folder, period, reference day and format are not
        // passed on. The dialog stays open afterwards, and no folder is opened when the exporter
        // succeeds without having written a file.
        connect(row[0], &QPushButton::clicked, this, [] {
            boKindJSONExporter ex;
            // The exporter names the folder; it is opened, as the temp folder is hidden.
            if (ex.export_() && !ex.cwrittenfiles.isEmpty())
                appContext().openUrl(QUrl::fromLocalFile(ex.cexportpath).toString());
        });
    }

protected:
    bool runexport(const QString &id) override
    {
        // A new exporter for each run, so nothing is carried over from an earlier try in the same
        // open dialog.
        boKindExporter ex;
        ex.cexportpath = exportPath();
        ex.dstichtag = txtStichtag->value().toDate();
        return ex.exportkinder(id, txtVon->value().toDate(), txtBis->value().toDate(),
                               chbAllMan->isChecked());
    }
};

// The staff counterpart, with the choice of one file per client for a group.
class frmExportPersonal : public DataExportDialog
{
public:
    frmExportPersonal()
        : DataExportDialog(QStringLiteral("frmExportPersonal"), QStringLiteral("Personaldaten exportieren"),
                           exchangeSettingDefs().personalexportverzeichnis)
    {
        chbDateiJeMandant =
            new xcheckbox(QStringLiteral("chbDateiJeMandant"), QStringLiteral("Eine Datei je Mandant"), this);
        // Matches chbAllMan, which starts unticked; toggled fires only on a change, so the
        // starting state has to be set here.
        chbDateiJeMandant->setEnabled(false);
        // The cast holds because the base class installs a QVBoxLayout. The position is looked up
        // from chbAllMan, so the box stays right below it when rows are added to the base dialog.
        static_cast<QVBoxLayout *>(layout())->insertWidget(layout()->indexOf(chbAllMan) + 1,
                                                           chbDateiJeMandant);
        connect(chbAllMan, &QCheckBox::toggled, chbDateiJeMandant, [this](bool on) {
            chbDateiJeMandant->setEnabled(on);
            // Disabling a check box does not clear it, so the tick is taken away as well;
            // otherwise runexport would still pass on one file per client with the choice of all
            // clients switched off.
            if (!on)
                chbDateiJeMandant->setChecked(false);
        });
    }

protected:
    bool runexport(const QString &id) override
    {
        boPersonalExporter ex;
        ex.cexportpath = exportPath();
        ex.dstichtag = txtStichtag->value().toDate();
        return ex.exportpersonal(id, txtVon->value().toDate(), txtBis->value().toDate(),
                                 chbAllMan->isChecked(), chbDateiJeMandant->isChecked());
    }

private:
    xcheckbox *chbDateiJeMandant;
};

} // namespace

void registerDataExportForms(FormFactory &factory)
{
    // Run from the child reports: into the folder the export dialog remembers, for the
    // active client and today, which is the period of an export without one; run from the
    // child list, the children it found, each at the list's reference day.
    reportsHooks().dataExport = [](const QString &id, const QString &, const QString &listCursor) {
        boKindExporter ex;
        ex.clistcursor = listCursor.trimmed();
        // Without a list cursor or a valid list day the exporter keeps the reference day it starts
        // with.
        if (!ex.clistcursor.isEmpty() && globals().gdstichtag.isValid())
            ex.dstichtag = globals().gdstichtag;
        QString folder = contextText(exchangeSettingDefs().kinderexportverzeichnis).trimmed();
        // Emptiness is tested on its own, because QDir takes an empty path as the current
        // directory, which exists.
        if (folder.isEmpty() || !QDir(folder).exists())
            folder =
                appContext().serverMode() ? defaultServerDocumentsFolder(true) : defaultDocumentsFolder();
        ex.cexportpath = folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
        return ex.exportkinder(id, QDate(), QDate(), false);
    };
    registerForm<frmExportKinder>(factory, QStringLiteral("frmExportKinder"));
    registerForm<frmExportPersonal>(factory, QStringLiteral("frmExportPersonal"));
}

} // namespace kita
