#include "util/crashpoint.h"

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <cstdlib>

namespace kita {

namespace {

const QByteArray &armed()
{
    static const QByteArray step = qgetenv("KITA_CRASH_AT");
    return step;
}

} // namespace

void crashpoint(const char *step)
{
    if (!armed().isEmpty() && armed() == step)
        std::_Exit(86);
}

void crashpointcounted(const char *step)
{
    if (armed().isEmpty())
        return;
    static std::atomic<long long> seen{0};
    const QByteArray name(step);
    // Only the armed step is counted: its name is the armed text up to the last '-'.
    if (!armed().startsWith(name) || armed().size() <= name.size() || armed().at(name.size()) != '-')
        return;
    if (armed() == name + '-' + QByteArray::number(++seen))
        std::_Exit(86);
}

} // namespace kita
