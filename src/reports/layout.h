#pragma once

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace kita {

// Our layout format (XML, lengths in millimetres), kept under the layout file names
// the program uses (".lst" lists, ".lbl" labels and letters, ".frx"/".lbx" report and
// label forms). Texts may hold placeholders "{name}", replaced by the variable or field
// of that name (a name that is neither gives an empty text); "{page}" is the page.
//
//   <layout kind="list|letter|label" page="A4|A5|WxH" orientation="portrait|landscape"
//           margins="left,top,right,bottom" font="Liberation Sans" size="10">
//     <header height="..."> elements </header>   list: on every page, above the table
//     <table alternate="{llalternatelines}" size="9" object="name">
//       <column title="Name" width="50" field="ki.name" align="left|right|center" fill="{ki.farbe}"/>
//     </table>                                  list: several tables, each switched off by its object
//     <footer height="..."> elements </footer>   list: at the bottom of every page
//     <page> elements </page>                    letter: the page; label: one label
//     <labels cols rows width height left top hgap vgap/>
//   </layout>
//
// Elements: <text x y w h size bold italic align wrap pages object>template</text>,
// <line x y x2 y2 width/>, <box x y w h width fill/>, and on letters
// <rich var="RTF-Field" x y w h next-y next-h/>: the body that flows over the pages
// (from page 2 on in the box at next-y, next-h). pages="first" or "next" shows an
// element only on the first or only on the later pages of a letter or list;
// object="name" lets the print switch it off. A fill (of a box or a column's cells) may be
// a template; a colour number is red + 256 green + 65536 blue.
struct LayoutElement
{
    enum Kind { Text, Line, Box, Rich };
    Kind kind = Text;
    QRectF rect;     // mm; a line runs from topLeft to bottomRight
    QRectF nextRect; // Rich: on later pages (empty: as rect)
    QString text;    // Text: the template; Rich: the variable
    double size = 0; // points, 0: the layout's
    bool bold = false;
    bool italic = false;
    int align = 0;
    bool wrap = false;
    double pen = 0.2; // mm
    QString fill;     // Box: a colour name, "" none
    QString pages;    // "", "first", "next"
    QString object;
};

struct LayoutColumn
{
    QString title;
    double width = 30; // mm
    QString field;
    int align = 0;
    QString fill;   // template of the cell's background: a colour name or number, "" none
    QString object; // the table's object name, by which the print switches it off
};

struct LayoutBand
{
    double height = 0; // mm
    QList<LayoutElement> elements;
};

struct LabelGrid
{
    int cols = 1;
    int rows = 1;
    double width = 70, height = 37; // mm
    double left = 0, top = 0, hgap = 0, vgap = 0;
};

struct Layout
{
    enum Kind { List, Letter, Label };
    Kind kind = List;
    QSizeF page{210, 297}; // mm, oriented
    QMarginsF margins{20, 15, 15, 15};
    QString family = QStringLiteral("Liberation Sans");
    double size = 10;
    LayoutBand header, footer;
    QList<LayoutColumn> columns;
    double tableSize = 0;          // points, 0: the layout's
    QString alternate;             // template; a true text ("T", "1", ".T.", "true") shades every other row
    QList<LayoutElement> elements; // letter page / one label
    LabelGrid labels;

    // Reads a layout; false with the reason in error.
    static bool parse(const QByteArray &xml, Layout &out, QString *error = nullptr);
    static bool load(const QString &file, Layout &out, QString *error = nullptr);
    // The placeholder names a layout uses, in order of first use.
    QStringList placeholders() const;
};

} // namespace kita
