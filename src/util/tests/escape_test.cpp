/*
 * Checks text converters for XML, CSV, PHP, RTF, URLs, bank data, addresses, e-mail and JSON
 * against exact expected strings, and a list that reports changed values as XML. Each test feeds
 * literals to the functions and compares the whole result, so one blank more or less fails. Where
 * a converter has a reverse, both directions run, and some XML output also goes through
 * QXmlStreamReader as an independent judge. Two places depend on call order: the list needs its
 * old values before the new ones, and an application context changes the internal XML escaper once
 * it is in scope.
 */
#include "util/appcontext.h"
#include "util/datadifflist.h"
#include "util/escape.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace kita;

TEST(Escape, xmlEscaperFamilies)
{
    // The blank at each end is there to be trimmed: text input loses it in all four escapers
    // below, and fsXMLToStr cannot bring it back.
    const Value in = QStringLiteral(" a&b \"c\" 'd' <e> äÄöÖüÜß € ");
    EXPECT_EQ(fsXML(in), QStringLiteral("a&amp;b &quot;c&quot; &apos;d&apos; &lt;e&gt; "
                                        "&#228;&#196;&#246;&#214;&#252;&#220;&#223; &#x20AC;"));
    EXPECT_EQ(fsXMLUTF8(in), QStringLiteral("a&amp;b &quot;c&quot; &apos;d&apos; &lt;e&gt; äÄöÖüÜß €"));
    // The euro sign has a place in Windows-1252 (0x80) but is still written as a reference, while
    // the umlauts stay as letters.
    EXPECT_EQ(fsXMLANSI(in),
              QStringLiteral("a&amp;b &quot;c&quot; &apos;d&apos; &lt;e&gt; äÄöÖüÜß &#x20AC;"));
    // Markup characters pass through unescaped here; only umlauts, ß and the euro sign are
    // replaced.
    EXPECT_EQ(fsXMLUmlSz(in),
              QStringLiteral("a&b \"c\" 'd' <e> &#228;&#196;&#246;&#214;&#252;&#220;&#223; EURO"));
    EXPECT_EQ(fsXMLToStr(fsXML(in)), QStringLiteral("a&b \"c\" 'd' <e> äÄöÖüÜß €"));
    // An entity spelled in the text survives the round trip.
    EXPECT_EQ(fsXMLToStr(fsXML("&lt;")), QStringLiteral("&lt;"));
    // Other values go through typetostr.
    EXPECT_EQ(fsXML(Money::fromCents(150)), QStringLiteral("        1,50"));
    EXPECT_EQ(fsXMLUTF8(QDate(2024, 1, 2)), QStringLiteral("02.01.2024"));
    EXPECT_EQ(fsXMLToStr(true), QStringLiteral(".T."));
}

// A Windows-1252 XML file holds what its code page lacks as character references, never
// a "?": a Polish letter, a Chinese one and one beyond the 16-bit plane; the code page's
// own letters from 0x80 to 0x9F stay as they are. The readers turn every reference back.
TEST(Escape, xmlFor1252WritesReferencesForWhatTheCodePageLacks)
{
    const QString in = QStringLiteral("Łucja 中 \U0001F600 „Šarić“ é");
    EXPECT_EQ(fsXML(in), QStringLiteral("&#x141;ucja &#x4E2D; &#x1F600; „Šari&#x107;“ é"));
    // The two escapers differ on umlauts, which this sample does not contain, so their results
    // must be equal.
    EXPECT_EQ(fsXMLANSI(in), fsXML(in));
    EXPECT_EQ(fsXMLToStr(fsXML(in)), in);
    // xml1252Bytes writes the missing letters as references by itself. Comparing it with fsXML
    // works only because the sample has no markup characters, umlauts or euro sign.
    EXPECT_EQ(QStringDecoder("windows-1252").decode(xml1252Bytes(in)), fsXML(in));
    // Hexadecimal and decimal references are both read. Decoding is a single pass: &amp;#x41;
    // gives the text &#x41; and must not go on to become the letter A.
    EXPECT_EQ(fsReXMLIntern(QStringLiteral("&#x141;ucja &#322; &amp;#x41;")),
              QStringLiteral("Łucja ł &#x41;"));
    // What a parser reads from such a file.
    QXmlStreamReader r(QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>") +
                       xml1252Bytes(fsXML(in)) + "</a>");
    // readElementText needs the reader to stand on a start element, so the test stops here if
    // there is none.
    ASSERT_TRUE(r.readNextStartElement());
    EXPECT_EQ(r.readElementText(), in);
}

