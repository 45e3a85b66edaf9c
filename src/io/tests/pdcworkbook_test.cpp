/*
 * Moves the sys.syspdc catalogue out to an Excel workbook and back, and checks both directions
 * against the stored rows. pdcDBF2XLS writes the file named by pdcWorkbookFile and pdcXLS2DBF
 * reads that same file, so a test prepares an import either by exporting first or by building a
 * sheet with writeSheet. Messages and questions go through the fixture's prompter, where the
 * expected ones are registered before the call that raises them. A failed import is judged by
 * comparing storedPdcRows before and after.
 */
#include "data/pdc.h"
#include "io/pdcworkbook.h"
#include "io/xlsxreader.h"
#include "support/clientfixture.h"

#include <QFile>
#include <xlsxwriter.h>

using namespace kita;
using namespace kita::test;

namespace {

// A copy of the shipped catalogue in the fixture's system folder; the program folder
// of the fixture holds the include folder.
class PdcWorkbook : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createSystemTables(db()));
        ASSERT_TRUE(registerClientSchema());
        registerPdcTables();
        ASSERT_TRUE(refreshProjectDirectory(db()));
        // The script test looks for its output under this folder; mkpath below creates prog along
        // with include.
        ctx.setFolder(u'a', dir.path() + QStringLiteral("/prog"));
        QDir().mkpath(dir.path() + QStringLiteral("/prog/include"));
    }
    // Falls back to -1 when the query gives no value, which no count or key expected here could
    // equal.
    qint64 num(const QString &sql) { return db().selectValue(sql, {}, Value(-1)).toInt(); }

    // A workbook of the given rows (cells by column from 1, "" for an empty cell).
    void writeSheet(const QList<QStringList> &rows)
    {
        // The library counts rows and columns from 0 and writes the file when the workbook is
        // closed. Calling this again therefore puts a new workbook in place of the last one.
        lxw_workbook *wb = workbook_new(QFile::encodeName(pdcWorkbookFile()).constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Tabelle1");
        // A heading takes the first sheet row, so rows[0] lands in sheet row 2, the number that
        // the error messages of the import use.
        worksheet_write_string(ws, 0, 0, "Nr", nullptr);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                const QString t = rows[r][c];
                bool isNumber = false;
                const double d = t.toDouble(&isNumber);
                if (t.isEmpty())
                    continue;
                // Text that parses as a number becomes a numeric cell, as if typed into a
                // spreadsheet: "10" is stored as a number, "eins" as a string. Empty texts were
                // skipped above and leave no cell at all.
                if (isNumber)
                    worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c), d, nullptr);
                else
                    worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c), t.toUtf8().constData(),
                                           nullptr);
            }
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
};

TEST_F(PdcWorkbook, CatalogueThroughTheWorkbookAndBackIsUnchanged)
{
    // Texts the spreadsheet must keep as they are: umlauts, long texts, a version.
    ASSERT_TRUE(db().exec("UPDATE sys.syspdc SET descr = 'Größe der Gruppe', version = '7.1', chversion = "
                          "'7.2' WHERE did = 'gr' AND type = 'T'"));
    ASSERT_TRUE(db().exec("UPDATE sys.syspdc SET expr = ? WHERE did = 'ki' AND type = 'F' AND iname = 'name'",
                          {Value::memo(QString(300, u'x'))}));
    const QList<PdcRow> before = storedPdcRows();
    // Guards against an empty catalogue, with which the comparison below would pass without
    // testing anything.
    ASSERT_GT(before.size(), 100);
    ASSERT_TRUE(pdcDBF2XLS());

    // Row 2 is the spacer before the first table, row 3 the table itself.
    const XlsxCells sheet = readXlsxFirstSheet(pdcWorkbookFile());
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    // The spacer has a running number but no type. The number keeps the import from stopping
    // there, and the missing type makes it skip the row.
    EXPECT_EQ(sheet.cell(2, 1), "1");
    EXPECT_EQ(sheet.cell(2, 3), "");
    EXPECT_EQ(sheet.cell(3, 1), "2");
    EXPECT_EQ(sheet.cell(3, 2), before.first().did);
    EXPECT_EQ(sheet.cell(3, 3), "T");

    // The count equals the catalogue rows, so spacers are not included in it.
    prompter.expectMessage(QStringLiteral("Excel-Import wurde fertiggestellt.\r") +
                           QString::number(before.size()) + QStringLiteral(" Datensätze eingelesen"));
    ASSERT_TRUE(pdcXLS2DBF());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    const QList<PdcRow> after = storedPdcRows();
    ASSERT_EQ(after.size(), before.size());
    // Leaves out idnr, because the import assigns new keys.
    const auto text = [](const PdcRow &p) {
        return QStringList({p.did, p.type, QString::number(p.fnr), p.iname, p.name, p.descr, p.ftype,
                            QString::number(p.flength), p.status, p.expr, p.fields, p.gebversion, p.version,
                            p.chversion})
            .join(u'|');
    };
    // Equal but for the lengths that fields without one take on the way in.
    const QHash<QString, int> lengths = {{"L", 1}, {"I", 4}, {"M", 4}, {"D", 8}, {"T", 8}, {"Y", 8}};
    int defaulted = 0;
    for (qsizetype i = 0; i < after.size(); ++i) {
        PdcRow want = before[i];
        if (want.type == u"F" && want.flength == 0 && lengths.contains(want.ftype)) {
            want.flength = lengths.value(want.ftype);
            ++defaulted;
        }
        ASSERT_EQ(text(after[i]).toStdString(), text(want).toStdString()) << "row " << i;
    }
    // Proves that the catalogue holds at least one such field, so the default was really
    // exercised.
    EXPECT_GT(defaulted, 0);
    // New keys from the counter, which stays ahead of them.
    EXPECT_EQ(num("SELECT COUNT(DISTINCT idnr) FROM sys.syspdc"), before.size());
    EXPECT_GT(num("SELECT nextid FROM sys.sysids WHERE tablename = 'SYSPDC'"),
              num("SELECT MAX(idnr) FROM sys.syspdc"));
}

