#pragma once

namespace kita {

class FormFactory;

// The forms of the list framework that the program's doform opens by name: the generic list
// "sysList" (parameter: the list id) and the column-definition editor
// "sysfrmeditlistformat": the column lines of the address list's program definition
// in a grid of five columns (caption, width, fields, sort fields, display
// expression). Rows can be inserted, deleted and added; "Speichern" shows the lines
// as the definition text they would make. The editor stores nothing.
void registerListForms(FormFactory &factory);

} // namespace kita
