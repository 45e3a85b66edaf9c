#pragma once

#include "analysis/statdata.h"

#include <QList>
#include <QString>

namespace kita {

// The statistics file the facility uploads to the statistics office: one facility
// record, the children, then the staff; Windows-1252, ";" between the fields, no
// quoting and no header, every line ended by CR LF.

// "DIDI.<facility number, 6 digits>.<year of the reference date>.csv".
QString statFileName(const QString &steinrnr, const QDate &stichtag);

QString statEinrichtungRecord(const StatEinrichtung &er);
QString statKindRecord(const StatKind &kind);
// Kind "1" gives 15 fields, kind "2" 17 fields.
QString statPersonRecord(const StatPerson &person);

// Writes the file into folder (a file of the same name is replaced) and returns its
// name through fileName. On failure shows the reason, leaves no file under the name
// and returns false.
bool writeStatFile(const QString &folder, const StatEinrichtung &er, const QList<StatKind> &kinder,
                   const QList<StatPerson> &personal, QString *fileName = nullptr);

} // namespace kita
