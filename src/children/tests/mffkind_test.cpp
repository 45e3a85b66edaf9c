// Whether a child falls under a city's funding formula: the flag is its client's.

#include "children/childbos.h"
#include "children/tests/childclient.h"
#include "support/clientfixture.h"

namespace kita::test {
namespace {

class MffKind : public ClientFixture
{
protected:
    MffKind() : ClientFixture(childClient()) {}
};

TEST_F(MffKind, AChildFallsUnderTheFormulaWhenItsClientAppliesIt)
{
    bokind k;
    ASSERT_TRUE(k.new_());
    EXPECT_FALSE(k.ismffkind()); // no client table
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TABLE sys.sysman (mannr INTEGER, id TEXT, mff INTEGER)")));
    EXPECT_FALSE(k.ismffkind()); // the client is not in it
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman VALUES (1, 'K01', 0), (2, 'K02', 1)")));
    EXPECT_FALSE(k.ismffkind());
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET mff = 1 WHERE mannr = 1")));
    EXPECT_TRUE(k.ismffkind());
}

} // namespace
} // namespace kita::test
