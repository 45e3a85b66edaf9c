#pragma once

#include "data/readoutcome.h"
#include "imports/kindgeneric.h"

#include <QDate>
#include <QString>

namespace kita {

// The children of a DATEV debtor list (one row per child, the debtor the paying parent):
// each child with the parent as guardian and payer, one SEPA mandate per new parent with
// the list's mandate reference, and a fee agreement naming the parent with the debtor
// number. Consecutive rows of one debtor share the parent; marked rows form a sibling group.
class diDatevDEB : public xImportXLS
{
public:
    // Where the list is and what the imported children and agreements get.
    struct Settings
    {
        QString folder;
        QString file = QStringLiteral("Debitoren.xlsx");
        QDate start;
        qint64 feeType = 0;   // fee type of the agreement's first position
        qint64 feeSchema = 0; // fee schema of the agreements
    };
    // The settings as stored in the system ini (section ImportDATEV); the start date
    // defaults to the first day of the current Didi year.
    static Settings storedSettings();

    Settings settings;
    ImportProtocol protocol{ImportNoun::kinder()};

    // The run: false, with the reason in the protocol, when the list cannot be read or no
    // fee type is set.
    bool import();
    // The address whose external debtor number is the debtor number as a number; 0 for an
    // empty debtor number or when there is none.
    qint64 getBezugsperson(const QString &cDebnr) const;

private:
    void importKinderOfMandant();
    // One row in its unit: false with why when it is refused.
    bool importRow(RowUnit &unit, int row, QString &why, RowResult &result);
    // The child's agreements of the run's start date: rows, none, or a failure not yet told.
    ReadOutcome agreementsAtStart(qint64 kindnr) const;

    QString m_prevDebnr;
    qint64 m_prevAdrnr = 0;
    qint64 m_gekinr = 0;
    qint64 m_smnr = 0;
};

// The entry procedure of the import menu: the list of the stored settings imported into
// the active client, its protocol shown. False when nothing could be read.
bool importdatevdeb();

} // namespace kita
