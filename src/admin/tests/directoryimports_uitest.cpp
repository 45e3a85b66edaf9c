// The maintainers' refills from workbooks, run as the administrator prompt runs them:
// the postcode directory and the free debtor numbers marked in a sheet.

#include "admin/debtorpool.h"
#include "admin/directoryimports.h"
#include "admin/forms/debtorpoolimport.h"
#include "support/clientfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace kita::test {
namespace {

// A cell of the first sheet: text, or a number when isNumber is set; row and column from 0.
struct Cell
{
    int row, col;
    const char *text;
    // Written only when isNumber is set; text is ignored then, which is why such cells pass an
    // empty string.
    double number = 0;
    bool isNumber = false;
};

class DirectoryImports : public ClientFixture
{
protected:
    DirectoryImports() : ClientFixture(ClientSetup().strictMessages().systemTables()) {}
    // Runs after each test, so every message or file choice has to be announced beforehand, and
    // each announced one must have been used.
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Writes the cells to a real file and returns its path. The name is fixed, so a second call in
    // one test would replace the first workbook. The checks are EXPECT because a fatal ASSERT
    // cannot be used in a function that returns a value.
    QString workbook(const QList<Cell> &cells)
    {
        const QString file = tmp.filePath(QStringLiteral("liste.xlsx"));
        lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
        EXPECT_NE(wb, nullptr);
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Liste");
        for (const Cell &c : cells)
            if (c.isNumber)
                worksheet_write_number(ws, c.row, c.col, c.number, nullptr);
            else
                worksheet_write_string(ws, c.row, c.col, c.text, nullptr);
        // Closing is what writes the file and frees the workbook; before this there is nothing to
        // read.
        EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
        return file;
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromLatin1(sql)); }
    QTemporaryDir tmp;
};

TEST_F(DirectoryImports, PostcodesReplaceTheDirectoryOnlyFromAReadWorkbook)
{
    // An empty sheet makes the table, empty.
    ASSERT_EQ(fillPostcodeDirectory(db(), XlsxCells{}), 0);
    // This entry is the witness: it must outlast both failed imports and be gone after the good
    // one.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysplz2 (idnr, plz, ort, land) VALUES (1, '99999', "
                                         "'Alt', 'BY')")));
    // No file picked and a file that is no workbook leave the directory.
    prompter.expectOpenFile(QString());
    EXPECT_FALSE(importPLZOrt());
    const QString broken = tmp.filePath(QStringLiteral("kaputt.xlsx"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kein Arbeitsblatt");
    // Closed before the import, so that the text is flushed to disk when the file is read.
    f.close();
    prompter.expectOpenFile(broken);
    prompter.expectMessage(QStringLiteral("keine Arbeitsmappe"));
    EXPECT_FALSE(importPLZOrt());
    EXPECT_EQ(rows("SELECT plz || ort FROM sys.sysplz2"), QStringList{"99999Alt"});

    // Row 0 is the heading. The number 1067 has lost its leading zero and must come back as 01067,
    // while 80331 is given as text, and the blanks around Dresden are cut off. The row Ende has no
    // postcode and ends the reading, so Danach is not imported even though its row is complete.
    const QString file = workbook({{0, 0, "Ort"},
                                   {1, 0, " Dresden "},
                                   {1, 1, "Sachsen"},
                                   {1, 2, "", 1067, true},
                                   {2, 0, "München"},
                                   {2, 1, "Bayern"},
                                   {2, 2, "80331"},
                                   {3, 0, "Ende"},
                                   {4, 0, "Danach"},
                                   {4, 2, "", 12345, true}});
    prompter.expectOpenFile(file);
    prompter.expectMessage(QStringLiteral("2 PLZ-Ort-Kombinationen importiert"));
    EXPECT_TRUE(importPLZOrt());
    EXPECT_EQ(rows("SELECT plz || '|' || ort || '|' || land FROM sys.sysplz2 ORDER BY plz"),
              (QStringList{"01067|Dresden|Sachsen", "80331|München|Bayern"}));
}

TEST_F(DirectoryImports, MarkedDebtorNumbersOfASheetAreAddedTwice)
{
    ASSERT_TRUE(storeDebtorRanges({{1, 9, "ALT"}}, true, 1));
    // Rows and columns count from 0 here, so row 3 is the fourth row of the sheet, where the data
    // begins, and column 3 holds the mark.
    const QString file = workbook({{3, 0, "", 500, true},
                                   {4, 0, "", 501, true},
                                   {4, 3, "löschen"},
                                   {5, 0, "", 502, true},
                                   {5, 3, "löschen"},
                                   {6, 0, "", 503, true},
                                   {7, 0, "", 504, true},
                                   {7, 3, "löschen"}});
    // The sheet is read twice on purpose: nothing notices that its numbers are already there, so
    // the second run adds the same ranges again.
    for (int run = 0; run < 2; ++run) {
        prompter.expectOpenFile(file);
        prompter.expectMessage(QStringLiteral("4 Debitorennummern importiert"));
        EXPECT_TRUE(importFenwyrDebNr());
    }
    // The stored range ALT stays. The first run takes the numbers 20 and 21, and the second goes
    // on past the highest with 22 and 23. The message counts four numbers, which make only two
    // rows a run.
    EXPECT_EQ(rows("SELECT idnr || ':' || nrvon || '-' || nrbis || ' ' || trim(mandant) FROM sys.nxtdebnr "
                   "ORDER BY idnr"),
              (QStringList{"1:1-9 ALT", "20:500-502 FENWYR", "21:504-0 FENWYR", "22:500-502 FENWYR",
                           "23:504-0 FENWYR"}));
    // No file is picked: the import returns false and shows no message, or TearDown would report
    // it.
    prompter.expectOpenFile(QString());
    EXPECT_FALSE(importFenwyrDebNr());
}

} // namespace
} // namespace kita::test
