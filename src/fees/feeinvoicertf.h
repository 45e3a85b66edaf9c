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

// The fees of one debtor number in the fee lists' print cursor (rows with fadnr, kindname,
// gebdatum, bzaz, text1 to text14, betrag1 to betrag14), by child name: one row per fee
// slot with an amount, the child's name, birth date and reference on its first; up to
// three texts separated by ";" in trimTexts are removed from the fee texts, and so is
// every "_". Each page opens with the header row, a later page with the carry-over
// "Übertrag" too; the total is labelled sumText or "Zu zahlender Betrag". "" for the
// debtor number 0.
QString getBZBeitrageTabelle(const QList<FeePrintRow> &cursor, qint64 fadNr, const QString &sumText,
                             int linesFirstPage, int linesNextPage, const QString &trimTexts);

} // namespace kita
