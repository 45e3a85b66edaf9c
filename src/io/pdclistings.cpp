/*
 * Turns the column lists of SQLite tables into developer output: tab-separated structure texts,
 * lines of code to paste, catalogue rows and an Excel sheet. The listings follow one path: find
 * the table name, fetch its columns, build the text and hand it on. Code-making functions fetch
 * through codeColumns, which refuses a table holding a name that is no identifier. An empty column
 * list is the shared stop signal for no session, no name or no such table. Filling the catalogue
 * instead reads a folder's database over its own connection, then inserts the rows through the
 * current session in one transaction.
 */
#include "io/pdclistings.h"

#include "data/pdc.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "data/sysids.h"
#include "io/fileio.h"
#include "io/pdcgen.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <xlsxwriter.h>

namespace kita {

namespace {

const QChar kTab = u'\t';
const QChar kCr = u'\r';

// Changes only the first character and keeps the rest, so "kdnr" becomes "Kdnr". Catalogue names
// such as "kuKdnr" are put together with it.
QString capitalized(const QString &name)
{
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1);
}

// ASCII letters, digits and underscore, not starting with a digit: "kd_nr2" passes, "2kd" and
// "größe" do not. An empty name fails too, so callers that allow a blank name must test for that
// first.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

QString refusal(const QString &name)
{
    return QStringLiteral("Der Name '") + name + QStringLiteral("' ist kein gültiger Bezeichner.");
}

// A missing or closed session and a blank name give the same empty list, so callers test only for
// that. The name is trimmed and put in lower case here, which lets them pass what the developer
// typed.
QList<ColumnInfo> clientColumns(const QString &table)
{
    Session *s = currentSession();
    if (!s || !s->isOpen() || table.trimmed().isEmpty())
        return {};
    return s->connection().tableColumns(table.trimmed().toLower(), QStringLiteral("main"));
}

QStringList tablesOf(Connection &c, const QString &schema)
{
    QueryResult r;
    QStringList out;
    // In LIKE a bare underscore stands for any one character. The escape makes it literal, so only
    // SQLite's own sqlite_ tables drop out and a table named "sqlitex" would stay. The schema is
    // pasted into the text because SQL cannot bind an identifier as a parameter. A failed query
    // leaves the list empty.
    if (c.query(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE "
                               "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")
                    .arg(schema),
                {}, r))
        for (const auto &row : r.rows)
            out << row.value(0).toString();
    return out;
}

// A given name skips the question. A blank answer comes back as "", which clientColumns turns into
// an empty column list, so callers need no separate test for a cancelled prompt.
QString askTable(const QString &table)
{
    if (!table.trimmed().isEmpty())
        return table.trimmed();
    return prompter()
        .input(QStringLiteral("Bitte geben Sie den Namen der Tabelle ein!"), QString(), QString(), 40)
        .trimmed();
}

// Callers take an empty answer as a wish to leave the table out: fillPDC is then not called, and
// tStructurePDCText returns an empty text.
QString askId(const QString &table)
{
    return prompter()
        .input(QStringLiteral("Bitte geben Sie das ID für die Tabelle ") + table + QStringLiteral(" ein!"),
               QString(), QString(), 3)
        .trimmed();
}

// The columns of a table of the client database whose names can go into code.
QList<ColumnInfo> codeColumns(const QString &table)
{
    const QList<ColumnInfo> cols = clientColumns(table);
    // One unfit name drops the whole list, not just that column, so no partial code is made. The
    // message is shown here; callers see an empty list and stop without a second one.
    for (const ColumnInfo &c : cols)
        if (!isIdentifier(c.name)) {
            MsgErr(refusal(c.name));
            return {};
        }
    return cols;
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// A database in a folder, opened read and write for the developer tools.
bool openFolderDatabase(SqliteConnection &db, const QString &folder)
{
    const QString file = QDir(folder).filePath(QString::fromLatin1(Session::kDatabaseFile));
    // SQLite can create a missing database file when it opens one, so existence is tested first
    // and a wrongly chosen folder is reported instead of being given an empty database.
    if (QFile::exists(file) && db.open(file))
        return true;
    MsgErr(QStringLiteral("Datei ") + QDir::toNativeSeparators(file) +
           QStringLiteral("\rkann nicht geöffnet werden!"));
    return false;
}

} // namespace

