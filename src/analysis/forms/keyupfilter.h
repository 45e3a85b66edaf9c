#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <functional>

namespace kita {

// Calls back when a key is released in the watched view (the model grids copy a month to the
// right on Shift+Right); a true answer eats the event.
class KeyUpFilter : public QObject
{
public:
    KeyUpFilter(QObject *parent, std::function<bool(QKeyEvent *)> fn) : QObject(parent), m_fn(std::move(fn))
    {
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        return e->type() == QEvent::KeyRelease && m_fn(static_cast<QKeyEvent *>(e));
    }

private:
    std::function<bool(QKeyEvent *)> m_fn;
};

} // namespace kita
