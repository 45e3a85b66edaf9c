/*
 * Moves the data catalogue between the system table syspdc and an Excel workbook, and rebuilds the
 * scripts made from it. Export writes 14 columns with a numbered spacer row before each table;
 * import reads the same columns by position, so both sides must change together. The running
 * number in column 1 steers the reader: the first row without one ends the data. An import checks
 * the whole workbook before the database is touched, then replaces the catalogue in one
 * transaction.
 */
#include "io/pdcworkbook.h"

#include "data/connection.h"
#include "data/session.h"
#include "data/sysids.h"
#include "io/fileformats.h"
#include "io/pdcgen.h"
#include "io/xlsxreader.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <xlsxwriter.h>

namespace kita {

namespace {

const QString kName = QStringLiteral("syspdc.xlsx");

QString sysTable()
{
    return QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".syspdc");
}

QString capitalized(const QString &name)
{
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1);
}

// A field row without a length takes the length its type always has.
int defaultLength(const QString &type)
{
    const QString t = type.trimmed().toUpper();
    if (t == u"L")
        return 1;
    if (t == u"I" || t == u"M")
        return 4;
    if (t == u"D" || t == u"T" || t == u"Y")
        return 8;
    // Other types, such as C or N, have no fixed length, so the length stays 0 as it came from the
    // sheet.
    return 0;
}

// A whole number of a cell: empty is 0; false for any other text or one beyond max.
bool cellNumber(const QString &text, int max, int &out)
{
    const QString t = text.trimmed();
    // Set before the text is looked at, so out is 0 for an empty cell and also after a refusal.
    out = 0;
    if (t.isEmpty())
        return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    // The range is tested before the cast, which keeps the conversion to an integer within bounds.
    // The last comparison refuses fractions: "12.0" gives 12, "2.5" is refused.
    if (!ok || d < 0 || d > max || d != double(qint64(d)))
        return false;
    out = int(d);
    return true;
}

} // namespace

QString pdcWorkbookFile()
{
    return QDir(pdcIncludeFolder()).filePath(kName);
}

// Builds the sheet under a temporary name and swaps it in only after a clean close, so a failed
// export leaves the old workbook in place. Headings fill sheet row 1. For a table row followed by
// one field row, row 2 is the spacer with number 1, the table stands in row 3 with number 2 and
// the field in row 4 with number 3.
bool writePdcWorkbook(const QString &file, const QList<PdcRow> &rows)
{
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    lxw_workbook *wb = workbook_new(QFile::encodeName(part).constData());
    if (!wb)
        return false;
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Tabelle1");
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *italic = workbook_add_format(wb);
    format_set_italic(italic);
    // The order must match the column numbers readPdcWorkbook uses, which goes by position and
    // does not look at the headings.
    const char *const heads[] = {"Nr",     "did",  "type",   "fnr",  "iname", "ftype",   "flength",
                                 "status", "expr", "fields", "name", "descr", "version", "chversion"};
    for (int c = 0; c < 14; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), heads[c], bold);
    int row = 1; // the sheet row last written, counted from 1
    const auto number = [&](int r) {
        worksheet_write_number(ws, lxw_row_t(r - 1), 0, double(r - 1), nullptr);
    };
    for (const PdcRow &p : rows) {
        const QString type = p.type.trimmed();
        // A spacer before each table, with only its running number.
        if (type == u"T")
            number(++row);
        ++row;
        lxw_format *fmt = type == u"T" ? bold : type == u"I" ? italic : nullptr;
        const lxw_row_t r = lxw_row_t(row - 1);
        // Entry i goes to column i + 1. Entries 2 and 5 are empty only to hold the places of fnr
        // and flength, which the loop writes as numbers.
        const QString texts[] = {p.did,  p.type,   QString(), p.iname, p.ftype,   QString(),  p.status,
                                 p.expr, p.fields, p.name,    p.descr, p.version, p.chversion};
        worksheet_write_number(ws, r, 0, double(row - 1), fmt);
        for (int i = 0; i < 13; ++i) {
            const lxw_col_t c = lxw_col_t(i + 1);
            if (i == 2 || i == 5) {
                const int n = i == 2 ? p.fnr : p.flength;
                // A zero is left out of the sheet and comes back as 0, since cellNumber reads an
                // empty cell that way. Bold and italic rows get a formatted blank instead, so that
                // their format runs through the whole row.
                if (n != 0)
                    worksheet_write_number(ws, r, c, n, fmt);
                else if (fmt)
                    worksheet_write_blank(ws, r, c, fmt);
                continue;
            }
            const QString t = texts[i].trimmed();
            if (!t.isEmpty())
                worksheet_write_string(ws, r, c, xmlText(t).toUtf8().constData(), fmt);
            else if (fmt)
                worksheet_write_blank(ws, r, c, fmt);
        }
        prompter().statusText(QStringLiteral("Datensätze ausgegeben"));
    }
    if (workbook_close(wb) != LXW_NO_ERROR) {
        QFile::remove(part);
        return false;
    }
    // The old file is removed first because QFile::rename does not replace an existing one.
    QFile::remove(file);
    return QFile::rename(part, file);
}

