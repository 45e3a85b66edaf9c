// The maintainers' rebuild of the statistics directory from a workbook, run as the
// administrator prompt runs it, and the statistics number box finding what it read.

#include "admin/forms/statdirectoryimport.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/statregio.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <xlsxwriter.h>

namespace kita::test {
namespace {

// A cell of the workbook: text, or a number when isNumber is set; row and column from 0.
struct Cell
{
    int row, col;
    const char *text;
    double number = 0;
    bool isNumber = false;
};

// False if the workbook could not be created or saved. libxlsxwriter writes the file in
// workbook_close, which also frees the workbook, so its result is the one that tells whether the
// file is complete.
bool writeWorkbook(const QString &file, const QList<Cell> &cells)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Einrichtungen");
    for (const Cell &c : cells)
        if (c.isNumber)
            worksheet_write_number(ws, c.row, c.col, c.number, nullptr);
        else
            worksheet_write_string(ws, c.row, c.col, c.text, nullptr);
    return workbook_close(wb) == LXW_NO_ERROR;
}

// workbook() writes the sheet, the prompter hands its path to the import as the file the user
// chose, and directory() reads back what the import stored.
class StatDirectory : public ClientFixture
{
protected:
    StatDirectory() : ClientFixture(ClientSetup().strictMessages()) {}
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    QStringList directory()
    {
        // The stored data already uses the vertical bar between its parts, so the columns are
        // joined by another sign. Sorting by number makes the result independent of the order in
        // the sheet.
        return queryRows(db(), QStringLiteral("SELECT einrnr || '#' || regio || '#' || einrdata FROM "
                                              "sys.stateiba ORDER BY einrnr"));
    }
    QString workbook(const QList<Cell> &cells)
    {
        const QString file = dir.filePath(QStringLiteral("einrichtungen.xlsx"));
        EXPECT_TRUE(writeWorkbook(file, cells));
        return file;
    }
    // Hides the member of the same name in the base fixture; the workbook is deleted with it.
    QTemporaryDir dir;
};

TEST_F(StatDirectory, AWorkbookRebuildsTheDirectoryUntilARowWithoutANumber)
{
    ASSERT_TRUE(createStatDirectoryTable(db()));
    // An old entry that has to disappear, since the import replaces the directory and does not add
    // to it.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.stateiba VALUES ('999999', '09999999', 'alt')")));
    const QString file = workbook({
        {0, 0, "Gemeinde"},
        {0, 1, "Einrichtung"},
        // Numbers as the sheet holds them: the facility number of four digits gets two
        // leading zeros, the municipality part one.
        {1, 0, "", 62000, true},
        {1, 1, "", 4711, true},
        {1, 2, " Kita Sonne "},
        {1, 3, "Haus"},
        {1, 4, "2"},
        {1, 5, "am See"},
        {1, 6, "x"},
        {1, 7, "Hauptstr. 1"},
        {1, 8, "", 80331, true},
        {1, 9, "München"},
        {2, 0, "761000"},
        {2, 1, "815"},
        {2, 2, "Hort"},
        {2, 5, "Stadt"},
        {2, 7, "Parkweg 2"},
        {2, 8, "01067"},
        {2, 9, "Dresden"},
        // The first row without a number ends the list.
        {3, 2, "Leer"},
        {4, 0, "184000"},
        {4, 1, "", 99, true},
    });
    prompter.expectOpenFile(file);
    prompter.expectMessage(QStringLiteral("2 Einrichtungen importiert"));
    EXPECT_TRUE(importStatAdressenXLS());
    // The number 62000 is filled up to 062000 and gets 09 in front, which gives 09062000. Columns
    // 3 to 5 become "Haus 2, am See", an empty cell leaves an empty part, and blanks around a name
    // are cut. Facility 99 is missing because the row above it has no number.
    EXPECT_EQ(directory(),
              (QStringList{"000815#09761000#Hort|Stadt||Parkweg 2|01067|Dresden",
                           "004711#09062000#Kita Sonne|Haus 2, am See|x|Hauptstr. 1|80331|München"}));
    EXPECT_EQ(prompter.messages(), QStringList{"2 Einrichtungen importiert"});

    // The box finds a facility read.
    txtstatregio box;
    box.show();
    // The box can take the focus and the keys only once its window is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.txtEinrNr->setFocus();
    // Typed without the leading zeros, the number still finds 000815.
    QTest::keyClicks(box.txtEinrNr, QStringLiteral("815"));
    QTest::keyClick(box.txtEinrNr, Qt::Key_Return);
    EXPECT_EQ(box.txtRegio->text(), QStringLiteral("09761000"));
    EXPECT_EQ(box.txtEinrInfo->text(), QStringLiteral("Hort Stadt, Dresden, Parkweg 2"));
}

TEST_F(StatDirectory, ASheetWithoutAFirstNumberEmptiesItAndNoFileLeavesIt)
{
    ASSERT_TRUE(createStatDirectoryTable(db()));
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.stateiba VALUES ('000001', '09162000', 'alt')")));
    // An empty name stands for a cancelled file dialog: the import returns false and the old entry
    // stays.
    prompter.expectOpenFile(QString());
    EXPECT_FALSE(importStatAdressenXLS());
    EXPECT_EQ(directory(), QStringList{"000001#09162000#alt"});

    // The first row below the heading has no number, so the list ends there and 4711 is never
    // reached. It still counts as a successful import of 0 rows, and the old entries are gone.
    const QString file = workbook({{0, 1, "Einrichtung"}, {1, 2, "Ohne Nummer"}, {2, 1, "", 4711, true}});
    prompter.expectOpenFile(file);
    prompter.expectMessage(QStringLiteral("0 Einrichtungen importiert"));
    EXPECT_TRUE(importStatAdressenXLS());
    EXPECT_EQ(directory(), QStringList());
}

} // namespace
} // namespace kita::test
