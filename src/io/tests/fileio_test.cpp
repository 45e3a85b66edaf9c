/*
 * Checks xfileio by writing through it and comparing the raw bytes on disk, or by preparing raw
 * bytes and reading them through it. Format flags are set before the file is created, and a
 * created file reaches its name at close, so most tests close before they look. Messages go to a
 * scripted prompter, which has to be told beforehand what will come and is asked for its verdict
 * after each test. The last test feeds band texts to a small engine that records commands and
 * answers expressions.
 */
#include "io/fileio.h"
#include "io/hooks.h"
#include "support/tempdir.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// The marker text keeps a missing file apart from an empty one, which several tests here rely on.
QByteArray slurp(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns nothing because ASSERT_TRUE needs a void function; a failure leaves this helper but not
// the calling test. The file is closed when f goes out of scope.
void spit(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class FileIoTest : public ::testing::Test
{
protected:
    ScopedHooks hooks;
    test::TempDir dir;
    ScriptedPrompter prompts;
    ScopedPrompter guard{&prompts};
    // Runs while the members still exist. The texts the prompter did not expect go into the
    // failure output.
    void TearDown() override
    {
        EXPECT_TRUE(prompts.satisfied()) << prompts.unexpected().join("\n").toStdString();
    }
};

} // namespace

TEST_F(FileIoTest, FixedWidthCutsAndPads)
{
    xfileio f;
    ASSERT_TRUE(f.create(dir.file("w.txt")));
    // With a width the text is padded with blanks or cut, and no line end follows. Without one a
    // CR LF is added, so "zeile" counts 5 + 2 = 7 bytes.
    EXPECT_EQ(f.write("abc", 5), 5);
    EXPECT_EQ(f.write("abcdef", 5), 5);
    EXPECT_EQ(f.write("zeile"), 7);
    ASSERT_TRUE(f.close());
    EXPECT_EQ(slurp(dir.file("w.txt")), QByteArray("abc  abcdezeile\r\n"));
}

TEST_F(FileIoTest, Utf8WidthCountsBytesAndNeverSplitsACharacter)
{
    xfileio f;
    f.lutf8format = true;
    ASSERT_TRUE(f.create(dir.file("u.txt")));
    // Six bytes hold K, the two bytes of ä, then s, e and b. In the next call one byte remains
    // after K, and a blank fills it.
    f.write(QStringLiteral("Käsebrot"), 6);
    f.write(QStringLiteral("Käse"), 2); // the ä would be cut in half
    ASSERT_TRUE(f.close());
    EXPECT_EQ(slurp(dir.file("u.txt")), QByteArray("K\xc3\xa4sebK "));
}

TEST_F(FileIoTest, LinesInEachCodePage)
{
    const QString text = QStringLiteral("Äpfel ö ü ß € ł");
    // The euro sign and the ł are the hard ones: the first exists in the Windows code page but not
    // in the DOS one, the second in neither. With utf8 set, the dos flag changes nothing.
    struct Case
    {
        bool utf8, dos;
        QByteArray bytes;
    } cases[] = {
        {false, false, QByteArray("\xc4pfel \xf6 \xfc \xdf \x80 l\r\n")},
        {false, true, QByteArray("\x8epfel \x94 \x81 \xe1 EUR l\r\n")},
        {true, false, QByteArray("\xc3\x84pfel \xc3\xb6 \xc3\xbc \xc3\x9f \xe2\x82\xac \xc5\x82\r\n")},
        {true, true, QByteArray("\xc3\x84pfel \xc3\xb6 \xc3\xbc \xc3\x9f \xe2\x82\xac \xc5\x82\r\n")},
    };
    for (const Case &c : cases) {
        xfileio f;
        f.lutf8format = c.utf8;
        f.ldosformat = c.dos;
        ASSERT_TRUE(f.create(dir.file("cp.txt")));
        f.write(text);
        ASSERT_TRUE(f.close());
        const QByteArray got = slurp(dir.file("cp.txt"));
        EXPECT_EQ(got, c.bytes) << c.utf8 << c.dos;
        // and back, as far as the code page holds the characters
        ASSERT_TRUE(f.opentoread(dir.file("cp.txt")));
        const QString back = f.read();
        f.close();
        if (c.utf8)
            EXPECT_EQ(back, text);
        else
            EXPECT_EQ(back, c.dos ? QStringLiteral("Äpfel ö ü ß EUR l") : QStringLiteral("Äpfel ö ü ß € l"));
    }
}

TEST_F(FileIoTest, ACharacterTheCodePageLacksGetsAStandInOrFailsTheFile)
{
    // Some byte literals are split after a hex escape because the next letter, such as "e", is
    // itself a hex digit and would be read as part of the escape.
    struct Case
    {
        const char *text;
        bool dos;
        QByteArray bytes; // "" : refused, no file
    } cases[] = {
        {"\u201EHallo\u201C \u2013 \u201Aja\u2018 \u2026", true, QByteArray("\"Hallo\" - 'ja' ...\r\n")},
        {"\u201EHallo\u201C \u2013 \u20AC", false, QByteArray("\x84Hallo\x93 \x96 \x80\r\n")},
        {"Gr\u00FC\u00DFe 5\u20AC", true,
         QByteArray("Gr\x81\xe1"
                    "e 5EUR\r\n")},
        {"Ł\u00F3d\u017A Dvo\u0159\u00E1k \u0150z", false,
         QByteArray("L\xf3"
                    "dz Dvor\xe1k Oz\r\n")},
        {"\uFB01le \u0152uvre\u00A0A", true,
         QByteArray("file OEuvre\xff"
                    "A\r\n")},
        {"Li \u674E", false, QByteArray()},
        {"ein \u2153", true, QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString name = dir.file("t.txt");
        // All cases share one name, so the previous result must go first; otherwise a refused file
        // could not be told from an old one.
        QFile::remove(name);
        xfileio f;
        f.ldosformat = c.dos;
        ASSERT_TRUE(f.create(name));
        if (c.bytes.isEmpty())
            prompts.expectMessage(QStringLiteral("kann in der Kodierung"));
        // The outcome is checked at close(), which returns false for a text that could not be
        // encoded.
        f.write(QString::fromUtf8(c.text));
        EXPECT_EQ(f.close(), !c.bytes.isEmpty());
        EXPECT_EQ(slurp(name), c.bytes.isEmpty() ? QByteArray("<missing>") : c.bytes);
        // Hidden files are counted too, so a temporary left behind by a refused file would show
        // up.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), c.bytes.isEmpty() ? 0 : 1);
    }
}

TEST_F(FileIoTest, WriteIntKeepsDigits)
{
    // Keeps the last digits when the number is too long (12345 in 3 gives "345") and fills with
    // zeros when it is short. Other characters and the sign are dropped, and 2.5 is rounded to 3
    // before padding.
    struct Case
    {
        Value v;
        int width;
        const char *out;
    } cases[] = {{12345, 3, "345"}, {7, 3, "007"}, {"12-34", 4, "1234"}, {2.5, 2, "03"}, {-42, 4, "0042"}};
    xfileio f;
    ASSERT_TRUE(f.create(dir.file("i.txt")));
    QByteArray expected;
    for (const Case &c : cases) {
        EXPECT_EQ(f.writeint(c.v, c.width), c.width);
        expected += c.out;
    }
    // Gives a line end, two blanks and then CR and LF one by one, which together form the second
    // line end.
    f.writecrlf();
    f.writespace(2);
    f.writecr();
    f.writelf();
    f.close();
    EXPECT_EQ(slurp(dir.file("i.txt")), expected + "\r\n  \r\n");
}

TEST_F(FileIoTest, BufferOnlyWritesReachNoFile)
{
    xfileio f;
    ASSERT_TRUE(f.create(dir.file("b.txt")));
    f.setbuffer();
    f.lwritetofile = false;
    // Nothing reaches the file, so the returned count is 0; the text is collected instead, with a
    // CR between entries and none at the end.
    EXPECT_EQ(f.write("eins"), 0);
    EXPECT_EQ(f.write("zwei"), 0);
    EXPECT_EQ(f.getbuffer(), QStringLiteral("eins\rzwei"));
    f.addtobuffer(QStringLiteral("drü"));
    // Counts characters including the separators: 4 + 1 + 4 + 1 + 3 = 13. Writing the buffer adds
    // CR LF, hence 15, and works although lwritetofile is still false.
    EXPECT_EQ(f.getbufferlength(), 13);
    EXPECT_EQ(f.writebuffer(), 15);
    f.close();
    EXPECT_EQ(slurp(dir.file("b.txt")), QByteArray("eins\rzwei\rdr\xfc\r\n"));
}

TEST_F(FileIoTest, ReadsLinesOfAnyLengthAndEveryLineEnd)
{
    const QByteArray longLine(2500, 'x');
    // Mixes a lone CR, a lone LF and CR LF, each ending one line. The doubled CR LF yields one
    // empty line, and the last line has no end at all.
    spit(dir.file("r.txt"), longLine + "\r\n" + "a\rb\nc\r\n\r\nletzte");
    xfileio f;
    ASSERT_TRUE(f.opentoread(dir.file("r.txt")));
    EXPECT_EQ(f.read().size(), 2500);
    const QStringList expected = {"a", "b", "c", "", "letzte"};
    for (const QString &e : expected) {
        EXPECT_FALSE(f.eof());
        EXPECT_EQ(f.read(), e);
    }
    EXPECT_TRUE(f.eof());
    // Reading past the end gives the same empty text as an empty line, so a caller needs eof() to
    // tell them apart.
    EXPECT_EQ(f.read(), QString());
    f.close();
}

TEST_F(FileIoTest, ReadFromFileTrimsLineEndsAndOpensReadOnly)
{
    spit(dir.file("rf.txt"), "a  \r\nb");
    // With write permission gone, an attempt to open the file for writing would normally fail.
    QFile::setPermissions(dir.file("rf.txt"), QFileDevice::ReadOwner);
    xfileio f;
    // Blanks before the line end are trimmed and no line end is added after "b". The object closes
    // the file itself but keeps its name.
    EXPECT_EQ(f.readfromfile(dir.file("rf.txt")), QStringLiteral("a\r\nb"));
    EXPECT_FALSE(f.isopened());
    EXPECT_EQ(f.cfilename, dir.file("rf.txt"));
}

TEST_F(FileIoTest, MissingFileAndClosedObjectAreQuiet)
{
    xfileio f;
    EXPECT_FALSE(f.open(dir.file("fehlt.txt")));
    // Closing an object that has no open file counts as success; the other calls return false,
    // zero or empty text.
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(f.write("x"), 0);
    EXPECT_EQ(f.read(), QString());
    EXPECT_EQ(f.getfilesize(), 0);
    EXPECT_FALSE(f.seek(0));
    EXPECT_EQ(f.readfromfile(dir.file("fehlt.txt")), QString());
}

TEST_F(FileIoTest, SeekStopsAtTheEndAndSizeMovesToIt)
{
    spit(dir.file("s.txt"), QByteArray(200, 'a'));
    xfileio f;
    ASSERT_TRUE(f.open(dir.file("s.txt")));
    // A target beyond the end is no error: the position stops at byte 200.
    EXPECT_TRUE(f.seek(1000));
    EXPECT_TRUE(f.eof());
    EXPECT_TRUE(f.seektobeginn());
    // Asking for the size leaves the position at the end. That is why "b" lands after the 200
    // letters although the file was just set to its beginning.
    EXPECT_EQ(f.getfilesize(), 200);
    f.write("b", 1);
    EXPECT_TRUE(f.seek(0));
    EXPECT_EQ(f.read(3), QStringLiteral("aaa"));
    // Appends at the end even though the read before it left the position at 3.
    f.append("c", 1);
    f.close();
    EXPECT_EQ(slurp(dir.file("s.txt")), QByteArray(200, 'a') + "bc");
}

TEST_F(FileIoTest, MessagesForNoNameAndFailedCreate)
{
    prompts.expectMessage(QStringLiteral("Kein Dateiname angegeben!"));
    prompts.expectMessage(QStringLiteral("konnte nicht erzeugt werden!"));
    xfileio f;
    EXPECT_FALSE(f.create());
    // The folder does not exist, so create() itself fails rather than the later close.
    const QString bad = dir.file("gibtsnicht/x.txt");
    EXPECT_FALSE(f.create(bad));
    EXPECT_FALSE(f.create(bad, true)); // no message
    // Three failed calls but two messages, since the true argument keeps the third one quiet.
    ASSERT_EQ(prompts.prompts().size(), 2);
    EXPECT_EQ(prompts.prompts().at(1).text,
              QStringLiteral("Datei ") + bad + QStringLiteral("\rkonnte nicht erzeugt werden!"));
    EXPECT_EQ(prompts.prompts().at(1).caption, QStringLiteral("XFileIO"));
    EXPECT_EQ(prompts.prompts().at(1).icon, Prompter::Icon::Error);
}

TEST_F(FileIoTest, SilentRunsLogTheMessage)
{
    SimpleContext ctx;
    // In a silent context the text goes to the context's lines, so no message is registered with
    // the prompter here.
    ctx.setSilent(true);
    ScopedAppContext c(&ctx);
    xfileio f;
    EXPECT_FALSE(f.create());
    EXPECT_EQ(ctx.silentLines(), QStringList{QStringLiteral("Kein Dateiname angegeben!")});
}

TEST_F(FileIoTest, CreatedFileAppearsOnlyWhenClosed)
{
    const QString name = dir.file("export.txt");
    spit(name, "alt\r\n");
    xfileio f;
    ASSERT_TRUE(f.create(name));
    f.write("neu");
    EXPECT_EQ(slurp(name), QByteArray("alt\r\n")); // the old file stays until the new one is whole
    ASSERT_TRUE(f.close());
    EXPECT_EQ(slurp(name), QByteArray("neu\r\n"));
    // One entry left means the temporary was renamed and not copied beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"export.txt"});
}

TEST_F(FileIoTest, FailedCloseKeepsNoHalfFile)
{
    prompts.expectMessage(QStringLiteral("konnte nicht geschlossen werden!"));
    const QString name = dir.file("weg.txt");
    xfileio f;
    ASSERT_TRUE(f.create(name));
    f.write("daten");
    // The folder can be made because nothing has the name "weg.txt" yet while the file is still
    // being written.
    ASSERT_TRUE(QDir(dir.path()).mkpath("weg.txt/sperre")); // the target became a folder
    EXPECT_FALSE(f.close());
    // Even a failed close leaves the object closed. The listing below takes files only, so the
    // blocking folder does not count.
    EXPECT_FALSE(f.isopened());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(FileIoTest, WriteToFileAndEmptyDir)
{
    // An empty name is not treated as an empty folder.
    EXPECT_FALSE(xfileio::isemptydir(QString()));
    EXPECT_TRUE(xfileio::isemptydir(dir.path() + "/"));
    xfileio f;
    // Creates, writes and closes in one call; the text gets its line end like any other line.
    EXPECT_TRUE(f.writetofile(dir.file("t.txt"), QStringLiteral("grüß")));
    EXPECT_EQ(slurp(dir.file("t.txt")), QByteArray("gr\xfc\xdf\r\n"));
    EXPECT_FALSE(xfileio::isemptydir(dir.path() + "/"));
}

namespace {
// Records the commands it is told to run and knows three words: empty text, true and false. Any
// other expression evaluates to its own text, so "voll" counts as a value that is not empty.
class TestEngine : public BandEngine
{
public:
    QStringList ran;
    void run(const QString &s) override { ran << s; }
    Value eval(const QString &e) override
    {
        if (e == u"leer")
            return QString();
        if (e == u"wahr")
            return true;
        if (e == u"falsch")
            return false;
        return e;
    }
};
} // namespace

TEST_F(FileIoTest, BandsWriteLinesByTheirCommands)
{
    TestEngine engine;
    // The hook points to a local object, so it must not be used after this test.
    ioHooks().bandEngine = &engine;
    xfileio f;
    // The middle line disappears because its expression is empty. The remaining lines are joined
    // with CR, and blanks at both ends are gone.
    EXPECT_EQ(f.bandtostr(QStringLiteral("  erste\r\nmitte | : leer\nletzte  \r\n")),
              QStringLiteral("erste\rletzte"));
    // "|=" keeps its line when the condition is true, so b is dropped; "|>" runs its command and
    // keeps c. "|:" with nothing before it adds no line, and with "d" before it only the d is
    // written, not the value.
    EXPECT_EQ(f.bandtostr(QStringLiteral("a|=wahr\rb|=falsch\rc|>x = 1\r|:voll\rd|:voll")),
              QStringLiteral("a\rc\rd"));
    EXPECT_EQ(engine.ran, QStringList{"x = 1"});
    // The buffer flags must be back at their normal state, or later writes of this object would
    // not reach its file.
    EXPECT_FALSE(f.lbuffer);
    EXPECT_TRUE(f.lwritetofile);
}
