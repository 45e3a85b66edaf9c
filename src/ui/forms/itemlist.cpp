/*
 * Offers two widgets for choosing entries. The first shows a text of entries parted by semicolons
 * as a sorted list and changes it through a pick dialog; textvalue holds the entries, and the list
 * is rebuilt from it. The second moves rows between a source and a selected list, as copies of
 * their column texts, with row numbers counted from 1. In both, the change is reported through
 * editaction() after the lists are up to date.
 */
#include "ui/forms/itemlist.h"

#include "ui/forms/moverdrop.h"
#include "ui/forms/pickdialogs.h"
#include "ui/forms/xform.h"
#include "ui/memovalue.h"

#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

namespace kita {

namespace {

// Copies texts only, so icons or other data of the item do not travel; a column the item lacks
// gives an empty text.
QStringList rowOf(const QTreeWidgetItem *it, int columns)
{
    QStringList out;
    for (int c = 0; c < columns; ++c)
        out << it->text(c);
    return out;
}

} // namespace

// ---------------------------------------------------------------- item list box

xitemslistbox::xitemslistbox(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("List"));
    List->installEventFilter(this);
    // Mouse events of an item view arrive at its viewport, key events at the list itself, so both
    // need the filter.
    List->viewport()->installEventFilter(this);
    cmdPickItems = new QPushButton(QStringLiteral("..."), this);
    cmdPickItems->setObjectName(QStringLiteral("cmdPickItems"));
    cmdPickItems->setFocusPolicy(Qt::NoFocus);
    row->addWidget(List, 1);
    row->addWidget(cmdPickItems, 0, Qt::AlignTop);
    connect(cmdPickItems, &QPushButton::clicked, this, [this] {
        pickitems();
        List->setFocus(Qt::OtherFocusReason);
    });
}

// Outside a form nothing restricts changes; inside one the form's right "e" decides.
bool xitemslistbox::mayChange() const
{
    const xform *f = formOf(this);
    return !f || f->allowed(u'e');
}

void xitemslistbox::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Asked on showing, when the box sits in its form. pickitems() checks again, because F3 and a
    // double click do not go through the button.
    cmdPickItems->setEnabled(mayChange());
}

// ";B;A;" loses its outer semicolons and becomes "B; A" in textvalue, while the list shows A, B.
// Only the view is sorted; textvalue keeps the given order. Blank entries are not listed.
void xitemslistbox::setvalue(const QString &value)
{
    QString t = value.trimmed();
    if (t.startsWith(u';'))
        t.remove(0, 1);
    if (t.endsWith(u';'))
        t.chop(1);
    textvalue = t.replace(u';', QStringLiteral("; "));
    List->clear();
    for (const QString &entry : textvalue.split(u';'))
        if (!entry.trimmed().isEmpty())
            List->addItem(entry.trimmed());
    List->sortItems();
}

// Puts a semicolon before and after each entry, so "B; A" gives ";B;A;"; without entries the
// result is an empty string, not a lone semicolon.
QString xitemslistbox::getvalue() const
{
    QString out;
    for (const QString &entry : textvalue.split(u';'))
        if (!entry.trimmed().isEmpty())
            out += u';' + entry.trimmed();
    return out.isEmpty() ? QString() : out + u';';
}

void xitemslistbox::pickitems()
{
    if (!mayChange())
        return;
    // Shared outside this object, so it is set just for the dialog and reset below whether or not
    // the user accepted.
    gcmemovalue() = textvalue;
    QString items = *gcmemovalue();
    if (sysfrmpickitems::pick(catid, category, tableid, field, caption, captionnew, items)) {
        textvalue = items;
        // getvalue() brings the dialog's text into the ";B;A;" form first, so blank entries and
        // stray spaces are gone before the list is rebuilt.
        setvalue(getvalue());
        if (xform *f = formOf(this))
            f->editaction();
    }
    gcmemovalue().reset();
}

bool xitemslistbox::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == List->viewport() && event->type() == QEvent::MouseButtonDblClick) ||
        (watched == List && event->type() == QEvent::KeyPress &&
         static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3)) {
        // Returning true swallows the event even when pickitems() refuses for lack of the right.
        pickitems();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- extended mover lists

namespace {

// One list of the extended mover: rows of several data columns; a drag starts once the
// mouse has moved the owner's threshold, "?" marks every row.
class ExtMoverList : public MoverDropList<QTreeWidget, xextmoverlists>
{
    Q_OBJECT
public:
    ExtMoverList(xextmoverlists *owner, bool chosen, QWidget *parent) : MoverDropList(owner, chosen, parent)
    {
        setRootIsDecorated(false);
        setHeaderHidden(true);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton) {
            // Remembers where the press began; mouseMoveEvent measures from there.
            m_owner->mousex = e->position().toPoint().x();
            m_owner->mousey = e->position().toPoint().y();
        }
        QTreeWidget::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return QTreeWidget::mouseMoveEvent(e);
        // The distance is the sum of both directions: with a threshold of 8, a move by 5 and 4
        // makes 9 and starts the drag. While the left button is down the base class does not see
        // the move, so its own drag handling stays out.
        const QPoint d = e->position().toPoint() - QPoint(m_owner->mousex, m_owner->mousey);
        if (d.manhattanLength() > m_owner->dragthreshold && !selectedItems().isEmpty())
            startDrag(Qt::MoveAction);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->text() == u"?") {
            m_owner->selectall(this);
            return;
        }
        QTreeWidget::keyPressEvent(e);
    }
};

} // namespace

