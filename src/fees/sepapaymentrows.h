#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// Payment rows (SZAHLUNG) written to a SEPA file are put back to due, so that the file can
// be made again. A local run is reset whole: every row still written with it goes back,
// each with its mandate as before the run's debit, and the run's file is withdrawn, all in
// one transaction; so no row stays marked written in a file that can no longer be sent,
// and no file that can be sent holds a row due again. Rows of a run handed to the computing
// centre or transferred to the bank stay as they are, and so do their mandates: a new file
// would debit the payers a second time.
struct SepaResetResult
{
    int reset = 0;  // of the runs the rows named, also rows not named
    int sent = 0;   // of a run not local any more: transferred to the bank or the centre
    int notdue = 0; // not in a SEPA file, nothing to reset
    int failed = 0;
    bool locked = false;   // a SEPA run of the house bank is going on: nothing was reset
    QString lockedby;      // then the workstation running it and since when
    QStringList withdrawn; // files of the runs reset, renamed so that they are not sent
    QStringList refused;   // why a run was not reset (nothing was reset then)
};
SepaResetResult resetszahlungen(const QList<qint64> &rows);
// The message after a reset.
QString resetText(const SepaResetResult &r);

} // namespace kita
