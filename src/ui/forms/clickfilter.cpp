/*
 * Lets callers attach mouse and focus actions to a widget without subclassing it. Each function
 * finds or creates the widget's one ClickFilter and stores its action there, and the filter runs
 * it when the matching event arrives. Registering the same kind again replaces the earlier action.
 */
#include "ui/forms/clickfilter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace kita {

namespace {

// One filter a widget holds every action of its clicks in.
class ClickFilter : public QObject
{
public:
    explicit ClickFilter(QWidget *target) : QObject(target) { target->installEventFilter(this); }

    static ClickFilter &of(QWidget *w)
    {
        // Not findChild: without a meta object of its own that would take any child.
        for (QObject *child : w->children())
            if (auto *f = dynamic_cast<ClickFilter *>(child))
                return *f;
        // The constructor makes the widget its parent, so the filter is deleted along with it.
        return *new ClickFilter(w);
    }

    // An empty function means no action for that kind of event.
    std::function<void()> click, doubleClick, focusIn;
    std::function<void(const QPoint &)> rightClick;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto *m = static_cast<QMouseEvent *>(event);
            if (m->button() == Qt::RightButton && rightClick) {
                rightClick(static_cast<QWidget *>(watched)->mapToGlobal(m->position().toPoint()));
                return true;
            }
            // Reached by any button, including the right one while no right-click action is set.
            if (click)
                click();
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (doubleClick) {
                // Qt sends a release before and after the double-click event, so a click action on
                // the same widget runs as well, twice per double click.
                doubleClick();
                return true;
            }
            break;
        case QEvent::FocusIn:
            if (focusIn)
                focusIn();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void onClick(QWidget *w, std::function<void()> action)
{
    ClickFilter::of(w).click = std::move(action);
}

void onDoubleClick(QWidget *w, std::function<void()> action)
{
    ClickFilter::of(w).doubleClick = std::move(action);
}

void onRightClick(QWidget *w, std::function<void(const QPoint &global)> action)
{
    ClickFilter::of(w).rightClick = std::move(action);
}

void onFocusIn(QWidget *w, std::function<void()> action)
{
    ClickFilter::of(w).focusIn = std::move(action);
}

} // namespace kita