// Mode "X", in either case and with blanks around it, gives lines marked T and F; any other mode
// gives a readable table under a heading. The final carriage return lets tStructureAllTables write
// the texts one after another without joining lines.
QString tStructureText(const QString &table, const QList<ColumnInfo> &columns, const QString &mode)
{
    QStringList lines;
    if (mode.trimmed().toUpper() == u"X") {
        // The id is taken from the table name itself, not asked for: "kunden" gives "ku". Tables
        // that share their first two letters therefore get the same id in this listing.
        const QString id = table.left(2).toLower();
        lines << QStringList({QStringLiteral("T"), id, table, table}).join(kTab);
        for (const ColumnInfo &c : columns) {
            const QString name = c.name.toLower();
            lines << QStringList({QStringLiteral("F"), id, name, name, QString(c.type),
                                  QString::number(c.width), QStringLiteral(" ")})
                         .join(kTab);
        }
    } else {
        lines << QStringLiteral("Tabelle: ") + table;
        lines << QStringList({QStringLiteral("Feldname"), QStringLiteral("Typ"), QStringLiteral("Länge"),
                              QStringLiteral("Beschreibung")})
                     .join(kTab);
        for (const ColumnInfo &c : columns)
            lines << QStringList(
                         {c.name.toLower(), QString(c.type), QString::number(c.width), QStringLiteral(" ")})
                         .join(kTab);
    }
    return lines.join(kCr) + kCr;
}

QString tStructurePDCText(const QString &alias, const QString &dataId, const QList<ColumnInfo> &columns)
{
    // The empty column list must be caught before first() below, which needs at least one element.
    // With alias "kunden", id "ku" and a first column "kdnr", the table line gets the name
    // "Kunden" and the fields item "kdnr", and the first field line gets the name "kuKdnr".
    if (dataId.isEmpty() || columns.isEmpty())
        return QString();
    const QString a = alias.toLower();
    const ColumnInfo &first = columns.first();
    QStringList lines;
    // The older ten-column layout: number, name, iname, expr, fields, did, type, fnr,
    // flength, ftype.
    lines << QStringList({QString(), capitalized(a), a, QStringLiteral("%d\\") + a, first.name.toLower(),
                          dataId, QStringLiteral("T"), QString(), QString(), QString(first.type)})
                 .join(kTab);
    for (const ColumnInfo &c : columns) {
        const QString name = c.name.toLower();
        lines << QStringList({QString(), dataId + capitalized(name), name, QString(), QString(), dataId,
                              QStringLiteral("F"), QString(), QString::number(c.width), QString(c.type)})
                     .join(kTab);
    }
    return lines.join(kCr) + kCr;
}

// Lists names of 11 characters and more; one of exactly 10 is left out. The heading and the blank
// line appear even when no name is long enough. There is no carriage return at the end, so
// allLongFields adds one between tables.
QString tLongFieldsText(const QString &table, const QList<ColumnInfo> &columns)
{
    QStringList lines{QStringLiteral("Tabelle: ") + table, QString()};
    for (const ColumnInfo &c : columns)
        if (c.name.size() > 10)
            lines << c.name.toLower();
    return lines.join(kCr);
}

QString tStructure(const QString &table, const QString &mode)
{
    const QString name = askTable(table);
    const QList<ColumnInfo> cols = clientColumns(name);
    // Returning here, before the clipboard is touched, keeps its present content when the prompt
    // was cancelled or the table has no columns.
    if (cols.isEmpty())
        return QString();
    const QString text = tStructureText(name.toLower(), cols, mode);
    putOnClipboard(text);
    return text;
}

