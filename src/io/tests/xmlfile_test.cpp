/*
 * Tests the file class xfilexml as writer and as reader, in Windows-1252 and in UTF-8. The writer
 * tests compare a fixed sample byte by byte with stored files, and the reader tests start from
 * those same files, so both directions are tied to one expected form. Nodes read from a file are
 * handed to xxml for their values. The encoding flag lutf8format has to be set before create or
 * opentoread. All tests run under a scripted prompter, and an unexpected dialog makes them fail.
 */
#include "io/xml.h"
#include "io/xmlfile.h"
#include "support/tempdir.h"
#include "util/scriptedprompter.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// A file that cannot be opened yields a marker text instead of an empty result, so it cannot be
// mistaken for an empty file.
QByteArray slurp(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// KITA_TEST_DATA has to be defined as a string literal by the build, as it is joined with the
// slash at compile time.
QString data(const char *name)
{
    return QStringLiteral(KITA_TEST_DATA "/") + name;
}

// Holds the characters that XML must escape, the umlauts, the euro sign, and blanks at both ends
// that show what is trimmed on the way back.
const QString kAll = QStringLiteral("  & \" ' < > ä Ä ö Ö ü Ü ß € é  ");

// The order and arguments of these calls are mirrored in the stored files xml_1252.xml and
// xml_utf8.xml. A change here needs the same change in both, and the read-back test relies on the
// values as well.
void writeSample(xfilexml &f)
{
    f.beginnode(QStringLiteral("ROOT"));
    f.beginnode(QStringLiteral("SET"));
    f.addelement(QStringLiteral("NAME"), QStringLiteral("Größe & Maß"));
    f.addelement(QStringLiteral("ALLE"), kAll);
    // An empty text is skipped and reported as 0; the next call forces the empty element with its
    // third argument.
    EXPECT_EQ(f.addelement(QStringLiteral("LEER"), QString()), 0);
    f.addelement(QStringLiteral("LEER"), QString(), true);
    // Zero and false are real values and not empty ones: both are written, and the read-back test
    // finds them although its defaults differ.
    f.addelement(QStringLiteral("NULL"), 0);
    f.addelement(QStringLiteral("FLAG"), false);
    f.addemptyelement(QStringLiteral("NIX"));
    f.beginnode(QStringLiteral("KIND"), QStringLiteral(" nr "), QStringLiteral(" 7 "));
    f.beginnode(QStringLiteral("TEXT"), QStringLiteral("roh"));
    f.endnode(QStringLiteral("TEXT"));
    f.writeelement(QStringLiteral("BETRAG"), QStringLiteral("12,50"), true,
                   QStringLiteral("waehrung=\"EUR\""));
    f.endnode(QStringLiteral("KIND"));
    f.endnode(QStringLiteral("SET"));
    f.endnode(QStringLiteral("ROOT"));
}

// Gives each test its own folder and prompter. The order of the members matters: guard holds the
// address of prompts, so it has to be created after it and destroyed before it.
class XmlFileTest : public ::testing::Test
{
protected:
    test::TempDir dir;
    ScriptedPrompter prompts;
    ScopedPrompter guard{&prompts};
    void TearDown() override { EXPECT_TRUE(prompts.satisfied()); }
};

} // namespace

TEST_F(XmlFileTest, WindowsFileEscapesEveryCharacter)
{
    xfilexml f;
    ASSERT_TRUE(f.create(dir.file("a.xml")));
    writeSample(f);
    // Each beginnode in the sample is matched by an endnode, so the depth is back at zero before
    // the file is closed.
    EXPECT_EQ(f.nnodedepth, 0);
    ASSERT_TRUE(f.close());
    EXPECT_EQ(slurp(dir.file("a.xml")), slurp(data("xml_1252.xml")));
}