TEST(Escape, xmlTextsKeepOnlyWhatXml10Allows)
{
    // The literals are split because a \x escape swallows every hex digit after it: "\x01b" in one
    // piece would be the single character 0x1B.
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("a\x01"
                        "b\x1f"
                        "\x7f"),
         QStringLiteral("ab\x7f")},
        {QStringLiteral("Zeile\x0bzwei"), QStringLiteral("Zeile\nzwei")}, // Word's line break
        {QStringLiteral("\t\r\n"), QStringLiteral("\t\r\n")},
        {QString(QChar(0xFFFE)) + QChar(0xFFFF) + u'x', QStringLiteral("x")},
        {QString(QChar(0xD800)) + u'x' + QChar(0xDC00), QStringLiteral("x")}, // unpaired surrogates
        {QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x80")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xmlText(c.in), c.out) << c.in.toStdString();
    // The escapers of the XML writer use it; a parser reads what they give.
    const QString hostile = QStringLiteral("A\x01"
                                           "B\x0b"
                                           "C") +
                            QChar(0) + QStringLiteral("D € ä");
    // The three results spell € and ä differently, but the parser resolves references, so one
    // expected text fits all.
    for (const QString &text : {fsXML(hostile), fsXMLUTF8(hostile), fsXMLANSI(hostile)}) {
        QXmlStreamReader r(QStringLiteral("<X>") + text + QStringLiteral("</X>"));
        r.readNextStartElement();
        EXPECT_EQ(r.readElementText(), QStringLiteral("AB\nCD € ä")) << text.toStdString();
        // Asked only after reading, since the reader finds errors while it parses.
        EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    }
}

TEST(Escape, xmlInternLineBreaksAndBackslashes)
{
    // The internal form is a single line: a break becomes a backslash and n, so a real backslash
    // must be doubled to stay distinct. CR LF and LF CR count as one break, two LF as two.
    struct Case
    {
        QString in;
        QString intern;
        QString back;
    } cases[] = {
        {"a\r\nb", "a\\nb", "a\rb"},
        {"a\n\rb", "a\\nb", "a\rb"},
        {"a\nb", "a\\nb", "a\rb"},
        {"a\rb", "a\\nb", "a\rb"},
        {"a\r\n\r\nb", "a\\n\\nb", "a\r\rb"},
        {"a\n\nb", "a\\n\\nb", "a\r\rb"},
        {"C:\\new\\x", "C:\\\\new\\\\x", "C:\\new\\x"}, // literal backslash followed by n
        {"end\\", "end\\\\", "end\\"},
        {"\\\\n", "\\\\\\\\n", "\\\\n"},
        {"<&\"'>", "&lt;&amp;&quot;&apos;&gt;", "<&\"'>"},
        {"&amp;", "&amp;amp;", "&amp;"},
        {QString("a") + QChar(0) + "b", "ab", "ab"},
        {"  pad  ", "pad", "pad"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fsXMLIntern(c.in), c.intern) << c.in.toStdString();
        // The way back is not an exact inverse: every kind of break returns as a single CR, and
        // outer blanks and NUL characters are lost.
        EXPECT_EQ(fsReXMLIntern(fsXMLIntern(c.in)), c.back) << c.in.toStdString();
    }
    // A number keeps its leading padding, here to 14 characters; the trimming in the last row
    // above applies to text.
    EXPECT_EQ(fsXMLIntern(2.5), QStringLiteral("        2,5000"));
}

