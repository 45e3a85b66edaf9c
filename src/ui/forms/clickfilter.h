#pragma once

#include <functional>

class QPoint;
class QWidget;

namespace kita {

// Runs the action when the mouse button is released over the widget (a click, which
// still reaches the widget) or when the widget is double-clicked (the double click
// goes no further). The filter belongs to the widget.
void onClick(QWidget *w, std::function<void()> action);
void onDoubleClick(QWidget *w, std::function<void()> action);
// A right click, which goes no further and is no click then: the action gets the
// place of the mouse on the screen.
void onRightClick(QWidget *w, std::function<void(const QPoint &global)> action);
// The widget takes the focus, by the mouse or the keyboard.
void onFocusIn(QWidget *w, std::function<void()> action);

} // namespace kita
