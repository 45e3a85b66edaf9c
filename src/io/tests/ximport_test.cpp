#include "support/backupfixture.h"

#include "io/ximport.h"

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
    const KeyMaps ad{{"ad", KeyMap{{"15", 42}}}};
    EXPECT_EQ(ximport::convertrefkey(ad, "ad15"), QStringLiteral("ad0000000042"));
    EXPECT_EQ(ximport::convertrefkey(ad, "ad16"), QString());
    EXPECT_EQ(ximport::convertrefkey(KeyMaps{}, "ad15"), QStringLiteral("ad15"));
    EXPECT_EQ(ximport::transformintkey(0, KeyMap{{"0", 5}}), 0);
    EXPECT_EQ(ximport::transformintkey(8, KeyMap{{"7", 5}}), 0);
}

TEST_F(XimportTest, ReaderFindsOnlyTagsOnLinesOfTheirOwn)
{
    QFile f(set() + QStringLiteral("/kind.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\r\n<KINDER>\r\n"
            "<KIND>\r  <KINDNR>4</KINDNR>\r  <NAME>Gr\xfc\x6e</NAME>\r  <MNR>3</MNR>\r</KIND>\r\n"
            "<KIND><KINDNR>5</KINDNR></KIND>\r\n"
            "<KIND>\r  <KINDNR>6</KINDNR>\r  <ABHOLER>a\\nb \\\\ &lt;c&gt;</ABHOLER>\r</KIND>\r\n</KINDER>\r\n");
    f.close();
    QFile g(set() + QStringLiteral("/gruppe.xml"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("<?xml version=\"1.0\" ?>\r\n<GRUPPEN art=\"x\">\r\n<GRUPPE>\r</GRUPPE>\r\n</GRUPPEN>\r\n");
    g.close();

    ximport imp;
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
    EXPECT_EQ(imp.bo.value("abholer").toString(), QStringLiteral("a\rb \\ <c>"));
    EXPECT_FALSE(imp.read());
    EXPECT_EQ(imp.ncount, 2);

    ASSERT_TRUE(session.connection().exec(QStringLiteral("INSERT INTO kind (kindnr, name) VALUES (1, ' Grün ')")));
    EXPECT_TRUE(imp.isdataset("name", "Grün "));
    EXPECT_FALSE(imp.isdataset("name", ""));
    EXPECT_FALSE(imp.isdataset("name", "x' OR '1'='1"));
    EXPECT_FALSE(imp.isdataset("name = name OR 1", "Grün"));
}

} // namespace
