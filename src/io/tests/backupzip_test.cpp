/*
 * The tests drive xzip through real archives in a temporary folder: they pack files, list, unpack
 * and compare the bytes. Archives that xzip itself would not write, with hostile names, false
 * sizes or extreme packing, are built with libzip directly. For these the rule is all or nothing:
 * unzip returns false, gives its message and leaves no file in the target. Messages go to a
 * scripted prompter, which either lets them pass or checks them against the expected ones.
 */
#include "io/zip.h"
#include "support/tempdir.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <zip.h>

using namespace kita;
using kita::test::TempDir;

namespace {

// Missing parent folders are created, so a test can name a nested path at once. The ASSERT needs a
// void function and leaves just this helper when it fails, not the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing file and an empty one both give empty bytes; tests that care about the difference ask
// for existence as well.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive with exactly these entry names (libzip directly, so that names the
// program never writes can be made).
void rawArchive(const QString &path, const QStringList &names)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const QString &n : names) {
        // libzip does not copy the buffer and reads it in zip_close, so the text must outlive the
        // loop, which static ensures. The size leaves out the closing NUL.
        static const char kText[] = "inhalt";
        zip_source_t *src = zip_source_buffer(za, kText, sizeof kText - 1, 0);
        ASSERT_GE(zip_file_add(za, n.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

class ZipTest : public ::testing::Test
{
protected:
    void SetUp() override { prompter.allowMessages(); }
    TempDir dir;
    ScriptedPrompter prompter;
    // Declared after the prompter, so it is set up later and taken down first, and never refers to
    // a prompter that is gone.
    ScopedPrompter scoped{&prompter};
    QString p(const QString &name) const { return dir.path() + u'/' + name; }
};

TEST_F(ZipTest, CommentInWindows1252IsStoredTrimmedAndReadBack)
{
    writeFile(p("src/a.xml"), "<A/>");
    xzip z;
    // The blanks at the end are dropped and the double blank inside stays, because the positions
    // in the ident matter.
    z.setzipinfo(QStringLiteral("VelnarDIVA  7505MXL 202503071409Jürgen Weiß   "));
    ASSERT_TRUE(z.zip(p("a.zip"), u'"' + p("src/*.xml") + u'"'));
    // The comment is the last thing in a zip file, so the end of the raw bytes shows how it was
    // stored.
    EXPECT_EQ(z.getzipinfo(p("a.zip")), QStringLiteral("VelnarDIVA  7505MXL 202503071409Jürgen Weiß"));
    // One byte per character, as positions of the ident count.
    EXPECT_TRUE(readFile(p("a.zip")).endsWith("J\xfcrgen Wei\xdf"));

    z.setzipinfo(QString());
    // Without a file argument the object packs the files of its previous call again; a fresh
    // object in the same situation reports that no files were given.
    ASSERT_TRUE(z.zip(p("b.zip")));
    EXPECT_EQ(z.getzipinfo(p("b.zip")), QString(""));
    // An archive without a comment gives an empty text. Null is kept for an archive that can't be
    // read, and a comparison of the texts alone would not tell the two apart.
    EXPECT_FALSE(z.getzipinfo(p("b.zip")).isNull());
}

TEST_F(ZipTest, ZipsWithOrWithoutSubfoldersAndUnzipsWithoutOverwriting)
{
    writeFile(p("src/eins.xml"), "1");
    writeFile(p("src/sub/zwei.xml"), "2");
    writeFile(p("src/drei.txt"), "3");
    xzip z;
    // The mask picks eins.xml and leaves out drei.txt by its ending and zwei.xml by its folder.
    // The second archive names the folder itself, which takes in every file, with entry names
    // relative to it.
    z.lincludesubdirs = false;
    ASSERT_TRUE(z.zip(p("flach.zip"), u'"' + p("src/*.xml") + u'"'));
    EXPECT_EQ(xzip::entrynames(p("flach.zip")), QStringList{QStringLiteral("eins.xml")});
    z.lincludesubdirs = true;
    ASSERT_TRUE(z.zip(p("tief.zip"), p("src")));
    EXPECT_EQ(xzip::entrynames(p("tief.zip")),
              (QStringList{QStringLiteral("drei.txt"), QStringLiteral("eins.xml"),
                           QStringLiteral("sub/zwei.xml")}));

    // A file already in the target wins over the entry and does not stop the rest: unzip still
    // succeeds and sub/zwei.xml is written.
    writeFile(p("ziel/eins.xml"), "schon da");
    ASSERT_TRUE(z.unzip(p("tief.zip"), p("ziel")));
    EXPECT_EQ(readFile(p("ziel/eins.xml")), QByteArray("schon da"));
    EXPECT_EQ(readFile(p("ziel/sub/zwei.xml")), QByteArray("2"));
}

TEST_F(ZipTest, PasswordProtectsTheEntries)
{
    writeFile(p("src/geheim.xml"), "vertraulich");
    xzip z;
    z.cpassword = QStringLiteral("tz4ql9wmo3");
    ASSERT_TRUE(z.zip(p("g.zip"), p("src/geheim.xml")));
    xzip wrong;
    wrong.cpassword = QStringLiteral("falsch");
    EXPECT_FALSE(wrong.unzip(p("g.zip"), p("x")));
    // The failed attempt must not leave an empty or half-written file under the entry's name.
    EXPECT_FALSE(QFileInfo::exists(p("x/geheim.xml")));
    ASSERT_TRUE(z.unzip(p("g.zip"), p("y")));
    EXPECT_EQ(readFile(p("y/geheim.xml")), QByteArray("vertraulich"));
}

TEST_F(ZipTest, EntryNamesAreCheckedBeforeAnythingIsWritten)
{
    const struct
    {
        const char *name;
        // A name may go down but not out of the target. "sub/../../a.xml" goes down one level and
        // up two, which ends one above it. The backslash counts as a separator too, even where the
        // platform does not treat it as one.
        bool safe;
    } cases[] = {{"a.xml", true},       {"sub/b.xml", true}, {"../a.xml", false},  {"sub/../../a.xml", false},
                 {"/etc/a.xml", false}, {"C:/a.xml", false}, {"..\\a.xml", false}, {"sub\\..\\..\\a", false}};
    for (const auto &c : cases)
        EXPECT_EQ(xzip::issafeentryname(QString::fromLatin1(c.name)), c.safe) << c.name;

    // The harmless entry comes first on purpose: a check made entry by entry while unpacking would
    // already have written sysman.xml before it met the bad name.
    rawArchive(p("boese.zip"), {QStringLiteral("sysman.xml"), QStringLiteral("../../entwischt.xml")});
    xzip z;
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("unzulässigen Eintrag '../../entwischt.xml'"));
    // From a/b/ziel two steps up lead to a, so an escaped file would be a/entwischt.xml, still
    // inside the temporary folder.
    EXPECT_FALSE(z.unzip(p("boese.zip"), p("a/b/ziel")));
    EXPECT_TRUE(prompter.satisfied());
    EXPECT_FALSE(QFileInfo::exists(p("a/b/ziel/sysman.xml")));
    EXPECT_FALSE(QFileInfo::exists(p("entwischt.xml")));
    EXPECT_FALSE(QFileInfo::exists(p("a/entwischt.xml")));
}

// Bytes that deflate hardly packs.
QByteArray noise(int n, quint32 seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) {
        // The unsigned product wraps at 32 bits by definition, so a seed gives the same bytes
        // everywhere and a test can make them again for comparison. The top byte is taken because
        // the low bits of such a generator repeat quickly.
        seed = seed * 1664525u + 1013904223u;
        b[i] = char(seed >> 24);
    }
    return b;
}

// An archive of these entries, deflated.
void archiveOf(const QString &path, const QList<QPair<QString, QByteArray>> &entries)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto &e : entries) {
        // The bytes are not copied either; they belong to the caller's list and have to stay until
        // zip_close.
        zip_source_t *src = zip_source_buffer(za, e.second.constData(), zip_uint64_t(e.second.size()), 0);
        const zip_int64_t i = zip_file_add(za, e.first.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0);
        zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_DEFLATE, 9);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// The uncompressed size that the local and the central header declare, set to size.
