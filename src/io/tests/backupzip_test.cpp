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

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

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
    ScopedPrompter scoped{&prompter};
    QString p(const QString &name) const { return dir.path() + u'/' + name; }
};

TEST_F(ZipTest, CommentInWindows1252IsStoredTrimmedAndReadBack)
{
    writeFile(p("src/a.xml"), "<A/>");
    xzip z;
    z.setzipinfo(QStringLiteral("VelnarDIVA  7505MXL 202503071409Jürgen Weiß   "));
    ASSERT_TRUE(z.zip(p("a.zip"), u'"' + p("src/*.xml") + u'"'));
    EXPECT_EQ(z.getzipinfo(p("a.zip")), QStringLiteral("VelnarDIVA  7505MXL 202503071409Jürgen Weiß"));
    // One byte per character, as positions of the ident count.
    EXPECT_TRUE(readFile(p("a.zip")).endsWith("J\xfcrgen Wei\xdf"));

    z.setzipinfo(QString());
    ASSERT_TRUE(z.zip(p("b.zip")));
    EXPECT_EQ(z.getzipinfo(p("b.zip")), QString(""));
    EXPECT_FALSE(z.getzipinfo(p("b.zip")).isNull());
}

TEST_F(ZipTest, ZipsWithOrWithoutSubfoldersAndUnzipsWithoutOverwriting)
{
    writeFile(p("src/eins.xml"), "1");
    writeFile(p("src/sub/zwei.xml"), "2");
    writeFile(p("src/drei.txt"), "3");
    xzip z;
    z.lincludesubdirs = false;
    ASSERT_TRUE(z.zip(p("flach.zip"), u'"' + p("src/*.xml") + u'"'));
    EXPECT_EQ(xzip::entrynames(p("flach.zip")), QStringList{QStringLiteral("eins.xml")});
    z.lincludesubdirs = true;
    ASSERT_TRUE(z.zip(p("tief.zip"), p("src")));
    EXPECT_EQ(xzip::entrynames(p("tief.zip")),
              (QStringList{QStringLiteral("drei.txt"), QStringLiteral("eins.xml"), QStringLiteral("sub/zwei.xml")}));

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
    EXPECT_FALSE(QFileInfo::exists(p("x/geheim.xml")));
    ASSERT_TRUE(z.unzip(p("g.zip"), p("y")));
    EXPECT_EQ(readFile(p("y/geheim.xml")), QByteArray("vertraulich"));
}

TEST_F(ZipTest, EntryNamesAreCheckedBeforeAnythingIsWritten)
{
    const struct
    {
        const char *name;
        bool safe;
    } cases[] = {{"a.xml", true},         {"sub/b.xml", true},     {"../a.xml", false},
                 {"sub/../../a.xml", false}, {"/etc/a.xml", false}, {"C:/a.xml", false},
                 {"..\\a.xml", false},    {"sub\\..\\..\\a", false}};
    for (const auto &c : cases)
        EXPECT_EQ(xzip::issafeentryname(QString::fromLatin1(c.name)), c.safe) << c.name;

    rawArchive(p("boese.zip"), {QStringLiteral("sysman.xml"), QStringLiteral("../../entwischt.xml")});
    xzip z;
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("unzulässigen Eintrag '../../entwischt.xml'"));
    EXPECT_FALSE(z.unzip(p("boese.zip"), p("a/b/ziel")));
    EXPECT_TRUE(prompter.satisfied());
    EXPECT_FALSE(QFileInfo::exists(p("a/b/ziel/sysman.xml")));
    EXPECT_FALSE(QFileInfo::exists(p("entwischt.xml")));
    EXPECT_FALSE(QFileInfo::exists(p("a/entwischt.xml")));
}

TEST_F(ZipTest, MissingArgumentsAndDamagedArchivesGiveTheirMessages)
{
    writeFile(p("kaputt.zip"), QByteArray("PK\x03\x04 nicht mehr als ein Anfang", 32));
    xzip z;
    prompter.allowMessages(false);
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
