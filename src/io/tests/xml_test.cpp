/*
 * Checks how xxml finds elements and attributes by searching in a text, without building a
 * document tree. A test puts the text into cxml, or hands it to getsubject, and then asks for
 * values by tag name; the type of the default decides how the found text is converted. The
 * switches luppertags and lextractcdata change later lookups on the same object. Attribute values
 * take two steps: getattributeparams picks the element, then getattributeparam reads from the list
 * it left behind.
 */
#include "io/xml.h"

#include <gtest/gtest.h>

using namespace kita;

// Tag names are trimmed and put in upper case before the search, which is why " gebdat " finds
// GEBDAT. An absent element and an empty one both give the default back.
TEST(XxmlTest, ElementContentsDecodedAndTyped)
{
    xxml x;
    x.cxml = QStringLiteral(
        "<KIND><NAME>Gr&#246;&#223;e</NAME><GEBDAT>2020-03-01</GEBDAT><AB>01.09.2021</AB>"
        "<BETRAG>12,5</BETRAG><ANZ>3</ANZ><ZEICHEN> &lt;a&gt; &quot;&apos; &amp;amp; &#x80; </ZEICHEN>"
        "<X></X><AKTIV>.T.</AKTIV></KIND>");
    EXPECT_EQ(x.getattribute(QStringLiteral("name"), QString()), Value(QStringLiteral("Größe")));
    // A date default accepts both notations, 2020-03-01 and 01.09.2021.
    EXPECT_EQ(x.getattribute(QStringLiteral(" gebdat "), QDate()), Value(QDate(2020, 3, 1)));
    EXPECT_EQ(x.getattribute(QStringLiteral("ab"), QDate()), Value(QDate(2021, 9, 1)));
    // The decimal comma is understood and one decimal is enough: 12,5 becomes 1250 cents.
    EXPECT_EQ(x.getattribute(QStringLiteral("betrag"), Money()), Value(Money::fromCents(1250)));
    EXPECT_EQ(x.getattribute(QStringLiteral("anz"), 0), Value(3));
    // Entities are decoded exactly once, so the doubly escaped ampersand keeps one level. Code
    // 0x80 is read as the euro sign, its place in Windows-1252, and the blanks at both ends are
    // cut off.
    EXPECT_EQ(x.getattribute(QStringLiteral("zeichen"), QString()), Value(QStringLiteral("<a> \"' &amp; €")));
    EXPECT_EQ(x.getattribute(QStringLiteral("fehlt"), 0), Value(0));
    EXPECT_EQ(x.getattribute(QStringLiteral("X"), 5), Value(5));
    EXPECT_EQ(x.getattribute(QStringLiteral("aktiv")), Value(true));
    EXPECT_EQ(x.getattribute(QStringLiteral("name")), Value(false)); // no default: a logical
    EXPECT_TRUE(x.getboolattribute(QStringLiteral("aktiv")));
    EXPECT_FALSE(x.getboolattribute(QStringLiteral("fehlt")));
}

// Blanks around the word and its case do not matter, and the dotted notation counts as true. Any
// other text in the second list, the German "ja" included, is false rather than an error.
TEST(XxmlTest, BoolAttributeSpellings)
{
    xxml x;
    for (const char *t : {"1", "true", " T ", ".t.", "TRUE"}) {
        x.cxml = QStringLiteral("<B>") + QString::fromUtf8(t) + QStringLiteral("</B>");
        EXPECT_TRUE(x.getboolattribute(QStringLiteral("b"))) << t;
    }
    for (const char *t : {"0", "ja", "", "false"}) {
        x.cxml = QStringLiteral("<B>") + QString::fromUtf8(t) + QStringLiteral("</B>");
        EXPECT_FALSE(x.getboolattribute(QStringLiteral("b"))) << t;
    }
}

