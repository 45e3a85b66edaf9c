#pragma once

#include "app/feeprocedures.h"

namespace kita::test {

// A fee procedure's row, registered for as long as the object lives.
class ScopedProcedure
{
public:
    explicit ScopedProcedure(FeeProcedureTraits traits) : m_key(traits.key)
    {
        registerProcedureTraits(std::move(traits));
    }
    ~ScopedProcedure() { unregisterProcedureTraits(m_key); }
    ScopedProcedure(const ScopedProcedure &) = delete;
    ScopedProcedure &operator=(const ScopedProcedure &) = delete;

private:
    QString m_key;
};

} // namespace kita::test
