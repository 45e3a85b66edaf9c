/*
 * Runs checklogin() against a small user table and checks its effects together: the user number it
 * returns, with 0 for a refusal, the message shown and the entries added to sys.chlog. SetUp()
 * puts the administrator password into the xuser object and four users into sys.sysuse. The tests
 * then change fields of that object to reach the reset password, the server mode and the login
 * through the SQL server. Messages are queued in the prompter before the call that should show
 * them, and TearDown() checks that the queue was met.
 */
#include "data/boenv.h"
#include "support/clientfixture.h"
#include "users/xuser.h"

using namespace kita;
using namespace kita::test;

namespace {

const QString kSalt = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

class LoginCheck : public ClientFixture
{
protected:
    LoginCheck() : ClientFixture(ClientSetup().systemTables().strictMessages()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        // Set before the first passwordform() call, so that the stored forms and the later checks
        // work with the same cpwkeyhex.
        user.cpwkeyhex = kSalt;
        user.cadminpw = user.passwordform(QStringLiteral("Admin#2026"), xuser::kSystemAdministrator);
        addUser(1, QStringLiteral("anna"), user.passwordform(QStringLiteral("Anna!2026x"), 1));
        // The same password stored for another number does not let user 2 in.
        addUser(2, QStringLiteral("bert"), user.passwordform(QStringLiteral("Bert!2026x"), 1));
        // Two rows without a usable password: carl's is empty, and dora's is a plain run of digits
        // that did not come from passwordform(). Both have to be refused like a wrong password.
        addUser(3, QStringLiteral("carl"), QString());
        addUser(4, QStringLiteral("dora"), QStringLiteral("123456789012345678901234567890"));
    }
    void TearDown() override
    {
        setBoUser(0);
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }

    void addUser(qint64 nr, const QString &name, const QString &pw)
    {
        ASSERT_TRUE(db().exec(
            QStringLiteral(
                "INSERT INTO sys.sysuse (usernr, name, pw, mangrpnr, dioezese) VALUES (?, ?, ?, 1, 'A')"),
            {Value(nr), Value(name), Value(pw)}));
    }
    // Counts the entries since the start of the test. The table keeps growing, so a caller that
    // wants the effect of one login compares the counts before and after it.
    int logged(const QString &type)
    {
        return db()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM sys.chlog WHERE type = ?"), {Value(type)})
            .toInt();
    }
    int users() { return db().selectValue(QStringLiteral("SELECT COUNT(*) FROM sys.sysuse")).toInt(); }

    // One object serves a whole test, so a field set for one login still holds for the next.
    // Googletest builds a new fixture for each test, which brings back the values from SetUp().
    xuser user;
};

const QString kIncorrect = QStringLiteral("Ihre Benutzerangaben sind nicht korrekt!");

} // namespace