xextmoverlists::xextmoverlists(QWidget *parent, const QString &name) : xmoverframe(parent)
{
    setObjectName(name);
    lstSource = new ExtMoverList(this, false, this);
    lstSource->setObjectName(QStringLiteral("lstSource"));
    lstSelected = new ExtMoverList(this, true, this);
    lstSelected->setObjectName(QStringLiteral("lstSelected"));
    placelists(lstSource, lstSelected, Look::Icons);
    connect(lstSource, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *it) {
        // Turns Qt's index from 0 into a row number from 1; the -1 of an item not found becomes 0,
        // which addselected() rejects. The item may be deleted in the call and must not be used
        // afterwards.
        addselected(lstSource->indexOfTopLevelItem(it) + 1);
        editaction();
    });
    connect(lstSelected, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *it) {
        removeselected(lstSelected->indexOfTopLevelItem(it) + 1);
        editaction();
    });
}

// Run before rows are added, since ndatacols may have changed since the list was made; at least
// one column is kept.
void xextmoverlists::setColumns(QTreeWidget *list)
{
    if (list->columnCount() != qMax(1, ndatacols))
        list->setColumnCount(qMax(1, ndatacols));
    // Only the bound first column shows; the further data columns travel with it.
    for (int c = 1; c < list->columnCount(); ++c)
        list->setColumnHidden(c, true);
}

void xextmoverlists::addsourceitem(const QStringList &columns)
{
    setColumns(lstSource);
    lstSource->addTopLevelItem(new QTreeWidgetItem(columns.mid(0, qMax(1, ndatacols))));
}

// Does nothing when the selected list is full or the number is out of range. The row is copied
// before the original is deleted; with lmultipleentrys the original stays and can be chosen again.
void xextmoverlists::addselected(int index)
{
    if (lstSelected->topLevelItemCount() >= nmaxselected || index < 1 ||
        index > lstSource->topLevelItemCount())
        return;
    setColumns(lstSelected);
    QTreeWidgetItem *from = lstSource->topLevelItem(index - 1);
    lstSelected->addTopLevelItem(new QTreeWidgetItem(rowOf(from, qMax(1, ndatacols))));
    if (!lmultipleentrys)
        delete lstSource->takeTopLevelItem(index - 1);
}

void xextmoverlists::removeselected(int index)
{
    if (index < 1 || index > lstSelected->topLevelItemCount())
        return;
    QTreeWidgetItem *it = lstSelected->topLevelItem(index - 1);
    // With lmultipleentrys the source never lost its row, so giving one back would double it.
    if (!lmultipleentrys) {
        QStringList row = rowOf(it, qMax(1, ndatacols));
        row[0] = formatsourceitem(row[0]);
        addsourceitem(row);
    }
    delete lstSelected->takeTopLevelItem(index - 1);
}

// The number stands still after a move, because the next row slides into its place: with A and B
// of A, B, C marked, both leave as row 1.
void xextmoverlists::add()
{
    setUpdatesEnabled(false);
    for (int i = 1; i <= lstSource->topLevelItemCount();) {
        // Also needed for the loop to end: a full list makes addselected() refuse, the marked row
        // would stay and i would not advance.
        if (lstSelected->topLevelItemCount() >= nmaxselected)
            break;
        if (lstSource->topLevelItem(i - 1)->isSelected()) {
            addselected(i);
            if (lmultipleentrys)
                ++i; // the row stayed: go on
        } else {
            ++i;
        }
    }
    setUpdatesEnabled(true);
    editaction();
}

void xextmoverlists::addall()
{
    setUpdatesEnabled(false);
    // Goes from the last row up, so a removed row does not shift those still to come. With A, B, C
    // and room for two, C and B move and A stays.
    for (int i = lstSource->topLevelItemCount(); i >= 1 && lstSelected->topLevelItemCount() < nmaxselected;
         --i)
        addselected(i);
    setUpdatesEnabled(true);
    editaction();
}

void xextmoverlists::remove()
{
    setUpdatesEnabled(false);
    // Ends because a marked row always leaves the list here, while an unmarked one advances the
    // number.
    for (int i = 1; i <= lstSelected->topLevelItemCount();) {
        if (lstSelected->topLevelItem(i - 1)->isSelected())
            removeselected(i);
        else
            ++i;
    }
    setUpdatesEnabled(true);
    editaction();
}

void xextmoverlists::removeall()
{
    setUpdatesEnabled(false);
    // Backwards for the same reason as in addall(), with no limit to heed on the source side.
    for (int i = lstSelected->topLevelItemCount(); i >= 1; --i)
        removeselected(i);
    setUpdatesEnabled(true);
    editaction();
}

} // namespace kita

#include "itemlist.moc"