TEST(Escape, xmlInternCleanOption)
{
    const QString in = QString("a") + QChar(1) + QChar(0) + "\tb" + QChar(31) + "\r\nc";
    // Without the option only the NUL is dropped; the control characters 1 and 31 stay.
    EXPECT_EQ(fsXMLIntern(in), QString("a") + QChar(1) + "\tb" + QChar(31) + "\\nc");
    SimpleContext ctx;
    ctx.setOption("cleanxml", true);
    // Must come after the check of the default behaviour. It is declared after ctx, so it is
    // destroyed first and never outlives the context it points to.
    ScopedAppContext scope(&ctx);
    EXPECT_EQ(fsXMLIntern(in), QString("a\tb\\nc"));
}

TEST(Escape, csvBorders)
{
    // The border is not added to the result, only kept out of it: a double quote inside turns into
    // a single one, a single into a double, any other border such as | into a blank. With an empty
    // border the separator is replaced instead. Trimming comes last, so ";edge;" loses its ends.
    // CR and LF each give a blank, hence two for CR LF.
    struct Case
    {
        Value v;
        QString border;
        QString sep;
        QString want;
    } cases[] = {
        {" say \"hi\"; now ", "\"", ";", "say 'hi'; now"},
        {"it's \"x\"", "'", ";", "it\"s \"x\""},
        {"a|b;c", "|", ";", "a b;c"},
        {"a;b;c", "", ";", "a b c"},
        {"line1\r\nline2\nline3\r", "\"", ";", "line1  line2 line3"},
        {" ;edge; ", "", ";", "edge"},
        {Money::fromCents(-250), "\"", ";", "-2,50"},
        {Value(), "\"", ";", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fsCSV(c.v, c.border, c.sep), c.want) << c.v.toString().toStdString();
    // Unlike fsCSV, a semicolon becomes a comma and CR LF gives one blank.
    EXPECT_EQ(fsCSVEXL(" a;b\r\nc\rd "), QStringLiteral("a,b c d"));
    EXPECT_EQ(fsCSVEXL(3), QStringLiteral("3"));
}

TEST(Escape, otherFileFormats)
{
    // The euro sign is written with its Windows-1252 position, 0x80, not its Unicode number.
    EXPECT_EQ(fsPHP(" it's a \"b\" \\ 5€\r\nx "), QStringLiteral("it\\'s a \\\"b\\\" \\\\ 5&#x80; x"));
    EXPECT_EQ(fsWSB("plain  \r\n"), QStringLiteral("plain"));
    // A line break, quote or tab makes the result quoted, plain text stays bare. All break styles
    // become LF.
    EXPECT_EQ(fsWSB("a\r\nb\n\rc\rd"), QStringLiteral("\"a\nb\nc\nd\""));
    EXPECT_EQ(fsWSB("say \"x\""), QStringLiteral("\"say \"\"x\"\"\""));
    EXPECT_EQ(fsWSB("a\tb"), QStringLiteral("\"a\tb\""));
    EXPECT_EQ(fsRTF(" Größe 5€\r\nzwei\rdrei\r\n\r\n "),
              QStringLiteral("Gr\\'f6\\'dfe 5\\'80\\line zwei\\line drei"));
    // Backslashes and braces pass through, so text that already holds RTF commands keeps working;
    // fsRTFPlain escapes them to show them literally.
    EXPECT_EQ(fsRTF("\\b fett\\b0 {x}"), QStringLiteral("\\b fett\\b0 {x}"));
    EXPECT_EQ(fsRTFPlain("a\\b {x} ü"), QStringLiteral("a\\\\b \\{x\\} \\'fc"));
    // Beyond ASCII: the Windows code page as \'xx, what it lacks as \uN? (signed 16 bit).
    struct
    {
        // U+FB01 is 64257, above 32767, so it is written as 64257 - 65536 = -1279.
        const char *text, *rtf;
    } rtfCases[] = {
        {"é à Ñ ©", "\\'e9 \\'e0 \\'d1 \\'a9"},
        {"„Zitat“ – Ende…", "\\'84Zitat\\'93 \\'96 Ende\\'85"},
        {"Łódź", "\\u321?\\'f3d\\u378?"},
        {"Ω", "\\u937?"},
        {"\uFB01", "\\u-1279?"},
    };
    for (const auto &c : rtfCases)
        EXPECT_EQ(fsRTFPlain(QString::fromUtf8(c.text)), QString::fromLatin1(c.rtf)) << c.text;
    EXPECT_EQ(fsURL("Anfrage Kita & Co/ä"), QStringLiteral("Anfrage+Kita+%26+Co%2F%C3%A4"));
    EXPECT_EQ(fsURL("Anfrage Kita", true), QStringLiteral("Anfrage%20Kita"));
    // A drive path needs a third slash before the letter, while a network path puts the server
    // name in the host position.
    EXPECT_EQ(convertToFileURL("C:\\Programme\\Kita Hilfe\\help.html"),
              QStringLiteral("file:///C:/Programme/Kita%20Hilfe/help.html"));
    EXPECT_EQ(convertToFileURL("/opt/kita/help.html"), QStringLiteral("file:///opt/kita/help.html"));
    EXPECT_EQ(convertToFileURL("\\\\server\\share\\a.html"), QStringLiteral("file://server/share/a.html"));
}

TEST(Escape, characterSets)
{
    // A blank becomes an underscore unless the second argument is true; other characters outside
    // the set vanish, so dropping é below leaves two blanks side by side.
    EXPECT_EQ(alphanum("Müller-Ärger ß!"), QStringLiteral("MuellerAerger_ss"));
    EXPECT_EQ(alphanum("Ö é 1", true), QStringLiteral("Oe  1"));
    // An upper-case umlaut gives two capitals here, whereas alphanum writes Ae.
    EXPECT_EQ(convertUmlaute("ÄÖÜäöüß éÈîÛ ñó"), QStringLiteral("AEOEUEaeoeuess eEiU ñó"));
    EXPECT_EQ(fsAZ09(" Müller-Straße 5 "), QStringLiteral("MUELLERSTRASSE5"));
    // The second argument lists extra characters to keep.
    EXPECT_EQ(fsAZ09("a-b c", "- "), QStringLiteral("A-B C"));
    EXPECT_EQ(fsAZaz09(" Jörg_1 "), QStringLiteral("Joerg1"));
    EXPECT_EQ(fsDTA(" Müller & Co. 50% $ #1 "), QStringLiteral("MUELLER & CO. 50% $ 1"));

    // SEPA: letters, digits and + ? / - : ( ) . , ' ; the blank only on request.
    EXPECT_EQ(fsSEPA("Jörg Müß (Kita) 3/4 + ?-:.,'&*#€_"), QStringLiteral("JoergMuess(Kita)3/4+?-:.,'"));
    EXPECT_EQ(fsSEPA("Jörg Müß", true), QStringLiteral("Joerg Muess"));
    EXPECT_EQ(fsSEPA("André"), QStringLiteral("Andre"));
    // Umlauts survive here, other accents fall back to the base letter. Removing the & leaves the
    // blanks on both sides of it, hence two after the 5.
    EXPECT_EQ(fsSEPAText(" Gebühr für André (März) 5€ & Co; ok? "),
              QStringLiteral("Gebühr für Andre (März) 5  Co ok?"));
    EXPECT_EQ(fsSEPAText("ÄÖÜäöüß+?/-:().,' x"), QStringLiteral("ÄÖÜäöüß+?/-:().,' x"));
}

TEST(Escape, addressesAndBankTexts)
{
    // Case, hyphens, blanks and the spelling of Straße are levelled, so both inputs give the same
    // key.
    EXPECT_EQ(getStreetStd(" Haupt-Straße 5 "), QStringLiteral("HAUPTSTR.5"));
    EXPECT_EQ(getStreetStd("hauptstrasse 5"), QStringLiteral("HAUPTSTR.5"));
    // Part 1 is the street, 2 the house number, 3 its suffix, 4 number and suffix as typed.
    // Without a number the whole text is the street.
    struct SP
    {
        QString street;
        int part;
        QString want;
    } parts[] = {
        {" Hauptstr. 12a ", 1, "Hauptstr."},
        {"Hauptstr. 12a", 2, "12"},
        {"Hauptstr. 12a", 3, "a"},
        {"Hauptstr. 12 a", 4, "12 a"},
        {"Am Anger", 1, "Am Anger"},
        {"Am Anger", 4, ""},
        {"", 1, ""},
    };
    for (const auto &p : parts)
        EXPECT_EQ(getStreetPart(p.street, p.part), p.want) << p.street.toStdString() << p.part;

    EXPECT_EQ(formatName("Dr.", " Eva ", "Huber"), QStringLiteral("Dr. Eva Huber"));
    // Empty parts leave no stray blank; the last argument pads on the right, five letters to
    // eight.
    EXPECT_EQ(formatName("", Value(), "Huber", 8), QStringLiteral("Huber   "));
    EXPECT_EQ(FormatOrt("D", "80331", "München"), QStringLiteral("80331 München"));
    EXPECT_EQ(FormatOrt("", "80331", "München"), QStringLiteral("80331 München"));
    EXPECT_EQ(FormatOrt(" A ", "1010", "Wien"), QStringLiteral("A-1010 Wien"));
    // The last name is passed before the first name but printed after it. Empty fields add no
    // line, and D adds no country prefix.
    EXPECT_EQ(
        FormatAnschrift("Kita Sonne", "Frau", "Dr.", "Huber", "Eva", "Weg 1", "D", "80331", "München", ""),
        QStringLiteral("Kita Sonne\r\nFrau\r\nDr. Eva Huber\r\nWeg 1\r\n80331 München"));
    EXPECT_EQ(FormatBriefAnrede("frau", "Dr.", "Huber", "Eva"),
              QStringLiteral("Sehr geehrte Frau Dr. Huber"));
    EXPECT_EQ(FormatBriefAnrede("Herrn", "", "Maier", "Max"), QStringLiteral("Sehr geehrter Herr Maier"));
    // Only this form of address includes the first name; an unmatched one such as Familie gets the
    // neutral greeting.
    EXPECT_EQ(FormatBriefAnrede("Sr.", "", "Maria", "Anna"),
              QStringLiteral("Sehr geehrte Schwester Anna Maria"));
    EXPECT_EQ(FormatBriefAnrede("Familie", "", "Maier", ""), QStringLiteral("Sehr geehrte Damen und Herren"));

    struct IB
    {
        QString in;
        QString want;
    } ibans[] = {
        {"DE89370400440532013000", "DE89 3704 0044 0532 0130 00"},
        {" de89 3704-0044 0532 0130 00 ", "de89 3704 0044 0532 0130 00"},
        {"GB29NWBK60161331926819", "GB29 NWBK 6016 1331 9268 19"},
        {"AT61 1904 3002 3457 3201", "AT61 1904 3002 3457 3201"},
        {"", ""},
    };
    for (const auto &i : ibans)
        EXPECT_EQ(formatIBAN(i.in), i.want) << i.in.toStdString();
    EXPECT_EQ(formatBLZ("37040044"), QStringLiteral("370 400 44"));
    EXPECT_EQ(formatBLZ("370-400"), QStringLiteral("370 400"));
    // Account numbers are grouped in threes from the right, bank codes above from the left.
    EXPECT_EQ(formatKontoNr("532013000"), QStringLiteral("532 013 000"));
    EXPECT_EQ(formatKontoNr("1234567890"), QStringLiteral("1 234 567 890"));
    EXPECT_EQ(formatKontoNr("12"), QStringLiteral("12"));
    // Bank codes and accounts as typed: only ASCII digits count; blanks go from an IBAN.
    EXPECT_EQ(digitsOf(QStringLiteral(" 370-400 44\u0663x")), QStringLiteral("37040044"));
    EXPECT_EQ(noBlanks(QStringLiteral("\t DE89 3704 0044\r\n")), QStringLiteral("DE8937040044"));
}

TEST(Escape, validEMailAdress)
{
    // An empty address counts as valid. The last domain label may have 2 to 10 letters, so 11
    // fail; an underscore is allowed before the @ but not after it.
    struct Case
    {
        QString address;
        bool valid;
    } cases[] = {
        {"", true},
        {"eva.huber@kita-sonne.de", true},
        {"e_v-a@mail.example.museum", true},
        {"a@b.de", true},
        {"eva@@x.de", false},
        {"eva.x.de", false},
        {".eva@x.de", false},
        {"eva.@x.de", false},
        {"ev a@x.de", false},
        {"eva@.x.de", false},
        {"eva@x..de", false},
        {"eva@x.de.", false},
        {"eva@xde", false},
        {"eva@x.d", false},
        {"eva@x.abcdefghijk", false},
        {"eva@x.abcdefghij", true},
        {"eva@x.d-e", false},
        {"eva@x_y.de", false},
        {"@x.de", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(validEMailAdress(c.address), c.valid) << c.address.toStdString();
}

TEST(Escape, getJSONParam)
{
    const QString json =
        R"({"name": "x", "token":"abc123","id":17,"text":"say \"hi\"","nested":{"token":"inner"}})";
    // The nested object has a token too; the first one wins.
    EXPECT_EQ(getJSONParam(json, "token"), QStringLiteral("abc123"));
    EXPECT_EQ(getJSONParam(json, "name"), QStringLiteral("x"));
    EXPECT_EQ(getJSONParam(json, "id"), QString());                          // not a text value
    EXPECT_EQ(getJSONParam(json, "text"), QStringLiteral("say \\\"hi\\\"")); // kept as written
    EXPECT_EQ(getJSONParam(json, "missing"), QString());
    // Here the name first appears as a value and must not be taken for a key.
    EXPECT_EQ(getJSONParam(R"({"a":"token","token":"t"})", "token"), QStringLiteral("t"));
}

TEST(Escape, dataDiffList)
{
    // The third argument selects the side: 1 stores the old value, 2 the new one. Items without a
    // new value are not reported, so the first getDiff is empty.
    xDataDiffList list;
    list.setItem("name", "Huber", 1);
    list.setItem("ort", "A & B", 1);
    list.setItem("betrag", Money::fromCents(1050), 1);
    list.setItem("aktiv", true, 1);
    EXPECT_EQ(list.getDiff(), QString());
    list.setItem("ort", "A < B\r\nZeile", 2);
    list.setItem("betrag", Money::fromCents(1050), 2);
    list.setItem("aktiv", false, 2);
    // A name that has no old value is ignored, not added.
    list.setItem("unknown", "x", 2);
    EXPECT_EQ(list.getDiff(),
              QStringLiteral("<fc><fn>ort</fn><ov>A &amp; B</ov><nv>A &lt; B\\nZeile</nv></fc>"
                             "<fc><fn>aktiv</fn><ov>ja</ov><nv>nein</nv></fc>"));
    // At most 50 items.
    xDataDiffList full;
    for (int i = 0; i < 60; ++i)
        full.setItem(QString("f%1").arg(i), i, 1);
    EXPECT_EQ(full.count(), xDataDiffList::kMaxItems);
    // f0 to f49 filled the list, so f55 was never stored and its new value has no effect.
    full.setItem("f55", 1, 2);
    full.setItem("f0", 1, 2);
    // The old value of f0 was the number 0, which is written as empty text.
    EXPECT_EQ(full.getDiff(), QStringLiteral("<fc><fn>f0</fn><ov></ov><nv>1</nv></fc>"));
}
