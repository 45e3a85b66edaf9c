#pragma once

#include "imports/kindgeneric.h"

#include <functional>

namespace kita {

// Clients (facilities) from a spreadsheet template: per row one new client record with
// its address, operator, statistics figures, opening hours and up to two bank accounts.
// Nothing is matched: every row makes a client of its own; a client id already taken
// refuses its row.
class diMandantenGeneric : public xImportXLS
{
public:
    qint64 nmannr = 0; // the client of the last written row

    // Called after each row with the row and the sheet's last row; false cancels.
    std::function<bool(int row, int lastRow)> progress;
    ImportProtocol protocol{ImportNoun::mandanten()};

    // False when the file could not be read or lacks the column EINRICHTUNG.
    bool importFile(const QString &file);

private:
    bool addMandant(QString &why);
    // The account of the columns BANK<n>_...; false with why when one was due and failed.
    bool addBankverbindung(int n, QString &why);
    int m_accounts = 0; // accounts written for the client of the row
};

} // namespace kita
