#pragma once

#include "ui/forms/xform.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace kita::test {

// A form for the controls of a test: a line edit to leave them for, then the controls
// added one below the other; the form shows, active, with the first of them.
class ControlHost
{
protected:
    void makeForm()
    {
        form = std::make_unique<xform>();
        lay = new QVBoxLayout(form.get());
        other = new QLineEdit(form.get());
        lay->addWidget(other);
    }
    template <class T> T *add(T *w)
    {
        lay->addWidget(w);
        if (!form->isVisible()) {
            form->show();
            QApplication::setActiveWindow(form.get());
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        }
        return w;
    }
    // Moves the focus out of the control under test.
    void leave()
    {
        other->setFocus();
        QApplication::processEvents();
    }

    std::unique_ptr<xform> form;
    QVBoxLayout *lay = nullptr;
    QLineEdit *other = nullptr;
};

} // namespace kita::test
