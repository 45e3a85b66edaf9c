// The installation key file at the start of the real program: a damaged one is replaced
// when the administrator confirms, and kept beside the new one.

#include "program/forms/programroot.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

class KeyFileConfirm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
        ASSERT_FALSE(home.isEmpty());
        key = home + QStringLiteral("installation.key");
        ASSERT_EQ(QFileInfo(key).size(), 32);
        original = keyBytes();
        // Started once: from now on it is no new installation.
        bool window = false;
        ASSERT_EQ(start(&window), 0) << prompter.messages().join(u'|').toStdString();
        ASSERT_TRUE(window);
        ASSERT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        currentUser() = xuser();
    }
    void TearDown() override { currentUser() = xuser(); }

    // Runs the program windowed; its exit code, and whether the main window showed.
    int start(bool *mainWindow)
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        *mainWindow = false;
        atTheMainWindow([mainWindow] { *mainWindow = true; });
        return root.run(home, QString(), QString());
    }
    QByteArray keyBytes() const
    {
        QFile f(key);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString named() const { return QDir::toNativeSeparators(key); }

    QTemporaryDir dir;
    QString home, key;
    QByteArray original;
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(KeyFileConfirm, OnTheAdministratorsConfirmationANewKeyReplacesTheDamagedOne)
{
    {
        QFile f(key);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(original.left(20));
    }
    prompter.expectMessage(QStringLiteral("' ist beschädigt."))
        .expectConfirm(QStringLiteral("Soll eine neue Schlüsseldatei"), true);
    bool window = false;
    start(&window);
    EXPECT_EQ(QFileInfo(key).size(), 32);
    EXPECT_NE(keyBytes(), original);
    EXPECT_EQ(QFileInfo(key + QStringLiteral(".beschaedigt")).size(), 20);
    // The user's rights were encrypted under the former key: they cannot be read with
    // the new one, and the message says which key file is in use.
    bool told = false;
    for (const QString &m : prompter.messages())
        told = told || m.contains(named() + QStringLiteral("' nicht gelesen"));
    EXPECT_TRUE(told) << prompter.messages().join(u'|').toStdString();
}
