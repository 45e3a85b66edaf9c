#pragma once

#include "util/value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// One row of a print cursor (the fee-notice cursor or one with its columns), read by
// field name in lower case; a missing field reads as null.
class FeePrintRow
{
public:
    FeePrintRow() = default;
    FeePrintRow(std::initializer_list<std::pair<const char *, Value>> fields);
    void set(const QString &field, const Value &v) { m_fields.insert(field.toLower(), v); }
    Value operator[](const QString &field) const { return m_fields.value(field.toLower()); }

private:
    QHash<QString, Value> m_fields;
};

// How zero amounts are printed where the fee documents leave it to the option
// "druckenullbetraege" ("0,00 €" when on, nothing when off).
struct FeeTableOptions
{
    bool zeroAmounts = true;
    bool withoutFrame = false;
    // The option of the running program (on when it is not set).
    static bool zeroAmountsOption();
};

// RTF fragments of a voucher's fees for fee notices and invoices: rows of RTF tables
// without a document frame, ending with the paragraph defaults. Texts are written
// RTF-safe whatever they hold ("\", "{", "}" and characters beyond ASCII).

// Text and amount of the first ten positions, the youth office's share and the total.
QString getBeitragsTabelle(const FeePrintRow &row, const FeeTableOptions &opt, const QString &sumText = {});
// Service, quantity, unit price and total of the first ten positions.
QString getExtBeitragsTabelle(const FeePrintRow &row, const FeeTableOptions &opt,
                              const QString &sumText = {});
// One bold total row of the four-column layout ("Gesamtbetrag" unless sumText).
QString getExtBeitragsTabelleSumme(const Value &sum, const FeeTableOptions &opt, const QString &sumText = {});
// The collective invoice of an external payer (bzNr > 0) or else a youth office
// (jaNr > 0): one four-column table per child of the cursor, by name, with page
// breaks by the line budgets, and the total of the payers' amounts; "" when no row.
QString getKinderBeitraegeOfExtBZ(const QList<FeePrintRow> &cursor, qint64 bzNr, qint64 jaNr,
                                  int linesFirstPage, int linesNextPages, const FeeTableOptions &opt,
                                  const QString &invoiceNo);

// The four-column table ("Leistung", "Menge", "Einzelpreis", "Gesamt") of RTF-ready lines
// with its bold two-cell total, and one line of it: the text, the quantity, the unit
// price (the amount by the quantity, a quantity below 1 counting as 1) and the amount.
QString feeGridTable(const QList<QStringList> &lines, const QString &sumLabelRtf, const QString &sumRtf,
                     bool withoutFrame);
QStringList feeGridLine(const Value &text, const Value &quantity, const Value &amount, bool showNull);

// The page break of a multi-page invoice with its heading "Rechnung Nr.: ".
QString invoicePageBreak(const QString &invoiceNo);
// The rows of an RTF fragment: its row definitions.
int rtfTableRows(const QString &rtf);

} // namespace kita
