// The export of a report into a file: the export dialog and its CSV format dialog over a
// definition of form type X, and the written CSV and XML files read back byte by byte.

#include "data/cursors.h"
#include "reports/auswert.h"
#include "reports/forms/csvdialogs.h"
#include "reports/forms/fieldpicker.h"
#include "reports/forms/reportsinstall.h"
#include "reports/hooks.h"
#include "reports/xreport.h"
#include "support/reportfixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QUrl>

namespace kita::test {
namespace {

// Exports two rows of a temporary table, csvdaten, and checks the dialogs on the way as well as
// the written bytes. A test first calls definition() to store report 0900, then either runs
// DoReport from dialog to file or loads the record with report() and builds sysfrmCSV on it. The
// dialog works on the report by reference, so choices made in it show up in the report object.
// Modal dialogs block their caller, so the whenModal handler and the expected message are set up
// before the call that opens them.
class CsvExportTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(createReportTables(db()));
        QDir().mkpath(out(QStringLiteral("docs")));
        // This folder is what "%w" in an outfile stands for, and a file name typed without a path
        // ends up here too.
        ctx.setFolder(u'w', out(QStringLiteral("docs")));
        installReportHooks();
        // Opening a document is replaced by a recorder, so no outside program starts and the tests
        // can see which file would have been opened. Returning true reports success to the caller.
        app.steps.openurl = [this](const QString &url) {
            opened << QUrl(url).toLocalFile();
            return true;
        };
        // The rows: separators, quotes, line breaks and umlauts in the values.
        ASSERT_TRUE(db().exec(QStringLiteral(
            "CREATE TEMP TABLE csvdaten AS SELECT 'Müller; Söhne' AS kname, 'Jörg \"Jo\"' AS vorname, "
            "'Zeile 1\r\nZeile 2' AS bem UNION ALL SELECT 'O''Neil', 'Ann', '' ORDER BY 1")));
    }
    // Stores report 0900 afresh with three column definitions, each a heading and a field as in
    // "Name|kname", then overwrites single columns from the list. Call it before report() or
    // DoReport, which work from the stored row.
    void definition(const QString &type, const QString &reportname,
                    const QList<QPair<QString, Value>> &fields)
    {
        // The old row goes first, so a loop can call this once per case without values of the
        // previous case staying behind.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.auswert WHERE id = '0900'")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.auswert (id, name, type, bereich, active, reportname, "
                                     "hauptteil) VALUES ('0900', 'Export', ?, 'KI', 1, ?, "
                                     "'Name|kname;Vorname|vorname;Bemerkung|bem')"),
                      {type, reportname}));
        // A column name cannot be bound as a parameter, so it is joined into the statement; the
        // value is bound. The names come from the test cases themselves. A later entry for the
        // same column would win.
        for (const auto &[field, value] : fields)
            ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.auswert SET ") + field +
                                      QStringLiteral(" = ? WHERE id = '0900'"),
                                  {value}));
    }
    // Loads the stored definition into a new report object. The caller must keep it alive longer
    // than a dialog built on it; declaring it before the dialog does that, since locals are
    // destroyed in reverse order.
    std::unique_ptr<xreport> report()
    {
        auto r = std::make_unique<xreport>();
        r->cdataid = QStringLiteral("KI");
        r->crepid = QStringLiteral("0900");
        // EXPECT and not ASSERT, because the fatal form needs a function that returns void.
        EXPECT_TRUE(r->setreportpar());
        return r;
    }
    static QStringList captions(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // Returns the raw bytes without translating line ends, so "\r\n" and the encoding can be
    // compared exactly. The text "(missing)" keeps a file that was not written apart from an empty
    // one.
    QByteArray written(const QString &name)
    {
        QFile f(out(QStringLiteral("docs/")) + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    TestProgram app;
    // Local paths handed to the openurl step, in the order of the calls.
    QStringList opened;
};

// Through the print run: the dialog takes the file name, the export writes the file.
TEST_F(CsvExportTest, TheExportRunWritesTheCsvFileAsTheFormatSays)
{
    const struct
    {
        // The format is read by position: quote, separator, separator of the column definitions,
        // and "8" for UTF-8. In "\";;8" these are a double quote, ";", ";" and UTF-8. Positions
        // missing at the end take their defaults.
        const char *betreff;
        bool heading;
        // Bytes and not a QString, because "\xfc" for ü in Windows-1252 is not valid UTF-8 and the
        // two encodings must stay distinguishable.
        QByteArray expected;
    } cases[] = {
        // Quoted and separated by ";", Windows-1252; a double quote in a value becomes an
        // apostrophe, line breaks become blanks.
        {"\";", true,
         "\"Name\";\"Vorname\";\"Bemerkung\"\r\n"
         "\"M\xfcller; S\xf6hne\";\"J\xf6rg 'Jo'\";\"Zeile 1  Zeile 2\"\r\n"
         "\"O'Neil\";\"Ann\";\"\"\r\n"},
        // The same in UTF-8.
        {"\";;8", false,
         "\"M\xc3\xbcller; S\xc3\xb6hne\";\"J\xc3\xb6rg 'Jo'\";\"Zeile 1  Zeile 2\"\r\n"
         "\"O'Neil\";\"Ann\";\"\"\r\n"},
        // An apostrophe as quote: the apostrophe inside becomes a double quote.
        {"',", false,
         "'M\xfcller; S\xf6hne','J\xf6rg \"Jo\"','Zeile 1  Zeile 2'\r\n"
         "'O\"Neil','Ann',''\r\n"},
        // No quote: the separator inside a value becomes a blank.
        {" ;", false,
         "M\xfcller  S\xf6hne;J\xf6rg \"Jo\";Zeile 1  Zeile 2\r\n"
         "O'Neil;Ann;\r\n"},
        // Never set: no quote, no separator, the definitions separated by ";".
        {"", false,
         "M\xfcller; S\xf6hneJ\xf6rg \"Jo\"Zeile 1  Zeile 2\r\n"
         "O'NeilAnn\r\n"},
    };
    for (const auto &c : cases) {
        definition(QStringLiteral("X"), QStringLiteral("csv"),
                   {{QStringLiteral("betreff"), Value(QString::fromLatin1(c.betreff))},
                    {QStringLiteral("druckekopf"), Value(c.heading)}});
        QString caption;
        // The handler runs while DoReport waits in the dialog, so capturing caption by reference
        // is valid: DoReport returns before caption goes out of scope.
        whenModal([&caption](QWidget *w) {
            auto *dlg = w->findChild<sysfrmCSV *>();
            ASSERT_NE(dlg, nullptr);
            caption = w->windowTitle();
            // Typed in mixed case but read back below as "export.csv", so the name on disk is
            // expected in small letters.
            typeInto(dlg->txtOutfile, QStringLiteral("Export.CSV"), After::Stay);
            clickButton(w, QStringLiteral("cmdOK"));
        });
        // The count is of data rows. In the first case the file has three lines with the heading,
        // and the message still says 2.
        prompter.expectMessage(QStringLiteral("wurde erstellt.\rEs wurden 2 Einträge ausgegeben!"));
        // The first argument carries the area and the report id, the same "KI" and "0900" that
        // report() sets by hand; the last names the table with the rows.
        DoReport(QStringLiteral("KI;;0900"), QString(), {}, QStringLiteral("csvdaten"));
        EXPECT_EQ(caption, QStringLiteral("CSV-Datei erstellen"));
        // All cases write the same file, so a run that appended to the earlier content would fail
        // here too.
        EXPECT_EQ(written(QStringLiteral("export.csv")), c.expected) << c.betreff;
        // The OK button writes the file without opening it.
        EXPECT_TRUE(opened.isEmpty());
    }
    // "Dokument bearbeiten" opens the written file.
    whenModal([](QWidget *w) {
        typeInto(w->findChild<sysfrmCSV *>()->txtOutfile, QStringLiteral("export.csv"), After::Stay);
        clickButton(w, QStringLiteral("cmdEdit"));
    });
    prompter.expectMessage(QStringLiteral("wurde erstellt."));
    DoReport(QStringLiteral("KI;;0900"), QString(), {}, QStringLiteral("csvdaten"));
    // The whole list is compared: one entry, so the file was opened once and the runs before added
    // nothing.
    EXPECT_EQ(opened, QStringList{out(QStringLiteral("docs/export.csv"))});
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(CsvExportTest, AnXmlFileNamesItsElementsAfterTheTemplateText)
{
    // The form type stays X; the reportname "xml" in place of "csv" selects the kind of file. From
    // "kinder;kind" the first part names the root element and the second the element of a row,
    // both written in capitals.
    definition(QStringLiteral("X"), QStringLiteral("xml"),
               {{QStringLiteral("outfile"), Value(QStringLiteral("%w\\kinder.xml"))},
                {QStringLiteral("templfile"), Value(QStringLiteral("kinder;kind"))}});
    // Nothing is typed, because the file name already comes from outfile. Its "%w\\" has to become
    // the folder docs.
    whenModal([](QWidget *w) { clickButton(w, QStringLiteral("cmdOK")); });
    prompter.expectMessage(QStringLiteral("2 Einträge ausgegeben"));
    DoReport(QStringLiteral("KI;;0900"), QString(), {}, QStringLiteral("csvdaten"));
    const QByteArray xml = written(QStringLiteral("kinder.xml"));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1252\"")) << xml.toStdString();
    // Umlauts are written as numeric references, ü as &#252; and ö as &#246;, so they do not
    // depend on the declared encoding. The element names are the headings of the column
    // definitions in capitals.
    EXPECT_TRUE(xml.contains("<KINDER>\r\n  <KIND>\r\n    <NAME>M&#252;ller; S&#246;hne</NAME>\r\n"
                             "    <VORNAME>J&#246;rg &quot;Jo&quot;</VORNAME>"))
        << xml.toStdString();
    // An empty value leaves its element out.
    EXPECT_TRUE(xml.contains("<NAME>O&apos;Neil</NAME>\r\n    <VORNAME>Ann</VORNAME>\r\n  </KIND>"))
        << xml.toStdString();
    // The checks above look at fragments; xmllint parses the whole file and returns a non-zero
    // code if it is not well formed. The program has to be installed on the machine that runs the
    // tests.
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--noout"), out(QStringLiteral("docs/kinder.xml"))});
    // False also when xmllint could not be started, and then there is no exit code worth reading.
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST_F(CsvExportTest, NoFieldDefinitionsNoFile)
{
    // Overrides the three columns that definition() always inserts, leaving the export without
    // anything to write.
    definition(QStringLiteral("X"), QStringLiteral("csv"),
               {{QStringLiteral("hauptteil"), Value(QString())},
                {QStringLiteral("outfile"), Value(QStringLiteral("%w\\leer.csv"))}});
    whenModal([](QWidget *w) { clickButton(w, QStringLiteral("cmdOK")); });
    prompter.expectMessage(QStringLiteral("Keine Felder für CSV-Erstellung definiert!"));
    DoReport(QStringLiteral("KI;;0900"), QString(), {}, QStringLiteral("csvdaten"));
    // The refusal must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("docs/leer.csv"))));
    EXPECT_TRUE(prompter.satisfied());
}

// The lists of the dialog from the definition's texts.
TEST_F(CsvExportTest, TheDialogListsFollowTheDefinition)
{
    const struct
    {
        const char *name;
        // Columns set on top of the standard row; an empty list tests the dialog with nothing but
        // the defaults.
        QList<QPair<QString, Value>> fields;
        QStringList formats, sorts, filters; // filters empty: hidden
        // Expected in the report once the dialog is built. A sort in force is kept if the list has
        // it, as "ort"; otherwise the first entry replaces it, as "name" replaces "plz". Without a
        // list the sort stays as it is, although the box just says "Standard".
        QString sort, filter, format;
    } cases[] = {
        {"nothing set", {}, {"Standard"}, {"Standard"}, {}, "", "", "csv"},
        {"sort in force not listed",
         {{"sorts", Value(QStringLiteral("Name;name|Ort;ort"))}, {"sqlorder", Value(QStringLiteral("plz"))}},
         {"Standard"},
         {"Name", "Ort"},
         {},
         "name",
         "",
         "csv"},
        {"sort in force listed, filters",
         {{"sorts", Value(QStringLiteral("Name;name|Ort;ort"))},
          {"sqlorder", Value(QStringLiteral("ort"))},
          {"filters", Value(QStringLiteral("Krippe;gruppe = 1|Alle"))},
          {"sqlfilter", Value(QStringLiteral("gruppe = 1"))}},
         {"Standard"},
         {"Name", "Ort"},
         {"", "Krippe", "Alle"},
         "ort",
         "gruppe = 1",
         "csv"},
        {"a single order",
         {{"sqlorder", Value(QStringLiteral("name"))}},
         {"Standard"},
         {"Standard"},
         {},
         "name",
         "",
         "csv"},
        {"formats",
         {{"formate", Value(QStringLiteral("Kurz;kurz.csv|Lang;csv"))}},
         {"Kurz", "Lang"},
         {"Standard"},
         {},
         "",
         "",
         "csv"},
    };
    for (const auto &c : cases) {
        definition(QStringLiteral("X"), QStringLiteral("csv"), c.fields);
        auto r = report();
        // Without filter texts a filter the report had is dropped.
        if (c.filters.isEmpty())
            r->cfilter = QStringLiteral("alt");
        sysfrmCSV f(*r);
        // isVisible is false for all parts of a window that is not shown, so the filter checks
        // need this call.
        f.show();
        EXPECT_EQ(captions(f.cboFormat), c.formats) << c.name;
        EXPECT_EQ(captions(f.cboSort), c.sorts) << c.name;
        EXPECT_EQ(f.cboFilter->isVisible(), !c.filters.isEmpty()) << c.name;
        EXPECT_EQ(f.lblFilter->isVisible(), !c.filters.isEmpty()) << c.name;
        if (!c.filters.isEmpty()) {
            EXPECT_EQ(captions(f.cboFilter), c.filters) << c.name;
        }
        // The report receives the value behind an entry, not its caption: "Name;name" shows "Name"
        // and sorts by "name".
        EXPECT_EQ(r->csort, c.sort) << c.name;
        EXPECT_EQ(r->cfilter, c.filter) << c.name;
        // In the case "formats" the first entry is "kurz.csv", but the reportname "csv" is listed
        // second and stays chosen.
        EXPECT_EQ(r->cformat, c.format) << c.name;
    }
    // Choices go into the report at once.
    definition(QStringLiteral("X"), QStringLiteral("csv"),
               {{"sorts", Value(QStringLiteral("Name;name|Ort;ort"))}});
    auto r = report();
    sysfrmCSV f(*r);
    // Index 1 is "Ort;ort". No button is pressed afterwards, so the change of the selection alone
    // must reach the report.
    f.cboSort->setCurrentIndex(1);
    EXPECT_EQ(r->csort, QStringLiteral("ort"));
    EXPECT_TRUE(renderPng(&f, QStringLiteral("reports_sysfrmCSV")));
}

TEST_F(CsvExportTest, AStatementExportIsTitledAndHasNoFormatOptions)
{
    // A definition of type P whose reportname begins with "_eXp" is treated as an export of its
    // own kind, with a different title and no template box.
    definition(QStringLiteral("P"), QStringLiteral("_eXpKinder"), {});
    auto r = report();
    sysfrmCSV f(*r);
    // Without showing the window first, the two checks for hidden parts would pass whatever the
    // dialog does.
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Export erstellen"));
    EXPECT_FALSE(f.txtTemplate->isVisible());
    EXPECT_FALSE(f.lblTemplate->isVisible());
    // Nothing opens: an unexpected dialog would stay open and fail the run.
    clickButton(&f, QStringLiteral("cmdFormatOpt"));
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
}

// The format dialog writes the four positions and the heading flag back into the record.
TEST_F(CsvExportTest, TheFormatDialogStoresItsPositions)
{
    // Three positions are set: quote, ";" between values and "|" between the column definitions.
    // The fourth, for UTF-8, is absent and so off.
    definition(QStringLiteral("X"), QStringLiteral("csv"), {{"betreff", Value(QStringLiteral("\";|"))}});
    auto r = report();
    sysfrmCSV f(*r);
    whenModal([](QWidget *w) {
        auto *d = w->findChild<sysfrmCSVFormat *>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->txtQuote->text(), QStringLiteral("\""));
        EXPECT_EQ(d->txtSeparator->text(), QStringLiteral(";"));
        EXPECT_FALSE(d->txtDefSeparator->isVisible());
        // The box for the definitions' separator is hidden until its neighbour's label is clicked.
        QTest::mouseClick(d->lblSeparator, Qt::LeftButton);
        ASSERT_TRUE(d->txtDefSeparator->isVisible());
        EXPECT_EQ(d->txtDefSeparator->text(), QStringLiteral("|"));
        EXPECT_TRUE(renderPng(w, QStringLiteral("reports_sysfrmCSVFormat")));
        // Emptied by keys and not by setText, so the dialog sees the same events as from a user.
        d->txtQuote->selectAll();
        QTest::keyClick(d->txtQuote, Qt::Key_Delete);
        d->txtDefSeparator->selectAll();
        QTest::keyClick(d->txtDefSeparator, Qt::Key_Delete);
        // The click goes near the left edge, where the tick box is drawn. The middle of a wide
        // check box can lie beyond its caption, and a click there does nothing.
        QTest::mouseClick(d->chkUtf8, Qt::LeftButton, Qt::NoModifier, QPoint(6, d->chkUtf8->height() / 2));
        QTest::mouseClick(d->chkHeading, Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, d->chkHeading->height() / 2));
        clickButton(w, QStringLiteral("cmdClose"));
    });
    clickButton(&f, QStringLiteral("cmdFormatOpt"));
    // The emptied quote and definition separator are stored as blanks, which keep the places:
    // blank, ";", blank, "8". Dropping them would move ";" and "8" to the front, where they would
    // be read as quote and separator.
    EXPECT_EQ(r->definition().value(QStringLiteral("betreff")).toString(), QStringLiteral(" ; 8"));
    EXPECT_TRUE(r->definition().value(QStringLiteral("druckekopf")).toBool());
    // Opened again: UTF8 ticked, the separator box of the definitions empty.
    whenModal([](QWidget *w) {
        auto *d = w->findChild<sysfrmCSVFormat *>();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->chkUtf8->isChecked());
        // A blank position must come back as an empty box and not as a box holding a blank.
        EXPECT_TRUE(d->txtDefSeparator->text().isEmpty());
        EXPECT_TRUE(d->txtQuote->text().isEmpty());
        clickButton(w, QStringLiteral("cmdClose"));
    });
    clickButton(&f, QStringLiteral("cmdFormatOpt"));
    // Saving writes the format with the definition.
    prompter.expectMessage(QStringLiteral("Die Einstellungen für diesen Bericht wurden gespeichert!"));
    clickButton(&f, QStringLiteral("cmdSave"));
    // The checks before looked at the report object; this one reads the table and so proves that
    // the save button wrote the format through.
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT betreff FROM sys.auswert WHERE id = '0900'")).toString(),
        QStringLiteral(" ; 8"));
}

