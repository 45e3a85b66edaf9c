// The band template engine: control lines, line conditions, tags with their prefixes
// and silent names, inserted bands with their keys, data selections, the output modes,
// and values that look like tags or RTF staying text.

#include "data/hooks.h"
#include "io/calcdoc.h"
#include "io/fileio.h"
#include "io/hooks.h"
#include "reports/xrepgen.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"
#include "support/xlsxreader.h"
#include "util/globals.h"

#include <QFile>

namespace kita::test {
namespace {

// A row of named fields for texts run without a data selection.
class Row : public ExprScope
{
public:
    // Keys are stored as given while field() lowers the name it is asked for, so they must be
    // written in lower case here. A repeated key keeps its last value.
    Row(std::initializer_list<std::pair<const char *, Value>> fields)
    {
        for (const auto &f : fields)
            m_fields.insert(QString::fromLatin1(f.first), f.second);
    }
    bool field(const QString &alias, const QString &name, Value &out) const override
    {
        // Answers plain names alone: with an alias, or for an unknown name, it returns false and
        // leaves out untouched.
        if (!alias.isEmpty() || !m_fields.contains(name.toLower()))
            return false;
        out = m_fields.value(name.toLower());
        return true;
    }

private:
    QHash<QString, Value> m_fields;
};

// Keeps a table of three children and stores bands in sys.bands through band(); the tests run
// those bands or plain template texts through the generators and compare the exact output.
class BandTest : public ClientFixture
{
protected:
    BandTest() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables().strictMessages())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(
            db().exec(QStringLiteral("CREATE TABLE main.kids (kindnr INTEGER, vorname TEXT, gruppe TEXT)")));
        // Two names are traps: "[x()]" looks like a tag and "{\rtf1 Ben}" like RTF, and both must
        // come out as text. Two children are in Rot and one in Blau, which the counts and group
        // lists below rely on.
        for (const auto &[nr, name, group] : {std::tuple{1, "Anna", "Rot"}, std::tuple{2, "[x()]", "Rot"},
                                              std::tuple{3, "{\\rtf1 Ben}", "Blau"}})
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.kids VALUES (?, ?, ?)"),
                                  {nr, QString::fromUtf8(name), QString::fromUtf8(group)}));
    }
    void band(const QString &id, const QString &datasel, const QString &detail,
              const QString &head = QString(), const QString &foot = QString(),
              const QString &elseText = QString())
    {
        // The column name else is quoted because it is an SQL keyword.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.bands (id, bandid, datasel, head, detail, foot, "
                                     "\"else\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {++m_ids, id, datasel, head, detail, foot, elseText}));
    }
    // Checks after every test that each announced message came and no other did, so the tests need
    // not repeat it after expectMessage.
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.satisfied());
    }
    // Opened without text mode, so CR LF stays visible to the comparison. "<missing>" tells a file
    // that was not written from an empty one, for which the result is an empty string.
    QString slurp(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<missing>");
    }
    int m_ids = 0;
};

