#include "admin/forms/backupforms.h"

#include "app/xapplication.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace kita {

namespace {

const QString kSection = QStringLiteral("Allgemein");
const QString kNoFolder = QStringLiteral("A:\\");

BackupChooser *g_chooser = nullptr;
ClientDirectory *g_clients = nullptr;

// Runs a modal form and disposes of its window; the form's result.
Value runModal(std::unique_ptr<xform> f)
{
    if (!f->Init())
        return Value();
    const Value result = f->openWindow();
    QPointer<QWidget> shell = f->window();
    f.reset();
    if (shell)
        shell->deleteLater();
    return result;
}

// What the dialogs of the backup and the restore share: modal, centred, of a
// fixed size, with their name, caption and result before any choice.
void setUpDialog(xform &f, const QString &name, const QString &caption, const Value &result)
{
    f.cname = name;
    f.setObjectName(name);
    f.setWindowTitle(caption);
    f.lmodal = true;
    f.lautocenter = true;
    f.lsizable = false;
    f.ureturnvalue = result;
}

QLabel *textLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A row of buttons at the right.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

// Switches the UTF-8 migration form of every backup of this program run on.
void switchOnUtf8Backup()
{
    if (goApp)
        goApp->optvalues.insert(QStringLiteral("lutf8backup"), Value(true));
    else if (auto *s = dynamic_cast<SimpleContext *>(&appContext()))
        s->setOption(QStringLiteral("lutf8backup"), Value(true));
}

} // namespace

// --- choices -------------------------------------------------------------------

BackupChooser::~BackupChooser() = default;

QString BackupChooser::folder(const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start);
}

QString BackupChooser::file(const QString &startFolder, const QString &description, const QString &pattern)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), startFolder,
                                        description + QStringLiteral(" (") + pattern + u')');
}

BackupChooser &backupChooser()
{
    static BackupChooser def;
    return g_chooser ? *g_chooser : def;
}

void setBackupChooser(BackupChooser *c)
{
    g_chooser = c;
}

ClientDirectory *backupClientDirectory()
{
    return g_clients;
}

void setBackupClientDirectory(ClientDirectory *d)
{
    g_clients = d;
}

void registerBackupForms(FormFactory &factory)
{
    registerForm<frmxmlbackup>(factory, QStringLiteral("frmxmlbackup"));
    registerForm<sysfrmbackup>(factory, QStringLiteral("sysfrmbackup"));
    registerForm<frmxmlrestore>(factory, QStringLiteral("frmxmlrestore"));
    registerForm<frmzip, QString, QString, QString>(factory, QStringLiteral("frmzip"));
}

// --- folder box ----------------------------------------------------------------

xfolderbox::xfolderbox(const QString &dialogTitle, QWidget *parent) : QWidget(parent), ctitle(dialogTitle)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    txt = new QLineEdit(this);
    txt->setObjectName(QStringLiteral("txtVerzeichnis"));
    cmd = button(QStringLiteral("cmdVerzeichnis"), QStringLiteral("..."), this);
    cmd->setFixedWidth(28);
    lay->addWidget(txt, 1);
    lay->addWidget(cmd);
    txt->installEventFilter(this);
    connect(cmd, &QPushButton::clicked, this, &xfolderbox::choose);
}

void xfolderbox::choose()
{
    const QString current = txt->text().trimmed();
    const QString start = !current.isEmpty() && QDir(current).exists() ? current : kNoFolder;
    const QString chosen = backupChooser().folder(ctitle, start);
    if (!chosen.isEmpty())
        txt->setText(QDir::toNativeSeparators(chosen));
}

bool xfolderbox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txt && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        choose();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- backup --------------------------------------------------------------------

