/*
 * Writes the rows of a report cursor to a workbook, an XML file or a CSV file, and hands out the
 * e-mail addresses of such a cursor as text files or through the clipboard. CreateCSVDatei() takes
 * field list, separators and fixed cells from the report definition, loads the rows and passes
 * them to one of three writers by the extension of the output file. The writers call resetlfdnr(),
 * build one RowTagContext over the rows and move rows.current through them while expressions are
 * evaluated. doSerienEMail() shares just the loading of the rows with them.
 */
#include "reports/fileoutput.h"

#include "app/xoptions.h"
#include "data/session.h"
#include "io/calcdoc.h"
#include "io/csvfile.h"
#include "io/listexport.h"
#include "io/safefile.h"
#include "io/xmlfile.h"
#include "reports/auswert.h"
#include "reports/reportsettings.h"
#include "reports/rowscope.h"
#include "reports/rowtags.h"
#include "reports/xreport.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QClipboard>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>

namespace kita {

namespace {

// Used in two ways: for a column, name is the heading or XML element and expr the expression of
// the value; for a fixed cell of a workbook, name holds the cell's address instead.
struct Item
{
    QString name;
    QString expr;
};

// Items of "a|b" separated by sep; a missing expression is the name itself. Line
// breaks of the stored text read as blanks.
QList<Item> items(const QString &text, const QString &sep)
{
    QList<Item> out;
    QString t = text;
    // The pair goes first, so that a Windows line end becomes one blank and not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    for (const QString &raw : t.split(sep)) {
        const QString item = raw.trimmed();
        // Empty items are dropped, so a separator at the end of the list adds no column:
        // "Name|ki.name;Vorname;" gives two items, the second with Vorname as both name and
        // expression.
        if (item.isEmpty())
            continue;
        // The first bar alone divides; further bars stay in the expression, so "a|b|c" reads as
        // name "a" and expression "b|c".
        const qsizetype bar = item.indexOf(u'|');
        out << Item{bar < 0 ? item : item.left(bar).trimmed(), bar < 0 ? item : item.mid(bar + 1).trimmed()};
    }
    return out;
}

// False without an open session as well as on a failed load. Callers treat both as a cursor
// without rows.
bool loadRows(CursorRows &rows, const QString &cursor)
{
    Session *s = currentSession();
    return s && s->isOpen() && rows.load(s->connection(), cursor);
}

void openWithProgram(const QString &file)
{
    appContext().openUrl(QUrl::fromLocalFile(file).toString());
}

// The name itself while no file has it, else the first "<name>_<n>.<ext>" (n from 2) free.
QString freeNumberedName(const QString &path)
{
    if (!QFileInfo::exists(path))
        return path;
    // Only the last extension is cut off, and by length, so that the folder in front stays as it
    // was given: with "liste.xlsx" and "liste_2.xlsx" present the result is "liste_3.xlsx".
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString stem = path.left(path.size() - suffix.size());
    for (int n = 2;; ++n) {
        const QString candidate = stem + u'_' + QString::number(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Runs in a fixed order: find the form, settle the target name, open a workbook, fill fixed cells,
// heading and rows, save, show. Each return comes after statusClose(), since CreateCSVDatei() has
// already opened the status display; a new early exit has to do the same.
bool spreadsheetOutput(xreport &report, const QString &file, const QList<Item> &fields,
                       const QList<Item> &fixed, bool heading, CursorRows &rows)
{
    // The workbook the list fills: one of the name in the folder, else the installation's own
    // form, else the one shipped with the program.
    QString form = file;
    // The form is looked up under the name as given, before a date pattern in it is replaced, so a
    // form for dated lists carries the pattern in its own file name.
    if (!QFileInfo::exists(form)) {
        const QString sys = validatePath(appContext().path(Folder::Sys));
        form = nativePath(sys + QStringLiteral("base\\xls\\") + QFileInfo(file).fileName());
        if (!QFileInfo(form).isFile()) {
            // Paths under ":/reports/xls/" can be found only after the resources are registered,
            // so this call has to come before the isFile() test below.
            registerReportResources();
            form = QStringLiteral(":/reports/xls/") + QFileInfo(file).fileName();
        }
    }
    if (!QFileInfo(form).isFile()) {
        prompter().statusClose();
        return MsgInfo(QStringLiteral("Excel-Datei ") + file + QStringLiteral(" wurde nicht gefunden!"));
    }
    QString target = file;
    // The pattern is matched in all lower or all upper case. A dated target differs from the
    // form's name, so such a list goes through the copy below and leaves its form unchanged.
    if (target.contains(QStringLiteral("jjjjmmtt")) || target.contains(QStringLiteral("JJJJMMTT"))) {
        QString dated = target;
        const QString day = appContext().today().toString(QStringLiteral("yyyyMMdd"));
        dated.replace(QStringLiteral("jjjjmmtt"), day).replace(QStringLiteral("JJJJMMTT"), day);
        // A list of the same day and name stands already (an earlier list, another client's,
        // one the user has edited): it stays, and this one takes a free name with a number.
        target = freeNumberedName(dated);
        if (target != dated)
            MsgInfo(QStringLiteral("Die Excel-Datei ") + QDir::toNativeSeparators(dated) +
                    QStringLiteral(" besteht bereits und bleibt unverändert. Die Liste wird in der Datei ") +
                    QDir::toNativeSeparators(target) + QStringLiteral(" ausgegeben."));
    }
    // A form that is not the file itself is read from a copy of its own (a resource cannot be
    // opened as an archive) and the filled workbook is written under the list's name only
    // once it is complete: nothing is left under the form's name beside it, nor half a list.
    QTemporaryDir copyDir;
    // Without a date pattern and with a workbook of that name in the folder, form and target are
    // equal: that workbook is opened in place and filled again. In the other cases opened points
    // into copyDir, which is declared before doc and so is removed after doc has been destroyed.
    QString opened = target;
    if (form != target) {
        opened = copyDir.filePath(QStringLiteral("form.xlsx"));
        // A file copied out of the Qt resources is read-only, hence the added write permission; if
        // it cannot be set, the run ends here like a failed copy.
        if (!copyDir.isValid() || !QFile::copy(form, opened) ||
            !QFile(opened).setPermissions(QFile(opened).permissions() | QFileDevice::WriteOwner)) {
            prompter().statusClose();
            return MsgErr(QStringLiteral("Die Excel-Datei ") + QDir::toNativeSeparators(target) +
                          QStringLiteral(" konnte nicht angelegt werden!"));
        }
    }
    // The template parameter reads "sheet,row,column": "Liste,3,2" starts at row 3, column 2 of
    // the sheet Liste. A missing or non-numeric number converts to 0 and is raised to 1, the first
    // row or column.
    const QString sheet = GetParam(report.ctemplatefile, 1, QStringLiteral(",")).trimmed();
    const int firstRow =
        std::max(1, GetParam(report.ctemplatefile, 2, QStringLiteral(",")).trimmed().toInt());
    const int firstCol =
        std::max(1, GetParam(report.ctemplatefile, 3, QStringLiteral(",")).trimmed().toInt());
    const QString program = xoffice::calcName();
    prompter().statusOpen(QStringLiteral("Tabelle ausgeben"),
                          program + QStringLiteral(" wird im Hintergrund gestartet..."));
    if (!xoffice::opencalc()) {
        prompter().statusClose();
        return false;
    }
    if (opened == target)
        QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
    xcalcdocument doc;
    if (!doc.opendocument(opened, sheet)) {
        prompter().statusClose();
        return doc.cerror.isEmpty() ? false : MsgErr(doc.cerror);
    }
    prompter().statusText(QStringLiteral("Datenfelder werden übertragen..."));
    resetlfdnr();
    // The fixed cells are evaluated before the row loop, so the position has to stand on the first
    // row here. The context is built once and serves the whole run, while the loop below moves
    // rows.current.
    rows.current = 0;
    const RowTagContext ctx(rows);
    // Fixed cells may show values of the first row.
    for (const Item &f : fixed) {
        const QString &cell = f.name;
        const QString &expr = f.expr;
        // setXLSCell() and setXLSRange() get no document as an argument; they work on the one set
        // here. It is cleared after each cell, so that no pointer to the local doc outlives this
        // function.
        xoffice::setcalc(&doc);
        // A comma marks a row and column pair: "3,2" is row 3, column 2. Anything else goes to
        // setXLSRange() as the name of a range.
        if (cell.contains(u',')) {
            const int r = GetParam(cell, 1, QStringLiteral(",")).trimmed().toInt();
            const int c = GetParam(cell, 2, QStringLiteral(",")).trimmed().toInt();
            setXLSCell(r, c, expr, report.cdataid, ctx);
        } else {
            setXLSRange(cell, expr, report.cdataid, ctx);
        }
        xoffice::setcalc(nullptr);
    }
    int row = firstRow;
    // The heading takes the first row itself and pushes the data down by one: with firstRow 3 the
    // names stand in row 3 and the first record in row 4.
    if (heading) {
        for (int i = 0; i < fields.size(); ++i)
            doc.setcell(row, firstCol + i, Value(fields.at(i).name));
        ++row;
    }
    int n = 0;
    for (rows.current = 0; !rows.atEnd(); ++rows.current, ++row) {
        // Called once per row for its effect, the result being dropped. It belongs before the
        // fields and outside their loop, or the count would move with each column.
        getlfdnr();
        for (int i = 0; i < fields.size(); ++i)
            writeCellExpression(doc, row, firstCol + i, fields.at(i).expr, report.cdataid, ctx);
        prompter().statusText(QString::number(++n) + QStringLiteral(" Zeilen in Excel-Tabelle eingefügt"));
    }
    // The program writes the document itself, so the filled copy is saved before
    // the spreadsheet program shows it.
    const bool ok = doc.savedocument(target);
    prompter().statusClose();
    if (!ok)
        return MsgErr(QStringLiteral("Die Ausgabedatei '") + target +
                      QStringLiteral("' konnte nicht erstellt werden!"));
    return xoffice::showcalcdocument(target);
}

// The file is written under its name in lower case; an old file of the name as given
// goes once the new one is complete (one file on a folder that ignores case).
void removeOtherSpelling(const QString &file, const QString &target, bool written)
{
    // On a folder that ignores case, "Export.CSV" and "export.csv" are one file; without comparing
    // the canonical paths the file just written would be deleted here.
    if (written && file != target && QFileInfo::exists(file) && !QFileInfo(file).isDir() &&
        QFileInfo(file).canonicalFilePath() != QFileInfo(target).canonicalFilePath())
        QFile::remove(file);
}

// Shares the row loop of the other writers but takes neither heading nor subject; the names of the
// fields become the elements of each entry, in upper case.
bool xmlOutput(xreport &report, const QString &file, const QList<Item> &fields, CursorRows &rows)
{
    const QString target = QFileInfo(file).dir().filePath(QFileInfo(file).fileName().toLower());
    // The writer makes the file beside the old one and moves it into its place, so a
    // failed run keeps the old file.
    xfilexml xml;
    if (!xml.create(target)) {
        prompter().statusClose();
        return false;
    }
    prompter().statusOpen(QStringLiteral("Daten im XML-Format ausgeben"),
                          QStringLiteral("Datei wird erzeugt"));
    // The parts are separated by a semicolon here, not by a comma as for a workbook: "kinder;kind"
    // gives the root KINDER and one element KIND per row.
    const QString root = GetParam(report.ctemplatefile, 1, QStringLiteral(";")).trimmed().toUpper();
    const QString element = GetParam(report.ctemplatefile, 2, QStringLiteral(";")).trimmed().toUpper();
    xml.beginnode(root);
    resetlfdnr();
    const RowTagContext ctx(rows);
    int n = 0;
    for (rows.current = 0; !rows.atEnd(); ++rows.current) {
        xml.beginnode(element);
        getlfdnr();
        for (const Item &f : fields)
            xml.addelement(f.name.toUpper(), Value(getTag(f.expr, report.cdataid, ctx)));
        xml.endnode(element);
        prompter().statusText(QString::number(++n) + QStringLiteral(" Einträge im XML-Format ausgegeben"));
    }
    xml.endnode(root);
    // Only the result of close() tells whether the new file is in place, so the old spelling may
    // be removed only after it.
    const bool ok = xml.close();
    removeOtherSpelling(file, target, ok);
    prompter().statusClose();
    if (ok)
        MsgInfo(QString::number(n) + QStringLiteral(" Einträge ausgegeben"));
    return ok;
}

// The subject is read by position: character 1 is the quote, 2 the field separator, 4 an "8" for
// UTF-8. Character 3 separates the items of the field list and is used by the caller. So the
// subject ";;8 with a leading double quote before it would be one character too long; the quote
// itself counts as the first.
bool csvOutput(xreport &report, const QString &file, const QString &subject, const QList<Item> &fields,
               bool heading, CursorRows &rows)
{
    const QString target = QFileInfo(file).dir().filePath(QFileInfo(file).fileName().toLower());
    xfilecsv csv;
    // A blank or missing first character means that fields are written without a quote.
    const QChar quote = subject.size() > 0 ? subject.at(0) : QChar(u' ');
    csv.cfieldborder = quote == u' ' ? QString() : QString(quote);
    // The separator as it stands, a blank included; a subject that never got one has none.
    csv.cfieldseperator = subject.size() > 1 ? QString(subject.at(1)) : QString();
    csv.lutf8format = subject.size() > 3 && subject.at(3) == u'8';
    if (!csv.create(target)) {
        prompter().statusClose();
        return false;
    }
    if (heading) {
        for (const Item &f : fields)
            csv.addfield(Value(f.name));
        csv.write();
    }
    resetlfdnr();
    const RowTagContext ctx(rows);
    int n = 0;
    for (rows.current = 0; !rows.atEnd(); ++rows.current) {
        getlfdnr();
        for (const Item &f : fields)
            csv.addfield(Value(getTag(f.expr, report.cdataid, ctx)));
        // addfield() collects the values of one line and write() ends it, so it is called once per
        // row, after the last field.
        csv.write();
        prompter().statusText(QString::number(++n) + QStringLiteral(" Einträge im CSV-Format ausgegeben"));
    }
    const bool ok = csv.close();
    removeOtherSpelling(file, target, ok);
    prompter().statusClose();
    // An empty cursor still leaves a file, with the heading if one is wanted, and returns true,
    // but shows no message and opens no preview.
    if (ok && n > 0) {
        MsgInfo(QStringLiteral("Datei ") + target + QStringLiteral(" wurde erstellt.\rEs wurden ") +
                QString::number(n) + QStringLiteral(" Einträge ausgegeben!"));
        if (report.lpreview)
            openWithProgram(target);
    }
    return ok;
}

} // namespace

QString exportFileCaption(const QString &file)
{
    // QFileInfo splits at a backslash on Windows only. Without the replacement a dot in a folder
    // name could pass for the extension elsewhere: "a.b\liste" would have the suffix "b\liste".
    const QString ext = QFileInfo(QString(file).replace(u'\\', u'/')).suffix().toUpper();
    if (ext == u"XLS" || ext == u"XLSX")
        return QStringLiteral("Excel-Datei erstellen");
    if (ext == u"XML")
        return QStringLiteral("XML-Datei erstellen");
    return QStringLiteral("CSV-Datei erstellen");
}

// Opens the status display first, so each early return closes it again; after that the writer
// called last is responsible for closing it.
bool CreateCSVDatei(xreport &report)
{
    const Record &ds = report.definition();
    prompter().statusOpen(exportFileCaption(report.coutfile.trimmed()),
                          QStringLiteral("Datei wird geöffnet..."));
    const QString subject = ds.value(QStringLiteral("betreff")).toString();
    // A subject of fewer than three characters, or a blank in third place, falls back to ";". The
    // same separator cuts the field list and the fixed cells.
    const QString sep =
        subject.size() > 2 && subject.at(2) != u' ' ? QString(subject.at(2)) : QStringLiteral(";");
    const QList<Item> fields = items(ds.value(QStringLiteral("hauptteil")).toString(), sep);
    if (fields.isEmpty()) {
        prompter().statusClose();
        return MsgInfo(QStringLiteral("Keine Felder für CSV-Erstellung definiert!"));
    }
    const QString file = nativePath(transformPath(report.coutfile.trimmed()));
    if (report.coutfile.trimmed().isEmpty()) {
        prompter().statusClose();
        return false;
    }
    CursorRows rows;
    // A failed load ends in a fresh, empty set of rows, so nothing partly loaded is written, and
    // the export goes on without records.
    if (!loadRows(rows, report.creportalias))
        rows = CursorRows();
    const bool heading = istrue(ds.value(QStringLiteral("druckekopf")));
    const QString ext = QFileInfo(file).suffix().toUpper();
    if (ext == u"XLS" || ext == u"XLSX") {
        // Fixed cells are "cell|name|expression"; the name is the expression when
        // there is no third part.
        QList<Item> fixed;
        QString intro = ds.value(QStringLiteral("einleitung")).toString();
        intro.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
        for (const QString &raw : intro.split(sep)) {
            // Examples: "3,2|Stand|datum" puts the expression datum into row 3, column 2, and
            // "B1|Kita" puts Kita into B1. An entry without a bar has no content for its cell and
            // is skipped.
            const QStringList parts = raw.trimmed().split(u'|');
            if (raw.trimmed().isEmpty() || parts.size() < 2)
                continue;
            const QString name = parts.at(1).trimmed();
            fixed << Item{parts.at(0).trimmed(), parts.size() > 2 ? parts.at(2).trimmed() : name};
        }
        return spreadsheetOutput(report, file, fields, fixed, heading, rows);
    }
    if (ext == u"XML")
        return xmlOutput(report, file, fields, rows);
    return csvOutput(report, file, subject, fields, heading, rows);
}

QStringList doSerienEMail(const QString &cursor, bool toClipboard, bool toFiles, const QString &connectorIn,
                          const QString &folderIn, int packageSize)
{
    QStringList written;
    const QString folder = folderIn.trimmed().isEmpty() ? QString() : transformPath(folderIn.trimmed());
    // Files need both the wish and a folder; with an empty folder the file output is dropped
    // without a message.
    bool files = toFiles && !folder.isEmpty();
    if (files && !QFileInfo(nativePath(folder)).isDir()) {
        MsgInfo(QStringLiteral("Das Verzeichnis '") + folder +
                QStringLiteral("'für die Ausgabe der E-Mail-Adressen existiert nicht!\r\rDie E-Mail-Adressen "
                               "werden nur in die Zwischenablage kopiert!"));
        files = false;
    }
    QString connector = connectorIn;
    // The underscore stands for a blank, CR and LF for the control characters: ";_" becomes a
    // semicolon and a blank, ";CRLF" a semicolon and a line end. CR and LF are matched in upper
    // case only.
    connector.replace(u'_', u' ')
        .replace(QStringLiteral("CR"), QStringLiteral("\r"))
        .replace(QStringLiteral("LF"), QStringLiteral("\n"));
    CursorRows rows;
    QStringList addresses;
    if (loadRows(rows, cursor) && rows.hasColumn(QStringLiteral("email")))
        for (rows.current = 0; !rows.atEnd(); ++rows.current) {
            QString a = rows.column(QStringLiteral("email")).toString().left(150);
            // Trailing blanks and control characters go before the comparison, so that the same
            // address with and without padding counts once.
            while (!a.isEmpty() && (a.back().isSpace() || a.back().category() == QChar::Other_Control))
                a.chop(1);
            if (a.contains(u'@') && !addresses.contains(a))
                addresses << a;
        }
    if (addresses.isEmpty()) {
        MsgInfo(QStringLiteral("Keine E-Mail-Adressen vorhanden!"));
        return written;
    }
    // The order follows German rules whatever the locale of the machine, so umlauts sort beside
    // their base letters.
    QCollator german{QLocale(QLocale::German, QLocale::Germany)};
    std::sort(addresses.begin(), addresses.end(),
              [&](const QString &a, const QString &b) { return german.compare(a, b) < 0; });
    const QString dir = files ? validatePath(folder) : QString();
    // Returns the name even if writing failed; success shows in written, which takes a file only
    // after commit(). dir and name are joined without a separator, so dir has to end with one.
    auto writeFile = [&](const QString &name, const QString &text) {
        const QString file = nativePath(dir + name);
        // ANSI text without a line end after the last address, placed only when complete.
        SafeFile f(file);
        if (f.open() && f.write(text.toLatin1()) && f.commit())
            written << file;
        else
            MsgErr(QStringLiteral("Die Datei '") + file +
                   QStringLiteral("' konnte nicht geschrieben werden!\r") + f.errorString());
        return file;
    };
    auto clip = [](const QString &text) {
        if (QClipboard *c = QGuiApplication::clipboard())
            c->setText(text);
    };
    const int all = int(addresses.size());
    // A size of 0 or one that holds all addresses takes the single-file path below. With 45
    // addresses and a size of 20 the packages hold 20, 20 and 5, numbered 1 to 3.
    if (packageSize > 0 && packageSize < all) {
        int n = 0;
        for (int from = 0; from < all; from += packageSize) {
            const QStringList package = addresses.mid(from, packageSize);
            const QString text = package.join(connector);
            ++n;
            if (files)
                writeFile(QStringLiteral("emailadressen-%1.txt").arg(n), text);
            if (toClipboard) {
                // Each package replaces the one before it in the clipboard. The message in between
                // is the moment to paste it; the second of the packages above is announced as 21
                // to 40 of 45.
                clip(text);
                QString msg =
                    QStringLiteral("%1 E-Mail-Adressen (%2 bis %3 von %4) in die Zwischenablage kopiert!\r\r")
                        .arg(package.size())
                        .arg(from + 1)
                        .arg(from + package.size())
                        .arg(all);
                msg += package.mid(0, 16).join(u'\r');
                if (package.size() > 16)
                    msg += QStringLiteral("\r...");
                MsgInfo(msg);
            }
        }
        // The total is reported only if each package reached its file; a failed one has already
        // shown its own error.
        if (files && written.size() == n)
            MsgInfo(
                QStringLiteral("%1 E-Mail-Adressen in %2 Dateien wurden im Verzeichnis\r").arg(all).arg(n) +
                dir + QStringLiteral("\rausgegeben!"));
        return written;
    }
    const QString text = addresses.join(connector);
    if (files) {
        const QString file = writeFile(QStringLiteral("emailadressen.txt"), text);
        if (toClipboard)
            clip(text);
        // The name returned by writeFile() says nothing about success, so the message depends on
        // written.
        if (!written.isEmpty())
            MsgInfo(QString::number(all) + QStringLiteral(" E-Mail-Adressen wurden in die Datei\r") + file +
                    (toClipboard ? QStringLiteral("\rausgegeben und in die Zwischenablage kopiert!")
                                 : QStringLiteral("\rausgegeben!")));
    } else if (toClipboard) {
        clip(text);
        QString msg = all == 1 ? QStringLiteral("Eine E-Mail-Adresse in die Zwischenablage kopiert!")
                               : QString::number(all) +
                                     QStringLiteral(" E-Mail-Adressen in die Zwischenablage kopiert!");
        msg += QStringLiteral("\r\r") + addresses.mid(0, 13).join(u'\r');
        if (all > 13)
            msg += QStringLiteral("\r...");
        MsgInfo(msg);
    }
    return written;
}

void createSerienEMail(xreport &report)
{
    // The general report fields carry the dialog's options here: lpreview asks for the clipboard,
    // lexport for files, cformat is the connector, coutfile the folder and nexemplare the package
    // size.
    doSerienEMail(report.creportalias, report.lpreview, report.lexport, report.cformat, report.coutfile,
                  report.nexemplare);
}

void SerienEMail(const QString &cursor)
{
    const Value connectchar = opt::emailconnectchar.value();
    // Only a setting that is null gets the default, which doSerienEMail() turns into a semicolon
    // and a blank; a stored empty text stays empty.
    const QString connector = connectchar.isNull() ? QStringLiteral(";_") : connectchar.toString();
    const ReportSettingDefs &r = reportSettingDefs();
    const QString folder = contextText(r.emailexportpfad);
    const int size = int(contextNumber(r.emailexportanzahl));
    doSerienEMail(cursor, true, true, connector, folder, size);
}

} // namespace kita