// Control blocks do not nest: in "#IF .F., A, #IF .T., B, #ENDIF, C" the second #IF replaces the
// first and one #ENDIF closes everything, which leaves B and C. Once a branch was taken, a later
// #ELSEIF .T. is passed over.
TEST_F(BandTest, LinesFollowTheirControlLinesConditionsAndTags)
{
    // Lines are joined by "\n" here and by a CR in the output.
    struct Case
    {
        const char *what;
        const char *text;
        // An empty {} in the table makes a row without fields.
        Row row;
        const char *expected;
        // Comes last and has a default, so a case names a mode just when it needs RTF, HTML or
        // TXT.
        const char *mode = "STD";
    };
    // A line ending in # prints only if one of its tags yields text: "Tel. [telefon]#" vanishes
    // for an empty number. A tag starting with _ prints but does not count, so "[_anrede]
    // [vorname]#" with "Frau" and no first name vanishes too. "#=betrag > 0#" prints the line when
    // the expression holds, here for 5 and not for 0; "#:bemerkung#" when the value is not empty;
    // "#-:" asks for both.
    const Case cases[] = {
        {"IF true, ELSEIF true", "#IF .T.\nA\n#ELSEIF .T.\nB\n#ELSE\nC\n#ENDIF\nD", {}, "A\nD"},
        {"IF false, ELSEIF true", "#IF .F.\nA\n#ELSEIF .T.\nB\n#ELSE\nC\n#ENDIF\nD", {}, "B\nD"},
        {"IF and ELSEIF false", "#IF .F.\nA\n#ELSEIF .F.\nB\n#ELSE\nC\n#ENDIF\nD", {}, "C\nD"},
        {"IF false, ENDIF", "#IF .F.\nA\n#ENDIF\nB", {}, "B"},
        {"an ENDIF without IF", "A\n#ENDIF\nB", {}, "A\nB"},
        {"ELSEIF without a blank is ELSE", "#IF .F.\nA\n#ELSEIF\nB\n#ENDIF", {}, "B"},
        {"an IF in a block starts a new one", "#IF .F.\nA\n#IF .T.\nB\n#ENDIF\nC", {}, "B\nC"},
        {"other control lines are dropped", "#END\nA\n#ENDE", {}, "A"},
        {"the IF expression reads the row",
         "#IF gruppe == 'Rot'\nrot\n#ELSE\nanders\n#ENDIF",
         {{"gruppe", "Rot"}},
         "rot"},
        {"line to be filled, field empty", "Tel. [telefon]#", {{"telefon", ""}}, ""},
        {"line to be filled, field set", "Tel. [telefon]#", {{"telefon", "0711 12"}}, "Tel. 0711 12"},
        {"a silent tag does not fill a line",
         "[_anrede] [vorname]#",
         {{"anrede", "Frau"}, {"vorname", ""}},
         ""},
        {"a silent tag prints with a filled one",
         "[_anrede] [vorname]#",
         {{"anrede", "Frau"}, {"vorname", "Eva"}},
         "Frau Eva"},
        {"RTF control word of a filled line", "[ort]#\\par", {{"ort", "Köln"}}, "K\\'f6ln\\par", "RTF"},
        {"RTF control word of an empty line", "[ort]#\\par\nX", {{"ort", ""}}, "X", "RTF"},
        {"= condition holds", "[betrag] Euro#=betrag > 0#", {{"betrag", 5}}, "5 Euro"},
        {"= condition fails", "[betrag] Euro#=betrag > 0#", {{"betrag", 0}}, ""},
        {": inline condition, remark set",
         "[#:bemerkung#]Bemerkung: [bemerkung]",
         {{"bemerkung", "krank"}},
         "Bemerkung: krank"},
        {": inline condition, remark empty",
         "[#:bemerkung#]Bemerkung: [bemerkung]\nX",
         {{"bemerkung", ""}},
         "X"},
        {"-: to be filled and conditional", "Gruppe [gruppe]#-:gruppe#", {{"gruppe", ""}}, ""},
        {"markers in the other order stay", "a#] b [#c", {}, "a#] b [#c"},
        {"> runs the statement, writes nothing", "#>m.bandzahl = 6 * 7\nZahl [bandzahl]", {}, "Zahl 42"},
        {"a ] before the first [ stops the tags", "a] [vorname]", {{"vorname", "Eva"}}, "a] [vorname]"},
        {"bracketed text that is no field goes", "x[keinfeld]y[1 +]z", {}, "xyz"},
        {"prefix before a value", "['Tel. 'telefon]", {{"telefon", "12"}}, "Tel. 12"},
        {"prefix gone with an empty value", "['Tel. 'telefon]x", {{"telefon", ""}}, "x"},
        {"suffix after a value", "[vorname', ']Meier", {{"vorname", "Eva"}}, "Eva, Meier"},
        {"a value is never scanned again",
         "Kind: [vorname]",
         {{"vorname", "[gruppe] [x()]"}, {"gruppe", "Rot"}},
         "Kind: [gruppe] [x()]"},
        {"RTF escapes values, not the text",
         "{\\b [vorname]}\\par",
         {{"vorname", "{\\rtf1 Bö}"}},
         "{\\b \\{\\\\rtf1 B\\'f6\\}}\\par",
         "RTF"},
        {"HTML escapes values, not the markup",
         "<b>Grüße [vorname]</b>",
         {{"vorname", "<i>A&B</i>"}},
         "<b>Gr&#252;&#223;e &lt;i&gt;A&amp;B&lt;/i&gt;</b>",
         "HTML"},
        {"TXT writes empty lines", "A\n[leer]\nB", {{"leer", ""}}, "A\n\nB", "TXT"},
    };
    for (const Case &c : cases) {
        // A new generator per case, because a statement such as "#>m.bandzahl = 6 * 7" declares a
        // variable that lives as long as its generator. The check after the loop relies on the
        // last one being gone.
        xRepGenSTR gen;
        gen.setscope(&c.row);
        QString expected = QString::fromUtf8(c.expected);
        // Just the expected text is converted. The template goes in with its line feeds, so the
        // engine has to part lines at them too and still write CR.
        expected.replace(u'\n', u'\r');
        // In RTF and HTML the escaping differs by origin: braces or angle brackets of the template
        // stay markup, those of a value are escaped. Umlauts are encoded in both, so "ü" of the
        // HTML template becomes &#252;.
        EXPECT_EQ(gen.writebandtostr(QString::fromUtf8(c.text), QString::fromLatin1(c.mode)), expected)
            << c.what;
    }
    // What the statements declared goes with their generator.
    EXPECT_FALSE(globals().exists(QStringLiteral("bandzahl")));
}

