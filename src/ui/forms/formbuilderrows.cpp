// The builder's composite rows: parts side by side, a control with its buttons, a date
// with the age, text blocks, lists of the combo definitions and the block beside the rows.

#include "ui/forms/combos.h"
#include "ui/forms/formbuilder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// A row of parts without margins, named.
QHBoxLayout *rowLayout(QWidget *row, const QString &name, int spacing = -1)
{
    row->setObjectName(name);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    // A negative spacing leaves the style's default gap in place; 0 is a real value and sets the
    // parts edge to edge.
    if (spacing >= 0)
        h->setSpacing(spacing);
    return h;
}

// "txtVorname" -> "Vorname": the name after a three-letter prefix.
QString unprefixed(const QString &name)
{
    // The length is tested first, so at(3) is never read past the end. "cboX" gives "X", while
    // "datum" stays whole because its fourth letter is lower case.
    const bool prefixed = name.size() > 3 && name.at(0).isLower() && name.at(1).isLower() &&
                          name.at(2).isLower() && name.at(3).isUpper();
    return prefixed ? name.mid(3) : name;
}

// The caption in the grid's cell leads to the part and takes its name ("lbl" + the
// part's name after its prefix), as the caption of a single control does.
void leadTo(QGridLayout *grid, int row, int col, QWidget *part)
{
    // The cell may be empty or hold something other than a label; then neither buddy nor name is
    // set.
    QLayoutItem *item = grid->itemAtPosition(row, col);
    if (auto *l = item ? qobject_cast<QLabel *>(item->widget()) : nullptr) {
        l->setBuddy(part);
        l->setObjectName(QStringLiteral("lbl") + unprefixed(part->objectName()));
    }
}

} // namespace

// The label is a child of the container but not yet in the grid; the caller places it, as label()
// does with add() and dateWithAge() by handing it to row().
QLabel *FormBuilder::newLabel(const QString &name, const QString &text)
{
    auto *l = new QLabel(text, m_container);
    l->setObjectName(name);
    return l;
}

QLabel &FormBuilder::label(const QString &name, const QString &text)
{
    return add(newLabel(name, text));
}

xinputheader &FormBuilder::logHeader(const QString &caption, const QString &name)
{
    auto *head = new xinputheader(caption, m_container);
    head->setObjectName(name);
    auto *log = new xlogindicator(head);
    // The cast is unchecked, so it relies on xinputheader laying itself out with a QHBoxLayout.
    // The stretch added next pushes the log indicator to the right end.
    auto *h = static_cast<QHBoxLayout *>(head->layout());
    h->addStretch(1);
    h->addWidget(log);
    return add(head);
}

QTableWidget &FormBuilder::table(const QString &name, const QStringList &headers, int lines)
{
    auto *t = new QTableWidget(0, int(headers.size()), m_container);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFocusPolicy(Qt::NoFocus);
    // A minimum only: with a font height of 16 and 5 lines the table asks for at least 80 pixels
    // and may grow beyond that.
    t->setMinimumHeight(t->fontMetrics().height() * lines);
    // Set before add(), while m_row still names the row the table is about to take.
    m_grid->setRowStretch(m_row, 1);
    return add(t);
}

QPlainTextEdit &FormBuilder::notice(const QString &name, int lines)
{
    auto *t = new QPlainTextEdit(m_container);
    t->setObjectName(name);
    t->setReadOnly(true);
    t->setFocusPolicy(Qt::NoFocus);
    t->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    t->setFixedHeight(t->fontMetrics().height() * lines);
    // Hidden explicitly, so showing the form does not bring the notice up; whoever has something
    // to report fills it and shows it.
    t->hide();
    return add(t);
}

QWidget &FormBuilder::row(const QString &caption, const QList<RowPart> &parts, const QString &name)
{
    auto *row = new QWidget(m_container);
    QHBoxLayout *h = rowLayout(row, name);
    for (const RowPart &p : parts) {
        // A part without a widget becomes a label with the part's text.
        QWidget *w = p.widget ? p.widget : new QLabel(p.text, row);
        // Parts may have been made as children of the container; from here on the row owns them
        // and they go with it.
        w->setParent(row);
        h->addWidget(w, p.stretch);
    }
    if (caption.isEmpty())
        return add(row);
    // place() leaves m_row on the following row, which is why the caption is looked up at m_row -
    // 1 afterwards.
    place(caption, row);
    // The caption leads to the row's first part and is named after it.
    if (!parts.isEmpty() && parts.first().widget)
        leadTo(m_grid, m_row - 1, m_col, parts.first().widget);
    return *row;
}

