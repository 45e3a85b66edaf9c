/*
 * Shows rows in a table with numbered cell styles, re-sorts a result list through a row of
 * buttons, and lets a list box act as an input control of a form. The grid reads its cells from
 * its own item model, filled by addcolumn and then addrow, or from a model handed to setmodel; the
 * reading methods and both exports choose by m_source. A styled item carries a style number, which
 * the delegate looks up while painting. The sort buttons keep their order text and direction and
 * pass the finished order to a callback.
 */
#include "ui/forms/grids.h"

#include "io/fileio.h"
#include "ui/forms/xform.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace kita {

namespace {

// The item data under this role is the style number that applyStyle stores and the delegate reads.
// The next two roles, +41 and +42, are taken in the column headers for the alignment and the
// greatest text length.
constexpr int StyleRole = Qt::UserRole + 40;

// Draws the border lines of a cell's style over the cell.
class GridStyleDelegate : public QStyledItemDelegate
{
public:
    GridStyleDelegate(xctgrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    // Paints the cell as usual first, so that the lines lie on top of its background and text. A
    // cell without a style number reads as 0, for which style() gives null, and gets no lines.
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::paint(p, o, i);
        const GridStyle *s = m_grid->style(i.data(StyleRole).toInt());
        if (!s)
            return;
        // Drawn one pixel further in at the right and bottom, so that those lines stay inside the
        // cell.
        const QRect r = o.rect.adjusted(0, 0, -1, -1);
        p->save();
        // Kinds 0 (none) and -1 (unknown letter) draw nothing. Kinds 1 and 2 are one pixel wide, 3
        // and above two pixels, and 4 is dotted.
        auto line = [&](int kind, QPoint a, QPoint b) {
            if (kind <= 0)
                return;
            p->setPen(QPen(Qt::black, kind >= 3 ? 2 : 1, kind == 4 ? Qt::DotLine : Qt::SolidLine));
            p->drawLine(a, b);
        };
        line(s->borders.value(0), r.topLeft(), r.topRight());
        line(s->borders.value(1), r.topRight(), r.bottomRight());
        line(s->borders.value(2), r.bottomLeft(), r.bottomRight());
        line(s->borders.value(3), r.topLeft(), r.bottomLeft());
        p->restore();
    }

private:
    xctgrid *m_grid;
};

// A JSON string literal, quotes and escapes included. Qt writes the text as the one element of an
// array, and the two brackets are cut off again: a"b becomes ["a\"b"] and then "a\"b".
QString jsonString(const QString &s)
{
    QString t = QString::fromUtf8(QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact));
    return t.mid(1, t.size() - 2);
}

} // namespace

GridSheet::~GridSheet() = default;

// Gives four numbers whatever the length of the code: missing letters count as 0, letters past the
// fourth are ignored, and an unknown or lower-case letter gives -1. "P-L" becomes 1, 0, 3, 0.
QList<int> gridBorderKinds(const QString &code)
{
    static const QString kinds = QStringLiteral("-PSLDZ");
    QList<int> out;
    for (int i = 0; i < 4; ++i)
        out << (i < code.size() ? int(kinds.indexOf(code.at(i))) : 0);
    return out;
}

