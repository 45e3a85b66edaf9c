#pragma once

#include <QList>
#include <QString>

namespace kita {

// The fee types of the active client (BEITRART) as the fee-type boxes need them, read
// once when the cache is made, ordered by name.
class bobarten
{
public:
    struct Beitragsart
    {
        qint64 bartnr = 0;
        QString bez;
        QString status; // "H": taken out of the active stock
        bool variabel = false;
    };

    bobarten();
    // Reads the fee types again; false when the read failed or found none.
    bool read();

    int nbartcount = 0;
    QList<Beitragsart> abart;

    // False for a number that is no fee type.
    bool ishidden(qint64 nbartnr) const;
    bool isvariabel(qint64 nbartnr) const;

private:
    const Beitragsart *find(qint64 nbartnr) const;
};

} // namespace kita
