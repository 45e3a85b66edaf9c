#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// Payment rows (SZAHLUNG) written to a SEPA file are put back to due, so that the file can
// be made again: each row's mandate goes back to before the run's debit. Rows of a run
// already transferred to the bank stay as they are, and so do their mandates: a new file
// would debit the payers a second time.
struct SepaResetResult
{
    int reset = 0;
    int sent = 0;   // of a run transferred to the bank
    int notdue = 0; // not in a SEPA file, nothing to reset
    int failed = 0;
    QStringList withdrawn; // files of the runs reset, renamed so that they are not sent
};
SepaResetResult resetszahlungen(const QList<qint64> &rows);
// The message after a reset.
QString resetText(const SepaResetResult &r);

} // namespace kita
