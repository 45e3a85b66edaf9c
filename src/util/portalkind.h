#pragma once

#include <QString>

namespace kita {

// The parent-app portals as the program tells them apart. Every comparison of the active
// portal goes through portalKindOf, so the name a portal object carries (`verfahren`) is
// spelt in one place only.
enum class PortalKind { None, DivaPlaner, Kivan, LittleBird, Other };

inline QString portalName(PortalKind kind)
{
    switch (kind) {
    case PortalKind::DivaPlaner:
        return QStringLiteral("DivaPlaner");
    case PortalKind::Kivan:
        return QStringLiteral("Kivan");
    case PortalKind::LittleBird:
        return QStringLiteral("LittleBird");
    case PortalKind::None:
    case PortalKind::Other:
        break;
    }
    return QString();
}

// The portal a portal object's name stands for, whatever its case; "" and "Base" are none.
inline PortalKind portalKindOf(const QString &verfahren)
{
    const QString v = verfahren.trimmed();
    if (v.isEmpty() || v.compare(u"Base", Qt::CaseInsensitive) == 0)
        return PortalKind::None;
    for (const PortalKind k : {PortalKind::DivaPlaner, PortalKind::Kivan, PortalKind::LittleBird})
        if (v.compare(portalName(k), Qt::CaseInsensitive) == 0)
            return k;
    return PortalKind::Other;
}

} // namespace kita
