/*
 * Offers the dialogs for writing backups, reading them back and handling zip files, and leaves the
 * work itself to xbackup, xrestore and xzip. The backup form exists in two kinds that share one
 * class and differ in the mode passed to xbackup. The restore form gives xrestore a callback that
 * opens the selection dialog, which writes the user's choice directly into the restore object's
 * rows. Each form leaves its outcome in ureturnvalue before it closes, where runModal callers pick
 * it up. The clients come from a directory supplied through the admin hooks.
 */
#include "admin/forms/backupforms.h"

#include "admin/adminsettings.h"
#include "admin/hooks.h"
#include "admin/restore.h"
#include "io/zip.h"
#include "ui/forms/browsebox.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/runmodal.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/platformdefaults.h"
#include "util/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace kita {

namespace {

// The folder proposed when none is stored: the installation's backup folder.
QString noFolder()
{
    return defaultBackupFolder(appContext().path(Folder::Backup));
}

// Wraps its text, so the long sentences fit the narrow dialogs and do not force them wider.
QLabel *textLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// Switches the UTF-8 migration form of every backup of this program run on.
void switchOnUtf8Backup()
{
    opt::lutf8backup.set(Value(true));
}

// --- backup ----------------------------------------------------------------------

// Writes a backup set of the active client or of all clients into a folder.
class frmxmlbackup : public xform
{
public:
    // The default argument is evaluated at each construction, so a form uses the directory that is
    // set in the hooks at that moment.
    explicit frmxmlbackup(ClientDirectory *clients = backupClientDirectory()) : m_clients(clients)
    {
        presetDialog(*this, QStringLiteral("frmxmlbackup"), QStringLiteral("Sicherungsdatei erstellen"),
                     Value(false));
        setMinimumWidth(460);
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        b.add(textLabel(
            QStringLiteral("lblText"),
            QStringLiteral("Geben Sie das Verzeichnis an, in dem die Sicherungsdatei abgelegt werden soll."),
            this));
        lblVerzeichnis = &b.add(
            textLabel(QStringLiteral("lblVerzeichnis"), QStringLiteral("Sichern in Verzeichnis"), this));
        onDoubleClick(lblVerzeichnis, [this] {
            // Tested at the double click and not while connecting: sysfrmbackup clears the flag
            // only after this constructor has run.
            if (!lutf8label)
                return;
            lblVerzeichnis->setText(QStringLiteral("Sichern in Verzeichnis (in UTF-8)"));
            // Sets a program-wide option and not one of this form. It still applies when the form
            // is closed without a backup, and nothing in this form turns it off.
            switchOnUtf8Backup();
        });
        folder =
            &b.add(new xbrowsebox(QStringLiteral("txtVerzeichnis"), QStringLiteral("cmdVerzeichnis"), this));
        const QString stored = formSetting(adminSettingDefs().sicherungsverzeichnis).toString().trimmed();
        // The test for an empty text is needed because QDir takes an empty path as the current
        // directory, which exists. Without it, a missing setting would put an empty text into the
        // box.
        folder->txt->setText(!stored.isEmpty() && QDir(stored).exists() ? stored : noFolder());
        chkAktiv = &b.add(new QCheckBox(QStringLiteral("Nur den aktiven Mandanten sichern"), this));
        chkAktiv->setObjectName(QStringLiteral("chkAktiv"));
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdSichern"), QStringLiteral("&Sichern")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbru&ch"), QChar(), true}});
        connect(folder->cmd, &QPushButton::clicked, this, [this] { choosefolder(); });
        connect(row[0], &QPushButton::clicked, this, [this] { sichern(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

protected:
    // Opens the dialog at the box's folder when it exists, else at the proposed one.
    void choosefolder()
    {
        const QString current = folder->txt->text().trimmed();
        const QString start = !current.isEmpty() && QDir(current).exists() ? current : noFolder();
        const QString chosen =
            prompter().chooseFolder(QStringLiteral("Sicherungsverzeichnis auswählen"), start);
        // An empty result means that no folder was chosen, and the box keeps its text. Native
        // separators are for display; sichern converts them back before it tests the folder.
        if (!chosen.isEmpty())
            folder->txt->setText(QDir::toNativeSeparators(chosen));
    }

    // "Sichern": stores the folder, writes the set, closes; the result tells
    // whether a set was written.
    void sichern()
    {
        const QString target = folder->txt->text().trimmed();
        // No folder or one that is not there keeps the form open for a correction.
        if (target.isEmpty() || !QDir(QDir::fromNativeSeparators(target)).exists()) {
            MsgErr(target.isEmpty()
                       ? QStringLiteral("Kein Pfad zur Speicherung des Backups angegeben!")
                       : QStringLiteral("Das angegebene Verzeichnis '%1' existiert nicht!").arg(target));
            folder->txt->setFocus();
            return;
        }
        // Stored before the backup runs, so the folder is remembered even when the backup fails.
        storeFormSetting(adminSettingDefs().sicherungsverzeichnis, target);
        xbackup b;
        b.cbackupmode = cbackupmode;
        b.clients = m_clients;
        // A hidden box does not count, even when ticked, and all clients are saved. isHidden asks
        // whether the box itself was hidden, which is what sysfrmbackup does; isVisible would also
        // depend on the window being shown.
        const bool ok = chkAktiv->isChecked() && !chkAktiv->isHidden() ? b.backupactivemandant(target)
                                                                       : b.backupallmandanten(target);
        // The backup object has told the user how it went, success or not.
        ureturnvalue = Value(ok);
        closeForm();
    }

    // Backup mode of the object ("XML"; "FILE" for the data folders as they lie).
    QString cbackupmode = QStringLiteral("XML");
    // Whether a double click on the folder label may switch on UTF-8.
    bool lutf8label = true;
    QLabel *lblVerzeichnis;
    xbrowsebox *folder;
    QCheckBox *chkAktiv;

private:
    // Not owned; passed on to the backup object.
    ClientDirectory *m_clients;
};

// The same form over the clients' data folders as they are. The check box is
// there only with several clients in databases of their own.
class sysfrmbackup : public frmxmlbackup
{
public:
    // separateDatabases: -1 reads the application's switches.
    explicit sysfrmbackup(ClientDirectory *clients = backupClientDirectory(), int separateDatabases = -1)
        : frmxmlbackup(clients)
    {
        // The base constructor has already set up the form as frmxmlbackup, so the name, the mode
        // and the flag are replaced here. This is early enough, since the base reads the mode and
        // the flag only on user actions.
        cname = QStringLiteral("sysfrmbackup");
        setObjectName(cname);
        cbackupmode = QStringLiteral("FILE");
        lutf8label = false;
        // A value of 0 hides the check box and 1 shows it, whatever the application says. With -1
        // it shows only if both switches are on.
        const bool separate = separateDatabases >= 0 ? separateDatabases > 0
                                                     : (appContext().flag(AppFlag::MultipleMandant) &&
                                                        appContext().flag(AppFlag::MultipleDatabases));
        // Hiding the box also decides the scope: sichern then saves all clients.
        chkAktiv->setHidden(!separate);
    }
};

// --- choice of the client sets ---------------------------------------------------

// Lets the user tick the client sets of a backup file and assign target clients;
// writes into the restore object's rows. Result: the number of ticked rows, 0
// when closed otherwise.
class sysfrmselectbackup : public xform
{
public:
    // Both the restore object and the directory belong to the caller and have to outlive the
    // dialog.
    sysfrmselectbackup(xrestore &restore, ClientDirectory *clients) : m_restore(restore), m_clients(clients)
    {
        presetDialog(*this, QStringLiteral("sysfrmselectbackup"), QStringLiteral("Datenwiederherstellung"),
                     Value(0));
        setMinimumSize(520, 340);
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        b.add(textLabel(QStringLiteral("lblText1"),
                        QStringLiteral("Die gewählte Sicherungsdatei enthält folgende Teilsicherungen:"),
                        this));
        b.add(textLabel(
            QStringLiteral("lblText2"),
            QStringLiteral("Wählen Sie die Sicherungen aus, die wiederhergestellt werden sollen und "
                           "ordnen Sie ggf. die zugehörigen Mandanten zu."),
            this));
        auto *chkAlle = &b.add(new QCheckBox(this));
        chkAlle->setObjectName(QStringLiteral("chkAlle"));
        lstBackups = new QTreeWidget(this);
        lstBackups->setObjectName(QStringLiteral("lstBackups"));
        lstBackups->setHeaderLabels(
            {QStringLiteral("Mandant in Sicherungsdatei"), QStringLiteral("Übernehmen in Mandant")});
        lstBackups->setRootIsDecorated(false);
        lstBackups->header()->setSectionResizeMode(QHeaderView::Stretch);
        // Each item remembers the index of its row in abackups, and the later steps find the row
        // through it. The list must therefore not grow, shrink or change order while the dialog is
        // open.
        for (int i = 0; i < m_restore.abackups.size(); ++i) {
            const BackupRow &row = m_restore.abackups.at(i);
            auto *item = new QTreeWidgetItem(lstBackups, {row.name, targetname(row.mannr)});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Nothing is ticked at first, so a restore needs a deliberate choice for each client
            // set.
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, Qt::UserRole, i);
        }
        lstBackups->setEnabled(!m_restore.abackups.isEmpty());
        lay->addWidget(lstBackups, 1);
        const QList<xbutton *> row = addButtonRow(
            lay, this,
            {{QStringLiteral("cmdZuordnen"), QStringLiteral("&Mandant zuordnen"), QChar(), false, true},
             {QStringLiteral("cmdWiederherstellen"), QStringLiteral("Daten &wiederherstellen")},
             {QStringLiteral("cmdSchliessen"), QStringLiteral("&Schließen"), QChar(), true}});
        // Works in one direction: it sets all rows, but ticking a single row does not change this
        // box.
        connect(chkAlle, &QCheckBox::toggled, this, [this](bool on) {
            for (int i = 0; i < lstBackups->topLevelItemCount(); ++i)
                lstBackups->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
        });
        connect(row[0], &QPushButton::clicked, this, [this] { zuordnen(); });
        connect(row[1], &QPushButton::clicked, this, [this] { wiederherstellen(); });
        connect(row[2], &QPushButton::clicked, this, [this] {
            ureturnvalue = Value(0);
            closeForm();
        });
    }

    // Runs the dialog over the restore object; the restore object's selection hook.
    static int select(xrestore &restore, ClientDirectory *clients)
    {
        const int n = runModal(std::make_unique<sysfrmselectbackup>(restore, clients)).toInt();
        // wiederherstellen marks the rows before it asks its question. If the user ticks two sets,
        // answers No and then closes, both rows are still marked although the result is 0.
        // Clearing them here keeps the rows in line with the result.
        if (n <= 0)
            for (BackupRow &r : restore.abackups)
                r.chosen = false;
        return n;
    }

private:
    // Looks up the name of a target client. A number of 0 or less, a missing directory and an
    // unknown number all give "?", which tells the user that a client has still to be assigned.
    QString targetname(qint64 mannr) const
    {
        if (mannr > 0 && m_clients)
            for (const BackupClient &c : m_clients->clients(0))
                if (c.mannr == mannr)
                    return c.einrichtng;
        return QStringLiteral("?");
    }

    void zuordnen()
    {
        // Acts on the highlighted row, not on the ticked ones; the two are independent.
        QTreeWidgetItem *item = lstBackups->currentItem();
        if (!item) {
            MsgInfo(QStringLiteral("Wählen Sie die Teilsicherung, die Sie einem Mandanten zuordnen wollen."));
            return;
        }
        if (!m_clients)
            return;
        // A reference into the restore object, so an assignment takes effect at once and remains
        // when the dialog is closed without a restore.
        BackupRow &row = m_restore.abackups[item->data(0, Qt::UserRole).toInt()];
        const qint64 chosen =
            m_clients->choose(QStringLiteral("Wählen Sie den Mandanten aus, der dem Mandaten '%1' aus der "
                                             "Sicherung zugeordnet werden soll.")
                                  .arg(row.name));
        // Zero or less counts as no choice and leaves the earlier assignment in place.
        if (chosen > 0) {
            row.mannr = chosen;
            item->setText(1, targetname(chosen));
        }
    }

    void wiederherstellen()
    {
        int count = 0;
        QString names;
        for (int i = 0; i < lstBackups->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lstBackups->topLevelItem(i);
            BackupRow &row = m_restore.abackups[item->data(0, Qt::UserRole).toInt()];
            // Written for ticked and unticked rows alike, so a second attempt after a No carries
            // no marks over from the first.
            row.chosen = item->checkState(0) == Qt::Checked;
            if (row.chosen) {
                ++count;
                // Each name ends with its own line break. For one set this gives the name, an
                // empty line and then the closing word of the question; for several it gives one
                // name per line.
                names += row.name + u'\r';
            }
        }
        if (count == 0) {
            MsgInfo(QStringLiteral("Sie haben keine Sicherung zur Wiederherstellung ausgewählt!"));
            return;
        }
        const QString question =
            count == 1
                ? QStringLiteral("Wollen Sie die Sicherung für den Mandanten\r\r") + names +
                      QStringLiteral("\rwiederherstellen?")
                : QStringLiteral(
                      "Wollen Sie die markierten Sicherungen folgender Mandanten wiederherstellen?\r\r") +
                      names;
        // A No leaves the dialog open with its ticks, so the choice can be corrected.
        if (!MsgYesNo(question))
            return;
        ureturnvalue = Value(count);
        closeForm();
    }

    QTreeWidget *lstBackups;
    xrestore &m_restore;
    ClientDirectory *m_clients;
};

// --- restore ---------------------------------------------------------------------

// Reads a backup file back.
class frmxmlrestore : public xform
{
public:
    // The directory is not used by this form itself; einlesen passes it to the restore object and
    // to the selection dialog.
    explicit frmxmlrestore(ClientDirectory *clients = backupClientDirectory()) : m_clients(clients)
    {
        presetDialog(*this, QStringLiteral("frmxmlrestore"), QStringLiteral("Sicherungsdatei einlesen"),
                     Value(false));
        setMinimumWidth(460);
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        b.add(textLabel(
            QStringLiteral("lblText"),
            QStringLiteral("Geben Sie den Dateinamen der Sicherung an, die Sie wiederherstellen möchten."),
            this));
        b.add(textLabel(QStringLiteral("lblDatei"), QStringLiteral("Name der Sicherungsdatei"), this));
        file = &b.add(new xbrowsebox(QStringLiteral("txtDatei"), QStringLiteral("cmdDatei"), this));
        // The box starts with the setting restoreverzeichnis, while the file dialog starts in the
        // folder kept in restorepfad.
        file->txt->setText(formSetting(adminSettingDefs().restoreverzeichnis).toString());
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdEinlesen"), QStringLiteral("&Einlesen")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbru&ch"), QChar(), true}});
        connect(file->cmd, &QPushButton::clicked, this, [this] { choosefile(); });
        connect(row[0], &QPushButton::clicked, this, [this] { einlesen(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

private:
    // Starts in the folder of the last file read, or in folder 'u' when none is stored. An empty
    // answer leaves the box unchanged.
    void choosefile()
    {
        QString start = formSetting(adminSettingDefs().restorepfad).toString().trimmed();
        if (start.isEmpty())
            start = appContext().folder(u'u');
        const QString chosen = prompter().openFile(start, {QStringLiteral("zip")}, QString());
        if (!chosen.isEmpty())
            file->txt->setText(QDir::toNativeSeparators(chosen));
    }

    // "Einlesen": checks the name, stores its folder, restores; closes on success.
    bool einlesen()
    {
        const QString name = file->txt->text().trimmed();
        // Each early return leaves the form open for a correction. The button's handler ignores
        // the returned value.
        if (name.isEmpty())
            return MsgInfo(QStringLiteral("Bitte geben Sie eine Sicherungsdatei an!"));
        const QFileInfo fi(QDir::fromNativeSeparators(name));
        // isFile also turns down an existing folder, which a plain test for existence would let
        // through.
        if (!fi.isFile())
            return MsgInfo(QStringLiteral("Die angegebene Sicherungsdatei ist nicht vorhanden!"));
        // Stored before the restore starts, so the folder is proposed again even if reading fails.
        // The path ends with a separator: for D:/Daten/a.zip it is the folder D:/Daten/ in native
        // notation.
        storeFormSetting(adminSettingDefs().restorepfad, QDir::toNativeSeparators(fi.absolutePath() + u'/'));
        xrestore r;
        r.clients = m_clients;
        ClientDirectory *clients = m_clients;
        // Gives the restore object its way to ask which sets to read. The lambda captures the
        // directory pointer by value and needs nothing else from the form.
        r.selectbackups = [clients](xrestore &x) { return sysfrmselectbackup::select(x, clients); };
        // On failure the form stays open with the file name still in the box.
        if (!r.restore(fi.absoluteFilePath()))
            return false;
        ureturnvalue = Value(true);
        closeForm();
        return true;
    }

    xbrowsebox *file;
    ClientDirectory *m_clients;
};

// --- zip -------------------------------------------------------------------------

// Packs files into a zip file or unpacks one. With all three parameters it works
// at once without showing its inputs and closes itself.
class frmzip : public xform
{
public:
    // The helper m_zip gets a pointer to this form before the progress bars exist. That works
    // because its constructor only stores the pointer.
    frmzip(const QString &mode = QString(), const QString &sourceFiles = QString(),
           const QString &zipFile = QString())
        : m_zip(this), cmode(mode)
    {
        presetDialog(*this, QStringLiteral("frmzip"), QStringLiteral("Daten zippen"), Value(false));
        lautocenter = false;
        setMinimumWidth(440);
        // One missing parameter is enough to turn the automatic run off; the form then waits for
        // input.
        lauto = !mode.isEmpty() && !sourceFiles.isEmpty() && !zipFile.isEmpty();
        m_zip.czipfile = zipFile;
        m_zip.csourcefiles = sourceFiles;
        // The second parameter has two roles: it names the files when packing and the destination
        // when unpacking.
        m_zip.cdestpath = sourceFiles;
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        const auto box = [this](const QString &name) {
            auto *e = new QLineEdit(this);
            e->setObjectName(name);
            return e;
        };
        txtZip = &b.field(QStringLiteral("Zip-Datei"), box(QStringLiteral("txtZip")));
        txtDateien = &b.field(QStringLiteral("Dateien"), box(QStringLiteral("txtDateien")));
        // Builds a label and a bar for each level of progress. m_bars then holds major label,
        // major bar, minor label and minor bar, which is why the labels are taken from positions 0
        // and 2 below.
        for (QProgressBar **bar : {&barMajor, &barMinor}) {
            auto *label = &b.add(new QLabel(this));
            *bar = &b.add(new QProgressBar(this));
            m_bars << label << *bar;
        }
        lblMajor = static_cast<QLabel *>(m_bars[0]);
        lblMinor = static_cast<QLabel *>(m_bars[2]);
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdZip"), QStringLiteral("&Zip")},
                          {QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), QChar(), true}});
        showbars(false);
        // In an automatic run the inputs, their captions and the zip button disappear. Captions
        // are recognised as labels that do not belong to the progress display. The cancel button
        // is not in the condition and stays visible.
        for (QWidget *w : findChildren<QWidget *>())
            if (w == txtZip || w == txtDateien || w == row[0] ||
                (qobject_cast<QLabel *>(w) && !m_bars.contains(w)))
                w->setHidden(lauto);
        connect(row[0], &QPushButton::clicked, this, [this] { zip(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        xform::showEvent(event);
        // A window can receive a show event more than once, for example when it is shown again
        // after being hidden. m_started makes sure that the work runs a single time.
        if (!lauto || m_started)
            return;
        m_started = true;
        // Works once the window is up, then closes by itself.
        QTimer::singleShot(0, this, [this] {
            showbars(true);
            // The letter Z in either case packs; any other mode unpacks. The mode cannot be empty
            // here, because lauto requires it.
            const bool ok =
                cmode.compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0 ? m_zip.zip() : m_zip.unzip();
            ureturnvalue = Value(ok);
            closeForm();
        });
    }

private:
    // Connects the progress calls of xzip with the bars of the form. It holds a plain pointer,
    // which stays valid because the object is a member of that same form.
    class FormZip : public xzip
    {
    public:
        explicit FormZip(frmzip *form) : m_form(form) {}
        bool majorstatus(const QString &name, int percent) override
        {
            return show(m_form->barMajor, m_form->lblMajor, name, percent);
        }
        bool minorstatus(const QString &name, int percent) override
        {
            return show(m_form->barMinor, m_form->lblMinor, name, percent);
        }

    private:
        static bool show(QProgressBar *bar, QLabel *label, const QString &name, int percent)
        {
            // A percentage above 100 leaves the bar where it is and changes only the text.
            if (percent <= 100)
                bar->setValue(percent);
            label->setText(name);
            // Lets the window repaint while packing blocks the event loop. User input is held
            // back, so a click on cancel cannot close the form in the middle of the work.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        }
        frmzip *m_form;
    };

    // "Zip": packs the files of the second box (or the parameter) into the first.
    void zip()
    {
        // Unlike the automatic run, this leaves the form open afterwards, so further files can be
        // packed. The result is that of the latest run.
        showbars(true);
        const bool ok = m_zip.zip(txtZip->text().trimmed(), txtDateien->text().trimmed());
        showbars(false);
        ureturnvalue = Value(ok);
    }
    // Shows or hides labels and bars together, so the progress display appears only while work is
    // going on.
    void showbars(bool on)
    {
        for (QWidget *w : m_bars)
            w->setVisible(on);
    }

    // Holds the paths of the automatic run, set in the constructor; the button passes the texts of
    // its boxes instead.
    FormZip m_zip;
    QString cmode;
    // Fixed in the constructor; decides both what is visible and whether showEvent starts the
    // work.
    bool lauto = false;
    bool m_started = false;
    QLineEdit *txtZip;
    QLineEdit *txtDateien;
    QProgressBar *barMajor = nullptr;
    QProgressBar *barMinor = nullptr;
    QLabel *lblMajor = nullptr;
    QLabel *lblMinor = nullptr;
    // For looping over the progress widgets only; they are children of the form, which deletes
    // them.
    QList<QWidget *> m_bars;
};

} // namespace

// Reads the hook on each call, so the directory has to be set there before a backup or restore
// form is created.
ClientDirectory *backupClientDirectory()
{
    return adminHooks().backupClientDirectory;
}

// The selection dialog is not registered: it needs a restore object and is opened through its
// static select. frmzip is registered with three text parameters, in the order mode, files, zip
// file.
void registerBackupForms(FormFactory &factory)
{
    registerForm<frmxmlbackup>(factory, QStringLiteral("frmxmlbackup"));
    registerForm<sysfrmbackup>(factory, QStringLiteral("sysfrmbackup"));
    registerForm<frmxmlrestore>(factory, QStringLiteral("frmxmlrestore"));
    registerForm<frmzip, QString, QString, QString>(factory, QStringLiteral("frmzip"));
}

// With all three parameters filled, the form works by itself and the result tells whether packing
// or unpacking succeeded. With one of them empty, the user gets the form with its inputs.
bool runZipForm(const QString &mode, const QString &sourceFiles, const QString &zipFile)
{
    return runModal(std::make_unique<frmzip>(mode, sourceFiles, zipFile)).toBool();
}

} // namespace kita
