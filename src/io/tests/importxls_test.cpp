/*
 * Tests for reading spreadsheets and CSV files by column name. The reading tests write a small
 * file into a temporary folder, open it through a sheet class with a declared table of names, name
 * the columns from a header row and compare typed reads. Workbook rows are picked by setting
 * ndatarow, while the CSV reader moves on with readFields, so its results depend on what was read
 * before. The folder test instead feeds paths through an in-memory ini and checks the messages
 * with a scripted prompter.
 */
#include "io/importcolumns.h"
#include "io/importcsv.h"
#include "io/importxls.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace kita;

namespace {

// The names as the tests spell them (any case, stray blanks), read through a declared table as
// every import reads.
constexpr const char *kTemplateColumns[] = {"KIND_NAME",    "NAME",    "Name",   "name",   "Kind_Vorname ",
                                            "KIND_VORNAME", "STRASSE", "straße", "BETRAG", "ANZAHL",
                                            "EINTRITT",     "VON",     "JA",     "FEHLT",  "ORT"};
using TemplateSheet = DeclaredSheet<kTemplateColumns>;
constexpr const char *kCsvColumns[] = {"BEITRAGSART", "Beitragsart", "modus", "Modus", "MODUS"};
using CsvSheet = DeclaredSheet<kCsvColumns, xImportCSV>;

// A sheet as a user's template has it: text header cells with stray blanks and any
// case, numbers, a date cell, a time cell, a truth value and texts.
QString writeTemplate(const QString &file)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Kinder");
    lxw_worksheet *second = workbook_add_worksheet(wb, "Zweites");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format *time = workbook_add_format(wb);
    format_set_num_format(time, "hh:mm");
    // The order fixes the column numbers checked later: libxlsxwriter counts from 0 and the reader
    // from 1, so Straße at index 7 is column 8. A new header has to raise the loop bound below as
    // well.
    const char *header[] = {"Name ", " kind_vorname", "Betrag", "Anzahl", "Eintritt", "Von", "Ja", "Straße"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
    worksheet_write_string(ws, 1, 0, "  Müller ", nullptr);
    worksheet_write_string(ws, 1, 1, "Jörg", nullptr);
    worksheet_write_number(ws, 1, 2, 39.5, nullptr);
    worksheet_write_number(ws, 1, 3, 12345, nullptr);
    lxw_datetime d = {2024, 9, 1, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 4, &d, date);
    lxw_datetime t = {0, 0, 0, 7, 30, 0};
    worksheet_write_datetime(ws, 1, 5, &t, time);
    worksheet_write_boolean(ws, 1, 6, 1, nullptr);
    worksheet_write_string(ws, 1, 7, "Hauptstraße 1", nullptr);
    // Row 3 writes the date as a text, row 4 is empty, row 5 has data again.
    worksheet_write_string(ws, 2, 0, "Öztürk", nullptr);
    worksheet_write_string(ws, 2, 4, "01.09.2024", nullptr);
    worksheet_write_string(ws, 2, 5, "730", nullptr);
    worksheet_write_string(ws, 2, 6, "nein", nullptr);
    worksheet_write_string(ws, 4, 0, "Nach der Lücke", nullptr);
    worksheet_write_string(second, 0, 0, "Blatt2", nullptr);
    // The file is put together and written only here. The call also frees the workbook with its
    // sheets and formats, so none of the pointers above may be used afterwards.
    workbook_close(wb);
    return file;
}

// One open sheet goes through several states, so the order of the blocks matters: typed reads of
// row 2, the same values stored as texts in row 3, changed names, then another sheet.
TEST(ImportXls, TemplateReadsByNameWithTypes)
{
    QTemporaryDir dir;
    TemplateSheet x;
    ASSERT_TRUE(x.openCalcDocument(writeTemplate(dir.filePath(QStringLiteral("Vorlage Kinder.xlsx"))), 1))
        << x.error().toStdString();
    // KIND_NAME is in the declared table but not in row 1 of the sheet, and defineFields fails
    // when the name it is asked for is not among the headers.
    EXPECT_FALSE(x.defineFields(1, "KIND_NAME"));
    ASSERT_TRUE(x.defineFields(1, "NAME"));
    EXPECT_EQ(x.getFieldIdx("Kind_Vorname "), 2);
    // Capitals of ß are SS: both spellings find the column.
    EXPECT_EQ(x.getFieldIdx("STRASSE"), 8);
    EXPECT_EQ(x.getFieldIdx("straße"), 8);

    x.ndatarow = 2;
    EXPECT_EQ(x.getField("name"), QStringLiteral("Müller"));
    EXPECT_EQ(x.getField("KIND_VORNAME"), QStringLiteral("Jörg"));
    // As text, a fraction gets a decimal comma and four places, 39.5 becoming 39,5000, while the
    // whole number 12345 stays without decimals.
    EXPECT_EQ(x.getField("BETRAG"), QStringLiteral("39,5000"));
    EXPECT_DOUBLE_EQ(x.getNumField("BETRAG"), 39.5);
    EXPECT_EQ(x.getField("ANZAHL"), QStringLiteral("12345"));
    EXPECT_EQ(x.getField("EINTRITT"), QStringLiteral("01.09.2024"));
    EXPECT_EQ(x.getDateField("EINTRITT"), QDate(2024, 9, 1));
    EXPECT_EQ(x.getTimeField("VON"), QStringLiteral("07:30"));
    EXPECT_TRUE(x.getBoolField("JA"));
    EXPECT_EQ(x.getField("JA"), QStringLiteral(".T."));
    // A column the template leaves out reads as the empty value of its type.
    EXPECT_EQ(x.getField("FEHLT"), QString());
    EXPECT_EQ(x.getNumField("FEHLT"), 0);
    EXPECT_FALSE(x.getDateField("FEHLT").isValid());
    EXPECT_FALSE(x.getBoolField("FEHLT"));

    x.ndatarow = 3;
    EXPECT_EQ(x.getField("NAME"), QStringLiteral("Öztürk"));
    EXPECT_EQ(x.getDateField("EINTRITT"), QDate(2024, 9, 1));
    EXPECT_EQ(x.getTimeField("VON"), QStringLiteral("07:30"));
    EXPECT_FALSE(x.getBoolField("JA"));
    EXPECT_EQ(x.getCell(4, 1), QString());
    EXPECT_EQ(x.getCell(5, 1), QStringLiteral("Nach der Lücke"));

    // A column read before the names change is found anew after: an alias, a dropped
    // name, another header row and another sheet each move the columns.
    x.ndatarow = 2;
    EXPECT_EQ(x.getField("ORT"), QString());
    x.aliasField("ORT", "STRASSE");
    EXPECT_EQ(x.getField("ORT"), QStringLiteral("Hauptstraße 1"));
    x.dropField("NAME");
    EXPECT_EQ(x.getField("NAME"), QString());
    // Naming the columns again brings NAME back from the header row and also clears the alias,
    // which is why ORT reads empty afterwards.
    ASSERT_TRUE(x.defineFields(1, "NAME"));
    EXPECT_EQ(x.getField("NAME"), QStringLiteral("Müller"));
    EXPECT_EQ(x.getField("ORT"), QString());

    ASSERT_TRUE(x.activateSheet(2));
    x.ndatarow = 1;
    EXPECT_EQ(x.getField("NAME"), QString()); // the second sheet has not named its columns
    EXPECT_EQ(x.getCell(1, 1), QStringLiteral("Blatt2"));
    EXPECT_FALSE(x.activateSheet(3));
    x.closeDocument();
    EXPECT_FALSE(x.openDocument(dir.filePath(QStringLiteral("fehlt.xlsx"))));
}

// A column named at run time is the declared one of the same key, in any case, with stray
// blanks, "SS" for "ß", at the first place of a name declared twice; a name the table lacks is
// none.
TEST(ImportXls, AColumnNamedAtRunTimeIsTheFirstDeclaredOfItsKey)
{
    using Column = ImportColumns<kTemplateColumns>;
    // Positions are indexes from 0 into kTemplateColumns. " Name " fits the entries 1, 2 and 3 and
    // must give 1; "Straße" gives STRASSE at 6 although straße itself stands at 7.
    const struct
    {
        const char *name;
        int position; // -1: none
        const char *declared;
    } cases[] = {{"name", 1, "NAME"},      {" Name ", 1, "NAME"}, {"kind_vorname", 4, "Kind_Vorname "},
                 {"Straße", 6, "STRASSE"}, {"ORT", 14, "ORT"},    {"KIND_NAME", 0, "KIND_NAME"},
                 {"NICHT_DA", -1, ""},     {"", -1, ""}};
    for (const auto &c : cases) {
        const std::optional<Column> column = Column::named(QString::fromUtf8(c.name));
        ASSERT_EQ(column.has_value(), c.position >= 0) << c.name;
        if (column) {
            EXPECT_EQ(column->position(), c.position) << c.name;
            EXPECT_STREQ(column->name(), c.declared) << c.name;
        }
    }
}

// A sheet whose last cell lies far out (a note in the sheet's last row and column) is read
// as any other: its near cells and the far one with its kind.
TEST(ImportXls, ASheetWithACellFarOutReadsItsCellsAsAnyOther)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("weit.xlsx"));
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Kinder");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    worksheet_write_string(ws, 0, 0, "Name", nullptr);
    worksheet_write_string(ws, 0, 1, "Eintritt", nullptr);
    worksheet_write_string(ws, 1, 0, "Şahin Łucja", nullptr);
    lxw_datetime d = {2024, 9, 1, 0, 0, 0};
    worksheet_write_datetime(ws, 1, 1, &d, date);
    // The indexes 1048575 and 16383 are row 1048576 and column 16384 in the reader's count. A
    // dense grid up to this cell would have over 17 billion places, so storage must not follow the
    // extent of the sheet.
    worksheet_write_datetime(ws, 1048575, 16383, &d, date);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    TemplateSheet x;
    ASSERT_TRUE(x.openCalcDocument(file, 1)) << x.error().toStdString();
    ASSERT_TRUE(x.defineFields(1, "NAME"));
    x.ndatarow = 2;
    EXPECT_EQ(x.getField("Name"), QStringLiteral("Şahin Łucja"));
    EXPECT_EQ(x.getDateField("EINTRITT"), QDate(2024, 9, 1));
    EXPECT_EQ(x.getCellDate(1048576, 16384), QDate(2024, 9, 1));
    EXPECT_EQ(x.getCell(1048576, 16383), QString());
    EXPECT_EQ(x.getCell(3, 1), QString());
    EXPECT_EQ(x.lastRow(), 1048576);
}

