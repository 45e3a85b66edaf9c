#pragma once

// What the pages and the billing steps of the fee-collection assistant share.

#include "app/optiondefs.h"
#include "fees/feesettings.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/strings.h"

#include <QString>

namespace kita::collection {

inline const QString kRights = QStringLiteral("beitr");

inline QString optionText(const OptionName &name)
{
    return name.value().toString().trimmed();
}

inline bool optionOn(const OptionName &name)
{
    return istrue(name.value());
}

// The assistant's rights digits 1, 2 and 3 of the area "beitr".
inline bool right(QChar digit)
{
    return userAllowed(kRights, digit);
}

inline const IniProfile &feeIni()
{
    return appContext().ini(optionOn(opt::beitragsysini) ? IniScope::System : IniScope::Group);
}

inline QString feeSection()
{
    const QString s = optionText(opt::beitragsinisect);
    return s.isEmpty() ? QStringLiteral("Beitrag") : s;
}

inline FeeSectionStores feeStores()
{
    return FeeSectionStores(feeIni(), feeSection());
}

inline bool feeOn(const SettingDef &d)
{
    return settingValue(d, feeStores()).toBool();
}

} // namespace kita::collection
