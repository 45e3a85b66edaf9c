#include "app/xapplication.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "users/usersinstall.h"
#include "users/xuser.h"
#include "util/hookregistry.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {

// Leaves the logged-in user and the framework's resolvers as they were.
class InstalledUsers : public ::testing::Test
{
protected:
    void SetUp() override { installUsers(app); }
    void TearDown() override { currentUser() = xuser(); }
    ScopedHooks hooks;
    xapplication app;
};

} // namespace

TEST_F(InstalledUsers, FormsAskTheLoggedInUser)
{
    // Before any login every right but the lock is granted, and no one is administrator.
    EXPECT_TRUE(userAllowed(QStringLiteral("ki"), u'd'));
    EXPECT_FALSE(userAllowed(QStringLiteral("ki"), u'-'));
    EXPECT_FALSE(userIsAdministrator());

    currentUser().cperms = QStringLiteral("ki:l,v;bp:-");
    EXPECT_TRUE(userAllowed(QStringLiteral("ki"), u'v'));
    EXPECT_FALSE(userAllowed(QStringLiteral("ki"), u'e'));
    EXPECT_FALSE(userAllowed(QStringLiteral("bp"), u'l'));
    EXPECT_TRUE(userAllowed(QStringLiteral("ad"), u'n'));

    currentUser().lpermsunreadable = true;
    EXPECT_FALSE(userAllowed(QStringLiteral("ad"), u'l'));

    currentUser().ladminmode = true;
    EXPECT_TRUE(userIsAdministrator());
}
