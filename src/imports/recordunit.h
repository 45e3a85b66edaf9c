#pragma once

#include "data/connection.h"
#include "data/sysids.h"
#include "imports/importbase.h"
#include "io/batchrun.h"
#include "io/ximport.h"

#include <QString>

namespace kita {

// Writes the record a set read last as a unit of the pass's run through the prepared insert.
// With keyAt >= 0 the record first gets a new key of the counter there, so that a record
// that cannot be written takes its key back with its unit. newKey is the key drawn (0 without
// one), why the reason when the record was not written.
inline bool insertAsUnit(RowUnit &pass, Connection &c, Statement &ins, ximportbo &bo, int keyAt,
                         const QString &counter, const QString &key, qint64 &newKey, QString &why)
{
    newKey = 0;
    why.clear();
    return runUnit(pass.run(), [&](RowUnit &unit) {
        if (keyAt >= 0) {
            newKey = NewIntIDBlock(counter, 1, bo.ctable, key);
            if (newKey <= 0) {
                why = c.lastError();
                return false;
            }
            bo.setAt(keyAt, Value(newKey));
        }
        ins.reset(true);
        bool bound = true;
        for (int i = 0; i < bo.ds.size() && bound; ++i)
            bound = ins.bind(i + 1, bo.ds.at(i));
        if (bound && unit.execute(ins))
            return true;
        why = c.lastError();
        return false;
    });
}

} // namespace kita
