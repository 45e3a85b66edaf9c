#pragma once

#include <QList>
#include <QString>
#include <array>

namespace kita {

// The twelve month positions of an analysis year (1 = September in a Didi year, January in a
// calendar year), 0-based in the arrays below.
constexpr int kAnalysisMonths = 12;
using MonthValues = std::array<double, kAnalysisMonths>;

// One child of an analysis. Texts hold one character (two for the time categories) per
// month position; a month without a value is a blank in memory.
struct AnalysisChildLine
{
    qint64 kindnr = 0;  // the child's id number; 0 for a child that exists only in a model
    QString name;       // surname and first name joined by a blank
    QString status;     // "" unchanged, "A" changed, "N" added, "D" removed in a model
    QString gew;        // weighting letters "A" to "J", a 13th for the holiday bookings
    QString zeit;       // two digits per month, 25 and 26 the holiday bookings' category
    QString gemeinde;   // municipality text of the line (not stored)
    QString foerd;      // "J" funded, "N" not funded, blank no booking
    int ferientage = 0; // holiday booking days in the analysis period
    bool vorkurs = false;
    QString ber;    // area digit per month
    QString monpar; // subsidy/district digit per month, pre-course digit at 13

    // The empty line of a child added in a model.
    static AnalysisChildLine newModelChild();
    // The booking-time category of the holiday bookings (characters 25 and 26), 0 without.
    int holidayCategory() const;
};

// One staff line of an analysis: qualification and weekly hours per month position, the
// payroll's view of them and the staff costs.
struct AnalysisStaffLine
{
    QString quali;       // "F", "E", "Z", "S" or blank per month
    MonthValues hours{}; // weekly working hours per month
    MonthValues costs{}; // staff costs (employer gross) per month
    qint64 persnr = 0;   // address key of the staff record; 0 for a person added in a model
    QString name;
    qint64 mabid = 0; // line kind 1, 3, 4 (or the staff id while read from staff records)
    QString origin;   // "K", "B", "P" where payroll data are kept
    QString status;   // "" unchanged, "A" changed, "N" added, "D" removed in a model
    QString bergru;   // professional-group key
    QString tarifgru; // pay group
    QString kquali;   // qualification per month from payroll
    MonthValues khours{};
    // Hours as additional staff and as specialist per month, while read from staff records.
    MonthValues zkHours{};
    MonthValues skHours{};

    // "F" when any month is "F", else "E", else "Z", else blank.
    QString mainQuali() const;
};

// Storage texts of the analysis tables. Blanks are stored as "-" and read back as blanks;
// weighting texts of older rows in digits 1 to 5 read as letters.
namespace analysistext {
QString toStored(const QString &text);
QString fromStored(const QString &text);
QString weightingFromStored(const QString &text);
// Qualification letters with "." for a month without one, and back.
QString qualiToStored(const QString &text);
QString qualiFromStored(const QString &text);
// Twelve numbers as fields of `width` characters with 2 decimals and the decimal comma,
// left-padded with zeros (7.5 in a field of 5 reads "07,50"). A value whose text would not
// fit its field is refused: `error` names it and the result is empty.
QString numberFields(const MonthValues &values, int width, QString *error);
MonthValues numbersFromFields(const QString &text, int width);
} // namespace analysistext

} // namespace kita
