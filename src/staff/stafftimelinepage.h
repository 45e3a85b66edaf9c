#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace kita {

// What a schedule of staff rows shows: the rows with their captions, dated bars and
// shadings. Rows count from 1; a shading of row 0 lies across all rows. Colours are
// red + 256 green + 65536 blue, -1 none; times are minutes of the day.
struct StaffScheduleRow
{
    QString nr, name;
    int background = -1;
    bool header = false;
    QString tage; // the absence overview's working days
};
struct StaffScheduleBar
{
    int row = 0;
    QDate from, to;
    int fromMinute = 0, toMinute = 0;
    int color = 0;
    QString text, key;
};
struct StaffScheduleShade
{
    int row = 0;
    QDate from, to;
    int fromMinute = 0, toMinute = 0;
    int color = 0;
};
struct StaffScheduleModel
{
    QDate dstartdate, dviewenddate;
    QList<StaffScheduleRow> rows;
    QList<StaffScheduleBar> bars;
    QList<StaffScheduleShade> shades;
    bool lalternate = false; // rows shaded in blocks of two
    int weekendcolor = -1;   // -1: weekends white
    int addrow(const QString &nr, const QString &name, int background = -1, bool header = false);
    void clear();
    // The bars of a row, in drawing order.
    QList<StaffScheduleBar> barsof(int row) const;
};

// The employment time line of all staff: a row block per staff member with the
// employment bars, the absences within them and the closing times, and per line of a
// staff class the weekly hours the funding counts in each month, with their sum.
class smanstellungen
{
public:
    bool lshowanstellungen = true;
    bool lshowmonatswerte = false;
    QString cscalemode = QStringLiteral("J");
    QString cqualifilter;
    bool lshowsonstpersonal = false;
    bool lshowbonuspersonal = false;

    int nkitayear = 0;
    QDate dstartdate, dviewenddate;
    int nmabcount = 0;
    QDate dmabend;
    QString cmabname, cmabquali;
    int ntopline = 0;
    int nlineoffset = 1;
    std::array<std::array<double, 5>, 14> amonatsstunden{}; // [1..13][1..4]
    std::array<QString, 13> amonatsstatus{}, amonatsquali{};
    std::array<double, 17> amonatssumme{}; // [5..16]

    StaffScheduleModel model;

    // Mode "K" the calendar year, else the Didi year from 1 September of year; staff
    // number 0 for all staff.
    void showanstellzeiten(int year, qint64 mabnr = 0, const QString &mode = QString());
    QString gettooltip(const QString &key) const;
    static QString gettermininfo(qint64 termid);
    static QString getanstellungsinfo(qint64 idnr);
    // The funding status of a month as this overview names it: the months without funding
    // read "Keine Förderung ...", where the staff record's time line speaks of the
    // staffing ratio.
    static QString getfoerderinfo(const QString &status);

    // The member's monthly values and class lines (step of the fill; public for the tests).
    void getmonatsdaten(int year, qint64 adrnr, const QString &mode);

private:
    QString m_mode;
    QDate monthbegin(int i) const; // display month 1..12
    QDate monthend(int i) const;
    void setmabend(const QDate &leave);
    void addmemberrows();
    void addbaranstellung(int row, qint64 idnr, const QDate &begin, const QDate &end, double hours,
                          int color);
    void showfehlzeiten(qint64 adrnr, int row, const QDate &from, const QDate &to);
    void showmonatswerte();
    void addanstellmonate(const QString &cls, int column);
    void showschliesszeiten(const QDate &from, const QDate &to);
    void showbonusanstellmonate(int year, qint64 adrnr);
    void showmonatssummen();
    int addrowmitarbeiter(const QString &name, const QDate &leave, int color);
    void monthbar(int row, int i, int color, const QString &text, const QString &key);
};

} // namespace kita
