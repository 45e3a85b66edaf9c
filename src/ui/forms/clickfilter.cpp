#include "ui/forms/clickfilter.h"

#include <QEvent>
#include <QWidget>

namespace kita {

namespace {

class ClickFilter : public QObject
{
public:
    ClickFilter(QWidget *target, std::function<void()> action, QEvent::Type type)
        : QObject(target), m_action(std::move(action)), m_type(type)
    {
        target->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != m_type)
            return QObject::eventFilter(watched, event);
        m_action();
        return m_type == QEvent::MouseButtonDblClick;
    }

private:
    std::function<void()> m_action;
    QEvent::Type m_type;
};

} // namespace

void onClick(QWidget *w, std::function<void()> action)
{
    new ClickFilter(w, std::move(action), QEvent::MouseButtonRelease);
}

void onDoubleClick(QWidget *w, std::function<void()> action)
{
    new ClickFilter(w, std::move(action), QEvent::MouseButtonDblClick);
}

} // namespace kita
