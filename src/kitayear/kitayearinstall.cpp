#include "kitayear/kitayearinstall.h"

#include "data/bofactory.h"
#include "kitayear/kijas.h"
#include "kitayear/weektimes.h"
#include "reports/hooks.h"
#include "ui/hooks.h"

namespace kita {

void installKitayear()
{
    registerBo<boKijas>(boFactory(), QStringLiteral("boKijas"));
    // The client object of layouts shows the facility's opening times.
    reportsHooks().weekTimes = [](const QString &stored, QStringList &cells, QString &description) {
        boWeekTimes w;
        w.strtotimes(stored);
        cells.clear();
        for (int row = 1; row <= 5; ++row)
            for (int col = 1; col <= 2; ++col)
                cells << w.cell(row, col);
        description = w.gettimesdescription();
        return true;
    };
    // The staff time line names absences by their appointment type.
    uiHooks().termTypeName = [](const QString &code) { return bokaltermtypes().gettermtypetext(code); };
}

} // namespace kita
