#pragma once

#include "util/money.h"
#include "util/value.h"

#include <QString>

namespace kita {

// Amounts as texts. Every form rounds to cents half away from zero first and writes
// German digits whatever the process locale. An argument may be any value: numbers
// and currency as they are, a text read as an amount, null and other values as 0.

// "1.234,50", "-12,00"; "" for 0 (after rounding) unless showNull ("0,00");
// noTS leaves out the thousands separators.
QString YToC(const Value &amount, bool showNull = false, bool noTS = false);
// YToC followed by " €", or " DM" when the currency (the given text, else the option
// "dmeuro") is "DM". "" for 0 unless showNull; a null or empty-text amount gives "".
QString YToDMES(const Value &amount, const QString &currency = QString(), bool showNull = false);
// Always two decimals and " €"; 0 gives "0,00 €".
QString YToES(const Value &amount);
// "1234.50": decimal point, no thousands; "" for 0 unless showNull ("0.00").
QString YToCP(const Value &amount, bool showNull = false);
// Text for amount columns of lists in a proportional font: two blanks (about one digit's
// width) for each digit the amount lacks of `places`, the amount with decimal comma,
// blanks after it up to 2 * places - 2 characters; 0 or null gives that many blanks.
QString YToLC(const Value &amount, int places = 10);
// Fixed-width file field: "-" for a negative amount, then the absolute amount with two
// decimals (comma left out with hideComma), zero-filled on the left to len characters.
QString YToCFix(const Value &amount, int len, bool hideComma = false);
// The amount in cents as digits ("123450"); "" for 0.
QString ytocents(const Value &amount);

// Two decimals with a decimal comma, no thousands separator ("1234,50", "0,00").
QString astry(const Value &number);
// The same, trimmed ("12,50").
QString astryk(const Value &number);
// As astry, but "" when it would be "0,00"; with len filled with blanks on the right.
QString astrynn(const Value &number, int len = 0);
// Two decimals with a decimal point, "-" when negative; with len filled with blanks on
// the right.
QString astryp(const Value &number, int len = 0);
// As astry, zero-filled on the left to len characters; a longer text keeps its rightmost
// len characters.
QString astryfix(const Value &number, int len);

// Short text of a payer's pay kind: "L" "LS", "Ü" "ÜW", "B" "bar", anything else three blanks.
QString getZABez(const QString &payKind);

} // namespace kita
