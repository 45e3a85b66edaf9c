/*
 * Runs the file-format and shell helpers against a temporary folder and compares the exact text or
 * bytes they produce. The fixture replaces the steps that would open a URL with a recorder, and
 * the first test does the same for starting programs and printing, so calls are checked by what
 * arrives in the lists. The form, vCard, JSON and seeder tests build a small QueryResult or tag
 * row in memory, let the helper write its file, and read that file back.
 */
#include "io/fileformats.h"
#include "support/tempdir.h"
#include "support/testprogram.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"
#include "util/tags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// Gives empty bytes for a file that cannot be opened as well as for an empty one, so a comparison
// with real content fails in both cases.
QByteArray readFile(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The constructor body may use app, dir and prompter although they are declared below it, because
// members are built before the body runs. Each scoped guard stands after the object it points to,
// so it is destroyed first.
class FileFormatsTest : public ::testing::Test
{
protected:
    FileFormatsTest()
    {
        app.cdocpath = dir.path() + u'/';
        // Returns true so that the caller sees a successful open, while the URL is kept for the
        // test to inspect.
        app.steps.openurl = [this](const QString &url) {
            opened << url;
            return true;
        };
        prompter.allowMessages();
    }
    SimpleContext ctx;
    ScopedAppContext scopedCtx{&ctx};
    test::TestProgram app;
    test::TempDir dir;
    QStringList opened;
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
};

TEST_F(FileFormatsTest, ShellCallsWithAVerbStartProgramsWithoutAShellAndPrintFiles)
{
    QList<QPair<QString, QStringList>> started;
    QStringList printed;
    // Both lambdas refer to locals of this test body, so they must not be called once it has
    // ended.
    app.steps.startprogram = [&](const QString &program, const QStringList &args) {
        started.append({program, args});
        return true;
    };
    app.steps.printfile = [&](const QString &file) {
        printed << file;
        return true;
    };
    // The blank in the name makes the quotes matter: unquoted, the path would fall into two
    // arguments.
    const QString doc = dir.path() + QStringLiteral("/Vertrag Mai.rtf");
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // A program with parameters: the parameters become its arguments, quotes keep blanks,
    // shell characters stay plain text.
    EXPECT_TRUE(ShellExecExt(QStringLiteral("open"), QStringLiteral("WORDPAD"),
                             QStringLiteral("\"") + doc + QStringLiteral("\" $(rm -rf x);ls")));
    // An assertion that stops the test, since the next lines index the first entry.
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].first, QStringLiteral("WORDPAD"));
    // Arguments split at blanks outside quotes, so the text after the path becomes three pieces:
    // "$(rm", "-rf" and "x);ls".
    EXPECT_EQ(started[0].second,
              (QStringList{doc, QStringLiteral("$(rm"), QStringLiteral("-rf"), QStringLiteral("x);ls")}));
    // Without parameters the quoted file opens with its program.
    EXPECT_TRUE(ShellExecExt(QStringLiteral("open"), QStringLiteral("\"") + doc + QStringLiteral("\"")));
    ASSERT_EQ(opened.size(), 1);
    // The recorded text is a file URL. Converting it back to a local path keeps the comparison
    // free of how the blank is encoded.
    EXPECT_EQ(QUrl(opened[0]).toLocalFile(), doc);
    // "print" and ShellPrint hand the file's absolute path to the print service.
    EXPECT_TRUE(ShellExecExt(QStringLiteral("PRINT"), doc));
    EXPECT_TRUE(ShellPrint(doc));
    EXPECT_EQ(printed, (QStringList{doc, doc}));
    // A missing file and an empty name are both refused. The unchanged counts below show that
    // neither call reached the printer or started a program.
    EXPECT_FALSE(ShellPrint(dir.path() + QStringLiteral("/fehlt.pdf")));
    EXPECT_FALSE(ShellExecExt(QStringLiteral("open"), QString()));
    EXPECT_EQ(printed.size(), 2);
    EXPECT_EQ(started.size(), 1);
}

// Serves as tag context and expression scope at once, with one flat table of values. Keys must be
// stored in lower case, because field() lowers what it looks up: alias "KI" and name "Name" find
// "ki.name", and without an alias the key is just "name".
class Row : public TagContext, public ExprScope
{
public:
    QHash<QString, Value> values;
    const ExprScope &row(const QString &) const override { return *this; }
    // An unknown key returns false and leaves out untouched. A known key with an empty value
    // returns true, which is how a form field can be filled with nothing.
    bool field(const QString &alias, const QString &name, Value &out) const override
    {
        const QString key = (alias.isEmpty() ? QString() : alias.toLower() + u'.') + name.toLower();
        if (!values.contains(key))
            return false;
        out = values.value(key);
        return true;
    }
};

} // namespace