// A cancelled field picker empties the fields from the label "Felder", and keeps them
// from the right click on "Formatoptionen".
TEST_F(CsvExportTest, ACancelledFieldPicker)
{
    definition(QStringLiteral("X"), QStringLiteral("csv"),
               {{"fields", Value(QStringLiteral("ki.name|ki.vorname"))}});
    auto r = report();
    sysfrmCSV f(*r);
    // The check for the picker makes sure that the cancelled window is the expected one and not
    // some other dialog.
    auto cancelPicker = [](QWidget *w) {
        ASSERT_NE(w->findChild<sysfrmPickFields *>(), nullptr);
        clickButton(w, QStringLiteral("cmdCancel"));
    };
    whenModal(cancelPicker);
    // Emitting the signal stands in for the right click. The call returns after the picker has
    // closed, so the record can be checked right away.
    Q_EMIT f.cmdFormatOpt->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(r->definition().value(QStringLiteral("fields")).toString(),
              QStringLiteral("ki.name|ki.vorname"));
    whenModal([&cancelPicker](QWidget *w) {
        auto *d = w->findChild<sysfrmCSVFormat *>();
        ASSERT_NE(d, nullptr);
        // Registered only now, with the format dialog already open, so that it meets the picker
        // opened on top of it by the click on the label. The picker is gone again before cmdClose
        // is clicked.
        whenModal(cancelPicker);
        QTest::mouseClick(d->lblFields, Qt::LeftButton);
        clickButton(w, QStringLiteral("cmdClose"));
    });
    clickButton(&f, QStringLiteral("cmdFormatOpt"));
    // A cancelled picker hands back an empty text, and this path takes it over as the new field
    // list.
    EXPECT_TRUE(r->definition().value(QStringLiteral("fields")).toString().isEmpty());
}

} // namespace
} // namespace kita::test
