#pragma once

// A helper beside the fee compile tests that reads the run's reading record by a column's text.

#include "fees/calcbbelege.h"

namespace helpers {

inline qint64 childOfRecord(const kita::BeitragsSatz &record, const QString &column)
{
    return record.num(column);
}

} // namespace helpers
