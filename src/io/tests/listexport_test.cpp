/*
 * Tests for writing lists, query results and tables to spreadsheets, CSV, XML and RTF. Where a
 * file is produced, the test looks into it afterwards, with cellKind telling from the raw sheet
 * XML whether a cell holds a text, number, date or formula. ExportTest supplies the shared state:
 * an application context, temporary program folders and a scripted prompter, and it notes the
 * opening of an office program in a list instead of starting one. Two tests also convert their
 * result with LibreOffice if it is installed. TableExport adds a record source and runs the export
 * writer's calls in order.
 */
#include "data/session.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "io/officemerge.h"
#include "io/rtftable.h"
#include "io/xexport.h"
#include "support/clientfixture.h"
#include "support/tempdir.h"
#include "support/testprogram.h"
#include "support/xlsxreader.h"
#include "support/zipfiles.h"
#include "util/appcontext.h"
#include "util/money.h"
#include "util/scriptedprompter.h"
#include "util/tags.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// A file that cannot be opened gives empty bytes, so a missing export shows up as a failed
// comparison of its content.
QByteArray readFile(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The number formats of the workbook's cell styles, in order.
QStringList styleFormats(const QString &file)
{
    QStringList formats;
    QXmlStreamReader r(test::readZipPart(file, "xl/styles.xml"));
    // Only xf entries inside cellXfs count, because a cell's style number is an index into that
    // list. The xf entries of cellStyleXfs come earlier in the file and would shift the indexes.
    bool inXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"cellXfs")
            inXfs = true;
        else if (r.isEndElement() && r.name() == u"cellXfs")
            inXfs = false;
        else if (inXfs && r.isStartElement() && r.name() == u"xf")
            formats << r.attributes().value(QStringLiteral("numFmtId")).toString();
    }
    return formats;
}

// How a cell is stored: "s:text" (a text), "n:1234.5" (a number), "d:45356" (a
// number with a date format), "f:SUM(A1)" (a formula); "" when there is no such cell.
QString cellKind(const QString &file, const QString &ref)
{
    const QStringList formats = styleFormats(file);
    QXmlStreamReader r(test::readZipPart(file, "xl/worksheets/sheet1.xml"));
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != u"c" || r.attributes().value(QStringLiteral("r")) != ref)
            continue;
        const QString type = r.attributes().value(QStringLiteral("t")).toString();
        // A cell without a style attribute gives 0, which is the first entry of the list and the
        // default style.
        const int style = r.attributes().value(QStringLiteral("s")).toInt();
        QString value, formula, text;
        // Reads on to the end of the cell and collects its parts. Texts are added up because a
        // formatted text may be split into several t elements.
        while (!(r.isEndElement() && r.name() == u"c") && !r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"v")
                value = r.readElementText();
            else if (r.isStartElement() && r.name() == u"f")
                formula = r.readElementText();
            else if (r.isStartElement() && r.name() == u"t")
                text += r.readElementText();
        }
        // The formula is tested first because such a cell may also carry its last computed value,
        // which would otherwise pass for a number.
        if (!formula.isEmpty())
            return QStringLiteral("f:") + formula;
        if (type == u"inlineStr")
            return QStringLiteral("s:") + text;
        // Number format 14 is the built-in short date, so a date is a number that differs only in
        // its style. A style beyond the list counts as a plain number.
        return (formats.value(style) == u"14" ? QStringLiteral("d:") : QStringLiteral("n:")) + value;
    }
    return QString();
}

// The application object the exports read their folders and options from.
class ExportApp
{
public:
    ExportApp()
    {
        app.ctmppath = dir.path() + QStringLiteral("/tmp/");
        app.csyspath = dir.path() + QStringLiteral("/sys/");
        app.capppath = dir.path() + QStringLiteral("/app/");
        app.cdocpath = dir.path() + QStringLiteral("/docs/");
        app.cuserpath = dir.path() + QStringLiteral("/user/");
        // Takes the place of starting an office program: the call is noted as kind|file|template
        // and reported as successful. It captures this, so the destructor has to unset it before
        // the object is gone.
        xoffice::setOpener([this](const QString &kind, const QString &file, const QString &tmpl) {
            opened << kind + u'|' + file + u'|' + tmpl;
            return true;
        });
    }
    ~ExportApp() { xoffice::setOpener({}); }
    test::TestProgram app;
    test::TempDir dir;
    QStringList opened;
};

