// A facility's month through the composed program on a local installation (the steps are
// in facility_month.h).

#include "facility_month.h"
#include "program/forms/programroot.h"
#include "program/tests/support/atmainwindow.h"
#include "program/tests/support/loggedin.h"
#include "users/xuser.h"

#include <QTemporaryDir>

namespace kita::test {
namespace {

// Runs the whole program once on an installation in a temporary folder, handing over the month's
// walk before the start and checking its outcome after the run returns.
TEST(FacilityMonth, AChildTakenInIsAgreedPricedForItsBookingAndPaysByMandate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    QApplication::setKeyboardInputInterval(0);
    month::FacilityMonth month;
    month.prompter.allowMessages(true);
    // Stays false if the walk never runs or a fatal assertion ends it, so an exit code of 0 alone
    // cannot pass the test.
    bool reached = false;
    ProgramRoot root(true);
    root.clock = storyClock(month.startDay);
    // Declared after month, so it is destroyed before the prompter it was given.
    ScopedPrompter scoped(&month.prompter);
    atTheMainWindow([&] {
        month.walk(dir.path());
        reached = !::testing::Test::HasFatalFailure();
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(month.prompter.unexpected().isEmpty())
        << month.prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(month.unexpectedMessages().isEmpty()) << month.unexpectedMessages().join(u'\n').toStdString();
    // The current user outlives this test unless it is reset here.
    currentUser() = xuser();
}

} // namespace
} // namespace kita::test
