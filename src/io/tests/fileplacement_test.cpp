// Files of a run that waits for its commit: whatever xfileio or SafeFile completes inside
// the scope appears under its name only when the scope places it, and not at all when
// the scope ends without that; a failed write inside the scope is noted; an appended
// file stays as it was until then; writers on several threads at once keep the
// temporaries they still need known.

#include "io/fileio.h"
#include "io/fileplacement.h"
#include "io/safefile.h"
#include "support/tempdir.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace kita;

namespace {

QByteArray slurp(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class FilePlacement : public ::testing::Test
{
protected:
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    void spit(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // One booking file by xfileio, one by SafeFile, written inside scope.
    void writeBoth()
    {
        xfileio a;
        ASSERT_TRUE(a.create(dir.file("buc.txt")));
        a.write(QStringLiteral("neu"));
        ASSERT_TRUE(a.close());
        SafeFile b(dir.file("deb.txt"));
        ASSERT_TRUE(b.open());
        ASSERT_TRUE(b.write(QByteArrayLiteral("D")));
        ASSERT_TRUE(b.commit());
    }

    test::TempDir dir;
    ScriptedPrompter prompts;
    ScopedPrompter guard{&prompts};
};

TEST_F(FilePlacement, FilesAppearOnlyWhenPlacedAndNotAtAllWhenTheScopeEndsWithout)
{
    spit(QStringLiteral("buc.txt"), "alt\r\n");
    {
        FilePlacementScope scope;
        writeBoth();
        // Closed and committed, still under their temporary names.
        EXPECT_EQ(slurp(dir.file("buc.txt")), QByteArray("alt\r\n"));
        EXPECT_FALSE(QFile::exists(dir.file("deb.txt")));
        EXPECT_EQ(scope.pending(), (QStringList{dir.file("buc.txt"), dir.file("deb.txt")}));
        EXPECT_FALSE(scope.failed());
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("buc.txt")});
    EXPECT_EQ(slurp(dir.file("buc.txt")), QByteArray("alt\r\n"));

    {
        FilePlacementScope scope;
        writeBoth();
        ASSERT_TRUE(scope.place());
    }
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("buc.txt"), QStringLiteral("deb.txt")}));
    EXPECT_EQ(slurp(dir.file("buc.txt")), QByteArray("neu\r\n"));
    EXPECT_EQ(slurp(dir.file("deb.txt")), QByteArray("D"));
}