// With luppertags at its default, the wanted name becomes NAME and does not match the tag Name in
// the text. With it off, the name is taken as given and has to match in case.
TEST(XxmlTest, CaseOfTags)
{
    xxml x;
    x.cxml = QStringLiteral("<Kind><Name>Anna</Name></Kind>");
    EXPECT_EQ(x.getattribute(QStringLiteral("Name"), QString()), Value(QString()));
    x.luppertags = false;
    EXPECT_EQ(x.getattribute(QStringLiteral("Name"), QString()), Value(QStringLiteral("Anna")));
    EXPECT_EQ(x.getattribute(QStringLiteral("name"), QString()), Value(QString()));
}

TEST(XxmlTest, SubjectNodesAndOccurrences)
{
    xxml x;
    // Only the name of the outermost element is returned. Text without a tag, or with a tag that
    // is never closed by an angle bracket, gives an empty string.
    EXPECT_EQ(x.getsubject(QStringLiteral("<KIND>\r  <NAME>A</NAME>\r</KIND>")), QStringLiteral("KIND"));
    EXPECT_EQ(x.getsubject(QStringLiteral("kein xml")), QString());
    EXPECT_EQ(x.getsubject(QStringLiteral("<offen")), QString());
    x.luppertags = false;
    x.cxml = QStringLiteral("<Daten><Betreuungsdaten> <Std>5</Std>\r\n</Betreuungsdaten>"
                            "<Betreuungsdaten>  <Std>7&amp;8</Std> \r\n\t</Betreuungsdaten></Daten>");
    // Occurrences count from 1, which is also the default, and a number past the last one gives an
    // empty string. The blanks around the content are cut, but entities stay encoded, so the
    // result can be searched again as XML.
    EXPECT_EQ(x.getnode(QStringLiteral("Betreuungsdaten")), QStringLiteral("<Std>5</Std>"));
    EXPECT_EQ(x.getnode(QStringLiteral("Betreuungsdaten"), 2), QStringLiteral("<Std>7&amp;8</Std>"));
    EXPECT_EQ(x.getnode(QStringLiteral("Betreuungsdaten"), 3), QString());
    EXPECT_EQ(x.getnode(QStringLiteral("Fehlt")), QString());
}

TEST(XxmlTest, StartTagsWithAttributes)
{
    xxml x;
    x.luppertags = false;
    x.cxml = QStringLiteral("<Liste><KindDaten>x</KindDaten><Kind id=\"4\">Anna</Kind></Liste>");
    // only the beginning of the tag is matched, so the longer name comes first
    EXPECT_EQ(x.getattributeext(QStringLiteral("Kind"), QString()),
              Value(QStringLiteral("x</KindDaten><Kind id=\"4\">Anna")));
    EXPECT_EQ(x.getattributeext(QStringLiteral("KindDaten"), QString()), Value(QStringLiteral("x")));
    x.cxml = QStringLiteral("<Kind id=\"4\"><![CDATA[Anna]]></Kind>");
    x.lextractcdata = true;
    // Even with lextractcdata on, getattributeext hands back the CDATA wrapper together with its
    // content.
    EXPECT_EQ(x.getattributeext(QStringLiteral("Kind"), QString()),
              Value(QStringLiteral("<![CDATA[Anna]]>")));
    EXPECT_EQ(x.getattribute(QStringLiteral("Kind"), QString()),
              Value(QString())); // start tag carries attributes
}

