#pragma once

#include "util/money.h"

#include <QDate>
#include <QString>

namespace kita {

class bobarten;

// The fee-type cache of the run whose fee lists are being printed, with its cost-centre
// list computed, for the report actions that read it; null outside such a print.
class ReportFeeTypes
{
public:
    explicit ReportFeeTypes(bobarten &types);
    ~ReportFeeTypes();
    ReportFeeTypes(const ReportFeeTypes &) = delete;
    ReportFeeTypes &operator=(const ReportFeeTypes &) = delete;
    static bobarten *current();

private:
    bobarten *m_previous;
};

// The print cursor of the fee lists (one row per position with bzord 0, further rows
// per payer) turned into one row per voucher with its amounts per cost centre: the first
// six centres of the cache's list by name, the others together as "sonstige". The cursor
// is replaced and copied to trcursor. False when there is no cache or no cursor.
bool setKSTPositionenCursor(const QString &cursor);

// What the mandate action asks: the mandate type, the first day of validity and the
// pattern of the reference, joined by "#" ("" when the user cancels).
struct AdressMandatPar
{
    QString art;
    QDate gueltigab;
    QString muster;
    static bool parse(const QString &text, AdressMandatPar &par);
};
// What the debit action asks: the client's bank account, the due date, the purpose and
// the amount, joined by "#" ("" when the user cancels).
struct AdressLastschriftPar
{
    qint64 banknr = 0;
    QDate faellig;
    QString verwzw;
    Money betrag;
    static bool parse(const QString &text, AdressLastschriftPar &par);
};

// A mandate for every address of the cursor (fields adrnr, smnr) that has none; the
// counts are reported in one box.
bool createAdressSEPAMandate(const QString &cursor);
// The same, with the parameters given rather than asked.
bool createAdressSEPAMandate(const QString &cursor, const AdressMandatPar &par);

// One direct debit of a fixed amount for every address of the cursor; an address without
// a complete bank account, without a valid mandate not used up, or with no amount is
// named in the protocol instead.
bool createAdressSEPALastschriften(const QString &cursor);
bool createAdressSEPALastschriften(const QString &cursor, const AdressLastschriftPar &par);

// The external invoice number of a customer variant: the client's external id, the
// year's last two digits, the month and the child id of at least four digits.
QString formatVKHExtRechnNr(int year, int month, qint64 kindId);

// Registers the actions with the report engine under their names.
void registerFeeReportActions();

} // namespace kita
