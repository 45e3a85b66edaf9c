#pragma once

#include <QEvent>
#include <QObject>
#include <QString>
#include <functional>

namespace kita {

// Runs fn at the event-loop boundary: a fault it raises is logged and shown as
// "Programmfehler" (through the application object when one runs), the failing
// action is abandoned and the program runs on. False when fn failed or faulted.
bool errorBoundary(const QString &module, const std::function<bool()> &fn);

// The program's Qt application (QApplication, or QCoreApplication for batch runs)
// with every event delivered inside the error boundary.
template <class Base> class GuardedApplication : public Base
{
public:
    using Base::Base;

    bool notify(QObject *receiver, QEvent *event) override
    {
        bool handled = false;
        const QString module =
            receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString();
        errorBoundary(module, [&] {
            handled = Base::notify(receiver, event);
            return true;
        });
        return handled;
    }
};

} // namespace kita
