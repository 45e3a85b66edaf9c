// The system administrator's interactive login on a fresh installation: the region of the
// session is typed at every login.

#include "app/xapplication.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "program/tests/firststartdialogs.h"
#include "support/atmainwindow.h"
#include "support/programprocess.h"
#include "support/widgets.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

const QString kAdminPassword = QStringLiteral("Sonne#2026x");
const QString kPassword = QStringLiteral("Kita!Mond25");
const QString kBankOffer = QStringLiteral("Das Bankleitzahlenverzeichnis ist leer");

class AdministratorRegion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = prepareInstallation(dir.path() + QStringLiteral("/inst"));
        ASSERT_FALSE(home.isEmpty());
    }
    void TearDown() override { currentUser() = xuser(); }

    // Runs the program windowed on the installation, with the prompts scripted.
    int start(QString *region = nullptr)
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow([region] {
            if (region)
                *region = currentUser().cdioezese;
        });
        return root.run(home, QString(), QString());
    }

    QString systemValue(const QString &sql) { return systemValueAt(home, sql); }

    // The first start of the installation as its user does it: the passwords, the first
    // client of these names, the second region of the list, the bank directory skipped.
    void firstStart(const QString &facility, const QString &name, const QString &id)
    {
        answerFirstStartDialogs(kAdminPassword, kPassword);
        whenModalTitled(
            QStringLiteral("Mandant hinzufügen"),
            [=](QWidget *w) {
                typeInto(w, QStringLiteral("txtEinrichtng"), facility);
                typeInto(w, QStringLiteral("txtName"), name);
                typeInto(w, QStringLiteral("txtId"), id);
                clickButton(w, QStringLiteral("cmdOK"));
            },
            1500);
        whenModalTitled(
            QStringLiteral("Gebietsversion auswählen"),
            [](QWidget *w) {
                control<QListWidget>(w, QStringLiteral("lstDioezesen"))->setCurrentRow(1);
                clickButton(w, QStringLiteral("cmdOK"));
            },
            1500);
        prompter.expectChoice(kBankOffer, QStringLiteral("S"));
        ASSERT_EQ(start(), 0);
        ASSERT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }

    QTemporaryDir dir;
    QString home;
    ScriptedPrompter prompter;
};

} // namespace

// A fresh installation, its region chosen at the first start: at every interactive login the
// system administrator types the region of the session into the box that asks for it, which
// takes it trimmed and in capitals and leaves the installation's own; an empty answer ends
// the login before the main window.
TEST_F(AdministratorRegion, TheAdministratorTypesTheRegionAtEveryLogin)
{
    ASSERT_NO_FATAL_FAILURE(firstStart(QStringLiteral("Kita Sonnenschein"),
                                       QStringLiteral("Kindergarten Sonnenschein"), QStringLiteral("SONNE")));
    ASSERT_EQ(systemValue(QStringLiteral("SELECT dioezese FROM sys.sysuse")), QStringLiteral("K"));

    const QString asked = QStringLiteral("Geben Sie das Diözesankennzeichen an.");
    const struct
    {
        const char *answer;
        const char *region; // "" when the login ends
    } cases[] = {{" t ", "T"}, {"k", "K"}, {"", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        whenModal([](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Benutzeranmeldung"));
            typeInto(w, QStringLiteral("txtName"), QStringLiteral("SYSADMIN"));
            typeInto(w, QStringLiteral("txtPasswort"), kAdminPassword, After::Stay);
            clickButton(w, QStringLiteral("cmdOK"));
        });
        prompter.expectInput(asked, QString::fromLatin1(c.answer));
        const bool works = *c.region != 0;
        if (works)
            prompter.expectChoice(kBankOffer, QStringLiteral("S"));
        else
            prompter.expectMessage(QStringLiteral(
                "Ohne Diözesankennzeichen ist keine Anmeldung als Systemadministrator möglich."));
        QString region = QStringLiteral("no main window");
        const int rc = start(&region);
        EXPECT_EQ(rc == 0, works) << rc;
        EXPECT_EQ(region, works ? QString::fromLatin1(c.region) : QStringLiteral("no main window"));
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString()
                                          << "\npending: " << prompter.pending().join(u'\n').toStdString();
        // The box offers the region of the first start.
        const auto box =
            std::find_if(prompter.prompts().cbegin(), prompter.prompts().cend(), [&](const auto &p) {
                return p.kind == ScriptedPrompter::Kind::Input && p.text == asked;
            });
        ASSERT_NE(box, prompter.prompts().cend());
        EXPECT_EQ(box->defaultText, QStringLiteral("K"));
        currentUser() = xuser();
    }
    // The answers were the sessions': the installation keeps the region of its first start.
    EXPECT_EQ(systemValue(QStringLiteral("SELECT dioezese FROM sys.sysuse")), QStringLiteral("K"));
}

// The first start of a new installation, done as its user does it, leaves it ready for the
// unattended jobs: the base client group carries the region chosen there and has the first
// client, and a batch backup logs in as the batch account and runs.
TEST_F(AdministratorRegion, ABatchJobRunsOnceTheFirstStartWasDone)
{
    ASSERT_NO_FATAL_FAILURE(firstStart(QStringLiteral("Kita Şafak"), QStringLiteral("Kindergarten Şafak"),
                                       QStringLiteral("SAFAK")));
    EXPECT_EQ(systemValue(QStringLiteral("SELECT mangrpnr || '|' || trim(dioezese) FROM sys.sysmgr")),
              QStringLiteral("1|K"));
    EXPECT_EQ(systemValue(QStringLiteral("SELECT group_concat(mannr || '|' || mangrpnr) FROM sys.sysmgm")),
              QStringLiteral("1|1"));

    QByteArray output;
    EXPECT_EQ(runProgram(programEnvironment(home, dir.path() + QStringLiteral("/run"), ProgramDisplay::None),
                         {QStringLiteral("/s"), QStringLiteral("backup:")}, output),
              0)
        << output.constData();
    const QString log = silentLog(home);
    EXPECT_TRUE(log.contains(QStringLiteral("Anmeldung als Batch-Benutzer 99999 (Systemadministrator)")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Die Anmeldung als Batch-Benutzer ist nicht möglich")))
        << log.toStdString();
}
