#include "ui/forms/sqlparamsforms.h"

#include "app/appsettings.h"
#include "app/xprofile.h"
#include "data/hooks.h"
#include "data/migration.h"
#include "data/odbc.h"
#include "data/tablecopy.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {
// Set while the connection that failed to open asks for new settings: it tries them at
// once, so OK says nothing of a later start.
bool g_connectionAsks = false;
} // namespace

// A password entry for a secret the program must hand on (the database login). A
// stored secret is never put into the box: it shows a fixed mask, and only a new
// entry replaces it. There is no context menu (no default input values, no copy).
class xsecrettextbox : public xtextbox
{
    Q_OBJECT
public:
    explicit xsecrettextbox(const QString &name, QWidget *parent = nullptr);

    // The stored secret; the box shows the mask (nothing when it is empty).
    void setStored(const QString &secret);
    // The new entry once the user changed the box, else the stored secret.
    QString secret() const;
    bool changed() const { return m_changed; }
    // Plain text on or off; only a new entry of this opening is ever shown.
    void reveal(bool on);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    void beginEntry();
    QString m_stored;
    bool m_changed = false;
    bool m_reveal = false;
};

// The connection parameters of a section of the system ini (generic form: the
// section the live SQL connection reads).
class frmsqlparams : public xform
{
    Q_OBJECT
public:
    // iniSection "" -> "ODBC-Connection".
    explicit frmsqlparams(const QString &iniSection = QString(), QWidget *parent = nullptr);
    ~frmsqlparams() override;

    QString cinisect;
    bool lmssql = false;

    xtextbox *txtServer = nullptr;
    xvarcombobox *cboODBCDriver = nullptr;
    xtextbox *txtUser = nullptr;
    xsecrettextbox *txtPassword = nullptr;
    QLabel *lblPassword = nullptr;
    xtextbox *txtDatabase = nullptr;
    xtextbox *txtOptions = nullptr;
    xbutton *cmdOK = nullptr;
    xbutton *cmdCancel = nullptr;

    // Fills the boxes from the section.
    virtual void initoptionen();
    // Stores the trimmed boxes (no check, no connection attempt).
    virtual bool saveoptionen();
    bool Init(bool skipAfterInit = false) override;

    // The system ini the forms edit: dataHooks().sqlParamsProfile, else the application's.
    static const IniProfile &profile();

protected:
    frmsqlparams(const QString &iniSection, bool mssql, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;
    void ok();
    void cancel();
    // The parameter block under its header, and the row of buttons.
    QWidget *m_block = nullptr;
    QWidget *m_buttons = nullptr;
    // Kept so that the MS SQL form adds its rows below the parameters in one grid.
    std::unique_ptr<FormBuilder> m_builder;

private:
    void build();
};

// The MS SQL Server parameter set, kept apart from the live connection, with the
// migration scripts and the data checks.
class frmmssqlparams : public frmsqlparams
{
    Q_OBJECT
public:
    // iniSection "": "MSSQL-ODBC-Connection" with every control; a section given:
    // that section, without the script and test functions.
    explicit frmmssqlparams(const QString &iniSection = QString(), QWidget *parent = nullptr);

    bool lfullform = true;
    // The base-data tables are shared by all clients (exported with the script).
    bool lsinglebasedata = false;
    // "" -> the system folder and the client-group folder.
    QString csystemfolder;
    QString ctargetfolder;

    xtextbox *txtDBPath = nullptr;
    QLabel *lblDBPath = nullptr;
    xtextbox *txtOSID = nullptr;
    xtextbox *txtLunNr = nullptr;
    xbutton *cmdScript = nullptr;
    xbutton *cmdTest = nullptr;

    void initoptionen() override;
    bool createsqlfile();
    bool createmysqlfile();
    // Click and right click of the buttons.
    void scriptClicked(bool mysql);
    void testClicked(bool rightClick);