// Cells by position: number, did, type, fnr, iname, ftype, flength, status, expr, fields, name. Of
// the nine rows, the first and the sixth lack a type and are skipped, and the eighth lacks its
// number and ends the import, so the ninth is not reached although it is complete. That leaves 5
// rows.
TEST_F(PdcWorkbook, ImportTakesDefaultsSkipsRowsWithoutTypeAndStopsAtAnEmptyNumber)
{
    writeSheet({
        {"1"},
        {"2", "zz", "T", "", "zettel", "N", "", "fo", "%d\\zettel", "znr", "ZETTEL"},
        {"3", "zz", "F", "1", "znr", "I", "", "fo"},
        {"4", "zz", "F", "2", "datum", "D", "0"},
        {"5", "zz", "F", "3", "text", "C", "0", "", "", "", "zzText"},
        {"6", "zz", "", "4", "ohne", "C", "10"},
        {"7", "zz", "F", "5", "flag", "L"},
        {"", "zz", "F", "6", "danach", "C", "10"},
        {"9", "zz", "F", "7", "spaeter", "C", "10"},
    });
    prompter.expectMessage(QStringLiteral("5 Datensätze eingelesen"));
    ASSERT_TRUE(pdcXLS2DBF());
    // The query has no condition, so it also shows that the import replaced the earlier catalogue.
    // A missing name is built from did and iname, as in zzZnr, while a given one such as ZETTEL is
    // kept.
    EXPECT_EQ(TestClient::queryRows(db(), "SELECT type, iname, name, flength FROM sys.syspdc ORDER BY idnr"),
              QStringList({"T|zettel|ZETTEL|0", "F|znr|zzZnr|4", "F|datum|zzDatum|8", "F|text|zzText|0",
                           "F|flag|zzFlag|1"}));
}

TEST_F(PdcWorkbook, ABadWorkbookChangesNothing)
{
    const QList<PdcRow> before = storedPdcRows();
    struct Case
    {
        const char *what;
        QList<QStringList> rows;
        const char *message;
    };
    // In the second case the first row is valid and the fault sits in sheet row 3. The unchanged
    // catalogue then shows that rows read before the fault are not stored either.
    const QList<Case> cases = {
        {"number as text",
         {{"1", "zz", "F", "eins", "a", "C", "10"}},
         "Zeile 2 der Datei syspdc.xlsx ist ungültig (fnr)"},
        {"length too long",
         {{"1", "zz", "T"}, {"2", "zz", "F", "1", "a", "C", "12345"}},
         "Zeile 3 der Datei syspdc.xlsx ist ungültig (flength)"},
        {"unknown kind", {{"1", "zz", "X", "1", "a"}}, "(type)"},
        {"name too long", {{"1", "zz", "F", "1", "a", "C", "5", "", "", "", QString(21, u'n')}}, "(name)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeSheet(c.rows);
        prompter.expectMessage(QString::fromUtf8(c.message));
        EXPECT_FALSE(pdcXLS2DBF());
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
        // Checked after each case, since a partial import would otherwise carry over into the next
        // one.
        EXPECT_EQ(storedPdcRows(), before);
    }
    // No workbook, and a file that is none.
    QFile::remove(pdcWorkbookFile());
    prompter.expectMessage(QStringLiteral("Die Datei syspdc.xlsx existiert nicht!"));
    EXPECT_FALSE(pdcXLS2DBF());
    QFile f(pdcWorkbookFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An xlsx file is a zip archive, so plain text under that name exists but cannot be opened as
    // a workbook.
    f.write("kein Zip");
    f.close();
    prompter.expectMessage(QStringLiteral("Die Datei syspdc.xlsx kann nicht gelesen werden!"));
    EXPECT_FALSE(pdcXLS2DBF());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(storedPdcRows(), before);
}

TEST_F(PdcWorkbook, ExportAsksBeforeReplacingTheWorkbook)
{
    QFile f(pdcWorkbookFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("alt");
    f.close();
    // The false is the answer given to the question. The export must then return false and leave
    // the old bytes alone.
    prompter.expectQuestion(
        QStringLiteral("Die Datei syspdc.xlsx existiert bereits. Soll die Datei überschriben "
                       "werden?"),
        false);
    EXPECT_FALSE(pdcDBF2XLS());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "alt");
}

TEST_F(PdcWorkbook, ImportWithScriptsWritesTheScriptsAndSaysSo)
{
    // importPDC reads the workbook, so one has to be exported first.
    ASSERT_TRUE(pdcDBF2XLS());
    prompter.expectMessage(QStringLiteral("Excel-Import wurde fertiggestellt."));
    prompter.expectMessage(QStringLiteral("PDC wurde importiert und neue Skripte erstellt!"));
    importPDC(true);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    const QString inc = dir.path() + QStringLiteral("/prog/include/");
    // Checks that each file exists, not what it contains.
    for (const char *file : {"mySQL-VelnarDIVA-create.sql", "msSQL-VelnarDIVA-create.sql",
                             "kvq-VelnarDIVA-create.sql", "bocfd-VelnarDIVA.txt", "bocfdn-VelnarDIVA.txt"})
        EXPECT_TRUE(QFile::exists(inc + QString::fromUtf8(file))) << file;
}

} // namespace
