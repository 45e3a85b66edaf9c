/*
 * Writes a rich-text document as RTF, block by block and fragment by fragment, with alignment,
 * bold, italic, underline and size. Font families are not carried over: the font table has the
 * single entry Arial. pointsOf() brings pixel and point sizes to points, both for the RTF and for
 * pointSizedFonts(), which changes the document itself.
 */
#include "reports/rtfwriter.h"

#include "reports/display.h"

#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace kita {

namespace {

// Pixel sizes count in the layout's dots, hence kDotsPerInch. A font with neither size is taken as
// 10 pt.
double pointsOf(const QTextCharFormat &f)
{
    const QFont font = f.font();
    if (font.pixelSize() > 0)
        return font.pixelSize() * 72.0 / kDotsPerInch;
    return font.pointSizeF() > 0 ? font.pointSizeF() : 10;
}

QString escaped(const QString &text)
{
    QString out;
    QStringEncoder cp1252("windows-1252");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += u'\\' + QString(c);
        else if (c == u'\t')
            out += QStringLiteral("\\tab ");
        else if (c == QChar::LineSeparator)
            out += QStringLiteral("\\line ");
        else if (c.unicode() < 128)
            out += c;
        else {
            const QByteArray b = cp1252.encode(QString(c));
            if (b.size() == 1 && !cp1252.hasError())
                out += QStringLiteral("\\'%1").arg(quint8(b.at(0)), 2, 16, QChar(u'0'));
            else
                out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
            cp1252.resetState();
        }
    }
    return out;
}

} // namespace

QString documentToRtf(const QTextDocument &doc)
{
    QString rtf =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 ");
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const Qt::Alignment a = b.blockFormat().alignment();
        // \pard resets the previous block's alignment, so left needs no word.
        rtf += QStringLiteral("\\pard") +
               (a & Qt::AlignHCenter   ? QStringLiteral("\\qc")
                : a & Qt::AlignRight   ? QStringLiteral("\\qr")
                : a & Qt::AlignJustify ? QStringLiteral("\\qj")
                                       : QString()) +
               u' ';
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat f = frag.charFormat();
            QString open = QStringLiteral("{");
            if (f.fontWeight() >= QFont::Bold)
                open += QStringLiteral("\\b");
            if (f.fontItalic())
                open += QStringLiteral("\\i");
            if (f.fontUnderline())
                open += QStringLiteral("\\ul");
            open += QStringLiteral("\\fs") + QString::number(qRound(pointsOf(f) * 2)) + u' ';
            rtf += open + escaped(frag.text()) + u'}';
        }
        // The separator stands between blocks only; one after the last would add an empty
        // paragraph.
        if (b.next().isValid())
            rtf += b.next().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore
                       ? QStringLiteral("\\page\n")
                       : QStringLiteral("\\par\n");
    }
    return rtf + u'}';
}

void pointSizedFonts(QTextDocument &doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            QTextCharFormat f = frag.charFormat();
            const double points = pointsOf(f);
            QFont font = f.font();
            font.setPointSizeF(points);
            f.setFont(font);
            QTextCursor c(&doc);
            c.setPosition(frag.position());
            // Selects exactly this fragment, so its neighbours keep their own formats.
            c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(f);
        }
}

} // namespace kita
