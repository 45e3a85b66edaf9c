#pragma once

#include <QList>
#include <QString>

namespace kita {

// The fee types of the active client (BEITRART) as the fee-type boxes of the children's
// forms need them, read once when the lookup is made, ordered by name. The full fee-type
// cache with amounts and sums is the fees module's bobarten.
class FeeTypeLookup
{
public:
    struct Beitragsart
    {
        qint64 bartnr = 0;
        QString bez;
        QString status; // "H": taken out of the active stock
        bool variabel = false;
    };

    FeeTypeLookup();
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
