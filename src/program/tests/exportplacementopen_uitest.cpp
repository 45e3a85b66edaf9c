// The files of a fee export whose run committed but whose program was cut off before it put
// them under their names go there when the program next opens the client, before the user
// or the accounting system looks into the export folder, and the user is told once where they
// are; the list that waited for them goes.

#include "data/dataenv.h"
#include "data/mandef.h"
#include "fees/exportunit.h"
#include "program/forms/programroot.h"
#include "support/atmainwindow.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

TEST(ClientOpenPlacement, TheNextStartPutsTheWaitingFilesOfACommittedRunUnderTheirNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    const QString out = dir.path() + QStringLiteral("/Buchhaltung");
    ASSERT_TRUE(QDir().mkpath(out));
    const QString final = out + QStringLiteral("/DIDI-BUCHUNGEN-Kita Süß-3.txt");
    const QString temp = final + QStringLiteral(".~exp_k1.t1");
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    // The program as a run killed after its commit left it: the run's list of files
    // committed, its file finished under its temporary name.
    bool reached = false;
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow([&] {
            QFile f(temp);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("Buchungen Łódź");
            f.close();
            ASSERT_TRUE(setManDef(QStringLiteral("ABLAGE-K1"), QStringLiteral("EXP"),
                                  QStringLiteral("#text\tdem Beitragsexport vom 20.03.2025 14:05\n#lauf\t12\n"
                                                 "#mandant\t") +
                                      QString::number(currentDataEnv().clientNumber) + u'\n' + temp + u'\t' +
                                      final + QStringLiteral("\t1")));
            EXPECT_EQ(unplacedExportRuns(), QList<qint64>{12});
            reached = true;
        });
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    ASSERT_TRUE(reached);
    ASSERT_TRUE(QFile::exists(temp));
    ASSERT_FALSE(QFile::exists(final));
    reached = false;
    const qsizetype seen = prompter.messages().size();
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow([&] {
            EXPECT_TRUE(unplacedExportRuns().isEmpty());
            reached = true;
        });
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    EXPECT_TRUE(reached);
    QFile placed(final);
    ASSERT_TRUE(placed.open(QIODevice::ReadOnly)) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(placed.readAll(), QByteArray("Buchungen Łódź"));
    EXPECT_FALSE(QFile::exists(temp));
    // The user who saw the program die in the export reads where the files are, once.
    const QStringList told = prompter.messages().mid(seen);
    EXPECT_EQ(
        told.filter(QStringLiteral("Die Dateien des Laufs 12")).join(u'\n').toStdString(),
        (QStringLiteral("Die Dateien des Laufs 12 lagen noch nicht im Exportordner und sind jetzt dort: ") +
         QDir::toNativeSeparators(final) + u'.')
            .toStdString())
        << told.join(u'\n').toStdString();
    currentUser() = xuser();
}

} // namespace