void declareSize(const QString &path, quint32 size)
{
    QByteArray b = readFile(path);
    // Zip headers store numbers with the lowest byte first, so 100 becomes 64 00 00 00.
    const char le[4] = {char(size), char(size >> 8), char(size >> 16), char(size >> 24)};
    // The first signature of each kind is used, so this suits an archive with a single entry. The
    // size field lies 22 bytes into the local header and 24 into the central one, and both are
    // changed so that they agree.
    const qsizetype local = b.indexOf(QByteArray("PK\x03\x04", 4));
    const qsizetype central = b.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GE(local, 0);
    ASSERT_GE(central, 0);
    b.replace(local + 22, 4, le, 4);
    b.replace(central + 24, 4, le, 4);
    writeFile(path, b);
}

TEST_F(ZipTest, ArchivesBeyondTheBoundsOrWithEntriesNotAllowedAreRefusedWhole)
{
    // 20 MiB of zeros shrink to a few kilobytes, which makes the packing ratio the reason for
    // refusal, not the size.
    const QByteArray zeros(20 << 20, '\0');
    archiveOf(p("bombe.zip"), {{QStringLiteral("kind.xml"), zeros}});
    // The first entry is within the bound of 4000 and the second is not, so the refusal must also
    // prevent the writing of the first.
    archiveOf(p("gross.zip"),
              {{QStringLiteral("a.xml"), noise(500, 1)}, {QStringLiteral("kind.xml"), noise(5000, 2)}});
    // Each entry has 3000 bytes, but together they make 9000 against a total of 8000.
    archiveOf(p("summe.zip"), {{QStringLiteral("a.xml"), noise(3000, 3)},
                               {QStringLiteral("b.xml"), noise(3000, 4)},
                               {QStringLiteral("c.xml"), noise(3000, 5)}});
    archiveOf(p("luege.zip"), {{QStringLiteral("kind.xml"), noise(200000, 6)}});
    // The headers now promise 100 bytes for 200000, so a check of the declared sizes passes and
    // the excess shows up while the data is unpacked.
    declareSize(p("luege.zip"), 100);
    archiveOf(p("fremd.zip"),
              {{QStringLiteral("kind.xml"), noise(50, 7)}, {QStringLiteral("autorun.cmd"), noise(50, 8)}});
    const struct
    {
        const char *zip, *message;
        // Zero leaves the bound at the object's own default.
        quint64 entry, total;
    } cases[] = {
        {"bombe.zip", "der Eintrag 'kind.xml' ist ungewöhnlich stark gepackt", 0, 0},
        {"gross.zip", "der Eintrag 'kind.xml' ist entpackt größer als erlaubt", 4000, 0},
        {"summe.zip", "ihre Einträge sind zusammen entpackt größer als erlaubt", 0, 8000},
        {"luege.zip", "der Eintrag 'kind.xml' ist entpackt größer als angegeben", 0, 0},
        {"fremd.zip", "unzulässigen Eintrag 'autorun.cmd'", 0, 0},
    };
    for (const auto &c : cases) {
        xzip z;
        z.callowed = {QStringLiteral("*.xml")};
        if (c.entry)
            z.nmaxentrysize = c.entry;
        if (c.total)
            z.nmaxtotalsize = c.total;
        // Each case has its own target, so a leftover can be traced to its archive.
        const QString dest = p(QStringLiteral("ziel-") + QString::fromLatin1(c.zip));
        prompter.allowMessages(false);
        prompter.expectMessage(QString::fromUtf8(c.message));
        EXPECT_FALSE(z.unzip(p(QString::fromLatin1(c.zip)), dest)) << c.zip;
        EXPECT_TRUE(prompter.satisfied()) << c.zip << ": " << z.cerror.toStdString();
        EXPECT_TRUE(QDir(dest).entryList(QDir::Files).isEmpty()) << c.zip;
    }
    // Within the bounds the same kind of archive unpacks.
    xzip z;
    z.callowed = {QStringLiteral("*.xml")};
    prompter.allowMessages(true);
    EXPECT_TRUE(z.unzip(p("summe.zip"), p("ziel-gut")));
    EXPECT_EQ(readFile(p("ziel-gut/c.xml")), noise(3000, 5));
}

