/*
 * Tests that permissions and values stored on one workstation can be read on another with the same
 * key file, and stay unread under a different one. The fixture creates a key for workstation 1 and
 * copies it for workstation 2. Each test then changes the key by setting one option in the shared
 * context, while the database stays the same.
 */
#include "data/boenv.h"
#include "support/clientfixture.h"
#include "users/xuser.h"
#include "util/scramble.h"

#include <QDir>
#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

// Two workstations over one system folder: each names its own copy of the key file.
class KeyScope : public ClientFixture
{
protected:
    KeyScope() : ClientFixture(ClientSetup().systemTables().strictMessages()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        QDir().mkpath(dir.file(QStringLiteral("ws1")));
        QDir().mkpath(dir.file(QStringLiteral("ws2")));
        // The key file has to be named before cryptord() runs, so that the key is created in ws1
        // where the copy expects it. QFile::copy() makes no directories, hence the two mkpath()
        // calls first.
        workstation(1);
        cryptord(QStringLiteral("x")); // the first start creates the key
        ASSERT_TRUE(QFile::copy(keyOf(1), keyOf(2)));
    }
    void TearDown() override
    {
        setBoUser(0);
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }
    QString keyOf(int ws) const { return dir.file(QStringLiteral("ws%1/installation.key").arg(ws)); }
    void workstation(int ws) { ctx.setOption(QStringLiteral("installationkeyfile"), keyOf(ws)); }

    void addUser(qint64 nr, const QString &perms)
    {
        // The stored permission text is made for one user number, so the same nr goes into both
        // values of the row.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, mangrpnr, dioezese, perm) "
                                     "VALUES (?, 'u', 1, 'A', ?)"),
                      {Value(nr), Value(xuser::storedUserPerm(nr, perms))}));
    }
};

} // namespace

TEST_F(KeyScope, WorkstationsWithTheSameKeyReadEachOthersValues)
{
    addUser(5, QStringLiteral("ki:l,v"));
    const QString par1 = cryptord(QStringLiteral("db.example.org"), 20);
    workstation(2);
    addUser(6, QStringLiteral("ad:l"));
    const QString par4 = cryptord(QStringLiteral("Geheim!1"), 20);
    xuser user;
    ASSERT_TRUE(user.setuser(5));
    EXPECT_EQ(user.cperms, QStringLiteral("ki:l,v"));
    EXPECT_EQ(decryptord(par1), QStringLiteral("db.example.org"));
    workstation(1);
    // The opposite direction: user 6 and par4 were written under workstation 2 and are read under
    // workstation 1.
    ASSERT_TRUE(user.setuser(6));
    EXPECT_EQ(user.cperms, QStringLiteral("ad:l"));
    EXPECT_EQ(decryptord(par4), QStringLiteral("Geheim!1"));
}

TEST_F(KeyScope, AnotherKeyIsNamedInTheMessage)
{
    addUser(5, QStringLiteral("ki:l,v"));
    const QString par1 = cryptord(QStringLiteral("db.example.org"), 20);
    ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(QStringLiteral("ws2/own.key")));
    const QString named = QDir::toNativeSeparators(dir.file(QStringLiteral("ws2/own.key")));
    // Two messages are queued for the three calls below, each naming the key file in use.
    prompter.expectMessage(named).expectMessage(named);
    xuser user;
    EXPECT_FALSE(user.setuser(5));
    EXPECT_FALSE(user.allowed(QStringLiteral("ki"), QStringLiteral("l")));
    EXPECT_EQ(decryptord(par1), QString());
}