QString tStructurePDC(const QString &alias)
{
    // The columns are fetched before the id is asked for, so the developer gets no question about
    // a table that has none.
    const QList<ColumnInfo> cols = clientColumns(alias);
    if (cols.isEmpty())
        return QString();
    return tStructurePDCText(alias, askId(alias.toLower()), cols);
}

QString tLongFields(const QString &table)
{
    const QString name = askTable(table);
    const QList<ColumnInfo> cols = clientColumns(name);
    if (cols.isEmpty())
        return QString();
    const QString text = tLongFieldsText(name.toLower(), cols);
    putOnClipboard(text);
    return text;
}

QString allLongFields()
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return QString();
    QString text;
    for (const QString &t : tablesOf(s->connection(), QStringLiteral("main")))
        text += tLongFieldsText(t, clientColumns(t)) + kCr;
    putOnClipboard(text);
    return text;
}

// Both object names may be blank, and only a name that was given is checked. With destination "a",
// source "b" and a column kdnr the line reads a.ds.set("kdnr", b.ds.value("kdnr")); and with a
// blank source the value is read from plain ds. After a refusal the comma expression shows the
// message and then returns the empty text.
QString getCopyFields(const QString &table, const QString &destination, const QString &source)
{
    for (const QString &n : {destination, source})
        if (!n.trimmed().isEmpty() && !isIdentifier(n.trimmed()))
            return MsgErr(refusal(n.trimmed())), QString();
    const QList<ColumnInfo> cols = codeColumns(table);
    if (cols.isEmpty())
        return QString();
    // Without a destination the lines start with the point, for a block over it.
    const QString from =
        source.trimmed().isEmpty() ? QStringLiteral("ds") : source.trimmed() + QStringLiteral(".ds");
    QStringList lines;
    for (const ColumnInfo &c : cols) {
        const QString f = quoted(c.name.toLower());
        lines << destination.trimmed() + QStringLiteral(".ds.set(") + f + QStringLiteral(", ") + from +
                     QStringLiteral(".value(") + f + QStringLiteral("));");
    }
    const QString text = lines.join(kCr) + kCr;
    putOnClipboard(text);
    MsgInfo(QStringLiteral("Feldauflistung wurde in die Zwischenablage kopiert!"));
    return text;
}

// Here the alias is required, because a blank one fails the identifier test. The separator follows
// the last field too: alias k with kdnr and name gives "k.kdnr, k.name, ".
QString getReportFields(const QString &table, const QString &alias)
{
    if (!isIdentifier(alias.trimmed()))
        return MsgErr(refusal(alias.trimmed())), QString();
    const QList<ColumnInfo> cols = codeColumns(table);
    if (cols.isEmpty())
        return QString();
    QString text;
    for (const ColumnInfo &c : cols)
        text += alias.trimmed() + u'.' + c.name.toLower() + QStringLiteral(", ");
    putOnClipboard(text);
    MsgInfo(text);
    return text;
}

QString getExportFields(const QString &table)
{
    const QList<ColumnInfo> cols = codeColumns(table);
    if (cols.isEmpty())
        return QString();
    QString text;
    // The semicolon ends a field rather than separating two, so the text also finishes with one:
    // "kdnr;name;".
    for (const ColumnInfo &c : cols)
        text += c.name.toLower() + u';';
    putOnClipboard(text);
    MsgInfo(text);
    return text;
}

QString getObjectInitFields(const QString &table, const QString &object)
{
    if (!isIdentifier(object.trimmed()))
        return MsgErr(refusal(object.trimmed())), QString();
    const QList<ColumnInfo> cols = codeColumns(table);
    if (cols.isEmpty())
        return QString();
    QStringList lines;
    for (const ColumnInfo &c : cols) {
        const QString f = quoted(c.name.toLower());
        // Columns of type C and M get a line that converts the cursor value to text and trims it.
        // Values of other types are passed on unchanged, so numbers and dates are not turned into
        // text.
        const bool text = c.type == u'C' || c.type == u'M';
        lines << object.trimmed() + QStringLiteral(".ds.set(") + f + QStringLiteral(", curKI.value(") + f +
                     (text ? QStringLiteral(").toString().trimmed());") : QStringLiteral("));"));
    }
    const QString text = lines.join(kCr) + kCr;
    putOnClipboard(text);
    MsgInfo(text);
    return text;
}