TEST(ImportXls, TypedReadsOfTexts)
{
    struct Case
    {
        const char *text;
        const char *time;
        bool yes;
    };
    // Each text runs through both time and boolean, so a line states both results. Digits without
    // a colon take the last two as minutes: 730 is 07:30 and 1 is 00:01, while 1260 would have 60
    // minutes and gives nothing. 1 is also a yes.
    const Case cases[] = {{"7:30", "07:30", false}, {"07:30", "07:30", false},
                          {"730", "07:30", false},  {"0", "00:00", false},
                          {"25:00", "", false},     {"abc", "", false},
                          {"1260", "", false},      {"Ja", "", true},
                          {"ja", "", true},         {"J", "", true},
                          {"1", "00:01", true},     {"Nein", "", false},
                          {"x", "", false},         {"", "", false}};
    for (const Case &c : cases) {
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(importcell::time('s', t), QString::fromUtf8(c.time)) << c.text;
        EXPECT_EQ(importcell::boolean('s', t), c.yes) << c.text;
    }
    EXPECT_DOUBLE_EQ(importcell::number('s', QStringLiteral("39,5")), 39.5);
    EXPECT_DOUBLE_EQ(importcell::number('s', QStringLiteral("1.234,50")), 1234.5);
    EXPECT_EQ(importcell::number('s', QStringLiteral("zehn")), 0);
    EXPECT_EQ(importcell::date('s', QStringLiteral("01.09.2024")), QDate(2024, 9, 1));
    EXPECT_EQ(importcell::date('s', QStringLiteral("31.12.9999")), QDate(9999, 12, 31));
    EXPECT_FALSE(importcell::date('s', QStringLiteral("2024-09-01")).isValid());
    EXPECT_FALSE(importcell::date('s', QStringLiteral("31.02.2024")).isValid());
    // The kind letter decides how the same stored 45536.5 reads: as a number it gets a decimal
    // comma and four places, as a date 45536 is the day and the half is noon.
    EXPECT_EQ(importcell::text('n', QStringLiteral("45536.5")), QStringLiteral("45536,5000"));
    EXPECT_EQ(importcell::text('d', QStringLiteral("45536.5")), QStringLiteral("01.09.2024 12:00:00"));
}

