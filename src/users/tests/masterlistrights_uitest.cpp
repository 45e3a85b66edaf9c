// The master-data lists of municipalities, youth offices and schools answer to the user's
// rights on the table each one edits: a user who may only list and view them creates,
// removes and edits nothing there.

#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/listform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/hooks.h"
#include "users/xuser.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

class MasterListRights : public ClientFixture
{
protected:
    MasterListRights() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        before = uiHooks().rightsResolver;
        // "sd" stands for the generic list form itself, which is no rights area: granting
        // everything there must not open the tables.
        uiHooks().rightsResolver = [](const QString &m, QChar l) {
            return xuser::allowedIn(QStringLiteral("ge:lv;ja:lv;su:lv;sd:lvendp"), m, QString(l), 2);
        };
    }
    void TearDown() override
    {
        uiHooks().rightsResolver = before;
        ClientFixture::TearDown();
    }
    std::function<bool(const QString &, QChar)> before;
};

TEST_F(MasterListRights, AUserWhoMayOnlyListAndViewChangesNothing)
{
    const struct
    {
        const char *list, *area;
    } cases[] = {{"Gemeinden", "ge"}, {"JugAemter", "ja"}, {"Schulen", "su"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        sysList f(QString::fromLatin1(c.list));
        ASSERT_TRUE(f.Init());
        f.show();
        EXPECT_EQ(f.slm->cmoduleid, QString::fromLatin1(c.area));
        ASSERT_NE(f.cmp->cmdDsDelete, nullptr);
        EXPECT_FALSE(f.cmp->cmdDsDelete->isEnabled());
        if (f.cmp->cmdNew) {
            EXPECT_FALSE(f.cmp->cmdNew->isEnabled());
        }
        prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
        EXPECT_FALSE(f.slm->edit(true));
    }
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
