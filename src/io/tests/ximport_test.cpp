/*
 * Checks how exported XML tables are read back and how old keys are turned into new ones. A test
 * writes its own file, opens it with the business object and root element it expects, and calls
 * read() until it returns false; each successful call leaves one record in imp.bo. That false
 * alone does not tell a sound end from a file that breaks off, so cerror has to be looked at
 * afterwards.
 */
#include "io/ximport.h"
#include "support/backupfixture.h"

#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

class XimportTest : public ClientTest
{
protected:
    void SetUp() override
    {
        prompter.allowMessages();
        ASSERT_TRUE(openClient(7, QStringLiteral("ZIEL"), QStringLiteral("Alt")));
        QDir().mkpath(set());
    }
    QString set() const { return dir.path() + QStringLiteral("/set"); }
};

TEST(XimportKeys, TableOfCases)
{
    const KeyMaps ad{{"ad", KeyMap{{15, 42}}}};
    // The number after the prefix is mapped, 15 to 42, and written with ten digits. A number that
    // its map lacks gives an empty key, while a prefix without a map leaves the key as it was.
    EXPECT_EQ(ximport::convertrefkey(ad, "ad15"), QStringLiteral("ad0000000042"));
    EXPECT_EQ(ximport::convertrefkey(ad, "ad16"), QString());
    EXPECT_EQ(ximport::convertrefkey(KeyMaps{}, "ad15"), QStringLiteral("ad15"));
    // 0 stays 0 even though the map has an entry for it; a number missing from the map, here 8,
    // becomes 0 too.
    EXPECT_EQ(ximport::transformintkey(0, KeyMap{{0, 5}}), 0);
    EXPECT_EQ(ximport::transformintkey(8, KeyMap{{7, 5}}), 0);
}

