#pragma once

#include "data/bo.h"
#include "data/connection.h"
#include "data/readoutcome.h"

#include <QList>
#include <QString>
#include <functional>

namespace kita {

class boextkitajahr;

// Day strings of a child per care year (table KIJAS): art "B" booking calendar,
// "A" attendance list. A care year's string (1 September to 31 August) is kept as
// hj1 (181 characters, 182 when its February has 29 days) and hj2 (184).
QString kijasJoin(const QString &hj1, const QString &hj2, bool leap, QChar fill);
void kijasSplit(const QString &days, bool leap, QString *hj1, QString *hj2);

struct KijasRow
{
    qint64 idnr = 0;
    QString hj1;
    QString hj2;
};
// The first row of (child, year, art): Rows, None, or Failed when it could not be read (told
// by the reader), which is not a child without one that a save may make a second time.
ReadOutcome readKijasRow(qint64 kindnr, int jahr, const QString &art, KijasRow &row);

// The business object of table KIJAS.
class boKijas : public xbo
{
public:
    boKijas();
    QString getkitajahrstring(int ntage) const;
    void setkitajahrstring(int ntage, const QString &days);
};

// Calendar day and appointment types: code, German name, colour, display position.
class bokaltermtypes
{
public:
    bokaltermtypes() { Init(); }
    void Init();
    static constexpr int ntermtypecount = 22;
    QString atermtypes[ntermtypecount + 1][2]; // [1..22][0 code, 1 text]
    int atermtypecolors[ntermtypecount + 1] = {};
    QString gettermtypetext(const QString &code) const;
    int gettermtypecolor(const QString &code) const;
    int gettermtypeindex(const QString &code) const;
};

// The rules of a booking calendar: s the standard day string's character, f the
// fixed one, c the stored choice. The kind in force ("" for none) on an operating day.
QString activeBuchungsart(QChar s, QChar f, QChar c);
// The new choice after marking a day with art, or the old one when nothing changes.
// bookingValid tells whether a booking of that kind covers the day.
QChar markedChoice(QChar s, QChar f, QChar c, const QString &art, bool reset,
                   const std::function<bool()> &bookingValid);

// Preloaded booking-calendar rows of all children of one or two years.
struct KalenderRows
{
    bool loaded = false;
    bool failed = false; // the rows could not be read (told by the reader): no child's are known
    QueryResult rows;    // refnr, jahr, idnr, hj1, hj2
    bool find(qint64 kindnr, int jahr, KijasRow &row) const;
};
ReadOutcome readKalenderRows(int jahr, bool twoYears, KalenderRows &out);

// Assembles the booking calendar of a period of the Didi year from its rows
// (kal is left unchanged when the care year's row is missing, except in mode V
// when only the next year's row exists). Rows when the care year's row exists, None when
// not, Failed when a row could not be read (told by the reader): then nothing may be saved
// from kal, or the stored calendar would get a second row.
ReadOutcome assembleBuchungskalender(const boextkitajahr &kj, int njahr, qint64 kindnr,
                                     const KalenderRows *pre, QString &kal, qint64 &nr1, qint64 &nr2);
// Writes the calendar back (one or two rows); true when every needed write succeeded.
bool saveBuchungskalender(const boextkitajahr &kj, int njahr, qint64 kindnr, const QString &kal, qint64 &nr1,
                          qint64 &nr2);

// A booking calendar of its own (the owner sets okj, builds cbuchungskalenderstd
// and cbuchungskalenderfix and supplies the booking test).
class bobuchungskalender
{
public:
    QString cbuchungskalender;
    QString cbuchungskalenderstd;
    QString cbuchungskalenderfix;
    qint64 nbuchungskalendernr = 0;
    qint64 nbuchungskalender2nr = 0;
    boextkitajahr *okj = nullptr;
    bool lreadfromcursor = false;
    // The last read of the calendar failed (told by the reader): it is not saved.
    bool lunread = false;
    KalenderRows curBUKAL;
    std::function<bool(const QString &art, const QDate &date)> bookingValid;

    void initbuchungskalender();
    bool readbuchungskalender(int njahr, qint64 kindnr);
    ReadOutcome readbuchungskalenderjahr(int njahr, qint64 kindnr, KijasRow &row);
    bool readbuchungskalendercursor(int njahr);
    bool savebuchungskalender(int njahr, qint64 kindnr);
    QString getactivebuchungsart(int day) const;
    void setactivebuchungsart(int day, const QString &art, bool reset);
};

} // namespace kita
