#pragma once

// A logged-in installation started once through the real program root, so that the next
// start is no new installation; the key-file tests then change its key file and start it
// again. Each test file holds one test: a start that fails at the login leaves the
// process unfit for a further start.

#include "atmainwindow.h"
#include "loggedin.h"
#include "program/forms/programroot.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kita::test {

class KeyFileStartFixture : public ::testing::Test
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

} // namespace kita::test