TEST(ImportXls, CsvOpenedAsSheetAndOldWorkbook)
{
    QTemporaryDir dir;
    // A CSV opened like a workbook, written by a Windows program (Windows-1252).
    const QString csv = dir.filePath(QStringLiteral("Export.CSV"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The byte fc is ü in Windows-1252. The first field of the second record is quoted because it
    // contains the separator, and must come back as one value.
    f.write("Name;Ort\r\n\"M\xfcller; Anna\";M\xfcnchen\r\n");
    f.close();
    TemplateSheet x;
    ASSERT_TRUE(x.openDocument(csv));
    ASSERT_TRUE(x.defineFields(1, "ORT"));
    x.ndatarow = 2;
    EXPECT_EQ(x.getField("Name"), QStringLiteral("Müller; Anna"));
    EXPECT_EQ(x.getField("ORT"), QStringLiteral("München"));

    // The same template saved as .xls by an office program reads the same values.
    const QString xlsx = writeTemplate(dir.filePath(QStringLiteral("alt.xlsx")));
    QProcess p;
    // Its own UserInstallation folder gives this run a fresh profile, so that an office program
    // already open for the user does not get in its way.
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("--headless"),
             QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
             QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"), dir.path(),
             xlsx});
    // The wait also fails when soffice cannot be started, and the file check catches a run that
    // ended without output. The CSV checks above have run by then.
    if (!p.waitForFinished(120000) || !QFile::exists(dir.filePath(QStringLiteral("alt.xls"))))
        GTEST_SKIP() << "no office program to write an .xls";
    TemplateSheet old;
    ASSERT_TRUE(old.openDocument(dir.filePath(QStringLiteral("alt.xls")))) << old.error().toStdString();
    ASSERT_TRUE(old.defineFields(1, "NAME"));
    old.ndatarow = 2;
    EXPECT_EQ(old.getField("NAME"), QStringLiteral("Müller"));
    EXPECT_EQ(old.getField("BETRAG"), QStringLiteral("39,5000"));
    EXPECT_EQ(old.getDateField("EINTRITT"), QDate(2024, 9, 1));
    EXPECT_EQ(old.getTimeField("VON"), QStringLiteral("07:30"));
    ASSERT_TRUE(old.activateSheet(2));
    EXPECT_EQ(old.getCell(1, 1), QStringLiteral("Blatt2"));
}

