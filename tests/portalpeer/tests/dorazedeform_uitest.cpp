// The DORAZEDE access parameters with the local OAuth/JSON peer: a new profile takes its
// organisation id over from the service after a login, and OK stores the account
// encrypted; Abbruch after a take-over stores nothing.

#include "portalpeer/tests/peerfixture.h"
#include "portals/connprofile.h"
#include "portals/forms/connforms.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace kita::test {
namespace {

// Runs the parameter dialog against the local peer, closing it first with Cancel and then with OK,
// and looks at the stored profile after each run. takeOver plays the whole dialog and leaves just
// the closing button to the caller, so both runs differ in nothing else.
class DorazedeForm : public TransportFixture
{
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        ASSERT_GT(peerPort("dz"), 0) << "the portal peers are not running";
        ASSERT_TRUE(configureDorazedePeer(sysini));
        registerConnectionForms(formFactory());
    }
    void takeOver(const char *closeWith)
    {
        prompter.expectMessage(QStringLiteral("ID: ORG-7"));
        // Has to be set up before run(), which does not return until the dialog is closed; the
        // steps are played from inside it.
        whenModal([closeWith](QWidget *d) {
            auto *org = control<QLineEdit>(d, QStringLiteral("txtOrgId"));
            EXPECT_FALSE(org->isEnabled());
            // The blanks are typed on purpose: the profile must hold "dz-user" without them.
            typeInto(d, QStringLiteral("txtUser"), QStringLiteral(" dz-user "));
            typeInto(d, QStringLiteral("txtPasswort"), QStringLiteral("Dz geheim 1"));
            clickButton(d, QStringLiteral("cmdTraeger"));
            EXPECT_TRUE(org->isEnabled());
            EXPECT_EQ(org->text(), QStringLiteral("ORG-7"));
            EXPECT_FALSE(control<QWidget>(d, QStringLiteral("cmdTraeger"))->isVisible());
            clickButton(d, QString::fromLatin1(closeWith));
        });
        ManagedForm *m = formFactory().create(QStringLiteral("frmPortalDorazedeParams"),
                                              {Value(QStringLiteral("DORAZEDE-NORD"))});
        ASSERT_NE(m, nullptr);
        m->run();
        // Catches the opposite of an unexpected prompt: an announced message that never came.
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
};

TEST_F(DorazedeForm, TheOrganisationIsTakenOverFromTheService)
{
    // Cancel has to come first, since after OK the profile would exist in any case.
    takeOver("cmdCancel");
    EXPECT_FALSE(ConnectionProfile::exists(QStringLiteral("DORAZEDE-NORD")));
    takeOver("cmdOK");
    const ConnectionProfile p = ConnectionProfile::read(QStringLiteral("DORAZEDE-NORD"));
    EXPECT_EQ(p.secret(1), QStringLiteral("dz-user"));
    EXPECT_EQ(p.secret(2), QStringLiteral("Dz geheim 1"));
    EXPECT_EQ(p.secret(3), QStringLiteral("ORG-7"));
    EXPECT_EQ(p.field(4), QStringLiteral("2"));
    // Looks at the raw stored text, where the values read back above must not appear in plain
    // form.
    const QString stored = storedProfile(QStringLiteral("DORAZEDE-NORD"));
    EXPECT_FALSE(stored.contains(QStringLiteral("ORG-7")));
    EXPECT_FALSE(stored.contains(QStringLiteral("dz-user")));
}

} // namespace
} // namespace kita::test
