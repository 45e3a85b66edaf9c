#pragma once

#include <QString>

namespace kita {

class FormFactory;

// The child record form the lists open: "frmkind" once it is registered, else the host
// of the child modules.
QString childRecordForm();

// The child search list "dsfKinder" and the pick lists "dpfkinder" and "dpfkinderzber".
// The batch forms of the list get the name of a cursor of the marked children (column
// n_id, list order; childkeysofcursor reads it) and run modally.
void registerChildSearchForms(FormFactory &factory);

} // namespace kita
