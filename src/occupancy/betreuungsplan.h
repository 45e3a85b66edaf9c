#pragma once

#include "funding/anstellungsdaten12.h"
#include "kitayear/kompaktbelegung.h"

#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace kita {

// One weekday's two periods of a week-times string, in minutes after midnight.
struct DayPeriods
{
    int b1 = 0, e1 = 0, b2 = 0, e2 = 0;
    // Minutes of the periods whose end lies after their begin.
    int minutes() const { return (e1 > b1 ? e1 - b1 : 0) + (e2 > b2 ? e2 - b2 : 0); }
    static DayPeriods of(const QString &zeiten, int weekday);
};

// The gaps and bars of one printed day: gap f1, bar z1, gap f2, bar z2, rest f3, in
// units of u minutes over a day of T units from 06:00.
struct PrintWidths
{
    double f1 = 0, z1 = 0, f2 = 0, z2 = 0, f3 = 0;
    static PrintWidths of(const DayPeriods &p, double u, double T);
};

// A child of the children list (curBZ) of the reference date.
struct BetreuungsKind
{
    QString name, vorname;
    qint64 kindnr = 0;
    qint64 belegungnr = 0;
    QString zeiten;
    int gew = 0;
    int zeitkat = 0;
    QString fullname() const { return name + u' ' + vorname; }
};

// The care plan's figures: the children booked for one group (or all groups) on a
// reference date against the staff employed for it, for one weekday. The children come
// from the booking engine, the staff from the employment snapshot; the staff's times
// may be changed in memory as a what-if plan. Nothing is written to the database.
class bobetreuungsplan
{
public:
    bobetreuungsplan();
    ~bobetreuungsplan();

    QDate dstichtag;
    qint64 ngrunr = 0;
    int ndow = 1; // 1 Monday .. 5 Friday, 0 week overview
    int nkitajahr = 0;
    int nkitamonat = 0;
    double nminas = 0;
    // Presence counters per person class (rows 1..10) and half-hour slot (1..26).
    std::array<std::array<int, 27>, 11> azv{};

    std::unique_ptr<bobelegungsdaten> boKB;
    std::unique_ptr<boanstellungsdaten> boMA;
    std::vector<BetreuungsKind> kinder;
    bool lgelesen = false; // false until the first refresh

    // Weekday figures of the weekday last shown.
    double ntaghstunden = 0; // H: booked hours, unweighted
    double ntaggstunden = 0; // G: booked hours, weighted
    double ntagpersonal = 0; // S: staff hours of specialists and supplementary staff
    int ntaglastdow = 0;

    // Refreshes the children list, the month totals and the staff list for dstichtag
    // and ngrunr; the messages of an empty group or facility go to the user.
    void showbelegung();
    bool getbelegungsdaten();
    bool getanstellungsdaten();
    // Counters and weekday figures of weekday d (1..5); children first, as both fill azv.
    void showbelegungszeiten(int d);
    void showanstellungszeiten(int d);
    void showtag(int d)
    {
        showbelegungszeiten(d);
        showanstellungszeiten(d);
    }

    // Panel figures.
    double getasplan() const;
    double getasist() const;
    double getfkqplan() const;
    double getfkqist() const;
    QString gettagas() const; // "?" without staff hours
    // The alternative staffing ratio of a small facility as its message; empty for 110
    // children or more.
    QString getaltas() const;
    void showaltas() const;

    // Person columns.
    int nmabcount() const { return boMA->nmabcount; }
    QString mabname(int i) const;
    QString mabzeiten(int i) const;
    QString mabtyp(int i) const;
    QString mabarbzeit(int i) const;
    bool mabersatz(int i) const;
    qint64 mabadrnr(int i) const;
    qint64 mabidnr(int i) const;
    void setmabzeiten(int i, const QString &zeiten);
    // Replaces a period of weekday d of staff row i (bar 1 or 2) with begin and end
    // in minutes after midnight and rebuilds the row's week times.
    void changeanstellung(int i, int d, int bar, int begmin, int endmin);

    // Hours of a week-times string: of one weekday, and of the opening weekdays.
    static double tagstunden(const QString &zeiten, int d);
    double wochenstunden(const QString &zeiten) const;
    // Whether periods p cover the half-hour slot s (1..26, from 06:00).
    static bool inslot(const DayPeriods &p, int s);
    static int weighting(int gew); // counter row of a child: 1..5, 1 for anything else
    static int mabclass(const QString &typ) { return typ == u"F" ? 1 : typ == u"E" ? 2 : 3; }

private:
    int m_weekdays = 5;
};

// Money text with two decimals, empty for zero.
QString planmoney(double value);

} // namespace kita
