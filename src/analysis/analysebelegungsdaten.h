#pragma once

#include "kitayear/belegungsdaten.h"

#include <QString>
#include <vector>

namespace kita {

class bobuchungsfaktoren;

// The month-by-month occupancy sums of one analysis, fed one child-month at a time from the
// analysis's child lines. The tables use the columns of the booking engine's arrays
// (akinder 1 to 28, astunden 1 to 27), so that the staff and funding computations of the
// settlement read them unchanged; the sums differ from the booking engine's own in a few
// rules that analyses have always followed (funded children only in column 8 and 25,
// integrative sums qualifying month by month, the small-facility hours before 2012/13 from
// all children, the skilled-staff factor up to 2009 and the pre-course boundary).
class boanalysebelegungsdaten
{
public:
    boanalysebelegungsdaten();

    bobuchungsfaktoren *obf = nullptr;
    bool llandkita = false;
    bool lbezirkabrechnung = false;
    int nabrbegmon = 1;
    int nabrendmon = 12;
    int nabrjahr = 0;
    int nabrmonate = 12;
    int nkindercount = 0;
    int nsumidx = 13;
    double nfaktor45 = 4.5;
    double nfoerderfaktor45 = 4.5;
    int nsummonate = 12;
    QString cdatamode;
    int nbetreuungsmonate = 0;
    // The client's district; "MF" has its own district rule.
    QString cbezirk;

    // Rows 1 to nabrmonate the months, nsumidx the averages, nsumidx + 1 the second summary.
    std::vector<KiRow> akinder;
    std::vector<StdRow> astunden;

    void Init() { resetdata(); }
    void resetdata();
    void setabrmonate(const QString &cmode);
    void addmonatsdaten(int nmonat, int ngew, int ngewkibig, int nzeitkat, int nzeitkatfkb, bool lfoerderung,
                        bool lvorschule, int nvorkurs, bool lbfkind, int nbereich, const QString &ckindname);
    bool sumbelegungsdaten();
    int countbetreuungsmonate();
    // Both tables as the clipboard text: one line per column, values of all rows each
    // followed by a tab, lines ended by a carriage return, an empty line between them.
    QString getarraytext() const;

    // The sums as the booking engine's object holds them, for the settlement's staff and
    // funding computations.
    void copyto(boextbelegungsdaten &target) const;
};

} // namespace kita
