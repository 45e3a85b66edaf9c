#include "ui/forms/formbuilder.h"

#include "data/catalogue.h"
#include "util/messages.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

namespace kita {

namespace {

const char *const kRequired = "kitaRequired";

// The width of a box for n characters of the form's font.
int boxWidth(const QWidget *w, int chars)
{
    return w->fontMetrics().horizontalAdvance(QLatin1Char('x')) * (chars + 2) + 12;
}

// The caption's name: "txtName" -> "lblName", "name" -> "lblname".
QString labelName(const QString &control)
{
    const bool prefixed = control.size() > 3 && control.at(0).isLower() && control.at(1).isLower() &&
                          control.at(2).isLower() && control.at(3).isUpper();
    return QStringLiteral("lbl") + (prefixed ? control.mid(3) : control);
}

// Only what the follower hid it shows again: a caption the form hides itself stays hidden
// when its field is shown with the window.
bool explicitlyHidden(const QWidget *w)
{
    return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

class CaptionFollower : public QObject
{
public:
    CaptionFollower(QWidget *field, QWidget *caption) : QObject(caption), m_caption(caption)
    {
        field->installEventFilter(this);
        if (explicitlyHidden(field))
            hideCaption();
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::HideToParent) {
            hideCaption();
        } else if (e->type() == QEvent::ShowToParent && m_hid) {
            m_hid = false;
            m_caption->show();
        }
        return false;
    }

private:
    void hideCaption()
    {
        if (explicitlyHidden(m_caption))
            return;
        m_caption->hide();
        m_hid = true;
    }
    QWidget *m_caption;
    bool m_hid = false;
};

} // namespace

void captionFollows(QWidget *field, QWidget *caption)
{
    if (!field || !caption)
        return;
    new CaptionFollower(field, caption);
}

QList<xbutton *> addButtonRow(QBoxLayout *layout, QWidget *parent, const QList<ButtonDef> &defs,
                              ButtonRowShape shape)
{
    QBoxLayout *row = shape == ButtonRowShape::Column ? static_cast<QBoxLayout *>(new QVBoxLayout)
                                                      : static_cast<QBoxLayout *>(new QHBoxLayout);
    QList<xbutton *> made;
    bool gap = false;
    for (const ButtonDef &d : defs) {
        if (!d.left && !gap) {
            row->addStretch(1);
            gap = true;
        }
        auto *b = new xbutton(d.name, d.caption, parent);
        b->validateenabled = !d.cancel;
        if (!d.tip.isEmpty())
            b->setToolTip(d.tip);
        if (!d.right.isNull()) {
            b->setProperty(kButtonRightProperty, QVariant::fromValue(d.right));
            b->setProperty(kButtonHideWithoutRightProperty, d.hideWithoutRight);
        }
        row->addWidget(b);
        made << b;
    }
    if (!gap || shape == ButtonRowShape::Centred)
        row->addStretch(1);
    layout->addLayout(row);
    return made;
}

AssistantHead addAssistantHead(QBoxLayout *layout, QWidget *parent)
{
    AssistantHead head;
    head.step = new QLabel(parent);
    head.step->setObjectName(QStringLiteral("lblSchritt"));
    head.title = new QLabel(parent);
    head.title->setObjectName(QStringLiteral("lblTitel"));
    QFont big = head.title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    head.title->setFont(big);
    layout->addWidget(head.step);
    layout->addWidget(head.title);
    head.pages = new QStackedWidget(parent);
    layout->addWidget(head.pages, 1);
    return head;
}

OkCancel addOkCancel(QBoxLayout *layout, QWidget *dialog, const OkCancelRow &def)
{
    const QList<xbutton *> row =
        addButtonRow(layout, dialog, def.before + QList<ButtonDef>{def.ok, def.cancel}, def.shape);
    for (xbutton *b : row)
        b->setAutoDefault(true);
    xbutton *ok = row.at(row.size() - 2);
    ok->setDefault(true);
    return {ok, row.last(), row};
}

bool requiredFilled(QWidget *scope)
{
    // An entry that cannot be stored as typed refuses the save, however it was started
    // (a key, a button, the toolbar, the question on leaving the record).
    for (QWidget *w : scope->findChildren<QWidget *>()) {
        InputControl *c = inputControlOf(w);
        if (!c || w->isHidden() || !w->isEnabled())
            continue;
        if (const QString error = c->entryerror(); !error.isEmpty()) {
            MsgInfo(error);
            w->setFocus();
            return false;
        }
    }
    for (QWidget *w : scope->findChildren<QWidget *>()) {
        const QString message = w->property(kRequired).toString();
        InputControl *c = message.isEmpty() ? nullptr : inputControlOf(w);
        if (!c || !isEmptyFieldValue(c->value()))
            continue;
        MsgInfo(message);
        w->setFocus();
        return false;
    }
    return true;
}

FormBuilder::FormBuilder(QWidget *container, const QString &table) : m_table(table)
{
    auto *grid = qobject_cast<QGridLayout *>(container->layout());
    if (!grid) {
        // Under a box layout the rows go into a grid of their own at its end.
        auto *box = qobject_cast<QBoxLayout *>(container->layout());
        grid = box ? new QGridLayout : new QGridLayout(container);
        if (box)
            box->addLayout(grid);
        grid->setColumnStretch(1, 1);
        grid->setHorizontalSpacing(8);
    }
    useGrid(container, grid);
}

void FormBuilder::useGrid(QWidget *container, QGridLayout *grid)
{
    m_container = container;
    m_grid = grid;
}

void FormBuilder::place(const QString &caption, QWidget *w)
{
    if (!caption.isEmpty()) {
        auto *l = new xfieldlabel(caption, m_container);
        l->setObjectName(labelName(w->objectName()));
        l->setBuddy(w);
        m_grid->addWidget(l, m_row, m_col);
        captionFollows(w, l);
    }
    m_grid->addWidget(w, m_row++, m_col + 1);
}

FormBuilder &FormBuilder::header(const QString &caption)
{
    m_grid->addWidget(new xinputheader(caption, m_container), m_row++, m_col, 1, 2);
    return *this;
}

template <class C> static C &bound(C *c, const QString &field)
{
    c->controlsource = field;
    return *c;
}

const FieldDef *FormBuilder::fieldDef(const QString &field) const
{
    const TableDef *t = Catalogue::instance().table(m_table);
    return t ? t->field(field) : nullptr;
}

InputControl &FormBuilder::field(const QString &name, const QString &caption, const QString &f)
{
    const FieldDef *def = fieldDef(f);
    const QChar type = def ? def->type.toUpper() : QChar(u'C');
    const int width = def ? def->width : 0;
    switch (type.unicode()) {
    case 'D': {
        xdatetextbox &c = date(name, caption, f);
        c.setMaximumWidth(boxWidth(&c, 10));
        return c;
    }
    case 'Y': {
        xmoneytextbox &c = money(name, caption, f);
        c.setMaximumWidth(boxWidth(&c, 12));
        return c;
    }
    case 'I':
        return spinner(name, caption, f);
    case 'L':
        return check(name, caption, f);
    case 'M':
        return memo(name, caption, f);
    case 'T': {
        xtextbox &c = text(name, caption, f);
        c.setReadOnly(true);
        c.setMaximumWidth(boxWidth(&c, 19));
        return c;
    }
    case 'N': {
        xtextbox &c = text(name, caption, f);
        c.setAlignment(Qt::AlignRight);
        if (width > 0)
            c.setMaximumWidth(boxWidth(&c, width + 1));
        return c;
    }
    default: {
        xtextbox &c = text(name, caption, f);
        if (type == u'C' && width > 0) {
            c.maxLen(width);
            c.setMaximumWidth(boxWidth(&c, qMin(width, 40)));
        }
        return c;
    }
    }
}

InputControl &FormBuilder::required(InputControl &control, const QString &message)
{
    control.widget()->setProperty(kRequired, message);
    control.must().check(
        [message](InputControl &c) { return !isEmptyFieldValue(c.value()) || MsgInfo(message); });
    return control;
}

xtextbox &FormBuilder::text(const QString &name, const QString &caption, const QString &f)
{
    return field(caption, &bound(new xtextbox(name, m_container), f));
}

xdatetextbox &FormBuilder::date(const QString &name, const QString &caption, const QString &f)
{
    return field(caption, &bound(new xdatetextbox(name, m_container), f));
}

xtimetextbox &FormBuilder::time(const QString &name, const QString &caption, const QString &f)
{
    return field(caption, &bound(new xtimetextbox(name, m_container), f));
}

xmoneytextbox &FormBuilder::money(const QString &name, const QString &caption, const QString &f)
{
    return field(caption, &bound(new xmoneytextbox(name, m_container), f));
}

xeditbox &FormBuilder::memo(const QString &name, const QString &caption, const QString &f, int lines)
{
    xeditbox &box = field(caption, &bound(new xeditbox(name, m_container), f));
    if (lines > 0)
        box.setFixedHeight(box.fontMetrics().height() * lines + 10);
    return box;
}

xcheckbox &FormBuilder::check(const QString &name, const QString &caption, const QString &f)
{
    return field(QString(), &bound(new xcheckbox(name, caption, m_container), f));
}

xspinner &FormBuilder::spinner(const QString &name, const QString &caption, const QString &f)
{
    return field(caption, &bound(new xspinner(name, m_container), f));
}

xcombobox &FormBuilder::combo(const QString &name, const QString &caption, const QString &f,
                              const QList<QPair<Value, QString>> &rows)
{
    auto *c = new xcombobox(name, m_container);
    c->setRows(rows);
    return field(caption, &bound(c, f));
}

xoptiongroup &FormBuilder::options(const QString &name, const QString &caption, const QString &f,
                                   const QStringList &captions)
{
    return field(caption, &bound(new xoptiongroup(name, captions, m_container), f));
}

QList<xbutton *> FormBuilder::buttons(const QList<ButtonDef> &defs)
{
    auto *box = new QHBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    const QList<xbutton *> made = addButtonRow(box, m_container, defs);
    m_grid->addLayout(box, m_row++, m_col, 1, 2);
    return made;
}

FormBuilder &FormBuilder::column()
{
    m_rows = qMax(m_rows, m_row);
    m_row = 0;
    m_col += 2;
    m_grid->setColumnStretch(m_col + 1, 1);
    return *this;
}

FormBuilder &FormBuilder::page(const QString &caption, const QString &name)
{
    if (!m_pages) {
        m_pages = new xpageframe(m_container);
        m_grid->addWidget(m_pages, m_row++, m_col, 1, 2);
        m_outerContainer = m_container;
        m_outerGrid = m_grid;
        m_outerRow = m_row;
        m_outerCol = m_col;
        m_outerRows = m_rows;
    }
    auto *p = new QWidget(m_pages);
    p->setObjectName(name);
    auto *grid = new QGridLayout(p);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(8);
    m_pages->addTab(p, caption);
    useGrid(p, grid);
    m_row = 0;
    m_col = 0;
    m_rows = 0;
    return *this;
}

FormBuilder &FormBuilder::endPages()
{
    if (m_pages) {
        stretch();
        useGrid(m_outerContainer, m_outerGrid);
        m_row = m_outerRow;
        m_col = m_outerCol;
        m_rows = m_outerRows;
        m_pages = nullptr;
    }
    return *this;
}

void FormBuilder::stretch()
{
    m_grid->setRowStretch(qMax(m_rows, m_row), 1);
}

} // namespace kita