frmxmlbackup::frmxmlbackup(ClientDirectory *clients, QWidget *parent) : xform(parent), m_clients(clients)
{
    setUpDialog(*this, QStringLiteral("frmxmlbackup"), QStringLiteral("Sicherungsdatei erstellen"), Value(false));
    setMinimumWidth(460);

    auto *lay = new QVBoxLayout(this);
    lblText = textLabel(QStringLiteral("Geben Sie das Verzeichnis an, indem die Sicherungsdatei abgelegt werden soll."),
                        this);
    lblVerzeichnis = new QLabel(QStringLiteral("Sichern in Verzeichnis"), this);
    lblVerzeichnis->setObjectName(QStringLiteral("lblVerzeichnis"));
    lblVerzeichnis->installEventFilter(this);
    fldVerzeichnis = new xfolderbox(QStringLiteral("Sicherungsverzeichnis auswählen"), this);
    const QString stored = formSettings().get(kSection, QStringLiteral("Sicherungsverzeichnis")).trimmed();
    fldVerzeichnis->txt->setText(!stored.isEmpty() && QDir(stored).exists() ? stored : kNoFolder);
    chkAktiv = new QCheckBox(QStringLiteral("Nur den aktiven Mandanten sichern"), this);
    chkAktiv->setObjectName(QStringLiteral("chkAktiv"));
    chkAktiv->setChecked(false);
    cmdSichern = button(QStringLiteral("cmdSichern"), QStringLiteral("&Sichern"), this);
    cmdAbbruch = button(QStringLiteral("cmdAbbruch"), QStringLiteral("Abbru&ch"), this);

    lay->addWidget(lblText);
    lay->addSpacing(6);
    lay->addWidget(lblVerzeichnis);
    lay->addWidget(fldVerzeichnis);
    lay->addWidget(chkAktiv);
    lay->addSpacing(6);
    lay->addLayout(buttonRow({cmdSichern, cmdAbbruch}));

    connect(cmdSichern, &QPushButton::clicked, this, &frmxmlbackup::sichern);
    connect(cmdAbbruch, &QPushButton::clicked, this, &xform::closeForm);
}

bool frmxmlbackup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblVerzeichnis && event->type() == QEvent::MouseButtonDblClick && lutf8label) {
        lblVerzeichnis->setText(QStringLiteral("Sichern in Verzeichnis (in UTF-8)"));
        switchOnUtf8Backup();
        return true;
    }
    return xform::eventFilter(watched, event);
}

void frmxmlbackup::sichern()
{
    const QString folder = fldVerzeichnis->txt->text().trimmed();
    if (!folder.isEmpty())
        formSettings().set(kSection, QStringLiteral("Sicherungsverzeichnis"), folder);
    xbackup b;
    b.cbackupmode = cbackupmode;
    b.clients = m_clients;
    const bool ok = chkAktiv->isChecked() && !chkAktiv->isHidden() ? b.backupactivemandant(folder)
                                                                    : b.backupallmandanten(folder);
    // The backup object has told the user how it went, success or not.
    ureturnvalue = Value(ok);
    closeForm();
}

sysfrmbackup::sysfrmbackup(ClientDirectory *clients, int separateDatabases, QWidget *parent)
    : frmxmlbackup(clients, parent)
{
    cname = QStringLiteral("sysfrmbackup");
    setObjectName(cname);
    cbackupmode = QStringLiteral("FILE");
    lutf8label = false;
    const bool separate =
        separateDatabases >= 0 ? separateDatabases > 0 : (!goApp || (goApp->lmultiplemandant && goApp->lmultipledatabases));
    chkAktiv->setHidden(!separate);
}

// --- restore -------------------------------------------------------------------