TEST_F(LoginCheck, TheChecksInTheirOrder)
{
    const struct
    {
        const char *name;
        const char *password;
        // Third argument of checklogin(): true asks for a confirmation by the administrator, which
        // has a refusal message of its own.
        bool admin;
        qint64 result;
        const char *message; // "" for none
        int failed;          // LOGINF entries it writes
    } cases[] = {
        {"", "Anna!2026x", false, 0, "Bitte geben Sie Ihren Benutzernamen an!", 0},
        {"anna", "  ", false, 0, "Bitte geben Sie Ihr Passwort an!", 0},
        {"anna", "Anna!2026x", false, 1, "", 0},
        {" ANNA ", "Anna!2026x", false, 1, "", 0}, // trimmed, case ignored
        {"anna", "anna!2026x", false, 0, "Ihre Benutzerangaben sind nicht korrekt!", 1},
        {"niemand", "Anna!2026x", false, 0, "Ihre Benutzerangaben sind nicht korrekt!", 1},
        {"bert", "Bert!2026x", false, 0, "Ihre Benutzerangaben sind nicht korrekt!", 1},
        {"carl", "irgendwas", false, 0, "Ihre Benutzerangaben sind nicht korrekt!", 1},
        {"dora", "irgendwas", false, 0, "Ihre Benutzerangaben sind nicht korrekt!", 1},
        {"SYSADMIN", "Admin#2026", false, xuser::kSystemAdministrator, "", 0},
        {"SYSADMIN", "admin#2026", false, 0, "Ihre Benutzerangaben sind nicht korrekt!", 1},
        {"SYSADMIN", "Admin#2026", true, xuser::kSystemAdministrator, "", 0},
        // Failed confirmations of the administrator are recorded as well.
        {"SYSADMIN", "falsch", true, 0, "Ungültiges Adminstrationspasswort!", 1},
    };
    for (const auto &c : cases) {
        const std::string label = std::string(c.name) + "/" + c.password;
        const int before = logged(QStringLiteral("LOGINF"));
        // An empty text means that no message may come. The expectation has to be queued before
        // checklogin(), and satisfied() is asked in each round so that a mismatch is reported with
        // the label of its case.
        if (*c.message)
            prompter.expectMessage(QString::fromUtf8(c.message));
        EXPECT_EQ(user.checklogin(QString::fromUtf8(c.name), QString::fromUtf8(c.password), c.admin, false),
                  c.result)
            << label;
        EXPECT_EQ(logged(QStringLiteral("LOGINF")) - before, c.failed) << label;
        EXPECT_TRUE(prompter.satisfied()) << label;
    }
    // Only a failure that "OK" started is recorded as a failed attempt with the name.
    EXPECT_EQ(logged(QStringLiteral("LOGINERR")), 0);
    // The last argument is now true, which the table above leaves false. One refused login takes
    // LOGINERR from 0 to 1, and the number of users shows that no row was touched.
    prompter.expectMessage(kIncorrect);
    EXPECT_EQ(user.checklogin(QStringLiteral("anna"), QStringLiteral("nein"), false, true), 0);
    EXPECT_EQ(logged(QStringLiteral("LOGINERR")), 1);
    EXPECT_EQ(users(), 4);
}

TEST_F(LoginCheck, TheResetPasswordDoesNothingUnlessSetAndAsksFirst)
{
    const QString reset = QStringLiteral("Admin#2026XY");
    // Not set: an ordinary failed administrator login.
    prompter.expectMessage(kIncorrect);
    EXPECT_EQ(user.checklogin(QStringLiteral("SYSADMIN"), reset, false, false), 0);
    EXPECT_EQ(users(), 4);

    user.cresetpw = user.passwordform(reset, xuser::kSystemAdministrator);
    // Answered with no: the password matches cresetpw, but the four users stay and the login still
    // returns 0.
    prompter.expectQuestion(QStringLiteral("Benutzerdaten wirklich löschen"), false);
    EXPECT_EQ(user.checklogin(QStringLiteral("SYSADMIN"), reset, false, false), 0);
    EXPECT_EQ(users(), 4);

    // Answered with yes: the table is emptied, yet the result is 0 again, so the reset does not
    // log anybody in. The single USRRESET entry also shows that the declined question before it
    // wrote none.
    prompter.expectQuestion(QStringLiteral("Benutzerdaten wirklich löschen"), true)
        .expectMessage(QStringLiteral("Die aktuellen Benutzerdaten wurden gelöscht!"));
    EXPECT_EQ(user.checklogin(QStringLiteral("SYSADMIN"), reset, false, false), 0);
    EXPECT_EQ(users(), 0);
    EXPECT_EQ(logged(QStringLiteral("USRRESET")), 1);

    // On an SQL server the reset password is no more than a failed login.
    addUser(1, QStringLiteral("anna"), QString());
    // cresetpw is still set from above, so the mode alone makes the difference: no question is
    // asked and the new row survives.
    user.cdatabasemode = QStringLiteral("o");
    prompter.expectMessage(kIncorrect);
    EXPECT_EQ(user.checklogin(QStringLiteral("SYSADMIN"), reset, false, false), 0);
    EXPECT_EQ(users(), 1);
}

