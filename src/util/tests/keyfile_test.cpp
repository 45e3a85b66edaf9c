// The installation key file when it is missing or damaged on a workstation whose program
// asks before it makes a new one: nothing is encrypted or decrypted, the user is told
// which file and what to do, and no secret comes back as "" to be stored in its place.

#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/scramble.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kita;

namespace {

class KeyFileStates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctx.setOption("installationkeyfile", tmp.file("installation.key"));
        // Made under the key, before the program asks at its start.
        secret = cryptord(QStringLiteral("Geheim 42!"));
        bound = cryptbound(QStringLiteral("Geheim 42!"), QStringLiteral("ini:EMail.Password"));
        ASSERT_FALSE(secret.isEmpty());
        ctx.setOption("installationkeyconfirm", true);
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // Another workstation of the same installation, whose key file is at path.
    void workstation(const QString &name) { ctx.setOption("installationkeyfile", tmp.file(name)); }
    QString named(const QString &name) const { return QDir::toNativeSeparators(tmp.file(name)); }

    test::TempDir tmp;
    SimpleContext ctx;
    ScopedAppContext scope{&ctx};
    ScriptedPrompter prompter;
    ScopedPrompter scopedPrompter{&prompter};
    QString secret, bound;
};

} // namespace

TEST_F(KeyFileStates, AMissingKeyFileIsNotMadeOnUseAndNothingIsEncryptedWithoutIt)
{
    workstation("ws2/installation.key");
    EXPECT_EQ(installationKeyState(), InstallationKeyState::Missing);
    prompter.expectMessage(named("ws2/installation.key") + QStringLiteral("' fehlt"))
        .expectMessage(QStringLiteral("fehlt"))
        .expectMessage(QStringLiteral("fehlt"));
    // A null text, never an empty value that a caller would store over the old one.
    EXPECT_TRUE(cryptord(QStringLiteral("neu")).isNull());
    EXPECT_TRUE(cryptbound(QString(), QStringLiteral("user:1")).isNull());
    EXPECT_EQ(decryptord(secret), QString());
    EXPECT_FALSE(QFileInfo::exists(tmp.file("ws2/installation.key")));
    // Values of the encrypted form are told from plain ones, whether they decrypt or not.
    EXPECT_TRUE(isEncryptedForm(secret));
    EXPECT_TRUE(isEncryptedForm(bound + QStringLiteral("  ")));
    EXPECT_FALSE(isEncryptedForm(QStringLiteral("Geheim 42!")));
    EXPECT_FALSE(isEncryptedForm(QStringLiteral("123456")));
    EXPECT_FALSE(decryptbound(bound, QStringLiteral("ini:EMail.Password")));
}

TEST_F(KeyFileStates, ADamagedKeyFileIsReportedAndReplacedOnlyWhenAsked)
{
    workstation("ws3/installation.key");
    QDir().mkpath(tmp.file("ws3"));
    QFile f(tmp.file("ws3/installation.key"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kaputt");
    f.close();
    EXPECT_EQ(installationKeyState(), InstallationKeyState::Damaged);
    prompter.expectMessage(named("ws3/installation.key") + QStringLiteral("' ist beschädigt"))
        .expectMessage(QStringLiteral("beschädigt"));
    EXPECT_TRUE(cryptord(QStringLiteral("neu")).isNull());
    EXPECT_EQ(decryptord(secret), QString());
    EXPECT_EQ(QFileInfo(tmp.file("ws3/installation.key")).size(), 6);

    // The administrator's new key: the damaged file stays beside it; what the former key
    // encrypted stays unreadable, new values are stored under the new key.
    ASSERT_TRUE(createInstallationKeyFile());
    EXPECT_EQ(installationKeyState(), InstallationKeyState::Present);
    EXPECT_EQ(QFileInfo(tmp.file("ws3/installation.key")).size(), 32);
    EXPECT_EQ(QFileInfo(tmp.file("ws3/installation.key.beschaedigt")).size(), 6);
    const QString again = cryptord(QStringLiteral("neu"));
    EXPECT_EQ(decryptord(again), QStringLiteral("neu"));
    prompter.expectMessage(named("ws3/installation.key") + QStringLiteral("' nicht gelesen"));
    EXPECT_EQ(decryptord(secret), QString());
}

TEST_F(KeyFileStates, AWorkstationWithTheCopiedKeyReadsEverything)
{
    QDir().mkpath(tmp.file("ws4"));
    ASSERT_TRUE(QFile::copy(tmp.file("installation.key"), tmp.file("ws4/installation.key")));
    workstation("ws4/installation.key");
    EXPECT_EQ(installationKeyState(), InstallationKeyState::Present);
    EXPECT_EQ(decryptord(secret), QStringLiteral("Geheim 42!"));
    EXPECT_EQ(decryptbound(bound, QStringLiteral("ini:EMail.Password")), QStringLiteral("Geheim 42!"));
}