bool pdcDBF2XLS()
{
    const QString file = pdcWorkbookFile();
    if (QFile::exists(file) &&
        !MsgNoYes(QStringLiteral("Die Datei ") + kName +
                  QStringLiteral(" existiert bereits. Soll die Datei überschriben werden?")))
        return false;
    const QList<PdcRow> rows = storedPdcRows(true);
    // An empty catalogue stops here, before anything is written, so an existing workbook is not
    // replaced by one with headings only.
    if (rows.isEmpty())
        return false;
    QDir().mkpath(pdcIncludeFolder());
    prompter().statusOpen(QStringLiteral("SYSPDC-Export in Excel-Tabelle"),
                          QStringLiteral("Daten werden eingelesen..."));
    const bool ok = writePdcWorkbook(file, rows);
    prompter().statusText(QStringLiteral("Datensätze ausgegeben"));
    prompter().statusClose();
    if (!ok)
        return MsgErr(QStringLiteral("Die Datei ") + kName + QStringLiteral(" wurde nicht gefunden!"));
    ShellExec(file);
    return true;
}

// Gives either all usable rows or none: at the first unfit row the list is emptied and error names
// the sheet row and the column. It only reads the file, so the caller can still turn back without
// having changed the catalogue.
bool readPdcWorkbook(const QString &file, QList<PdcRow> &rows, QString &error)
{
    rows.clear();
    const XlsxCells sheet = readXlsxFirstSheet(file);
    if (!sheet.ok) {
        error = QStringLiteral("Die Datei ") + kName + QStringLiteral(" kann nicht gelesen werden!\r") +
                sheet.error;
        return false;
    }
    // Starts below the headings and runs until column 1 is empty, so rows under a gap in the
    // numbering are not read.
    for (int r = 2; !sheet.cell(r, 1).trimmed().isEmpty(); ++r) {
        const auto text = [&](int c) { return sheet.cell(r, c).trimmed(); };
        if (text(3).isEmpty())
            continue;
        PdcRow p;
        p.did = text(2);
        p.type = text(3);
        p.iname = text(5);
        p.ftype = text(6);
        p.status = text(8);
        p.expr = text(9);
        p.fields = text(10);
        p.name = text(11);
        p.descr = text(12);
        p.version = text(13);
        p.chversion = text(14);
        // What the catalogue table cannot hold makes the whole workbook unfit.
        QString bad;
        // The checks form one chain, so a row with several unfit cells is reported with the first
        // one only. The type cannot be empty here, as such rows were skipped above.
        if (!cellNumber(text(4), 999, p.fnr))
            bad = QStringLiteral("fnr");
        else if (!cellNumber(text(7), 9999, p.flength))
            bad = QStringLiteral("flength");
        else if (p.type.size() > 1 || !QStringLiteral("TFIJ").contains(p.type.toUpper()))
            bad = QStringLiteral("type");
        else if (p.did.size() > 3)
            bad = QStringLiteral("did");
        else if (p.iname.size() > 20)
            bad = QStringLiteral("iname");
        else if (p.ftype.size() > 1)
            bad = QStringLiteral("ftype");
        else if (p.status.size() > 4)
            bad = QStringLiteral("status");
        if (!bad.isEmpty()) {
            error = QStringLiteral("Zeile ") + QString::number(r) + QStringLiteral(" der Datei ") + kName +
                    QStringLiteral(" ist ungültig (") + bad +
                    QStringLiteral("). Es wurde nichts eingelesen.");
            rows.clear();
            return false;
        }
        if (p.type == u"F" && p.flength == 0)
            p.flength = defaultLength(p.ftype);
        // A missing name is built as in the listings: did "ku" and iname "kdnr" give "kuKdnr". The
        // length test has to follow, because a did of 3 and an iname of 20 characters can make a
        // name of 23, which is refused.
        if (p.name.isEmpty())
            p.name = p.did + capitalized(p.iname);
        if (p.name.size() > 20) {
            error = QStringLiteral("Zeile ") + QString::number(r) + QStringLiteral(" der Datei ") + kName +
                    QStringLiteral(" ist ungültig (name). Es wurde nichts eingelesen.");
            rows.clear();
            return false;
        }
        rows << p;
    }
    return true;
}

