#pragma once

#include "fees/feertf.h"

#include <QString>

namespace kita {

// RTF fragments of the invoices written by the invoice exporter (RECHNBLK, RECHNPOS).

// The table of one invoice block: its positions in order and the total, labelled
// sumText, else "Zu zahlender Betrag" for a positive sum and "Gesamtbetrag" otherwise.
QString getRechnungsBlock(qint64 rbNr, bool withoutFrame, const QString &sumText = {});
// All blocks of an invoice, each with a heading line (parts by opt: "KN" the child's name,
// with "GD" its birth date, "AZ" the block's reference, "ZR" the month) and its table, page
// breaks by the line budgets, and with more than one block the invoice total; "" when the
// invoice has no block.
QString getRechnungsBetraege(qint64 reNr, const QString &invoiceNo, int linesFirstPage, int linesNextPages,
                             const FeeTableOptions &opt,
                             const QString &headingParts = QStringLiteral("KN,AZ,ZR"));

} // namespace kita
