// Connection settings in an ini shared by workstations with different key files: a
// workstation that cannot read a stored credential shows it empty and, saving the form,
// keeps it as stored unless a new value was entered; without a key file nothing is stored
// in place of a value.

#include "app/xprofile.h"
#include "data/migration.h"
#include "data/tablecopy.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "util/scramble.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

class SecretKeep : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        workstation(QStringLiteral("ws1.key"));
        ini.cinifilename = dir.file(QStringLiteral("diva.ini"));
    }
    void workstation(const QString &key)
    {
        ctx.setOption(QStringLiteral("installationkeyfile"), dir.file(key));
    }
    QString value(const QString &section, const QString &key) const
    {
        return IniTestAccess::readValue(ini.cinifilename, section, key);
    }
    xprofile ini;
};

TEST_F(SecretKeep, TheServerSettingsOfAnotherKeyStayUnlessRetyped)
{
    xsqlparams p;
    p.cserver = QStringLiteral("db.kita.local");
    p.cuser = QStringLiteral("didi");
    p.cpassword = QStringLiteral("Geheim;1");
    p.cdatabase = QStringLiteral("kitadb");
    ASSERT_TRUE(p.saveoptionen(ini));
    const QString server = value(p.cinisect, QStringLiteral("PAR1"));
    const QString password = value(p.cinisect, QStringLiteral("PAR4"));

    // Another workstation with a key of its own: the values cannot be read and are shown
    // empty; it retypes the database only.
    workstation(QStringLiteral("ws2.key"));
    xsqlparams other;
    other.initoptionen(ini);
    EXPECT_EQ(other.cserver + other.cpassword, QString());
    other.cdatabase = QStringLiteral("neu");
    ASSERT_TRUE(other.saveoptionen(ini));
    EXPECT_EQ(value(p.cinisect, QStringLiteral("PAR1")), server);
    EXPECT_EQ(value(p.cinisect, QStringLiteral("PAR4")), password);

    // The installation's key reads the values as they were; the database that the other
    // workstation retyped is under that workstation's key.
    workstation(QStringLiteral("ws1.key"));
    xsqlparams back;
    back.initoptionen(ini);
    EXPECT_EQ(back.cserver, QStringLiteral("db.kita.local"));
    EXPECT_EQ(back.cpassword, QStringLiteral("Geheim;1"));
    EXPECT_EQ(back.cdatabase, QString());
}

TEST_F(SecretKeep, WithoutAKeyFileNothingIsStoredInPlaceOfAValue)
{
    xsqlparams p;
    p.cserver = QStringLiteral("db.kita.local");
    p.cpassword = QStringLiteral("Geheim;1");
    ASSERT_TRUE(p.saveoptionen(ini));
    const QString password = value(p.cinisect, QStringLiteral("PAR4"));
    workstation(QStringLiteral("missing/ws3.key"));
    ctx.setOption(QStringLiteral("installationkeyconfirm"), true);
    xsqlparams none;
    none.initoptionen(ini);
    none.cpassword = QStringLiteral("Neu!2");
    EXPECT_FALSE(none.saveoptionen(ini));
    EXPECT_EQ(value(p.cinisect, QStringLiteral("PAR4")), password);

    DevSqlConnection d;
    d.pwd = QStringLiteral("entwickler");
    EXPECT_FALSE(d.saveToProfile(ini));
    EXPECT_EQ(value(QStringLiteral("DevSQL-Connection"), QStringLiteral("PWD")), QString());
}

TEST_F(SecretKeep, TheDevelopersPasswordOfAnotherKeyStays)
{
    DevSqlConnection d;
    d.pwd = QStringLiteral("entwickler");
    ASSERT_TRUE(d.saveToProfile(ini));
    const DevSqlConnection stored = DevSqlConnection::fromProfile(ini);
    EXPECT_EQ(stored.pwd, QStringLiteral("entwickler"));
    workstation(QStringLiteral("ws2.key"));
    DevSqlConnection other = DevSqlConnection::fromProfile(ini);
    EXPECT_EQ(other.pwd, QString());
    ASSERT_TRUE(other.saveToProfile(ini));
    workstation(QStringLiteral("ws1.key"));
    EXPECT_EQ(DevSqlConnection::fromProfile(ini).pwd, QStringLiteral("entwickler"));
}

} // namespace
} // namespace kita::test
