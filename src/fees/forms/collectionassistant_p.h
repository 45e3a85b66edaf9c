#pragma once

// What the pages and the billing steps of the fee-collection assistant share.

#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/strings.h"

#include <QString>

namespace kita::collection {

inline const QString kRights = QStringLiteral("beitr");

inline QString optionText(const char *name)
{
    return appContext().option(QString::fromLatin1(name)).toString().trimmed();
}

inline bool optionOn(const char *name)
{
    return istrue(appContext().option(QString::fromLatin1(name)));
}

// The assistant's rights digits 1, 2 and 3 of the area "beitr".
inline bool right(QChar digit)
{
    return userAllowed(kRights, digit);
}

inline const IniProfile &feeIni()
{
    return appContext().ini(optionOn("beitragsysini") ? IniScope::System : IniScope::Group);
}

inline QString feeSection()
{
    const QString s = optionText("beitragsinisect");
    return s.isEmpty() ? QStringLiteral("Beitrag") : s;
}

} // namespace kita::collection