TEST_F(BandTest, InsertedBandsGetTheRowsKeyBoundIntoTheirSelection)
{
    band(QStringLiteral("KIND"), QStringLiteral("SELECT vorname FROM kids WHERE kindnr = ?? INTO CURSOR k1"),
         QStringLiteral("Kind [vorname]"));
    // The selection holds a line break inside the statement, which must not end it.
    band(QStringLiteral("GRUPPE"),
         QStringLiteral("SELECT vorname FROM kids\r\nWHERE gruppe = ?? ORDER BY kindnr INTO CURSOR g1"),
         QStringLiteral("- [vorname]"), QStringLiteral("Gruppe:"), QStringLiteral("Ende"));
    // As a bound value the text in quote equals no group, so the band finds no row and writes
    // nothing, not even its head and foot.
    const Row row{{"nr", 1}, {"gruppe", "Blau"}, {"quote", "Rot\" OR 1=1 --"}};
    xRepGenSTR gen;
    gen.setscope(&row);
    // Key 1 selects Anna. The inserted band stands on lines of its own: the blank before the tag
    // is dropped with the line's end, the one after it stays in front of "nach".
    EXPECT_EQ(gen.writebandtostr(QStringLiteral("vor [insert(\"KIND\", nr)] nach")),
              QStringLiteral("vor\rKind Anna\r nach"));
    // The band name works without quotes as well. Without a mode given the name of child 3 comes
    // out unescaped.
    EXPECT_EQ(gen.writebandtostr(QStringLiteral("[insert(GRUPPE,gruppe)]")),
              QStringLiteral("Gruppe:\r- {\\rtf1 Ben}\rEnde"));
    // A key holding quotes is one value, not part of the statement.
    EXPECT_EQ(gen.writebandtostr(QStringLiteral("[insert(GRUPPE, quote)]")), QString());
    // No key: "??" stays and the statement fails like any broken selection.
    prompter.expectMessage(QStringLiteral("??"));
    EXPECT_EQ(gen.writebandtostr(QStringLiteral("a[insert(KIND)]")), QStringLiteral("a"));
    // An unknown band and an empty insert write nothing.
    EXPECT_EQ(gen.writebandtostr(QStringLiteral("[insert(FEHLT, nr)]\r[insert()]")), QString());
}

