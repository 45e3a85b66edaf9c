// A damaged installation key file at the start of the real program: reported with its
// path and what to do; declined, it is kept as it is and no new one is made.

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

class KeyFileDamaged : public ::testing::Test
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

TEST_F(KeyFileDamaged, ADamagedKeyFileIsReportedAndKeptWhenTheAdministratorDeclines)
{
    {
        QFile f(key);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(original.left(20));
    }
    prompter
        .expectMessage(QStringLiteral("Die Schlüsseldatei der Installation '") + named() +
                       QStringLiteral("' ist beschädigt."))
        .expectConfirm(QStringLiteral("Soll eine neue Schlüsseldatei"), false)
        .expectMessage(named() + QStringLiteral("' ist beschädigt."));
    bool window = true;
    EXPECT_NE(start(&window), 0);
    EXPECT_FALSE(window);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(keyBytes(), original.left(20));
    EXPECT_FALSE(QFileInfo::exists(key + QStringLiteral(".beschaedigt")));
}
