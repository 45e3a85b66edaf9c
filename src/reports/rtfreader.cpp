/*
 * Turns RTF into HTML by replaying it into a QTextDocument: run() walks the characters, control()
 * splits off control words and word_() acts on them. Text is first collected in m_pending and
 * written by flush() when the format, paragraph or cell changes, so whatever moves the cursor or
 * alters the block has to flush before it does so. Character formats follow the braces through
 * m_stack, while paragraph formats do not. Table rows are built late: a definition is only stored
 * until \intbl, text or a new paragraph opens the row.
 */
#include "reports/rtfreader.h"

#include "reports/display.h"

#include <QHash>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <memory>
#include <tuple>

namespace kita {

namespace {

// The character format of a group, pushed at "{" and restored at "}", so a change inside braces
// ends with them. The size is in half points: the initial 24 is 12 pt.
struct RtfState
{
    bool bold = false, italic = false, underline = false;
    int halfPoints = 24;
    int font = 0;
    bool skip = false; // inside a destination that is not text
};

// The paragraph format, which is not part of the group stack: it outlives a closing brace and
// lasts until \pard resets it.
struct ParaState
{
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0, right = 0, first = 0; // twips
    bool pageBefore = false;
};

// A cell of a table row being defined: its border widths (left, top, right, bottom) and
// its right edge, in twips.
struct CellDef
{
    int border[4] = {0, 0, 0, 0};
    int edge = 0;
};

// Matches parts of the name, so "Times New Roman" gives the serif family and "Courier New" the
// fixed-width one. A name that matches nothing, an empty one included, gets the sans family.
QString familyOf(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n.contains(u"times") || n.contains(u"serif") || n.contains(u"roman"))
        return QStringLiteral("Liberation Serif");
    if (n.contains(u"courier") || n.contains(u"mono"))
        return QStringLiteral("Liberation Mono");
    return QStringLiteral("Liberation Sans");
}

// An inch has 1440 twips, so an indent of 720 becomes half of kDotsPerInch.
double twipsToDots(int twips)
{
    return twips / 1440.0 * kDotsPerInch;
}

// Table lengths are kept as a screen's pixels (96 to the inch): the layout scales them
// to the device it lays out on.
double twipsToPixels(int twips)
{
    // 1440 twips over 96 pixels make 15 twips a pixel: a width of 3000 becomes 200.
    return twips / 15.0;
}

class RtfParser
{
public:
    explicit RtfParser(const QString &rtf)
        : m_in(rtf), m_doc(makeRichDocument(QString(), 1000)), m_cursor(m_doc.get())
    {
    }

    // The first block exists before any \pard is read, so it is given the default format up front.
    // The closing flush() writes the last run, which no later change of format would push out.
    QString run()
    {
        applyBlock();
        while (m_pos < m_in.size()) {
            const QChar c = m_in.at(m_pos);
            if (c == u'{') {
                ++m_pos;
                m_stack.push_back(m_state);
                m_groupStart = true;
                continue;
            }
            if (c == u'}') {
                ++m_pos;
                // A font's name ends with its group, so it is stored before the table can be
                // declared closed below; afterwards flushFontName() would ignore it.
                flushFontName();
                if (!m_stack.isEmpty())
                    m_state = m_stack.takeLast();
                // In "{\rtf1{\fonttbl{\f0 Arial;}}" the stack holds 2 groups at \fonttbl, so the
                // depth is 1. Closing the font's own group leaves 2 and the table goes on; the
                // next brace leaves 1 and ends it.
                if (m_inFontTable && m_stack.size() <= m_fontTableDepth)
                    m_inFontTable = false;
                m_groupStart = false;
                continue;
            }
            if (c == u'\\') {
                control();
                m_groupStart = false;
                continue;
            }
            m_groupStart = false;
            ++m_pos;
            // Line ends in the source only wrap the RTF; paragraphs come from \par or an escaped
            // line end.
            if (c == u'\r' || c == u'\n')
                continue;
            text(QString(c));
        }
        flush();
        return m_doc->toHtml();
    }

private:
    void text(const QString &t)
    {
        if (m_state.skip)
            return;
        if (m_inFontTable) {
            m_fontName += t;
            return;
        }
        // Has to come before the new text is collected: opening or leaving a row flushes what is
        // pending at the old cursor, and the new text belongs at the new one.
        enterOrLeaveTable();
        const auto key = std::make_tuple(m_state.font, m_state.halfPoints, m_state.bold, m_state.italic,
                                         m_state.underline);
        if (!m_pending.isEmpty() && key != m_pendingKey)
            flush();
        m_pendingKey = key;
        m_pending += t;
    }

