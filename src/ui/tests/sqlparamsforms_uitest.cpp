// The two settings forms of the SQL-server connection, driven by keys and clicks:
// what reaches the system ini (encrypted), what the password box shows after saving,
// the migration scripts written from the MS SQL form, cancelling, and opening by name.

#include "app/xprofile.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/migration.h"
#include "data/systables.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/forms/sqlparamsforms.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTest>
#include <QTimer>

namespace kita::test {
namespace {

// Nine characters that do not occur in the labels or test data, so finding them in the ini or in a
// script means the password itself got there.
const QString kPassword = QStringLiteral("Geh31m#pw");
// Eight asterisks whatever was stored: the nine-character test password shows the same mask, so
// the box does not give away its length.
const QString kMask = QStringLiteral("********");
// What OK says of the live connection's settings: the open connection keeps its own.
const QString kNextStart =
    QStringLiteral("Die Einstellungen wurden gespeichert. Sie gelten ab dem nächsten Start des Programms.");

// A file that is missing or cannot be opened comes back as an empty array. A check that some text
// is absent would then pass too, so it needs a check for present text beside it.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds one ini, one factory and at most one open form. A test opens the form with open(), reaches
// its controls through c() and reads the result with stored() or iniText(), so what it checks
// comes from the file and not from the widgets.
class SqlParamsFormsTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        // The steps below work on ctx, dir and db() of the base fixture, so its set-up comes
        // first; the tables must in turn exist before the row goes into sys.reg.
        ClientFixture::SetUp();
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
        registerSystemTables();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(createSystemTables(db())) << db().lastError().toStdString();
        // One row gives the migration script data to write; the MS SQL test looks for its "--
        // DATA: reg" line.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.reg (idnr, reftype, refnr, sect, grup, name, value, "
                                     "comment, anldat, anluser) VALUES (1, 'S', 0, 'ALLG', 'PFAD', "
                                     "'Ablage', 'C:\\Daten', '', '2025-01-02 08:15:00', 7)")));
        ini.cinifilename = dir.file(QStringLiteral("diva.ini"));
        // The forms are created without a profile argument and get it through this hook. It points
        // at the fixture's own object, so a test that changes ini.cinifilename later also
        // redirects the forms.
        dataHooks().sqlParamsProfile = &ini;
        group = dir.path() + QStringLiteral("/group");
        // The folder has to exist before a script can be written into it; the no-templates folder
        // below is never created.
        QDir().mkpath(group);
        // The scripts go to the client group's folder; the system folder has no templates.
        ctx.setFolder(u'g', group);
        ctx.setFolder(u's', dir.path() + QStringLiteral("/no-templates"));
        registerSqlParamsForms(factory);
    }
    void TearDown() override
    {
        // The pointer is null when the window has already deleted itself, and deleting null does
        // nothing. The prompts are looked at afterwards, so one raised while the form is destroyed
        // counts too.
        delete form;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }

    // The form's window as doform makes it, shown without running it.
    QWidget *open(const QString &name, const QList<Value> &params = {})
    {
        // The previous window goes first. Values seen after a second open() were therefore loaded
        // anew and are not left over in old widgets.
        delete form;
        ManagedForm *made = factory.create(name, params);
        // EXPECT instead of ASSERT, because ASSERT can only be used in functions returning void; a
        // failed creation ends in the null return below.
        EXPECT_NE(made, nullptr);
        form = made ? qobject_cast<QWidget *>(made->object()) : nullptr;
        if (!form)
            return nullptr;
        form->show();
        // Simulated keys depend on focus, so the window is made active and waited for before a
        // test types into it.
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return form;
    }
    // Looks the control up in the current form at each call, so no pointer from a form that open()
    // has replaced is used again.
    template <class T = QWidget> T *c(const char *name)
    {
        return control<T>(form, QString::fromLatin1(name));
    }
    // A closed window may be deleted or merely hidden; both count.
    bool closed() { return form.isNull() || form->isHidden(); }
    // Fills every box as a user does.
    void fill()
    {
        typeInto(c("txtServer"), QStringLiteral("srv01\\SQLEXPRESS"), After::Stay);
        // Typed into the combo box's inner line edit, which Qt provides only for an editable box.
        typeInto(c<QComboBox>("cboODBCDriver")->lineEdit(), QStringLiteral("FreeTDS"), After::Stay);
        typeInto(c("txtUser"), QStringLiteral("verwaltung"), After::Stay);
        typeInto(c("txtPassword"), kPassword, After::Stay);
        typeInto(c("txtDatabase"), QStringLiteral("kitadb"), After::Stay);
        // Differs from the 16387 that the MS SQL form shows at first, so a stored 3 proves that
        // the entry was taken over and not the preset.
        typeInto(c("txtOptions"), QStringLiteral("3"), After::Stay);
    }
    // Reads through a fresh object, so nothing remembered by a form can hide a failed save. An
    // empty section together with mssql reads the place where the MS SQL form stores when it is
    // opened without a section.
    xsqlparams stored(const QString &section, bool mssql = false)
    {
        xsqlparams p(section, mssql);
        p.initoptionen(ini);
        return p;
    }
    QString iniText() { return QString::fromUtf8(fileBytes(ini.cinifilename)); }

    xprofile ini;
    QString group;
    FormFactory factory;
    // Becomes null by itself when the window is deleted, which closed() and TearDown rely on.
    QPointer<QWidget> form;
};

