#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QFont;
class QPainter;
class QPaintDevice;
class QTextDocument;

namespace kita {

// The report layer measures and draws in dots of 1/1200 inch, whatever the device.
constexpr double kDotsPerInch = 1200.0;
constexpr double kDotsPerMm = kDotsPerInch / 25.4;
inline double mmToDots(double mm)
{
    return mm * kDotsPerMm;
}

// One drawn thing of a page: a line of text in a box, a line, a frame or filled box, or
// a slice of rich text (the part of a laid-out document from `offset` on, `rect` high).
struct DisplayItem
{
    enum Kind { Text, Line, Box, Rich };
    Kind kind = Text;
    QRectF rect;  // dots
    QString text; // Text: the text; Rich: the document's HTML
    QString family;
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    int align = 0;     // Qt::Alignment
    bool wrap = false; // Text: word wrap inside the box
    double pen = 0;    // Line, Box: the pen width in dots (0 = none)
    quint32 fill = 0;  // Box: the fill colour (ARGB), 0 = none
    double offset = 0; // Rich: where in the document the slice starts (dots)
    QChar type;        // Text of a table cell: its field's type letter (N, I, Y, D, T), else none
};

struct DisplayPage
{
    QSizeF size; // dots
    QList<DisplayItem> items;

    // The texts of the page in drawing order (rich slices as their plain text), for tests.
    QStringList texts() const;
};

// The pages of one print, built before anything is drawn, so that they can be
// replayed on a printer, in the preview or into a PDF file.
struct ReportDocument
{
    QList<DisplayPage> pages;

    // Draws one page onto a painter whose device may have any resolution.
    void paintPage(QPainter &p, int index, QPaintDevice *device) const;
    // Writes every page into a PDF file; false when it cannot be written.
    bool writePdf(const QString &file, const QString &title = QString()) const;
    // The pages as a document to go on editing: RTF with a page break between the pages,
    // or a spreadsheet with a row per printed line and a cell per text of it (.xlsx).
    // Texts on one line are those whose tops lie within a millimetre; texts whose left
    // edges lie within half a millimetre share a column, in RTF a table cell beginning there.
    // Table cells of number, amount and date fields are typed cells in the spreadsheet.
    // False when the file cannot be written.
    bool writeRtf(const QString &file) const;
    bool writeXlsx(const QString &file) const;
    // The pages as bytes (the preview file) and back.
    QByteArray serialize() const;
    static bool deserialize(const QByteArray &bytes, ReportDocument &out);
    bool save(const QString &file) const;
    static bool load(const QString &file, ReportDocument &out);
};

// The font of a text item, sized in dots.
QFont displayFont(const QString &family, double points, bool bold, bool italic);
// A rich-text document laid out exactly as the report layer draws it (dots), made
// from HTML, at the given width.
QTextDocument *makeRichDocument(const QString &html, double width);
// Where a slice of a laid-out document that starts at `offset` and may be `height`
// high ends: at the bottom of the last whole line that fits, or before a forced page
// break. At least one line is taken, so that a slice always moves on.
double richSliceEnd(QTextDocument &doc, double offset, double height);
// The height of a text in a box of that width (word wrap), in dots.
double textHeight(const QString &text, const QFont &font, double width);
// How much of a text, from its start and in whole lines, fits into a box of that
// width and height: text.size() when the whole text does (textHeight <= height),
// else the end of the last line that fits, 0 when not even the first does. With
// oneLine at least the first line is given, so that a text cut into pages always
// moves on.
qsizetype textFit(const QString &text, const QFont &font, double width, double height, bool oneLine = false);

} // namespace kita
