#pragma once

#include <functional>

class QWidget;

namespace kita {

// Runs the action when the mouse button is released over the widget (a click, which
// still reaches the widget) or when the widget is double-clicked (the double click
// goes no further). The filter belongs to the widget.
void onClick(QWidget *w, std::function<void()> action);
void onDoubleClick(QWidget *w, std::function<void()> action);

} // namespace kita
