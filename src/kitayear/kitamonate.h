#pragma once

#include "kitayear/kitajahr.h"
#include "util/value.h"

#include <QDate>
#include <QString>
#include <array>
#include <memory>

namespace kita {

// The months a screen shows for a settlement year ("B" care year, "V" extended to
// the following December, "E" extended back to May, "K" calendar year): calendar
// month and year of each row, its number in the settlement year's monthly tables,
// and where the first shown month starts in the settlement year's day string.
class bokitamonat
{
public:
    QString cmode = QStringLiteral("B");
    int nmonate = 12;
    struct Row
    {
        int month = 0;
        int year = 0;
        int abridx = 0;
    };
    std::array<Row, 17> akm{}; // 1..nmonate
    int nstartpos = 1;
    int nstartmonat = 1;

    // The months shown for settlement year `year` whose tables hold `abrMonate` months.
    void setkitamonate(int year, const QString &mode, int abrMonate);
    // All months of the settlement year (abrMonate 0: by the mode).
    void setabrechnungsmonate(int year, const QString &mode, int abrMonate = 0);
    int getkalendermonat(int idx) const;
    int getkalenderjahr(int idx) const;
    int getabridx(int idx) const;
    int getkalendertagedesmonats(int idx) const;
    int getstartposition() const { return nstartpos; }
    // A fixed label (a text) replaces the mode's label; the year text stays.
    QString getzeitraumlabel(const Value &fixLabel = Value()) const;
    void initkalenderjahrmonat() {}

private:
    void fill(int firstMonth, int firstYear, int firstAbr);
};

// One settlement year of 12 or 16 months made of the care year and, when extended,
// September to December of the following care year.
class boabrechnungsjahr
{
public:
    boabrechnungsjahr() { Init(); }

    int nabrjahr = 0;
    bool lextended = false;
    int nabrmonate = 12;
    int nabrtage = 366;
    // First and last day of the settlement year, set by initabrjahr.
    QDate dabrbeg, dabrend;
    std::unique_ptr<bokitajahr> oKJ1;
    std::unique_ptr<bokitajahr> oKJ2;

    void Init();
    void initabrjahr(int abrJahr, bool extended);
    int gettagimabrjahr(int day) const;
    int gettagimabrjahr(const QDate &date) const;
    bool isschliesstag(int day) const;
    bool isschliesstag(const QDate &date) const { return isschliesstag(gettagimabrjahr(date)); }
};

// The months of an analysis period.
class boanalysezeitraum
{
public:
    QDate dbeginn, dend;
    int nmonate = 12;
    QString cmode;

    // Calendar month of month idx (1 = September, mode "K": January); 0 and an
    // error message for a number outside the period.
    int getkalendermonat(int idx) const;
};

} // namespace kita
