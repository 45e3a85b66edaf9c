#pragma once

#include "ui/forms/controls.h"
#include "ui/forms/xform.h"

#include <QString>
#include <functional>
#include <memory>

class QLabel;

namespace kita {

class FormBuilder;
class FormFactory;
class xprofile;
class xvarcombobox;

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
    static const xprofile *profile();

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

// Registers "frmsqlparams" and "frmmssqlparams" (first parameter: the section).
void registerSqlParamsForms(FormFactory &factory);
// The global procedures: open the generic form on "ODBC-Connection" (true when OK
// stored the settings: the connection then builds its string anew), and the MS SQL
// form (on cIniSect when given).
bool editsqlparams();
void setmssqlparams(const QString &cIniSect = QString());

} // namespace kita
