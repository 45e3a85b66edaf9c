// Built by the tests portals_setunit_*: a portal import's set writer takes the unit of the
// set's run, so it is called only from the writes writeimportset hands the unit to. UNIT_CASE 0
// writes the set in that unit and compiles; 1 calls the writer for each set from a loop of the
// import's own beside the runs and does not compile.

#include "io/batchrun.h"
#include "portals/portalimport.h"

#include <memory>

namespace {

class Import : public kita::boportalimport
{
public:
    bool readsets(const QStringList &sets)
    {
#if UNIT_CASE == 0
        for (const QString &set : sets)
            writeimportset([&](kita::PortalSetUnit &unit) {
                readbuchungen(unit);
                return !set.isEmpty();
            });
#else
        for (const QString &set : sets) {
            kita::PortalSetUnit unit(*startrun(set));
            readbuchungen(unit);
        }
#endif
        return true;
    }

private:
    std::unique_ptr<kita::BatchRun> startrun(const QString &) const
    {
        return nullptr;
    }
};

} // namespace

bool portalSetUnitImport()
{
    return Import().readsets({QStringLiteral("1")});
}
