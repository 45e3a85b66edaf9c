// A row inserted into a sheet the way the spreadsheet program inserts one: the rows below
// move down with their cells, the formulas of the sheet follow them, and the
// new row takes the styles of the row above.
#include "io/calcdoc.h"
#include "support/xlsxreader.h"
#include "support/zipfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

TEST(CalcRows, InsertedRowMovesTheCellsAndFormulasBelowIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.xlsx"));
    xcalcdocument doc;
    ASSERT_TRUE(doc.newdocument());
    doc.setcell(1, 1, Value(QStringLiteral("Kopf")));
    doc.setcell(2, 1, Value(qint64(5)));
    doc.setcellbackcolor(2, 2, 0xFFFF00);
    doc.setcell(3, 1, Value(qint64(7)));
    doc.setcellformula(4, 1, QStringLiteral("=SUM(A2:A3)+Tabelle1!A3+$A$3"));
    ASSERT_TRUE(doc.savedocument(file));
    ASSERT_TRUE(doc.opendocument(file));
    doc.insertrow(3);
    doc.setcell(3, 1, Value(qint64(11)));
    ASSERT_TRUE(doc.savedocument(file));

    const XlsxSheet s = readXlsxSheet(file, QString());
    EXPECT_EQ(s.cell(2, 1), QStringLiteral("5"));
    EXPECT_EQ(s.cell(3, 1), QStringLiteral("11"));
    EXPECT_EQ(s.cell(4, 1), QStringLiteral("7"));
    const QString xml = QString::fromUtf8(readZipPart(file, "xl/worksheets/sheet1.xml"));
    // The sum keeps its range above the new row and follows the row that moved; a
    // reference written with the sheet's name is left as written.
    EXPECT_TRUE(xml.contains(QStringLiteral("SUM(A2:A4)+Tabelle1!A3+$A$4"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<c r=\"A5\""))) << xml.toStdString();
    // The new row has the coloured cell of the row above.
    // (The writer keeps no fixed order of a cell's attributes.)
    auto styleOf = [&xml](const char *cell) {
        const QRegularExpression c(
            QStringLiteral("<c (?=[^>]*r=\"%1\")[^>]*s=\"(\\d+)\"").arg(QLatin1String(cell)));
        return c.match(xml).captured(1);
    };
    ASSERT_FALSE(styleOf("B2").isEmpty()) << xml.toStdString();
    EXPECT_EQ(styleOf("B3"), styleOf("B2")) << xml.toStdString();
}