// A stated alignment wins over the type: type "Y" with "C" is centred, and "Y" stands right only
// when the alignment is blank. Case and surrounding blanks do not matter.
Qt::Alignment gridColumnAlignment(const QString &type, const QString &align)
{
    const QString al = align.trimmed().toUpper();
    if (al == u"R" || (al.isEmpty() && type.trimmed().toUpper() == u"Y"))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (al == u"C")
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

xctgrid::xctgrid(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setAutoFillBackground(true);
    QPalette tp = m_title->palette();
    tp.setColor(QPalette::Window, QColor(190, 190, 190));
    m_title->setPalette(tp);
    m_title->hide();
    lay->addWidget(m_title);
    ctGrid = new QTableView(this);
    ctGrid->setObjectName(QStringLiteral("ctGrid"));
    m_model = new QStandardItemModel(this);
    ctGrid->setModel(m_model);
    // The delegate keeps a pointer back to this grid for the style lookup; as the grid is also its
    // parent, it does not outlive it.
    ctGrid->setItemDelegate(new GridStyleDelegate(this));
    ctGrid->verticalHeader()->hide();
    ctGrid->horizontalHeader()->hide();
    ctGrid->setStyleSheet(
        QStringLiteral("QTableView { border: 1px solid black; alternate-background-color: rgb(235,235,235); "
                       "background: white; selection-background-color: rgb(213,230,255); "
                       "selection-color: black; } QHeaderView::section { background: rgb(190,190,190); }"));
    ctGrid->setAlternatingRowColors(lalternatelines);
    QFont f = font();
    f.setPointSizeF(8 * scale);
    ctGrid->setFont(f);
    lay->addWidget(ctGrid);
    // Style 1 is the read-only style.
    setstyle(QStringLiteral("readonly"), QColor(240, 240, 240), QColor(Qt::black), true);
}

// Takes the widest line of the title plus the style's header margin on both sides. With a width of
// 50, a longest line of 60 and a margin of 4, the result is 68; with a width of 80 it stays 80.
int columnWidthForHead(const QHeaderView *head, const QString &title, int width)
{
    if (!head || width <= 0)
        return width;
    int needs = 0;
    for (const QString &line : title.split(u'\n'))
        needs = std::max(needs, head->fontMetrics().horizontalAdvance(line.trimmed()));
    // A blank title asks for no room, not even for the margins.
    if (needs == 0)
        return width;
    return std::max(width, needs + 2 * head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head));
}

void fitColumnsToTexts(QAbstractItemView *view, QHeaderView *head, const QList<int> &widths)
{
    if (!view || !head || !view->model())
        return;
    const QScreen *screen = view->screen();
    // The limit for a widened column; without a screen to measure it is 683 pixels.
    const int most = screen ? screen->availableGeometry().width() / 2 : 683;
    for (int c = 0; c < head->count(); ++c) {
        if (head->isSectionHidden(c))
            continue;
        // A given width of 0 counts as given, so such a column is skipped below and is not opened
        // by its texts.
        const int given = c < widths.size() && widths.at(c) >= 0 ? widths.at(c) : head->sectionSize(c);
        if (given <= 0)
            continue;
        const int needs = std::max(head->sectionSizeHint(c), view->sizeHintForColumn(c));
        // The limit holds for what the texts need, not for the given width. With a limit of 960, a
        // column given 100 that needs 1200 becomes 960, while one given 1000 stays at 1000.
        head->resizeSection(c, std::max(given, std::min(needs, most)));
    }
}

// Appends to awidth, m_columnReadonly and m_columnStyles together, so that the column's index fits
// all three. Columns belong before the rows: addrow makes items for the columns present at that
// moment and takes their alignment, style and read-only flag from here.
int xctgrid::addcolumn(const QString &header, const QString &width, const QString &type, const QString &align,
                       bool readonly, int maxChars, int style)
{
    const int col = m_model->columnCount();
    m_model->setColumnCount(col + 1);
    m_model->setHeaderData(col, Qt::Horizontal, header);
    ColumnWidth w;
    // The base pixels are scaled first and then widened for the head. "80/2" at a scale of 1.5
    // gives 120 pixels, or more for a long title, and a weight of 2.
    w.width = columnWidthForHead(ctGrid->horizontalHeader(), header,
                                 int(width.section(u'/', 0, 0).trimmed().toInt() * scale));
    // Without a slash the weight stays 1. "80/0" keeps the column out of the sharing of spare
    // width, and a negative weight counts as 0.
    if (width.contains(u'/'))
        w.weight = qMax(0, width.section(u'/', 1).trimmed().toInt());
    awidth << w;
    ctGrid->setColumnWidth(col, w.width);
    // Kept in the header under roles of their own, where addrow finds the alignment and setcell
    // the greatest length.
    m_model->setHeaderData(col, Qt::Horizontal, int(gridColumnAlignment(type, align)), Qt::UserRole + 41);
    m_model->setHeaderData(col, Qt::Horizontal, maxChars, Qt::UserRole + 42);
    m_columnReadonly << readonly;
    // A read-only column takes style 1 whatever style was passed.
    m_columnStyles << (readonly ? 1 : style);
    return col;
}