frmxmlrestore::frmxmlrestore(ClientDirectory *clients, QWidget *parent) : xform(parent), m_clients(clients)
{
    setUpDialog(*this, QStringLiteral("frmxmlrestore"), QStringLiteral("Sicherungsdatei einlesen"), Value(false));
    setMinimumWidth(460);

    auto *lay = new QVBoxLayout(this);
    lblText = textLabel(QStringLiteral("Geben Sie den Dateinamen der Sicherung an, die Sie wiederherstellen möchten."),
                        this);
    lblDatei = new QLabel(QStringLiteral("Name der Sicherungsdatei"), this);
    txtDatei = new QLineEdit(formSettings().get(kSection, QStringLiteral("Restoreverzeichnis")), this);
    txtDatei->setObjectName(QStringLiteral("txtDatei"));
    cmdDatei = button(QStringLiteral("cmdDatei"), QStringLiteral("..."), this);
    cmdDatei->setFixedWidth(28);
    cmdEinlesen = button(QStringLiteral("cmdEinlesen"), QStringLiteral("&Einlesen"), this);
    cmdAbbruch = button(QStringLiteral("cmdAbbruch"), QStringLiteral("Abbru&ch"), this);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(txtDatei, 1);
    fileRow->addWidget(cmdDatei);
    lay->addWidget(lblText);
    lay->addSpacing(6);
    lay->addWidget(lblDatei);
    lay->addLayout(fileRow);
    lay->addSpacing(6);
    lay->addLayout(buttonRow({cmdEinlesen, cmdAbbruch}));

    connect(cmdDatei, &QPushButton::clicked, this, &frmxmlrestore::choosefile);
    connect(cmdEinlesen, &QPushButton::clicked, this, &frmxmlrestore::einlesen);
    connect(cmdAbbruch, &QPushButton::clicked, this, &xform::closeForm);
}

void frmxmlrestore::choosefile()
{
    QString start = formSettings().get(kSection, QStringLiteral("Restorepfad")).trimmed();
    if (start.isEmpty())
        start = appContext().folder(u'u');
    const QString chosen =
        backupChooser().file(start, QStringLiteral("komprimierte Sicherungsdateien"), QStringLiteral("*.zip"));
    if (!chosen.isEmpty())
        txtDatei->setText(QDir::toNativeSeparators(chosen));
}

bool frmxmlrestore::einlesen()
{
    const QString file = txtDatei->text().trimmed();
    if (file.isEmpty())
        return MsgInfo(QStringLiteral("Bitte geben Sie eine Sicherungsdatei an!"));
    const QFileInfo fi(QDir::fromNativeSeparators(file));
    if (!fi.isFile())
        return MsgInfo(QStringLiteral("Die angegebene Sicherungsdatei ist nicht vorhanden!"));
    formSettings().set(kSection, QStringLiteral("Restorepfad"),
                       QDir::toNativeSeparators(fi.absolutePath() + u'/'));
    xrestore r;
    r.clients = m_clients;
    ClientDirectory *clients = m_clients;
    r.selectbackups = [clients](xrestore &x) { return sysfrmselectbackup::select(x, clients); };
    if (!r.restore(fi.absoluteFilePath()))
        return false;
    ureturnvalue = Value(true);
    closeForm();
    return true;
}

// --- choice of the client sets -------------------------------------------------

