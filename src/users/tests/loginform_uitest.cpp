// The login dialog as a user works it: a refused password is cleared for a new try, and
// the next login offers the name of the user who logged in last on this workstation.

#include "data/boenv.h"
#include "support/clientfixture.h"
#include "support/focusprompter.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "users/forms/loginforms.h"
#include "users/xuser.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

class LoginForm : public ClientFixture
{
protected:
    LoginForm() : ClientFixture(ClientSetup().systemTables()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        m_saved = currentUser();
        currentUser().cpwkeyhex = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, pw, mangrpnr, dioezese) "
                                             "VALUES (1, 'anna', ?, 1, 'A')"),
                              {Value(currentUser().passwordform(QStringLiteral("Anna!2026x"), 1))}));
        app.Ini.cinifilename = dir.file("diva.ini");
        registerLoginForms(factory);
    }
    void TearDown() override
    {
        setBoUser(0);
        currentUser() = m_saved;
    }
    // Runs the login, act on its window; the user number it hands back.
    qint64 login(std::function<void(QWidget *)> act)
    {
        ManagedForm *m = factory.create(QStringLiteral("sysfrmlogin"), {Value(QString())});
        EXPECT_NE(m, nullptr);
        if (!m)
            return -1;
        whenModal(act);
        return m->run().toInt();
    }

    TestProgram app;
    FormFactory factory;

private:
    xuser m_saved;
};

} // namespace

TEST_F(LoginForm, AWrongPasswordIsClearedAndTheLastUserIsOfferedNextTime)
{
    prompter.allowMessages(true);
    QString afterWrong = QStringLiteral("unset");
    const qint64 nr = login([&](QWidget *w) {
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtName"))->text(), QString());
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("anna"));
        typeInto(w, QStringLiteral("txtPasswort"), QStringLiteral("Falsch#1"), After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
        QApplication::processEvents();
        afterWrong = control<QLineEdit>(w, QStringLiteral("txtPasswort"))->text();
        typeInto(w, QStringLiteral("txtPasswort"), QStringLiteral("Anna!2026x"), After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(nr, 1);
    EXPECT_EQ(afterWrong, QString());
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("Ihre Benutzerangaben sind nicht korrekt!")));

    QString offered;
    login([&](QWidget *w) {
        offered = control<QLineEdit>(w, QStringLiteral("txtName"))->text();
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    EXPECT_EQ(offered, QStringLiteral("anna"));
}

// The message of a refused login takes the focus as a real box does; the dialog stays for
// the next try instead of ending the program.
TEST_F(LoginForm, AWrongPasswordWhoseMessageTakesTheFocusLeavesASecondTry)
{
    FocusTakingPrompter boxes;
    boxes.allowMessages(true);
    ScopedPrompter scoped(&boxes);
    const qint64 nr = login([&](QWidget *w) {
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("anna"));
        typeInto(w, QStringLiteral("txtPasswort"), QStringLiteral("Falsch#1"), After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
        QApplication::processEvents();
        EXPECT_TRUE(w->isVisible());
        typeInto(w, QStringLiteral("txtPasswort"), QStringLiteral("Anna!2026x"), After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(nr, 1);
    EXPECT_EQ(boxes.messages(), QStringList{QStringLiteral("Ihre Benutzerangaben sind nicht korrekt!")});
}

// The name offered from the last login is replaced by the name typed, not added to.
TEST_F(LoginForm, TheOfferedNameIsReplacedByTheNameTyped)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, pw, mangrpnr, dioezese) "
                                         "VALUES (2, 'mhuber', ?, 1, 'A')"),
                          {Value(currentUser().passwordform(QStringLiteral("Max!2026x"), 2))}));
    prompter.allowMessages(true);
    login([&](QWidget *w) {
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("mhuber"));
        typeInto(w, QStringLiteral("txtPasswort"), QStringLiteral("Max!2026x"), After::Stay);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    QString typed;
    const qint64 nr = login([&](QWidget *w) {
        auto *name = control<QLineEdit>(w, QStringLiteral("txtName"));
        EXPECT_EQ(name->text(), QStringLiteral("mhuber"));
        QTest::mouseClick(name, Qt::LeftButton);
        typeKeys(name, QStringLiteral("mhuber"));
        typed = name->text();
        typeInto(w, QStringLiteral("txtPasswort"), QStringLiteral("Max!2026x"), After::Stay);
        QPointer<QWidget> dialog = w;
        clickButton(w, QStringLiteral("cmdOK"));
        // A refused name leaves the dialog open: it is cancelled, not waited for.
        QApplication::processEvents();
        if (dialog && dialog->isVisible())
            clickButton(dialog, QStringLiteral("cmdCancel"));
    });
    EXPECT_EQ(typed, QStringLiteral("mhuber"));
    EXPECT_EQ(nr, 2);
}