bool pdcXLS2DBF()
{
    const QString file = pdcWorkbookFile();
    if (!QFile::exists(file))
        return MsgErr(QStringLiteral("Die Datei ") + kName + QStringLiteral(" existiert nicht!"));
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    prompter().statusOpen(QStringLiteral("SYSPDC-Import aus Excel-Tabelle"),
                          QStringLiteral("Daten werden eingelesen..."));
    QList<PdcRow> rows;
    QString error;
    // Reading and checking finish before the transaction begins, so an unfit workbook never
    // empties the catalogue. The status window is closed before the message is shown, as on the
    // later ways out.
    if (!readPdcWorkbook(file, rows, error)) {
        prompter().statusClose();
        return MsgErr(error);
    }
    // Emptied and refilled in one step: a failure leaves the catalogue as it was.
    Connection &c = s->connection();
    Transaction tr(c, Connection::TransactionMode::Exclusive);
    bool ok = tr.isActive() && c.exec(QStringLiteral("DELETE FROM ") + sysTable());
    // A workbook without data rows asks for no ids; the 1 merely lets the check below pass. The
    // emptying is then committed, the catalogue ends up empty, and the function still returns true
    // after its message.
    const qint64 first = ok && !rows.isEmpty() ? NewIntSysIDBlock(QStringLiteral("SYSPDC"), rows.size()) : 1;
    ok = ok && first > 0;
    std::unique_ptr<Statement> st;
    if (ok) {
        st = c.prepare(
            QStringLiteral("INSERT INTO ") + sysTable() +
            QStringLiteral(" (idnr, did, type, fnr, iname, name, descr, ftype, flength, status, expr, "
                           "fields, gebversion, version, chversion) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        ok = st->isValid();
    }
    for (int i = 0; ok && i < rows.size(); ++i) {
        const PdcRow &p = rows.at(i);
        st->reset(true);
        ok = st->bindAll({Value(first + i), Value(p.did), Value(p.type), Value(p.fnr), Value(p.iname),
                          Value(p.name), Value::memo(p.descr), Value(p.ftype), Value(p.flength),
                          Value(p.status), Value::memo(p.expr), Value::memo(p.fields), Value(QString()),
                          Value(p.version), Value(p.chversion)}) &&
             st->exec();
        prompter().statusText(QStringLiteral("Datensätze eingelesen\r") + p.name);
    }
    // Destroys the statement, so that nothing prepared on the connection is open when the
    // transaction is committed or rolled back.
    st.reset();
    if (!ok || !tr.commit()) {
        // The error text is fetched before the rollback, which runs on the same connection and
        // could replace it. When the connection reports none, a general message is shown instead.
        const QString why = c.lastError();
        tr.rollback();
        prompter().statusClose();
        return MsgErr(why.isEmpty() ? QStringLiteral("SYSPDC konnte nicht geschrieben werden!") : why);
    }
    prompter().statusClose();
    if (rows.isEmpty())
        MsgInfo(QStringLiteral("Keine Daten eingelesen!"));
    else
        MsgInfo(QStringLiteral("Excel-Import wurde fertiggestellt.\r") + QString::number(rows.size()) +
                QStringLiteral(" Datensätze eingelesen"));
    return true;
}

void importPDC(bool withFiveColumns)
{
    // The scripts are made also after a refused import, from the catalogue as it is.
    pdcXLS2DBF();
    // Both branches make the same two SQL scripts and differ only in their order; the five-column
    // run also makes the second field table text further down. These generators read the stored
    // catalogue, so they must come after the import.
    if (withFiveColumns) {
        pdc2msSQL();
        pdc2mySQL();
    } else {
        pdc2mySQL();
        pdc2msSQL();
    }
    pdc2dbf();
    pdc2boctd();
    if (withFiveColumns)
        pdc2boctdn();
    MsgInfo(QStringLiteral("PDC wurde importiert und neue Skripte erstellt!"));
}

} // namespace kita
