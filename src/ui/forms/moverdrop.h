#pragma once

#include <QAbstractItemView>
#include <QDropEvent>

namespace kita {

// One of a mover's two lists, over a list view View of an Owner with add(), remove() and
// editaction(): rows dropped from the other list move across through the owner, the
// chosen list also takes its own rows to re-order them, the source list keeps no order
// of its own and refuses them.
template <class View, class Owner> class MoverDropList : public View
{
public:
    MoverDropList(Owner *owner, bool chosen, QWidget *parent) : View(parent), m_owner(owner), m_chosen(chosen)
    {
        this->setSelectionMode(QAbstractItemView::ExtendedSelection);
        this->setDragEnabled(true);
        this->setAcceptDrops(true);
        this->setDropIndicatorShown(true);
        this->setDragDropMode(QAbstractItemView::DragDrop);
        this->setDefaultDropAction(Qt::MoveAction);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        if (e->source() == this && !m_chosen)
            e->ignore();
        else
            View::dragEnterEvent(e);
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        if (e->source() == this && !m_chosen)
            e->ignore();
        else
            View::dragMoveEvent(e);
    }
    void dropEvent(QDropEvent *e) override
    {
        if (e->source() == this) {
            if (m_chosen) {
                View::dropEvent(e); // the user re-orders the chosen rows
                m_owner->editaction();
            } else {
                e->ignore();
            }
            return;
        }
        e->setDropAction(Qt::IgnoreAction);
        e->accept();
        if (m_chosen)
            m_owner->add();
        else
            m_owner->remove();
    }

    Owner *const m_owner;
    const bool m_chosen;
};

} // namespace kita