TEST_F(XimportTest, ReaderFindsOnlyTagsOnLinesOfTheirOwn)
{
    QFile f(set() + QStringLiteral("/kind.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines inside a record end in a bare CR, records in CR LF. The byte fc is the ü of
    // Windows-1252, the encoding named in the head.
    f.write("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\r\n<KINDER>\r\n"
            "<KIND>\r  <KINDNR>4</KINDNR>\r  <NAME>Gr\xfc\x6e</NAME>\r  <MNR>3</MNR>\r</KIND>\r\n"
            "<KIND><KINDNR>5</KINDNR></KIND>\r\n"
            "<KIND>\r  <KINDNR>6</KINDNR>\r  <ABHOLER>a\\nb \\\\ &lt;c&gt;</ABHOLER>\r</KIND>\r\n"
            "<KIND>\r  <NAME>Erst</NAME>\r  <UNBEKANNT>x</UNBEKANNT>\r  <NAME>Zweit</NAME>\r  "
            "<KINDNR>7</KINDNR>\r"
            "</KIND>\r\n</KINDER>\r\n");
    f.close();
    QFile g(set() + QStringLiteral("/gruppe.xml"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("<?xml version=\"1.0\" ?>\r\n<GRUPPEN art=\"x\">\r\n<GRUPPE>\r</GRUPPE>\r\n</GRUPPEN>\r\n");
    g.close();

    ximport imp;
    // The root element is there but carries an attribute, so its line is not the bare tag and
    // open() fails.
    EXPECT_FALSE(imp.open(set() + QStringLiteral("/gruppe.xml"), "boGruppe", "GRUPPEN"));
    EXPECT_FALSE(imp.open(set() + QStringLiteral("/fehlt.xml"), "boKind", "KINDER"));
    ASSERT_TRUE(imp.open(set() + QStringLiteral("/kind.xml"), "boKind", "KINDER"));
    ASSERT_TRUE(imp.read());
    EXPECT_EQ(imp.bo.intvalue("kindnr"), 4);
    EXPECT_EQ(imp.bo.value("name").toString(), QStringLiteral("Grün"));
    EXPECT_EQ(imp.bo.intvalue("mnr"), 3); // nmannr 0 keeps the file's client
    ASSERT_TRUE(imp.read());              // the one-line record is passed over
    EXPECT_EQ(imp.bo.intvalue("kindnr"), 6);
    EXPECT_EQ(imp.bo.value("name").toString(), QString());
    // Backslash n turns into a CR, a doubled backslash into a single one, and the entities into
    // angle brackets.
    EXPECT_EQ(imp.bo.value("abholer").toString(), QStringLiteral("a\rb \\ <c>"));
    EXPECT_EQ(imp.bo.intvalue("mnr"), 0); // what a record leaves out is empty, not the one before's
    // Elements in another order, one the table lacks, and one named twice: the first counts.
    ASSERT_TRUE(imp.read());
    EXPECT_EQ(imp.bo.intvalue("kindnr"), 7);
    EXPECT_EQ(imp.bo.value("name").toString(), QStringLiteral("Erst"));
    EXPECT_EQ(imp.bo.value("abholer").toString(), QString());
    EXPECT_FALSE(imp.read());
    EXPECT_EQ(imp.ncount, 3);

    ASSERT_TRUE(
        session.connection().exec(QStringLiteral("INSERT INTO kind (kindnr, name) VALUES (1, ' Grün ')")));
    // Outer blanks do not count: ' Grün ' is found by 'Grün '. An empty value, a value with quotes
    // and SQL in it, and an expression in place of the field name find nothing.
    EXPECT_TRUE(imp.isdataset("name", "Grün "));
    EXPECT_FALSE(imp.isdataset("name", ""));
    EXPECT_FALSE(imp.isdataset("name", "x' OR '1'='1"));
    EXPECT_FALSE(imp.isdataset("name = name OR 1", "Grün"));
}

TEST_F(XimportTest, LargeFileIsReadInBlocksWithLineEndsAndUmlautsAcrossTheirBorders)
{
    QByteArray records;
    const int n = 3000;
    for (int i = 1; i <= n; ++i)
        records += "<KIND>\r\n  <KINDNR>" + QByteArray::number(i) +
                   "</KINDNR>\r\n  <NAME>Gr\xc3\xbcn</NAME>\r\n</KIND>\r\n";
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
    // Padding puts a CR as the last byte of the first block, so that its LF
    // comes with the next block.
    const qsizetype border = 65535 - head.size() - 10; // where the records begin
    const qsizetype cr = records.lastIndexOf('\r', border - 20);
    // The padding line is 4 + filler + 5 = border - cr bytes long, which moves the chosen CR to
    // offset 65535. With a head of 41 bytes border is 65484, so a CR at 65460 would get 15 filler
    // bytes. Searching from border - 20 keeps the filler at 11 or more.
    const QByteArray pad = "<!--" + QByteArray(border - cr - 9, 'x') + "-->\r\n";
    const QByteArray bytes = head + pad + "<KINDER>\r\n" + records + "</KINDER>\r\n";
    ASSERT_EQ(bytes.at(65535), '\r');
    ASSERT_EQ(bytes.at(65536), '\n');
    QFile f(set() + QStringLiteral("/kind.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    ximport imp;
    ASSERT_TRUE(imp.open(f.fileName(), "boKind", "KINDER"));
    EXPECT_EQ(imp.recordcount(), n);
    int i = 0;
    while (imp.read()) {
        ++i;
        ASSERT_EQ(imp.bo.intvalue("kindnr"), i);
        ASSERT_EQ(imp.bo.value("name").toString(), QStringLiteral("Grün")) << i;
        if (i == 10) {
            // recordcount() gives the records still to come and must not move the reading
            // position: the loop goes on with record 11.
            EXPECT_EQ(imp.recordcount(), n - 10);
        }
    }
    EXPECT_EQ(i, n);
    EXPECT_TRUE(imp.cerror.isEmpty()) << imp.cerror.toStdString();
}

TEST_F(XimportTest, FileThatBreaksOffTellsWhy)
{
    const QByteArray head =
        "<?xml version=\"1.0\" ?>\r\n<KINDER>\r\n<KIND>\r\n  <KINDNR>1</KINDNR>\r\n</KIND>\r\n";
    const struct
    {
        QByteArray bytes;
        // Whole records ahead of the break still count; the broken or refused one does not.
        int records;
        const char *why; // empty: sound
    } cases[] = {
        {head + "</KINDER>\r\n", 1, ""},
        {head + "<KIND>\r\n  <KINDNR>2</KINDNR>\r\n", 1, "endet mitten im Datensatz <KIND>"},
        {head, 1, "das Element </KINDER> fehlt"},
        {"<?xml version=\"1.0\" ?>\r\n<GRUPPEN>\r\n</GRUPPEN>\r\n", 0, "enthält nicht das Element <KINDER>"},
        {"<?xml version=\"1.0\" ?>\r\n<KINDER>\r\n<KIND>\r\n  "
         "<KINDNR>100000000000000000000000</KINDNR>\r\n</KIND>\r\n"
         "</KINDER>\r\n",
         0, "im Feld KINDNR des Datensatzes <KIND> einen Wert außerhalb des zulässigen Bereichs"},
    };
    for (const auto &c : cases) {
        QFile f(set() + QStringLiteral("/kind.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        ximport imp;
        int read = 0;
        if (imp.open(f.fileName(), "boKind", "KINDER")) {
            while (imp.read())
                ++read;
        }
        EXPECT_EQ(read, c.records) << c.why;
        if (*c.why) {
            // The message must name the file by its bare name in quotes, not by its path.
            EXPECT_TRUE(imp.cerror.contains(QString::fromUtf8(c.why)) && imp.cerror.contains(u"'kind.xml'"))
                << imp.cerror.toStdString();
        } else {
            EXPECT_TRUE(imp.cerror.isEmpty()) << imp.cerror.toStdString();
        }
    }
}

} // namespace
