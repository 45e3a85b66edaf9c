#pragma once

#include "app/settings.h"
#include "fees/feeexport.h"
#include "fees/feesettings.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

class bobarten;
class xsepamandat;

// One booking that a voucher gives the delimited accounting formats: amount-table row and
// payer slot, the debtor it is booked on, the fee type ("JA" for the youth office's sum,
// empty for a direct-debit balancing booking), the text for "[GT]", the child's and the
// payer's names and whether the booking counts as external.
struct VoucherBooking
{
    int row = 0;
    Payer slot = Payer::Bz;
    bool balancing = false;
    qint64 fadnr = 0;
    QString bart;
    QString text;
    QString kindname;
    QString name;
    bool ext = false;
    // 1 first, 2 second, 3 third payer, 4 youth office.
    int payerindex = 1;
    // The payer's payment method ("L" direct debit); empty for the youth office.
    QString zahlart;
};

struct VoucherBookingRule
{
    // A balancing booking of the net amount follows each direct-debit payer's bookings.
    bool llsausgleich = false;
    // The youth office is booked only when its share of the voucher is not 0.
    bool jaonlywithsum = false;
    // The youth office is booked only when it has a debtor number of its own, also when its
    // bookings go to the first payer.
    bool jarequiresfadnr = false;
};

// The bookings of the voucher the scan has just finished, in the order they are written:
// each payer's positions (and balancing booking), then the youth office's. Rows whose
// amount is 0 are in the list too; the writer skips them.
QList<VoucherBooking> voucherbookings(bobeitragsexport &e, const VoucherBookingRule &rule);

// A text entry as stored: a separator may be a blank or a tab, so it is not trimmed away;
// the entry's default while nothing is stored.
QString rawSettingText(const SettingDef &d, const SettingStores &stores);

// The entries that the delimited cash formats (Standard-ASCII, Lexware, MICOSkonzept) read alike,
// each from rows of its own table (its control names and defaults), and the members of its own
// that they fill.
struct DelimitedEntries
{
    const SettingDef &trennzeichen, &dezimaltrennzeichen, &datumsformat, &buchungstextformat, &belegnrformat,
        &belegnummernsetzen, &buchungsdateiname, &debitorendateiname;
};
struct DelimitedFields
{
    QString &conn, &dezimaltrennzeichen, &formatdate, &butextformat, &belegnrformat;
};
// Reads them for a run: the separators as stored (a blank or a tab is one), the patterns with
// their row's default, the own voucher numbers and the file name patterns into the frame, and the
// debtor numbers assigned unless that is switched off.
void readDelimitedEntries(bobeitragsexport &e, const SettingStores &fee, const DelimitedEntries &rows,
                          const DelimitedFields &into);
// The same from an exporter's table, whose rows of these entries carry their names.
template <class Table>
void readDelimitedEntries(bobeitragsexport &e, const SettingStores &fee, const Table &s,
                          const DelimitedFields &into)
{
    readDelimitedEntries(e, fee,
                         {s.trennzeichen, s.dezimaltrennzeichen, s.datumsformat, s.buchungstextformat,
                          s.belegnrformat, s.belegnummernsetzen, s.buchungsdateiname, s.debitorendateiname},
                         into);
}

// The start of a delimited cash exporter's Init, after the frame's own: the fee section's
// stores, the entries every such exporter reads (into its fields), and a switch of its table.
template <class Table> class DelimitedStart
{
public:
    DelimitedStart(bobeitragsexport &e, const Table &table, const DelimitedFields &into)
        : fee(*e.oini, e.cinisect), s(table)
    {
        readDelimitedEntries(e, fee, s, into);
    }
    bool flag(const SettingDef &d) const { return feeSwitch(d, fee, d.def.toBool()); }

    const FeeSectionStores fee;
    const Table &s;
};

// The frame's switches the delimited cash exporters share: the period reads "from-to", the
// debtor numbers are checked against their range and the youth office's cost centre is not
// asked for; withPayerData adds the checks of the payers' bank data and addresses.
void setDelimitedChecks(bobeitragsexport &e, bool withPayerData);

// A voucher number pattern (voucher set) or a booking text pattern with the run's placeholders
// "[FAD]", "[BN]", "[GT]", "[KN]", "[BP]", "[BPS]", "[BSID]", "[BSBEZ]", "[IBN]", "[JAP]"
// replaced; double blanks become single and the result is trimmed.
QString bookingPlaceholders(const bobeitragsexport &e, QString pattern, qint64 fadnr, const QString &gt,
                            const QString &kn, qint64 belegnr, bool voucher);

// A fee type's account text "revenue/cost centre/revenue of external payers/cost unit"
// split: an external booking (lext) takes the external payers' revenue account where the
// text gives one; a text without "/" is the revenue account alone.
struct AccountText
{
    QString revenue, costCentre, costUnit;
};
AccountText splitAccountText(const QString &text, bool lext);
// The account text of a booking's fee type, trimmed: for the youth office ("JA") the
// client's account for it (jaAccount), else the youth office's fee type; for any other
// the fee type's by its number.
QString feeTypeAccountText(bobarten *types, const QString &vbart, const QString &jaAccount);

// Each row of the run's debtor cursor handed to take, until take says false; the cursor is
// dropped afterwards. True when there are no debtors; false when the cursor cannot be read
// or take said false.
bool eachDebtor(bobeitragsexport &e, const std::function<bool(const DebRow &)> &take);
// The address fields of a debtor record: number, name, salutation, title, first name,
// surname, street, country (none for "D"), postcode, town and phone, each through field
// (value, width).
QStringList debtorAddressFields(const DebRow &row, qint64 fadnr, const QString &name,
                                const std::function<QString(const QString &, int)> &field);
// The mandate fields of a direct-debit debtor: reference, signing and valid-from date in
// dateFormat and the kind ("1" one-off, else "2"); four empty fields when the payer pays
// otherwise or has no mandate.
QStringList debtorMandateFields(xsepamandat &mandat, qint64 smnr, bool directDebit, const QString &dateFormat,
                                const std::function<QString(const QString &, int)> &field);

} // namespace kita
