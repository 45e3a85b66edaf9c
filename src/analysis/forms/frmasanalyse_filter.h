#pragma once

class QBoxLayout;

namespace kita {

class FormFactory;
class frmasanalyse;

// The overview's commands of the booking filter with deviating funding figures and of
// the funding variants (4.5 + X, district, Art. 24), added to its command row.
void addfiltercommands(frmasanalyse &f, QBoxLayout *row);
// Shows those commands the year shown offers.
void showfiltercommands(frmasanalyse &f);
// "Filter setzen": the dialog, then the overview computed with its filter and figures.
void setanalysefilter(frmasanalyse &f);
// The dialog and screens that can be opened by name.
void registerFilterForms(FormFactory &factory);

} // namespace kita