void xctgrid::settitle(const QString &title)
{
    m_title->setText(title);
    m_title->show();
}

void xctgrid::showheaders()
{
    ctGrid->horizontalHeader()->show();
}

// A known name returns its number at once, and the other arguments are then ignored. For a new
// name, an argument left out keeps the default of GridStyle: an invalid colour, editable, no
// lines.
int xctgrid::setstyle(const QString &name, std::optional<QColor> back, std::optional<QColor> fore,
                      std::optional<bool> readonly, const QString &border)
{
    const auto it = ostyles.constFind(name);
    if (it != ostyles.constEnd())
        return *it;
    GridStyle s;
    if (back)
        s.back = *back;
    if (fore)
        s.fore = *fore;
    if (readonly)
        s.readonly = *readonly;
    if (!border.isEmpty())
        s.borders = gridBorderKinds(border);
    // Styles are appended and the new size is the number, so numbers start at 1 and 0 is free to
    // mean no style.
    m_styles << s;
    const int n = int(m_styles.size());
    ostyles.insert(name, n);
    return n;
}

// Forgets the names but keeps the styles themselves, so cells already styled still find their
// number. A name used again gets a new number after the existing ones.
void xctgrid::clearstyles()
{
    ostyles.clear();
}

// Null for 0 and for numbers not given out. The pointer leads into m_styles, so it must not be
// kept across a setstyle that adds a style or across reset.
const GridStyle *xctgrid::style(int number) const
{
    return number >= 1 && number <= m_styles.size() ? &m_styles.at(number - 1) : nullptr;
}

// Empties the grid's own model with its columns, so addcolumn has to run again before addrow.
// Style numbers start again at 1, which makes the first style named afterwards the one that
// addcolumn gives to read-only columns. A model set by setmodel stays in place.
void xctgrid::reset(bool readonly)
{
    ostyles.clear();
    m_styles.clear();
    m_model->clear();
    awidth.clear();
    m_columnStyles.clear();
    m_columnReadonly.clear();
    m_readonly = readonly;
    ctGrid->setEditTriggers(readonly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::AllEditTriggers);
}

int xctgrid::addrow(const QString &cells)
{
    QList<QStandardItem *> items;
    const QStringList parts = cells.split(u'\n');
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Missing cells become empty texts and surplus ones are dropped: "a\nb" in a grid of three
        // columns fills the third with an empty text.
        auto *it = new QStandardItem(parts.value(c));
        it->setTextAlignment(
            Qt::Alignment(m_model->headerData(c, Qt::Horizontal, Qt::UserRole + 41).toInt()));
        if (m_readonly || m_columnReadonly.value(c))
            it->setEditable(false);
        items << it;
    }
    m_model->appendRow(items);
    const int row = m_model->rowCount() - 1;
    // Styles come after appendRow, because applyStyle finds the items by their place in the model.
    for (int c = 0; c < m_columnStyles.size(); ++c)
        if (m_columnStyles.at(c) > 0)
            applyStyle(row, c, m_columnStyles.at(c));
    return row;
}

// Keeps a plain pointer to the source and takes no ownership of it, so the source must live as
// long as the grid reads from it. The view becomes read-only here, whatever reset had chosen.
void xctgrid::setmodel(QAbstractItemModel *source, const QStringList &widths)
{
    // Set again (a month of other days), the model keeps one watch on its resets.
    if (m_source)
        disconnect(m_source, &QAbstractItemModel::modelReset, this, nullptr);
    m_source = source;
    awidth.clear();
    for (const QString &width : widths) {
        ColumnWidth w;
        w.width = int(width.section(u'/', 0, 0).trimmed().toInt() * scale);
        if (width.contains(u'/'))
            w.weight = qMax(0, width.section(u'/', 1).trimmed().toInt());
        awidth << w;
    }
    ctGrid->setModel(source);
    ctGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Connected after the view has taken the model. Qt calls slots in the order of connection, so
    // on a reset the view's header rebuilds its columns first and the widths are then set on the
    // new ones.
    connect(source, &QAbstractItemModel::modelReset, this, [this] { applywidths(); });
    applywidths();
}

