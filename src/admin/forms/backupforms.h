#pragma once

#include "admin/backup.h"
#include "admin/restore.h"
#include "io/zip.h"
#include "ui/forms/xform.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace kita {

class FormFactory;

// The folder and file dialogs of the backup forms. The default shows the
// system's dialogs; tests install one that answers by script.
class BackupChooser
{
public:
    virtual ~BackupChooser();
    // A folder, "" when cancelled.
    virtual QString folder(const QString &title, const QString &start);
    // A file matching pattern ("*.zip"), "" when cancelled.
    virtual QString file(const QString &startFolder, const QString &description, const QString &pattern);
};
BackupChooser &backupChooser();
void setBackupChooser(BackupChooser *c); // not owned; nullptr: the default

// The clients the forms back up, restore into and offer for choice; installed by
// the client manager of the running program (not owned). Without one only the
// active client is backed up and restored.
ClientDirectory *backupClientDirectory();
void setBackupClientDirectory(ClientDirectory *d);

// Registers the backup forms by name: frmxmlbackup, sysfrmbackup, frmxmlrestore
// and frmzip (by name with at most two parameters, since doform hands on no
// more; the folder backups call frmzip::run with all three).
void registerBackupForms(FormFactory &factory);

// A folder name with a "..." button; F3 opens the folder dialog too.
class xfolderbox : public QWidget
{
    Q_OBJECT
public:
    xfolderbox(const QString &dialogTitle, QWidget *parent = nullptr);
    QLineEdit *txt;
    QPushButton *cmd;
    QString ctitle;
    // Opens the dialog at the box's folder when it exists, else at "A:\".
    void choose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Writes a backup set of the active client or of all clients into a folder.
class frmxmlbackup : public xform
{
    Q_OBJECT
public:
    explicit frmxmlbackup(ClientDirectory *clients = backupClientDirectory(), QWidget *parent = nullptr);

    QLabel *lblText;
    QLabel *lblVerzeichnis;
    xfolderbox *fldVerzeichnis;
    QCheckBox *chkAktiv;
    QPushButton *cmdSichern;
    QPushButton *cmdAbbruch;

    // "Sichern": stores the folder, writes the set, closes. The result tells
    // whether a set was written.
    void sichern();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Backup mode of the object ("XML"; "FILE" for the data folders as they lie).
    QString cbackupmode = QStringLiteral("XML");
    bool lutf8label = true;

private:
    ClientDirectory *m_clients;
};

// The same form over the clients' data folders as they are. The check box is
// there only with several clients in databases of their own.
class sysfrmbackup : public frmxmlbackup
{
    Q_OBJECT
public:
    // separateDatabases: -1 reads the application's switches.
    explicit sysfrmbackup(ClientDirectory *clients = backupClientDirectory(), int separateDatabases = -1,
                          QWidget *parent = nullptr);
};

// Reads a backup file back.
class frmxmlrestore : public xform
{
    Q_OBJECT
public:
    explicit frmxmlrestore(ClientDirectory *clients = backupClientDirectory(), QWidget *parent = nullptr);

    QLabel *lblText;
    QLabel *lblDatei;
    QLineEdit *txtDatei;
    QPushButton *cmdDatei;
    QPushButton *cmdEinlesen;
    QPushButton *cmdAbbruch;

    void choosefile();
    // "Einlesen": checks the name, stores its folder, restores; closes on success.
    bool einlesen();

private:
    ClientDirectory *m_clients;
};

// Lets the user tick the client sets of a backup file and assign target clients;
// writes into the restore object's rows. Result: the number of ticked rows, 0
// when closed otherwise.
class sysfrmselectbackup : public xform
{
    Q_OBJECT
public:
    explicit sysfrmselectbackup(xrestore &restore, ClientDirectory *clients = backupClientDirectory(),
                                QWidget *parent = nullptr);

    QLabel *lblText1;
    QLabel *lblText2;
    QCheckBox *chkAlle;
    QTreeWidget *lstBackups;
    QPushButton *cmdZuordnen;
    QPushButton *cmdWiederherstellen;
    QPushButton *cmdSchliessen;

    void zuordnen();
    void wiederherstellen();

    // Runs the dialog over the restore object; the restore object's selection hook.
    static int select(xrestore &restore, ClientDirectory *clients);

private:
    QString targetname(qint64 mannr) const;
    xrestore &m_restore;
    ClientDirectory *m_clients;
};

// Packs files into a zip file or unpacks one. With all three parameters it works
// at once without showing its inputs and closes itself.
class frmzip : public xform
{
    Q_OBJECT
public:
    frmzip(const QString &mode = QString(), const QString &sourceFiles = QString(), const QString &zipFile = QString(),
           QWidget *parent = nullptr);
    ~frmzip() override;
    // Opens the form modal with these parameters (the folder backups of the
    // application give all three); true when the packing or unpacking succeeded.
    static bool run(const QString &mode, const QString &sourceFiles, const QString &zipFile);

    QLabel *lblZip;
    QLineEdit *txtZip;
    QLabel *lblDateien;
    QLineEdit *txtDateien;
    QPushButton *cmdZip;
    QPushButton *cmdAbbruch;
    QProgressBar *barMajor;
    QLabel *lblMajor;
    QProgressBar *barMinor;
    QLabel *lblMinor;

    // "Zip": packs the files of the second box (or the parameter) into the first.
    bool zip();
    bool lauto = false;
    QString cmode;

protected:
    void showEvent(QShowEvent *event) override;

private:
    class FormZip;
    FormZip *m_zip;
    bool m_started = false;
    void showbars(bool on);
};

} // namespace kita
