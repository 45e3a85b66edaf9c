#pragma once

#include <QString>
#include <QStringList>

namespace kita {

// The preparation of the fee lists' data before the report engine prints them: report
// actions that report definitions name, working on the session's cursors curBAB (the
// selected fee positions), curBED (the standard exporter's fee-notice rows), trcursor (the
// report's default cursor) and curBSU (sums per fee type), and the report values the
// layouts read by name.

// Whether the month is one of parent-fee replacement for a child's code (the letters
// and digits of its ticked months): April to June 2020 by "A", "M", "J", January to May
// 2021 by the month's digit.
bool isEBEBeitragsMonat(int year, int month, const QString &code);

// The fee positions of curBAB split into one row per paying party (main, second and
// third payer, youth office) with its address and amount, filtered by payer mode ("",
// "B" not external, "EXT" external with youth offices when varOpt1 is 1; "ebe" in the
// mode keeps only months of parent-fee replacement; varOpt1 1 lifts the payer mode), by
// the journal's payer-name filter and sorted for printing. False (and nothing else) when
// curBAB is not there; an empty result closes it with a message, and so does a failed step
// with its own. A report splits its own
// cursor, so that a fee run's curBAB open meanwhile stays as it is.
bool prepareBJCursor(int varOpt1, const QString &sort, const QString &mode,
                     const QString &cursorName = QStringLiteral("curBAB"));

// curBAB turned into one row per voucher and payer by the standard exporter, for fee
// notices and invoices; nothing when curBAB is not there.
void setBeitragsCursor(const QString &sort, const QString &mode);

// The report values of fee lists, declared for the print (their names go to declared):
// gdbeitragsdatum today; the sums of trcursor per fee type (gcbartnamen, gcbartbetraege,
// curBSU), gngesbetrag and gnjabetrag. False when curBSU could not be written (told, and no
// curBSU is left).
void setBeitragsListVars(QStringList *declared);
bool setBeitragsListenSummen(QStringList *declared);
// trcursor becomes the fee-type sums ordered by cost centre. A failed step is told and leaves
// no trcursor, so that the report prints nothing.
void selectKSTSummen();

// Registers the actions with the report engine and the rule of the replacement months as
// a template function.
void installFeeListReports();

} // namespace kita
