#pragma once

#include "fees/feertf.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kita {

// The days a child attended in a month, counted from its attendance list of the Didi year
// (days after today not yet); every opening day within admission and leaving when the child
// has no attendance list for that year; nothing when the child or its list cannot be read
// (told by the reader unless a ReadFailuresToldByCaller stands), and then no table below
// is made: a day count is never printed for a list that was not read.
[[nodiscard]] std::optional<int> getAnwesenheitstage(qint64 kindnr, int year, int month);

// RTF tables of invoices to a district authority, one row per child and position with the
// child's attendance days of the month: "Nr", "Name", "Geb.Datum", "Anzahl der
// Gruppentage", "Monatspauschale", "Ges.-Preis", in 8 pt, rules above and below each row.

// The table of one invoice block: a row per position with the running number, the given
// name and birth date, the child's attendance days of the month, the unit amount and the
// amount; no total row.
[[nodiscard]] std::optional<QString> getKindRechnungsBlock(qint64 rbNr, int month, int year, qint64 kindnr,
                                                           const QString &kindName, const QDate &born,
                                                           const FeeTableOptions &opt);
// All blocks of a district invoice by child name, page breaks by the line budgets with the
// invoice-number heading, and the invoice total "Gesamtbetrag"; "" when it has no block.
[[nodiscard]] std::optional<QString> getBezirkRechnungsBetraege(qint64 reNr, const QString &invoiceNo,
                                                                int linesFirstPage, int linesNextPages,
                                                                const FeeTableOptions &opt);
// One table over all positions of a district invoice by child name, child and position; a
// page takes one row more than its budget before the break, after which the header row
// comes again; the total "Rechnungssumme".
[[nodiscard]] std::optional<QString>
getTabelleBezirksBeitraege(qint64 reNr, int linesFirstPage, int linesNextPages, const FeeTableOptions &opt);
// The same over the fee-notice cursor's rows of a payer (bzNr > 0) or else a youth office
// (jaNr > 0), with each row's first amount; the total adds the payer totals and stands also
// when no row is selected.
[[nodiscard]] std::optional<QString> getKinderTabelleBezirksBeitraege(const QList<FeePrintRow> &cursor,
                                                                      qint64 bzNr, qint64 jaNr,
                                                                      int linesFirstPage, int linesNextPages,
                                                                      const FeeTableOptions &opt);

} // namespace kita
