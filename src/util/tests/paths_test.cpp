/*
 * Checks path macros, path splitting, file operations and the building of file names. Macros are
 * resolved against folders set in a SimpleContext that a scope object installs for the length of a
 * test. The file tests work on real files below a temporary folder and compare contents
 * afterwards, so that a failed move is also checked for what it left behind. Some failures are
 * provoked by locking a folder, and such a test is skipped where the lock has no effect. Messages
 * are caught by a scripted prompter.
 */
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace kita;

namespace {

QString native(const char *slashed)
{
    return QDir::toNativeSeparators(QString::fromUtf8(slashed));
}

// Opening for writing creates the file or empties an existing one, but does not create its folder,
// which has to be there already.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The marker text keeps a missing file apart from an empty one when contents are compared.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A folder in which no entry can be created, renamed or removed: read-only for an
// ordinary user, and immutable when the tests run as root (which ignores the mode).
class LockedFolder
{
public:
    // Tries the mode first, and the immutable flag only if the probe file could still be created.
    // Failure is not reported here, so tests ask refusesEntries() afterwards and skip if the lock
    // did not take.
    explicit LockedFolder(const QString &path) : m_path(path)
    {
#ifdef Q_OS_LINUX
        ::chmod(QFile::encodeName(path).constData(), 0555);
        if (refusesEntries())
            return;
        // The flag is set through a descriptor, which stays open until the destructor takes the
        // flag back.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // Added to the flags just read, so that the folder's other flags survive.
            flags |= FS_IMMUTABLE_FL;
            m_immutable = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
#endif
    }
    // Undoes the lock in reverse order: an immutable folder refuses a change of mode, so the flag
    // goes first. Without this the temporary folder around it could not be cleared.
    ~LockedFolder()
    {
#ifdef Q_OS_LINUX
        if (m_fd >= 0) {
            int flags = 0;
            if (m_immutable && ::ioctl(m_fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(m_fd);
        }
        ::chmod(QFile::encodeName(m_path).constData(), 0755);
#endif
    }
    // Creates a real file instead of reading the mode, since root may write despite 0555. The
    // probe is removed again. On systems other than Linux the constructor locks nothing, so the
    // file can normally be created and the result is false.
    bool refusesEntries() const
    {
        const QString probe = m_path + QStringLiteral("/probe");
        QFile f(probe);
        if (f.open(QIODevice::WriteOnly)) {
            f.close();
            QFile::remove(probe);
            return false;
        }
        return true;
    }

private:
    QString m_path;
    int m_fd = -1;
    bool m_immutable = false;
};

class PathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Some folders overlap: 'd' and 'm' are the same, 'z' lies in 's' and 'r' in 'a'. The
        // order in which retransformPath tries them therefore decides its result.
        ctx.setFolder('d', "/data/clients/k01/");
        ctx.setFolder('m', "/data/clients/k01/");
        ctx.setFolder('s', "/data/system/");
        ctx.setFolder('z', "/data/system/def/");
        ctx.setFolder('g', "/data/group1/");
        ctx.setFolder('u', "/home/anna/kita/");
        ctx.setFolder('a', "/opt/kita/");
        ctx.setFolder('t', "/tmp/kita/");
        ctx.setFolder('r', "/opt/kita/reports/");
        ctx.setFolder('v', "/data/vorlagen/");
        ctx.setFolder('w', "/home/anna/Dokumente/");
    }
    SimpleContext ctx;
    ScopedAppContext scope{&ctx};
};

} // namespace

