#pragma once

#include "util/value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kita {

class boextabrechnungsdaten;

// The year layout of the analysis grid: which settlement indexes become rows in a year
// mode ("B" Didi year, "E" extended settlement year, "K" calendar year, "V" extended
// Didi year), their labels, and the funding verdict of a month.
struct AnalyseLayout
{
    QString cmode = QStringLiteral("V");
    int njahr = 0;
    int nabrmonate = 16;
    bool lferienzeile = false; // the year has holiday or short-time bookings

    AnalyseLayout(const QString &mode, int year, bool holidayRow);

    // The settlement indexes shown, in row order: the months, then the sum rows.
    std::vector<int> indexes() const;
    // The settlement index of a grid row counted from 1; 0 beyond the last row.
    int indexOfRow(int row) const;
    bool isMonth(int index) const { return index >= 1 && index <= nabrmonate; }
    // The month name of a month index, "Mittelwerte" or "Mit Ferienbuchungen".
    QString rowlabel(int index) const;
    // The calendar month of a month index.
    int calendarMonth(int index) const;
};

// The verdict cell of one row: its text and style name (empty: the plain look).
struct AnalyseVerdict
{
    QString text;
    QString style;
};

// "JA" or "NEIN" for a month with children ("NEIN" red when the month's funding is cut
// or not more than half of the children are booked over three hours), "-" for a month
// without children, emptied in the Didi year from 2016 on; sum rows "Summe:" (empty in
// the district view).
AnalyseVerdict foerderverdict(const boextabrechnungsdaten &ada, const AnalyseLayout &layout, int index,
                              bool district = false);

// The number a grid cell shows, as prints and workbooks take it: every "." (thousands
// separator) removed, decimal comma, read as far as the text forms a number ("1.234,56"
// 1234.56, "5 Std." 5, a quota with a second one in brackets the first); "--", "-" and
// an empty text give 0.
double analysecellvalue(const QString &text);

// The values a report layout reads by name, declared for as long as one print runs.
class ReportValues
{
public:
    ReportValues() = default;
    ReportValues(const ReportValues &) = delete;
    ReportValues &operator=(const ReportValues &) = delete;
    ~ReportValues();
    void set(const QString &name, const Value &v);

private:
    QStringList m_names;
};

} // namespace kita