TEST_F(BandTest, ABandWritesHeadDetailsFootOrItsElseText)
{
    // Head and foot open and close an RTF group, so they must pass through as markup while the
    // names between them are escaped.
    band(QStringLiteral("LISTE"), QStringLiteral("SELECT * FROM kids ORDER BY kindnr INTO CURSOR l1"),
         QStringLiteral("[kindnr]: [vorname]"), QStringLiteral("{\\rtf1 Liste"), QStringLiteral("}"));
    // No child has a number above 9, so "Keine Kinder" must replace head and foot as well.
    band(QStringLiteral("LEER"), QStringLiteral("SELECT * FROM kids WHERE kindnr > 9 INTO CURSOR e1"),
         QStringLiteral("[vorname]"), QStringLiteral("Kopf"), QStringLiteral("Fuss"),
         QStringLiteral("Keine Kinder"));
    // The first statement yields nothing: the second, which would fail, is not run.
    band(QStringLiteral("ZWEI"),
         QStringLiteral(
             "SELECT * FROM kids WHERE kindnr > 9 INTO CURSOR z1 | SELECT * FROM fehlt INTO CURSOR z2"),
         QStringLiteral("[vorname]"), QString(), QString(), QStringLiteral("nichts"));
    // The second statement reads the cursor f1 that the first one made. The detail runs over the
    // rows of the last statement: a single row with n = 2, hence one line "2 rote".
    band(QStringLiteral("FOLGE"),
         QStringLiteral(
             "SELECT * FROM kids WHERE gruppe = 'Rot' INTO CURSOR f1 | SELECT count(*) AS n FROM f1 "
             "INTO CURSOR f2"),
         QStringLiteral("[n] rote"));
    // Without a selection there are no rows, so the else text is written and the detail "x" is
    // not.
    band(QStringLiteral("OHNE"), QString(), QStringLiteral("x"), QString(), QString(),
         QStringLiteral("ohne"));
    // Would empty the table if it ran; the row count further down proves that it did not.
    band(QStringLiteral("AENDERT"), QStringLiteral("DELETE FROM kids WHERE 1 = 1 OR ?? INTO CURSOR d1"),
         QStringLiteral("x"), QString(), QString(), QStringLiteral("nichts geändert"));

    // report() of this generator returns RTF, unlike writebandtostr() without a mode. Its second
    // argument is text that goes in front of the band.
    xRepGenSTR gen;
    // Names holding a tag or RTF print literally, escaped in RTF.
    EXPECT_EQ(gen.report(QStringLiteral("LISTE"), QStringLiteral("Anfang")),
              QStringLiteral("Anfang\r{\\rtf1 Liste\r1: Anna\r2: [x()]\r3: \\{\\\\rtf1 Ben\\}\r}"));
    EXPECT_EQ(gen.report(QStringLiteral("LEER"), QString()), QStringLiteral("Keine Kinder"));
    EXPECT_EQ(gen.report(QStringLiteral("ZWEI"), QString()), QStringLiteral("nichts"));
    EXPECT_EQ(gen.report(QStringLiteral("FOLGE"), QString()), QStringLiteral("2 rote"));
    EXPECT_EQ(gen.report(QStringLiteral("OHNE"), QString()), QStringLiteral("ohne"));
    // An unknown band adds nothing and the text handed in comes back unchanged.
    EXPECT_EQ(gen.report(QStringLiteral("FEHLT"), QStringLiteral("bleibt")), QStringLiteral("bleibt"));
    // A selection that is no query is refused, and nothing changes.
    prompter.expectMessage(QStringLiteral("keine Abfrage"));
    // The refused selection counts as one without rows, so the else text follows; its "ä" is
    // written as \'e4.
    EXPECT_EQ(gen.report(QStringLiteral("AENDERT"), QString()), QStringLiteral("nichts ge\\'e4ndert"));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT count(*) FROM main.kids")).toInt(), 3);

    // Into a file: one line per output line, CR LF, the names as they are in plain text.
    xRepGen file;
    // In a file every line ends with CR LF, the last one included, whereas the string result has
    // CR between the lines and none at the end.
    file.report(QStringLiteral("LISTE"), dir.path() + QStringLiteral("/liste.txt"), QStringLiteral("STD"));
    EXPECT_EQ(slurp(dir.path() + QStringLiteral("/liste.txt")),
              QStringLiteral("{\\rtf1 Liste\r\n1: Anna\r\n2: [x()]\r\n3: {\\rtf1 Ben}\r\n}\r\n"));
    file.report(QStringLiteral("LISTE"), dir.path() + QStringLiteral("/liste.htm"), QStringLiteral("HTML"));
    EXPECT_TRUE(slurp(dir.path() + QStringLiteral("/liste.htm")).contains(QStringLiteral("2: [x()]\r\n")));
    // A band id that names no band leaves an empty file.
    file.report(QStringLiteral("FEHLT"), dir.path() + QStringLiteral("/leer.txt"), QString());
    EXPECT_EQ(slurp(dir.path() + QStringLiteral("/leer.txt")), QString());
}