    // The local counterpart of the server's date test and the repair of references
    // without their parent row are dataHooks().localDateTest and badReferenceRepair,
    // installed by the modules that own them; without one the button offers nothing
    // on local tables / on a right click. The date test's protocol goes to the prompter.
};

namespace {

// The stored secret shows as this many "*" whatever its length.
constexpr int kMaskLength = 8;

std::function<void()> &localDateTest()
{
    return dataHooks().localDateTest;
}
std::function<void()> &badReferenceRepair()
{
    return dataHooks().badReferenceRepair;
}

const IniProfile &sysini()
{
    return frmsqlparams::profile();
}

} // namespace

// ---------------------------------------------------------------- secret box

xsecrettextbox::xsecrettextbox(const QString &name, QWidget *parent) : xtextbox(name, parent)
{
    setEchoMode(QLineEdit::Password);
    lsetdefaultvalue = false;
    setAcceptDrops(false);
    // An entry other than by the keys below (input methods) counts as new as well.
    connect(this, &QLineEdit::textEdited, this, [this] { m_changed = true; });
}

void xsecrettextbox::setStored(const QString &secret)
{
    m_stored = secret;
    m_changed = false;
    reveal(false);
    const bool was = m_loading;
    m_loading = true;
    setText(secret.isEmpty() ? QString() : QString(kMaskLength, u'*'));
    m_loading = was;
}

QString xsecrettextbox::secret() const
{
    return m_changed ? text() : m_stored;
}

void xsecrettextbox::reveal(bool on)
{
    m_reveal = on;
    setEchoMode(on && m_changed ? QLineEdit::Normal : QLineEdit::Password);
}

void xsecrettextbox::beginEntry()
{
    // The first key replaces the mask as a whole: the mask is never part of an entry.
    if (!m_changed) {
        clear();
        m_changed = true;
        if (m_reveal)
            reveal(true);
    }
}

void xsecrettextbox::keyPressEvent(QKeyEvent *e)
{
    if (!m_changed) {
        const bool erase = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
        const bool typed = !e->text().isEmpty() && e->text().at(0).isPrint() &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (erase || typed || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)) {
            beginEntry();
            if (erase) {
                if (ControlForm *f = form())
                    f->editaction();
                e->accept();
                return;
            }
        }
    }
    xtextbox::keyPressEvent(e);
    if (m_changed)
        if (ControlForm *f = form())
            f->editaction();
}

void xsecrettextbox::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
}

// ---------------------------------------------------------------- generic form

frmsqlparams::frmsqlparams(const QString &iniSection, QWidget *parent)
    : frmsqlparams(iniSection, false, parent)
{
}

frmsqlparams::frmsqlparams(const QString &iniSection, bool mssql, QWidget *parent)
    : xform(parent), lmssql(mssql)
{
    const QString section = iniSection.trimmed();
    cinisect = !section.isEmpty() ? section
               : mssql            ? QStringLiteral("MSSQL-ODBC-Connection")
                                  : QStringLiteral("ODBC-Connection");
    presetDialog(*this, mssql ? QStringLiteral("frmmssqlparams") : QStringLiteral("frmodbcparams"),
                 mssql ? QStringLiteral("Optionen zur Anbindung einer MS-SQL-Datenbank per ODBC")
                       : QStringLiteral("Optionen zur Anbindung einer SQL-Datenbank per ODBC"));
    build();
}

void frmsqlparams::build()
{
    auto *lay = new QVBoxLayout(this);
    m_block = new QWidget(this);
    lay->addWidget(m_block);
    m_builder = std::make_unique<FormBuilder>(m_block);
    FormBuilder &b = *m_builder;
    b.header(QStringLiteral("ODBC-Parameter"));
    txtServer = &b.field(QStringLiteral("SQL-Server"), new xtextbox(QStringLiteral("txtServer"), m_block));
    txtServer->maxLen(100);
    cboODBCDriver = &b.field(QStringLiteral("ODBC-Treibername"),
                             new xvarcombobox(QStringLiteral("cboODBCDriver"), m_block));
    txtUser = &b.field(QStringLiteral("Benutzername"), new xtextbox(QStringLiteral("txtUser"), m_block));
    txtUser->maxLen(100);
    txtPassword =
        &b.field(QStringLiteral("Passwort"), new xsecrettextbox(QStringLiteral("txtPassword"), m_block));
    txtPassword->maxLen(100);
    for (QLabel *l : m_block->findChildren<QLabel *>())
        if (l->buddy() == txtPassword)
            lblPassword = l;
    txtDatabase =
        &b.field(QStringLiteral("Datenbankname"), new xtextbox(QStringLiteral("txtDatabase"), m_block));
    txtDatabase->maxLen(100);
    txtOptions = &b.field(lmssql ? QStringLiteral("Optionen") : QStringLiteral("Oprionen"),
                          new xtextbox(QStringLiteral("txtOptions"), m_block));
    txtOptions->maxLen(10);
    // The generic form shows a new entry in plain text on a click on its label.
    if (!lmssql && lblPassword)
        lblPassword->installEventFilter(this);

    // The MS SQL form has its script and test buttons at the left of the row.
    m_buttons = new QWidget(this);
    auto *rows = new QVBoxLayout(m_buttons);
    rows->setContentsMargins(0, 8, 0, 0);
    OkCancelRow defs;
    defs.cancel.caption = QStringLiteral("Abbruch");
    if (lmssql)
        defs.before = {
            {QStringLiteral("cmdScript"), QStringLiteral("Migrationsskript erstellen"), QChar(), false, true},
            {QStringLiteral("cmdTest"), QStringLiteral("Datentest"), QChar(), false, true}};
    const OkCancel row = addOkCancel(rows, m_buttons, defs);
    cmdOK = row.ok;
    cmdCancel = row.cancel;
    lay->addWidget(m_buttons);
    lay->addStretch(1);
    connect(cmdOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cancel(); });
    setMinimumWidth(460);
}

