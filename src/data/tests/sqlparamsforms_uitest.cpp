// The two settings forms of the SQL-server connection, driven by keys and clicks:
// what reaches the system ini (encrypted), what the password box shows after saving,
// the migration scripts written from the MS SQL form, cancelling, and opening by name.

#include "app/xprofile.h"
#include "data/clientschema.h"
#include "data/forms/sqlparamsforms.h"
#include "data/hooks.h"
#include "data/migration.h"
#include "data/systables.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/combos.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTest>
#include <QTimer>

namespace kita::test {
namespace {

// Drives frmsqlparams and frmmssqlparams with simulated input against an ini and a local database
// that SetUp prepares. A test opens a form with open(), types with fill() or typeInto(), clicks,
// and then checks the outcome from two sides: stored() decodes the ini into a new xsqlparams,
// while iniText() shows the raw text on disk. Messages have to be announced to the prompter before
// the click that raises them, because TearDown fails the test for unannounced ones. Between two
// forms in one test the first is deleted, since the fixture tracks a single form.
const QString kPassword = QStringLiteral("Geh31m#pw");
// The mask has eight characters and kPassword nine, so its length says nothing about the stored
// password.
const QString kMask = QStringLiteral("********");

// A file that cannot be opened reads as empty, so a check that some text is absent would pass on a
// missing file too. The tests therefore pair such checks with one for text that must be there.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SqlParamsFormsTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
        // The definitions are registered before createSystemTables runs, and the insert below
        // needs sys.reg to exist.
        registerSystemTables();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createSystemTables(db())) << db().lastError().toStdString();
        // Gives the migration script a row of reg to carry; the MS SQL test looks for its "--
        // DATA: reg" part.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.reg (idnr, reftype, refnr, sect, grup, name, value, "
                                     "comment, anldat, anluser) VALUES (1, 'S', 0, 'ALLG', 'PFAD', "
                                     "'Ablage', 'C:\\Daten', '', '2025-01-02 08:15:00', 7)")));
        ini.cinifilename = dir.file(QStringLiteral("diva.ini"));
        // The hook gets the address of the fixture's own ini, so what a form saves is what
        // stored() reads back. The ini must outlive the open form, which TearDown deletes while
        // the member still exists.
        dataHooks().sqlParamsProfile = &ini;
        group = dir.path() + QStringLiteral("/group");
        // The target folder has to exist before a script is written; the test for a failing script
        // names a folder that was never made.
        QDir().mkpath(group);
    }
    void TearDown() override
    {
        // The pointer is null when the test opened no form or the form is already gone, and
        // deleting null does nothing.
        delete form;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }

    // Keeps the form in the base class pointer for TearDown but returns the concrete type, so that
    // a test reaches members such as cmdScript. Calling it again while a form is open would
    // overwrite that pointer and leave the first form undeleted.
    template <class F> F *open(F *f)
    {
        form = f;
        EXPECT_TRUE(f->Init());
        f->show();
        // Keyboard focus is given only within the active window, and the test that erases the mask
        // calls setFocus().
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        return f;
    }
    // Fills every box as a user does.
    void fill(frmsqlparams *f)
    {
        // The C++ literal stands for srv01\SQLEXPRESS with one backslash, which has to survive the
        // way through the ini.
        typeInto(f->txtServer, QStringLiteral("srv01\\SQLEXPRESS"), After::Stay);
        // Typed into the line edit of the combo box, which exists only while the box is editable.
        typeInto(f->cboODBCDriver->lineEdit(), QStringLiteral("FreeTDS"), After::Stay);
        typeInto(f->txtUser, QStringLiteral("verwaltung"), After::Stay);
        typeInto(f->txtPassword, kPassword, After::Stay);
        typeInto(f->txtDatabase, QStringLiteral("kitadb"), After::Stay);
        typeInto(f->txtOptions, QStringLiteral("3"), After::Stay);
    }
    // Reads the file anew at each call, so the result shows what was saved and not what a form
    // still holds. An empty section with mssql set addresses the section the MS SQL form uses when
    // it is given none.
    xsqlparams stored(const QString &section, bool mssql = false)
    {
        xsqlparams p(section, mssql);
        p.initoptionen(ini);
        return p;
    }
    QString iniText() { return QString::fromUtf8(fileBytes(ini.cinifilename)); }

    xprofile ini;
    QString group;
    // Becomes null by itself when the form is destroyed, whoever destroys it.
    QPointer<frmsqlparams> form;
};