TEST(ImportCsv, HeaderRecordsAndEncodings)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool utf8;
    };
    // The first two cases run with the UTF-8 flag off, so the reader has to tell the encoding from
    // the bytes. The mark at the start of the third is a separate literal because the B of
    // Beitragsart would otherwise count as another hex digit of the escape.
    const Case cases[] = {
        {"cp1252.csv", QByteArray("Beitragsart;Modus\r\nGeb\xfchr;\"a;b\"\r\nKurz\r\n"), false},
        {"utf8.csv", QByteArray("Beitragsart;Modus\nGeb\xc3\xbchr;\"a;b\"\nKurz\n"), false},
        {"utf8bom.csv",
         QByteArray("\xef\xbb\xbf"
                    "Beitragsart;Modus\nGeb\xc3\xbchr;\"a;b\"\nKurz\n"),
         true},
    };
    for (const Case &c : cases) {
        const QString file = dir.filePath(QString::fromUtf8(c.name));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        CsvSheet x;
        x.ofile.lutf8format = c.utf8;
        ASSERT_TRUE(x.openDocument(file)) << c.name;
        ASSERT_TRUE(x.initFieldNames("BEITRAGSART")) << c.name;
        EXPECT_EQ(x.csep, QStringLiteral(";"));
        EXPECT_EQ(x.getFieldIdx("modus"), 2);
        ASSERT_TRUE(x.readFields());
        EXPECT_EQ(x.xImportCSV::getField(1), QStringLiteral("Gebühr")) << c.name;
        EXPECT_EQ(x.getField("Beitragsart"), QStringLiteral("Gebühr"));
        EXPECT_EQ(x.getField("MODUS"), QStringLiteral("a;b"));
        // The record Kurz has a single field, so a value left over from the record before would
        // show as a;b in the next check.
        ASSERT_TRUE(x.readFields());
        EXPECT_EQ(x.getField("Modus"), QString()); // fewer fields than the header
        EXPECT_FALSE(x.readFields());
        // Back to the first record for the next client's pass.
        QStringList header;
        // Going back lands before the header, so the header is read off by hand; otherwise
        // readFields would return the column names as a record.
        x.ofile.seekToBeginn();
        x.ofile.read(header);
        ASSERT_TRUE(x.readFields());
        EXPECT_EQ(x.xImportCSV::getField(1), QStringLiteral("Gebühr"));
    }
}

