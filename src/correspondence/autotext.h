#pragma once

#include "data/bo.h"

namespace kita {

// The autotext entries (SYSATT of the system folder), shared by all clients: an
// abbreviation `id` and the `text` it expands into. A new entry takes its key from
// the system-wide counter "AUTOTEXT".
class bosysatt : public xbo
{
public:
    bosysatt();

protected:
    bool setdefaultvalues() override;
};

// The text of the entry whose abbreviation is id; empty when there is none.
QString autotextFor(const QString &id);

} // namespace kita
