#pragma once

#include "data/bo.h"

namespace kita {

// A kind of meal a child can be booked for (table ESSENART); a saved one belongs to the
// client it was saved in.
class boEssenart : public xbo
{
public:
    boEssenart();

protected:
    bool beforesavedataset() override;
};

} // namespace kita
