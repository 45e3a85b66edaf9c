/*
 * Builds the tiles of an information board and the grid that arranges them. Each tile is a framed
 * child widget that positions its own parts in code instead of using a Qt layout, so every change
 * of size, text or visibility has to lead to a new placement. The grid finds its tiles by object
 * name, computes a layout from its own size, then shows, hides and places them; a refresh reaches
 * each tile through the virtual setwidget. Pixel distances pass through scaled so that the board
 * follows the user's control scale.
 */
#include "ui/forms/dashboard.h"

#include "app/xcolors.h"
#include "ui/dashboardlayout.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTableView>

namespace kita {

namespace {

const xcolors &scheme()
{
    return appColors();
}

// Colour numbers hold red in the lowest byte, then green, then blue. For example 0x0000FF gives
// pure red and 0xFF0000 pure blue, the reverse of the usual RRGGBB reading.
QColor schemeColor(int c)
{
    return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
}

// Window colours frames and labels, Base colours text fields and lists, so setting both serves
// every kind of widget used here. Without auto fill a plain child widget would let its parent show
// through.
void setBack(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A row's key lives on its item in column 0 under these two roles. addlistitem writes both and
// getkey reads them back, so they must change together.
constexpr int KeyNumberRole = Qt::UserRole + 61;
constexpr int KeyTextRole = Qt::UserRole + 62;

} // namespace

// A factor of zero or below counts as 1. The result is rounded, not cut off: with a factor of
// 1.25, 15 becomes 18.75 and so 19.
int scaled(int pixels)
{
    const double f = opt::nscale.value().toDouble();
    return int(std::lround(pixels * (f > 0 ? f : 1.0)));
}

// ---------------------------------------------------------------- tile

xwidget::xwidget(const QString &name, int rank, QWidget *parent) : QFrame(parent), ntag(rank)
{
    // The object name is what xdashboard::tile searches for, so a tile only takes part in the grid
    // when it is called widget1 to widget8.
    setObjectName(name);
    setBack(this, schemeColor(scheme().editarea));
    if (scheme().flatdesign) {
        setFrameShape(QFrame::NoFrame);
    } else {
        setFrameShape(QFrame::StyledPanel);
        setFrameShadow(QFrame::Raised);
    }
    lblWidgetCaption = new xgrouplabel(QString(), this);
    lblWidgetCaption->setObjectName(QStringLiteral("lblWidgetCaption"));
    QPalette p = lblWidgetCaption->palette();
    p.setColor(QPalette::WindowText, schemeColor(scheme().selectareafore));
    lblWidgetCaption->setPalette(p);
    lblWidgetCaption->move(scaled(15), scaled(6));
}

QColor xwidget::backcolor() const
{
    return palette().color(QPalette::Window);
}

void xwidget::setcaption(const QString &caption)
{
    lblWidgetCaption->setText(caption);
    // No layout manages the caption, so it has to be resized to its new text here or a longer one
    // would be cut off.
    lblWidgetCaption->adjustSize();
}

// Virtual, unlike QWidget's hide without an argument: the grid calls this overload so that a
// derived tile can move its inner widgets along.
void xwidget::hide(bool hide)
{
    setVisible(!hide);
}

void xwidget::setwidget()
{
    setcaption(QString());
}

// ---------------------------------------------------------------- task tile

xtaskwidget::xtaskwidget(const QString &name, int rank, QWidget *parent) : xwidget(name, rank, parent)
{
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInfo->setVisible(false);
    textbox = new xeditbox(QStringLiteral("textbox"), this);
    textbox->setReadOnly(true);
    textbox->setFrameShape(QFrame::NoFrame);
    textbox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textbox->ldisablefocuscolor = true;
    // The tile watches the text box and the link itself; eventFilter sees their events before they
    // do.
    textbox->installEventFilter(this);
    setBack(textbox, backcolor());
    textbox->setVisible(false);
    cmdOpen = new QLabel(this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setCursor(Qt::PointingHandCursor);
    cmdOpen->setMargin(2);
    cmdOpen->installEventFilter(this);
    setBack(cmdOpen, backcolor());
    cmdOpen->setVisible(false);
}

// setinfo and settask are the two exclusive states of the tile; each one hides the widgets of the
// other.
void xtaskwidget::setinfo(const QString &info)
{
    textbox->setVisible(false);
    cmdOpen->setVisible(false);
    lblInfo->setText(info);
    lblInfo->setVisible(true);
}

void xtaskwidget::settask(const QString &task, const QString &button)
{
    textbox->setValue(Value(task));
    textbox->setVisible(true);
    // Puts the link back to the tile's colour in case it still carries the hover shade.
    setBack(cmdOpen, backcolor());
    cmdOpen->setText(button + QStringLiteral("> "));
    cmdOpen->adjustSize();
    cmdOpen->setVisible(true);
    lblInfo->setVisible(false);
    // The link is aligned to the right edge by its width, which has just changed with the text.
    // The null event asks for a new placement only and skips the base handler.
    resizeEvent(nullptr);
}

void xtaskwidget::resizeEvent(QResizeEvent *event)
{
    if (event)
        xwidget::resizeEvent(event);
    // The top 30 design pixels belong to the caption. In a tile of 300 by 150 at factor 1 the info
    // text gets 270 by 105 and the text box 270 by 90, which leaves room for the link below it.
    // qMax keeps the height at 1 or more in a very low tile.
    const int top = scaled(30);
    lblInfo->setGeometry(scaled(15), top, width() - scaled(30), qMax(1, height() - scaled(15) - top));
    textbox->setGeometry(scaled(15), top, width() - scaled(30), qMax(1, height() - scaled(30) - top));
    cmdOpen->move(width() - scaled(15) - cmdOpen->width(), height() - scaled(8) - cmdOpen->height());
}

bool xtaskwidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmdOpen) {
        if (event->type() == QEvent::Enter)
            setBack(cmdOpen, QColor(168, 168, 168));
        else if (event->type() == QEvent::Leave)
            setBack(cmdOpen, backcolor());
        else if (event->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Runs the derived tile's action on release of the left button; returning true ends
            // the event here, so the label does not handle it as well.
            onaction();
            return true;
        }
    } else if (watched == textbox && event->type() == QEvent::FocusIn) {
        setBack(textbox, backcolor());
    }
    return xwidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- list tile

xlistwidget::xlistwidget(const QString &name, int rank, QWidget *parent) : xwidget(name, rank, parent)
{
    ctgList = new xctgrid(QStringLiteral("ctgList"), this);
    ctgList->lalternatelines = false;
    ctgList->ctGrid->setStyleSheet(QStringLiteral("QTableView { border: none; background: white; "
                                                  "selection-background-color: rgb(213,230,255); "
                                                  "selection-color: black; }"));
    ctgList->ctGrid->setShowGrid(false);
    ctgList->ctGrid->setAlternatingRowColors(false);
    ctgList->ctGrid->horizontalHeader()->setStretchLastSection(true);
    ctgList->ctGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInfo->setVisible(false);
    // listselected is looked up at the time of the click, so an override in a derived tile is
    // reached.
    connect(ctgList->ctGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { listselected(i.row(), i.column()); });
    initlist();
    // While this constructor runs, the virtual call resolves to xlistwidget's own filllist. A
    // derived tile has to fill itself after its base is constructed.
    filllist();
    placeList();
}

// Has to run before rows are styled, because setcellstyle uses the font prepared here. It also
// sets the column count back, so filling starts again with addcolumn.
void xlistwidget::initlist()
{
    setBack(ctgList, backcolor());
    ctgList->reset(true);
    const QColor grey(100, 100, 100);
    const QColor white(Qt::white);
    ctgList->setstyle(QStringLiteral("1"), white, grey, true);
    ctgList->setstyle(QStringLiteral("2"), white, grey, true);
    ctgList->setstyle(QStringLiteral("3"), white, grey, true);
    ctgList->setstyle(QStringLiteral("4"), white, QColor(255, 0, 0), true);
    ctgList->setstyle(QStringLiteral("5"), white, QColor(0, 153, 0), true);
    ctgList->setstyle(QStringLiteral("6"), QColor(255, 255, 204), QColor(Qt::black), true);
    // Styles 2, 4 and 5 share one font: the grid's font at 8 points scaled by the window
    // scale, the last setting of the slot.
    m_slot1 = ctgList->ctGrid->font();
    const double win = opt::nwinscale.value().toDouble();
    // A window scale of 1.5 gives 12 points; zero or below is treated as 1.
    m_slot1.setPointSizeF(8 * (win > 0 ? win : 1.0));
    ncols = 0;
}

void xlistwidget::filllist()
{
    addcolumn(QString(), QStringLiteral("0"));
    addcolumn(QStringLiteral("Kind"), QStringLiteral("150/1"));
    addcolumn(QStringLiteral("Geburtstag"), QStringLiteral("80"));
    const char *rows[][2] = {{"Anna Berger", "03.01.2021"},
                             {"Ben Huber", "14.02.2020"},
                             {"Clara Maier", "27.03.2021"},
                             {"David Wagner", "09.04.2019"},
                             {"Emma Schmid", "21.05.2020"}};
    qint64 key = 1;
    for (const auto &r : rows)
        addlistitem(Value(key++),
                    QStringLiteral("\n") + QString::fromUtf8(r[0]) + u'\n' + QString::fromUtf8(r[1]));
    setcellstyle(2, 0, 6);
    setcellstyle(2, 1, 6);
}

void xlistwidget::addcolumn(const QString &caption, const QString &width, const QString &type,
                            const QString &align)
{
    const int col = ctgList->addcolumn(caption, width, type, align, true);
    // Only the part before the slash decides: "150/1" gives 150 and stays visible, "0" is hidden.
    // An empty or non-numeric width also reads as 0 and hides the column.
    ctgList->ctGrid->setColumnHidden(col, width.section(u'/', 0, 0).trimmed().toInt() == 0);
    ++ncols;
}

void xlistwidget::addlistitem(const Value &key, const QString &cells, const QColor &color,
                              const QColor &backcolor, bool bold)
{
    const int row = ctgList->addrow(cells);
    QStandardItemModel *m = ctgList->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        QStandardItem *it = m->item(row, c);
        if (!it)
            continue;
        if (color.isValid())
            it->setForeground(color);
        if (backcolor.isValid())
            it->setBackground(backcolor);
        if (bold) {
            QFont f = ctgList->ctGrid->font();
            f.setBold(true);
            it->setFont(f);
        }
    }
    // The number role holds 0 for a text key, which is how getkey knows that it has to take the
    // text instead.
    if (QStandardItem *first = m->item(row, 0)) {
        const bool numeric = key.isNumeric();
        first->setData(numeric ? key.toInt() : qint64(0), KeyNumberRole);
        first->setData(numeric ? QString() : key.toString(), KeyTextRole);
    }
}

void xlistwidget::setcellstyle(int row, int column, int style)
{
    ctgList->setcellstyle(row, column, style);
    QStandardItem *it = ctgList->model()->item(row, column);
    if (!it)
        return;
    // Starts from the grid's plain font each time, so a cell going from style 3 to style 1 loses
    // its italics.
    QFont f = ctgList->ctGrid->font();
    if (style == 2 || style == 4 || style == 5)
        f = m_slot1;
    else if (style == 3)
        f.setItalic(true);
    it->setFont(f);
}

Value xlistwidget::getkey(int index) const
{
    const QStandardItemModel *m = ctgList->model();
    // An index outside the rows, or a row without an item in column 0, yields the number 0.
    if (index < 0 || index >= m->rowCount() || !m->item(index, 0))
        return Value(qint64(0));
    const QStandardItem *it = m->item(index, 0);
    const qint64 n = it->data(KeyNumberRole).toLongLong();
    return n != 0 ? Value(n) : Value(it->data(KeyTextRole).toString());
}

void xlistwidget::listselected(int line, int column)
{
    MsgInfo(QStringLiteral("ListSelected: ") + QString::number(line) + u'/' + QString::number(column) +
            QStringLiteral(" Key: ") + getkey(line).toString());
}

void xlistwidget::setinfo(const QString &info)
{
    hidelist();
    lblInfo->setText(info);
    lblInfo->setVisible(true);
    placeList();
}

// Besides hiding the grid, parks it 100 pixels below the tile's lower edge. placeList then leaves
// it there at 1 by 1 for as long as it is hidden.
void xlistwidget::hidelist()
{
    ctgList->setVisible(false);
    ctgList->setGeometry(0, height() + 100, 1, 1);
}

void xlistwidget::hide(bool hide)
{
    // The visibility must change first, since placeList decides by it. A list that setinfo has put
    // away stays hidden when the tile is shown again, because showing a parent does not show a
    // child that was hidden explicitly.
    setVisible(!hide);
    if (hide)
        ctgList->move(ctgList->x(), height() + 100);
    else
        ctgList->move(ctgList->x(), scaled(30));
    placeList();
}

void xlistwidget::resizeEvent(QResizeEvent *event)
{
    xwidget::resizeEvent(event);
    placeList();
}

void xlistwidget::placeList()
{
    // isHidden rather than a test of isVisible: before the window appears the tile is not visible
    // but not hidden either, and the list should already get its full size.
    if (isHidden() || ctgList->isHidden()) {
        ctgList->resize(1, 1);
    } else {
        const int top = scaled(30);
        ctgList->setGeometry(scaled(15), top, width() - scaled(30), qMax(1, height() - scaled(15) - top));
        // Comes after setGeometry because the columns are fitted to the new width.
        ctgList->resizecolumns(ctgList->width());
    }
    const int infoTop = scaled(30);
    lblInfo->setGeometry(scaled(15), infoTop, width() - scaled(30), qMax(1, height() - scaled(15) - infoTop));
}

// ---------------------------------------------------------------- grid

xdashboard::xdashboard(QWidget *parent, const QString &name) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    if (parent)
        setBack(this, parent->palette().color(QPalette::Window));
    // The paddings feed the layout, so they are set before the first call. No tile exists yet at
    // this point; that call only computes the column and row figures.
    ncolpadding = scaled(15);
    nrowpadding = scaled(15);
    layouttiles();
}