QList<xbutton *> FormBuilder::withButtons(const QString &caption, QWidget *control,
                                          const QList<ButtonDef> &buttons, const QString &name)
{
    auto *row = new QWidget(m_container);
    QHBoxLayout *h =
        rowLayout(row, name.isEmpty() ? QStringLiteral("ct") + unprefixed(control->objectName()) : name, 4);
    control->setParent(row);
    h->addWidget(control, 1);
    QList<ButtonDef> left;
    for (ButtonDef d : buttons) {
        // d is a copy, so the caller's definitions keep their own side while the row puts every
        // button on the left, directly after the control.
        d.left = true;
        left << d;
    }
    // The buttons are expected in a layout of their own at the end of h. If the last item is no
    // box layout, or does not end in a spacer, nothing is removed. takeAt() hands over ownership,
    // so the gap has to be deleted.
    const QList<xbutton *> made = addButtonRow(h, row, left);
    // The control, not a gap, takes the room the buttons leave.
    if (auto *buttonRow = qobject_cast<QBoxLayout *>(h->itemAt(h->count() - 1)->layout()))
        if (QLayoutItem *gap = buttonRow->itemAt(buttonRow->count() - 1); gap && gap->spacerItem())
            delete buttonRow->takeAt(buttonRow->count() - 1);
    // Small buttons: as wide as their caption and a little room.
    for (xbutton *x : made)
        x->setFixedWidth(x->fontMetrics().horizontalAdvance(x->text() + QStringLiteral("....")) + 8);
    if (caption.isEmpty()) {
        add(row);
        return made;
    }
    place(caption, row);
    // The caption leads to the control, not to the row around it: its shortcut focuses the
    // control, and for "txtOrt" it is named "lblOrt".
    leadTo(m_grid, m_row - 1, m_col, control);
    return made;
}

DateWithAge FormBuilder::dateWithAge(const QString &name, const QString &caption, const QString &field,
                                     const QString &ageName)
{
    auto *date = control<xdatetextbox>(name, field);
    // For the name "txtGeburt" the age label becomes "lblGeburtAlter" and the row
    // "txtGeburtZeile".
    QLabel *age = newLabel(
        ageName.isEmpty() ? QStringLiteral("lbl") + unprefixed(name) + QStringLiteral("Alter") : ageName);
    // Room for a two-digit age is kept from the start, so the date box does not change width when
    // the age appears or goes.
    age->setMinimumWidth(age->fontMetrics().horizontalAdvance(QStringLiteral("(99)")));
    row(caption, {{date, 1}, age}, name + QStringLiteral("Zeile"));
    return {date, age};
}

xedittextbs *FormBuilder::newTextBlocks(const QString &name, const QString &field, const QString &group,
                                        int lines, const QString &insertMode)
{
    auto *box = new xedittextbs(name, group, m_container);
    box->cinsertmode = insertMode;
    box->Text->controlsource = field;
    if (lines == 1) {
        // A one-line text takes only the pick button.
        box->ljustpick = true;
        // In a single line a scroll bar would cover the text.
        box->Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->Text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Follows the choice of buttons above, so that the layout is made with ljustpick already set.
    box->applyLayout();
    // With lines at 0 or below the height stays free. Otherwise 3 lines at a font height of 16
    // give 3 * 16 + 14 = 62 pixels.
    if (lines > 0)
        box->setFixedHeight(box->fontMetrics().height() * lines + 14);
    return box;
}

xedittextbs &FormBuilder::textBlocks(const QString &name, const QString &caption, const QString &field,
                                     const QString &group, int lines, const QString &insertMode)
{
    xedittextbs *box = newTextBlocks(name, field, group, lines, insertMode);
    if (caption.isEmpty())
        return add(box);
    // this-> is needed because the parameter field hides the method of the same name.
    return this->field(caption, box);
}

xuniversalcombobox *FormBuilder::newCombo(const QString &name, const QString &field, const QString &comboId)
{
    auto *box = new xuniversalcombobox(name, m_container, comboDefinitionText(comboId));
    // The id is copied as the combo is made, so dataId() must be called before the combos it is
    // meant for; earlier ones keep the old id.
    box->m_cdsid = m_dataId;
    box->cdsfield = field;
    return box;
}

xuniversalcombobox &FormBuilder::combo(const QString &name, const QString &caption, const QString &field,
                                       const QString &comboId)
{
    return this->field(caption, newCombo(name, field, comboId));
}

FormBuilder &FormBuilder::dataId(const QString &id)
{
    m_dataId = id;
    return *this;
}

FormBuilder FormBuilder::side(const QString &name)
{
    auto *block = new QWidget(m_container);
    block->setObjectName(name);
    auto *v = new QVBoxLayout(block);
    v->setContentsMargins(0, 0, 0, 0);
    // Captions sit in m_col and their parts beside them, so the block starts two columns further
    // on.
    const int col = m_col + 2;
    // The block spans the rows the grid has at this moment: with 6 rows it covers 0 to 5. Rows
    // added later are not included in the span, so the main rows should be built first.
    m_grid->addWidget(block, 0, col, qMax(1, m_grid->rowCount()), 1);
    m_grid->setColumnStretch(col, 1);
    FormBuilder b(block, m_table);
    // The new builder starts with the current id; a later dataId() on either builder does not
    // reach the other.
    b.m_dataId = m_dataId;
    return b;
}

} // namespace kita
