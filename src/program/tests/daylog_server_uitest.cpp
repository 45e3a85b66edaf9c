// The day log while the program works on an SQL server: the users to choose, the names
// its entries show and the entries are the server's, not those of the local system
// folder beside it.

#include "data/boenv.h"
#include "server/backendfixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/daylogform.h"
#include "ui/forms/dialogsinstall.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "users/usertables.h"

#include <QComboBox>
#include <QTextBrowser>

namespace kita::test {
namespace {

// Users 7 and 8 exist in both stores under the same number but with another full name, so each
// name shown tells which store it was read from.
class DayLogUsersOnServer : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        return {QStringLiteral("chlog"), QStringLiteral("sysman"), QStringLiteral("sysmgm"),
                QStringLiteral("sysuse")};
    }
    void SetUp() override
    {
        registerUserTables();
        BackendFixture::SetUp();
        // A failed or skipped base SetUp returns to this method and does not end it. Without the
        // check the seeding below would go on without a server.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The local system folder holds the same users under other names.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname) VALUES "
                                             "(7, 'ANNA', 'Anna Alt'), (8, 'BERT', 'Bert Bau')")));
        // Carl is on the server alone, so a list taken from the local folder would also be one
        // user short.
        ASSERT_TRUE(
            seedRows(QStringLiteral("sysuse"), QStringLiteral("usernr, name, fullname"),
                     {"7, 'ANNA', 'Anna Server'", "8, 'BERT', 'Bert Server'", "9, 'CARL', 'Carl Server'"}))
            << server().lastError().toStdString();
        ASSERT_TRUE(seedRows(QStringLiteral("sysman"), QStringLiteral("mannr, kname"), {"5, 'Sonne'"}))
            << server().lastError().toStdString();
        // One entry by each user, an hour apart on the same day, so that choosing a user visibly
        // swaps one for the other. Both belong to client 5, seeded above.
        ASSERT_TRUE(seedRows(QStringLiteral("chlog"),
                             QStringLiteral("idnr, refkey, ref2key, type, value, anldat, anluser, mnr"),
                             {"1, '', '', 'LOGIN', 'Anmeldung Anna', '2025-12-24 09:00:00', 7, 5",
                              "2, '', '', 'LOGIN', 'Anmeldung Bert', '2025-12-24 10:00:00', 8, 5"}))
            << server().lastError().toStdString();
        // User 8 is the one logged in, which is why the form starts with Bert chosen.
        app.nusernr = 8;
        installUiDialogs(nullptr);
        registerUiDialogForms(formFactory());
    }
    void TearDown() override
    {
        // Open forms are closed while the base class still holds the databases they work on.
        formsRegistry().closeallforms();
        BackendFixture::TearDown();
    }

    // Opens the log the way the program does, through the hook, and then looks the form up by
    // name. Returns null when no such form is open.
    sysfrmtagesprotokoll *open()
    {
        uiHooks().typeLogViewer(QString(), QStringLiteral("Titel"));
        const int n = formsRegistry().getformnr(QStringLiteral("sysfrmtagesprotokoll"));
        if (n < 1)
            return nullptr;
        QObject *o = formsRegistry().getformreference(n)->object();
        auto *f = qobject_cast<sysfrmtagesprotokoll *>(o);
        // The registered object is either the form itself or a window that contains it, so both
        // are tried.
        return f ? f : o->findChild<sysfrmtagesprotokoll *>();
    }

    TestProgram app;
};

TEST_P(DayLogUsersOnServer, TheUsersToChooseAreTheServersUsers)
{
    sysfrmtagesprotokoll *f = open();
    ASSERT_NE(f, nullptr);
    QStringList users;
    for (int i = 0; i < f->cboUser->count(); ++i)
        users << f->cboUser->itemText(i);
    // The first two choices are no rows of the seeded table. The server's three users follow in
    // the order of their numbers.
    EXPECT_EQ(users, QStringList({"- Alle Benutzer -", "Systemadministrator", "Anna Server", "Bert Server",
                                  "Carl Server"}));
    EXPECT_EQ(f->cboUser->currentText(), QStringLiteral("Bert Server"));
    EXPECT_TRUE(f->browser->toPlainText().contains(QStringLiteral("Anmeldung Bert")))
        << f->browser->toPlainText().toStdString();

    // Another user of the server, by the keyboard.
    f->cboUser->setFocus();
    // One step up from Bert, the fourth choice, leads to Anna, the third. The log has to follow
    // the key without a further click.
    QTest::keyClick(f->cboUser, Qt::Key_Up);
    EXPECT_EQ(f->cboUser->currentText(), QStringLiteral("Anna Server"));
    const QString shown = f->browser->toPlainText();
    // The check for Anna's entry keeps the next one meaningful: an empty browser would not contain
    // Bert's either.
    EXPECT_TRUE(shown.contains(QStringLiteral("Anmeldung Anna"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Anmeldung Bert"))) << shown.toStdString();
    // The entry names its user as the server knows her.
    EXPECT_TRUE(shown.contains(QStringLiteral("09:00:00 | Anna Server | LOGIN"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Anna Alt"))) << shown.toStdString();
    renderPng(f->window(), QStringLiteral("sysfrmtagesprotokoll_server"));
}

// Runs against the server backend alone, as the test is about server data beside a local folder.
INSTANTIATE_TEST_SUITE_P(Stores, DayLogUsersOnServer, ::testing::Values(Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