TEST_F(LoginCheck, ServerAdministratorPassword)
{
    user.cdatabasemode = QStringLiteral("o");
    // In this mode a login as SYSADMIN is compared with cserveradminpw. The password behind
    // cadminpw from SetUp(), accepted in the other mode, is refused here.
    user.cserveradminpw = user.passwordform(QStringLiteral("Server#2026"), xuser::kSystemAdministrator);
    EXPECT_EQ(user.checklogin(QStringLiteral("SYSADMIN"), QStringLiteral("Server#2026"), false, false),
              xuser::kSystemAdministrator);
    prompter.expectMessage(kIncorrect);
    EXPECT_EQ(user.checklogin(QStringLiteral("SYSADMIN"), QStringLiteral("Admin#2026"), false, false), 0);
    // The confirmation takes either.
    EXPECT_EQ(user.checklogin(QStringLiteral("SYSADMIN"), QStringLiteral("Admin#2026"), true, false),
              xuser::kSystemAdministrator);
}

TEST_F(LoginCheck, NamesOfUsers)
{
    EXPECT_EQ(user.getusername(xuser::kSystemAdministrator), QStringLiteral("Systemadministrator"));
    // The administrator has no row in sys.sysuse and still gets a name, while the unknown number
    // 77 gives an empty text and no message.
    EXPECT_EQ(user.getusername(1, true), QStringLiteral("anna"));
    EXPECT_EQ(user.getusername(77), QString());
    EXPECT_EQ(user.countusers(), 4);
    // The condition goes into the query as text and its values are bound separately, one for each
    // question mark.
    EXPECT_EQ(user.countusers(QStringLiteral("trim(name) = ?"), {Value(QStringLiteral("bert"))}), 1);
}

TEST_F(LoginCheck, TheSqlServerDecidesWhenUsersConnectThroughIt)
{
    user.lvalidatewithsqlconnection = true;
    QStringList asked;
    // The server knows anna with a password of its own, not the one stored in the table.
    user.userconnection = [&](const QString &name, const QString &password) {
        // Notes each request as name/password before answering, so a case can check what reached
        // the server and whether it was asked at all. The blanks around " anna " and " Server!pw1
        // " are gone by then, giving "anna/Server!pw1".
        asked << name + u'/' + password;
        return name == u"anna" && password == u"Server!pw1";
    };
    const struct
    {
        const char *name;
        const char *password;
        qint64 result;
        const char *asked; // what the server was asked, "" for nothing
    } cases[] = {
        {" anna ", " Server!pw1 ", 1, "anna/Server!pw1"},
        {"anna", "Anna!2026x", 0, "anna/Anna!2026x"}, // the stored password does not count
        {"anna", "Falsch", 0, "anna/Falsch"},
        {"niemand", "Server!pw1", 0, ""}, // not in the user table: the server is not asked
    };
    for (const auto &c : cases) {
        const std::string label = std::string(c.name) + "/" + c.password;
        // Emptied in each round, as the joined text is compared with the request of this case
        // alone.
        asked.clear();
        const int before = logged(QStringLiteral("LOGINF"));
        if (c.result == 0)
            prompter.expectMessage(kIncorrect);
        EXPECT_EQ(user.checklogin(QString::fromUtf8(c.name), QString::fromUtf8(c.password), false, false),
                  c.result)
            << label;
        EXPECT_EQ(asked.join(u','), QString::fromUtf8(c.asked)) << label;
        EXPECT_EQ(logged(QStringLiteral("LOGINF")) - before, c.result == 0 ? 1 : 0) << label;
        EXPECT_TRUE(prompter.satisfied()) << label;
    }

    // Two rows of one login name: the first found user's number is taken.
    addUser(7, QStringLiteral("anna"), QString());
    EXPECT_EQ(user.checklogin(QStringLiteral("anna"), QStringLiteral("Server!pw1"), false, false), 1);

    // Without an MS SQL connection of the program nobody gets in this way.
    user.userconnection = nullptr;
    // The password is the one stored for anna, and it is refused all the same: with
    // lvalidatewithsqlconnection set there is no falling back to the table.
    prompter.expectMessage(kIncorrect);
    EXPECT_EQ(user.checklogin(QStringLiteral("anna"), QStringLiteral("Anna!2026x"), false, false), 0);
}
