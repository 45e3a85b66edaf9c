#pragma once

// A scripted prompter whose messages behave as a real message box does towards the
// window under it: the box becomes the active window while it is up, so the focused
// control of the form loses its focus, and gets it back when the box is closed.

#include "util/scriptedprompter.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>

namespace kita::test {

class FocusTakingPrompter : public ScriptedPrompter
{
public:
    void message(Icon icon, const QString &text, const QString &caption) override
    {
        ScriptedPrompter::message(icon, text, caption);
        QPointer<QWidget> under = QApplication::activeWindow();
        {
            QDialog box;
            box.setWindowTitle(caption);
            auto *ok = new QPushButton(QStringLiteral("OK"), &box);
            box.show();
            QApplication::setActiveWindow(&box);
            ok->setFocus(Qt::ActiveWindowFocusReason);
            QApplication::processEvents();
        }
        if (under)
            QApplication::setActiveWindow(under);
        QApplication::processEvents();
    }
};

} // namespace kita::test
