/*
 * Keeps a table of cells, addressed from 1 over lists indexed from 0, and moves it between
 * delimited text, cursors and single values. Both loaders, strtoarray and cursortoarray, begin
 * with reset, which also drops the column letters, so letters have to be set after loading.
 * sqltoarray runs a query into a cursor and hands it to cursortoarray; the named arrays store a
 * query and go through sqltoarray at each refresh. The last part checks bracketed variables of a
 * text against the list filled by addvar and leaves the result in cnewvalue.
 */
#include "data/xarray.h"

#include "data/cursors.h"
#include "data/session.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/strings.h"

namespace kita {

void xarray::reset()
{
    // One cell stays in the list although rows and cols are 0; the range checks go by rows and
    // cols, so the cell methods do not reach it.
    cell = {{Value(QString())}};
    rows = 0;
    cols = 0;
    colformatstr.clear();
}

void xarray::setdimension(int rowCount, int colCount)
{
    if (rowCount < 1)
        return;
    if (colCount < 1)
        colCount = 1;
    cell.resize(rowCount);
    for (QList<Value> &r : cell) {
        // resize adds default values, not texts, so the places from the old width on are filled
        // here. From 2x2 to 3x3, rows 1 and 2 get one empty text each and the new row 3, whose old
        // width is 0, gets three.
        const qsizetype had = r.size();
        r.resize(colCount);
        for (qsizetype c = had; c < colCount; ++c)
            r[c] = Value(QString());
    }
    rows = rowCount;
    cols = colCount;
}

void xarray::setcell(const Value &value, int row, int col)
{
    if (row < 1 || row > rows || cols < 1)
        return;
    if (col < 1 || col > cols)
        col = 1;
    // The value's own type is lost here; getcell brings a type back only through the letter of the
    // column.
    cell[row - 1][col - 1] = Value(typetostr(value));
}

QString xarray::celltext(int row, int col) const
{
    if (row < 1 || row > rows || col < 1 || col > cols)
        return QString();
    const Value &v = cell.at(row - 1).at(col - 1);
    return v.isString() ? v.toString() : typetostr(v);
}

Value xarray::getcell(int row, int col) const
{
    if (row < 1 || row > rows || col < 1 || col > cols)
        return Value();
    // The letters may be fewer than the columns, for instance after setdimension has widened the
    // array; a missing letter counts as blank.
    const QChar letter = col <= colformatstr.size() ? colformatstr.at(col - 1) : QChar(u' ');
    const Value &v = cell.at(row - 1).at(col - 1);
    return letter == u' ' ? v : strtotype(v, letter);
}

QString xarray::getcellstr(int row, int col) const
{
    return celltext(row, col).trimmed();
}

void xarray::setcolformat(int col, QChar letter)
{
    if (col < 1 || col > cols)
        return;
    // Padding or cutting to cols first makes the place col - 1 exist. With 4 columns, "N" and the
    // letter D for column 3 give "N D ".
    colformatstr = colformatstr.leftJustified(cols, u' ', true);
    colformatstr[col - 1] = letter;
}

void xarray::setcolformatstr(const QString &letters)
{
    // The width must be set before: with cols at 0 all letters are cut off.
    colformatstr = letters.leftJustified(cols, u' ', true);
}

int xarray::findrow(const Value &value, int col) const
{
    if (col < 1 || col > cols)
        col = 1;
    // The value and the cells become text by the same conversion, so a number also finds a cell
    // that holds it as text.
    const QString wanted = (value.isString() ? value.toString() : typetostr(value)).trimmed();
    for (int r = 1; r <= rows; ++r)
        if (celltext(r, col).trimmed() == wanted)
            return r;
    return 0;
}

QString xarray::rowtostr(int row, const QString &coldelim) const
{
    if (row < 1 || row > rows || cols < 1)
        return QString();
    QStringList items;
    bool blank = true;
    for (int c = 1; c <= cols; ++c) {
        QString t = celltext(row, c);
        // A delimiter inside a cell would add a column when the text is read again, so it becomes
        // a blank. An empty delimiter is left out because it would match at every position.
        if (!coldelim.isEmpty())
            t.replace(coldelim, QStringLiteral(" "));
        blank = blank && t.trimmed().isEmpty();
        items << t;
    }
    return lignoreemptyrows && blank ? QString() : items.join(coldelim);
}

QString xarray::arraytostr(const QString &rowdelim, const QString &coldelim) const
{
    QString out;
    if (rows < 1 || cols < 1)
        return out;
    for (int r = 1; r <= rows; ++r) {
        QString t = rowtostr(r, coldelim);
        if (!rowdelim.isEmpty())
            t.replace(rowdelim, QStringLiteral(" "));
        // The rows "a", "" and "b" with "#" give "a#b" when empty rows are ignored, else "a##b".
        if (t.isEmpty() && lignoreemptyrows)
            continue;
        // Every row but the first is preceded by the delimiter, also when the first
        // was left out.
        out += (r > 1 ? rowdelim : QString()) + t;
    }
    return out;
}

void xarray::strtoarray(const QString &text, const QString &rowdelim, const QString &coldelim, int rowCount,
                        int colCount)
{
    reset();
    const int nrows = rowCount > 0 ? rowCount : GetParamCount(text, rowdelim);
    if (nrows < 1)
        return;
    // Without a given count the first row sets the width; surplus columns of later rows are not
    // read.
    const int ncols = colCount > 0 ? colCount : GetParamCount(GetParam(text, 1, rowdelim), coldelim);
    if (ncols < 1)
        return;
    setdimension(nrows, ncols);
    for (int r = 1; r <= nrows; ++r) {
        const QString line = GetParam(text, r, rowdelim);
        for (int c = 1; c <= ncols; ++c)
            cell[r - 1][c - 1] = Value(GetParam(line, c, coldelim).trimmed());
    }
}

bool xarray::cursortoarray(const QString &cursorName)
{
    reset();
    Session *s = currentSession();
    QueryResult r;
    if (!s || !s->isOpen() || !cursor::exists(s->connection(), cursorName) ||
        !cursor::read(s->connection(), cursorName, r) || r.isEmpty() || r.columns.isEmpty())
        return false;
    setdimension(r.size(), int(r.columns.size()));
    // Writes to the cells directly, since setcell would turn the values into texts.
    for (int i = 0; i < r.size(); ++i)
        for (int c = 0; c < cols; ++c)
            cell[i][c] = r.rows.at(i).value(c);
    return rows * cols > 0;
}

bool xarray::sqltoarray(const QString &select)
{
    reset();
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    const QString name = QStringLiteral("curToArray");
    if (!cursor::create(s->connection(), name, select))
        return false;
    // The result is kept while the cursor is dropped, which happens after a failed copy too,
    // because the next call uses the same name.
    const bool ok = cursortoarray(name);
    cursor::drop(s->connection(), name);
    return ok;
}

void xsdarray::set(const QString &name, const QString &select)
{
    Entry &e = m_entries[key(name)];
    // The query must be stored before reset, which runs it from the entry.
    e.sql = select;
    reset(name);
}

void xsdarray::reset(const QString &name)
{
    auto it = m_entries.find(key(name));
    if (it == m_entries.end())
        return;
    it->len = it->a.sqltoarray(it->sql) ? it->a.rows : 0;
}

const xsdarray::Entry &xsdarray::get(const QString &name) const
{
    // Static because a reference to it is returned. A reference to a stored entry holds only until
    // another name is added, as the hash may then move its entries.
    static const Entry none;
    auto it = m_entries.constFind(key(name));
    return it == m_entries.constEnd() ? none : *it;
}

void xfieldvars::addvar(const QString &variable, const QString &description)
{
    if (variable.trimmed().isEmpty())
        return;
    // The brackets must be part of the variable passed in: validatevarfield looks names up with
    // them, in upper case.
    avars.append({variable.trimmed().toUpper(), description});
    nvarcount = int(avars.size());
}

bool xfieldvars::isvar(const QString &variable) const
{
    for (const auto &v : avars)
        if (v.first == variable)
            return true;
    return false;
}

bool xfieldvars::validatevarfield(const QString &input)
{
    QString text = input;
    while (!text.isEmpty() && (text.back().isSpace() || text.back().unicode() < 32))
        text.chop(1);
    while (!text.isEmpty() && text.front() == u' ')
        text.remove(0, 1);
    if (text.isEmpty())
        return true;
    const QChar start = cstartchar.isEmpty() ? QChar(u'[') : cstartchar.at(0);
    const QChar end = cendchar.isEmpty() ? QChar(u']') : cendchar.at(0);
    // Turns "Liebe (NAME)" into "Liebe [NAME]". With unequal counts the parentheses stay plain
    // text.
    if (ltransformklammern && text.count(u'(') >= 1 && text.count(u'(') == text.count(u')')) {
        text.replace(u'(', start);
        text.replace(u')', end);
    }
    // Only the numbers are compared, not the order: "]a[" passes, and the loop below copies it
    // unchanged.
    if (text.count(start) != text.count(end)) {
        MsgErr(QStringLiteral("Ungültige Verwendung der Begrenzungszeichen '") + start +
               QStringLiteral("' und '") + end + QStringLiteral("' für Variablen."));
        return false;
    }
    if (!text.contains(start) || !text.contains(end)) {
        cnewvalue = text;
        return true;
    }
    QString copied;
    QString name;
    bool open = false;
    QStringList invalid;
    for (QChar ch : std::as_const(text)) {
        if (ch == start) {
            // An earlier start without its end stays as it was written.
            if (open)
                copied += start + name;
            open = true;
            name.clear();
        } else if (ch == end && open) {
            const QString var = start + name.toUpper() + end;
            if (isvar(var))
                copied += var;
            else
                invalid << var;
            open = false;
        } else if (open) {
            name += ch;
        } else {
            copied += ch;
        }
    }
    if (open)
        copied += start + name;
    // Unknown variables are collected so that one message names them together; cnewvalue keeps its
    // former text then.
    if (!invalid.isEmpty()) {
        const QString list = invalid.join(QStringLiteral(", "));
        MsgErr((list.contains(u',') ? QStringLiteral("Der Ausdruck enthält ungültige Variablen:")
                                    : QStringLiteral("Der Ausdruck enthält eine ungültige Variable:")) +
               QStringLiteral("\r\r") + list);
        return false;
    }
    cnewvalue = copied;
    return true;
}

} // namespace kita
