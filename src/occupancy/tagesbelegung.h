#pragma once

#include "kitayear/kompaktbelegung.h"
#include "occupancy/betreuungsplan.h"

#include <QDate>
#include <QString>
#include <array>
#include <memory>
#include <vector>

namespace kita {

// A child of the day plan with its periods of the weekday drawn.
struct TagesbelegungKind
{
    BetreuungsKind kind;
    DayPeriods p;
    int tvon() const { return p.b1 > 0 ? p.b1 : p.b2; }
    int tbis() const { return p.e2 > 0 ? p.e2 : p.e1; }
};

// The day occupancy plan: the children of a group (or the facility) booked on a
// reference date, per weekday in an order by name ("A"), bring time ("B") or pick-up
// time ("H"), and the children present in each half hour from 06:00 to 19:00.
class botagesbelegung
{
public:
    botagesbelegung();
    ~botagesbelegung();

    QDate dstichtag;
    qint64 ngrunr = 0;
    QString cmerkmal; // a characteristic the children must have; empty for any
    // The condition of the chosen selection filter entry, compiled with its values bound;
    // empty for none.
    QString causwahlwhere;
    Params aauswahlparams;
    std::unique_ptr<bobelegungsdaten> boKB;
    std::vector<BetreuungsKind> kinder;
    std::vector<TagesbelegungKind> tag;
    std::array<int, 27> asum{}; // 1..26

    // Reads the children; an empty reading shows its message and leaves no rows.
    bool getbelegungsdaten();
    // The rows and slot sums of weekday d in sort order "A", "B" or "H".
    void showbelegungszeiten(int d, const QString &sort = QStringLiteral("A"));
    double wochenstunden(const QString &zeiten) const;
    // Compiles the condition of a selection filter entry (on the child k and its booking
    // b) for the next reading; false with the message when it is refused.
    bool setauswahlbedingung(const QString &condition);
};

// The day plan ("timelist-h.lst") and the week plan ("timelist-q.lst") of the rows last
// drawn, under the subtitle of the group and reference date.
void printtagesplan(const botagesbelegung &plan, int dow, const QString &cgrubez);
void printtageswochenplan(const botagesbelegung &plan, int dow, const QString &cgrubez);
// The facility's booking statistics of children without and with a migration background
// on the reference date, in the preview; the day plan's group and filters play no part.
bool printbuchungsstatistik(const QDate &stichtag);

} // namespace kita
