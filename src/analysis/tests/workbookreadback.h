/*
 * Runs LibreOffice headless to turn a workbook into CSV files in a temporary directory and parses
 * them into texts a test can look up by position. officeSheets drives the run and passes the text
 * of each requested sheet to parseCsv; OfficeSheet then answers the lookups. A missing program, a
 * timeout or an unread sheet shows only as absent entries, so a test has to check that its sheet
 * is there.
 */
#pragma once

// What LibreOffice reads from a workbook the program wrote: every sheet converted to CSV
// by LibreOffice itself, as rows of cell texts counted from 1 as on the sheet.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace kita::test {

struct OfficeSheet
{
    QList<QStringList> rows;
    // A position outside the sheet, or past the end of a short row, gives a null QString instead
    // of an out-of-range access.
    QString cell(int row, int column) const
    {
        if (row < 1 || row > rows.size())
            return QString();
        const QStringList &r = rows.at(row - 1);
        return column >= 1 && column <= r.size() ? r.at(column - 1) : QString();
    }
};

inline QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote inside quotes is one literal quote. It is tested before the closing
            // quote and skips its partner, so "a""b" is read as a"b.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\n') {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else if (c != u'\r') {
            // A carriage return is dropped only outside quotes, so CRLF ends a row just as LF
            // does.
            cell += c;
        }
    }
    // Keeps a last row that has no line break; after a final line break both are empty and no
    // extra row appears.
    if (!cell.isEmpty() || !row.isEmpty())
        rows << (row << cell);
    return rows;
}

// Every sheet by name; empty when LibreOffice is missing or could not read the file.
inline QHash<QString, OfficeSheet> officeSheets(const QString &file, const QStringList &names)
{
    QHash<QString, OfficeSheet> out;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return out;
    // A profile of its own keeps the run apart from the user's LibreOffice. The process is
    // declared last, so it is destroyed before the directories are removed.
    QTemporaryDir profile, dir;
    QProcess p;
    p.start(soffice,
            {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
             QStringLiteral("--convert-to"),
             QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
             QStringLiteral("--outdir"), dir.path(), file});
    // Waits up to three minutes; a program that failed to start also ends here.
    if (!p.waitForFinished(180000))
        return out;
    const QString base = QFileInfo(file).completeBaseName();
    for (const QString &name : names) {
        QFile csv(QDir(dir.path()).filePath(base + u'-' + name + QStringLiteral(".csv")));
        // With one requested sheet, book-Blatt1.csv is tried first and then plain book.csv.
        if (names.size() == 1 && !csv.exists())
            csv.setFileName(QDir(dir.path()).filePath(base + QStringLiteral(".csv")));
        if (csv.open(QIODevice::ReadOnly))
            out.insert(name, OfficeSheet{parseCsv(QString::fromUtf8(csv.readAll()))});
    }
    return out;
}

} // namespace kita::test
