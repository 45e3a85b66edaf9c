#pragma once

namespace kita {

class xselectlistmodul;
struct ListTable;

// What a result list shows, as the exports hand it on: the visible columns in their
// order with their headings and widths, and the texts of every row.
ListTable listTableOf(const xselectlistmodul &list);
// The select lists' exports to the spreadsheet program ("Calc") and to the word
// processor ("RTF"), offered while such a program is configured.
void installListExporters();

} // namespace kita
