/*
 * Checks the shipped rights areas and standard roles against the program's own source text and
 * against a system database of a test installation. askedAreas() joins a fixed list of ids with
 * those found by scanning the source tree, and the first test wants a shipped row for each. The
 * second puts the shipped areas to the role numbered 100 through xuser::allowedIn. The fixture
 * test stores the roles and reads them back through an xuser, so number, name and rights string
 * must survive the round trip.
 */
#include "support/clientfixture.h"
#include "users/shippedtables.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

using namespace kita;
using namespace kita::test;

namespace {

// The area ids the rights check is asked for: those the user object's rules name and
// every one the sources ask with a literal area or declare as a form's module.
QSet<QString> askedAreas()
{
    QSet<QString> areas = {"abrech", "ad",  "analyse", "az", "ba", "be",   "beitr",  "bp",     "bs",    "dp",
                           "ea",     "eb",  "es",      "ge", "gr", "info", "ja",     "ki",     "ma",    "mf",
                           "mi",     "opt", "su",      "te", "us", "za",   "extras", "vdruck", "mailer"};
    // Matches a call like allowed(QStringLiteral("ki") or an assignment like cmoduleid =
    // QStringLiteral("ki") and captures ki. The id must consist of letters alone; an area passed
    // in a variable is not found here, hence the fixed list above.
    const QRegularExpression asked(
        QString::fromLatin1(R"re((?:allowed|cmoduleid\s*=)\s*\(?\s*QStringLiteral\("([A-Za-z]+)"\))re"));
    QDirIterator it(QStringLiteral(KITA_TEST_DATA "/../../.."),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Literals in test sources may name areas that the program itself never asks for.
        if (file.contains(QStringLiteral("/tests/")))
            continue;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        // Ids are compared in lower case, so a literal "KI" counts as ki and adds no second entry.
        for (auto m = asked.globalMatch(text); m.hasNext();)
            areas.insert(m.next().captured(1).toLower());
    }
    return areas;
}

class ShippedTables : public ClientFixture
{
protected:
    ShippedTables() : ClientFixture(ClientSetup().systemTables().strictMessages()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("installation.key")));
    }
};

} // namespace

TEST(ShippedRights, EveryAreaTheProgramAsksForHasARow)
{
    QSet<QString> shipped;
    for (const RightsArea &a : shippedRightsAreas()) {
        EXPECT_FALSE(a.bez.isEmpty()) << a.id.toStdString();
        EXPECT_FALSE(shipped.contains(a.id)) << "twice: " << a.id.toStdString();
        shipped.insert(a.id);
    }
    for (const QString &area : askedAreas())
        EXPECT_TRUE(shipped.contains(area)) << "no rights area " << area.toStdString();
}

TEST(ShippedRights, RoleOfTheFirstUserHasEveryRightButTheLock)
{
    const QList<StandardRole> roles = shippedStandardRoles();
    const auto first =
        std::find_if(roles.begin(), roles.end(), [](const StandardRole &r) { return r.rolenr == 100; });
    // The iterator is dereferenced from here on, so a missing role has to end the test.
    ASSERT_NE(first, roles.end());
    ASSERT_FALSE(first->perm.isEmpty());
    for (const RightsArea &a : shippedRightsAreas()) {
        const std::string id = a.id.toStdString();
        const QString offered = QString(a.stdrights).remove(u'x');
        for (const QChar r : offered)
            EXPECT_TRUE(xuser::allowedIn(first->perm, a.id, QString(r), 2)) << id << " " << char(r.unicode());
        EXPECT_FALSE(xuser::allowedIn(first->perm, a.id, QStringLiteral("-"), 2)) << id;
        // Special rights: the digits are denials that the role leaves out, the letters it lists.
        for (const SpecialRight &special : a.specials())
            EXPECT_TRUE(xuser::allowedIn(first->perm, a.id, special.tag, 2))
                << id << " " << special.tag.toStdString();
    }
}

TEST_F(ShippedTables, RolesFilledOnceIntoTheSystemFolder)
{
    ASSERT_TRUE(fillShippedRoles(db()));
    ASSERT_TRUE(fillShippedRoles(db())); // a second time adds nothing
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT COUNT(*) FROM sys.sysusr")).toInt(),
              shippedStandardRoles().size());
    xuser user;
    user.cdioezese = QStringLiteral("A");
    for (const StandardRole &r : shippedStandardRoles()) {
        // Looking the number up by name must lead back to the same role, which also fails if two
        // roles share a name.
        EXPECT_EQ(user.getroleperm(r.rolenr), r.perm) << r.rolenr;
        EXPECT_EQ(user.getstandardrolenr(r.bez), r.rolenr) << r.rolenr;
    }
}
