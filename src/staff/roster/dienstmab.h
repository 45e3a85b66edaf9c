#pragma once

#include "data/connection.h"
#include "kitayear/kitajahr.h"
#include "staff/roster/dienst.h"
#include "staff/roster/dienstcalc.h"
#include "staff/roster/rostertables.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>

namespace kita {

// The weekly duty roster of all staff in memory: the week, one row per staff member with its
// employment's data and the duties of each weekday, stored back by splitting validity so that
// earlier weeks keep their plan. Rows and weekdays count from 1.
class bodienstmab
{
public:
    struct Day
    {
        qint64 dwtnr = 0; // the weekday entry in effect
        QDate ab;         // its begin
        QString dz;       // the day-set text; the roster form writes edits here
        qint64 dznr = 0;  // the day set as read
        QString hash;     // its checksum as read
        // The duties of dz as last read by getdienste, and the text they were read from.
        bool read = false;
        QString readfrom;
        QStringList readtexts;
        QList<bodienst> readduties;
        // On a holiday or closing day: the weekday's duties of the running pattern, not
        // planned there but saved on while the day stays empty, so that later weeks keep them.
        QString pattern;
        qint64 patternnr = 0; // the entry that carries the pattern on from the next Monday
    };
    struct Mab
    {
        qint64 firstdwtnr = 0, adrnr = 0;
        QString name, quali, hours;
        qint64 bernr = 0, grunr = 0;
        QDate gebdat, eintritt, austritt;
        std::array<Day, 7> days{};
    };

    bodienstmab();

    void setstichtag(const QDate &date);
    bool loaddienstplan(const QDate &date, bool keep = false);
    // A new week from the staff's employments on its Monday, every duty of kind "BZ".
    bool filldpausanstellungen(const QDate &date);
    // The week from employments, each staff member with stored entries in it taking those.
    bool loadcompletedienstplan(const QDate &date);
    void initmabarray(int count, bool append = false);
    void calcdienstplan();

    bool savedienstplan();
    // Whether saving would write the day: its duties differ from what is stored for it.
    bool ischanged(const Day &day) const;
    bool savedienstwochentag(int row, int weekday);
    bool savedienstplanvorlage(qint64 dpnr);
    bool deletedienstplanvorlage(qint64 dpnr);
    bool insertdienstplanvorlage(qint64 dpnr, const QDate &dvon, const QDate &dbis);

    int nmabcount() const { return int(amab.size()); }
    QString getmabname(int row) const { return mab(row).name; }
    QString getmabarbeitszeit(int row) const { return mab(row).hours; }
    qint64 getmabadrnr(int row) const { return mab(row).adrnr; }
    QString getmabquali(int row) const { return mab(row).quali; }
    int getidxofadrnr(qint64 adrnr) const;
    bool isaktive(int row, const QDate &date) const;
    bool isu18(int row, const QDate &date = QDate()) const;
    // The absence kind of the staff member on the weekday's date goes to cfehltagart; true when there is one.
    bool ismabfehltag(int row, int weekday);
    // Reads the absences of the week's staff anew, in one query (the week's first question
    // about an absence reads them when they were not read for the week).
    void readfehltage();
    // Whether the date is a closing day of the client in its calendar year.
    bool isschliesstag(const QDate &date);
    // A closing day or a public holiday (day kind "*"): a week made from the employments
    // plans no duty there.
    bool isdienstfrei(const QDate &date);
    bool hasdienst(int row, int weekday, const QString &typ, const QString &value);
    // The duties of the staff row's weekday into z: read from the day-set text once, again
    // only after the text changed.
    void getdienste(int row, int weekday, bodienstzeiten &z);
    void setfilter(const QString &typ = QString(), const QString &value = QString());
    bool infilter(int row, int weekday);

    QDate dstichtag, ddpvon, ddpbis;
    int nweekdays = 5;
    QString cdienstplantitel;
    QList<Mab> amab;
    QString cfiltertyp, cfilter;
    QString cfehltagart;
    boDienstWT oDWT;
    boDienstZ oDZ;
    bodienstcalc oDC;
    bodienst oDienst;
    boextkitajahr oKJ;

private:
    struct Employment
    {
        QString quali, hours;
        qint64 bernr = 0;
    };
    struct Absence
    {
        QDate from, to;
        QString typ;
    };

    const Mab &mab(int row) const;
    bool readweek(QueryResult &rows) const;
    void setday(Mab &m, const QList<Value> &row);
    // The employment and the group of every staff member on the date, by address number:
    // one query each for the whole roster.
    QHash<qint64, Employment> reademployments(const QDate &date) const;
    QHash<qint64, qint64> readgroups(const QDate &date) const;
    void setemployments(const QDate &date);
    // Adds an empty row for every staff member employed in the week who has no stored entry.
    void appendemployed();
    bool isingroup(qint64 adrnr, qint64 grunr, const QDate &from, const QDate &to) const;
    bool newentry(qint64 adrnr, int weekday, qint64 dznr, qint64 *key, const QDate &from,
                  const QDate &to = QDate());
    // Saves a holiday or closing day whose pattern was withheld: left empty it stays
    // unplanned and the pattern runs on; a duty placed there holds for this week only.
    bool savedienstfrei(Mab &m, int weekday);
    // Empties the holidays and closing days of the week that the running pattern (an
    // employment's times or an entry begun in an earlier week) would plan, keeping the
    // pattern's duties aside.
    void withholdfreedays();

    // The absences of the week from m_fehltagewoche by address number, the latest begun first.
    QHash<qint64, QList<Absence>> m_fehltage;
    QDate m_fehltagewoche;
};

} // namespace kita
