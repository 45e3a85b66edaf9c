#pragma once

#include <QString>
#include <array>

namespace kita {

// Turns an export file of the diocesan booking-times export into an overview workbook of
// one month: for each weekday, weighting group and half hour from 07:00 to 18:00 the
// number of children booked then. It reads nothing but the chosen file.
class boBookingTimesTransfer
{
public:
    QString cimpfile;    // the export file
    int nmonat = 0;      // 1..12
    QString ceinrnummer; // facility number, from the file
    int njahr = 0;       // first year of the Didi year, from the file
    QString cexportpath; // output folder
    // Row (weekday - 1) * 5 + group - 1, column half hour - 1 (0 is 07:00-07:30).
    std::array<std::array<int, 22>, 25> aki{};
    // The workbook written by the last transferdata.
    QString coutfile;

    // Fills the counts; true when at least one booking of the month was counted.
    bool readdata();
    // Writes the counts into a copy of the template; false with a message when not.
    bool transferdata();

    // The group a booking counts in: disabled 5, migration 4, school child 3, under
    // three 2, else 1, the first that applies.
    static int weightinggroup(bool disabled, bool migration, bool school, bool underThree);
    // "fbpp-<facility>-<month>-<calendar year>.xlsx".
    QString outputfilename() const;
    // The template: the program folder's own, else the one shipped with the program.
    static QString templatefile();
    static QString monthname(int month);
};

} // namespace kita