TEST_F(ZipTest, MissingArgumentsAndDamagedArchivesGiveTheirMessages)
{
    // The file begins like an archive but has no central directory, so libzip can't open it.
    writeFile(p("kaputt.zip"), QByteArray("PK\x03\x04 nicht mehr als ein Anfang", 32));
    xzip z;
    prompter.allowMessages(false);
    // The five messages belong to the five calls below in this order. The third call names the
    // damaged archive and still gets the message about the target, so the arguments are checked
    // before the archive is opened.
    prompter.expectMessage(QStringLiteral("Keine Zip-Datei angegeben!"))
        .expectMessage(QStringLiteral("Keine Dateien zum Zippen angegeben!"))
        .expectMessage(QStringLiteral("Sie haben kein Zielverzeichnis angegeben!"))
        .expectMessage(QStringLiteral("ist beschädigt"))
        .expectMessage(QStringLiteral("existiert nicht!"));
    EXPECT_FALSE(z.zip());
    EXPECT_FALSE(z.zip(p("x.zip")));
    EXPECT_FALSE(z.unzip(p("kaputt.zip")));
    EXPECT_FALSE(z.unzip(p("kaputt.zip"), p("ziel")));
    EXPECT_TRUE(z.getzipinfo(p("fehlt.zip")).isNull());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(QDir(p("ziel")).isEmpty() || !QFileInfo::exists(p("ziel")));
}

} // namespace
