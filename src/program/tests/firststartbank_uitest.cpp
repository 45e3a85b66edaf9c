// A new installation's first start: the region version from its choice, a cancelled
// choice that does not end the start, and the bank directory of ktoblzcheck offered
// and read.

#include "app/xapplication.h"
#include "data/bankkit.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/menu/forms/mainmenu.h"
#include "program/menu/forms/menuinstall.h"
#include "program/tests/firststartdialogs.h"
#include "support/atmainwindow.h"
#include "support/widgets.h"
#include "ui/forms/mainwindow.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/hookregistry.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

const QString kAdminPassword = QStringLiteral("Sonne#2026x");
const QString kPassword = QStringLiteral("Kita!Mond25");

// The dialogs of a new installation's first start: the administrator password, the
// first user, the first client and the region version (cancelled without a region).
void answerTheFirstStart(const QString &region)
{
    whenModalTitled(QStringLiteral("Administratorpasswort festlegen"), [](QWidget *w) {
        typeInto(w, QStringLiteral("txtPasswort"), kAdminPassword);
        typeInto(w, QStringLiteral("txtBestaetigung"), kAdminPassword);
        whenModalTitled(QStringLiteral("Programmbenutzer registrieren"), [](QWidget *nu) {
            typeInto(nu, QStringLiteral("txtUserName"), QStringLiteral("anna"));
            typeInto(nu, QStringLiteral("txtName"), QStringLiteral("Anna Beispiel"));
            typeInto(nu, QStringLiteral("txtNewPW"), kPassword);
            typeInto(nu, QStringLiteral("txtConfirmPW"), kPassword);
            whenModalTitled(QStringLiteral("Benutzerdaten bestätigen"), [](QWidget *confirm) {
                clickButton(confirm, QStringLiteral("Benutzerdaten übernehmen"));
            });
            clickButton(nu, QStringLiteral("cmdOK"));
        });
        clickButton(w, QStringLiteral("cmdOK"));
    });
    whenModalTitled(
        QStringLiteral("Mandant hinzufügen"),
        [](QWidget *w) {
            typeInto(w, QStringLiteral("txtEinrichtng"), QStringLiteral("Kita Sonnenschein"));
            typeInto(w, QStringLiteral("txtName"), QStringLiteral("Kindergarten Sonnenschein"));
            typeInto(w, QStringLiteral("txtId"), QStringLiteral("SONNE"));
            clickButton(w, QStringLiteral("cmdOK"));
        },
        1500);
    whenModalTitled(
        QStringLiteral("Gebietsversion auswählen"),
        [region](QWidget *w) {
            auto *list = control<QListWidget>(w, QStringLiteral("lstDioezesen"));
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toString() == region)
                    list->setCurrentRow(i);
            clickButton(w, region.isEmpty() ? QStringLiteral("cmdCancel") : QStringLiteral("cmdOK"));
        },
        1500);
}

class FirstStartBank : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = prepareInstallation(dir.path() + QStringLiteral("/inst"));
        ASSERT_FALSE(home.isEmpty());
    }
    void TearDown() override { currentUser() = xuser(); }

    int start(std::function<void()> act = {})
    {
        ProgramRoot root(true);
        // Two years after the installed bank file: its age is known to the test, whatever
        // the machine's date.
        const QDateTime now(blzFileDate(installedBlzFile()).addYears(2), QTime(9, 0));
        root.clock = [now] { return now; };
        ScopedPrompter scoped(&prompter);
        atTheMainWindow(act);
        return root.run(home, QString(), QString());
    }

    static void login(const QString &name, const QString &password)
    {
        whenModal([name, password](QWidget *w) {
            typeInto(w, QStringLiteral("txtName"), name);
            typeInto(w, QStringLiteral("txtPasswort"), password, After::Stay);
            clickButton(w, QStringLiteral("cmdOK"));
        });
    }

    QString systemValue(const QString &sql) { return systemValueAt(home, sql); }

    QTemporaryDir dir;
    QString home;
    ScriptedPrompter prompter;
};

} // namespace

