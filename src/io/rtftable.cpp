/*
 * Collects the bracketed names of an RTF template in two inventory tables and, independently of
 * that, builds the RTF text of a table in ctable. setTableDimension has to come before the first
 * startRow, because row and cell texts read the edges and alignments it stores. startTable empties
 * the text, startRow writes a row's definition, setCell appends the cells from left to right and
 * closes the row at the last column, and endTable leaves the table.
 */
#include "io/rtftable.h"

#include "data/session.h"
#include "io/fileio.h"

#include <QFileInfo>
#include <cmath>

namespace kita {

namespace {

// The inventory tables live in the system folder; made when missing.
bool openInventory(Connection &c)
{
    return c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS sys.rtfvars (varname CHAR(100), linenr INTEGER, "
                                 "filename CHAR(254))")) &&
           c.exec(QStringLiteral(
               "CREATE TABLE IF NOT EXISTS sys.rtfvarc (varname CHAR(100), varcount INTEGER)"));
}

} // namespace

int extractRTFVars(const QString &file)
{
    Session *s = currentSession();
    if (file.trimmed().isEmpty() || !s || !s->isOpen() || !openInventory(s->connection()))
        return 0;
    Connection &c = s->connection();
    xfileio f;
    if (!f.opentoread(file, true))
        return 0;
    int found = 0;
    int line = 0;
    Transaction t(c);
    while (!f.eof()) {
        const QString text = f.read().trimmed();
        ++line;
        qsizetype from = 0;
        while (true) {
            const qsizetype open = text.indexOf(u'[', from);
            const qsizetype close = text.indexOf(u']', from);
            // "]" must stand after the character that follows "[".
            if (open < 0 || close < 0 || close <= open + 1)
                break;
            const QString name = text.mid(open + 1, close - open - 1).trimmed();
            ++found;
            // The limit is the width of varname: a name of 101 characters raises found but reaches
            // neither table.
            if (name.size() <= 100) {
                c.exec(QStringLiteral("INSERT INTO sys.rtfvars (varname, linenr, filename) VALUES (?, ?, ?)"),
                       {name, line, file});
                // Asked anew for each occurrence: with "[a] [a]" the first finds no row and
                // inserts the count 1, the second finds that row and raises it to 2.
                if (c.selectValue(QStringLiteral("SELECT count(*) FROM sys.rtfvarc WHERE varname = ?"),
                                  {name})
                        .toInt())
                    c.exec(QStringLiteral("UPDATE sys.rtfvarc SET varcount = varcount + 1 WHERE varname = ?"),
                           {name});
                else
                    c.exec(QStringLiteral("INSERT INTO sys.rtfvarc (varname, varcount) VALUES (?, 1)"),
                           {name});
            }
            from = close + 1;
        }
    }
    t.commit();
    f.close();
    return found;
}

int xRTFTable::mmToTwips(double mm)
{
    // A millimetre is about 56.7 twips (1440 to the inch). Fractions are cut: 25 mm is 1417.5 and
    // gives 1417.
    return int(std::floor(mm * 56.7));
}

void xRTFTable::setTableDimension(int columns, const QString &list)
{
    ncols = columns;
    acolwidth.clear();
    acolalign.clear();
    const QStringList items = list.split(u'|');
    // \cellx takes the position of a cell's right edge, not its width, so widths are added up:
    // "25;l|15;r" gives 1417, then 1417 + 850 = 2267.
    int edge = 0;
    for (int i = 0; i < columns; ++i) {
        // Empty when the list is shorter than columns; such a column becomes 1 mm wide (56 twips)
        // and left-aligned.
        const QString item = items.value(i);
        const double mm = std::max(1.0, item.section(u';', 0, 0).trimmed().replace(u',', u'.').toDouble());
        const QString align = item.section(u';', 1, 1).trimmed().toLower();
        edge += mmToTwips(mm);
        acolwidth << edge;
        acolalign << (align.isEmpty() ? QChar(u'l') : align.at(0));
    }
}

void xRTFTable::setRowFormat(int fontHeight, int spaceBefore, int spaceAfter, const QString &borders,
                             int borderWidth)
{
    nfontheight = fontHeight;
    nspacebefore = spaceBefore;
    nspaceafter = spaceAfter;
    // getTabCellDef looks for upper-case letters. Spacing and font size act from the next cell on,
    // borders from the next startRow.
    cborders = borders.toUpper();
    nborderwidth = borderWidth > 0 ? borderWidth : 15;
}

void xRTFTable::startTable()
{
    ctable.clear();
    ncol = 0;
    nrows = 0;
}

QString xRTFTable::getTabDef() const
{
    const QString p = QString::number(nrowpadding);
    return QStringLiteral("\\trowd\\trgaph0\\trleft14\\trpaddl") + p + QStringLiteral("\\trpaddr") + p +
           QStringLiteral("\\trpaddfl3\\trpaddfr3\\clvertalc");
}

QString xRTFTable::getTabCellDef(int column) const
{
    QString def;
    const struct
    {
        QChar letter;
        const char *word;
    } sides[] = {{u'L', "\\clbrdrl"}, {u'T', "\\clbrdrt"}, {u'R', "\\clbrdrr"}, {u'B', "\\clbrdrb"}};
    for (const auto &side : sides) {
        def += QString::fromLatin1(side.word);
        if (cborders.contains(side.letter))
            def += QStringLiteral("\\brdrw") + QString::number(nborderwidth) + QStringLiteral("\\brdrs");
        else
            def += QStringLiteral("\\brdrw0\\brdrnone");
    }
    return def + QStringLiteral("\\cellx") + QString::number(acolwidth.value(column));
}

QString xRTFTable::getCellStart(int column) const
{
    // The blank after the font size ends the control word: without it a cell text "5" after \fs20
    // would be read as \fs205.
    return QStringLiteral("\\pard\\intbl\\nowidctlpar\\sb") + QString::number(nspacebefore) +
           QStringLiteral("\\sa") + QString::number(nspaceafter) + QStringLiteral("\\q") +
           QString(acolalign.value(column, u'l')) + u' ' + QStringLiteral("\\fs") +
           QString::number(nfontheight) + u' ';
}

QString xRTFTable::getCellEnd() const
{
    return QStringLiteral("\\cell");
}

void xRTFTable::startRow()
{
    ctable += getTabDef();
    for (int i = 0; i < ncols; ++i)
        ctable += getTabCellDef(i);
    ncol = 0;
    ++nrows;
}

void xRTFTable::setCell(const QString &rtf)
{
    // Surplus cells are dropped. The row is closed only by its last cell, so with ncols 3 the
    // third call writes \row and a fourth does nothing until startRow sets ncol back to 0.
    if (ncol >= ncols)
        return;
    ctable += getCellStart(ncol) + rtf + getCellEnd();
    ++ncol;
    if (ncol == ncols)
        ctable += QStringLiteral("\\row ");
}

void xRTFTable::setCellBold(const QString &rtf)
{
    setCell(QStringLiteral("\\b ") + rtf + QStringLiteral("\\b0"));
}

void xRTFTable::endTable()
{
    // \pard takes back \intbl, so the text that follows stands outside the table.
    ctable += QStringLiteral("\\pard\\nowidctlpar ");
}

} // namespace kita