xwidget *xdashboard::tile(int n) const
{
    // Searches direct children only, so a widget of the same name inside a tile is not mistaken
    // for a tile.
    return findChild<xwidget *>(QStringLiteral("widget") + QString::number(n), Qt::FindDirectChildrenOnly);
}

void xdashboard::layouttiles()
{
    const DashboardLayout l =
        dashboardLayout(width(), height(), ncolpadding, nrowpadding, scaled(300), scaled(150));
    ncols = l.ncols;
    nrows = l.nrows;
    ncolwidth = l.ncolwidth;
    nrowheight = l.nrowheight;
    nwidgetcount = l.nwidgetcount;
    for (int n = 1; n <= 8; ++n) {
        xwidget *w = tile(n);
        if (!w)
            continue;
        // The number in the name picks the position, the rank decides about visibility. With room
        // for six tiles, widget2 with rank 7 is hidden although its number is within the count.
        QRect r = l.place[n];
        if (w->ntag <= nwidgetcount) {
            w->hide(false);
        } else {
            w->hide(true);
            // A hidden tile keeps its computed size but is moved below the visible area.
            r.moveTop(height() + 100);
        }
        w->setGeometry(r);
    }
}

void xdashboard::refreshwidgets()
{
    // Hidden tiles are refreshed too, so their content is current when a larger window brings them
    // into view.
    for (int n = 1; n <= 8; ++n)
        if (xwidget *w = tile(n))
            w->refreshwidget();
}

void xdashboard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layouttiles();
}

} // namespace kita