// Fits the widths to the present titles and stores them back in awidth. Across resets of the model
// a width can therefore grow with a longer title, but it does not shrink again for a shorter one.
void xctgrid::applywidths()
{
    const QAbstractItemModel *m = ctGrid->model();
    for (int c = 0; c < awidth.size(); ++c) {
        if (m && c < m->columnCount())
            awidth[c].width = columnWidthForHead(
                ctGrid->horizontalHeader(), m->headerData(c, Qt::Horizontal).toString(), awidth.at(c).width);
        ctGrid->setColumnWidth(c, awidth.at(c).width);
    }
    // Spreads the spare width anew, since the loop has just put the columns back to their base
    // widths.
    resizecolumns(qMax(0, width() - nrightspace));
}

const QAbstractItemModel *xctgrid::source() const
{
    return m_source ? m_source : static_cast<const QAbstractItemModel *>(m_model);
}

QString xctgrid::cell(int row, int column) const
{
    if (m_source)
        return m_source->index(row, column).data().toString();
    const QStandardItem *it = m_model->item(row, column);
    return it ? it->text() : QString();
}

// Writes to the grid's own rows; a model set by setmodel is not touched. Text is cut to the
// column's greatest length: with 5, "abcdefg" becomes "abcde", and 0 sets no limit. A place
// without an item is ignored.
void xctgrid::setcell(int row, int column, const QString &text)
{
    if (QStandardItem *it = m_model->item(row, column)) {
        const int max = m_model->headerData(column, Qt::Horizontal, Qt::UserRole + 42).toInt();
        it->setText(max > 0 ? text.left(max) : text);
    }
}

// Colours and the read-only flag go into the item itself, while the lines are found by number at
// painting. A second style replaces the lines entirely, but a colour it does not set stays from
// the first, and a style that is not read-only does not make the cell editable again.
void xctgrid::applyStyle(int row, int column, int number)
{
    QStandardItem *it = m_model->item(row, column);
    const GridStyle *s = style(number);
    if (!it || !s)
        return;
    it->setData(number, StyleRole);
    if (s->back.isValid())
        it->setBackground(s->back);
    if (s->fore.isValid())
        it->setForeground(s->fore);
    if (s->readonly)
        it->setEditable(false);
}

void xctgrid::setcellstyle(int row, int column, int number)
{
    applyStyle(row, column, number);
}

// The colour as seen on the screen, for the export: the cell's own, else the stripe of its row.
QColor xctgrid::cellbackground(int row, int column) const
{
    if (m_source) {
        const QVariant back = m_source->index(row, column).data(Qt::BackgroundRole);
        if (back.isValid() && back.value<QBrush>().style() != Qt::NoBrush)
            return back.value<QBrush>().color();
    } else if (const QStandardItem *it = m_model->item(row, column);
               it && it->background().style() != Qt::NoBrush) {
        return it->background().color();
    }
    // Rows count from 0, so the second, fourth and so on are grey. The colour must match
    // alternate-background-color in the view's style sheet, or the export will differ from the
    // screen.
    return (lalternatelines && row % 2 == 1) ? QColor(235, 235, 235) : QColor(Qt::white);
}

int xctgrid::listcount() const
{
    return source()->rowCount();
}

