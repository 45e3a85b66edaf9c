#include "ui/forms/moverlists.h"

#include "ui/forms/moverdrop.h"
#include "ui/forms/xform.h"

#include <QDropEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace kita {

namespace {

int indexIn(const QListWidget *l, const QString &item)
{
    const QString t = item.trimmed();
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text().trimmed() == t)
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

xmoverlists::xmoverlists(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("mover"));
    setFrameShape(QFrame::NoFrame);
    auto *g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    lstSource = new MoverList(this, false, this);
    lstSource->setObjectName(QStringLiteral("lstSource"));
    lstSelected = new MoverList(this, true, this);
    lstSelected->setObjectName(QStringLiteral("lstSelected"));
    auto button = [this](const char *name, const QString &glyph, const QString &tip) {
        auto *b = new QPushButton(glyph, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        return b;
    };
    cmdAdd = button("cmdAdd", QStringLiteral(">"), QStringLiteral("Markierte Einträge hinzufügen."));
    cmdAddAll = button("cmdAddAll", QStringLiteral(">>"), QStringLiteral("Alle Einträge hinzufügen."));
    cmdRemove = button("cmdRemove", QStringLiteral("<"), QStringLiteral("Markierte Einträge löschen."));
    cmdRemoveAll = button("cmdRemoveAll", QStringLiteral("<<"), QStringLiteral("Alle Einträge löschen."));
    g->addWidget(lstSource, 0, 0, 6, 1);
    g->addWidget(cmdAdd, 1, 1);
    g->addWidget(cmdAddAll, 2, 1);
    g->addWidget(cmdRemove, 3, 1);
    g->addWidget(cmdRemoveAll, 4, 1);
    g->addWidget(lstSelected, 0, 2, 6, 1);
    connect(cmdAdd, &QPushButton::clicked, this, &xmoverlists::add);
    connect(cmdAddAll, &QPushButton::clicked, this, &xmoverlists::addall);
    connect(cmdRemove, &QPushButton::clicked, this, &xmoverlists::remove);
    connect(cmdRemoveAll, &QPushButton::clicked, this, &xmoverlists::removeall);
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

void xmoverlists::editaction()
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *f = qobject_cast<xform *>(w)) {
            f->editaction();
            return;
        }
}

void xmoverlists::selectall(QListWidget *list)
{
    list->selectAll();
}

int xmoverlists::getsourceindex(const QString &item) const
{
    return indexIn(lstSource, item);
}

int xmoverlists::getselectedindex(const QString &item) const
{
    return indexIn(lstSelected, item);
}

void xmoverlists::removesourceitem(const QString &item)
{
    if (const int i = getsourceindex(item))
        delete lstSource->takeItem(i - 1);
}

void xmoverlists::removeselecteditem(const QString &item)
{
    if (const int i = getselectedindex(item))
        delete lstSelected->takeItem(i - 1);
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
