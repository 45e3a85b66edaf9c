#pragma once

#include "kitayear/belegungsdaten.h"
#include "kitayear/belegungsdatenreader.h"
#include "kitayear/kindbelegung.h"

namespace kita {

// The twelve-month booking year of a child: one plain Didi year from 1 September,
// without settlement modes or window. Against the sixteen-month form: the parents'
// fee subsidy mark is the standard booking's pre-school flag; the pre-course is one
// flag per child (lvorkurs, stricter before 2013); a fixed under-three status is not
// carried to later crèche bookings; kind P counts in no day and no month; short-term
// months are placed keeping room for the later ones; weekly hours and days are kept
// only in statistics mode; an under-three child in a house for children always takes
// one place and no grouping class is given; holiday and short-term bookings are not
// cut to a settlement year; only children of status "+" are read; the pre-school
// flags come from bookings of every kind; there is no letter "E".
class bokindbelegung : public boextkindbelegung
{
public:
    bokindbelegung();

    void setbuchungsjahr(int year, const QString & = QString(), const QString & = QString(),
                         const QString & = QString(), int = 0) override;
    bool readbuchungsdaten(qint64 kindnr, QList<KbSatz> &rows, const QString &cursor = QString(),
                           const QString &additionalFields = QString()) override;
    void resetbuchungsdaten() override;
    void addbuchung(const KbSatz &okb) override;
    void getmonatsfaktoren() override;
    void getferienbuchungen() override;
    void getkurzzeitbuchungen() override;
    int getfreiemonate(int startmonat) const override;
    int getkuzbmonat(int monat, int restmonate) const override;
    int getbuchungsmonate(const QString &) const override { return nbumonate; }
};

// The twelve-month occupancy figures: rows 1..12 (September to August), 13 the
// year's sums and means, 14 the same with holiday and short-term bookings.
class bobelegungsdaten : public boextbelegungsdaten
{
public:
    bobelegungsdaten();

    double nwochenstundenreal = 0;
    // Keep only bookings whose own period touches the reference day or period.
    bool &lbelegungsfilter = m_lbelegungsfilter;

    bokindbelegung &kb() { return static_cast<bokindbelegung &>(*oKB); }
    bool getkitajahrbelegungsdaten(int year);
    void addkindkitajahrdaten();
    void resetdata();
    bool sumkitajahrbelegungsdaten();
    int countbetreuungsmonate();
    int getmaxbehindertekinder() const;
    bool getbuchungsstunden(const QDate &ref = QDate());
};

// The twelve-month counting reader: denominations and weighting by time category
// over the plain Didi year (the mode is accepted and not used).
class bobelegungsdatenreader : public boextbelegungsdatenreader
{
public:
    bobelegungsdatenreader();
    bool getkindernachkibiggewichtung(int, const QString & = QString()) = delete;
    void addkindnachkibiggewichtung() = delete;
};

} // namespace kita