// Counts from 1, with 0 for no current row; setlistindex takes the same numbers, so a value read
// here can be put back later.
int xctgrid::listindex() const
{
    const QModelIndex i = ctGrid->currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

// A number outside 1 to listcount() takes away the current row and the selection.
void xctgrid::setlistindex(int index)
{
    if (index >= 1 && index <= listcount())
        ctGrid->setCurrentIndex(source()->index(index - 1, 0));
    else {
        ctGrid->setCurrentIndex(QModelIndex());
        ctGrid->clearSelection();
    }
}

// Starts from the base widths in awidth and not from the shown ones, so repeated calls do not add
// up. Hidden columns (width 0) take no share and their weight is not counted.
void xctgrid::resizecolumns(int available)
{
    if (!lresizecolumns || awidth.isEmpty())
        return;
    int sum = 0;
    int weights = 0;
    for (const ColumnWidth &w : awidth)
        if (w.width > 0) {
            sum += w.width;
            weights += w.weight;
        }
    if (sum >= available || weights <= 0)
        return;
    // One pixel is left free. Widths 100 and 50 with weights 1 and 2 in 300 pixels: spare 149, q
    // 49, rest 2, so the columns become 151 and 148, together 299.
    const int spare = available - sum - 1;
    const int q = spare / weights;
    const int rest = spare - q * weights;
    for (int c = 0; c < awidth.size(); ++c) {
        const ColumnWidth &w = awidth.at(c);
        if (w.width > 0)
            ctGrid->setColumnWidth(c, w.width + q * w.weight + (c == 0 ? rest : 0));
    }
}

// The view gets a fixed size, which keeps the right space, the footer and a visible title free
// whatever the layout would give it. The columns are shared out after that, for the same width.
void xctgrid::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    const int w = qMax(0, width() - nrightspace);
    const int h = qMax(0, height() - nfooterheight - (m_title->isVisible() ? m_title->height() : 0));
    ctGrid->setFixedSize(w, h);
    resizecolumns(w);
}

// Writes the titles into startRow and the data from startRow + 1 on. The result counts the data
// rows without the title row, so the next free row is startRow + result + 1.
int xctgrid::exporttocalc(GridSheet &sheet, int startRow)
{
    const int cols = source()->columnCount();
    for (int c = 1; c <= cols; ++c) {
        sheet.setColumnWidth(c, ctGrid->columnWidth(c - 1) + 5);
        sheet.setText(startRow, c, source()->headerData(c - 1, Qt::Horizontal).toString());
        sheet.setBackground(startRow, c, QColor(192, 192, 192));
        sheet.setThinBorder(startRow, c);
    }
    // A cell with a letter, a colon or a slash goes out as text and is not tried as a number, so
    // "10:30" stays as shown.
    static const QRegularExpression textual(QStringLiteral("[A-Za-zÄÖÜäöüß:/]"));
    for (int r = 0; r < source()->rowCount(); ++r)
        for (int c = 1; c <= cols; ++c) {
            const int row = startRow + r + 1;
            sheet.setBackground(row, c, cellbackground(r, c - 1));
            sheet.setThinBorder(row, c);
            const QString t = cell(r, c - 1).trimmed();
            if (t.isEmpty())
                continue;
            if (textual.match(t).hasMatch()) {
                sheet.setText(row, c, t);
                continue;
            }
            QString n = t;
            n.remove(u'.');
            n.replace(u',', u'.');
            bool ok = false;
            const double v = n.toDouble(&ok);
            // What is no number after all, such as "12-3", goes out as shown. A zero writes no
            // value; the cell keeps just its background and border.
            if (!ok)
                sheet.setText(row, c, t);
            else if (v != 0)
                sheet.setNumber(row, c, v);
        }
    return source()->rowCount();
}

// With a writer passed in, just the row objects are written: the caller supplies the enclosing
// array and closes the file. Without one, the method opens its own file, writes the frame around
// the rows, and returns false when creating or closing fails.
bool xctgrid::exporttojson(xfileio *file, const QString &tempFolder)
{
    xfileio own;
    xfileio *out = file;
    if (!out) {
        own.lutf8format = true;
        const QString folder = tempFolder.isEmpty() ? QDir::tempPath() : tempFolder;
        if (!own.create(QDir(folder).filePath(objectName() + QStringLiteral(".json"))))
            return false;
        own.write(QStringLiteral("{"));
        own.write(QStringLiteral("\t\"data\": ["));
        out = &own;
    }
    // A column's key is its name in cfields, else its title, else "Field" and its number from 1,
    // in lower case. With cfields "Nr;" the first key is "nr", the second comes from its title,
    // and an untitled third becomes "field3".
    const QStringList names = cfields.split(u';');
    QStringList keys;
    for (int c = 0; c < source()->columnCount(); ++c) {
        QString k = names.value(c).trimmed();
        if (k.isEmpty())
            k = source()->headerData(c, Qt::Horizontal).toString().trimmed();
        if (k.isEmpty())
            k = QStringLiteral("Field%1").arg(c + 1);
        keys << k.toLower();
    }
    const int rows = source()->rowCount();
    if (rows == 0)
        out->write(QString());
    for (int r = 0; r < rows; ++r) {
        QStringList members;
        // Values are written as JSON strings, numbers included, in the form the grid shows them.
        for (int c = 0; c < keys.size(); ++c)
            members << jsonString(keys.at(c)) + QStringLiteral(": ") + jsonString(cell(r, c).trimmed());
        out->write(QStringLiteral("\t\t{") + members.join(QStringLiteral(", ")) + u'}' +
                   (r < rows - 1 ? QStringLiteral(",") : QString()));
    }
    if (!file) {
        own.write(QStringLiteral("\t]"));
        own.write(QStringLiteral("}"));
        const QString name = own.cfilename;
        if (!own.close())
            return false;
        MsgInfo(QStringLiteral("Datei ") + name + QStringLiteral(" wurde erstellt!"));
    }
    return true;
}