// The system ini's import folders of a procedure, in memory.
class FolderIni : public IniProfile
{
public:
    QHash<QString, QString> values; // "section/key"
    QString get(const QString &section, const QString &key, const QString &def) const override
    {
        return values.value(section + u'/' + key, def);
    }
    bool set(const QString &, const QString &, const Value &) const override { return false; }
    double getnum(const QString &, const QString &, double def) const override { return def; }
    bool getbool(const QString &, const QString &, bool def) const override { return def; }
    QString getinifilename() const override { return QString(); }
};

TEST(ImportCsv, ImportFoldersOfTheProcedure)
{
    QTemporaryDir dir;
    FolderIni ini;
    SimpleContext ctx;
    ctx.setToday(QDate(2025, 3, 7));
    ctx.setIni(IniScope::System, &ini);
    setAppContext(&ctx);
    ScriptedPrompter prompter;
    ScopedPrompter scoped(&prompter);
    const QString source = dir.filePath(QStringLiteral("ein"));
    const QString dest = dir.filePath(QStringLiteral("aus"));
    // Only the source folder exists at first, so the first call has to stop at the destination.
    // Each expected message is registered before the call that shows it.
    QDir().mkpath(source);
    ini.values.insert(QStringLiteral("ImportSAPPERSONAL/QuellPfad"), source);
    ini.values.insert(QStringLiteral("ImportSAPPERSONAL/ZielPfad"), dest);
    xImportCSV x;
    x.cimpverfahren = QStringLiteral("SAPPERSONAL");
    prompter.expectMessage(QStringLiteral("Der Zielpfad für den Datenimport ist nicht korrekt!"));
    EXPECT_FALSE(x.initImportVerzeichnisse());
    QDir().mkpath(dest);
    EXPECT_TRUE(x.initImportVerzeichnisse());
    EXPECT_TRUE(x.initImportVerzeichnisse()); // the dated folder made once, found the next time
    EXPECT_EQ(x.cimpdestpath, QDir::toNativeSeparators(dest + QStringLiteral("/20250307/")));
    EXPECT_TRUE(QFileInfo(dest + QStringLiteral("/20250307")).isDir());
    ini.values.remove(QStringLiteral("ImportSAPPERSONAL/QuellPfad"));
    prompter.expectMessage(QStringLiteral("Der Quellpfad für den Datenimport ist nicht korrekt!"));
    EXPECT_FALSE(x.initImportVerzeichnisse());
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_TRUE(prompter.pending().isEmpty());
    // The context is a local object, so the global pointer to it has to go first. The checks above
    // are all EXPECTs, which do not return early, so a failed one still leads here.
    setAppContext(nullptr);
}

TEST(ImportCsv, FileListKeepsTheRealNames)
{
    QTemporaryDir dir;
    xImportCSV x;
    x.cimpsourcepath = dir.path() + u'/';
    EXPECT_FALSE(x.getImportDateien());
    EXPECT_EQ(x.nfilecount, 0);
    for (const char *n : {"Gebühren März.csv", "anderes.txt"}) {
        QFile f(dir.filePath(QString::fromUtf8(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(x.getImportDateien());
    // The .txt file is left out, and the umlaut and the blank stay unchanged; an altered spelling
    // would not find the file on disk.
    EXPECT_EQ(x.afiles, QStringList{QStringLiteral("Gebühren März.csv")});
    EXPECT_TRUE(QFile::exists(x.cimpsourcepath + x.afiles.first()));
}

} // namespace