// The attribute name is written in upper case and the field name in lower case. The field's
// present value goes along as the second argument of xml.attribute: ds.set("kdnr",
// xml.attribute("KDNR", ds.value("kdnr")));
QString getXMLImpFields(const QString &table)
{
    const QList<ColumnInfo> cols = codeColumns(table);
    if (cols.isEmpty())
        return QString();
    QStringList lines;
    for (const ColumnInfo &c : cols) {
        const QString f = quoted(c.name.toLower());
        lines << QStringLiteral("ds.set(") + f + QStringLiteral(", xml.attribute(") +
                     quoted(c.name.toUpper()) + QStringLiteral(", ds.value(") + f + QStringLiteral(")));");
    }
    const QString text = lines.join(kCr) + kCr;
    putOnClipboard(text);
    return text;
}

namespace {

// The rows fillPDC makes of a table's columns.
QList<PdcRow> pdcRowsOf(const QString &alias, const QString &dataId, const QList<ColumnInfo> &cols)
{
    QList<PdcRow> rows;
    const QString a = alias.toLower();
    // Needs at least one column; fillPDC calls this only with a list that is not empty.
    const QString first = cols.first().name.toLower();
    PdcRow t;
    t.did = dataId;
    t.type = QStringLiteral("T");
    t.name = capitalized(a);
    t.descr = capitalized(a);
    t.iname = a;
    t.expr = QStringLiteral("%d\\") + a;
    t.fields = first;
    t.ftype = cols.first().type == u'I' ? QStringLiteral("N") : QString(cols.first().type);
    t.status = QStringLiteral("fo");
    rows << t;
    static const QStringList audit = {QStringLiteral("mnr"), QStringLiteral("anluser"),
                                      QStringLiteral("aenuser"), QStringLiteral("anldat"),
                                      QStringLiteral("aendat")};
    for (int i = 0; i < cols.size(); ++i) {
        const QString name = cols.at(i).name.toLower();
        PdcRow f;
        f.did = dataId;
        f.type = QStringLiteral("F");
        f.fnr = i + 1;
        f.name = dataId + capitalized(name);
        f.iname = name;
        f.descr = capitalized(name);
        f.ftype = QString(cols.at(i).type);
        f.flength = cols.at(i).width;
        if (i == 0 && cols.at(i).type == u'I')
            f.fields = QStringLiteral("auto_increment");
        if (i > 0 && !audit.contains(name))
            f.status = QStringLiteral("A");
        rows << f;
    }
    // The index rows start their own numbering at 1 and come after the fields. A table with 5
    // columns thus gives 8 rows: one table row, five field rows and two index rows.
    PdcRow pk;
    pk.did = dataId;
    pk.type = QStringLiteral("I");
    pk.fnr = 1;
    pk.name = dataId + capitalized(first);
    pk.iname = first;
    pk.ftype = QStringLiteral("P");
    pk.status = QStringLiteral("fo");
    PdcRow mnr;
    mnr.did = dataId;
    mnr.type = QStringLiteral("I");
    mnr.fnr = 2;
    mnr.name = dataId + QStringLiteral("Mnr");
    mnr.iname = QStringLiteral("mnr");
    mnr.status = QStringLiteral("o");
    rows << pk << mnr;
    return rows;
}

// Inserts all rows or reports an error. The ids are drawn as one block, so row i gets first + i
// and the catalogue keeps the order of the list. A transaction that did not start, a block start
// of 0 or less, or an invalid statement skips the loop.
bool appendPdcRows(const QList<PdcRow> &rows)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    Connection &c = s->connection();
    Transaction tr(c);
    const qint64 first = NewIntSysIDBlock(QStringLiteral("SYSPDC"), rows.size());
    auto st =
        c.prepare(QStringLiteral("INSERT INTO %1.syspdc (idnr, did, type, fnr, iname, name, descr, ftype, "
                                 "flength, status, expr, fields) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(QString::fromLatin1(Session::kSystemSchema)));
    bool ok = tr.isActive() && first > 0 && st->isValid();
    for (int i = 0; ok && i < rows.size(); ++i) {
        const PdcRow &p = rows.at(i);
        st->reset(true);
        ok = st->bindAll({Value(first + i), Value(p.did), Value(p.type), Value(p.fnr), Value(p.iname),
                          Value(p.name), Value::memo(p.descr), Value(p.ftype), Value(p.flength),
                          Value(p.status), Value::memo(p.expr), Value::memo(p.fields)}) &&
             st->exec();
    }
    // The dot matters: this destroys the statement, while st->reset(true) above only prepares it
    // for the next row. It happens before the commit because SQLite can refuse to commit while a
    // writing statement is still unfinished.
    st.reset();
    if (!ok || !tr.commit())
        return MsgErr(c.lastError());
    return true;
}

} // namespace

int fillPDC(const QString &alias, const QString &dataId, const QString &folder)
{
    const QString path = QDir(folder).filePath(alias.toLower());
    QList<ColumnInfo> cols;
    {
        SqliteConnection db;
        const QString file = QDir(folder).filePath(QString::fromLatin1(Session::kDatabaseFile));
        if (QFile::exists(file) && db.open(file))
            cols = db.tableColumns(alias.toLower(), QStringLiteral("main"));
    }
    // Counts field rows only: a table with 5 columns stores 8 rows and reports 5. A missing file,
    // an unknown table and a failed insert all leave it at 0, and the closing message is shown in
    // these cases too.
    int added = 0;
    if (!cols.isEmpty() && appendPdcRows(pdcRowsOf(alias, dataId, cols)))
        added = int(cols.size());
    MsgInfo(QString::number(added) + QStringLiteral(" Felder der Tabelle ") + QDir::toNativeSeparators(path) +
            QStringLiteral(" in das Dictionary hinzugefügt!"));
    return added;
}

void tablestoPDC()
{
    const QString folder =
        prompter().chooseFolder(QStringLiteral("Where are your DBFs?"), appContext().folder(u'd')).trimmed();
    if (folder.isEmpty())
        return;
    QStringList tables;
    {
        SqliteConnection db;
        if (!openFolderDatabase(db, folder))
            return;
        tables = tablesOf(db, QStringLiteral("main"));
    }
    tables.sort(Qt::CaseInsensitive);
    for (const QString &t : std::as_const(tables)) {
        const QString id = askId(t.toLower());
        if (!id.isEmpty())
            fillPDC(t, id, folder);
    }
}

void addTablesToPDC()
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return;
    // The table names come from the open session, in the order tablesOf gives them and unsorted.
    // The columns are then read by fillPDC from the database file in folder(u'd').
    for (const QString &t : tablesOf(s->connection(), QStringLiteral("main"))) {
        const QString id = askId(t);
        if (!id.isEmpty())
            fillPDC(t, id, appContext().folder(u'd'));
    }
}