TEST_F(FilePlacement, AnInnerScopeHandsItsFilesToTheOuterOne)
{
    {
        FilePlacementScope outer;
        {
            FilePlacementScope inner;
            writeBoth();
            ASSERT_TRUE(inner.place());
        }
        EXPECT_EQ(entries().filter(QStringLiteral(".~")).size(), 2);
        EXPECT_EQ(outer.pending().size(), 2);
    }
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(FilePlacement, AFailedWriteInsideTheScopeIsNoted)
{
    prompts.allowMessages();
    {
        FilePlacementScope scope;
        SafeFile::injectWriteFailure(2);
        SafeFile f(dir.file("deb.txt"));
        ASSERT_TRUE(f.open());
        EXPECT_FALSE(f.write(QByteArrayLiteral("zu lang")));
        EXPECT_TRUE(scope.failed());
    }
    {
        FilePlacementScope scope;
        xfileio f;
        EXPECT_FALSE(f.create(dir.file("fehlt/buc.txt"), true));
        EXPECT_TRUE(scope.failed());
        EXPECT_TRUE(scope.failure().contains(QStringLiteral("konnte nicht erzeugt werden")));
    }
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(FilePlacement, AnAppendedFileGetsItsNewLinesOnlyWhenPlaced)
{
    spit(QStringLiteral("buc.txt"), "erste\r\n");
    for (bool placed : {false, true}) {
        FilePlacementScope scope;
        xfileio f;
        ASSERT_TRUE(f.createappend(dir.file("buc.txt")));
        f.write(QStringLiteral("zweite"));
        ASSERT_TRUE(f.close());
        EXPECT_EQ(slurp(dir.file("buc.txt")), QByteArray("erste\r\n"));
        if (placed) {
            ASSERT_TRUE(scope.place());
        }
    }
    EXPECT_EQ(slurp(dir.file("buc.txt")), QByteArray("erste\r\nzweite\r\n"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("buc.txt")});
}

TEST_F(FilePlacement, ATemporarySaysWhoseItIsAndAWriterRemovesOnlyItsOwn)
{
    // The files of a run's scope are named after the scope's owner, inner scopes too.
    {
        FilePlacementScope run;
        run.setOwner(QStringLiteral("exp_k2"));
        FilePlacementScope inner;
        writeBoth();
        const QStringList waiting = entries().filter(QStringLiteral(".~"));
        ASSERT_EQ(waiting.size(), 2);
        for (const QString &name : waiting) {
            QString owner;
            EXPECT_TRUE(FilePlacementScope::isTemporary(name, &owner)) << name.toStdString();
            EXPECT_EQ(owner, QStringLiteral("exp_k2")) << name.toStdString();
        }
    }
    ASSERT_TRUE(entries().isEmpty());
    // What runs killed before their commit left: two exports', one of them on a committed
    // list, a portal run's, a file of no run, an older name and one that is no temporary.
    for (const char *name : {"buc.txt.~exp_k1.a1", "deb.txt.~exp_k2.b2", "kibig.xml.~kibig.c3",
                             "lst.txt.~w.d4", "alt.txt.~e5", "buc.txt.~fbpp.tmp"})
        spit(QString::fromLatin1(name), "x");
    FilePlacementScope::removeStrayTemporaries(dir.path(), QStringLiteral("exp"),
                                               {dir.file("deb.txt.~exp_k2.b2")});
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral("alt.txt.~e5"), QStringLiteral("buc.txt.~fbpp.tmp"),
                           QStringLiteral("deb.txt.~exp_k2.b2"), QStringLiteral("kibig.xml.~kibig.c3"),
                           QStringLiteral("lst.txt.~w.d4")}));
    FilePlacementScope::removeStrayTemporaries(dir.path(), QStringLiteral("kibig"), {},
                                               QStringLiteral("alt"));
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral("buc.txt.~fbpp.tmp"), QStringLiteral("deb.txt.~exp_k2.b2"),
                           QStringLiteral("lst.txt.~w.d4")}));
}

TEST_F(FilePlacement, AFailedRenameKeepsThatFileAndTheRestWaitingUnderTheirTemporaries)
{
    // The second name is taken by a folder: no rename can put a file there.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("b.txt")));
    QList<FilePlacementScope::Entry> left;
    {
        FilePlacementScope scope;
        for (const char *name : {"a.txt", "b.txt", "c.txt"}) {
            SafeFile f(dir.file(name));
            ASSERT_TRUE(f.open());
            ASSERT_TRUE(f.write(QByteArray(name)));
            ASSERT_TRUE(f.commit());
        }
        EXPECT_FALSE(scope.place());
        EXPECT_TRUE(scope.failure().contains(QStringLiteral("b.txt")));
        EXPECT_TRUE(scope.failure().contains(QStringLiteral("konnte nicht angelegt werden")));
        left = scope.release();
    }
    EXPECT_EQ(slurp(dir.file("a.txt")), QByteArray("a.txt"));
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left.at(0).path, dir.file("b.txt"));
    EXPECT_EQ(left.at(1).path, dir.file("c.txt"));
    for (const FilePlacementScope::Entry &e : std::as_const(left)) {
        EXPECT_TRUE(QFile::exists(e.temp)) << e.temp.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.file("c.txt")));
}

TEST_F(FilePlacement, WritersOnSeveralThreadsAtOnceKeepTheirTemporariesKnown)
{
    // As the backup's readers do: each thread makes and removes temporaries of its own
    // files, outside of every scope, at the same time as the others.
    constexpr int kThreads = 4;
    constexpr int kFiles = 4000;
    auto temp = [this](int t, int i) { return dir.path() + QStringLiteral("/t%1-%2.xml.~a").arg(t).arg(i); };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&temp, t] {
            for (int i = 0; i < kFiles; ++i) {
                FilePlacementScope::noteTemporary(temp(t, i));
                if (i % 2 == 0)
                    FilePlacementScope::noteTemporaryGone(temp(t, i));
            }
        });
    for (std::thread &th : threads)
        th.join();
    int wrong = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kFiles; ++i)
            wrong += FilePlacementScope::isPending(temp(t, i)) != (i % 2 == 1);
    EXPECT_EQ(wrong, 0);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 1; i < kFiles; i += 2)
            FilePlacementScope::noteTemporaryGone(temp(t, i));
}

} // namespace
