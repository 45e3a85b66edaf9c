#pragma once

#include "util/money.h"
#include "util/value.h"

#include <QDate>
#include <QString>

namespace kita {

// Separated parameter lists ("a#b#c"); items count from 1, empty items count.

// Item n, trimmed; "" beyond the last. An empty sep means "#" unless fixedSep is
// set. width > 0 pads or cuts to exactly width.
QString GetParam(const QString &text, int n, const QString &sep = QStringLiteral("#"), int width = 0,
                 bool fixedSep = false);
// The number at the start of item n; 0 when missing or none.
double GetNumParam(const QString &text, int n, const QString &sep = QStringLiteral("#"));
// Item n read as dd.mm.yyyy; an empty date when missing or invalid.
QDate GetDateParam(const QString &text, int n, const QString &sep = QStringLiteral("#"));
// Item n as an amount ("1.234,56" or "1234.56").
Money GetBetParam(const QString &text, int n, const QString &sep = QStringLiteral("#"));
// 0 for ""; separators + 1, one less when the text ends with sep.
int GetParamCount(const QString &text, const QString &sep = QStringLiteral("#"));
// The list with item n replaced, lengthened with empty items; items trimmed.
QString SetParam(const QString &text, const Value &item, int n, const QString &sep = QStringLiteral("#"));
// Removes every item equal to a text item, or the item at a numeric position.
QString deleteParam(const QString &text, const Value &itemOrPos, const QString &sep = QStringLiteral("#"));
// The item starting at pos (1-based; below 1 counts as 1); pos moves past the
// separator behind it.
QString delimitedsubstr(const QString &text, int &pos, const QString &sep = QStringLiteral("#"));

} // namespace kita
