// The user's first steps with the real program, in this process and offscreen: a new
// installation asks for the administrator password and the first user, who is then
// logged in; the next start asks for the login.

#include "app/xapplication.h"
#include "app/xprofile.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/tests/firststartdialogs.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/statuscontrol.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

const QString kAdminPassword = QStringLiteral("Sonne#2026x");
const QString kPassword = QStringLiteral("Kita!Mond25");

class FirstStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = prepareInstallation(dir.path() + QStringLiteral("/inst"));
        ASSERT_FALSE(home.isEmpty());
    }
    void TearDown() override { currentUser() = xuser(); }

    // A new installation has no bank directory: the start says in the status bar, not in
    // a box, that the bank-code checks are off.
    ScriptedPrompter &expectStart() { return prompter; }

    // Runs the program windowed on the installation, with the prompts scripted.
    int start()
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow(nullptr);
        return root.run(home, QString(), QString());
    }

    void setIni(const QString &file, const QString &section, const QString &key, const QString &value)
    {
        xprofile ini;
        ini.cinifilename = home + file;
        ASSERT_TRUE(iniSet(ini, section, key, Value(value)));
    }

    QString systemValue(const QString &sql) { return systemValueAt(home, sql); }

    QTemporaryDir dir;
    QString home;
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(FirstStart, AdministratorPasswordFirstUserThenTheLogin)
{
    // The first start: the administrator password, then the first user.
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Administratorpasswort festlegen"));
        typeInto(w, QStringLiteral("txtPasswort"), kAdminPassword);
        typeInto(w, QStringLiteral("txtBestaetigung"), kAdminPassword);
        EXPECT_TRUE(renderPng(w, QStringLiteral("sysfrmAdminPW")));
        whenModal([](QWidget *nu) {
            EXPECT_EQ(nu->windowTitle(), QStringLiteral("Programmbenutzer registrieren"));
            EXPECT_FALSE(control<QWidget>(nu, QStringLiteral("cboUserRoles"))->isVisible());
            typeInto(nu, QStringLiteral("txtUserName"), QStringLiteral("anna"));
            typeInto(nu, QStringLiteral("txtName"), QStringLiteral("Anna Beispiel"));
            // The password's rating appears without moving the buttons.
            QApplication::processEvents();
            const QPoint okAt = button(nu, QStringLiteral("cmdOK"))->mapTo(nu, QPoint());
            typeInto(nu, QStringLiteral("txtNewPW"), kPassword);
            EXPECT_TRUE(control<QLabel>(nu, QStringLiteral("lblPWQuality"))->isVisible());
            EXPECT_EQ(button(nu, QStringLiteral("cmdOK"))->mapTo(nu, QPoint()), okAt);
            typeInto(nu, QStringLiteral("txtConfirmPW"), kPassword);
            EXPECT_TRUE(renderPng(nu, QStringLiteral("sysfrmNewUser")));
            whenModal([](QWidget *confirm) {
                // The new password is masked, not shown in clear.
                const QString shown = control<QLabel>(confirm, QStringLiteral("lblPasswortText"))->text();
                EXPECT_FALSE(shown.contains(kPassword));
                EXPECT_EQ(shown, QString(kPassword.size(), QChar(0x25CF)));
                for (QLabel *l : confirm->findChildren<QLabel *>())
                    EXPECT_FALSE(l->text().contains(kPassword)) << l->objectName().toStdString();
                clickButton(confirm, QStringLiteral("Benutzerdaten übernehmen"));
            });
            clickButton(nu, QStringLiteral("cmdOK"));
        });
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // Then the installation's first client, in the client record form.
    whenModalTitled(
        QStringLiteral("Mandant hinzufügen"),
        [](QWidget *w) {
            typeInto(w, QStringLiteral("txtEinrichtng"), QStringLiteral("Kita Sonnenschein"));
            typeInto(w, QStringLiteral("txtName"), QStringLiteral("Kindergarten Sonnenschein"));
            typeInto(w, QStringLiteral("txtId"), QStringLiteral("SONNE"));
            clickButton(w, QStringLiteral("cmdOK"));
        },
        1500);
    // The region version is chosen from its names; the first start then offers the bank
    // directory, here declined.
    QStringList regions;
    whenModalTitled(
        QStringLiteral("Gebietsversion auswählen"),
        [&regions](QWidget *w) {
            auto *list = control<QListWidget>(w, QStringLiteral("lstDioezesen"));
            for (int i = 0; i < list->count(); ++i)
                regions << list->item(i)->text();
            list->setCurrentRow(1);
            clickButton(w, QStringLiteral("cmdOK"));
        },
        1500);
    prompter.expectChoice(QStringLiteral("Das Bankleitzahlenverzeichnis ist leer"), QStringLiteral("S"));
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(regions.size(), 9);
    EXPECT_EQ(regions.value(8), QStringLiteral("Sonstige (kommunal, ohne Diözese)"));
    EXPECT_EQ(systemValue(QStringLiteral("SELECT dioezese FROM sys.sysuse")), QStringLiteral("K"));
    EXPECT_TRUE(statusBarText().startsWith(
        QStringLiteral("BLZ und Kontonummernprüfverfahren konnten nicht initialisiert werden")))
        << statusBarText().toStdString();
    EXPECT_TRUE(
        statusBarText().contains(QStringLiteral("Administration > Bankleitzahlenverzeichnis einlesen")))
        << statusBarText().toStdString();
    // The installation's key file, made unasked by the first start.
    EXPECT_EQ(QFileInfo(home + QStringLiteral("installation.key")).size(), 32);
    EXPECT_EQ(systemValue(QStringLiteral("SELECT id FROM sys.sysman")), QStringLiteral("SONNE"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(systemValue(QStringLiteral(
                  "SELECT name || '|' || fullname || '|' || rolenr || '|' || mangrpnr FROM sys.sysuse")),
              QStringLiteral("anna|Anna Beispiel|100|1"));
    // Logged in and out again.
    EXPECT_FALSE(systemValue(QStringLiteral("SELECT lastlogout FROM sys.sysuse")).isEmpty());

    // The next start asks for the login, the workstation's default user only offered;
    // the user must change the password first.
    {
        Session s;
        ASSERT_TRUE(s.openSystem(home + QStringLiteral("system")));
        ASSERT_TRUE(s.connection().exec(QStringLiteral("UPDATE sys.sysuse SET pwtochange = 1")));
    }
    setIni(QStringLiteral("diva.ini"), QStringLiteral("Allgemein"), QStringLiteral("DefaultUser"),
           QStringLiteral("1"));
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Benutzeranmeldung"));
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtName"))->text(), QStringLiteral("anna"));
        EXPECT_TRUE(renderPng(w, QStringLiteral("sysfrmlogin")));
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("anna"));
        typeInto(w, QStringLiteral("txtPasswort"), QStringLiteral("Falsch#2026"), After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
        whenModal([](QWidget *pw) {
            EXPECT_EQ(pw->windowTitle(), QStringLiteral("Passwort ändern"));
            EXPECT_TRUE(renderPng(pw, QStringLiteral("sysfrmChangePW")));
            typeInto(pw, QStringLiteral("txtAlt"), kPassword);
            typeInto(pw, QStringLiteral("txtNeu"), QStringLiteral("abc12X"));      // weak
            typeInto(pw, QStringLiteral("txtNeu"), QStringLiteral("Kita!Mond26")); // one position differs
            typeInto(pw, QStringLiteral("txtNeu"), QStringLiteral("Kita!Stern7"));
            typeInto(pw, QStringLiteral("txtBestaetigung"), QStringLiteral("Kita!Stern7"));
            clickButton(pw, QStringLiteral("cmdOK"));
        });
        typeInto(w, QStringLiteral("txtPasswort"), kPassword, After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    expectStart()
        .expectMessage(QStringLiteral("Ihre Benutzerangaben sind nicht korrekt!"))
        .expectMessage(QStringLiteral("Das Passwort muss mindestens 8 Zeichen lang sein"))
        .expectMessage(QStringLiteral("Das neue Passwort unterscheidet sich zuwenig von dem Vorherigen!"));
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(systemValue(QStringLiteral("SELECT pwtochange FROM sys.sysuse")), QStringLiteral("0"));
    EXPECT_EQ(systemValue(QStringLiteral("SELECT COUNT(*) FROM sys.chlog WHERE type = 'LOGINF'")),
              QStringLiteral("1"));
    EXPECT_EQ(systemValue(QStringLiteral("SELECT COUNT(*) FROM sys.chlog WHERE type = 'LOGINERR'")),
              QStringLiteral("1"));

    // The new password logs in, the old one no more.
    whenModal([](QWidget *w) {
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("anna"));
        typeInto(w, QStringLiteral("txtPasswort"), kPassword, After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
        typeInto(w, QStringLiteral("txtPasswort"), QStringLiteral("Kita!Stern7"), After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    expectStart().expectMessage(QStringLiteral("Ihre Benutzerangaben sind nicht korrekt!"));
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();

    // With the login switched off the default user works without a password, with
    // that user's rights, and the change log says so.
    setIni(QStringLiteral("system/diva.ini"), QStringLiteral("Login"), QStringLiteral("UserLogin"),
           QStringLiteral("OFF"));
    expectStart();
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(systemValue(QStringLiteral("SELECT COUNT(*) FROM sys.chlog WHERE type = 'LOGIN' AND value LIKE "
                                         "'%Standardbenutzer ''anna''%'")),
              QStringLiteral("1"));

    // Without a valid default user the login form comes all the same; cancelled, the
    // start ends.
    setIni(QStringLiteral("diva.ini"), QStringLiteral("Allgemein"), QStringLiteral("DefaultUser"),
           QStringLiteral("7"));
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Benutzeranmeldung"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    expectStart();
    EXPECT_EQ(start(), 3);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}
