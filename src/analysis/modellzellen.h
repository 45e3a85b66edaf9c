#pragma once

#include "analysis/analysislines.h"
#include "util/money.h"

#include <QString>
#include <QStringList>
#include <array>

namespace kita {

class bobuchungsfaktoren;

// The month cells of a model's children grid: a booked month reads as its hours, the
// weighting's short text and " z" for the parents' fee subsidy ("10 MU z"); its style
// tells the funding: 1 no booking, 2 to 6 funded in weighting category 1 to 5, 7 booked
// but not funded. Month positions count from 0.
namespace modellzellen {

constexpr int kStyleEmpty = 1;
constexpr int kStyleNotFunded = 7;

// The twelve column heads of a model's months: "Sept." ... "Aug.", or "Jan." ... "Dez." for
// a calendar-year model (mode "K").
QStringList monthTitles(const QString &mode);

QString monthText(const AnalysisChildLine &line, int month, const bobuchungsfaktoren &bf);
int monthStyle(const AnalysisChildLine &line, int month, const bobuchungsfaktoren &bf);
// "FB": hours of the holiday category "/" holiday booking days, empty without days.
QString holidayText(const AnalysisChildLine &line, const bobuchungsfaktoren &bf);
// "V": the pre-course digit, empty for "0" or none.
QString preCourseText(const AnalysisChildLine &line);
// "B": "X" when a booked month carries the district-funding part.
QString districtText(const AnalysisChildLine &line);

// The parsed entry of one month cell.
struct MonthEntry
{
    int category = 0;  // booking-time category (hours - 1), 0 for none
    QString weighting; // weighting letter "A" to "J", empty for none
    int subsidy = 0;   // parents' fee subsidy part: 0 or 1
    int hours = 0;     // the hours as typed
};
MonthEntry parse(const QString &typed, const bobuchungsfaktoren &bf);

// Takes the typed text of a month cell of the given style over into the line. Returns
// false with a German reason in `error` when the hours have no booking-time category;
// `changed` tells whether the line took anything (then its status becomes "A").
bool takeMonth(AnalysisChildLine &line, int month, const QString &typed, int style,
               const bobuchungsfaktoren &bf, bool &changed, QString *error);

// Copies the weighting, category and funding flag of month `from` into months from + 1
// to from + count; true when the line changed (then its status becomes "A").
bool carryForward(AnalysisChildLine &line, int from, int count);

// The entries of the dialog that adds planned children to a model.
struct PlannedChildren
{
    int count = 1;
    QString gewid;    // weighting letter, empty for none
    int area = 1;     // 1 Kindergarten, 2 Krippe, 3 Hort, 0 none
    int category = 5; // booking-time category
    int monpar = 0;   // 1 parents' fee subsidy + 2 district funding
    bool notFunded = false;
    int precourse = 0;     // pre-course code, 0 none
    int from = 1, to = 12; // month positions 1 to 12
    int holidayCategory = 0;
    int holidayDays = 0;
};
// The new lines of the planned children, numbered in their names from firstNumber on;
// none, with the German reason in error, when the count or the months are invalid.
QList<AnalysisChildLine> plannedLines(const PlannedChildren &p, int firstNumber, QString *error);

// The fee table of a model: rows 1 to 14, columns 1 to 3 (index 0 unused).
using FeeTable = std::array<std::array<Money, 4>, 15>;
// Fills column `column` up from its first amount above 0 of rows 1 to 12: each later row
// up to row 12 is the row above plus the step. False when row 12 is 0 afterwards: without
// any amount above 0 nothing has changed and a start amount is missing.
bool fillUp(FeeTable &table, int column, Money step);
// All 14 rows of one column copied into another.
void copyColumn(FeeTable &table, int from, int to);

} // namespace modellzellen
} // namespace kita
