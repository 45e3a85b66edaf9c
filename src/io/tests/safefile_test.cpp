// The crash-safe writer: a file appears under its name only complete; a failed write,
// a full disk or a name taken meanwhile leaves nothing of the new file behind.
#include "io/safefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;

namespace {

QByteArray slurp(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
}

TEST(SafeFile, ACommittedFileAppearsWholeAndNoTemporaryFileStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    SafeFile f(path);
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.write(QByteArrayLiteral("<a>")));
    // Nothing under the name while it is written.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(f.write(QByteArrayLiteral("</a>")));
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(slurp(path), QByteArrayLiteral("<a></a>"));
    EXPECT_EQ(entries(dir), QStringList({QStringLiteral("out.xml")}));
}

TEST(SafeFile, AWriteFailureLeavesNothingUnderTheNameAndKeepsAnEarlierFile)
{
    // Each case: the bytes accepted before the disk is full, and whether an earlier
    // file lies under the name.
    struct Case
    {
        qint64 after;
        bool earlier;
    };
    for (const Case c : {Case{0, false}, Case{5, false}, Case{5, true}}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.xml"));
        if (c.earlier) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        SafeFile::injectWriteFailure(c.after);
        {
            SafeFile f(path);
            ASSERT_TRUE(f.open());
            EXPECT_FALSE(f.write(QByteArrayLiteral("0123456789")));
            EXPECT_FALSE(f.write(QByteArrayLiteral("more")));
            EXPECT_TRUE(f.failed());
            EXPECT_FALSE(f.commit());
            EXPECT_TRUE(f.errorString().contains(QDir::toNativeSeparators(path)));
            EXPECT_TRUE(f.errorString().contains(QStringLiteral("konnte nicht geschrieben werden!")));
        }
        EXPECT_EQ(entries(dir), c.earlier ? QStringList({QStringLiteral("out.xml")}) : QStringList());
        if (c.earlier) {
            EXPECT_EQ(slurp(path), QByteArrayLiteral("old"));
        }
        // The failure happens once: the next file is written whole.
        SafeFile again(path);
        ASSERT_TRUE(again.open());
        EXPECT_TRUE(again.write(QByteArrayLiteral("0123456789")));
        ASSERT_TRUE(again.commit());
        EXPECT_EQ(slurp(path), QByteArrayLiteral("0123456789"));
    }
}

TEST(SafeFile, WithoutReplaceANameTakenMeanwhileIsKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    SafeFile f(path);
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.write(QByteArrayLiteral("new")));
    {
        QFile other(path);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("other");
    }
    EXPECT_FALSE(f.commit(false));
    EXPECT_EQ(slurp(path), QByteArrayLiteral("other"));
    EXPECT_EQ(entries(dir), QStringList({QStringLiteral("out.xml")}));
}

TEST(SafeFile, AKeptFileWaitsUnderItsTemporaryNameUntilPlaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bank.xml"));
    const QString temp = path + QStringLiteral(".7-1-3.tmp");
    {
        SafeFile f(path);
        f.setTemporaryName(temp);
        ASSERT_TRUE(f.open());
        EXPECT_TRUE(f.write(QByteArrayLiteral("pain")));
        ASSERT_TRUE(f.finish());
        f.keep();
    }
    EXPECT_EQ(entries(dir), QStringList({QStringLiteral("bank.xml.7-1-3.tmp")}));
    ASSERT_TRUE(SafeFile::place(temp, path, false));
    EXPECT_EQ(slurp(path), QByteArrayLiteral("pain"));
    EXPECT_EQ(entries(dir), QStringList({QStringLiteral("bank.xml")}));

    // Not kept (the run failed): the temporary file goes with the writer.
    {
        SafeFile f(path);
        f.setTemporaryName(temp);
        ASSERT_TRUE(f.open());
        EXPECT_TRUE(f.write(QByteArrayLiteral("pain")));
        ASSERT_TRUE(f.finish());
    }
    EXPECT_EQ(entries(dir), QStringList({QStringLiteral("bank.xml")}));
}

} // namespace