// Cancelling the region choice does not end the first start: the user works as
// "Sonstige" and is asked again at the next start. The first start reads the bank
// file of ktoblzcheck when told to; a later start neither offers it again nor shows a
// box, and the status bar says how old the directory is.
TEST_F(FirstStartBank, TheFirstStartTakesTheInstalledBankDirectoryAndGoesOnWithoutRegion)
{
    const QString installed = installedBlzFile();
    ASSERT_FALSE(installed.isEmpty());
    answerTheFirstStart(QString());
    prompter.expectChoice(QStringLiteral("Bankleitzahlenverzeichnis ist leer"), QStringLiteral("E"))
        .expectMessage(QStringLiteral(" Banken importiert!"));
    // The main window of that start no longer says that the directory is empty.
    QString shown = QStringLiteral("no main window");
    ASSERT_EQ(start([&shown] {
                  QApplication::processEvents();
                  if (MainWindow *main = MainWindow::instance())
                      shown = main->statusNotice();
              }),
              0);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("leer")) || shown == u"no main window") << shown.toStdString();
    EXPECT_EQ(systemValue(QStringLiteral("SELECT trim(coalesce(dioezese, '')) FROM sys.sysuse")), QString());
    EXPECT_GT(systemValue(QStringLiteral("SELECT COUNT(*) FROM sys.sysblz")).toInt(), 1000);
    const QDate stand = blzFileDate(installed);
    EXPECT_EQ(QSettings(home + QStringLiteral("system/bankverzeichnis.ini"), QSettings::IniFormat)
                  .value(QStringLiteral("Bankleitzahlen/Stand"))
                  .toString(),
              stand.toString(Qt::ISODate));

    // The next start: the login, the region asked again, no bank question.
    whenModal([](QWidget *w) {
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("anna"));
        typeInto(w, QStringLiteral("txtPasswort"), kPassword, After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    bool asked = false;
    whenModalTitled(QStringLiteral("Gebietsversion auswählen"), [&asked](QWidget *w) {
        asked = true;
        clickButton(w, QStringLiteral("cmdOK"));
    });
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(systemValue(QStringLiteral("SELECT dioezese FROM sys.sysuse")), QStringLiteral("T"));
    EXPECT_TRUE(
        statusBarText().startsWith(QStringLiteral("Das Bankleitzahlenverzeichnis vom %1 ist älter als "
                                                  "ein Jahr")
                                       .arg(stand.toString(QStringLiteral("dd.MM.yyyy")))))
        << statusBarText().toStdString();
}

namespace {

// A first start that declines the bank directory does not lose it: each start of the
// administrator offers it again while it is empty, and the administration menu reads it at
// any time; a user's start is not asked.
TEST_F(FirstStartBank, TheAdministratorIsOfferedTheEmptyBankDirectoryAgainAndFindsItInTheMenu)
{
    ASSERT_FALSE(installedBlzFile().isEmpty());
    answerTheFirstStart(QStringLiteral("K"));
    // The offer names the system folder the directory is read from, which every workstation
    // of the installation shares.
    prompter.expectChoice(QStringLiteral("geprüft. Es wird aus dem Systemordner '%1' gelesen.\n\n")
                              .arg(QDir::toNativeSeparators(home + QStringLiteral("system"))),
                          QStringLiteral("S"));
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(systemValue(QStringLiteral("SELECT COUNT(*) FROM sys.sysblz")), QStringLiteral("0"));

    // The administrator's start offers it again: declined, then read from the menu.
    login(QStringLiteral("SYSADMIN"), kAdminPassword);
    prompter.expectInput(QStringLiteral("Geben Sie das Diözesankennzeichen an."), QStringLiteral("K"));
    prompter.expectChoice(QStringLiteral("Bankleitzahlenverzeichnis ist leer"), QStringLiteral("S"));
    QStringList entries;
    ASSERT_EQ(start([this, &entries] {
                  EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
                  prompter
                      .expectChoice(QStringLiteral("Soll die Bankleitzahlendatei der Bundesbank"),
                                    QStringLiteral("E"))
                      .expectMessage(QStringLiteral(" Banken importiert!"));
                  for (QAction *a : programMainMenu()->popup(QStringLiteral("popadmin"))->actions()) {
                      entries << a->text().remove(u'&');
                      if (a->text().remove(u'&') == u"Bankleitzahlenverzeichnis einlesen")
                          a->trigger();
                  }
              }),
              0);
    EXPECT_TRUE(entries.contains(QStringLiteral("Bankleitzahlenverzeichnis einlesen")))
        << entries.join(u'|').toStdString();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_GT(systemValue(QStringLiteral("SELECT COUNT(*) FROM sys.sysblz")).toInt(), 1000);

    // The user's start: the directory is there, nothing is asked.
    login(QStringLiteral("anna"), kPassword);
    ASSERT_EQ(start(), 0);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_FALSE(statusBarText().contains(QStringLiteral("Bankleitzahlenverzeichnis ist leer")));
}

// The directory read from the administration menu takes effect at once: the status bar no
// longer says that it is empty (the notice of the start) or that the bank list found no bank
// (the list's, over the start's notice), and the house-bank form fills the bank's name and
// BIC from the IBAN, both where the account check confirms the IBAN and where only the
// directory knows the bank.
TEST_F(FirstStartBank, TheDirectoryReadFromTheMenuLeavesNoEmptyNoticeAndFillsTheHouseBank)
{
    const struct
    {
        bool list;
        const char *notice;
    } rows[] = {{false, "das Bankleitzahlenverzeichnis ist leer"}, {true, "Keine Banken gefunden."}};
    // An account of Commerzbank that its check method takes, and one that it does not.
    const char *const ibans[] = {"DE89 3704 0044 0532 0130 00", "DE14 3704 0044 1234 5678 90"};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.notice);
        // Each row a new installation, as on a machine of its own: nothing of the row before
        // (its user, region and group) stays with the program's modules.
        ScopedHooks rowState;
        QTemporaryDir rowDir;
        ASSERT_TRUE(rowDir.isValid());
        home = prepareInstallation(rowDir.path() + QStringLiteral("/inst"));
        ASSERT_FALSE(home.isEmpty());
        answerTheFirstStart(QStringLiteral("K"));
        prompter.expectChoice(QStringLiteral("Bankleitzahlenverzeichnis ist leer"), QStringLiteral("S"));
        ASSERT_EQ(start(), 0);
        login(QStringLiteral("SYSADMIN"), kAdminPassword);
        prompter.expectInput(QStringLiteral("Geben Sie das Diözesankennzeichen an."), QStringLiteral("K"));
        prompter.expectChoice(QStringLiteral("Bankleitzahlenverzeichnis ist leer"), QStringLiteral("S"));
        QString before, after;
        QList<QStringList> filled;
        ASSERT_EQ(start([&] {
                      MainWindow *main = MainWindow::instance();
                      ASSERT_NE(main, nullptr);
                      if (r.list) {
                          formsRegistry().doform(QStringLiteral("sysdliblz"));
                          QApplication::processEvents();
                      }
                      before = main->statusNotice();
                      prompter
                          .expectChoice(QStringLiteral("Soll die Bankleitzahlendatei der Bundesbank"),
                                        QStringLiteral("E"))
                          .expectMessage(QStringLiteral(" Banken importiert!"));
                      for (QAction *a : programMainMenu()->popup(QStringLiteral("popadmin"))->actions())
                          if (a->text().remove(u'&') == u"Bankleitzahlenverzeichnis einlesen")
                              a->trigger();
                      for (int i = 0; i < 3; ++i)
                          QApplication::processEvents();
                      after = main->statusNotice();
                      for (const char *iban : ibans) {
                          whenModal([&filled, iban](QWidget *d) {
                              typeInto(d, QStringLiteral("txtKonto"), QStringLiteral("Girokonto"));
                              typeInto(d, QStringLiteral("txtIBAN"), QString::fromLatin1(iban));
                              QStringList boxes;
                              for (const char *n : {"txtBLZ", "txtName", "txtBIC"})
                                  boxes << control<QLineEdit>(d, QString::fromLatin1(n))->text();
                              filled << boxes;
                              // Stored whatever was filled, so that the form closes without a
                              // question.
                              typeInto(d, QStringLiteral("txtName"), QStringLiteral("Commerzbank"));
                              typeInto(d, QStringLiteral("txtBIC"), QStringLiteral("COBADEFFXXX"));
                              clickButton(d, QStringLiteral("cmdOK"));
                          });
                          formsRegistry().doform(
                              QStringLiteral("sysdemHausbankExt"),
                              {Value(QStringLiteral("~NEW~")), Value(appContext().clientNumber())});
                      }
                  }),
                  0);
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(before.contains(QString::fromLatin1(r.notice))) << before.toStdString();
        EXPECT_FALSE(after.contains(QStringLiteral("Keine Banken gefunden."))) << after.toStdString();
        EXPECT_FALSE(after.contains(QStringLiteral("ist leer"))) << after.toStdString();
        ASSERT_EQ(filled.size(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(ibans[i]);
            ASSERT_EQ(filled[i].size(), 3);
            EXPECT_EQ(filled[i][0], QStringLiteral("370 400 44"));
            EXPECT_FALSE(filled[i][1].trimmed().isEmpty());
            EXPECT_EQ(filled[i][2], QStringLiteral("COBADEFFXXX"));
        }
        currentUser() = xuser();
    }
}

} // namespace
