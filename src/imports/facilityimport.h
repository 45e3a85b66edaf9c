#pragma once

#include <QDate>
#include <QString>

namespace kita {

// Brings the facility of an XML backup set (unzipped in cPath) into client nMannr of
// the current session as a new facility area: records under new keys, references
// rewritten, what ended before dStartDate left out and what runs across it begun on
// it; doctors, municipalities, schools, youth offices, fee types and schemes are
// matched with the client's own through the reconciliation dialog. An empty cPath asks
// for the folder; cVersion is the version text of the set ("7.5 - 5").
void importxmleinrichtung(qint64 nMannr, const QString &cPath, const QString &cVersion,
                          const QDate &dStartDate);

// The entry point the restore's facility import calls.
void importxmldata(qint64 nMannr, const QString &cPath, const QString &cVersion, const QDate &dStartDate);

} // namespace kita
