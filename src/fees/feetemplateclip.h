#pragma once

#include <QString>

namespace kita {

// The fee templates of a schema through the clipboard file "bv.txt" of the user's temp
// folder, so that another schema, or a schema of another client, takes them over. The
// file stays after a paste. A template names its fee types by name in the file: the
// numbers mean nothing in another client.

// Writes every template of the schema into "bv.txt" and says how many.
void exportXMLBeitragsVorlagen(qint64 bsmanr);
// Inserts the file's templates into the schema, but those whose name the schema has;
// fee types are found by name, and a template whose fee types are not all found is
// inserted only after the user's yes. The new key when exactly one template was inserted
// (and not silent), else 0.
qint64 importXmlBeitragsVorlagen(qint64 bsmanr, const QString &fileName = QString(), bool silent = false);

} // namespace kita