class ExportTest : public ::testing::Test
{
protected:
    // Members are built in this order and torn down in reverse. The context and the prompter have
    // to stand before the scope objects that install them, so that they also outlast them.
    SimpleContext ctx;
    ScopedAppContext scopedCtx{&ctx};
    ExportApp env;
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
};

} // namespace

TEST(ListExport, CellTextsReachTheSpreadsheetAsItWouldReadThem)
{
    struct Case
    {
        const char *text;
        Value expected;
    };
    // Blanks around a number are dropped, the dot groups thousands and the comma is the decimal
    // sign, so " 1.234,50 " becomes 1234.5. A single 0 stays a text, yet 0,5 and 12 become
    // numbers.
    const Case cases[] = {
        // Leading zeros, telephone numbers, times and formulas stay texts.
        {"0815", Value("0815")},
        {"0", Value("0")},
        {"07.30", Value("07.30")},
        {"089/1234-5", Value("089/1234-5")},
        {"=A1", Value("=A1")},
        // A decimal and a date-like text go unchanged: the number is read as a number.
        {"0,5", Value(0.5)},
        {"01.02.", Value("01.02.")},
        {" 1.234,50 ", Value(1234.5)},
        {"12", Value(12.0)},
        // Dates from 1900 on are dates; an impossible one stays its text.
        {"05.03.2021", Value(QDate(2021, 3, 5))},
        {"31.02.2021", Value("31.02.2021")},
        {"01.01.1899", Value("01.01.1899")},
        {"Müller", Value("Müller")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(calcCellValue(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// A cellx value is the right edge of a column, the sum of the widths so far times 16: 500 gives
// 8000, 900 gives 14400 and the capped 930 gives 14880. A column past the cap thus ends where the
// one before it ends.
TEST(ListExport, RtfTableCapsTheColumnsAndEscapesTheTexts)
{
    // 500 + 400 + 100 pixels pass the cap of 930: the later columns all end at 14880.
    EXPECT_EQ(rtfRowDefinition({500, 400, 100, 50}),
              QStringLiteral("\\trowd\\trgaph30\\trleft-30\\cellx8000\\cellx14400\\cellx14880\\cellx14880"));

    ListTable t;
    t.widths = {100, 100};
    // Braces and the backslash are control characters in RTF and need a backslash before them; ü
    // is written as the hex byte fc.
    t.rows = {{QStringLiteral("Müller {x}"), QStringLiteral("a\\b")}};
    const QString rtf = QString::fromLatin1(listRtf(t));
    EXPECT_FALSE(rtf.contains(QStringLiteral("\\s1\\intbl"))) << "no heading row without headings";
    EXPECT_TRUE(rtf.contains(QStringLiteral("M\\'fcller \\{x\\}\\cell a\\\\b\\cell \\row\\pard")))
        << rtf.toStdString();
    EXPECT_TRUE(rtf.startsWith(
        QStringLiteral("{\\rtf1\\ansi\\deff0{\\stylesheet{\\s1 TabHead;}{\\s2 TabText;}}\r\n")));
    EXPECT_TRUE(rtf.endsWith(QStringLiteral("}\r\n")));

    // The same table now gets a first row in style 1, the TabHead entry of the style sheet, which
    // had to be absent without headings.
    t.headings = {QStringLiteral("Name"), QStringLiteral("Ort")};
    EXPECT_TRUE(
        QString::fromLatin1(listRtf(t)).contains(QStringLiteral("\\s1\\intbl\\cgrid Name\\cell Ort\\cell ")));
}

TEST_F(ExportTest, ListToCalcWritesTypedCellsUnderAGreyHeadAndShowsThem)
{
    ListTable t;
    t.headings = {QStringLiteral("Name"), QStringLiteral("Telefon"), QStringLiteral("Geboren"),
                  QStringLiteral("Betrag")};
    // Width 0 writes no col element, so four columns give three. 120 comes out as 20.00, a sixth
    // of it.
    t.widths = {120, 80, 0, 60};
    // The second row holds what must not be converted: a formula look-alike, a number with a
    // leading zero and a day that does not exist. The 0,5 beside them is still a number.
    t.rows = {{QStringLiteral("Jürgen Öztürk"), QStringLiteral("089/1234-5"), QStringLiteral("05.03.2021"),
               QStringLiteral("1.234,50")},
              {QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("0815"), QStringLiteral("31.02.2021"),
               QStringLiteral("0,5")}};
    QString file;
    ASSERT_TRUE(ListToCalc(t, &file));
    ASSERT_EQ(env.opened.size(), 1);
    EXPECT_EQ(env.opened.first(), QStringLiteral("calc|") + file + u'|');

    const test::XlsxSheet sheet = test::readXlsxSheet(file, "Tabelle1");
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.row(1), QStringLiteral("Name|Telefon|Geboren|Betrag"));
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("Jürgen Öztürk"));
    EXPECT_EQ(cellKind(file, QStringLiteral("B2")), QStringLiteral("s:089/1234-5"));
    EXPECT_EQ(cellKind(file, QStringLiteral("C2")), QStringLiteral("d:44260"));
    EXPECT_EQ(cellKind(file, QStringLiteral("D2")), QStringLiteral("n:1234.5"));
    // A text beginning with "=" is never a formula.
    EXPECT_EQ(cellKind(file, QStringLiteral("A3")), QStringLiteral("s:=HYPERLINK(\"x\")"));
    EXPECT_EQ(cellKind(file, QStringLiteral("B3")), QStringLiteral("s:0815"));
    EXPECT_EQ(cellKind(file, QStringLiteral("C3")), QStringLiteral("s:31.02.2021"));
    EXPECT_EQ(cellKind(file, QStringLiteral("D3")), QStringLiteral("n:0.5"));

    // The head is grey and the list's widths carried over; a width of 0 keeps the default.
    const QString sheetXml = QString::fromUtf8(test::readZipPart(file, "xl/worksheets/sheet1.xml"));
    EXPECT_EQ(sheetXml.count(QStringLiteral("<col ")), 3) << sheetXml.toStdString();
    EXPECT_TRUE(sheetXml.contains(QStringLiteral("width=\"20.00\""))) << sheetXml.toStdString();
    EXPECT_TRUE(QString::fromUtf8(test::readZipPart(file, "xl/styles.xml"))
                    .contains(QStringLiteral("rgb=\"FFC0C0C0\"")));

    // The spreadsheet program opens it: LibreOffice reads the same cells back.
    const QString soffice = LibreOffice::find();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir profile, out;
    QProcess p;
    // 44 and 34 are the character codes of the comma and the double quote, the separator and the
    // text delimiter of the CSV. The separate profile folder keeps the run apart from an office
    // program the user has open.
    p.start(soffice,
            {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
             QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
             QStringLiteral("--outdir"), out.path(), file});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString csv =
        QString::fromUtf8(readFile(QDir(out.path()).filePath(QFileInfo(file).completeBaseName() + ".csv")));
    EXPECT_TRUE(csv.startsWith(QStringLiteral("Name,Telefon,Geboren,Betrag"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("Jürgen Öztürk,089/1234-5,"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral(",1234.5"))) << csv.toStdString();
}

TEST_F(ExportTest, ListToRtfOpensTheTableOnTheListTemplate)
{
    QDir().mkpath(env.app.cuserpath + QStringLiteral("docs"));
    QFile tmpl(env.app.cuserpath + QStringLiteral("docs/list.dotx"));
    // An empty file will do as the template, since the export is only expected to find it and pass
    // its path to the opener.
    ASSERT_TRUE(tmpl.open(QIODevice::WriteOnly));
    tmpl.close();
    ListTable t;
    t.headings = {QStringLiteral("Name")};
    t.widths = {100};
    t.rows = {{QStringLiteral("Groß")}};
    QString file;
    ASSERT_TRUE(ListToRTF(t, &file));
    EXPECT_TRUE(file.endsWith(QStringLiteral("list.rtf")));
    EXPECT_EQ(env.opened, QStringList{QStringLiteral("word|") + file + u'|' + QFileInfo(tmpl).filePath()});
    EXPECT_TRUE(readFile(file).contains("Gro\\'df\\cell"));

    // The word processor reads the table.
    const QString soffice = LibreOffice::find();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir profile, out;
    QProcess p;
    p.start(soffice,
            {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
             QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
             QStringLiteral("--outdir"), out.path(), file});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString text = QString::fromUtf8(readFile(QDir(out.path()).filePath(QStringLiteral("list.txt"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Name"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Groß"))) << text.toStdString();
}

TEST_F(ExportTest, NoSpreadsheetConfiguredSaysSoAndWritesNothing)
{
    // With this setting the export must stop with the message before it writes a file or calls the
    // opener.
    env.app.opt->officecalcversion = QStringLiteral("KEINE");
    prompter.expectMessage(QStringLiteral("Keine Tabellenkalkulation zugeordnet"));
    ListTable t;
    t.widths = {10};
    t.rows = {{QStringLiteral("x")}};
    EXPECT_FALSE(ListToCalc(t));
    EXPECT_TRUE(env.opened.isEmpty());
    // A folder that does not exist lists as empty too, so this holds whether or not the export
    // created it.
    EXPECT_TRUE(QDir(env.app.ctmppath).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(ExportTest, CursorToCsvAndXlsKeepValuesAndTypes)
{
    QueryResult cursor;
    cursor.columns = {
        {QStringLiteral("name"), u'C'}, {QStringLiteral("gebdatum"), u'D'}, {QStringLiteral("betrag"), u'Y'}};
    cursor.rows = {{Value(QStringLiteral("Weiß, \"Lisa\"\nzweite Zeile")), Value(QDate(2020, 2, 29)),
                    Value(Money::fromCents(123450))}};
    const QString csvFile = env.dir.path() + QStringLiteral("/kinder.csv");
    prompter.expectMessage(QStringLiteral("Datei ") + csvFile + QStringLiteral(" wurde erstellt!"));
    ASSERT_TRUE(CursorToCSV(cursor, QString(), csvFile, false));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    const QString csv = QString::fromLatin1(readFile(csvFile));
    EXPECT_TRUE(csv.startsWith(QStringLiteral("\"name\",\"gebdatum\",\"betrag\"\r\n"))) << csv.toStdString();
    // The CSV writer's rules: quotes become apostrophes, line breaks blanks.
    EXPECT_TRUE(csv.contains(QStringLiteral("\"Wei\xdf, 'Lisa' zweite Zeile\""))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("29.02.2020"))) << csv.toStdString();

    // Without a file name the save dialog asks; cancelling it writes nothing.
    EXPECT_FALSE(CursorToCSV(cursor, QStringLiteral("kinder.csv"), QString(), true));

    const QString xls = env.dir.path() + QStringLiteral("/abfrage.xlsx");
    QString written;
    ASSERT_TRUE(CursorToXLS(cursor, xls, &written));
    EXPECT_EQ(written, xls);
    EXPECT_EQ(cellKind(xls, QStringLiteral("A1")), QStringLiteral("s:name"));
    EXPECT_EQ(cellKind(xls, QStringLiteral("A2")), QStringLiteral("s:Weiß, \"Lisa\"\nzweite Zeile"));
    EXPECT_EQ(cellKind(xls, QStringLiteral("B2")), QStringLiteral("d:43890"));
    EXPECT_EQ(cellKind(xls, QStringLiteral("C2")), QStringLiteral("n:1234.5"));
}

TEST_F(ExportTest, SpreadsheetTemplatesAreFoundInOrderAndCopied)
{
    QDir().mkpath(env.app.csyspath + QStringLiteral("base/xls"));
    // Each file holds its own relative path as content, so the copy shows which of the three was
    // picked: the .xlsx in base/xls wins over the .xls beside it and the one in base.
    for (const char *name : {"base/xls/analyse.xlsx", "base/xls/analyse.xls", "base/analyse.xlsx"}) {
        QFile f(env.app.csyspath + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    // The out folder does not exist yet, so the call has to make it. JJJJMMTT is replaced by the
    // day, and the extension comes from the template that was found.
    const QString copy = provideXLSFile(QStringLiteral("analyse"), env.dir.path() + QStringLiteral("/out"),
                                        QStringLiteral("analyse_JJJJMMTT"));
    EXPECT_EQ(copy, QDir::toNativeSeparators(env.dir.path() + QStringLiteral("/out/analyse_") +
                                             ctx.today().toString(QStringLiteral("yyyyMMdd")) +
                                             QStringLiteral(".xlsx")));
    EXPECT_EQ(readFile(copy), QByteArray("base/xls/analyse.xlsx"));

    prompter.expectMessage(QStringLiteral("Die Tabellenvorlage 'fehlt' ist nicht vorhanden!"));
    EXPECT_TRUE(provideXLSFile(QStringLiteral("fehlt"), env.dir.path(), QStringLiteral("x")).isNull());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(ExportTest, CellExpressionsWriteFormulasNumbersAndTags)
{
    class Tags : public TagContext, public ExprScope
    {
    public:
        // Whatever row is asked for, the object answers as its own scope, so one class serves as
        // tag source and as row.
        const ExprScope &row(const QString &) const override { return *this; }
        bool field(const QString &, const QString &name, Value &out) const override
        {
            // The comma operator stores the value first and then returns true. A name that matches
            // none of the branches gives false and leaves out unchanged.
            if (name.compare(QStringLiteral("betrag"), Qt::CaseInsensitive) == 0)
                return out = Value(QStringLiteral("1.234,50")), true;
            // Amounts read as tags carry their currency.
            if (name.compare(QStringLiteral("summe"), Qt::CaseInsensitive) == 0)
                return out = Value(Money::fromUnits(12345000)), true;
            if (name.compare(QStringLiteral("gutschrift"), Qt::CaseInsensitive) == 0)
                return out = Value(Money::fromUnits(-400000)), true;
            if (name.compare(QStringLiteral("name"), Qt::CaseInsensitive) == 0)
                return out = Value(QStringLiteral("Kita Sonne")), true;
            return false;
        }
    } tags;
    xcalcdocument doc;
    ASSERT_TRUE(doc.newdocument());
    doc.setcell(1, 1, Value(QStringLiteral("bleibt")));
    // The cell functions write to the document set here. It has to be unset before doc goes out of
    // scope, or the pointer would outlive it.
    xoffice::setcalc(&doc);
    setXLSCell(1, 1, QStringLiteral("__x"), QString(), tags);
    // The prefix n= turns the result into a number, here from the text 1.234,50. With f= the rest
    // is stored as a formula, and name without a prefix arrives as a text.
    setXLSCell(2, 1, QStringLiteral("n=betrag"), QString(), tags);
    setXLSCell(3, 1, QStringLiteral("f=SUMME(A1:A2)"), QString(), tags);
    setXLSRange(QStringLiteral("B$4"), QStringLiteral("name"), QString(), tags);
    setXLSCell(5, 1, QStringLiteral("n=summe"), QString(), tags);
    setXLSCell(6, 1, QStringLiteral("n=gutschrift"), QString(), tags);
    xoffice::setcalc(nullptr);
    const QString file = env.dir.path() + QStringLiteral("/zellen.xlsx");
    ASSERT_TRUE(doc.savedocument(file));
    EXPECT_EQ(cellKind(file, QStringLiteral("A1")), QStringLiteral("s:bleibt"));
    EXPECT_EQ(cellKind(file, QStringLiteral("A2")), QStringLiteral("n:1234.5"));
    EXPECT_EQ(cellKind(file, QStringLiteral("A3")), QStringLiteral("f:SUMME(A1:A2)"));
    EXPECT_EQ(cellKind(file, QStringLiteral("B4")), QStringLiteral("s:Kita Sonne"));
    // Money counts in ten-thousandths here: 12345000 units are 1234.5 and -400000 units are -40,
    // both plain numbers without their currency in the cell.
    EXPECT_EQ(cellKind(file, QStringLiteral("A5")), QStringLiteral("n:1234.5"));
    EXPECT_EQ(cellKind(file, QStringLiteral("A6")), QStringLiteral("n:-40"));
}

// The table export writer: one sequence of calls, three formats.
class TableExport : public ExportTest
{
protected:
    class Rows : public TagContext, public ExprScope
    {
    public:
        // The keys have to be lower case, since field lowers the name before it looks; a key with
        // a capital would not be found. The whole hash is swapped for each record in run.
        QHash<QString, Value> values;
        const ExprScope &row(const QString &) const override { return *this; }
        bool field(const QString &, const QString &name, Value &out) const override
        {
            if (!values.contains(name.toLower()))
                return false;
            out = values.value(name.toLower());
            return true;
        }
    } rows;

    // Carries out the writer's calls in their order: the field list and the file name first, then
    // open, headline, one line for each record, footline and close. Returns the path that
    // prepareexportfile worked out.
    QString run(const QString &format, const QString &name, const QList<QHash<QString, Value>> &records)
    {
        xexport x(rows);
        x.cexportformat = format;
        x.cexportpath = env.dir.path() + u'/';
        x.croot = QStringLiteral("KINDER");
        x.csubject = QStringLiteral("KIND");
        x.lsilent = true;
        EXPECT_TRUE(x.setfieldarray(QStringLiteral("Name|name;Ort|ort;")));
        EXPECT_TRUE(x.prepareexportfile(name));
        EXPECT_TRUE(x.openexport());
        x.writeheadline();
        for (const auto &r : records) {
            // The writer reads its values through rows while it writes the line, so the record has
            // to be in place first.
            rows.values = r;
            x.writedataline();
        }
        x.writefootline();
        EXPECT_TRUE(x.closeexport());
        return x.cexportfile;
    }
};

TEST_F(TableExport, FileNamesFollowTheFormatAndThePlaceholders)
{
    xexport x(rows);
    x.cexportpath = QStringLiteral("/out/");
    x.ceinrnr = QStringLiteral(" 0815 ");
    x.ceinrichtung = QStringLiteral("Haus Löwe & Co");
    const QString day = ctx.today().toString(QStringLiteral("yyyyMMdd"));
    // With no format set, the name gets .csv. A name without an extension also gets the day, while
    // the next one, which ends in .csv already, has only its placeholders filled in.
    ASSERT_TRUE(x.prepareexportfile(QStringLiteral("kinder")));
    EXPECT_EQ(x.cexportfile,
              QDir::toNativeSeparators(QStringLiteral("/out/kinder-") + day + QStringLiteral(".csv")));
    ASSERT_TRUE(x.prepareexportfile(QStringLiteral("EINRNR_JJJJMMTT.csv")));
    EXPECT_EQ(x.cexportfile,
              QDir::toNativeSeparators(QStringLiteral("/out/0815_") + day + QStringLiteral(".csv")));
    // The ö becomes oe, a blank becomes an underscore and the & is dropped, so the blanks on both
    // sides of it leave two underscores.
    EXPECT_EQ(x.prepareexportfilename(QStringLiteral("EINRICHTUNG")), QStringLiteral("Haus_Loewe__Co"));

    // A spreadsheet template that cannot be copied is reported with the output path.
    x.cexportformat = QStringLiteral("XLS");
    x.cexportpath = env.dir.path() + u'/';
    const QString target = QDir::toNativeSeparators(env.dir.path() + QStringLiteral("/liste.xls"));
    prompter.expectMessage(QStringLiteral("Fehler: Tabelle '") + target +
                           QStringLiteral("' konnte nicht angelegt werden"));
    EXPECT_FALSE(x.prepareexportfile(QStringLiteral("liste.xls"), QStringLiteral("fehlt.xlsx")));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(TableExport, CsvAndXmlLinesAsTheFormatsWriteThem)
{
    const QList<QHash<QString, Value>> records = {
        {{QStringLiteral("name"), Value(QStringLiteral("a;b"))},
         {QStringLiteral("ort"), Value(QStringLiteral("Fürth"))}},
        {{QStringLiteral("name"), Value(QString())}, {QStringLiteral("ort"), Value(QString())}},
        {{QStringLiteral("name"), Value(QStringLiteral("<Lena & Max>"))},
         {QStringLiteral("ort"), Value(QString())}},
    };
    const QString csv =
        QString::fromUtf8(readFile(run(QStringLiteral("CSV"), QStringLiteral("k.csv"), records)));
    // The separator inside a value becomes a blank instead of being quoted, so a;b turns into a b.
    // An empty record still writes its line with one semicolon.
    EXPECT_EQ(csv, QStringLiteral("Name;Ort\r\na b;Fürth\r\n;\r\n<Lena & Max>;\r\n"));

    const QString xmlFile = run(QStringLiteral("XML"), QStringLiteral("k.xml"), records);
    const QString xml = QString::fromUtf8(readFile(xmlFile));
    EXPECT_TRUE(xml.contains(QStringLiteral("<NAME>a;b</NAME>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<NAME>&lt;Lena &amp; Max&gt;</NAME>"))) << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<ORT>")), 1) << "empty values leave their element out";
    QXmlStreamReader r(readFile(xmlFile));
    QStringList elements;
    // The parser walks through the whole document, so it also shows that the XML is well-formed. A
    // record with only empty values still gets its KIND element, hence three of them.
    while (r.readNext() != QXmlStreamReader::Invalid && !r.atEnd())
        if (r.isStartElement() && (r.name() == u"KINDER" || r.name() == u"KIND"))
            elements << r.name().toString();
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(elements, (QStringList{"KINDER", "KIND", "KIND", "KIND"}));

    // Another format opens and writes nothing.
    xexport x(rows);
    x.cexportformat = QStringLiteral("JSON");
    x.cexportpath = env.dir.path() + QStringLiteral("/json/");
    x.lsilent = true;
    x.setfieldarray(QStringLiteral("Name"));
    ASSERT_TRUE(x.prepareexportfile(QStringLiteral("k")));
    EXPECT_TRUE(x.openexport());
    x.writeheadline();
    x.writedataline();
    x.closeexport();
    EXPECT_FALSE(QFileInfo::exists(x.cexportfile));
}

TEST_F(TableExport, SpreadsheetLinesFillTheTemplateCopy)
{
    QDir().mkpath(env.app.capppath);
    xcalcdocument blank;
    ASSERT_TRUE(blank.newdocument());
    // A mark outside the cells that the lines fill, so that it can show that the output is a copy
    // of the template.
    blank.setcell(5, 5, Value(QStringLiteral("Vorlage")));
    ASSERT_TRUE(blank.savedocument(env.app.capppath + QStringLiteral("vorlage.xlsx")));
    xexport x(rows);
    x.cexportformat = QStringLiteral("XLS");
    x.cexportpath = env.dir.path() + u'/';
    x.lsilent = true;
    ASSERT_TRUE(x.prepareexportfile(QStringLiteral("liste.xlsx"), QStringLiteral("vorlage.xlsx")));
    // "liste.xlsx" does not end in ".XLS": it gets the day and the format's extension.
    EXPECT_TRUE(x.cexportfile.endsWith(QStringLiteral(".xls")));
    ASSERT_TRUE(x.openexport());
    x.startline();
    x.writefield(Value(Money::fromCents(250)), u'Y');
    // The last argument leaves a zero out, but the column still advances. Together with the
    // filler, which skips C, this puts Ende into D1.
    x.writefield(Value(0), QChar(), true);
    x.writefiller();
    x.writefield(Value(QStringLiteral("Ende")));
    x.endline();
    ASSERT_TRUE(x.closeexport());
    EXPECT_EQ(cellKind(x.cexportfile, QStringLiteral("A1")), QStringLiteral("n:2.5"));
    EXPECT_EQ(cellKind(x.cexportfile, QStringLiteral("B1")), QString()) << "a zero is left out";
    EXPECT_EQ(cellKind(x.cexportfile, QStringLiteral("D1")), QStringLiteral("s:Ende"));
    EXPECT_EQ(cellKind(x.cexportfile, QStringLiteral("E5")), QStringLiteral("s:Vorlage"));
    EXPECT_EQ(env.opened.size(), 1);
}

TEST(RtfTable, RowsOfCellsWithWidthsBordersAndAlignment)
{
    xRTFTable t;
    // An entry is a width in millimetres and an alignment letter in either case. The stored values
    // are right edges, not widths: 30 mm are 1701 twips, and 30 + 50 = 80 mm are 4536.
    t.setTableDimension(2, QStringLiteral("30;l|50;R"));
    EXPECT_EQ(t.acolwidth, (QList<int>{1701, 4536}));
    // A border width of 0 with sides named comes out as 15, while the 5 given to the second table
    // is used as it is.
    t.setRowFormat(20, 0, 0, QStringLiteral("LTRB"), 0);
    t.startTable();
    t.startRow();
    t.setCellBold(QStringLiteral("Name"));
    t.setCell(QStringLiteral("M\\'fcller"));
    // The row has two columns, so this third cell is dropped. endTable closes the row that is
    // still open, as the row mark in the output shows.
    t.setCell(QStringLiteral("zu viel"));
    t.endTable();
    const QString border = QStringLiteral("\\brdrw15\\brdrs");
    EXPECT_EQ(
        t.getTable(),
        QStringLiteral("\\trowd\\trgaph0\\trleft14\\trpaddl70\\trpaddr70\\trpaddfl3\\trpaddfr3\\clvertalc") +
            QStringLiteral("\\clbrdrl") + border + QStringLiteral("\\clbrdrt") + border +
            QStringLiteral("\\clbrdrr") + border + QStringLiteral("\\clbrdrb") + border +
            QStringLiteral("\\cellx1701") + QStringLiteral("\\clbrdrl") + border +
            QStringLiteral("\\clbrdrt") + border + QStringLiteral("\\clbrdrr") + border +
            QStringLiteral("\\clbrdrb") + border + QStringLiteral("\\cellx4536") +
            QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb0\\sa0\\ql \\fs20 \\b Name\\b0\\cell") +
            QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb0\\sa0\\qr \\fs20 M\\'fcller\\cell\\row ") +
            QStringLiteral("\\pard\\nowidctlpar "));
    EXPECT_EQ(t.nrows, 1);

    // Sides without a letter draw no border; widths below 1 mm count as 1 mm.
    xRTFTable n;
    n.setTableDimension(1, QStringLiteral("0;c"));
    n.setRowFormat(24, 10, 20, QStringLiteral("B"), 5);
    // Column indexes start at 0. The 1 mm is about 56.7 twips, cut down to 56.
    EXPECT_EQ(n.getTabCellDef(0),
              QStringLiteral("\\clbrdrl\\brdrw0\\brdrnone\\clbrdrt\\brdrw0\\brdrnone\\clbrdrr"
                             "\\brdrw0\\brdrnone\\clbrdrb\\brdrw5\\brdrs\\cellx56"));
}

TEST(RtfTable, VariableInventoryOfATemplate)
{
    test::TempDir dir;
    SimpleContext ctx;
    ScopedAppContext scopedCtx{&ctx};
    Session session;
    QDir().mkpath(dir.path() + QStringLiteral("/c"));
    QDir().mkpath(dir.path() + QStringLiteral("/s"));
    // Both folders are made before the session opens in them. ScopedSession then makes it the
    // current one, because extractRTFVars is given only a file name and no connection.
    ASSERT_TRUE(session.open(dir.path() + QStringLiteral("/c"), dir.path() + QStringLiteral("/s")));
    ScopedSession scoped{&session};
    const QString file = dir.path() + QStringLiteral("/vertrag.rtf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 Vertrag\r\n  Sehr geehrte [anrede] [name],\r\na] [b]\r\n[] x [name]\r\n[" +
            QByteArray(101, 'x') + "]\r\n}");
    f.close();
    EXPECT_EQ(extractRTFVars(file), 3) << "the long name is counted, not stored";
    EXPECT_EQ(
        test::TestClient::queryRows(session.connection(),
                                    QStringLiteral("SELECT varname, linenr FROM sys.rtfvars ORDER BY rowid")),
        (QStringList{"anrede|2", "name|2"}));
    EXPECT_EQ(test::TestClient::queryRows(
                  session.connection(),
                  QStringLiteral("SELECT varname, varcount FROM sys.rtfvarc ORDER BY varname")),
              (QStringList{"anrede|1", "name|1"}));
    // A second run adds up.
    EXPECT_EQ(extractRTFVars(file), 3);
    // The count goes from 1 to 2, since the second run adds to the row that is already there.
    EXPECT_EQ(session.connection()
                  .selectValue(QStringLiteral("SELECT varcount FROM sys.rtfvarc WHERE varname = 'name'"))
                  .toInt(),
              2);
    EXPECT_EQ(extractRTFVars(QString()), 0);
}
