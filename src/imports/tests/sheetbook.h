#pragma once

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <xlsxwriter.h>

namespace kita::test {

// A workbook of named sheets; a cell whose text is a whole number is written as a number,
// as the finance and payroll systems export them, every other one as text.
inline void writeBook(const QString &file, const QList<QPair<QString, QList<QStringList>>> &sheets)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(file).constData());
    for (const auto &[name, rows] : sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, name.toUtf8().constData());
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                const QString &v = rows[r][c];
                bool number = false;
                const qint64 n = v.toLongLong(&number);
                if (v.isEmpty())
                    continue;
                if (number && !v.startsWith(u'0'))
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), double(n), nullptr);
                else
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toUtf8().constData(), nullptr);
            }
    }
    workbook_close(wb);
}

} // namespace kita::test
