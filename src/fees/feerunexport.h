#pragma once

#include <QDate>
#include <QString>

namespace kita {

class bocalcbbelege;
class xfileio;
class xlogfile;

// The export of fee runs billed before, again from the data stored with each run: every
// run of a period for the active client or for every client of its group, or a list of
// runs. Beside the exporter's own files each export writes a sum file of one line per run
// (Windows code page, ";") and an HTML protocol, which is shown at the end. The runs,
// vouchers and positions stay as they are.

// The header line of a sum file, without a separator after the last column.
QString beitragsSummenKopf();
// The data line of the run loaded in the billing-run object, each value followed by ";".
QString beitragsSummenZeile(const bocalcbbelege &calc);
// Writes that line to the open sum file.
void logBeitragsSummen(xfileio &sf, const bocalcbbelege &calc);

// The name part "_<external client id>_<month name>_<year>" of the active client.
QString beitragsExportIdent(const QDate &month);

// The runs of the active client: the one run blaufnr when it is above 0, else every run
// whose execution date lies from start to end, in date order. False when the runs or one of
// them could not be read: the export stops there, and its protocol says so once.
[[nodiscard]] bool exportBeitragsLaeufe(xfileio &sf, xlogfile &log, const QDate &start, const QDate &end,
                                        bool singleFile, const QString &path, qint64 blaufnr,
                                        const QString &ident);

// Every run of the period (the end month alone when it is not a month, the start month
// alone), of the active client or of every client of its group. The files go to path,
// the temporary folder when it is empty.
void batchLaufAbrechnung(int year, int startMonth, int endMonth, bool singleFile, bool allClients,
                         const QString &path);

// The runs of the active client whose numbers are in the list (";" between them); items
// that are not positive numbers are passed over.
void repeatLaufAbrechnung(const QString &runs, bool singleFile, const QString &path);

} // namespace kita