    // Runs of text in one format go into the document at once.
    void flush()
    {
        if (m_pending.isEmpty())
            return;
        const auto [font, halfPoints, bold, italic, underline] = m_pendingKey;
        QTextCharFormat f;
        // A font number missing from the font table falls back to Liberation Sans. Dividing by 2.0
        // keeps half sizes: \fs21 is 10.5 pt.
        f.setFont(displayFont(m_fonts.value(font, QStringLiteral("Liberation Sans")), halfPoints / 2.0, bold,
                              italic));
        f.setFontUnderline(underline);
        m_cursor.insertText(m_pending, f);
        m_pending.clear();
    }

    // Stores the collected name under the last \f number, without the closing semicolon. Outside
    // the font table it does nothing, so run() can call it at any closing brace.
    void flushFontName()
    {
        if (m_inFontTable && !m_fontName.isEmpty()) {
            QString n = m_fontName.trimmed();
            if (n.endsWith(u';'))
                n.chop(1);
            m_fonts.insert(m_fontNumber, familyOf(n));
            m_fontName.clear();
        }
    }

    void applyBlock()
    {
        flush();
        // Between two rows the cursor still stands in the last cell: the format waits.
        if (m_table && !m_inRow)
            return;
        QTextBlockFormat b;
        b.setAlignment(m_para.align);
        b.setLeftMargin(twipsToDots(m_para.left));
        b.setRightMargin(twipsToDots(m_para.right));
        b.setTextIndent(twipsToDots(m_para.first));
        if (m_para.pageBefore)
            b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_cursor.setBlockFormat(b);
    }

    void newParagraph(bool pageBreak)
    {
        flush();
        // Settles first where the paragraph belongs: in a waiting row's first cell, below a
        // finished table, or where the cursor already stands.
        enterOrLeaveTable();
        m_para.pageBefore = pageBreak;
        m_cursor.insertBlock();
        applyBlock();
        m_para.pageBefore = false;
    }

    // Table rows: "\trowd" defines a row by its cells ("\cellx" right edges, "\clbrdr"
    // borders), "\intbl" paragraphs fill it, "\cell" moves to the next cell and "\row"
    // ends it. Rows of the same cells make one table; a row of other cells starts the
    // next table right below.
    void enterOrLeaveTable()
    {
        // A stored definition wins over leaving, because the new row may continue the current
        // table. A finished row with no definition waiting means that the content belongs below
        // the table.
        if (m_rowDefined)
            openRow();
        else if (m_table && !m_inRow)
            leaveTable();
    }

