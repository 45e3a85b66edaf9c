#pragma once

#include "data/bo.h"

#include <QString>

namespace kita {

// A duty type of the roster (table DIENSTA, data id "da"): its short code, name,
// kind ("AK" work with children, "VZ" preparation time, "P" a break), colour, default
// times and its place in lists.
class bodiensta : public xbo
{
public:
    bodiensta();

    // Creates and saves a duty type; false when it could not be saved.
    bool adddienstart(const QString &cid, const QString &cbez, const QString &ctyp, qint64 nbcolor);

protected:
    bool createtabledef() override;
    // A new duty type comes last: the highest order number plus 1.
    bool setdefaultvalues() override;
    // A duty type needs a name.
    bool beforesavedataset() override;
};

} // namespace kita
