#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kita {

// The rules of the extended controls that need no window.

// The plausibility test of an e-mail address (an empty one passes).
bool validateemailadress(const QString &address);

// The label a phone-type box stores: "" when the shown label is the default one.
// Only the whole label counts, so "Handy 2" beside the default "Handy" is kept.
QString phoneTypeToStore(const QString &shown, const QString &defaultType);

// Item lists in one text field: ";A;B;" stored, "A; B" shown.
QString itemsShown(const QString &stored);
QString itemsStored(const QString &shown);
// The names of a text, split at ";" only, line breaks read as blanks, empty ones dropped.
QStringList itemNames(const QString &shown);

// The allowed length of a cost centre under the fee procedure.
int kstLength(const QString &beitragsverfahren);

// (display text, key) rows of a combo.
using KeyRows = QList<QPair<QString, QString>>;
// The months from the first to the last, "November 2024" with the key "202411"; the
// last year is cut to the first plus 10; empty when the first is after the last.
KeyRows yearMonthRows(int fromYear, int fromMonth, int toYear, int toMonth);
// The month names from start to end, wrapping after December; keys "01" ... "12".
KeyRows monthRows(int startMonth, int endMonth);

} // namespace kita
