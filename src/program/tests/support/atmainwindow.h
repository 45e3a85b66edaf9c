#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kita::test {

// Runs act (when given) once the started program shows its main window with no dialog
// over it, hands back the window's caption and ends the main loop. After tries looks,
// 20 ms apart, without such a window every window is closed.
inline void atTheMainWindow(std::function<void()> act, QString *caption = nullptr, int tries = 600)
{
    QTimer::singleShot(20, [act, caption, tries] {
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
            atTheMainWindow(act, caption, tries - 1);
        else
            QApplication::closeAllWindows();
    });
}

} // namespace kita::test
