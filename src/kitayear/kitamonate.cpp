/*
 * Lays out the months of a settlement year for display and for its tables, and numbers its days.
 * Both setters choose a start month and let fill write the rows from 1 on; the getters answer from
 * those rows, with 0 for a row outside 1 to nmonate. An extended settlement year joins two care
 * years, so its day numbers run on from the first into the second.
 */
#include "kitayear/kitamonate.h"

#include "util/dates.h"
#include "util/messages.h"

namespace kita {

// ---- bokitamonat ----

void bokitamonat::fill(int month, int year, int abr)
{
    akm.fill(Row{});
    for (int n = 1; n <= nmonate && n <= 16; ++n) {
        akm[n] = Row{month, year, abr};
        ++abr;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
}

void bokitamonat::setkitamonate(int year, const QString &mode, int abrMonate)
{
    cmode = mode;
    nmonate = mode == u"V" ? 16 : 12;
    const bool k = mode == u"K";
    // Tables of 16 months start in September for K and in May for E, so the first shown month is
    // number 5 in both: January counted from September, September counted from May.
    const int firstAbr = (k || mode == u"E") && abrMonate == 16 ? 5 : 1;
    fill(k ? 1 : 9, k ? year + 1 : year, firstAbr);
    // The position follows the days before the first shown month: May to August have 123, so
    // September starts at 124; September to December have 122, so January starts at 123.
    if (mode == u"E")
        nstartpos = 124;
    else if (k && abrMonate == 16)
        nstartpos = 123;
    else
        nstartpos = 1;
}

void bokitamonat::setabrechnungsmonate(int year, const QString &mode, int abrMonate)
{
    cmode = mode;
    nmonate = abrMonate > 0 ? qMin(abrMonate, 16) : (mode == u"V" || mode == u"E" ? 16 : 12);
    // Mode K starts in January only when it has 12 months; with 16 the rows begin in September of
    // the start year.
    const bool calendar = mode == u"K" && nmonate == 12;
    fill(mode == u"E" ? 5 : calendar ? 1 : 9, calendar ? year + 1 : year, 1);
    nstartpos = 1;
}

int bokitamonat::getkalendermonat(int idx) const
{
    return idx >= 1 && idx <= nmonate ? akm[idx].month : 0;
}

int bokitamonat::getkalenderjahr(int idx) const
{
    return idx >= 1 && idx <= nmonate ? akm[idx].year : 0;
}

int bokitamonat::getabridx(int idx) const
{
    return idx >= 1 && idx <= nmonate ? akm[idx].abridx : 0;
}

int bokitamonat::getkalendertagedesmonats(int idx) const
{
    if (idx < 1 || idx > nmonate)
        return 0;
    return QDate(akm[idx].year, akm[idx].month, 1).daysInMonth();
}

QString bokitamonat::getzeitraumlabel(const Value &fixLabel) const
{
    // The caption names the start year of the shown period (the calendar year
    // itself in mode K), so the calendar year of the naming row is passed as is.
    return getJahrCaption(getkalenderjahr(nstartmonat), cmode, fixLabel);
}

// ---- boabrechnungsjahr ----

void boabrechnungsjahr::Init()
{
    oKJ1 = std::make_unique<bokitajahr>();
    oKJ2 = std::make_unique<bokitajahr>();
}

void boabrechnungsjahr::initabrjahr(int abrJahr, bool extended)
{
    nabrjahr = abrJahr;
    lextended = extended;
    oKJ1->initkitajahr(abrJahr);
    nabrtage = oKJ1->ntage;
    dabrbeg = oKJ1->dkitajahrbeg;
    dabrend = oKJ1->dkitajahrend;
    if (extended) {
        oKJ2->initkitajahr(abrJahr + 1);
        // September to December add 122 days, so a care year of 365 days gives 487.
        nabrtage += 122;
        nabrmonate = 16;
        dabrend = QDate(abrJahr + 1, 12, 31);
    } else {
        nabrmonate = 12;
    }
}

int boabrechnungsjahr::gettagimabrjahr(int day) const
{
    return day >= 1 && day <= nabrtage ? day : 0;
}

int boabrechnungsjahr::gettagimabrjahr(const QDate &date) const
{
    if (!date.isValid() || !dabrbeg.isValid() || date < dabrbeg || date > dabrend)
        return 0;
    return int(dabrbeg.daysTo(date)) + 1;
}

bool boabrechnungsjahr::isschliesstag(int day) const
{
    const int n = gettagimabrjahr(day);
    if (n == 0)
        return false;
    // Behind a first care year of 365 days, day 366 is day 1 of the second.
    if (lextended && n > oKJ1->ntage)
        return oKJ2->isschliesstag(n - oKJ1->ntage);
    return oKJ1->isschliesstag(n);
}

// ---- boanalysezeitraum ----

int boanalysezeitraum::getkalendermonat(int idx) const
{
    if (idx < 1 || idx > nmonate) {
        MsgErr(QStringLiteral("Ungültiger Analysemonat übergeben!"));
        return 0;
    }
    if (cmode == u"K")
        return idx;
    // Month 4 gives 12 (December) and month 5 gives 1 (January).
    return idx > 4 ? idx - 4 : idx + 8;
}

} // namespace kita
