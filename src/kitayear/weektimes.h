#pragma once

#include <QString>
#include <array>

namespace kita {

// The weekly times of a booking, employment, group or facility: for each weekday
// (row 1 Monday ... 7 Sunday) up to two periods, cells 1/2 the first, 3/4 the
// second. Cells hold "hh:mm", "hhmm" or nothing; their digits are the time hhmm.
// The stored form: rows joined by "#", cells by "|".
class boWeekTimes
{
public:
    boWeekTimes();

    int nweekdays = 5;
    int nmintime = 600;
    int nmaxtime = 2000;
    int nminperiod = 15;
    int rows = 5; // rows written by timestostr
    static constexpr int cols = 4;

    double ngeshour = 0;
    double ngeshour1 = 0;
    double ngeshour2 = 0;
    double navghour = 0;
    std::array<double, 8> adayhour{}; // 1..7
    int nbeltage = 0;
    QString cbelstr;
    int ngesminvm = 0;
    int ngesminnm = 0;
    int ngesminmp = 0;

    // Resets the grid and takes the window and weekdays from the options.
    void Init();
    QString cell(int row, int col) const;
    void setcell(int row, int col, const QString &text);
    int celltime(int row, int col) const; // hhmm value, 0 for none

    QString timestostr() const;
    void strtotimes(const QString &text);
    int summinutes();
    void summinutesvnm();
    int summinutesofday(int row) const;
    double gethoursoftimes(const QString &text);

    int getbelzeitkat(int minutes, int maximum = 9) const;
    int getkibigzeitkat(int minutes) const { return getbelzeitkat(minutes, 9); }
    QString getbelzeitid(int minutes, const QString &mode = QString()) const;
    QString getbelzeitstr(int category, const QString &format = QStringLiteral("L"), int maximum = 9) const;

    // returnText: the collected lines ("" when valid). Otherwise shows them and
    // returns "" for false, "1" for true; use isvalid() for the interactive form.
    QString validatetimes(bool returnText) const;
    bool isvalid() const; // the interactive form: shows the message, false when lines

    void roundtimes(int step);
    QString gettimesstr(int step = 0) const;
    void fillrestofweek();
    bool isemptyrestofweek() const;
    QString getplanstr(int weekday = 0) const;
    QString getplanstr15(int weekday) const;
    QString getmainstarttime() const;
    QString getmainendtime() const;
    bool isbelegungstag(int weekday) const;
    QString getwochentage(const QString &text = QString());
    QString getwochentagsnamen(bool andLast, bool shortAll) const;
    QString gettimesdescription() const;

private:
    QString validationLines() const;
    QString dayPlan(int row, int firstSlot, int slots, int slotMinutes) const;
    QString mainTime(bool start) const;

    QString m_cells[8][5]; // [1..7][1..4]
    // The text the cells were last read from, while no cell was changed since: a booking's
    // week is read again for its figures, and the children of a facility share weeks.
    QString m_read;
    bool m_readKept = false;
    // The time of day of every cell (0 for none), while no cell was changed since: the
    // sums and checks of a week ask each cell several times.
    void keepTimes() const;
    mutable int m_times[8][5] = {};
    mutable bool m_timesKept = false;
};

// Booking-time category of h = num / den hours a day: 0 up to 1 hour, the maximum
// above it, else the whole part of h, one less when h is whole. Exact for rational h.
int zeitkatOfRatio(qint64 num, qint64 den, int maximum);

} // namespace kita
