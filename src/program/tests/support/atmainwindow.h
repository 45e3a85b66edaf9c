#pragma once

#include "app/xapplication.h"

#include <QApplication>
#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kita::test {

namespace detail {

inline void lookForTheMainWindow(std::function<void()> act, QString *caption, int tries, int runsEnded)
{
    QTimer::singleShot(20, [act, caption, tries, runsEnded] {
        // The run looked for has ended without showing its window (its start failed): the
        // look ends with it and never acts, with what it holds of its caller, in a later run.
        if (programRunsEnded() != runsEnded)
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) && w->isVisible() && !QApplication::activeModalWidget()) {
                if (act)
                    act();
                if (caption)
                    *caption = w->windowTitle();
                QApplication::quit();
                return;
            }
        if (tries > 0)
            lookForTheMainWindow(act, caption, tries - 1, runsEnded);
        else
            QApplication::closeAllWindows();
    });
}

} // namespace detail

// Runs act (when given) once the program started next shows its main window with no
// dialog over it, hands back the window's caption and ends the main loop. After tries
// looks, 20 ms apart, without such a window every window is closed; a run that ends
// before (a failed start) ends the look.
inline void atTheMainWindow(std::function<void()> act, QString *caption = nullptr, int tries = 600)
{
    detail::lookForTheMainWindow(std::move(act), caption, tries, programRunsEnded());
}

} // namespace kita::test