TEST_F(PathsTest, TransformPathMacros)
{
    // The folders end in a separator and the macro is replaced along with its own, so none is
    // doubled. An unknown macro stays, but the separator behind it is still converted.
    struct Case
    {
        const char *in;
        const char *out; // in "/" spelling
    } cases[] = {
        {"%d\\kinder.dbf", "/data/clients/k01/kinder.dbf"},
        {"%d/kinder.dbf", "/data/clients/k01/kinder.dbf"},
        {"%m\\kinder.dbf", "/data/clients/k01/kinder.dbf"},
        {"  %s\\sysman  ", "/data/system/sysman"},
        {"%z\\defs\\a.xml", "/data/system/def/defs/a.xml"},
        {"%g\\x", "/data/group1/x"},
        {"%u\\x", "/home/anna/kita/x"},
        {"%a\\x", "/opt/kita/x"},
        {"%t\\x", "/tmp/kita/x"},
        {"%r\\liste.lst", "/opt/kita/reports/liste.lst"},
        {"%v\\brief.odt", "/data/vorlagen/brief.odt"},
        {"%w\\out.pdf", "/home/anna/Dokumente/out.pdf"},
        {"%D\\x", "/data/clients/k01/x"},
        {"from %s\\sysman join %d/kind", "from /data/system/sysman join /data/clients/k01/kind"},
        {"%x\\y", "%x/y"}, // no macro
        {"%d", "%d"},      // a macro needs its separator
        {"docs\\liste.xlsx", "docs/liste.xlsx"},
        {"/abs/file.txt", "/abs/file.txt"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(transformPath(QString::fromUtf8(c.in)), native(c.out)) << c.in;
}

TEST_F(PathsTest, RetransformPathForStoring)
{
    struct Case
    {
        const char *in;
        // After a macro the rest of the path is stored with "\" too; a path that gets no macro
        // keeps its "/".
        const char *out;
    } cases[] = {
        {"/data/clients/k01/export/a.csv", "%d\\export\\a.csv"},
        {"\\data\\clients\\k01\\a.csv", "%d\\a.csv"},
        {"/data/clients/k01", "%d\\"},
        {"/data/system/sysman", "%s\\sysman"},
        {"/data/system/def/x.xml", "%s\\def\\x.xml"},     // the system folder is checked first
        {"/opt/kita/reports/liste.lst", "%r\\liste.lst"}, // reports before program
        {"/opt/kita/kita.ini", "%a\\kita.ini"},
        {"/home/anna/Dokumente/x.pdf", "%w\\x.pdf"},
        {"/data/vorlagen/b.odt", "%v\\b.odt"},
        {"/tmp/kita/t.txt", "%t\\t.txt"},
        {"/data/group1/x", "/data/group1/x"}, // the group folder is not stored as a macro
        {"/elsewhere/x", "/elsewhere/x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(retransformPath(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // Stored and read back, a path is the same again.
    EXPECT_EQ(transformPath(retransformPath("/data/clients/k01/export/a.csv")),
              native("/data/clients/k01/export/a.csv"));
}

TEST(PathStrings, SeparatorsOfBothSpellings)
{
    const QString sep = QDir::separator();
    struct Case
    {
        const char *in;
        // An added separator is the platform's own, so on Linux "C:\daten" ends in "/". Blank
        // input stays empty, as a lone separator would name the root folder.
        QString validated;
        const char *trimmed;
    } cases[] = {
        {"C:\\daten", "C:\\daten" + sep, "C:\\daten"},
        {"C:\\daten\\", "C:\\daten\\", "C:\\daten"},
        {"/srv/daten", "/srv/daten" + sep, "/srv/daten"},
        {"/srv/daten/", "/srv/daten/", "/srv/daten"},
        {"  %d\\export ", "%d\\export" + sep, "%d\\export"},
        {"", "", ""},
        {"   ", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(validatePath(c.in), c.validated) << c.in;
        EXPECT_EQ(TrimBackslashOfPath(c.in), QString(c.trimmed)) << c.in;
    }

    struct Parts
    {
        const char *in;
        // Ends at the first blank or dot: "bu chung.x.dbf" gives "bu".
        const char *alias;
        const char *fname;
        // Keeps its last separator, so path and file name join to the input again, except where
        // the separator stands at the very start.
        const char *path;
    } parts[] = {
        {"%d\\kinder.dbf", "kinder", "kinder.dbf", "%d\\"},
        {"/data/k01/kinder.dbf", "kinder", "kinder.dbf", "/data/k01/"},
        {"C:\\a/b\\bu chung.x.dbf", "bu", "bu chung.x.dbf", "C:\\a/b\\"},
        {"kinder.dbf", "kinder", "kinder.dbf", ""},
        {"\\kinder.dbf", "kinder", "kinder.dbf", ""}, // a separator only at the start
        {"a\\", "", "", "a\\"},
    };
    for (const auto &p : parts) {
        EXPECT_EQ(tJustAlias(p.in), QString(p.alias)) << p.in;
        EXPECT_EQ(tJustFName(p.in), QString(p.fname)) << p.in;
        EXPECT_EQ(tJustPath(p.in), QString(p.path)) << p.in;
    }
}

TEST(Files, MakeDir)
{
    test::TempDir tmp;
    ScriptedPrompter prompter;
    ScopedPrompter ps(&prompter);
    EXPECT_TRUE(MakeDir(tmp.file("a/b/c")));
    EXPECT_TRUE(QFileInfo(tmp.file("a/b/c")).isDir());
    EXPECT_TRUE(MakeDir(tmp.path() + "\\a\\b\\c")); // exists already, stored spelling
    EXPECT_TRUE(prompter.prompts().isEmpty());

    // A plain file where a folder is needed makes MakeDir fail for root as well, without a locked
    // folder.
    ASSERT_TRUE(writeFile(tmp.file("plain"), "x"));
    const QString bad = tmp.file("plain/sub");
    // Has to be announced before the call, or the prompter would record the message as unexpected.
    prompter.expectMessage();
    EXPECT_FALSE(MakeDir(bad));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages().first(),
              "Ungültiger Verzeichnisname!\n\nDas Verzeichnis '" + bad + "'\nkann nicht angelegt werden.");
    EXPECT_EQ(prompter.prompts().first().icon, Prompter::Icon::Error);
}

TEST(Files, MoveFileReplacesDestination)
{
    test::TempDir tmp;
    ASSERT_TRUE(writeFile(tmp.file("new.txt"), "new"));
    ASSERT_TRUE(writeFile(tmp.file("dest.txt"), "old"));
    EXPECT_TRUE(moveFile(tmp.file("new.txt"), tmp.file("dest.txt")));
    EXPECT_FALSE(QFileInfo::exists(tmp.file("new.txt")));
    EXPECT_EQ(readFile(tmp.file("dest.txt")), "new");

    // Missing source: false, destination untouched.
    EXPECT_FALSE(moveFile(tmp.file("none.txt"), tmp.file("dest.txt")));
    EXPECT_EQ(readFile(tmp.file("dest.txt")), "new");

    // Stored spelling with "\".
    ASSERT_TRUE(writeFile(tmp.file("b.txt"), "b"));
    // On Linux "\" is an ordinary character in a name, so the move works only if both paths are
    // converted first.
    EXPECT_TRUE(moveFile(tmp.path() + "\\b.txt", tmp.path() + "\\c.txt"));
    EXPECT_EQ(readFile(tmp.file("c.txt")), "b");
}

TEST(Files, FailingMoveKeepsOldDestination)
{
    // The destination's folder would let the old file be deleted, but the source cannot
    // leave its folder: the rename fails, and the old destination must still be there.
    test::TempDir tmp;
    QDir().mkpath(tmp.file("locked"));
    ASSERT_TRUE(writeFile(tmp.file("locked/src.txt"), "new"));
    ASSERT_TRUE(writeFile(tmp.file("dest.txt"), "old"));
    // Locked after the file is in place, and declared after tmp so that it is unlocked before tmp
    // goes away.
    LockedFolder lock(tmp.file("locked"));
    if (!lock.refusesEntries())
        GTEST_SKIP() << "cannot make a folder refuse entries here";
    EXPECT_FALSE(moveFile(tmp.file("locked/src.txt"), tmp.file("dest.txt")));
    EXPECT_EQ(readFile(tmp.file("dest.txt")), "old");
    EXPECT_EQ(readFile(tmp.file("locked/src.txt")), "new");
}

TEST(Files, MoveAcrossFileSystems)
{
#ifdef Q_OS_LINUX
    QTemporaryDir other(QStringLiteral("/dev/shm/kita-move-XXXXXX"));
    test::TempDir tmp;
    // Declares two zeroed variables of the system type; the word struct is needed because stat is
    // also a function.
    struct stat a
    {
    }, b{};
    // Equal device numbers mean one file system, where a rename would do and the copying would not
    // be tested.
    if (!other.isValid() || ::stat("/dev/shm", &a) != 0 ||
        ::stat(QFile::encodeName(tmp.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    ASSERT_TRUE(writeFile(other.filePath("src.txt"), "new"));
    ASSERT_TRUE(writeFile(tmp.file("dest.txt"), "old"));
    // A rename cannot cross file systems, so the content has to be copied and the source removed.
    EXPECT_TRUE(moveFile(other.filePath("src.txt"), tmp.file("dest.txt")));
    EXPECT_EQ(readFile(tmp.file("dest.txt")), "new");
    EXPECT_FALSE(QFileInfo::exists(other.filePath("src.txt")));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"dest.txt"}); // no copy left behind

    // The copy cannot be placed: the old destination stays.
    QDir().mkpath(tmp.file("locked"));
    ASSERT_TRUE(writeFile(tmp.file("locked/dest.txt"), "old"));
    ASSERT_TRUE(writeFile(other.filePath("src2.txt"), "new"));
    LockedFolder lock(tmp.file("locked"));
    if (!lock.refusesEntries())
        GTEST_SKIP() << "cannot make a folder refuse entries here";
    EXPECT_FALSE(moveFile(other.filePath("src2.txt"), tmp.file("locked/dest.txt")));
    EXPECT_EQ(readFile(tmp.file("locked/dest.txt")), "old");
    // The source must survive too, as it is the sole copy of the new content.
    EXPECT_TRUE(QFileInfo::exists(other.filePath("src2.txt")));
#else
    GTEST_SKIP() << "Linux only";
#endif
}

TEST(Files, DeleteFile)
{
    test::TempDir tmp;
    ScriptedPrompter prompter;
    ScopedPrompter ps(&prompter);
    ASSERT_TRUE(writeFile(tmp.file("a.txt"), "a"));
    EXPECT_TRUE(deleteFile(tmp.file("a.txt"), true));
    EXPECT_FALSE(QFileInfo::exists(tmp.file("a.txt")));
    EXPECT_TRUE(deleteFile(tmp.file("a.txt"), true)); // already gone
    EXPECT_TRUE(prompter.prompts().isEmpty());

    QDir().mkpath(tmp.file("locked"));
    ASSERT_TRUE(writeFile(tmp.file("locked/b.txt"), "b"));
    // Removing a file needs write access to its folder, not to the file, so the folder is locked.
    LockedFolder lock(tmp.file("locked"));
    if (!lock.refusesEntries())
        GTEST_SKIP() << "cannot make a folder refuse entries here";
    EXPECT_FALSE(deleteFile(tmp.file("locked/b.txt")));
    EXPECT_TRUE(prompter.prompts().isEmpty());
    prompter.expectMessage();
    EXPECT_FALSE(deleteFile(tmp.file("locked/b.txt"), true));
    EXPECT_EQ(prompter.messages(),
              QStringList{"Die Datei '" + tmp.file("locked/b.txt") + "' konnte nicht entfernt werden!"});
}

TEST(Files, TestOrRestoreFile)
{
    test::TempDir tmp;
    for (const char *d : {"dest", "src", "old"})
        QDir().mkpath(tmp.file(d));
    const QString dest = tmp.file("dest"), src = tmp.file("src"), old = tmp.file("old");
    ASSERT_TRUE(writeFile(src + "/a.doc", "from src"));
    ASSERT_TRUE(writeFile(old + "/a.doc", "from old"));
    ASSERT_TRUE(writeFile(src + "/b.doc", "b from src"));
    ASSERT_TRUE(writeFile(dest + "/c.doc", "present"));

    // Empty text means the file is in place; otherwise its name comes back.
    EXPECT_EQ(testorrestorefile("c.doc", dest, src, old), QString());
    EXPECT_EQ(readFile(dest + "/c.doc"), "present");
    // The old destination is preferred over the source.
    EXPECT_EQ(testorrestorefile("a.doc", dest, src, old), QString());
    EXPECT_EQ(readFile(dest + "/a.doc"), "from old");
    EXPECT_EQ(testorrestorefile("b.doc", dest, src, old), QString());
    EXPECT_EQ(readFile(dest + "/b.doc"), "b from src");
    // Missing source: the name, unless told not to.
    EXPECT_EQ(testorrestorefile("x.doc", dest, src, old), QString("x.doc"));
    EXPECT_EQ(testorrestorefile("x.doc", dest, src, old, true), QString());
    // A copy that fails returns the name even with the last flag.
    ASSERT_TRUE(writeFile(src + "/y.doc", "y"));
    EXPECT_EQ(testorrestorefile("y.doc", tmp.file("nofolder"), src, QString(), true), QString("y.doc"));
}

TEST(FileNames, BuildFileNamePlaceholders)
{
    SimpleContext ctx;
    ScopedAppContext scope(&ctx);
    ctx.setNow(QDateTime(QDate(2026, 2, 4), QTime(9, 5, 7)));
    ctx.setClient("K01", 42);
    // Long placeholders must be replaced before shorter ones they contain: with MANID first,
    // MANIDNR would become "K01NR", and with HHMM first, HHMMSS would become "0905SS".
    EXPECT_EQ(buildFileName(" MANIDNR_MANID_MANNR_DATETIME_JJJJMMTT_TTMMJJJJ_MMJJJJ_MMJJ_HHMMSS_HHMM.csv "),
              QString("K01_K01_42_040220260905_20260204_04022026_022026_0226_090507_0905.csv"));
    // In server mode MANIDNR stands for the client number 42 instead of the id K01.
    ctx.setServerMode(true);
    EXPECT_EQ(buildFileName("exp_MANIDNR.txt"), QString("exp_42.txt"));
    EXPECT_EQ(buildFileName("plain.txt"), QString("plain.txt"));
}

TEST(FileNames, IndividualFileName)
{
    test::TempDir tmp;
    SimpleContext ctx;
    ScopedAppContext scope(&ctx);
    ctx.setFolder('v', tmp.path());
    ctx.setClient("K01", 1);
    // Split at the underscore, the group id gives the endings _OST and _NORD beside the whole
    // _OST_NORD.
    ctx.setGroupId("OST_NORD");
    const QString v = tmp.path() + "/";
    // ASSERT_TRUE leaves just the lambda when it fails, and the test goes on.
    auto touch = [&](const char *name) { ASSERT_TRUE(writeFile(v + name, "x")); };

    EXPECT_EQ(getIndividualFileName("%v\\brief.odt"), QString());
    EXPECT_EQ(getIndividualFileName(""), QString());
    // From here each new file outranks those before it, so the order of creation matters: plain
    // name, _OST, _NORD, _OST_NORD, -K01 and last -Mahnung, which counts when that ending is
    // passed as second argument.
    touch("brief.odt");
    EXPECT_EQ(getIndividualFileName("%v\\brief.odt"), QDir::toNativeSeparators(v + "brief.odt"));
    touch("brief_OST.odt");
    EXPECT_EQ(getIndividualFileName("%v\\brief.odt"), QDir::toNativeSeparators(v + "brief_OST.odt"));
    touch("brief_NORD.odt");
    EXPECT_EQ(getIndividualFileName("%v\\brief.odt"), QDir::toNativeSeparators(v + "brief_NORD.odt"));
    touch("brief_OST_NORD.odt");
    EXPECT_EQ(getIndividualFileName("%v\\brief.odt"), QDir::toNativeSeparators(v + "brief_OST_NORD.odt"));
    touch("brief-K01.odt");
    EXPECT_EQ(getIndividualFileName("%v\\brief.odt"), QDir::toNativeSeparators(v + "brief-K01.odt"));
    EXPECT_EQ(getIndividualFileName("%v\\brief.odt", "Mahnung"),
              QDir::toNativeSeparators(v + "brief-K01.odt"));
    touch("brief-Mahnung.odt");
    EXPECT_EQ(getIndividualFileName("%v\\brief.odt", "Mahnung"),
              QDir::toNativeSeparators(v + "brief-Mahnung.odt"));
}