TEST(XxmlTest, AttributeListsAndValues)
{
    xxml x;
    x.luppertags = false;
    x.cxml = QStringLiteral("<Root><Header Saison=\"2024\" Ort=\"A\"\"B\" Leer=\"\" Name=\"Gr&#246;&#223;e\" "
                            "XSaison=\"1\"/></Root>");
    // The list comes back raw, with entities still encoded and the closing slash of the empty
    // element left out. The object also remembers it, and the getattributeparam calls below read
    // from that.
    EXPECT_EQ(
        x.getattributeparams(QStringLiteral("Header")),
        QStringLiteral("Saison=\"2024\" Ort=\"A\"\"B\" Leer=\"\" Name=\"Gr&#246;&#223;e\" XSaison=\"1\""));
    EXPECT_EQ(x.getattributeparam(QStringLiteral("Saison"), QString()), Value(QStringLiteral("2024")));
    EXPECT_EQ(x.getattributeparam(QStringLiteral("Saison"), 0), Value(2024));
    // A doubled quote does not end the value, and both quotes stay in the result.
    EXPECT_EQ(x.getattributeparam(QStringLiteral("Ort"), QString()), Value(QStringLiteral("A\"\"B")));
    // An attribute with an empty value counts as absent, so the default is returned.
    EXPECT_EQ(x.getattributeparam(QStringLiteral("Leer"), QStringLiteral("d")), Value(QStringLiteral("d")));
    EXPECT_EQ(x.getattributeparam(QStringLiteral("Name"), QString()), Value(QStringLiteral("Größe")));
    EXPECT_EQ(x.getattributeparam(QStringLiteral("saison"), QStringLiteral("d")), Value(QStringLiteral("d")));
    EXPECT_EQ(x.getattributeparam(QStringLiteral("Fehlt"), 9), Value(9));
    EXPECT_EQ(x.getattributeparams(QStringLiteral("Fehlt")), QString());
    // The failed lookup of Fehlt has emptied the remembered list; values of Header can no longer
    // be read after it.
    EXPECT_EQ(x.cattributeparams, QString());
}

TEST(XxmlTest, DeleteElementRemovesIdenticalCopies)
{
    xxml x;
    x.cxml = QStringLiteral("<A><B>1</B><C/><B>1</B><B>2</B></A>");
    // The first B is found and its complete text is then removed wherever it occurs, so both
    // copies with 1 go while the one with 2 stays.
    EXPECT_TRUE(x.deleteelement(QStringLiteral("b")));
    EXPECT_EQ(x.cxml, QStringLiteral("<A><C/><B>2</B></A>"));
    // A second argument takes the place of the removed element.
    EXPECT_TRUE(x.deleteelement(QStringLiteral("b"), QStringLiteral("<D/>")));
    EXPECT_EQ(x.cxml, QStringLiteral("<A><C/><D/></A>"));
    EXPECT_FALSE(x.deleteelement(QStringLiteral("b")));
}

TEST(XxmlTest, MalformedTextsGiveDefaults)
{
    xxml x;
    const QString texts[] = {
        QStringLiteral("<A><B>x</A>"),     // no end tag
        QStringLiteral("</B><A>x</A><B>"), // end before start
        QStringLiteral("<B"),              // cut off
        QStringLiteral(""),
        QStringLiteral("<B>&#246;&amp</B"), // broken entity and end tag
    };
    // For each broken text, a lookup returns the default or an empty string and a deletion reports
    // false.
    for (const QString &t : texts) {
        x.cxml = t;
        EXPECT_EQ(x.getattribute(QStringLiteral("b"), QStringLiteral("d")), Value(QStringLiteral("d")))
            << t.toStdString();
        EXPECT_EQ(x.getattributeext(QStringLiteral("b"), QStringLiteral("d")), Value(QStringLiteral("d")))
            << t.toStdString();
        EXPECT_EQ(x.getnode(QStringLiteral("b")), QString());
        EXPECT_FALSE(x.deleteelement(QStringLiteral("b")));
    }
    x.cxml = QStringLiteral("<H a=\"offen");
    // An attribute list that the text cuts off is still read up to its end, and so is a value
    // without its closing quote.
    EXPECT_EQ(x.getattributeparams(QStringLiteral("h")), QStringLiteral("a=\"offen"));
    EXPECT_EQ(x.getattributeparam(QStringLiteral("a"), QString()), Value(QStringLiteral("offen")));
}
