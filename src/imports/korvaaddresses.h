#pragma once

#include "imports/kindgeneric.h"

#include <QDate>
#include <QString>

namespace kita {

// The children of the finance system KORVA's address export (one row per child): each
// child with its group, and for each new finance address number in a run of rows the
// payer as guardian with the link; children of one number in consecutive rows share it.
class diKORVAAdr : public xImportXLS
{
public:
    QDate dstart; // registration, admission and group start of the children
    ImportProtocol protocol{ImportNoun::kinder()};
    QString cfamname, cvorname;

    // The start date of the system ini (section ImportKORVA, key Startdatum), else the
    // first day of the current Didi year.
    static QDate storedStart();

    // Imports the file; false, with the reason in the protocol, when it cannot be read.
    bool importFile(const QString &file);
    // The cell's text, empty when it is "0".
    QString getCellOhne0(int nRow, int nCol) const;
    // Family name before the first blank, first names after it.
    void setSplittName(const QString &cName);

private:
    // One row in its unit: false with why when it is refused.
    bool importRow(RowUnit &unit, int row, bool &updated, QString &why);
    QString m_prevFad;
    qint64 m_adrnr = 0;
    QString m_relation;
};

// The entry procedure of the import menu: the user chooses the export, it is imported into
// the active client and the protocol shown. False when no file was chosen or read.
bool importKORVAAdr();

} // namespace kita