bool pdcTableStruct2XLS(const QString &table)
{
    const QString name = askTable(table).toLower();
    const QList<ColumnInfo> cols = clientColumns(name);
    if (cols.isEmpty())
        return false;
    const QString target = QStringLiteral("syspdc-") + name + QStringLiteral(".xlsx");
    const QString file = QDir(pdcIncludeFolder()).filePath(target);
    if (QFile::exists(file) &&
        !MsgNoYes(QStringLiteral("Die Datei ") + target +
                  QStringLiteral(" existiert bereits. Soll die Datei überschrieben werden?")))
        return false;
    QDir().mkpath(pdcIncludeFolder());
    prompter().statusOpen(QStringLiteral("Struct-Export in Excel-Tabelle"),
                          QStringLiteral("Daten werden eingelesen..."));
    // The sheet is built under a temporary name, so an existing workbook stays untouched until the
    // new one has been closed without error.
    const QString part = file + QStringLiteral(".part");
    lxw_workbook *wb = workbook_new(QFile::encodeName(part).constData());
    bool ok = wb != nullptr;
    if (ok) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, "Tabelle1");
        // Columns 1 and 2 (running number, data id) stay for the developer to fill.
        for (int i = 0; i < cols.size(); ++i) {
            // The library counts rows and columns from 0, so the first field lands in sheet row 2,
            // where readPdcWorkbook starts reading. Columns 2 to 7 here are its columns 3 to 8:
            // type, fnr, iname, ftype, flength and status.
            const lxw_row_t r = lxw_row_t(i + 1);
            worksheet_write_string(ws, r, 2, "F", nullptr);
            worksheet_write_number(ws, r, 3, i + 1, nullptr);
            worksheet_write_string(ws, r, 4, cols.at(i).name.toLower().toUtf8().constData(), nullptr);
            worksheet_write_string(ws, r, 5, QString(cols.at(i).type).toUtf8().constData(), nullptr);
            worksheet_write_number(ws, r, 6, cols.at(i).width, nullptr);
            worksheet_write_string(ws, r, 7, "A", nullptr);
        }
        // Closing is what writes the file, so errors such as a full disk show up only here. It
        // also frees the workbook, which must not be used afterwards.
        ok = workbook_close(wb) == LXW_NO_ERROR;
    }
    if (ok) {
        // QFile::rename does not overwrite, so the old file has to go first.
        QFile::remove(file);
        ok = QFile::rename(part, file);
    }
    // Clears the temporary file after a failure; after a successful rename there is nothing left
    // under that name.
    QFile::remove(part);
    prompter().statusText(QStringLiteral("Datensätze ausgegeben"));
    prompter().statusClose();
    if (!ok)
        return MsgErr(QStringLiteral("Die Datei ") + target + QStringLiteral(" wurde nicht gefunden!"));
    return true;
}