    void openRow()
    {
        // The definition is used up here, so further \intbl words or text in the same row do not
        // open another one.
        m_rowDefined = false;
        if (m_rowCells.isEmpty())
            return;
        flush();
        QList<int> edges;
        for (const CellDef &c : m_rowCells)
            edges << c.edge;
        // Only the right edges are compared; borders are set cell by cell below and may differ
        // between the rows of one table.
        if (m_table && edges == m_tableEdges) {
            m_table->appendRows(1);
        } else {
            if (m_table)
                leaveTable();
            QTextTableFormat tf;
            tf.setBorder(0);
            tf.setBorderCollapse(true);
            tf.setCellSpacing(0);
            tf.setCellPadding(twipsToPixels(qMax(m_rowGap, 0)));
            tf.setLeftMargin(twipsToPixels(qMax(m_rowLeft, 0)));
            tf.setAlignment(Qt::AlignLeft);
            QList<QTextLength> widths;
            int left = m_rowLeft;
            for (int e : edges) {
                // Edges count from the same origin as \trleft, so a width is the distance to the
                // previous edge: with left 0, edges 1500 and 4500 give 1500 and 3000 twips, or 100
                // and 200 pixels. The minimum of 1 keeps a width positive when edges do not rise.
                widths << QTextLength(QTextLength::FixedLength, twipsToPixels(qMax(e - left, 1)));
                left = e;
            }
            tf.setColumnWidthConstraints(widths);
            m_table = m_cursor.insertTable(1, int(edges.size()), tf);
            m_tableEdges = edges;
        }
        m_row = m_table->rows() - 1;
        for (int i = 0; i < m_rowCells.size(); ++i) {
            QTextTableCell cell = m_table->cellAt(m_row, i);
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            const int *b = m_rowCells.at(i).border;
            const auto style = [](int w) {
                return w > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None;
            };
            cf.setLeftBorder(twipsToPixels(b[0]));
            cf.setTopBorder(twipsToPixels(b[1]));
            cf.setRightBorder(twipsToPixels(b[2]));
            cf.setBottomBorder(twipsToPixels(b[3]));
            cf.setLeftBorderStyle(style(b[0]));
            cf.setTopBorderStyle(style(b[1]));
            cf.setRightBorderStyle(style(b[2]));
            cf.setBottomBorderStyle(style(b[3]));
            cf.setBorderBrush(QBrush(Qt::black));
            cell.setFormat(cf);
        }
        m_cellIndex = 0;
        // Set before applyBlock(), which returns early while a table exists but no row is open;
        // the first cell would otherwise miss its paragraph format.
        m_inRow = true;
        m_cursor = m_table->cellAt(m_row, 0).firstCursorPosition();
        applyBlock();
    }

    // Has no effect outside an open row. The \cell that ends the last column moves the index past
    // it but leaves the cursor there, so later text before \row still lands in the last cell.
    void nextCell()
    {
        flush();
        if (!m_table || !m_inRow)
            return;
        if (++m_cellIndex < m_table->columns()) {
            m_cursor = m_table->cellAt(m_row, m_cellIndex).firstCursorPosition();
            applyBlock();
        }
    }

    // Needs m_table to be set, which its callers check. Pending text goes into the old cell first;
    // then the cursor steps from the table's last position to the block after it. Clearing m_table
    // before applyBlock() lets the format through and makes the next row start a table of its own.
    void leaveTable()
    {
        flush();
        m_cursor = m_table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
        m_table = nullptr;
        m_tableEdges.clear();
        m_inRow = false;
        applyBlock();
    }

    // Reads one control symbol or word and leaves m_pos behind it. Symbols not listed here are
    // dropped.
    void control()
    {
        ++m_pos; // the backslash
        if (m_pos >= m_in.size())
            return;
        const QChar c = m_in.at(m_pos);
        if (!c.isLetter()) {
            ++m_pos;
            if (c == u'\'') {
                // Two hex digits name one Windows-1252 byte: \'e4 is 0xe4, which decodes to "ä".
                const int code = m_in.mid(m_pos, 2).toInt(nullptr, 16);
                m_pos += 2;
                const char byte = char(code);
                text(QStringDecoder("windows-1252").decode(QByteArray(&byte, 1)));
            } else if (c == u'*') {
                // The flag sits in the group's state, so the matching closing brace lifts it
                // again.
                m_state.skip = true;
            } else if (c == u'~') {
                text(QString(QChar(0xa0)));
            } else if (c == u'\\' || c == u'{' || c == u'}') {
                text(QString(c));
            } else if (c == u'\n' || c == u'\r') {
                if (!m_state.skip)
                    newParagraph(false);
            }
            return;
        }
        const int start = m_pos;
        while (m_pos < m_in.size() && m_in.at(m_pos).isLetter())
            ++m_pos;
        const QString word = m_in.mid(start, m_pos - start);
        bool hasArg = false;
        int arg = 0;
        const int numStart = m_pos;
        if (m_pos < m_in.size() && (m_in.at(m_pos) == u'-' || m_in.at(m_pos).isDigit())) {
            ++m_pos;
            while (m_pos < m_in.size() && m_in.at(m_pos).isDigit())
                ++m_pos;
            // "\fi-360" gives the word "fi" with -360, "\b0" gives "b" with 0. A minus sign
            // without digits counts as no argument.
            arg = m_in.mid(numStart, m_pos - numStart).toInt(&hasArg);
        }
        // One space belongs to the control word as its delimiter; a second one is text.
        if (m_pos < m_in.size() && m_in.at(m_pos) == u' ')
            ++m_pos;
        word_(word, hasArg, arg);
    }

