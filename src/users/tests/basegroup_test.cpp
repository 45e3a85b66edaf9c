#include "data/boenv.h"
#include "data/sysbo.h"
#include "support/clientfixture.h"
#include "users/basegroup.h"
#include "users/sysbos.h"
#include "users/usertables.h"

using namespace kita;
using namespace kita::test;

namespace {

class BaseGroupTest : public ClientFixture
{
protected:
    BaseGroupTest() : ClientFixture(ClientSetup().systemTables().strictMessages()) {}

    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createUserTables(db()));
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }
    void run(const QString &sql) { ASSERT_TRUE(db().exec(sql)) << sql.toStdString(); }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }
};

} // namespace

// A new installation: the base group without a region yet (the first user chooses it) and
// without clients (the first client joins the active group when it is saved).
TEST_F(BaseGroupTest, ANewInstallationGetsTheBaseGroupOnce)
{
    EXPECT_EQ(ensureBaseClientGroup(), BaseGroup::Made);
    EXPECT_EQ(rows(QStringLiteral("SELECT mangrpnr, trim(coalesce(dioezese, '')) FROM sys.sysmgr")),
              QStringList({"1|"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM sys.sysmgm")), QStringList({"0"}));
    EXPECT_EQ(ensureBaseClientGroup(), BaseGroup::Present);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM sys.sysmgr")), QStringList({"1"}));
}

// An installation of a version without client groups: its users' region, and every client
// of no group in it, told in the change log and in the batch log; a group made later takes
// the next number, a membership the next key.
TEST_F(BaseGroupTest, AnInstallationWithoutGroupsGetsThemAtItsNextStart)
{
    run(QStringLiteral("INSERT INTO sys.sysuse (usernr, name, fullname, mangrpnr, dioezese) VALUES "
                       "(3, 'zoë', 'Zoë Kış', 1, ''), (4, 'łucja', 'Łucja Nowak', 1, 'k')"));
    run(QStringLiteral("INSERT INTO sys.sysman (mannr, id, einrichtng, name) VALUES "
                       "(1, 'K1', 'Kita Şafak', 'Şafak'), (2, 'K2', 'Kita Zwei', 'Zwei'), "
                       "(5, 'K5', 'Kita Fünf', 'Fünf')"));
    run(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (7, 2, 1)"));
    const qsizetype logged = ctx.silentLines().size();
    EXPECT_EQ(ensureBaseClientGroup(), BaseGroup::Made);
    EXPECT_EQ(rows(QStringLiteral("SELECT mangrpnr, trim(name), dioezese FROM sys.sysmgr")),
              QStringList({"1|Basismandantengruppe|K"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT idnr, mannr, mangrpnr FROM sys.sysmgm ORDER BY mannr")),
              QStringList({"8|1|1", "7|2|1", "9|5|1"}));
    const QString told = QStringLiteral("Die Basismandantengruppe 1 wurde angelegt (Diözesankennzeichen K); "
                                        "ihr wurden die 2 Mandanten ohne Gruppe zugeordnet.");
    EXPECT_EQ(ctx.silentLines().mid(logged), QStringList({told}));
    EXPECT_EQ(rows(QStringLiteral("SELECT trim(value) FROM sys.chlog WHERE trim(type) = 'MANGRP'")),
              QStringList({told}));

    // Once: the next start finds the groups.
    EXPECT_EQ(ensureBaseClientGroup(), BaseGroup::Present);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM sys.sysmgm")), QStringList({"3"}));
    EXPECT_EQ(ctx.silentLines().size(), logged + 1);

    bosysmgr group;
    ASSERT_TRUE(group.new_());
    group.ds.set(QStringLiteral("name"), Value(QStringLiteral("Nord")));
    ASSERT_TRUE(group.write());
    EXPECT_EQ(group.ds.value(QStringLiteral("mangrpnr")).toInt(), 2);
    bosysmgm member;
    ASSERT_TRUE(member.new_());
    EXPECT_GT(member.ds.value(QStringLiteral("idnr")).toInt(), 9);
}