TEST_F(SqlParamsFormsTest, GenericFormStoresEncryptedAndNeverShowsThePasswordAgain)
{
    auto *f = open(new frmsqlparams);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Optionen zur Anbindung einer SQL-Datenbank per ODBC"));
    EXPECT_EQ(f->txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_GT(f->cboODBCDriver->count(), 1); // the shipped driver list after the empty row
    fill(f);
    EXPECT_TRUE(renderPng(f, QStringLiteral("frmsqlparams")));
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    // Closing may destroy the form or merely hide it. The null check comes first so that f is not
    // touched once the form is gone.
    EXPECT_TRUE(form.isNull() || f->isHidden());

    const QString text = iniText();
    EXPECT_TRUE(text.contains(QStringLiteral("[ODBC-Connection]")));
    // This key marks a section as MS SQL, so the generic form must not write it.
    EXPECT_FALSE(text.contains(QStringLiteral("SQLDBMS")));
    for (const QString &clear : {QStringLiteral("srv01"), QStringLiteral("FreeTDS"),
                                 QStringLiteral("verwaltung"), kPassword, QStringLiteral("kitadb")})
        EXPECT_FALSE(text.contains(clear)) << clear.toStdString();
    const xsqlparams p = stored(QStringLiteral("ODBC-Connection"));
    EXPECT_EQ(p.cserver, QStringLiteral("srv01\\SQLEXPRESS"));
    EXPECT_EQ(p.cdriver, QStringLiteral("FreeTDS"));
    EXPECT_EQ(p.cuser, QStringLiteral("verwaltung"));
    EXPECT_EQ(p.cpassword, kPassword);
    EXPECT_EQ(p.cdatabase, QStringLiteral("kitadb"));
    EXPECT_EQ(p.coptions, QStringLiteral("3"));

    // Reopened: the values are back, the password only as the mask, even after a click
    // on its label; an untouched password box keeps the stored password.
    delete form;
    f = open(new frmsqlparams);
    EXPECT_EQ(f->txtServer->text(), QStringLiteral("srv01\\SQLEXPRESS"));
    EXPECT_EQ(f->cboODBCDriver->currentText(), QStringLiteral("FreeTDS"));
    EXPECT_EQ(f->txtPassword->text(), kMask);
    QTest::mouseClick(f->lblPassword, Qt::LeftButton);
    EXPECT_EQ(f->txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f->txtPassword->text(), kMask);
    EXPECT_TRUE(renderPng(f, QStringLiteral("frmsqlparams-reopened")));
    // The typed text replaces the old one: srv02 is stored below, not srv02 appended to
    // srv01\SQLEXPRESS.
    typeInto(f->txtServer, QStringLiteral("srv02"), After::Stay);
    QTest::keyClick(f->txtServer, Qt::Key_Return); // the default button
    EXPECT_EQ(stored(QStringLiteral("ODBC-Connection")).cserver, QStringLiteral("srv02"));
    // The box held the mask when the form was saved; the eight asterisks must not end up as the
    // password.
    EXPECT_EQ(stored(QStringLiteral("ODBC-Connection")).cpassword, kPassword);

    // A new entry replaces the mask at the first key; the label shows what was typed.
    delete form;
    f = open(new frmsqlparams);
    typeInto(f->txtPassword, QStringLiteral("neu1"), After::Stay);
    EXPECT_EQ(f->txtPassword->text(), QStringLiteral("neu1"));
    QTest::mouseClick(f->lblPassword, Qt::LeftButton);
    EXPECT_EQ(f->txtPassword->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    EXPECT_EQ(stored(QStringLiteral("ODBC-Connection")).cpassword, QStringLiteral("neu1"));

    // Erasing the mask stores an empty password.
    delete form;
    f = open(new frmsqlparams);
    f->txtPassword->setFocus();
    // One key press removes the whole mask. Ordinary editing would leave seven asterisks, which
    // would then be saved as a password.
    QTest::keyClick(f->txtPassword, Qt::Key_Backspace);
    EXPECT_EQ(f->txtPassword->text(), QString());
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    // A null and an empty QString compare equal, so this accepts either.
    EXPECT_EQ(stored(QStringLiteral("ODBC-Connection")).cpassword, QString());
}

TEST_F(SqlParamsFormsTest, CancelAndEscapeLeaveTheIniUnchanged)
{
    xsqlparams before(QString(), true);
    before.cserver = QStringLiteral("alt");
    before.cpassword = kPassword;
    ASSERT_TRUE(before.saveoptionen(ini));
    // Taken after a real save, so the comparison at the end has content to protect and does not
    // match two empty reads.
    const QByteArray bytes = fileBytes(ini.cinifilename);

    auto *f = open(new frmmssqlparams);
    fill(f);
    QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
    // f is still read after the click, so cancelling has to hide the form without destroying it at
    // once.
    EXPECT_TRUE(f->isHidden());
    delete form;
    auto *g = open(new frmsqlparams);
    fill(g);
    // The key goes to a text box and has to travel on to the form to close it.
    QTest::keyClick(g->txtDatabase, Qt::Key_Escape);
    EXPECT_TRUE(g->isHidden());
    EXPECT_EQ(fileBytes(ini.cinifilename), bytes);
}

TEST_F(SqlParamsFormsTest, MsSqlScriptIsWrittenWithoutThePasswordAndTheSettingsStored)
{
    auto *f = open(new frmmssqlparams);
    // This folder is never created, so the script must come out without any file from it.
    f->csystemfolder = dir.path() + QStringLiteral("/no-templates");
    f->ctargetfolder = group;
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Optionen zur Anbindung einer MS-SQL-Datenbank per ODBC"));
    // With no stored settings the box starts at 16387; fill() then types 3, which is the value
    // expected in the ini further down.
    EXPECT_EQ(f->txtOptions->text(), QStringLiteral("16387"));
    EXPECT_TRUE(f->cmdScript->isVisibleTo(f) && f->cmdTest->isVisibleTo(f) && f->txtDBPath->isVisibleTo(f));
    fill(f);
    QTest::mouseClick(f->lblPassword, Qt::LeftButton); // only the generic form shows an entry
    EXPECT_EQ(f->txtPassword->echoMode(), QLineEdit::Password);
    typeInto(f->txtDBPath, QStringLiteral("D:\\Daten"), After::Stay);
    EXPECT_TRUE(renderPng(f, QStringLiteral("frmmssqlparams")));

    const QString msPath = group + QStringLiteral("/velnarkita-mssql-migration.sql");
    prompter.expectMessage(QStringLiteral("Das Migrations-Skript für MS-SQL wurde in die Datei\r\r") +
                           QDir::toNativeSeparators(msPath) + QStringLiteral("\r\rausgegeben!"));
    QTest::mouseClick(f->cmdScript, Qt::LeftButton);
    // The MS SQL script is decoded as windows-1252, not as UTF-8 like the ini.
    const QString ms = QStringDecoder("windows-1252").decode(fileBytes(msPath));
    EXPECT_TRUE(ms.contains(QStringLiteral("kitadb")));
    EXPECT_TRUE(ms.contains(QStringLiteral("D:\\Daten\\")));
    EXPECT_TRUE(ms.contains(QStringLiteral("-- DATA: reg")));
    EXPECT_FALSE(ms.contains(kPassword));
    // Stored as OK stores, the form stays open and the password is masked again.
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->txtPassword->text(), kMask);
    EXPECT_TRUE(iniText().contains(QStringLiteral("SQLDBMS=MSSQL")));
    EXPECT_FALSE(iniText().contains(kPassword));
    // The real password is stored although the box shows the mask by now, so the settings must be
    // taken from the box before it is masked.
    EXPECT_EQ(stored(QString(), true).cpassword, kPassword);
    EXPECT_EQ(stored(QString(), true).coptions, QStringLiteral("3"));

    // A right click writes the MySQL script.
    const QString myPath = group + QStringLiteral("/velnarkita-mysql-migration.sql");
    prompter.expectMessage(QStringLiteral("Das Migrations-Skript für mySQL wurde in die Datei\r\r") +
                           QDir::toNativeSeparators(myPath) + QStringLiteral("\r\rausgegeben!"));
    // The form takes a right click as a context menu event, so one is sent straight to the button.
    QContextMenuEvent rc(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(f->cmdScript, &rc);
    // The texts searched for are plain ASCII, so Latin-1 is enough to find them whatever else the
    // file holds.
    const QString my = QString::fromLatin1(fileBytes(myPath));
    EXPECT_TRUE(my.contains(QStringLiteral("kitadb")));
    EXPECT_FALSE(my.contains(kPassword));
    // Nothing pending means that both announced messages did appear.
    EXPECT_TRUE(prompter.pending().isEmpty())
        << prompter.texts().join(u'|').replace(u'\r', u'~').toStdString();
}

TEST_F(SqlParamsFormsTest, ParametersAreStoredEvenWhenTheScriptCannotBeCreated)
{
    auto *f = open(new frmmssqlparams);
    f->ctargetfolder = dir.path() + QStringLiteral("/missing/folder");
    typeInto(f->txtServer, QStringLiteral("srv03"), After::Stay);
    prompter.expectMessage(QStringLiteral("konnte nicht erzeugt werden!"));
    QTest::mouseClick(f->cmdScript, Qt::LeftButton);
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_FALSE(prompter.texts().join(u'\n').contains(QStringLiteral("ausgegeben!")));
    // A script that fails must not take the settings with it: the server name typed before the
    // click is in the ini all the same.
    EXPECT_EQ(stored(QString(), true).cserver, QStringLiteral("srv03"));
}

TEST_F(SqlParamsFormsTest, MsSqlFormOnAGivenSectionHidesTheScriptAndMarksTheSection)
{
    // The blanks around the name are there to be trimmed, as the next check shows; otherwise the
    // settings would land in a different section.
    auto *f = open(new frmmssqlparams(QStringLiteral(" ODBC-Connection ")));
    EXPECT_EQ(f->cinisect, QStringLiteral("ODBC-Connection"));
    EXPECT_FALSE(f->cmdScript->isVisibleTo(f));
    EXPECT_FALSE(f->cmdTest->isVisibleTo(f));
    EXPECT_FALSE(f->txtDBPath->isVisibleTo(f));
    EXPECT_FALSE(f->lblDBPath->isVisibleTo(f));
    EXPECT_TRUE(f->txtOSID->isVisibleTo(f));
    EXPECT_TRUE(renderPng(f, QStringLiteral("frmmssqlparams-section")));
    typeInto(f->txtServer, QStringLiteral("live"), After::Stay);
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    EXPECT_EQ(ini.get(QStringLiteral("ODBC-Connection"), QStringLiteral("SQLDBMS")), QStringLiteral("MSSQL"));
    EXPECT_EQ(stored(QStringLiteral("ODBC-Connection")).cserver, QStringLiteral("live"));
    // The MS SQL form's usual section stays empty, since the given section takes its place. A key
    // that is absent reads as an empty string.
    EXPECT_EQ(ini.get(QStringLiteral("MSSQL-ODBC-Connection"), QStringLiteral("PAR1")), QString());
}

TEST_F(SqlParamsFormsTest, DataTestRunsTheLocalCheckAndTheRepairOnARightClick)
{
    int local = 0, repair = 0;
    // Both hooks count into local variables captured by reference, so they may be called only
    // while this test body runs.
    dataHooks().localDateTest = [&] { ++local; };
    dataHooks().badReferenceRepair = [&] { ++repair; };
    auto *f = open(new frmmssqlparams);
    QTest::mouseClick(f->cmdTest, Qt::LeftButton);
    EXPECT_EQ(local, 1);
    EXPECT_EQ(repair, 0);
    QContextMenuEvent rc(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(f->cmdTest, &rc);
    EXPECT_EQ(repair, 1);
    // Still 1, so the right click ran the repair without starting the local check again.
    EXPECT_EQ(local, 1);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(SqlParamsFormsTest, FormsOpenByNameAsModalDialogs)
{
    FormFactory factory;
    registerSqlParamsForms(factory);
    // The registry holds a pointer to the factory, which is declared first and so destroyed last.
    FormsRegistry registry(&factory);
    QStringList seen;
    const auto closeWith = [&](const char *button) {
        // doform() blocks until the dialog closes, so the click is queued beforehand and runs in
        // the dialog's own event loop. The button name is captured by value because closeWith()
        // has returned by then.
        QTimer::singleShot(0, [&seen, button] {
            QWidget *dlg = QApplication::activeModalWidget();
            ASSERT_NE(dlg, nullptr);
            seen << dlg->windowTitle();
            // The form sits inside the dialog as a child. Searching for the base class finds the
            // MS SQL form too.
            auto *f = dlg->findChild<frmsqlparams *>();
            ASSERT_NE(f, nullptr);
            seen << f->cinisect;
            clickButton(dlg, QString::fromLatin1(button));
        });
    };
    closeWith("cmdCancel");
    // A cancelled dialog returns a null value, one closed with OK returns true.
    EXPECT_TRUE(registry.doform(QStringLiteral("frmsqlparams")).isNull());
    closeWith("cmdOK");
    // The name is in capitals to show that the lookup ignores case; the argument becomes the
    // section.
    EXPECT_TRUE(registry.doform(QStringLiteral("FRMMSSQLPARAMS"), {Value(QStringLiteral("Test-Connection"))})
                    .toBool());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Optionen zur Anbindung einer SQL-Datenbank per ODBC"),
                                 QStringLiteral("ODBC-Connection"),
                                 QStringLiteral("Optionen zur Anbindung einer MS-SQL-Datenbank per ODBC"),
                                 QStringLiteral("Test-Connection")}));
    EXPECT_EQ(ini.get(QStringLiteral("Test-Connection"), QStringLiteral("SQLDBMS")), QStringLiteral("MSSQL"));
    EXPECT_EQ(ini.get(QStringLiteral("ODBC-Connection"), QStringLiteral("PAR1")), QString());
}

} // namespace
} // namespace kita::test