TEST_F(FileFormatsTest, ShellCallsMailLinksAndWebPages)
{
    mailto(QString());
    EXPECT_TRUE(opened.isEmpty());
    // The trailing line end must not become part of the link.
    mailto(QStringLiteral("eltern@kita.example\r\n"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("mailto:eltern@kita.example")});
    EXPECT_EQ(webPageUrl(QStringLiteral("www.kita.example")), QStringLiteral("http://www.kita.example"));
    EXPECT_EQ(webPageUrl(QStringLiteral("https://kita.example/a")), QStringLiteral("https://kita.example/a"));
    ShowWebPage(QStringLiteral("kita.example"));
    EXPECT_EQ(opened.last(), QStringLiteral("http://kita.example"));
}

TEST_F(FileFormatsTest, FormDataOfAPdfFormIsFilledFromTags)
{
    const QString fdf = dir.path() + QStringLiteral("/antrag.fdf");
    // The PDF may be empty here; it has to exist beside the form data, as the last part of this
    // test shows.
    QFile pdf(dir.path() + QStringLiteral("/antrag.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    QFile f(fdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Covers an empty value, a "." placeholder, a text of several lines and a field the row does
    // not know. The underscore in a field name stands where the row's key has a dot: ki_name is
    // filled from ki.name.
    f.write("%FDF-1.2\n1 0 obj<</FDF<</Fields[<</T(ki_name)/V()>><</T(ki_leer)/V(.)>><</T(ki_text)/V()>>"
            "<</T(fest)/V(bleibt)>>]>>>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");
    // Closing flushes the buffered text, so that FillPDFForm reads the complete template.
    f.close();
    Row row;
    row.values = {{QStringLiteral("ki.name"), Value(QStringLiteral("Weiß (Lena)"))},
                  {QStringLiteral("ki.leer"), Value(QString())},
                  {QStringLiteral("ki.text"), Value(QStringLiteral("Zeile 1\r\nZeile 2"))}};
    QString written;
    ASSERT_TRUE(FillPDFForm(fdf, QString(), row, &written));
    // The filled copy gets "-1" before its extension and is reported through the last parameter
    // with native separators.
    EXPECT_EQ(written, QDir::toNativeSeparators(dir.path() + QStringLiteral("/antrag-1.fdf")));
    // Latin-1 maps each byte to one character, so the ß below proves a single byte 0xDF.
    // Parentheses delimit PDF strings and therefore need a backslash inside the value.
    const QString out = QString::fromLatin1(readFile(written));
    EXPECT_TRUE(out.contains(QStringLiteral("<</T(ki_name)/V(Wei\xdf \\(Lena\\))>>"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("<</T(ki_leer)/V()>>"))) << out.toStdString();
    // The CR LF pair becomes one escape, a backslash followed by the letter r.
    EXPECT_TRUE(out.contains(QStringLiteral("<</T(ki_text)/V(Zeile 1\\rZeile 2)>>"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("<</T(fest)/V(bleibt)>>")));
    EXPECT_TRUE(opened.last().endsWith(QStringLiteral("antrag-1.fdf")));

    // The single-field helper changes the text in place and trims the value, so " x " is stored as
    // "x".
    QString text = QStringLiteral("<</T(a)/V()>>");
    fillPDFField(text, QStringLiteral("a"), QStringLiteral(" x "));
    EXPECT_EQ(text, QStringLiteral("<</T(a)/V(x)>>"));

    // A form-data file without its PDF writes nothing.
    QFile alone(dir.path() + QStringLiteral("/ohne.fdf"));
    ASSERT_TRUE(alone.open(QIODevice::WriteOnly));
    alone.write("%FDF-1.2\n");
    alone.close();
    prompter.expectMessage(QStringLiteral("pdf-Datei '"));
    EXPECT_FALSE(FillPDFForm(alone.fileName(), QString(), row));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/ohne-1.fdf")));
}

TEST_F(FileFormatsTest, VCardsHoldTheFilledLinesOnly)
{
    QueryResult r;
    // Rows are positional, so the values below must keep the order of these names. Comparing with
    // a QByteArray compares the characters, not the pointers, and makes gebdatum the one date
    // column.
    for (const char *c : {"name", "vorname", "anrede", "adrtitel", "einrichtng", "einrichtn2", "telefon",
                          "telnum", "fax", "strasse", "wohnort", "plz", "lkz", "gebdatum", "email"})
        r.columns << ColumnInfo{QString::fromLatin1(c), QChar(c == QByteArray("gebdatum") ? 'D' : 'C')};
    r.rows << QList<Value>{"Müller",
                           "Anna",
                           "Frau",
                           "Dr.",
                           "",
                           "",
                           "",
                           "",
                           "",
                           "Weg 1",
                           "Fürth",
                           "90762",
                           "D",
                           QDate(1961, 3, 7),
                           "anna@example.org \n"};
    // A nearly empty record: the null date must give no BDAY line, and the bar before the number
    // marks it as a cell phone and is not written.
    r.rows << QList<Value>{"Kern", "Tom", "", "", "Kita Sonne", "",      "", "|0171 1",
                           "",     "",    "", "", "",           QDate(), ""};
    const QString file = dir.path() + QStringLiteral("/adressen.vcf");
    EXPECT_EQ(createVCards(r, file), 2);
    const QStringList lines = QString::fromLatin1(readFile(file)).split(QStringLiteral("\r\n"));
    // Eight lines make up the first card. Empty organisation and phone columns leave no line, and
    // the blank and line feed after the mail address are gone.
    EXPECT_EQ(lines.mid(0, 8),
              (QStringList{"BEGIN:VCARD", "VERSION:2.1", "N:Müller;Anna;;Frau Dr.", "FN:Dr. Anna Müller",
                           "ADR;WORK:;;Weg 1;Fürth;;90762;D", "BDAY:19610307",
                           "EMAIL;PREF;INTERNET:anna@example.org", "END:VCARD"}));
    // The address line is the exception: it is written with its separators even when all its parts
    // are empty.
    EXPECT_EQ(lines.mid(8, 7), (QStringList{"BEGIN:VCARD", "VERSION:2.1", "N:Kern;Tom;;", "FN:Tom Kern",
                                            "ORG:Kita Sonne", "TEL;CELL;VOICE:0171 1", "ADR;WORK:;;;;;;"}));
}

TEST_F(FileFormatsTest, JsonAndSeederTextsOfACursor)
{
    QueryResult r;
    // The blank and the capital letter are deliberate: the key comes out as "name" in both
    // formats.
    r.columns = {{QStringLiteral("Name "), u'C'}, {QStringLiteral("gebdatum"), u'D'}};
    r.rows = {{Value(QStringLiteral("Ann \"A\" \\ B")), Value(QDate(1961, 3, 7))}};
    const QString json = dir.path() + QStringLiteral("/k.json");
    ASSERT_TRUE(cursorToJSON(r, json, true));
    const QByteArray bytes = readFile(json);
    // One line end each for the opening brace, the array start, the record, the array end and the
    // closing brace. The record is therefore at index 2 below.
    EXPECT_EQ(bytes.count("\r\n"), 5);
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    EXPECT_FALSE(lines.value(2).endsWith(u',')) << "a single record line has no comma";
    QJsonParseError err;
    // Parsing the bytes with Qt's own reader checks the escaping by round trip: quotes and
    // backslash must come back unchanged.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    ASSERT_EQ(err.error, QJsonParseError::NoError) << err.errorString().toStdString();
    const QJsonObject rec = doc.object().value(QStringLiteral("data")).toArray().at(0).toObject();
    EXPECT_EQ(rec.value(QStringLiteral("name")).toString(), QStringLiteral("Ann \"A\" \\ B"));
    EXPECT_EQ(rec.value(QStringLiteral("gebdatum")).toString(), QStringLiteral("1961-03-07"));

    // No records: an empty line between the array's lines.
    QueryResult none;
    // Same columns but no rows, written over the previous file.
    none.columns = r.columns;
    ASSERT_TRUE(cursorToJSON(none, json, true));
    EXPECT_EQ(readFile(json), QByteArray("{\r\n\t\"data\": [\r\n\r\n\t]\r\n}\r\n"));

    const QString seeder = dir.path() + QStringLiteral("/k.txt");
    prompter.expectMessage(QStringLiteral("1 Datensätze ausgegeben."));
    ASSERT_TRUE(cursorToSeeder(r, QStringLiteral("kinder"), seeder, false));
    // Inside the single-quoted PHP text the backslash is doubled while double quotes stay plain.
    // The last field has no comma after it.
    EXPECT_EQ(QString::fromUtf8(readFile(seeder)),
              QStringLiteral(
                  "public function run()\r\n{\r\n\tDB::table('kinder')->insert([\r\n"
                  "\t\t'name' => 'Ann \"A\" \\\\ B',\r\n\t\t'gebdatum' => '1961-03-07'\r\n\t]);\r\n}\r\n"));
}
