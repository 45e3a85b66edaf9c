#pragma once

#include <QString>

namespace kita {

// Kinds of staff functions and qualifications through the clipboard file "fu.txt" of
// the user's temp folder, so that another client takes them over. The file stays after
// a paste and can go into further clients.

// Writes the function kinds whose numbers the cursor's column n_id holds, in its order,
// and says how many.
void exportXMLFunktionen(const QString &cursorName);
// Inserts the file's function kinds whose names the client has not, after asking,
// under new keys. The new key when exactly one kind was inserted, else 0.
qint64 importXmlFunktionen();

// The installation's e-mail templates through the file "vo.txt" of the user's temp folder:
// written from the template keys of the cursor's column n_id; pasted from a file the
// user picks (a template whose name the installation has is left out). The new key when
// exactly one template was pasted, else 0.
void exportXMLMailTemplates(const QString &cursorName);
qint64 importXmlMailTemplates();

} // namespace kita
