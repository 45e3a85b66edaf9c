#include "admin/directoryimports.h"

#include "data/catalogue.h"
#include "data/connection.h"
#include "data/services_tables.h"
#include "data/session.h"
#include "io/xlsxreader.h"
#include "util/escape.h"

namespace kita {

namespace {

QString postcodetable()
{
    return QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".sysplz2");
}

// A cell read as a number: 0 when it holds none.
double numberOf(const QString &cell)
{
    bool ok = false;
    const double d = cell.trimmed().toDouble(&ok);
    return ok ? d : 0;
}

// The digits of a whole number the workbook may have written with decimals ("8001.0").
QString wholeDigits(const QString &cell)
{
    const QString t = cell.trimmed();
    const qsizetype dot = t.indexOf(u'.');
    return digitsOf(dot < 0 ? t : t.left(dot));
}

} // namespace

int fillPostcodeDirectory(Connection &c, const XlsxCells &sheet, const std::function<void(int)> &progress)
{
    registerServiceTables();
    const QString schema = QString::fromLatin1(Session::kSystemSchema);
    const TableDef *def = Catalogue::instance().table(QStringLiteral("sysplz2"));
    if (!def ||
        (!c.tableExists(QStringLiteral("sysplz2"), schema) && !Catalogue::createTable(c, *def, schema)))
        return -1;
    // The old rows go only together with the arrival of the new ones.
    Transaction t(c, Connection::TransactionMode::Immediate);
    if (!t.isActive() || !c.exec(QStringLiteral("DELETE FROM ") + postcodetable()))
        return -1;
    int n = 0;
    for (int row = 2; numberOf(sheet.cell(row, 3)) > 0; ++row) {
        if (!c.exec(QStringLiteral("INSERT INTO ") + postcodetable() +
                        QStringLiteral(" (idnr, plz, ort, land) VALUES (?, ?, ?, ?)"),
                    {Value(qint64(n + 1)), Value(wholeDigits(sheet.cell(row, 3)).rightJustified(5, u'0')),
                     Value(sheet.cell(row, 1).trimmed()), Value(sheet.cell(row, 2).trimmed())}))
            return -1;
        ++n;
        if (progress)
            progress(n);
    }
    return t.commit() ? n : -1;
}

} // namespace kita
