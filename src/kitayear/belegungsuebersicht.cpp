#include "kitayear/belegungsuebersicht.h"

#include "data/cursors.h"
#include "data/session.h"
#include "kitayear/kompaktbelegung.h"

#include <cmath>

namespace kita {

bokinderbelegungsuebersicht::bokinderbelegungsuebersicht()
{
    Init();
}

bokinderbelegungsuebersicht::~bokinderbelegungsuebersicht() = default;

void bokinderbelegungsuebersicht::Init()
{
    boKB = std::make_unique<bobelegungsdaten>();
    boKB->lmanbereichsfilter = true;
    for (auto &r : azv)
        r.fill(0);
}

void bokinderbelegungsuebersicht::setbelegungsuebersicht(const QDate &stichtag, qint64 grunr)
{
    for (auto &r : azv)
        r.fill(0);
    const int w = stichtag.dayOfWeek();
    // On Saturday and Sunday the week times have no half-hour plan of their own
    // (five-day week); the overview then stays empty instead of showing Monday's.
    if (!boKB->getbelegungsdaten(stichtag, grunr) || w > boWT.nweekdays)
        return;
    Session *s = currentSession();
    QueryResult bz;
    if (!s || !cursor::read(s->connection(), QStringLiteral("curBZ"), bz))
        return;
    const int iGew = bz.columnIndex(QStringLiteral("gew")),
              iZeiten = bz.columnIndex(QStringLiteral("zeiten"));
    for (const auto &row : bz.rows) {
        const int gew = int(row.at(iGew).toInt());
        const double f = boKB->obf->getgewfaktor(gew);
        boWT.strtotimes(row.at(iZeiten).toString());
        const QString plan = boWT.getplanstr(w);
        for (int i = 1; i <= 26 && i <= plan.size(); ++i) {
            if (plan.at(i - 1) != u'1')
                continue;
            if (gew >= 1 && gew <= 5)
                azv[gew][i] += 1;
            azv[6][i] += 1;
            azv[7][i] += f;
        }
    }
}

void bokinderbelegungsuebersicht::calcpersonalbedarf(int minAS)
{
    const int n = minAS > 0 ? minAS : 11;
    for (int i = 1; i <= 26; ++i) {
        if (azv[7][i] > 0) {
            // A small tolerance keeps 22.0 weighted children from needing 3 staff
            // through the binary sum of 1.2 and 1.3 factors.
            azv[9][i] = std::ceil(azv[7][i] / n - 1e-9);
            azv[8][i] = azv[10][i] - azv[9][i];
        } else {
            azv[8][i] = azv[10][i];
        }
    }
}

void bokinderbelegungsuebersicht::resetpersonal()
{
    for (int r = 8; r <= 10; ++r)
        azv[r].fill(0);
}

} // namespace kita
