// An import of six new children in a child process killed at each of its writes into
// the client's database: no child is left half made (each has its link, both guardians
// and its booking, or is not there at all), and the import started again completes the
// rest without making any child twice.

#include "data/clientschema.h"
#include "data/systables.h"
#include "importset.h"
#include "portalfixture.h"
#include "support/pagewrites.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

QStringList sixNew()
{
    return tenRegistrations().mid(4);
}

class PortalImportCrash : public PortalFixture
{
protected:
    void SetUp() override
    {
        PortalFixture::SetUp();
        session.close();
        ASSERT_TRUE(QFile::copy(database(), dir.path() + QStringLiteral("/kept.db")));
    }
    QString database() const { return clientDir() + QStringLiteral("/DIDI.db"); }
    int import(int write, const QString &crashAt = QString())
    {
        QList<std::pair<QString, QString>> values{{QStringLiteral("KITA_CHILD_ROOT"), dir.path()},
                                                  {QStringLiteral("KITA_CRASH_AT"), crashAt}};
        return runPageWriteChild(QStringLiteral("PortalImportChild.DISABLED_Run"), values, write, database());
    }
    void reopen()
    {
        ASSERT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
    }
    // The children, and those of them that are whole.
    QString state()
    {
        return one(QStringLiteral(
            "SELECT (SELECT count(*) FROM kind) || '/' || (SELECT count(*) FROM kind k WHERE (SELECT "
            "count(*) FROM "
            "portal p WHERE p.kindnr = k.kindnr) = 1 AND (SELECT count(*) FROM erzber e WHERE e.kindnr = "
            "k.kindnr) = 2 AND (SELECT count(*) FROM belegung b WHERE b.kindnr = k.kindnr) = 1 AND (SELECT "
            "count(*) FROM portalm m WHERE m.kindnr = k.kindnr) = 1) || '/' || (SELECT count(*) FROM "
            "adressen) "
            "|| '/' || (SELECT count(*) FROM portal)"));
    }
};

TEST_F(PortalImportCrash, AKillLeavesNoHalfMadeChildAndTheNextImportCompletes)
{
    ASSERT_EQ(import(0), 0);
    const int writes = countedPageWrites(dir.path());
    ASSERT_GE(writes, 6);
    RecordProperty("pageWrites", writes);
    reopen();
    const QString after = state();
    ASSERT_EQ(after, QStringLiteral("6/6/12/6"));
    // Every write of the first child, then a spread over the rest.
    for (int write = 1; write <= writes; write += write < 12 ? 1 : std::max(1, writes / 30)) {
        session.close();
        restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"), database());
        EXPECT_EQ(import(write), 86) << write;
        reopen();
        EXPECT_EQ(rows(QStringLiteral("PRAGMA main.integrity_check")), QStringList{"ok"}) << write;
        const QStringList cut = state().split(u'/');
        EXPECT_EQ(cut.value(0), cut.value(1)) << "write " << write << ": every child there is whole";
        EXPECT_EQ(cut.value(2).toInt(), 2 * cut.value(0).toInt()) << write;
        EXPECT_EQ(cut.value(3), cut.value(0)) << write;
        session.close();
        EXPECT_EQ(import(-1), 0) << write;
        reopen();
        EXPECT_EQ(state(), after) << write;
    }
}

// Killed at a step of the first child's run, the import has stored that child whole or
// not at all; the next import completes it.
TEST_F(PortalImportCrash, AKillAtAStepOfAChildsRunStoresItWholeOrNotAndTheNextImportCompletes)
{
    const QString none = QStringLiteral("0/0/0/0"), first = QStringLiteral("1/1/2/1"),
                  all = QStringLiteral("6/6/12/6");
    for (const char *step : kBatchRunSteps) {
        session.close();
        restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"), database());
        EXPECT_EQ(import(-1, QString::fromLatin1(step)), 86) << step;
        reopen();
        EXPECT_EQ(state(), storedAfterKillAt(step) ? first : none) << step;
        session.close();
        EXPECT_EQ(import(-1), 0) << step;
        reopen();
        EXPECT_EQ(state(), all) << step;
    }
}

// The child: imports the six new children into the installation.
TEST(PortalImportChild, DISABLED_Run)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const bool counting = installPageWriteKill();
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(QDate(2025, 10, 6));
    ctx.setClient(QStringLiteral("K01"), 1);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    installPortalRecords();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    boportalbase portal;
    SetImport imp(sixNew(), &portal);
    imp.selectdialog = [](boportalimport &) { return QStringLiteral("-1"); };
    imp.import();
    if (counting) {
        QFile f(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(pageWritesSeen()));
    }
}

} // namespace
} // namespace kita::test