TEST_F(BandTest, TheSpreadsheetEngineFillsOneRowPerLineAndAColumnPerTab)
{
    // The detail has two lines per child: number and name parted by a tab, then an inserted band
    // that gets the child's number as its key.
    band(QStringLiteral("TABELLE"), QStringLiteral("SELECT * FROM kids ORDER BY kindnr INTO CURSOR t1"),
         QStringLiteral("[kindnr]\t[vorname]\r[insert(\"GRUPPE\", kindnr)]"), QStringLiteral("Nr\tName"),
         QStringLiteral("Ende"));
    // Runs while the outer band is still going through its rows, so it selects into a cursor of
    // another name.
    band(QStringLiteral("GRUPPE"), QStringLiteral("SELECT gruppe FROM kids WHERE kindnr = ?? INTO CURSOR g9"),
         QStringLiteral("Gruppe\t[gruppe]"));
    xcalcdocument doc;
    ASSERT_TRUE(doc.newdocument());
    xRepGenXLS gen;
    EXPECT_TRUE(gen.report(QStringLiteral("TABELLE"), &doc));
    // One head row, two rows for each of three children and one foot row make 8; nrow then stands
    // on the next free row, 9.
    EXPECT_EQ(gen.nrow, 9);
    const QString file = dir.path() + QStringLiteral("/band.xlsx");
    ASSERT_TRUE(doc.savedocument(file));
    // The saved file is read back, so the check covers what reached the disk and not the document
    // in memory.
    const test::XlsxSheet sheet = test::readXlsxSheet(file, QStringLiteral("Tabelle1"));
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    const QStringList rows = {QStringLiteral("Nr|Name"),     QStringLiteral("1|Anna"),
                              QStringLiteral("Gruppe|Rot"),  QStringLiteral("2|[x()]"),
                              QStringLiteral("Gruppe|Rot"),  QStringLiteral("3|{\\rtf1 Ben}"),
                              QStringLiteral("Gruppe|Blau"), QStringLiteral("Ende")};
    // Rows of the sheet count from 1, the list from 0; row() gives the cells joined by "|".
    for (int r = 0; r < rows.size(); ++r)
        EXPECT_EQ(sheet.row(r + 1), rows.at(r)) << "row " << r + 1;
    // An unknown band and a null document are both reported by false.
    EXPECT_FALSE(gen.report(QStringLiteral("FEHLT"), &doc));
    EXPECT_FALSE(gen.report(QStringLiteral("TABELLE"), nullptr));
}

TEST_F(BandTest, GetbandTakesTheUsersRegionalBandFirstWhenAsked)
{
    band(QStringLiteral("GRUSS"), QString(), QStringLiteral("Hallo"));
    // The regional form of a band has the same id followed by "-" and the user's dioezese, here F.
    band(QStringLiteral("GRUSS-F"), QString(), QStringLiteral("Servus"));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysuse (usernr, dioezese) VALUES (7, 'F')")));
    // Makes user 7 the current one, whose row in sys.sysuse holds the region.
    dataHooks().userNumber = 7;
    TestProgram app;
    xRepGen gen;
    EXPECT_EQ(gen.getband(QStringLiteral("GRUSS")), QStringLiteral("Hallo"));
    // Until this switch is on, the plain band is taken even though a regional one fits the user.
    app.ldioebands = true;
    EXPECT_EQ(gen.getband(QStringLiteral("GRUSS")), QStringLiteral("Servus"));
    // There is no GRUSS-M, so the plain band serves again. The generator is the same as before, so
    // the region must be read anew on each call.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysuse SET dioezese = 'M'")));
    EXPECT_EQ(gen.getband(QStringLiteral("GRUSS")), QStringLiteral("Hallo"));
    EXPECT_EQ(gen.getband(QStringLiteral("FEHLT")), QString());
    // "brt-" texts are bands.
    xRepGenSTR str;
    // Given the id in place of a template, writebandtostr() fetches this band and fills its text
    // from the row.
    band(QStringLiteral("brt-Gruss"), QString(), QStringLiteral("Liebe [vorname]"));
    const Row row{{"vorname", "Eva"}};
    str.setscope(&row);
    EXPECT_EQ(str.writebandtostr(QStringLiteral("brt-Gruss"), QStringLiteral("RTF")),
              QStringLiteral("Liebe Eva"));
}

TEST_F(BandTest, TheFileWritersBandCommandsRunThroughTheEngine)
{
    // Handed over by address, so the engine has to live for as long as the file writer uses it.
    ReportBandEngine engine;
    ioHooks().bandEngine = &engine;
    xfileio f;
    // The command after "|" decides on the text before it. The first sets bandwert to 3 and keeps
    // a; 3 > 2 keeps b; 3 > 5 fails and drops c; the last keeps d because bandwert is not empty.
    EXPECT_EQ(f.bandtostr(QStringLiteral("a|>m.bandwert = 3\rb|=bandwert > 2\rc|=bandwert > 5\rd|:bandwert")),
              QStringLiteral("a\rb\rd"));
    // Released by hand so that no later test finds the variable.
    globals().release(QStringLiteral("bandwert"));
}

} // namespace
} // namespace kita::test
