// A missing installation key file at the start of the real program: reported with its
// path and what to do, and a new one is made only when the administrator confirms;
// declined, none is made and what needs the key says so when it is met. The damaged key
// file and the confirmation have files of their own: a start that fails at the login
// leaves the process unfit for a further start.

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

class KeyFileStart : public ::testing::Test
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

TEST_F(KeyFileStart, AMissingKeyFileIsReportedAndNotMadeWhenTheAdministratorDeclines)
{
    ASSERT_TRUE(QFile::remove(key));
    prompter
        .expectMessage(QStringLiteral("Die Schlüsseldatei der Installation '") + named() +
                       QStringLiteral("' fehlt.\rKopieren Sie die Schlüsseldatei von dem Arbeitsplatz"))
        .expectConfirm(QStringLiteral("Soll eine neue Schlüsseldatei '") + named() +
                           QStringLiteral("' angelegt werden?"),
                       false)
        // The start goes on; the user's rights, stored encrypted, cannot be read.
        .expectMessage(named() + QStringLiteral("' fehlt."));
    bool window = true;
    EXPECT_NE(start(&window), 0);
    EXPECT_FALSE(window);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(key));
}