frmsqlparams::~frmsqlparams() = default;

const IniProfile &frmsqlparams::profile()
{
    if (const xprofile *p = dataHooks().sqlParamsProfile)
        return *p;
    return appContext().ini(IniScope::System);
}

bool frmsqlparams::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    initoptionen();
    return true;
}

void frmsqlparams::initoptionen()
{
    xsqlparams p(cinisect, lmssql);
    p.initoptionen(sysini());
    txtServer->setValue(Value(p.cserver));
    cboODBCDriver->setValue(Value(p.cdriver));
    txtUser->setValue(Value(p.cuser));
    txtPassword->setStored(p.cpassword);
    txtDatabase->setValue(Value(p.cdatabase));
    txtOptions->setValue(Value(p.coptions));
    leditaction = false;
}

bool frmsqlparams::saveoptionen()
{
    xsqlparams p(cinisect, lmssql);
    p.cserver = txtServer->text();
    p.cdriver = cboODBCDriver->currentText();
    p.cuser = txtUser->text();
    p.cpassword = txtPassword->secret();
    p.cdatabase = txtDatabase->text();
    p.coptions = txtOptions->text();
    const bool ok = p.saveoptionen(sysini());
    // Once stored, the password is the stored one again and shows only as the mask.
    txtPassword->setStored(p.cpassword.trimmed());
    return ok;
}

void frmsqlparams::ok()
{
    // The result tells the connection that asked for new settings that they were stored.
    const bool saved = saveoptionen();
    ureturnvalue = Value(saved);
    if (!saved)
        MsgErr(QStringLiteral("Die Einstellungen konnten nicht in die Datei '%1' geschrieben werden.")
                   .arg(QDir::toNativeSeparators(sysini().getinifilename())));
    else if (!g_connectionAsks && !lmssql &&
             cinisect.compare(QStringLiteral("ODBC-Connection"), Qt::CaseInsensitive) == 0)
        // The open connection keeps the settings it was made with.
        MsgInfo(QStringLiteral("Die Einstellungen wurden gespeichert. Sie gelten ab dem nächsten Start des "
                               "Programms."));
    closeForm();
}

void frmsqlparams::cancel()
{
    closeForm();
}

bool frmsqlparams::eventFilter(QObject *watched, QEvent *event)
{
    // Every child reaches this filter (the form watches them all): only the generic
    // form's label shows the entry.
    if (!lmssql && watched == lblPassword && event->type() == QEvent::MouseButtonPress)
        txtPassword->reveal(true);
    return xform::eventFilter(watched, event);
}

bool frmsqlparams::previewKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        cancel();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !qobject_cast<QPushButton *>(focusWidget())) {
        ok();
        return true;
    }
    return xform::previewKey(key, modifiers);
}

// ---------------------------------------------------------------- MS SQL form

