#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace kita {

// The client's groups in memory (number, name, type, times, colour), read at once,
// for the duty roster's group colours.
class bogruppen
{
public:
    struct Gruppe
    {
        qint64 grunr = 0;
        QString bez;
        QString typ; // "1": a main group
        QString zeiten;
        qint64 bcolor = 0;
    };

    bogruppen();

    int ncount = 0;
    qint64 ngrunr = 0; // the current group, 0 when none
    int ngruidx = 0;   // its row (1 for the first), 0 when none
    QList<Gruppe> agruppe;

    // Reads the groups ordered by name; no group is current then. True when there is one.
    bool setgruppenarray();
    // Makes the group of that number (a number or its text) current; true when one is.
    bool setactivegruppe(const QVariant &vgruid);
    QString getbez(qint64 ngrunr);
    QString gettyp(qint64 ngrunr);
    bool ishauptgruppe(qint64 ngrunr);
    // The group's colour number (red + 256 * green + 65536 * blue); light grey (red,
    // green and blue 200) for a group not found or without one.
    qint64 getcolor(qint64 ngrunr);
    static constexpr qint64 kLightGrey = 200 + 200 * 256 + 200 * 65536;
    int getcount() const { return ncount; }

private:
    const Gruppe *find(qint64 ngrunr);
};

} // namespace kita
