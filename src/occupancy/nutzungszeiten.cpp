/*
 * Turns the presence counters into display rows, one per half hour, by weighting the children of
 * each group and dividing the sum by the staff present.
 */
#include "occupancy/nutzungszeiten.h"

#include "util/strings.h"
#include "util/value.h"

#include <QTime>

namespace kita {

namespace {

// Indexed by weighting group 1 to 5; entry 0 only fills the gap.
constexpr double kFaktor[6] = {0, 1.0, 1.2, 1.3, 2.0, 4.5};

} // namespace

QString nutzungszeitlabel(int slot)
{
    // Slot 3 starts 2 * 1800 seconds after 06:00 and reads "07:00 - 07:30".
    const QTime from = QTime(6, 0).addSecs((slot - 1) * 1800);
    return from.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ") +
           from.addSecs(1800).toString(QStringLiteral("hh:mm"));
}

QList<QStringList> nutzungszeitzeilen(const Praesenzzaehler &azv)
{
    QList<QStringList> rows;
    for (int s = 1; s <= 26; ++s) {
        const auto at = [&azv, s](int row) { return azv[size_t(row)][size_t(s)]; };
        QStringList r{nutzungszeitlabel(s)};
        double gewichtet = 0;
        for (int g = 1; g <= 5; ++g) {
            r << ntostr(Value(at(g))) << ntostr(Value(at(g) * kFaktor[g]));
            gewichtet += at(g) * kFaktor[g];
        }
        // Ten children in group 1 and two in group 5 weigh 10 + 9 = 19, so two staff give a ratio
        // of 9.5.
        const int personal = at(7) + at(8);
        r << ntostr(Value(at(6))) << ntostr(Value(gewichtet), 2) << ntostr(Value(personal), 2)
          << ntostr(Value(personal > 0 ? gewichtet / personal : 0.0), 2);
        rows << r;
    }
    return rows;
}

} // namespace kita