sysfrmselectbackup::sysfrmselectbackup(xrestore &restore, ClientDirectory *clients, QWidget *parent)
    : xform(parent), m_restore(restore), m_clients(clients)
{
    setUpDialog(*this, QStringLiteral("sysfrmselectbackup"), QStringLiteral("Datenwiederherstellung"), Value(0));
    setMinimumSize(520, 340);

    auto *lay = new QVBoxLayout(this);
    lblText1 = textLabel(QStringLiteral("Die gewählte Sicherungsdatei enthält folgende Teilsicherungen:"), this);
    lblText2 = textLabel(QStringLiteral("Wählen Sie die Sicherungen aus, die wiederhergestellt werden sollen und "
                                        "ordnen Sie ggf. die zugehörigen Mandanten zu."),
                         this);
    chkAlle = new QCheckBox(this);
    chkAlle->setObjectName(QStringLiteral("chkAlle"));
    lstBackups = new QTreeWidget(this);
    lstBackups->setObjectName(QStringLiteral("lstBackups"));
    lstBackups->setColumnCount(2);
    lstBackups->setHeaderLabels({QStringLiteral("Mandant in Sicherungsdatei"), QStringLiteral("Übernehmen in Mandant")});
    lstBackups->setRootIsDecorated(false);
    lstBackups->header()->setSectionResizeMode(QHeaderView::Stretch);
    for (int i = 0; i < m_restore.abackups.size(); ++i) {
        const BackupRow &row = m_restore.abackups.at(i);
        auto *item = new QTreeWidgetItem(lstBackups, {row.name, targetname(row.mannr)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, Qt::UserRole, i);
    }
    lstBackups->setEnabled(!m_restore.abackups.isEmpty());
    cmdZuordnen = button(QStringLiteral("cmdZuordnen"), QStringLiteral("&Mandant zuordnen"), this);
    cmdWiederherstellen =
        button(QStringLiteral("cmdWiederherstellen"), QStringLiteral("Daten &wiederherstellen"), this);
    cmdSchliessen = button(QStringLiteral("cmdSchliessen"), QStringLiteral("&Schließen"), this);

    lay->addWidget(lblText1);
    lay->addWidget(lblText2);
    lay->addSpacing(6);
    lay->addWidget(chkAlle);
    lay->addWidget(lstBackups, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(cmdZuordnen);
    row->addStretch(1);
    row->addWidget(cmdWiederherstellen);
    row->addWidget(cmdSchliessen);
    lay->addLayout(row);

    connect(chkAlle, &QCheckBox::toggled, this, [this](bool on) {
        for (int i = 0; i < lstBackups->topLevelItemCount(); ++i)
            lstBackups->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    });
    connect(cmdZuordnen, &QPushButton::clicked, this, &sysfrmselectbackup::zuordnen);
    connect(cmdWiederherstellen, &QPushButton::clicked, this, &sysfrmselectbackup::wiederherstellen);
    connect(cmdSchliessen, &QPushButton::clicked, this, [this] {
        ureturnvalue = Value(0);
        closeForm();
    });
}

QString sysfrmselectbackup::targetname(qint64 mannr) const
{
    if (mannr > 0 && m_clients)
        for (const BackupClient &c : m_clients->clients(0))
            if (c.mannr == mannr)
                return c.einrichtng;
    return QStringLiteral("?");
}

void sysfrmselectbackup::zuordnen()
{
    QTreeWidgetItem *item = lstBackups->currentItem();
    if (!item) {
        MsgInfo(QStringLiteral("Wählen Sie die Teilsicherung, die Sie einem Mandanten zuordnen wollen."));
        return;
    }
    if (!m_clients)
        return;
    BackupRow &row = m_restore.abackups[item->data(0, Qt::UserRole).toInt()];
    const qint64 chosen = m_clients->choose(
        QStringLiteral("Wählen Sie den Mandanten aus, der dem Mandaten '%1' aus der Sicherung zugeordnet werden soll.")
            .arg(row.name));
    if (chosen > 0) {
        row.mannr = chosen;
        item->setText(1, targetname(chosen));
    }
}

void sysfrmselectbackup::wiederherstellen()
{
    int count = 0;
    QString names;
    for (int i = 0; i < lstBackups->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstBackups->topLevelItem(i);
        BackupRow &row = m_restore.abackups[item->data(0, Qt::UserRole).toInt()];
        row.chosen = item->checkState(0) == Qt::Checked;
        if (row.chosen) {
            ++count;
            names += row.name + u'\r';
        }
    }
    if (count == 0) {
        MsgInfo(QStringLiteral("Sie haben keine Sicherung zur Wiederherstellung ausgewählt!"));
        return;
    }
    const QString question =
        count == 1 ? QStringLiteral("Wollen Sie die Sicherung für den Mandanten\r\r") + names +
                         QStringLiteral("\rwiederherstellen?")
                   : QStringLiteral("Wollen Sie die markierten Sicherungen folgender Mandanten wiederherstellen?\r\r") +
                         names;
    if (!MsgYesNo(question))
        return;
    ureturnvalue = Value(count);
    closeForm();
}

int sysfrmselectbackup::select(xrestore &restore, ClientDirectory *clients)
{
    const int n = runModal(std::make_unique<sysfrmselectbackup>(restore, clients)).toInt();
    if (n <= 0)
        for (BackupRow &r : restore.abackups)
            r.chosen = false;
    return n;
}

// --- zip -----------------------------------------------------------------------

class frmzip::FormZip : public xzip
{
public:
    explicit FormZip(frmzip *form) : m_form(form) {}
    bool majorstatus(const QString &name, int percent) override { return show(m_form->barMajor, m_form->lblMajor, name, percent); }
    bool minorstatus(const QString &name, int percent) override { return show(m_form->barMinor, m_form->lblMinor, name, percent); }

private:
    static bool show(QProgressBar *bar, QLabel *label, const QString &name, int percent)
    {
        if (percent <= 100)
            bar->setValue(percent);
        label->setText(name);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }
    frmzip *m_form;
};

frmzip::frmzip(const QString &mode, const QString &sourceFiles, const QString &zipFile, QWidget *parent)
    : xform(parent), cmode(mode), m_zip(new FormZip(this))
{
    cname = QStringLiteral("frmzip");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("Daten zippen"));
    lmodal = true;
    lsizable = false;
    ureturnvalue = Value(false);
    setMinimumWidth(440);
    lauto = !mode.isEmpty() && !sourceFiles.isEmpty() && !zipFile.isEmpty();
    m_zip->czipfile = zipFile;
    m_zip->csourcefiles = sourceFiles;
    m_zip->cdestpath = sourceFiles;

    auto *lay = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    lblZip = new QLabel(QStringLiteral("Zip-Datei"), this);
    txtZip = new QLineEdit(this);
    txtZip->setObjectName(QStringLiteral("txtZip"));
    lblDateien = new QLabel(QStringLiteral("Dateien"), this);
    txtDateien = new QLineEdit(this);
    txtDateien->setObjectName(QStringLiteral("txtDateien"));
    grid->addWidget(lblZip, 0, 0);
    grid->addWidget(txtZip, 0, 1);
    grid->addWidget(lblDateien, 1, 0);
    grid->addWidget(txtDateien, 1, 1);
    lay->addLayout(grid);
    barMajor = new QProgressBar(this);
    lblMajor = new QLabel(this);
    barMinor = new QProgressBar(this);
    lblMinor = new QLabel(this);
    for (QWidget *w : {static_cast<QWidget *>(lblMajor), static_cast<QWidget *>(barMajor),
                       static_cast<QWidget *>(lblMinor), static_cast<QWidget *>(barMinor)})
        lay->addWidget(w);
    cmdZip = button(QStringLiteral("cmdZip"), QStringLiteral("&Zip"), this);
    cmdAbbruch = button(QStringLiteral("cmdAbbruch"), QStringLiteral("Abbruch"), this);
    lay->addLayout(buttonRow({cmdZip, cmdAbbruch}));
    showbars(false);
    for (QWidget *w : {static_cast<QWidget *>(lblZip), static_cast<QWidget *>(txtZip),
                       static_cast<QWidget *>(lblDateien), static_cast<QWidget *>(txtDateien),
                       static_cast<QWidget *>(cmdZip)})
        w->setHidden(lauto);

    connect(cmdZip, &QPushButton::clicked, this, &frmzip::zip);
    connect(cmdAbbruch, &QPushButton::clicked, this, &xform::closeForm);
}

bool frmzip::run(const QString &mode, const QString &sourceFiles, const QString &zipFile)
{
    return runModal(std::make_unique<frmzip>(mode, sourceFiles, zipFile)).toBool();
}

frmzip::~frmzip()
{
    delete m_zip;
}

void frmzip::showbars(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(lblMajor), static_cast<QWidget *>(barMajor),
                       static_cast<QWidget *>(lblMinor), static_cast<QWidget *>(barMinor)})
        w->setVisible(on);
}

bool frmzip::zip()
{
    showbars(true);
    const bool ok = m_zip->zip(txtZip->text().trimmed(), txtDateien->text().trimmed());
    showbars(false);
    ureturnvalue = Value(ok);
    return ok;
}

void frmzip::showEvent(QShowEvent *event)
{
    xform::showEvent(event);
    if (!lauto || m_started)
        return;
    m_started = true;
    // Works once the window is up, then closes by itself.
    QTimer::singleShot(0, this, [this] {
        showbars(true);
        const bool ok = cmode.compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0 ? m_zip->zip()
                                                                                       : m_zip->unzip();
        ureturnvalue = Value(ok);
        closeForm();
    });
}

} // namespace kita