// Control characters (Word's line break among them) and the euro sign: both encodings
// give files that a real XML parser reads, with the texts as meant.
TEST_F(XmlFileTest, HostileTextsGiveWellFormedFiles)
{
    // Of these characters only the vertical tab carries a meaning, as Word's line break, and is to
    // become a line feed. The codes 01 and 1F and the noncharacter FFFE are not allowed in XML 1.0
    // and have to disappear.
    const QString hostile = QStringLiteral("Preis 5 € \x01"
                                           "Zeile\x0b"
                                           "zwei\x1f") +
                            QChar(0xFFFE);
    for (bool utf8 : {false, true}) {
        const QString file = dir.file(utf8 ? "h8.xml" : "h1252.xml");
        xfilexml f;
        f.lutf8format = utf8;
        ASSERT_TRUE(f.create(file));
        f.beginnode(QStringLiteral("ROOT"));
        f.addelement(QStringLiteral("TEXT"), hostile);
        f.endnode(QStringLiteral("ROOT"));
        ASSERT_TRUE(f.close());
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
        // waitForFinished is also false when the program could not be started, so the test fails
        // on a machine without xmllint.
        ASSERT_TRUE(lint.waitForFinished(30000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
        // xmllint prints the text as it read it, in UTF-8.
        QProcess path;
        path.start(QStringLiteral("xmllint"),
                   {QStringLiteral("--xpath"), QStringLiteral("string(/ROOT/TEXT)"), file});
        ASSERT_TRUE(path.waitForFinished(30000));
        // The trim removes the line end that xmllint prints after the text. What remains has to be
        // the same for both encodings.
        EXPECT_EQ(QString::fromUtf8(path.readAllStandardOutput()).trimmed(),
                  QStringLiteral("Preis 5 € Zeile\nzwei"))
            << utf8;
        // The program's own reader gives the euro sign back too.
        xxml x;
        // The bytes are decoded by the object that wrote them, whose lutf8format still holds the
        // encoding of this round.
        x.cxml = f.decode(slurp(file));
        EXPECT_EQ(x.getattribute(QStringLiteral("text"), QString()),
                  Value(QStringLiteral("Preis 5 € Zeile\nzwei")));
    }
}

TEST_F(XmlFileTest, Utf8FileKeepsUmlauts)
{
    xfilexml f;
    f.lutf8format = true;
    ASSERT_TRUE(f.create(dir.file("u.xml")));
    writeSample(f);
    ASSERT_TRUE(f.close());
    EXPECT_EQ(slurp(dir.file("u.xml")), slurp(data("xml_utf8.xml")));
}

TEST_F(XmlFileTest, OwnPrologEmptyElementsAndDepthFloor)
{
    xfilexml f;
    // With this switch an empty value is written as a pair of tags, without the extra argument
    // that the sample uses.
    f.laddemptyelements = true;
    ASSERT_TRUE(f.create(dir.file("p.xml"), QStringLiteral("<?xml version=\"1.0\"?>")));
    f.addelement(QStringLiteral("X"), Value());
    // These end tags have no start tags. They are written all the same, but the depth stops at
    // zero, so C starts without indentation and D is indented by one level of two blanks.
    f.endnode(QStringLiteral("A"));
    f.endnode(QStringLiteral("B"));
    EXPECT_EQ(f.nnodedepth, 0);
    f.beginnode(QStringLiteral("C"));
    // Without its third argument, writeelement leaves the end tag off and writes the text
    // unescaped.
    f.writeelement(QStringLiteral("D"), QStringLiteral("<b>"));
    ASSERT_TRUE(f.close());
    EXPECT_EQ(slurp(dir.file("p.xml")),
              QByteArray("<?xml version=\"1.0\"?>\r\n<X></X>\r\n</A>\r\n</B>\r\n<C>\r\n  <D><b>\r\n"));
}

TEST_F(XmlFileTest, WriterOutputReadsBack)
{
    for (bool utf8 : {false, true}) {
        xfilexml f;
        f.lutf8format = utf8;
        ASSERT_TRUE(f.opentoread(data(utf8 ? "xml_utf8.xml" : "xml_1252.xml")));
        // openroot moves behind the start tag of the root, so that readnode without a name returns
        // the next node below it, together with its own tags.
        ASSERT_TRUE(f.openroot(QStringLiteral("root")));
        const QString node = f.readnode();
        EXPECT_EQ(f.cnodename, QStringLiteral("SET"));
        // The file's line ends arrive as a single CR, while the indentation is kept: four blanks
        // for NAME and two for the end tag of SET.
        ASSERT_TRUE(node.startsWith(QStringLiteral("<SET>\r    <NAME>")));
        ASSERT_TRUE(node.endsWith(QStringLiteral("\r  </SET>")));
        xxml x;
        // getsubject also takes the node over as the text to search, so the lookups below need no
        // assignment to cxml.
        EXPECT_EQ(x.getsubject(node), QStringLiteral("SET"));
        EXPECT_EQ(x.getattribute(QStringLiteral("name"), QString()), Value(QStringLiteral("Größe & Maß")));
        EXPECT_EQ(x.getattribute(QStringLiteral("alle"), QString()), Value(kAll.trimmed()));
        EXPECT_EQ(x.getattribute(QStringLiteral("null"), 5), Value(0));
        EXPECT_EQ(x.getattribute(QStringLiteral("flag"), true), Value(false));
        EXPECT_EQ(x.getattribute(QStringLiteral("leer"), QStringLiteral("d")), Value(QStringLiteral("d")));
        EXPECT_EQ(x.getattributeext(QStringLiteral("betrag"), Money()), Value(Money::fromCents(1250)));
        // Called for its effect only: it picks KIND as the element whose attribute nr is read in
        // the next line.
        x.getattributeparams(QStringLiteral("kind"));
        EXPECT_EQ(x.getattributeparam(QStringLiteral("nr"), 0), Value(7));
        // After SET only the root's end tag follows, which is not a node, so the result is empty.
        EXPECT_EQ(f.readnode(), QString());
        f.close();
    }
}

TEST_F(XmlFileTest, NodeReaderFindsOnlyPlainUpperCaseTags)
{
    xfilexml f;
    f.lutf8format = true;
    ASSERT_TRUE(f.opentoread(data("xml_nodes.xml")));
    EXPECT_TRUE(f.openroot(QStringLiteral("backup")));
    const QString anna = f.readnode(QStringLiteral("kind"));
    EXPECT_EQ(anna, QStringLiteral("<KIND>\r    <NAME>Anna</NAME>\r    <BEM><![CDATA[a < b & c]]></BEM>\r"
                                   "    <ADRESSE>\r      <ORT>München</ORT>\r    </ADRESSE>\r  </KIND>"));
    xxml x;
    x.cxml = anna;
    EXPECT_EQ(x.getattribute(QStringLiteral("ort"), QString()), Value(QStringLiteral("München")));
    // Leading blanks are cut only when they stand directly behind the tag; here a CR comes first,
    // so it and the indentation stay. White space before the end tag is removed.
    EXPECT_EQ(x.getnode(QStringLiteral("adresse")), QStringLiteral("\r      <ORT>München</ORT>"));
    EXPECT_EQ(x.getattribute(QStringLiteral("bem"), QString()),
              Value(QStringLiteral("<![CDATA[a < b & c]]>")));
    x.lextractcdata = true;
    // With the switch on, getattribute unwraps the CDATA section and its text comes back as it
    // stands, without decoding.
    EXPECT_EQ(x.getattribute(QStringLiteral("bem"), QString()), Value(QStringLiteral("a < b & c")));

    // "<KIND nr=...>" and "<kind>" are passed over
    const QString carla = f.readnode(QStringLiteral("KIND"));
    x.cxml = carla;
    EXPECT_EQ(x.getattribute(QStringLiteral("name"), QString()), Value(QStringLiteral("Carla")));

    // a node without its end tag yields nothing
    EXPECT_EQ(f.readnode(), QString());
    EXPECT_EQ(f.cnodename, QString());
    EXPECT_TRUE(f.eof());
    f.close();

    // The file is opened anew for each search, since a search without a hit has read past
    // everything.
    ASSERT_TRUE(f.opentoread(data("xml_nodes.xml")));
    EXPECT_FALSE(f.openroot(QStringLiteral("fehlt")));
    f.close();
    ASSERT_TRUE(f.opentoread(data("xml_nodes.xml")));
    EXPECT_EQ(f.readnode(QStringLiteral("schule")), QString());
    EXPECT_EQ(f.cnodename, QString());
    f.close();
}
