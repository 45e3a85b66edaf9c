#include "ui/forms/moverlists.h"

#include "ui/forms/moverdrop.h"
#include "ui/forms/xform.h"

#include <QDropEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>

namespace kita {

namespace {

int indexIn(const QAbstractItemView *l, const QString &item)
{
    const QString t = item.trimmed();
    const QAbstractItemModel *m = l->model();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->index(i, 0).data().toString().trimmed() == t)
            return i + 1;
    return 0;
}

// Appends the marked rows (every row with all) of one list, in order and through the
// text conversion, to the end of the other and removes them from the first.
template <class Text> void moveRows(QListWidget *from, QListWidget *to, bool all, Text text)
{
    for (int i = 0; i < from->count();) {
        if (all || from->item(i)->isSelected()) {
            to->addItem(text(from->item(i)->text()));
            delete from->takeItem(i);
        } else {
            ++i;
        }
    }
}

// One of the two lists of the mover; Shift+? marks every row.
class MoverList : public MoverDropList<QListWidget, xmoverlists>
{
    Q_OBJECT
public:
    using MoverDropList::MoverDropList;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->text() == u"?" && (e->modifiers() & Qt::ShiftModifier)) {
            m_owner->selectall(this);
            return;
        }
        QListWidget::keyPressEvent(e);
    }
};

} // namespace

xmoverframe::xmoverframe(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void xmoverframe::placelists(QAbstractItemView *source, QAbstractItemView *selected, Look look)
{
    m_source = source;
    m_selected = selected;
    auto *g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    const auto button = [this, look](const char *name, const QString &glyph, QStyle::StandardPixmap picture,
                                     const QString &tip) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        if (look == Look::Glyphs)
            b->setText(glyph);
        else
            b->setIcon(style()->standardIcon(picture));
        b->setToolTip(tip);
        return b;
    };
    cmdAdd = button("cmdAdd", QStringLiteral(">"), QStyle::SP_ArrowRight,
                    QStringLiteral("Markierte Einträge hinzufügen."));
    cmdAddAll = button("cmdAddAll", QStringLiteral(">>"), QStyle::SP_MediaSeekForward,
                       QStringLiteral("Alle Einträge hinzufügen."));
    cmdRemove = button("cmdRemove", QStringLiteral("<"), QStyle::SP_ArrowLeft,
                       QStringLiteral("Markierte Einträge löschen."));
    cmdRemoveAll = button("cmdRemoveAll", QStringLiteral("<<"), QStyle::SP_MediaSeekBackward,
                          QStringLiteral("Alle Einträge löschen."));
    g->addWidget(source, 0, 0, 6, 1);
    g->addWidget(cmdAdd, 1, 1);
    g->addWidget(cmdAddAll, 2, 1);
    g->addWidget(cmdRemove, 3, 1);
    g->addWidget(cmdRemoveAll, 4, 1);
    g->addWidget(selected, 0, 2, 6, 1);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { add(); });
    connect(cmdAddAll, &QPushButton::clicked, this, [this] { addall(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { remove(); });
    connect(cmdRemoveAll, &QPushButton::clicked, this, [this] { removeall(); });
}

void xmoverframe::editaction()
{
    if (xform *f = formOf(this))
        f->editaction();
}

void xmoverframe::selectall(QAbstractItemView *list)
{
    list->selectAll();
}

int xmoverframe::getsourceindex(const QString &item) const
{
    return indexIn(m_source, item);
}

int xmoverframe::getselectedindex(const QString &item) const
{
    return indexIn(m_selected, item);
}

void xmoverframe::removesourceitem(const QString &item)
{
    if (const int i = getsourceindex(item))
        m_source->model()->removeRow(i - 1);
}

void xmoverframe::removeselecteditem(const QString &item)
{
    if (const int i = getselectedindex(item))
        m_selected->model()->removeRow(i - 1);
}

// ---------------------------------------------------------------- text mover

xmoverlists::xmoverlists(QWidget *parent) : xmoverframe(parent)
{
    setObjectName(QStringLiteral("mover"));
    lstSource = new MoverList(this, false, this);
    lstSource->setObjectName(QStringLiteral("lstSource"));
    lstSelected = new MoverList(this, true, this);
    lstSelected->setObjectName(QStringLiteral("lstSelected"));
    placelists(lstSource, lstSelected, Look::Glyphs);
    connect(lstSource, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *i) {
        lstSelected->addItem(i->text());
        delete i;
        editaction();
    });
    connect(lstSelected, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *i) {
        lstSource->addItem(formatsourceitem(i->text()));
        delete i;
        editaction();
    });
    // Marking chosen rows is a change of the choice; marking available rows is not.
    connect(lstSelected, &QListWidget::itemPressed, this, [this] { editaction(); });
}

QStringList xmoverlists::selecteditems() const
{
    QStringList out;
    for (int i = 0; i < lstSelected->count(); ++i)
        out << lstSelected->item(i)->text();
    return out;
}

void xmoverlists::add()
{
    setUpdatesEnabled(false);
    moveRows(lstSource, lstSelected, false, [](const QString &t) { return t; });
    setUpdatesEnabled(true);
    editaction();
}

void xmoverlists::addall()
{
    moveRows(lstSource, lstSelected, true, [](const QString &t) { return t; });
    editaction();
}

void xmoverlists::remove()
{
    setUpdatesEnabled(false);
    moveRows(lstSelected, lstSource, false, [this](const QString &t) { return formatsourceitem(t); });
    setUpdatesEnabled(true);
    editaction();
}

void xmoverlists::removeall()
{
    moveRows(lstSelected, lstSource, true, [this](const QString &t) { return formatsourceitem(t); });
    editaction();
}

} // namespace kita

#include "moverlists.moc"
