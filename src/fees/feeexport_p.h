#pragma once

// Internal: what the exporter frame's source files share.

#include "util/appcontext.h"
#include "util/options.h"
#include "util/strings.h"

#include <QString>

namespace kita::feeexportdetail {

inline const QString kDef = QStringLiteral("DEF");
inline const QString kS = QStringLiteral("S");
inline const QString kH = QStringLiteral("H");

inline QString optText(const OptionName &name)
{
    return name.value().toString();
}

inline bool optFlag(const OptionName &name)
{
    return istrue(name.value());
}

// A number with leading zeros to width digits when width is above 0.
inline QString num(qint64 n, int width)
{
    return width > 0 ? QString::number(n).rightJustified(width, u'0') : QString::number(n);
}

} // namespace kita::feeexportdetail
