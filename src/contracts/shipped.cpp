#include "contracts/shipped.h"

#include <QFile>

static void initContractsResources()
{
    // The resources sit in a static library: they must be registered by hand.
    Q_INIT_RESOURCE(contracts);
}

namespace kita {

QString shippedContractsFile(const QString &name)
{
    static const bool once = (initContractsResources(), true);
    Q_UNUSED(once);
    QFile f(QStringLiteral(":/contracts/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace kita
