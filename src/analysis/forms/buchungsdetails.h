#pragma once

#include "ui/forms/xform.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace kita {

class boanalyseabrechnung;
struct AnalysisChildLine;

// What the booking details of one month of a child line say.
struct BookingDetails
{
    QString gewid;    // weighting letter "A" to "J", empty for no booking
    int category = 0; // booking-time category 1 to 12, 0 no booking
    int area = 1;     // 1 Kindergarten, 2 Krippe, 3 Hort
    bool notFunded = false;
    bool subsidy = false;  // parents' fee subsidy
    bool district = false; // district funding
    int precourse = 0;     // pre-course code of the line, 0 none
    int holidayCategory = 0;
    int holidayDays = 0;
    // The details as the line holds them for month position month (0 to 11).
    static BookingDetails of(const AnalysisChildLine &line, int month);
    // Written into the line for the month, or from it to the end of the year; the line
    // is marked changed.
    void apply(AnalysisChildLine &line, int month, bool restOfYear) const;
};

// "Buchungsdetails": the booking of one month of one child line of a model, and the
// line's holiday bookings and pre-course; the result is true when it was taken over.
class frmeditbuchungsdaten : public xform
{
public:
    frmeditbuchungsdaten(boanalyseabrechnung &engine, int line, int month);

    QComboBox *cboGewichtung = nullptr, *cboBereich = nullptr, *cboZeitkat = nullptr, *cboVorkurs = nullptr;
    QComboBox *cboFerienZeitkat = nullptr;
    QSpinBox *txtFerientage = nullptr;
    QCheckBox *chkZuschuss = nullptr, *chkBezirk = nullptr, *chkKeineFoerderung = nullptr, *chkRest = nullptr;

private:
    void store();
    boanalyseabrechnung &m_engine;
    int m_line, m_month;
};

} // namespace kita