// Four rounds on the same ini, each starting from what the one before stored: first entry, server
// changed with the password untouched, new password, password erased. Their order matters.
TEST_F(SqlParamsFormsTest, GenericFormStoresEncryptedAndNeverShowsThePasswordAgain)
{
    open(QStringLiteral("frmsqlparams"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Optionen zur Anbindung einer SQL-Datenbank per ODBC"));
    EXPECT_EQ(c<QLineEdit>("txtPassword")->echoMode(), QLineEdit::Password);
    EXPECT_GT(c<QComboBox>("cboODBCDriver")->count(), 1); // the shipped driver list after the empty row
    fill();
    EXPECT_TRUE(renderPng(form, QStringLiteral("frmsqlparams")));
    // Announced before the click, because the click runs the whole save, message included, before
    // it returns.
    prompter.expectMessage(kNextStart);
    QTest::mouseClick(c<QPushButton>("cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(closed());

    const QString text = iniText();
    EXPECT_TRUE(text.contains(QStringLiteral("[ODBC-Connection]")));
    // The generic form leaves out the SQLDBMS key, which the MS SQL form writes to mark its
    // section.
    EXPECT_FALSE(text.contains(QStringLiteral("SQLDBMS")));
    // The server is searched by its part before the backslash, so the way a backslash is written
    // cannot hide it. The options value 3 is left out, since a single digit may turn up in
    // encrypted text by chance.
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
    open(QStringLiteral("frmsqlparams"));
    EXPECT_EQ(c<QLineEdit>("txtServer")->text(), QStringLiteral("srv01\\SQLEXPRESS"));
    EXPECT_EQ(c<QComboBox>("cboODBCDriver")->currentText(), QStringLiteral("FreeTDS"));
    EXPECT_EQ(c<QLineEdit>("txtPassword")->text(), kMask);
    QTest::mouseClick(c("lblPassword"), Qt::LeftButton);
    EXPECT_EQ(c<QLineEdit>("txtPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(c<QLineEdit>("txtPassword")->text(), kMask);
    EXPECT_TRUE(renderPng(form, QStringLiteral("frmsqlparams-reopened")));
    typeInto(c("txtServer"), QStringLiteral("srv02"), After::Stay);
    prompter.expectMessage(kNextStart);
    QTest::keyClick(c("txtServer"), Qt::Key_Return); // the default button
    EXPECT_EQ(stored(QStringLiteral("ODBC-Connection")).cserver, QStringLiteral("srv02"));
    // Saving with an untouched box must not store the eight asterisks as the new password.
    EXPECT_EQ(stored(QStringLiteral("ODBC-Connection")).cpassword, kPassword);

    // A new entry replaces the mask at the first key; the label shows what was typed.
    open(QStringLiteral("frmsqlparams"));
    typeInto(c("txtPassword"), QStringLiteral("neu1"), After::Stay);
    EXPECT_EQ(c<QLineEdit>("txtPassword")->text(), QStringLiteral("neu1"));
    QTest::mouseClick(c("lblPassword"), Qt::LeftButton);
    EXPECT_EQ(c<QLineEdit>("txtPassword")->echoMode(), QLineEdit::Normal);
    prompter.expectMessage(kNextStart);
    QTest::mouseClick(c<QPushButton>("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(stored(QStringLiteral("ODBC-Connection")).cpassword, QStringLiteral("neu1"));

    // Erasing the mask stores an empty password.
    open(QStringLiteral("frmsqlparams"));
    c("txtPassword")->setFocus();
    // One key empties the whole box. An ordinary line edit with the cursor at the end would keep
    // seven of the eight asterisks.
    QTest::keyClick(c("txtPassword"), Qt::Key_Backspace);
    EXPECT_EQ(c<QLineEdit>("txtPassword")->text(), QString());
    prompter.expectMessage(kNextStart);
    QTest::mouseClick(c<QPushButton>("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(stored(QStringLiteral("ODBC-Connection")).cpassword, QString());
    // TearDown checks only for unexpected prompts; an announced message that never came shows up
    // here.
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
}

// The connection that could not be opened asks through editsqlparams and tries the stored
// settings at once: OK says nothing of a later start there. A system ini that cannot be
// written is said, not passed over.
TEST_F(SqlParamsFormsTest, OkSaysWhenTheSettingsHoldAndWhenTheyCouldNotBeStored)
{
    FormsRegistry &registry = formsRegistry();
    FormFactory *before = registry.factory();
    // editsqlparams() takes no factory, so the global registry gets the fixture's one for this
    // test. Up to the restoring line the test body uses only EXPECT: an ASSERT would return early
    // and leave the registry with a factory that is destroyed with the test.
    registry.setFactory(&factory);
    QStringList seen;
    // The dialog blocks its caller, so the timer is set beforehand and fires inside the dialog's
    // event loop. The ASSERT leaves only the lambda, not the test.
    QTimer::singleShot(0, [&seen] {
        QWidget *dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        seen << dlg->windowTitle();
        typeInto(control<QWidget>(dlg, QStringLiteral("txtServer")), QStringLiteral("db.kita.local"),
                 After::Stay);
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    EXPECT_TRUE(editsqlparams());
    // Shows that the timer found the dialog and ran to the title, so the check for no messages
    // below is not passed by a dialog that never opened.
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(stored(QStringLiteral("ODBC-Connection")).cserver, QStringLiteral("db.kita.local"));
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();

    // The ini in a folder that is not there.
    ini.cinifilename = dir.path() + QStringLiteral("/fehlt/diva.ini");
    QTimer::singleShot(0, [] { clickButton(QApplication::activeModalWidget(), QStringLiteral("cmdOK")); });
    prompter.expectMessage(QStringLiteral("Die Einstellungen konnten nicht in die Datei '") +
                           QDir::toNativeSeparators(ini.cinifilename) +
                           QStringLiteral("' geschrieben werden."));
    // OK was clicked, yet the result is false: a failed write does not count as confirmed.
    EXPECT_FALSE(registry.doform(QStringLiteral("frmsqlparams")).toBool());
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    registry.setFactory(before);
}

TEST_F(SqlParamsFormsTest, CancelAndEscapeLeaveTheIniUnchanged)
{
    // Gives the ini real content first; with no file, the comparison at the end would only compare
    // two empty arrays.
    xsqlparams before(QString(), true);
    before.cserver = QStringLiteral("alt");
    before.cpassword = kPassword;
    ASSERT_TRUE(before.saveoptionen(ini));
    const QByteArray bytes = fileBytes(ini.cinifilename);

    open(QStringLiteral("frmmssqlparams"));
    fill();
    QTest::mouseClick(c<QPushButton>("cmdCancel"), Qt::LeftButton);
    EXPECT_TRUE(closed());
    open(QStringLiteral("frmsqlparams"));
    fill();
    QTest::keyClick(c("txtDatabase"), Qt::Key_Escape);
    EXPECT_TRUE(closed());
    // Compares bytes and not values, so writing the same settings again in another encrypted form
    // would fail as well.
    EXPECT_EQ(fileBytes(ini.cinifilename), bytes);
}

TEST_F(SqlParamsFormsTest, MsSqlScriptIsWrittenWithoutThePasswordAndTheSettingsStored)
{
    open(QStringLiteral("frmmssqlparams"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Optionen zur Anbindung einer MS-SQL-Datenbank per ODBC"));
    EXPECT_EQ(c<QLineEdit>("txtOptions")->text(), QStringLiteral("16387"));
    // These controls depend on how the form is opened: they are shown without a section and hidden
    // when one is given.
    for (const char *name : {"cmdScript", "cmdTest", "txtDBPath"})
        EXPECT_TRUE(c(name)->isVisibleTo(form)) << name;
    fill();
    QTest::mouseClick(c("lblPassword"), Qt::LeftButton); // only the generic form shows an entry
    EXPECT_EQ(c<QLineEdit>("txtPassword")->echoMode(), QLineEdit::Password);
    typeInto(c("txtDBPath"), QStringLiteral("D:\\Daten"), After::Stay);
    EXPECT_TRUE(renderPng(form, QStringLiteral("frmmssqlparams")));

    const QString msPath = group + QStringLiteral("/velnarkita-mssql-migration.sql");
    prompter.expectMessage(QStringLiteral("Das Migrations-Skript für MS-SQL wurde in die Datei\r\r") +
                           QDir::toNativeSeparators(msPath) + QStringLiteral("\r\rausgegeben!"));
    QTest::mouseClick(c<QPushButton>("cmdScript"), Qt::LeftButton);
    const QString ms = QStringDecoder("windows-1252").decode(fileBytes(msPath));
    EXPECT_TRUE(ms.contains(QStringLiteral("kitadb")));
    EXPECT_TRUE(ms.contains(QStringLiteral("D:\\Daten\\")));
    EXPECT_TRUE(ms.contains(QStringLiteral("-- DATA: reg")));
    // The three finds above prove that the script was read, so the missing password is not due to
    // an empty file.
    EXPECT_FALSE(ms.contains(kPassword));
    // Stored as OK stores, the form stays open and the password is masked again.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(c<QLineEdit>("txtPassword")->text(), kMask);
    EXPECT_TRUE(iniText().contains(QStringLiteral("SQLDBMS=MSSQL")));
    EXPECT_FALSE(iniText().contains(kPassword));
    EXPECT_EQ(stored(QString(), true).cpassword, kPassword);
    EXPECT_EQ(stored(QString(), true).coptions, QStringLiteral("3"));

    // A right click writes the MySQL script.
    const QString myPath = group + QStringLiteral("/velnarkita-mysql-migration.sql");
    prompter.expectMessage(QStringLiteral("Das Migrations-Skript für mySQL wurde in die Datei\r\r") +
                           QDir::toNativeSeparators(myPath) + QStringLiteral("\r\rausgegeben!"));
    // The button's second action hangs on the context menu event, which is sent directly here.
    // sendEvent returns after the event is handled, so the script can be read at once.
    QContextMenuEvent rc(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(c("cmdScript"), &rc);
    // The texts searched for are plain ASCII, so Latin-1 finds them in a UTF-8 file too.
    const QString my = QString::fromLatin1(fileBytes(myPath));
    EXPECT_TRUE(my.contains(QStringLiteral("kitadb")));
    EXPECT_FALSE(my.contains(kPassword));
    // Carriage returns are shown as ~ on failure, because a terminal would otherwise overwrite the
    // line.
    EXPECT_TRUE(prompter.pending().isEmpty())
        << prompter.texts().join(u'|').replace(u'\r', u'~').toStdString();
}

TEST_F(SqlParamsFormsTest, ParametersAreStoredEvenWhenTheScriptCannotBeCreated)
{
    // Neither the folder nor its parent exists, so the script file cannot be opened for writing.
    ctx.setFolder(u'g', dir.path() + QStringLiteral("/missing/folder"));
    open(QStringLiteral("frmmssqlparams"));
    typeInto(c("txtServer"), QStringLiteral("srv03"), After::Stay);
    prompter.expectMessage(QStringLiteral("konnte nicht erzeugt werden!"));
    QTest::mouseClick(c<QPushButton>("cmdScript"), Qt::LeftButton);
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_FALSE(prompter.texts().join(u'\n').contains(QStringLiteral("ausgegeben!")));
    // The settings are kept although the script failed: saving does not depend on its success.
    EXPECT_EQ(stored(QString(), true).cserver, QStringLiteral("srv03"));
}

TEST_F(SqlParamsFormsTest, MsSqlFormOnAGivenSectionHidesTheScriptAndMarksTheSection)
{
    // The blanks around the section are deliberate; the checks below read the section without
    // them.
    open(QStringLiteral("frmmssqlparams"), {Value(QStringLiteral(" ODBC-Connection "))});
    for (const char *name : {"cmdScript", "cmdTest", "txtDBPath", "lblDBPath"})
        EXPECT_FALSE(c(name)->isVisibleTo(form)) << name;
    EXPECT_TRUE(c("txtOSID")->isVisibleTo(form));
    EXPECT_TRUE(renderPng(form, QStringLiteral("frmmssqlparams-section")));
    typeInto(c("txtServer"), QStringLiteral("live"), After::Stay);
    QTest::mouseClick(c<QPushButton>("cmdOK"), Qt::LeftButton);
    // The section is used trimmed.
    EXPECT_EQ(iniGet(ini, QStringLiteral("ODBC-Connection"), QStringLiteral("SQLDBMS")),
              QStringLiteral("MSSQL"));
    // Read without the mssql flag: the marked section stays readable for the generic connection.
    EXPECT_EQ(stored(QStringLiteral("ODBC-Connection")).cserver, QStringLiteral("live"));
    EXPECT_EQ(iniGet(ini, QStringLiteral("MSSQL-ODBC-Connection"), QStringLiteral("PAR1")), QString());
}

TEST_F(SqlParamsFormsTest, DataTestRunsTheLocalCheckAndTheRepairOnARightClick)
{
    // Two counters, so that each click shows which hook ran and also that the other did not.
    int local = 0, repair = 0;
    dataHooks().localDateTest = [&] { ++local; };
    dataHooks().badReferenceRepair = [&] { ++repair; };
    open(QStringLiteral("frmmssqlparams"));
    QTest::mouseClick(c<QPushButton>("cmdTest"), Qt::LeftButton);
    EXPECT_EQ(local, 1);
    EXPECT_EQ(repair, 0);
    QContextMenuEvent rc(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(c("cmdTest"), &rc);
    EXPECT_EQ(repair, 1);
    EXPECT_EQ(local, 1);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SqlParamsFormsTest, FormsOpenByNameAsModalDialogs)
{
    // A registry of its own, so the global one stays untouched.
    FormsRegistry registry(&factory);
    QStringList seen;
    const auto closeWith = [&](const char *button) {
        // The button name is captured by value because closeWith has returned when the timer
        // fires; the list belongs to the test and outlives both dialogs.
        QTimer::singleShot(0, [&seen, button] {
            QWidget *dlg = QApplication::activeModalWidget();
            ASSERT_NE(dlg, nullptr);
            seen << dlg->windowTitle();
            clickButton(dlg, QString::fromLatin1(button));
        });
    };
    closeWith("cmdCancel");
    // Cancel gives a null value, OK gives true, so a caller can tell them apart. The upper-case
    // name below shows that forms are found regardless of case.
    EXPECT_TRUE(registry.doform(QStringLiteral("frmsqlparams")).isNull());
    closeWith("cmdOK");
    EXPECT_TRUE(registry.doform(QStringLiteral("FRMMSSQLPARAMS"), {Value(QStringLiteral("Test-Connection"))})
                    .toBool());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Optionen zur Anbindung einer SQL-Datenbank per ODBC"),
                                 QStringLiteral("Optionen zur Anbindung einer MS-SQL-Datenbank per ODBC")}));
    EXPECT_EQ(iniGet(ini, QStringLiteral("Test-Connection"), QStringLiteral("SQLDBMS")),
              QStringLiteral("MSSQL"));
    // The cancelled generic form left nothing in its own section.
    EXPECT_EQ(iniGet(ini, QStringLiteral("ODBC-Connection"), QStringLiteral("PAR1")), QString());
}

} // namespace
} // namespace kita::test
