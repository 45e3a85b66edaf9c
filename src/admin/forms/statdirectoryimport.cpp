/*
 * Rebuilds the table stateiba from the first sheet of a workbook. importStatAdressenXLS needs an
 * open session, checks that the database can be locked for writing, asks for the file and reads it
 * completely before it hands the cells to fillStatDirectory. That function creates the table if
 * necessary and replaces its rows in one transaction, so the old rows go only when the new ones
 * are committed.
 */
#include "admin/forms/statdirectoryimport.h"

#include "data/catalogue.h"
#include "data/connection.h"
#include "data/session.h"
#include "io/xlsxreader.h"
#include "ui/forms/statusforms.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace kita {

namespace {

const QString kTable = QStringLiteral("stateiba");

QString schema()
{
    return QString::fromLatin1(Session::kSystemSchema);
}

QString table()
{
    return schema() + u'.' + kTable;
}

TableDef statDirectoryDef()
{
    TableDef t;
    t.name = kTable;
    t.scope = TableScope::System;
    t.fields = {FieldDef{QStringLiteral("einrnr"), u'C', 6}, FieldDef{QStringLiteral("regio"), u'C', 8},
                FieldDef{QStringLiteral("einrdata"), u'M'}};
    return t;
}

// A cell as text: a whole number the workbook wrote with decimals ("4711.0") without them.
QString textOf(const QString &cell)
{
    // "4711." becomes "4711" as well, while "4711.5" does not match and stays as it is.
    static const QRegularExpression wholeWithDecimals(QStringLiteral("^(\\d+)\\.0*$"));
    const QString t = cell.trimmed();
    const QRegularExpressionMatch m = wholeWithDecimals.match(t);
    return m.hasMatch() ? m.captured(1) : t;
}

QString joined(const QString &a, const QString &b, const QString &sep)
{
    // The separator appears only between two parts that are not empty: "A" and "" give "A",
    // without a trailing comma or blank.
    const QString x = a.trimmed(), y = b.trimmed();
    return x.isEmpty() ? y : y.isEmpty() ? x : x + sep + y;
}

const QString kNotExclusive =
    QStringLiteral("Einrichtungsdatei für die Statistik kann nicht exclusiv geöffnet werden!");

} // namespace

bool createStatDirectoryTable(Connection &c)
{
    return c.tableExists(kTable, schema()) || Catalogue::createTable(c, statDirectoryDef(), schema());
}

int fillStatDirectory(Connection &c, const XlsxCells &sheet, const std::function<void(int)> &progress)
{
    if (!createStatDirectoryTable(c))
        return -1;
    Transaction t(c, Connection::TransactionMode::Immediate);
    if (!t.isActive() || !c.exec(QStringLiteral("DELETE FROM ") + table()))
        return -1;
    int n = 0;
    // Row 1 is skipped as the heading. The first row without a number above 0 in column 2 ends the
    // loop, so rows below a gap are not read.
    for (int row = 2; digitsOf(textOf(sheet.cell(row, 2))).toLongLong() > 0; ++row) {
        const auto cell = [&](int col) { return sheet.cell(row, col).trimmed(); };
        // An empty cell keeps its place, so there are six items in each row and a reader can go by
        // position.
        const QStringList data{
            cell(3),
            joined(joined(cell(4), cell(5), QStringLiteral(" ")), cell(6), QStringLiteral(", ")),
            cell(7),
            cell(8),
            textOf(cell(9)),
            cell(10)};
        // Padding fills up but does not cut: "4711" is stored as "004711", and a region "1234" as
        // "09001234", which fills the 8 characters of regio.
        if (!c.exec(QStringLiteral("INSERT INTO ") + table() +
                        QStringLiteral(" (einrnr, regio, einrdata) VALUES (?, ?, ?)"),
                    {Value(digitsOf(textOf(cell(2))).rightJustified(6, u'0')),
                     Value(QStringLiteral("09") + digitsOf(textOf(cell(1))).rightJustified(6, u'0')),
                     Value(data.join(u'|'))}))
            return -1;
        ++n;
        if (progress)
            progress(n);
    }
    return t.commit() ? n : -1;
}

bool importStatAdressenXLS()
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    Connection &c = s->connection();
    // The directory is rebuilt only while nobody else writes the definitions.
    if (!c.begin(Connection::TransactionMode::Immediate))
        return MsgInfo(kNotExclusive);
    // The transaction was only a probe. It ends here so that no lock is held while the user picks
    // a file; fillStatDirectory begins its own.
    c.rollback();
    const QString file = prompter().openFile(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), {QStringLiteral("xlsx")},
        QStringLiteral("Statistikverzeichnis der Einrichtungen"));
    if (file.isEmpty())
        return false;
    const XlsxCells sheet = readXlsxFirstSheet(file);
    if (!sheet.ok)
        return MsgInfo(sheet.error);
    xstatusform status;
    status.setCaption(QStringLiteral("Daten aus Exceltabelle importieren"));
    status.showNow();
    const int n = fillStatDirectory(c, sheet, [&status](int count) {
        if (count % 100 == 0)
            status.setText(QString::number(count) + QStringLiteral(" Einrichtungen importiert"));
    });
    status.hide();
    if (n < 0)
        return MsgInfo(kNotExclusive);
    MsgInfo(QString::number(n) + QStringLiteral(" Einrichtungen importiert"));
    return true;
}

} // namespace kita
