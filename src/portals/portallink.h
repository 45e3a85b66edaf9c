#pragma once

#include "data/bo.h"
#include "data/readoutcome.h"

#include <QString>

namespace kita {

// A child's link to a portal (table PORTAL): its ids on the portal side, what the portal
// last delivered and whether changes wait for the next export.
class boPortal : public xbo
{
public:
    boPortal();

    // Makes the child's link the current record when there is one. A failed read is told by
    // the reader (or left to its caller while a ReadFailuresToldByCaller stands).
    ReadOutcome getportalsatzofkind(qint64 kindnr);
    // Sets (cmode "SET") or clears (any other mode) the anonymised transfer of link ponr
    // when it belongs to the child; false when it cannot be read, belongs to another
    // child or the write fails.
    bool setanonym(qint64 ponr, qint64 kindnr, const QString &cmode);

protected:
    // A link goes with its messages.
    bool beforedeletedataset() override;
};

// The journal of portal messages (table PORTALM).
class boPortalM : public xbo
{
public:
    boPortalM();
};

// Registers both with the business-object factory.
void installPortalRecords();

} // namespace kita
