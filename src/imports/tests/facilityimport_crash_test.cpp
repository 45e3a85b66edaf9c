// The facility import in a child process killed at each step of its run: the area and the
// set's tables are stored whole or not at all, and the import started again after a kill
// brings in the area as one that was never cut off.

#include "imports/facilityimport.h"
#include "support/backupfixture.h"
#include "support/pagewrites.h"

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The child process hands this to its prompter and demands at the end that it was used, so a
// changed wording, including the bare \r at the line break, ends the child with a failure.
const QString kQuestion = QStringLiteral("Möchten Sie die Daten der Einrichtung 'Kita Alt' jetzt\r"
                                         "als Einrichtungsbereich in den aktiven Mandanten übernehmen?");

QString installationOf(const QString &root)
{
    return root + QStringLiteral("/i");
}

// Each target path is the source path with its root swapped: /x/i/a/b below /x/i becomes
// /x/kept/a/b. QFile::copy does not overwrite, so a target that already exists makes the copy
// fail.
bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

class FacilityImportCrash : public ClientTest
{
protected:
    // The set is small enough to count by hand: one facility, two groups, two children in a group
    // each, one feature. The session is closed before the installation is copied, so that the kept
    // copy is taken from files this process no longer has open.
    void SetUp() override
    {
        ASSERT_TRUE(openClient(7, QStringLiteral("ZIEL"), QStringLiteral("Kita Ziel")));
        const QString s = set();
        QDir().mkpath(s);
        writeSetFile(s, "sysman.xml", "MANDANTEN", "MANDANT", {{{"MANNR", "1"}, {"EINRICHTNG", "Kita Alt"}}});
        writeSetFile(s, "gruppe.xml", "GRUPPEN", "GRUPPE",
                     {{{"GRUNR", "1"}, {"BEZ", "Bären"}}, {{"GRUNR", "2"}, {"BEZ", "Igel"}}});
        writeSetFile(s, "kind.xml", "KINDER", "KIND",
                     {{{"KINDNR", "1"}, {"NAME", "Anna"}, {"GRUNR", "1"}},
                      {{"KINDNR", "2"}, {"NAME", "Ben"}, {"GRUNR", "2"}}});
        writeSetFile(s, "merkmal.xml", "MERKMALE", "MERKMAL", {{{"BEZ", "Ruhig"}}});
        session.close();
        ASSERT_TRUE(copyTree(installationOf(dir.path()), kept()));
    }
    QString set() const { return dir.path() + QStringLiteral("/set"); }
    QString kept() const { return dir.path() + QStringLiteral("/kept"); }
    // The tree is removed first, since copyTree cannot replace files and since anything a killed
    // child left behind would otherwise carry over into the next step.
    void restore()
    {
        session.close();
        ASSERT_TRUE(QDir(installationOf(dir.path())).removeRecursively());
        ASSERT_TRUE(copyTree(kept(), installationOf(dir.path())));
    }
    // Closes the session because the child opens the same client directory. The step travels in
    // the environment, and an empty one lets the import run to its end.
    int import(const char *step)
    {
        session.close();
        return runPageWriteChild(QStringLiteral("FacilityImportChild.DISABLED_Run"),
                                 {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()},
                                  {QStringLiteral("KITA_CRASH_AT"), QString::fromLatin1(step)}},
                                 -1, QString());
    }
    // The areas, the children in an area's groups, the groups and the features.
    QString state()
    {
        EXPECT_TRUE(session.open(inst.clientDir(QStringLiteral("ZIEL")), inst.systemDir()))
            << session.lastError().toStdString();
        return session.connection()
            .selectValue(QStringLiteral(
                "SELECT (SELECT count(*) FROM sys.sysman WHERE parentnr = 7) || '/' || (SELECT count(*) FROM "
                "kind k JOIN gruppe g ON g.grunr = k.grunr) || '/' || (SELECT count(*) FROM gruppe) || '/' "
                "|| "
                "(SELECT count(*) FROM merkmal)"))
            .toString();
    }
};

TEST_F(FacilityImportCrash, AKillAtAnyStepStoresTheAreaWholeOrNotAndTheNextImportBringsItIn)
{
    // The installation is restored for each step, so the counts below do not depend on the steps
    // before.
    for (const char *step : kBatchRunSteps) {
        SCOPED_TRACE(step);
        restore();
        // A run that never reached the step would end with 0 and fail here, instead of passing as
        // an import that survived the kill.
        EXPECT_EQ(import(step), 86);
        const bool stored = storedAfterKillAt(step);
        EXPECT_EQ(state(), stored ? QStringLiteral("1/2/2/1") : QStringLiteral("0/0/0/0"));
        EXPECT_EQ(session.connection().selectValue(QStringLiteral("PRAGMA main.integrity_check")).toString(),
                  QStringLiteral("ok"));
        // Started again: a second area beside a stored one, its feature not twice.
        EXPECT_EQ(import(""), 0);
        // For a stored first run, 1/2/2/1 grows to 2/4/4/1: area, children and groups double,
        // while the feature is matched by its name.
        EXPECT_EQ(state(), stored ? QStringLiteral("2/4/4/1") : QStringLiteral("1/2/2/1"));
    }
}

// The child: the facility import of the set into client ZIEL, the question answered yes.
TEST(FacilityImportChild, DISABLED_Run)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(QDate(2025, 3, 7));
    ctx.setClient(QStringLiteral("ZIEL"), 7);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    prompter.expectQuestion(kQuestion, true);
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    Installation inst(installationOf(root));
    Session session;
    ASSERT_TRUE(session.open(inst.clientDir(QStringLiteral("ZIEL")), inst.systemDir()))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    // The null date means no start date, so nothing of the set is cut off.
    importxmleinrichtung(7, root + QStringLiteral("/set"), QStringLiteral("7.5 - 5"), QDate());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