bool tStructureAllTables(const QString &mode)
{
    const QString folder =
        prompter()
            .chooseFolder(QStringLiteral("Verzeichnis der Datenbank auswählen?"), appContext().folder(u'd'))
            .trimmed();
    if (folder.isEmpty())
        return false;
    const QString target =
        prompter().saveFile(QDir(appContext().folder(u'w')).filePath(QStringLiteral("files.txt")),
                            {QStringLiteral("TXT")}, QStringLiteral("Dateistruktur speichern unter"));
    if (target.trimmed().isEmpty())
        return false;
    SqliteConnection db;
    // The database is opened before the target file is created, so a folder without a usable
    // database leaves an existing target file as it was.
    if (!openFolderDatabase(db, folder))
        return false;
    QStringList tables = tablesOf(db, QStringLiteral("main"));
    tables.sort(Qt::CaseInsensitive);
    xfileio f;
    if (!f.create(target.trimmed()))
        return false;
    const QString m = mode.trimmed().toUpper();
    // The columns come from the chosen folder's database, not from the session as in the
    // single-table listings. Mode "P" asks for an id per table, and a blank answer adds nothing to
    // the file for that table.
    for (const QString &t : std::as_const(tables)) {
        const QList<ColumnInfo> cols = db.tableColumns(t, QStringLiteral("main"));
        if (m == u"P")
            f.write(tStructurePDCText(t, askId(t.toLower()), cols));
        else if (m == u"B")
            f.write(tBoStructureText(t.toLower(), cols));
        else
            f.write(tStructureText(t.toLower(), cols, mode));
    }
    return f.close();
}

} // namespace kita