// ---------------------------------------------------------------- sort buttons

xsortlistbuttons::xsortlistbuttons(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SLB"));
}

// Child order is the order of adding, as long as no button is raised or lowered; the numbering in
// addbutton and the placing in layoutButtons rest on it.
QList<xsortlistbutton *> xsortlistbuttons::buttons() const
{
    QList<xsortlistbutton *> out;
    for (QObject *o : children())
        if (auto *b = qobject_cast<xsortlistbutton *>(o))
            out << b;
    return out;
}

xsortlistbutton *xsortlistbuttons::addbutton(const QString &title, int width, const QString &sort)
{
    const int n = int(buttons().size());
    auto *b = new xsortlistbutton(title, this);
    b->setObjectName(QStringLiteral("cmdSort%1").arg(n + 1));
    b->setFocusPolicy(Qt::NoFocus);
    b->csortfield = sort;
    // The mode is the direction of the first click. "a;b" starts with "D" and so with the part
    // after the semicolon; "name" starts upwards and "name desc" downwards. A list with commas and
    // no semicolon gets no mode, and its text is applied unchanged at each click.
    if (sort.contains(u';'))
        b->csortmode = QStringLiteral("D");
    else if (!sort.contains(u','))
        b->csortmode = sort.contains(QStringLiteral("desc"), Qt::CaseInsensitive) ? QStringLiteral("D")
                                                                                  : QStringLiteral("U");
    QFont f = b->font();
    f.setPointSizeF(8 * scale);
    b->setFont(f);
    // The button is wider than asked, by 5 for the first and 3 for the others: two of 100 stand at
    // 0 and 105 and end at 208. norgwidth keeps this width for later layouts.
    const int w = width + (n == 0 ? 5 : 3);
    b->setGeometry(nbuttonwidth, 1, w, int(19 * scale));
    b->norgwidth = w;
    nbuttonwidth += w;
    b->show();
    connect(b, &QPushButton::clicked, this, [this, b] {
        // Taken before the callbacks are looked at, because clickorder also turns the direction: a
        // click counts even when no callback is installed.
        const QString order = clickorder(b);
        if (setsortorder)
            setsortorder(order);
        if (setfocustolist)
            setfocustolist();
    });
    return b;
}

// Returns the order for this click and flips the button's mode for the next. "name" gives "name",
// then "name DESC", then "name" again; "a;b" gives "b", then "a".
QString xsortlistbuttons::clickorder(xsortlistbutton *b)
{
    const QString text = b->csortfield;
    if (b->csortmode.isEmpty())
        return text;
    QString order;
    if (text.contains(u';')) {
        order = b->csortmode == u"U" ? text.section(u';', 0, 0) : text.section(u';', 1);
    } else {
        // The direction words are taken out first, so that the text does not end up with two of
        // them.
        order = text;
        for (const char *w : {" asc", " ASC", " desc", " DESC"})
            order.remove(QString::fromLatin1(w));
        if (b->csortmode == u"D")
            order += QStringLiteral(" DESC");
    }
    b->csortmode = b->csortmode == u"D" ? QStringLiteral("U") : QStringLiteral("D");
    return order;
}

void xsortlistbuttons::resetbuttons()
{
    // buttons() returns a list of its own, so deleting a child does not disturb the loop. With no
    // buttons and a width of 0 left, the next addbutton starts again at the left edge with number
    // 1.
    for (xsortlistbutton *b : buttons())
        delete b;
    nbuttonwidth = 0;
}

