#pragma once

// The room the program's main window leaves its forms on a laptop's screen of 1366 x 768
// with a desktop's panel (the window's inside 1366 x 728): its menu, toolbars and status
// bar take their part, the MDI area shows 1362 x 652. A test's main window has no
// toolbars of the program; it is sized so that its area is that one.

#include "ui/forms/mainwindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QSize>

namespace kita::test {

inline const QSize kLaptopArea(1362, 652);

inline void showAtLaptopArea(MainWindow &main)
{
    main.resize(1366, 728);
    main.show();
    QApplication::setActiveWindow(&main);
    QApplication::processEvents();
    main.resize(main.size() + kLaptopArea - main.mdiArea()->viewport()->size());
    QApplication::processEvents();
}

} // namespace kita::test