    void word_(const QString &w, bool hasArg, int arg)
    {
        static const QStringList skipped = {
            QStringLiteral("colortbl"),  QStringLiteral("stylesheet"), QStringLiteral("info"),
            QStringLiteral("pict"),      QStringLiteral("header"),     QStringLiteral("footer"),
            QStringLiteral("generator"), QStringLiteral("listtable"),  QStringLiteral("listoverridetable")};
        if (w == u"fonttbl") {
            m_inFontTable = true;
            m_fontTableDepth = int(m_stack.size()) - 1;
            return;
        }
        if (skipped.contains(w)) {
            m_state.skip = true;
            return;
        }
        // Inside the font table only \f matters, as it numbers the name that follows; words such
        // as \fswiss must not touch the text's format.
        if (m_inFontTable) {
            if (w == u"f" && hasArg)
                m_fontNumber = arg;
            return;
        }
        // A switch without a number is on: \b and \b1 start bold, \b0 ends it.
        const bool on = !hasArg || arg != 0;
        if (m_state.skip)
            return;
        if (w == u"trowd") {
            flush();
            m_inRow = false;
            m_rowDefined = true;
            m_rowCells.clear();
            m_cellDef = CellDef();
            m_rowLeft = 0;
            return;
        }
        if (w == u"trleft" || w == u"trgaph") {
            (w == u"trleft" ? m_rowLeft : m_rowGap) = arg;
            return;
        }
        if (w == u"clbrdrl" || w == u"clbrdrt" || w == u"clbrdrr" || w == u"clbrdrb") {
            m_borderSide = w == u"clbrdrl" ? 0 : w == u"clbrdrt" ? 1 : w == u"clbrdrr" ? 2 : 3;
            return;
        }
        // The width goes to the side named last, then the side is forgotten, so a \brdrw that
        // follows no \clbrdr word changes no cell. "\clbrdrt\brdrs\brdrw15" sets the top border to
        // 15 twips, one pixel.
        if (w == u"brdrw" && m_borderSide >= 0) {
            m_cellDef.border[m_borderSide] = arg;
            m_borderSide = -1;
            return;
        }
        // Closes a cell's definition: its border words come before the edge, and the next cell
        // starts without borders.
        if (w == u"cellx") {
            m_cellDef.edge = arg;
            m_rowCells << m_cellDef;
            m_cellDef = CellDef();
            return;
        }
        if (w == u"intbl") {
            if (m_rowDefined)
                openRow();
            return;
        }
        if (w == u"cell") {
            nextCell();
            return;
        }
        // The table stays set, so that a following row with equal edges can be appended to it.
        if (w == u"row") {
            flush();
            m_inRow = false;
            return;
        }
        if (w == u"par") {
            if (!m_state.skip)
                newParagraph(false);
        } else if (w == u"page") {
            if (!m_state.skip)
                newParagraph(true);
        } else if (w == u"line") {
            text(QString(QChar::LineSeparator));
        } else if (w == u"tab") {
            text(QStringLiteral("\t"));
        } else if (w == u"b") {
            m_state.bold = on;
        } else if (w == u"i") {
            m_state.italic = on;
        } else if (w == u"ul") {
            m_state.underline = on;
        } else if (w == u"ulnone") {
            m_state.underline = false;
        } else if (w == u"fs" && hasArg) {
            m_state.halfPoints = qMax(2, arg);
        } else if (w == u"f" && hasArg) {
            m_state.font = arg;
        } else if (w == u"plain") {
            const bool skip = m_state.skip;
            m_state = RtfState();
            m_state.skip = skip;
        } else if (w == u"pard") {
            m_para = ParaState();
            // While a definition is waiting the table is kept, since \pard commonly stands between
            // \trowd and \intbl and openRow() decides then.
            if (m_table && !m_inRow && !m_rowDefined)
                leaveTable();
            applyBlock();
        } else if (w == u"qc" || w == u"qr" || w == u"qj" || w == u"ql") {
            m_para.align = w == u"qc"   ? Qt::AlignHCenter
                           : w == u"qr" ? Qt::AlignRight
                           : w == u"qj" ? Qt::AlignJustify
                                        : Qt::AlignLeft;
            applyBlock();
        } else if ((w == u"li" || w == u"ri" || w == u"fi") && hasArg) {
            (w == u"li" ? m_para.left : w == u"ri" ? m_para.right : m_para.first) = arg;
            applyBlock();
        } else if (w == u"u" && hasArg) {
            text(QString(QChar(char16_t(arg < 0 ? arg + 65536 : arg))));
            // The replacement character for readers without Unicode follows.
            if (m_pos < m_in.size() && m_in.at(m_pos) != u'\\' && m_in.at(m_pos) != u'{' &&
                m_in.at(m_pos) != u'}')
                ++m_pos;
            else if (m_in.mid(m_pos, 2) == u"\\'")
                m_pos += 4;
        }
    }