frmmssqlparams::frmmssqlparams(const QString &iniSection, QWidget *parent)
    : frmsqlparams(iniSection, true, parent), lfullform(iniSection.trimmed().isEmpty())
{
    FormBuilder &b = *m_builder;
    txtDBPath = &b.field(QStringLiteral("Datenbankpfad"), new xtextbox(QStringLiteral("txtDBPath"), m_block));
    txtDBPath->maxLen(200);
    for (QLabel *l : m_block->findChildren<QLabel *>())
        if (l->buddy() == txtDBPath)
            lblDBPath = l;
    b.header(QStringLiteral("Falls Skript für Qarn-Outsourcing erzeugt werden soll:"));
    txtOSID = &b.field(QStringLiteral("Outsourcing-ID"), new xtextbox(QStringLiteral("txtOSID"), m_block));
    txtOSID->maxLen(10);
    txtLunNr = &b.field(QStringLiteral("Lun-Nr"), new xtextbox(QStringLiteral("txtLunNr"), m_block));
    txtLunNr->maxLen(10);
    // The script fields are no settings: the right-click menu offers no stored values.
    for (xtextbox *t : {txtDBPath, txtOSID, txtLunNr})
        t->lsetdefaultvalue = false;

    cmdScript = m_buttons->findChild<xbutton *>(QStringLiteral("cmdScript"));
    cmdTest = m_buttons->findChild<xbutton *>(QStringLiteral("cmdTest"));
    for (xbutton *btn : {cmdScript, cmdTest})
        btn->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cmdScript, &QPushButton::clicked, this, [this] { scriptClicked(false); });
    connect(cmdScript, &QWidget::customContextMenuRequested, this, [this] { scriptClicked(true); });
    connect(cmdTest, &QPushButton::clicked, this, [this] { testClicked(false); });
    connect(cmdTest, &QWidget::customContextMenuRequested, this, [this] { testClicked(true); });
    if (!lfullform) {
        cmdScript->hide();
        cmdTest->hide();
        txtDBPath->hide();
        if (lblDBPath)
            lblDBPath->hide();
    }
    const IniStores sys(sysini());
    lsinglebasedata = settingOn(appSettingDefs().singledb, sys) && settingOn(appSettingDefs().singlesd, sys);
}

void frmmssqlparams::initoptionen()
{
    frmsqlparams::initoptionen();
    txtOSID->setValue(Value(QString()));
    txtLunNr->setValue(Value(QString()));
    leditaction = false;
}

namespace {
MigrationScriptInput scriptInput(const frmmssqlparams &f)
{
    MigrationScriptInput in;
    in.database = f.txtDatabase->text();
    in.user = f.txtUser->text();
    in.dbpath = f.txtDBPath->text();
    in.outsourcingId = f.txtOSID->text();
    in.lunNr = f.txtLunNr->text();
    in.singleBaseData = f.lsinglebasedata;
    in.systemFolder = f.csystemfolder;
    in.targetFolder = f.ctargetfolder;
    return in;
}
} // namespace

bool frmmssqlparams::createsqlfile()
{
    return kita::createsqlfile(scriptInput(*this));
}

bool frmmssqlparams::createmysqlfile()
{
    // The MS SQL items are left out by the writer itself.
    return kita::createmysqlfile(scriptInput(*this));
}

void frmmssqlparams::scriptClicked(bool mysql)
{
    if (mysql)
        createmysqlfile();
    else
        createsqlfile();
    // The parameters are stored whether the script could be written or not.
    saveoptionen();
}

void frmmssqlparams::testClicked(bool rightClick)
{
    if (rightClick) {
        if (badReferenceRepair())
            badReferenceRepair()();
        return;
    }
    if (appContext().serverMode()) {
        if (xodbc *odbc = serverOdbc()) {
            const auto viewer = [](const QString &file) { prompter().showProtocolFile(file); };
            pdcTestDateFields(*odbc, generatePdcRows(), QString(), viewer);
        }
        return;
    }
    if (localDateTest())
        localDateTest()();
}

// ---------------------------------------------------------------- registration

void registerSqlParamsForms(FormFactory &factory)
{
    registerForm<frmsqlparams, QString>(factory, QStringLiteral("frmsqlparams"));
    registerForm<frmmssqlparams, QString>(factory, QStringLiteral("frmmssqlparams"));
}

bool editsqlparams()
{
    const bool before = g_connectionAsks;
    g_connectionAsks = true;
    const bool stored = formsRegistry().doform(QStringLiteral("frmsqlparams")).toBool();
    g_connectionAsks = before;
    return stored;
}

void setmssqlparams(const QString &cIniSect)
{
    if (cIniSect.trimmed().isEmpty())
        formsRegistry().doform(QStringLiteral("frmmssqlparams"));
    else
        formsRegistry().doform(QStringLiteral("frmmssqlparams"), {Value(cIniSect)});
}

} // namespace kita

#include "sqlparamsforms.moc"
