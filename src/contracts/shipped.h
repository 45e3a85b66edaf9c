#pragma once

#include <QString>

namespace kita {

// The contract print's shipped content (resources/contracts): the text of one file, "" when
// it is missing.
QString shippedContractsFile(const QString &name);

} // namespace kita