    QString m_in;
    int m_pos = 0;
    // Declared before m_cursor, which is constructed from it.
    std::unique_ptr<QTextDocument> m_doc;
    QTextCursor m_cursor;
    RtfState m_state;
    ParaState m_para;
    QList<RtfState> m_stack;
    bool m_groupStart = false;
    bool m_inFontTable = false;
    int m_fontTableDepth = 0;
    int m_fontNumber = 0;
    QString m_fontName;
    QHash<int, QString> m_fonts;
    QString m_pending;
    std::tuple<int, int, bool, bool, bool> m_pendingKey;
    // Owned by the document. It stays set after \row, until content outside the table or a row
    // with other edges arrives.
    QTextTable *m_table = nullptr;
    QList<int> m_tableEdges;
    QList<CellDef> m_rowCells;
    CellDef m_cellDef;
    int m_borderSide = -1;
    int m_rowLeft = 0, m_rowGap = 0;
    int m_row = 0, m_cellIndex = 0;
    // Never both true: \trowd sets the first and clears the second, openRow() swaps them, and \row
    // clears the second.
    bool m_rowDefined = false, m_inRow = false;
};

} // namespace

QString rtfToHtml(const QString &rtf)
{
    // Trimmed for the test and the parser only; plain text is inserted with its outer blanks and
    // line ends.
    const QString t = rtf.trimmed();
    if (!t.startsWith(u"{\\rtf")) {
        std::unique_ptr<QTextDocument> doc(makeRichDocument(QString(), 1000));
        QTextCursor c(doc.get());
        QTextCharFormat f;
        f.setFont(displayFont(QString(), 10, false, false));
        c.insertText(rtf, f);
        return doc->toHtml();
    }
    RtfParser p(t);
    return p.run();
}

// Takes three kinds of text: what Qt recognises as markup is returned unchanged, and the rest goes
// to rtfToHtml(), which tells RTF from plain text itself.
QString htmlForReport(const QString &html)
{
    if (Qt::mightBeRichText(html))
        return html;
    return rtfToHtml(html);
}

} // namespace kita