void xsortlistbuttons::setwidth(int w)
{
    // Inside a window, a width that reaches the window's own is ignored, as is zero or less.
    if (w <= 0 || (window() != this && w >= window()->width()))
        return;
    resize(w, height());
    // Called directly as well, because Qt sends a hidden widget its resize event only once it is
    // shown.
    layoutButtons();
}

void xsortlistbuttons::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutButtons();
}

// Packs the buttons from the left at their original widths, cuts the one that crosses the edge and
// stretches the last shown one to it. For a width of 402 and buttons of 105, 103 and 103, the edge
// is 400 and the last grows from 103 to 192.
void xsortlistbuttons::layoutButtons()
{
    const int u = width() - 2;
    int g = 0;
    xsortlistbutton *last = nullptr;
    for (xsortlistbutton *b : buttons()) {
        // A button without a stored width takes its present one, before stretching or cutting
        // changes it.
        if (b->norgwidth == 0)
            b->norgwidth = b->width();
        if (b->x() >= u) {
            b->hide();
            continue;
        }
        b->show();
        const int w = qMin(b->norgwidth, u - g);
        b->setGeometry(g, b->y(), w, b->height());
        g += w;
        last = b;
    }
    if (last && width() > g)
        last->resize(u - last->x(), last->height());
}

// ---------------------------------------------------------------- list box

xlistbox::xlistbox(const QString &name, QWidget *parent) : QListWidget(parent), InputControl(this)
{
    setObjectName(name);
    validateenabled = false;
    connect(this, &QListWidget::itemClicked, this, [this] { userChanged(); });
    // Covers moves by keyboard: a row change counts as the user's only while the list has the
    // focus and setValue is not at work.
    connect(this, &QListWidget::currentRowChanged, this, [this] {
        if (!m_loading && hasFocus())
            userChanged();
    });
}

Value xlistbox::value() const
{
    const QListWidgetItem *i = currentItem();
    if (!i)
        return Value(QString());
    const QVariant d = i->data(Qt::UserRole);
    return d.isValid() ? Value::fromVariant(d) : Value(i->text());
}

// Compares by the same rule as value(), data before text, and the first match wins. Without a
// match no row is current. The old state of m_loading is put back, not simply false, so a call
// made during loading does not end it.
void xlistbox::setValue(const Value &v)
{
    const bool was = m_loading;
    m_loading = true;
    setCurrentRow(-1);
    for (int r = 0; r < count(); ++r) {
        const QVariant d = item(r)->data(Qt::UserRole);
        if ((d.isValid() ? Value::fromVariant(d) : Value(item(r)->text())) == v) {
            setCurrentRow(r);
            break;
        }
    }
    m_loading = was;
}

// Texts are compared trimmed and with their case: from "Meier", "Mei" counts as unchanged and
// "Meyer" as changed. Other values are compared directly.
bool xlistbox::valuechanged() const
{
    const Value now = value();
    if (now.isString() && oldvalue.isString()) {
        const QString n = now.toString().trimmed();
        return !n.isEmpty() && !oldvalue.toString().trimmed().startsWith(n) &&
               n != oldvalue.toString().trimmed();
    }
    return !(now == oldvalue);
}

void xlistbox::focusInEvent(QFocusEvent *e)
{
    QListWidget::focusInEvent(e);
    if (validateenabled) {
        // When the form refuses the arrival, oldvalue and the colour stay as they were; otherwise
        // oldvalue is the state valuechanged() compares with.
        if (ControlForm *f = form(); f && !f->controlArrives(this))
            return;
    }
    oldvalue = value();
    if (!ldisablefocuscolor)
        paintBackground(focusColor());
}

void xlistbox::focusOutEvent(QFocusEvent *e)
{
    // The form hears of the leaving before the colour is reset and the base class handles the
    // event.
    if (validateenabled)
        if (ControlForm *f = form())
            f->controlLeaves(this);
    paintBackground(QColor(Qt::white));
    QListWidget::focusOutEvent(e);
}

} // namespace kita
